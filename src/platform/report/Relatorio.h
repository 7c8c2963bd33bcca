#pragma once
// A report layout: page set-up, bands and their items, groups, events.
// Positions and sizes are millimetres. Item positions are relative to their band: x from the left
// edge of the printable area (or of the column, in a report with columns), y from the band's top.
//
// A report window builds one Relatorio (the bands below the page header, the groups, the items),
// binds it to its rows with defineDados() and calls gera() to obtain the page model (Documento),
// which the preview, the printer and the PDF writer draw (Pintor.h, JanelaVisualizacao.h):
//
//   Relatorio r;
//   const GradeColunas g("------------------------------------- ------ -------------");   // the heading's rule
//   r.cabecalhoPagina().altura = 24;  ... adicionaRotulo / adicionaVariavel(PaginaNdeM) ...
//   Grupo& gr = r.adicionaGrupo("ppGroup1", "T06_Grupo");          // breaks when the field changes
//   gr.mantemJunto = true;                                          // or novaPagina
//   gr.rodape.adicionaSoma("ppTot", g.area(2), "T05_Qtd", "ppGroup1", Fonte::courier(10, true),
//                          Alinhamento::Direita, ",0.00");         // reset per group; "" = whole report
//   r.detalhe().altura = 2 * g.alturaLinha();
//   r.detalhe().adicionaCampo("ppQtd", g.area(2), "T05_Qtd", {}, Alinhamento::Direita, ",0.00");
//   r.detalhe().adicionaMemo("ppNome", g.area(0), "T04_Material");  // wraps; the band grows
//   r.detalhe().antesDeImprimir = [&](const ContextoBanda& c) { ... c.valor(u"T05_Qtd") ... };
//   r.defineDados(&DM->RelMemTable);                                 // its visible rows, in its order
//   Documento doc = r.gera();                                        // throws ErroVorrelo
//   gravaPdf(doc, "saida.pdf");
//
// Band handlers run in row order; during a handler the table's cursor stands on the row being printed.
// Sums accumulate over every row walked, also while the detail band is hidden. "Página N de M" is
// resolved when the page is drawn, so the total is always that of the document.
#include "Fontes.h"
#include "platform/dataset/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TabelaMemoria;
class QChart;
class QPainter;

namespace Relatorios {

class Banda;
class Relatorio;
class FonteDados;
struct Documento;

enum class Alinhamento { Esquerda, Centro, Direita };

// ----------------------------------------------------------------------------------------------
// Items
class Item {
public:
    enum class Tipo { Rotulo, Campo, Memo, Soma, Variavel, Linha, Retangulo, Figura, CodigoBarras, Grafico };
    virtual ~Item() = default;
    Tipo tipo() const { return m_tipo; }
    Banda* banda() const { return m_banda; }

