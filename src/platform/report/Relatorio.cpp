/*
 * Implements the report model. Each adicionaX builds an item, and adiciona/registra hands it to
 * its band and enters its name in the report's name table, so itemPorNome finds it later.
 * ContextoBanda gives band handlers the current row's values. gera() prepares the fonts and runs
 * antesDeGerar, then a Paginador fills a fresh Documento.
 */
#include "Relatorio.h"

#include "CenaGrafico.h"
#include "Documento.h"
#include "FonteDados.h"
#include "Paginador.h"
#include "platform/dataset/ErroVorrelo.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

namespace Relatorios {

// ---------------------------------------------------------------------------------------------
QVariant ContextoBanda::valor(QStringView campo) const {
    // A band with no data or no row (-1) reads an empty QVariant without looking the field up.
    // Only a name the data lacks throws, so a typo surfaces as soon as a row prints.
    if (!dados || linha < 0) return {};
    const int i = dados->indiceCampo(campo);
    if (i < 0) throw ErroVorrelo(QStringLiteral("O campo %1 não existe nos dados do relatório.").arg(campo));
    return dados->valor(linha, i);
}

// Follows the same rules as valor(). The text comes from the data source's own formatting, passing
// `formato` through unchanged (empty means the column's own format).
QString ContextoBanda::texto(QStringView campo, const QString& formato) const {
    if (!dados || linha < 0) return {};
    const int i = dados->indiceCampo(campo);
    if (i < 0) throw ErroVorrelo(QStringLiteral("O campo %1 não existe nos dados do relatório.").arg(campo));
    return dados->texto(linha, i, formato);
}

// ---------------------------------------------------------------------------------------------
Banda::Banda(Relatorio* relatorio, Tipo tipo, QString nome) : nome(std::move(nome)), m_relatorio(relatorio), m_tipo(tipo) {}

// The band is set before the name is registered. The name enters the report's table only when the
// band belongs to a report. The band then owns the item.
void Banda::registra(std::unique_ptr<Item> item) {
    item->m_banda = this;
    if (m_relatorio) m_relatorio->registraNome(item.get());
    m_itens.push_back(std::move(item));
}

// Counts hidden items too, since `visivel` is not checked. A band without items answers 0.
double Banda::fundoItens() const {
    double f = 0;
    for (const auto& i : m_itens) f = std::max(f, i->area.bottom());
    return f;
}

namespace {
// Holds the setup shared by every text item. Settings such as `corta` and `estica` keep the values
// their constructors gave.
template <class T> void iniciaTexto(T* t, const QString& nome, const QRectF& area, const Fonte& fonte, Alinhamento al) {
    t->nome = nome;
    t->area = area;
    t->fonte = fonte;
    t->alinhamento = al;
}
}  // namespace

// The pointer returned stays valid as long as the band lives. Items sit behind unique_ptr, so
// adding more items does not move them.
Rotulo* Banda::adicionaRotulo(const QString& nome, const QRectF& area, const QString& texto, const Fonte& fonte,
                              Alinhamento alinhamento) {
    auto r = std::make_unique<Rotulo>();
    iniciaTexto(r.get(), nome, area, fonte, alinhamento);
    r->texto = texto;
    return adiciona(std::move(r));
}

Campo* Banda::adicionaCampo(const QString& nome, const QRectF& area, const QString& campo, const Fonte& fonte,
                            Alinhamento alinhamento, const QString& formato) {
    auto c = std::make_unique<Campo>();
    iniciaTexto(c.get(), nome, area, fonte, alinhamento);
    c->campo = campo;
    c->formato = formato;
    return adiciona(std::move(c));
}

// A memo is always left-aligned. It stretches because the Memo constructor sets `estica`.
Memo* Banda::adicionaMemo(const QString& nome, const QRectF& area, const QString& campo, const Fonte& fonte) {
    auto m = std::make_unique<Memo>();
    iniciaTexto(m.get(), nome, area, fonte, Alinhamento::Esquerda);
    m->campo = campo;
    return adiciona(std::move(m));
}

Soma* Banda::adicionaSoma(const QString& nome, const QRectF& area, const QString& campo, const QString& grupo,
                          const Fonte& fonte, Alinhamento alinhamento, const QString& formato) {
    auto s = std::make_unique<Soma>();
    iniciaTexto(s.get(), nome, area, fonte, alinhamento);
    s->campo = campo;
    s->grupo = grupo;
    s->formato = formato;
    return adiciona(std::move(s));
}

VariavelSistema* Banda::adicionaVariavel(const QString& nome, const QRectF& area, VariavelSistema::Variavel variavel,
                                         const Fonte& fonte, Alinhamento alinhamento) {
    auto v = std::make_unique<VariavelSistema>();
    iniciaTexto(v.get(), nome, area, fonte, alinhamento);
    v->variavel = variavel;
    return adiciona(std::move(v));
}

Linha* Banda::adicionaLinha(const QString& nome, const QRectF& area, double espessuraPt) {
    auto l = std::make_unique<Linha>();
    l->nome = nome;
    l->area = area;
    l->espessura = espessuraPt;
    return adiciona(std::move(l));
}

Retangulo* Banda::adicionaRetangulo(const QString& nome, const QRectF& area, double espessuraPt) {
    auto r = std::make_unique<Retangulo>();
    r->nome = nome;
    r->area = area;
    r->espessura = espessuraPt;
    return adiciona(std::move(r));
}

Figura* Banda::adicionaFigura(const QString& nome, const QRectF& area, const QImage& imagem) {
    auto f = std::make_unique<Figura>();
    f->nome = nome;
    f->area = area;
    f->imagem = imagem;
    return adiciona(std::move(f));
}

CodigoBarras* Banda::adicionaCodigoBarras(const QString& nome, const QRectF& area, const QString& campo) {
    auto c = std::make_unique<CodigoBarras>();
    c->nome = nome;
    c->area = area;
    c->campo = campo;
    return adiciona(std::move(c));
}

Grafico* Banda::adicionaGrafico(const QString& nome, const QRectF& area) {
    auto g = std::make_unique<Grafico>();
    g->nome = nome;
    g->area = area;
    return adiciona(std::move(g));
}

// ---------------------------------------------------------------------------------------------
Grafico::Grafico() : Item(Tipo::Grafico), m_cena(std::make_shared<Cena>()) {}
Grafico::~Grafico() = default;

QChart* Grafico::grafico() { return m_cena->grafico(); }

// ---------------------------------------------------------------------------------------------
Grupo::Grupo(Relatorio* relatorio, QString nome_, QString campo_)
    : nome(std::move(nome_)), campo(std::move(campo_)),
      cabecalho(relatorio, Banda::Tipo::CabecalhoGrupo, nome + QStringLiteral("Cabecalho")),
      rodape(relatorio, Banda::Tipo::RodapeGrupo, nome + QStringLiteral("Rodape")) {}

// ---------------------------------------------------------------------------------------------
double ConfigPagina::larguraDaColuna() const {
    // A width set in larguraColuna wins. Otherwise the printable width, minus the gaps, is split
    // evenly. Example: 210 mm paper with 12+12 margins gives 186 mm; 3 columns with 6 mm gaps give
    // (186 − 12) / 3 = 58 mm each. A `colunas` of 0 or less counts as 1.
    if (larguraColuna > 0) return larguraColuna;
    const int n = std::max(1, colunas);
    return (larguraUtil() - espacoColunas * (n - 1)) / n;
}

// Every band is built with this report, so items added to it are found by name.
Relatorio::Relatorio()
    : m_titulo(this, Banda::Tipo::Titulo, QStringLiteral("Titulo")),
      m_cabecalho(this, Banda::Tipo::CabecalhoPagina, QStringLiteral("CabecalhoPagina")),
      m_detalhe(this, Banda::Tipo::Detalhe, QStringLiteral("Detalhe")),
      m_sumario(this, Banda::Tipo::Sumario, QStringLiteral("Sumario")),
      m_rodape(this, Banda::Tipo::RodapePagina, QStringLiteral("RodapePagina")) {}

Relatorio::~Relatorio() = default;

// Groups keep the order they were added in, so the first one added is the outermost. The reference
// stays valid while more groups are added, because each group is held by unique_ptr.
Grupo& Relatorio::adicionaGrupo(const QString& nome, const QString& campo) {
    m_grupos.push_back(std::make_unique<Grupo>(this, nome, campo));
    return *m_grupos.back();
}

// Searches linearly and answers the first group with that name. Null when there is none.
Grupo* Relatorio::grupo(const QString& nome) const {
    for (const auto& g : m_grupos)
        if (g->nome == nome) return g.get();
    return nullptr;
}

// A null table clears the data, and the detail band then prints once.
void Relatorio::defineDados(TabelaMemoria* tabela) {
    m_dados = tabela ? std::make_shared<FonteTabela>(tabela) : nullptr;
}

void Relatorio::defineFonte(std::shared_ptr<FonteDados> fonte) { m_dados = std::move(fonte); }

Item* Relatorio::itemPorNome(const QString& nome) const { return m_nomes.value(nome, nullptr); }

// Unnamed items are not registered. A repeated name replaces the earlier entry, so the last item
// added under that name is the one found.
void Relatorio::registraNome(Item* item) {
    if (!item->nome.isEmpty()) m_nomes.insert(item->nome, item);
}

// The order matters: antesDeGerar may change the page set-up or the bands, so it runs before the
// Paginador reads them. Errors from the layout propagate as ErroVorrelo, and no Documento is
// returned.
Documento Relatorio::gera() {
    iniciaFontes();
    if (antesDeGerar) antesDeGerar(*this);
    Documento doc;
    Paginador p(*this, doc);
    p.executa();
    return doc;
}

}  // namespace Relatorios