    QString nome;
    QRectF area;            // mm, relative to the band
    bool visivel = true;
protected:
    explicit Item(Tipo t) : m_tipo(t) {}
private:
    friend class Banda;
    Tipo m_tipo;
    Banda* m_banda = nullptr;
};

// What a text that is cut to its box ends in (a cut text never reads as a whole, shorter one).
constexpr char16_t MarcaCorte = u'\u2026';

class ItemTexto : public Item {
public:
    Fonte fonte;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    // Word-wraps within the item's width and makes the band grow with the lines (a stretching memo).
    bool estica = false;
    // Cuts a text wider than the item, ending it in MarcaCorte (numbers are never cut: a cut number would read
    // as another number).
    bool corta = true;
protected:
    using Item::Item;
};

// A fixed text ("label"); handlers may change `texto` before the band prints.
class Rotulo : public ItemTexto {
public:
    Rotulo() : ItemTexto(Tipo::Rotulo) { corta = false; }
    QString texto;
};

// The value of a column of the current row, with an optional display format
// (",0.00", "000000", "dd/mm/yyyy"); without one, the column's own display format.
class Campo : public ItemTexto {
public:
    Campo() : ItemTexto(Tipo::Campo) {}
    QString campo;
    QString formato;
};

// Several lines of text: a column's value when `campo` is set, `texto` otherwise. Wraps within its width;
// stretches (the band grows) unless `estica` is cleared, in which case the lines beyond its height are dropped
// and the last line kept ends in MarcaCorte.
class Memo : public ItemTexto {
public:
    Memo() : ItemTexto(Tipo::Memo) { estica = true; }
    QString campo;
    QString texto;
};

// A sum (or count) of a column over the rows of a group (`grupo`, reset when the group starts anew)
// or of the whole report (`grupo` empty). Sums run over every row walked, also while the detail band
// is hidden, and are exact (a float value counts as the figure of 6 fraction digits it stands for), so
// a total is rounded once, when printed. Handlers may read valorExato() (also of a hidden sum).
class Soma : public ItemTexto {
public:
    enum class Funcao { Soma, Contagem };
    Soma() : ItemTexto(Tipo::Soma) {}
    QString campo;
    QString grupo;
    QString formato;
    Funcao funcao = Funcao::Soma;
    const Decimal& valorExato() const { return m_valor; }
    double valor() const { return m_valor.paraDouble(); }
    int linhas() const { return m_linhas; }
private:
    friend class Paginador;
    Decimal m_valor;
    int m_linhas = 0;
    int m_grupo = -1;
    int m_campo = -1;
};

// System variables. PaginaNdeM prints "Página N de M"; DataImpressao the report's print date "dd/mm/yyyy".
class VariavelSistema : public ItemTexto {
public:
    enum class Variavel { DataImpressao, DataHoraImpressao, PaginaNdeM, Pagina, TotalPaginas };
    VariavelSistema() : ItemTexto(Tipo::Variavel) { corta = false; }
    Variavel variavel = Variavel::DataImpressao;
};

// A rule. Horizontal rules are drawn along the top of the area, vertical ones along its left edge.
class Linha : public Item {
public:
    Linha() : Item(Tipo::Linha) {}
    double espessura = 0.75;   // points
    bool vertical = false;
    bool pontilhada = false;
    QColor cor = Qt::black;
};

class Retangulo : public Item {
public:
    Retangulo() : Item(Tipo::Retangulo) {}
    double espessura = 0.75;   // points; 0 = no border
    QColor preenchimento;      // invalid = not filled
    QColor cor = Qt::black;
};

// A picture, scaled into the area (keeping its proportions when asked), or a drawing of the caller's.
class Figura : public Item {
public:
    Figura() : Item(Tipo::Figura) {}
    QImage imagem;
    bool mantemProporcao = true;
    // When set, called to draw into the area (device pixels) instead of the picture.
    std::function<void(QPainter&, const QRectF&)> desenho;
};

// A Code 128 bar code of a column's value (`campo`) or of `texto`, drawn as vector bars of
// `modulo` mm per narrow bar, `area.height()` high, aligned in the area as `alinhamento` says.
class CodigoBarras : public Item {
public:
    CodigoBarras() : Item(Tipo::CodigoBarras) {}
    QString campo;
    QString texto;
    double modulo = 0.254;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    QColor cor = Qt::black;
};

// A Qt Charts chart drawn into the area as vectors (text stays text in a PDF).
class Grafico : public Item {
public:
    Grafico();
    ~Grafico() override;
    QChart* grafico();     // created on first use; the report window adds its series and axes to it
    struct Cena;
    std::shared_ptr<Cena> cena() const { return m_cena; }
private:
    std::shared_ptr<Cena> m_cena;
};

// ----------------------------------------------------------------------------------------------
// Bands
struct ContextoBanda {
    Relatorio& relatorio;
    Banda& banda;
    const FonteDados* dados;   // null in a report without data
    int linha;                 // row the band prints for; -1 when there is none
    int pagina;                // 1-based page number
    bool medindo;              // true while a group is measured for keep-together (nothing is printed)
    QVariant valor(QStringView campo) const;
    QString texto(QStringView campo, const QString& formato = {}) const;
};

class Banda {
public:
    enum class Tipo { Titulo, CabecalhoPagina, Detalhe, CabecalhoGrupo, RodapeGrupo, Sumario, RodapePagina };
    Banda(Relatorio* relatorio, Tipo tipo, QString nome);
    Banda(const Banda&) = delete;
    Banda& operator=(const Banda&) = delete;

    Tipo tipo() const { return m_tipo; }
    Relatorio* relatorio() const { return m_relatorio; }

    QString nome;
    double altura = 0;          // mm; grows with stretching items
    bool visivel = true;
    bool quebraAntes = false;   // starts on a new page (summary)
    bool quebraDepois = false;  // a new page follows it (title page)
    // The height follows the visible items: items hidden at the band's foot take no room (the space
    // under the lowest item is kept).
    bool encolhe = false;
    // Runs before the band prints (and while it is measured): may change items, visibility, texts.
    std::function<void(const ContextoBanda&)> antesDeImprimir;

    Rotulo* adicionaRotulo(const QString& nome, const QRectF& area, const QString& texto, const Fonte& fonte = {},
                           Alinhamento alinhamento = Alinhamento::Esquerda);
    Campo* adicionaCampo(const QString& nome, const QRectF& area, const QString& campo, const Fonte& fonte = {},
                         Alinhamento alinhamento = Alinhamento::Esquerda, const QString& formato = {});
    Memo* adicionaMemo(const QString& nome, const QRectF& area, const QString& campo, const Fonte& fonte = {});
    Soma* adicionaSoma(const QString& nome, const QRectF& area, const QString& campo, const QString& grupo,
                       const Fonte& fonte = {}, Alinhamento alinhamento = Alinhamento::Direita,
                       const QString& formato = {});
    VariavelSistema* adicionaVariavel(const QString& nome, const QRectF& area, VariavelSistema::Variavel variavel,
                                      const Fonte& fonte = {}, Alinhamento alinhamento = Alinhamento::Direita);
    Linha* adicionaLinha(const QString& nome, const QRectF& area, double espessuraPt = 0.75);
    Retangulo* adicionaRetangulo(const QString& nome, const QRectF& area, double espessuraPt = 0.75);
    Figura* adicionaFigura(const QString& nome, const QRectF& area, const QImage& imagem = {});
    CodigoBarras* adicionaCodigoBarras(const QString& nome, const QRectF& area, const QString& campo);
    Grafico* adicionaGrafico(const QString& nome, const QRectF& area);

    template <class T> T* adiciona(std::unique_ptr<T> item) {
        T* p = item.get();
        registra(std::move(item));
        return p;
    }
    const std::vector<std::unique_ptr<Item>>& itens() const { return m_itens; }
    // The lowest bottom edge of the items (mm).
    double fundoItens() const;

private:
    void registra(std::unique_ptr<Item> item);
    Relatorio* m_relatorio;
    Tipo m_tipo;
    std::vector<std::unique_ptr<Item>> m_itens;
};

// A group: its rows share the value of `campo` (or of `chave`), in the order of the rows. Its footer never
// starts a page alone: it goes to the next page with (at least) the group's last line.
class Grupo {
public:
    Grupo(Relatorio* relatorio, QString nome, QString campo);
    QString nome;
    QString campo;
    std::function<QVariant(const FonteDados&, int linha)> chave;   // when set, used instead of `campo`
    bool mantemJunto = false;       // moves to a new page when it does not fit the rest of the page but fits a page
    bool novaPagina = false;        // every group starts on a new page
    bool evitaOrfao = true;         // a group header never ends a page without its first line
    bool repeteCabecalho = true;    // the header prints again at the top of a page the group runs on to
    Banda cabecalho;
    Banda rodape;
};

// ----------------------------------------------------------------------------------------------
struct ConfigPagina {
    double largura = 210;   // mm, of the paper in portrait
    double altura = 297;
    bool paisagem = false;
    double margemEsquerda = 12;
    double margemDireita = 12;
    double margemSuperior = 12;
    double margemInferior = 15;
    int colunas = 1;
    double larguraColuna = 0;   // 0 = the printable width divided among the columns
    double espacoColunas = 0;

    double larguraPapel() const { return paisagem ? altura : largura; }
    double alturaPapel() const { return paisagem ? largura : altura; }
    double larguraUtil() const { return larguraPapel() - margemEsquerda - margemDireita; }
    double larguraDaColuna() const;
};

class Relatorio {
public:
    Relatorio();
    ~Relatorio();
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    ConfigPagina pagina;
    QString nomeDocumento;          // printer job name and PDF title (as it stands when production ends)
    QDate dataImpressao;            // invalid = today
    int limitePaginas = 0;          // 0 = no limit
    // Runs once when production starts (paper size and other per-run settings).
    std::function<void(Relatorio&)> antesDeGerar;

    Banda& titulo() { return m_titulo; }
    Banda& cabecalhoPagina() { return m_cabecalho; }
    Banda& detalhe() { return m_detalhe; }
    Banda& sumario() { return m_sumario; }
    Banda& rodapePagina() { return m_rodape; }

    // Groups, outermost first.
    Grupo& adicionaGrupo(const QString& nome, const QString& campo);
    Grupo* grupo(const QString& nome) const;
    const std::vector<std::unique_ptr<Grupo>>& grupos() const { return m_grupos; }

    // The rows to print. Without data the detail band prints once.
    void defineDados(TabelaMemoria* tabela);
    void defineFonte(std::shared_ptr<FonteDados> fonte);
    const FonteDados* dados() const { return m_dados.get(); }

    // An item by its name (case-sensitive), of the type asked; null when missing or of another type.
    template <class T = Item> T* item(const QString& nome) const { return dynamic_cast<T*>(itemPorNome(nome)); }
    Item* itemPorNome(const QString& nome) const;

    // Lays the report out into pages. Throws ErroVorrelo (for example for a field the rows lack).
    Documento gera();

private:
    friend class Banda;
    void registraNome(Item* item);
    Banda m_titulo, m_cabecalho, m_detalhe, m_sumario, m_rodape;
    std::vector<std::unique_ptr<Grupo>> m_grupos;
    std::shared_ptr<FonteDados> m_dados;
    QHash<QString, Item*> m_nomes;
};

}  // namespace Relatorios
