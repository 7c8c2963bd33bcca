/*
 * Turns a Relatorio and its data rows into a Documento made of pages of drawing operations (texts,
 * lines, rectangles, images, drawings, bar codes). executa fills in the page setup and print
 * dates, resolves the sums, and works out for each row the outermost group level whose key changes
 * there (m_quebra). It then walks the rows: it closes and opens groups, adds the row to the sums
 * and prints the detail band, and ends with the closing footers and the summary. instancia turns a
 * band into sized operations, and imprimeNoFluxo places them at m_y in the current column, moving
 * to a new column or page when the band does not fit. Measuring passes let the keep-together rules
 * move a band before it is printed. A page limit ends the run early through LimiteAtingido.
 */
#include "Paginador.h"

#include "CenaGrafico.h"
#include "Code128.h"
#include "FonteDados.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace Relatorios {

namespace {
// Tolerance for comparing positions and sizes, in millimetres, the unit of item areas (line widths
// in points are converted to it).
constexpr double Eps = 1e-6;

// `texto` cut to `larguraMm`, ending in the cut mark (the blanks before the mark dropped): a cut text never
// reads as a whole, shorter one.
QString cortaComMarca(const Metricas& m, const QString& texto, double larguraMm) {
    const QString marca(MarcaCorte);
    QString t = texto.left(m.cabem(texto, std::max(0.0, larguraMm - m.largura(marca))));
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t + marca;
}

// True only when the horizontal spans overlap by more than Eps; boxes that merely touch do not
// count (a over 0–10 and b over 10–20 give false).
bool cruzaHorizontal(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() - Eps && b.left() < a.right() - Eps;
}

// Visits every item of every band in this order: title, page header, group headers, detail, group
// footers, summary, page footer.
void todosOsItens(Relatorio& r, const std::function<void(Item*)>& f) {
    auto banda = [&](Banda& b) { for (const auto& i : b.itens()) f(i.get()); };
    banda(r.titulo());
    banda(r.cabecalhoPagina());
    for (const auto& g : r.grupos()) banda(g->cabecalho);
    banda(r.detalhe());
    for (const auto& g : r.grupos()) banda(g->rodape);
    banda(r.sumario());
    banda(r.rodapePagina());
}
}  // namespace

// m_dados may be null for a report without data; every data access below checks it or depends on
// m_linhas, which is then 0.
Paginador::Paginador(Relatorio& relatorio, Documento& documento)
    : m_rel(relatorio), m_doc(documento), m_dados(relatorio.dados()) {}

// The column index is resolved once per item and cached, a -1 included. A field missing from
// existing data stops the report with an error; without data the result is simply -1.
int Paginador::indiceCampo(const Item* item, const QString& campo) {
    auto it = m_indices.find(item);
    if (it != m_indices.end()) return it->second;
    const int i = m_dados ? m_dados->indiceCampo(campo) : -1;
    if (m_dados && i < 0)
        throw ErroVorrelo(QStringLiteral("O campo %1 não existe nos dados do relatório.").arg(campo));
    m_indices.emplace(item, i);
    return i;
}

// A group's own key function takes precedence over its field; the field lookup is not cached. It
// is only reached when rows exist, so m_dados is set.
QVariant Paginador::chaveGrupo(int nivel, int linha) {
    Grupo* g = m_grupos[size_t(nivel)];
    if (g->chave) return g->chave(*m_dados, linha);
    const int i = m_dados->indiceCampo(g->campo);
    if (i < 0) throw ErroVorrelo(QStringLiteral("O campo %1 não existe nos dados do relatório.").arg(g->campo));
    return m_dados->valor(linha, i);
}

// ---------------------------------------------------------------------------------------------
void Paginador::itemTexto(const ItemTexto& item, const QString& texto, bool numero, double desloc, bool medindo,
                          std::vector<Operacao>& saida, double& alturaReal) {
    const Metricas& m = Metricas::de(item.fonte);
    const QRectF& a = item.area;
    // Several lines are used for stretching items, memos and any text holding a line break; all
    // others are drawn on one line.
    const bool varias = item.estica || item.tipo() == Item::Tipo::Memo || texto.contains(QLatin1Char('\n')) ||
                        texto.contains(QLatin1Char('\r'));
    QStringList linhas;
    if (varias) {
        linhas = m.quebra(texto, a.width());
        if (!item.estica) {
            // Lines that fit the fixed height, at least one; for example a 10 mm box with 4.5 mm
            // lines gives int(10.01 / 4.5) = 2 lines.
            const int cabe = std::max(1, int((a.height() + 0.01) / m.alturaLinha()));
            if (linhas.size() > cabe) {
                // The cut mark is added only when a dropped line has visible content, so trailing
                // blank lines vanish silently.
                const bool perde = std::any_of(linhas.cbegin() + cabe, linhas.cend(),
                                               [](const QString& l) { return !l.trimmed().isEmpty(); });
                linhas = linhas.mid(0, cabe);
                if (perde) {
                    QString& ultima = linhas.back();
                    const QString comMarca = ultima + QString(MarcaCorte);
                    // The mark is appended when it still fits the width; otherwise the last line
                    // is shortened to make room for it.
                    ultima = m.largura(comMarca) <= a.width() + 0.01 ? comMarca : cortaComMarca(m, ultima, a.width());
                }
            }
        }
        // A stretching box grows to its lines but never shrinks below its designed height: 3 lines
        // of 4 mm in a 5 mm box give 12 mm.
        alturaReal = item.estica ? std::max(a.height(), linhas.size() * m.alturaLinha()) : a.height();
        // The height is taken before the lines are dropped, so an empty stretching text draws
        // nothing but keeps its computed height.
        if (texto.isEmpty()) linhas.clear();
    } else {
        alturaReal = a.height();
        if (texto.isEmpty()) return;
        // Numbers are never cut: they stay whole and are narrowed below instead. When only blanks
        // lie past the width, the text is cut without the mark.
        if (item.corta && !numero) {
            const int n = m.cabem(texto, a.width());
            if (n >= texto.size() || texto.mid(n).trimmed().isEmpty())
                linhas << texto.left(n);
            else
                linhas << cortaComMarca(m, texto, a.width());
        } else {
            linhas << texto;
        }
    }
    // Measuring ends here, with alturaReal set and nothing added to saida.
    if (medindo) return;
    const quint16 fonte = m_doc.indiceFonte(item.fonte);
    // Lines stack from the box top, moved down by the shift of the stretching items above; empty
    // lines still take their height.
    double topo = a.top() + desloc;
    for (const QString& l : linhas) {
        if (!l.isEmpty()) {
            double w = m.largura(l);
            float escalaX = 1;
            if (w > a.width() + 0.01 && a.width() > 0) {
                // A text that is never cut (a number, a code, a label) and is wider than its box is drawn narrower,
                // to the box's width: it stays whole and never runs over its neighbours. Layouts size their figure
                // columns so that this is never below EscalaMinima (GradeColunas.h); past what a column was sized
                // for, staying whole and clear of the neighbours comes first.
                escalaX = float(a.width() / w);
                w = a.width();
            }
            double x = a.left();
            if (item.alinhamento == Alinhamento::Direita) x = a.right() - w;
            else if (item.alinhamento == Alinhamento::Centro) x = a.left() + (a.width() - w) / 2;
            Operacao op;
            op.tipo = Operacao::Tipo::Texto;
            op.fonte = fonte;
            op.escalaX = escalaX;
            op.area = QRectF(x, topo, w, m.alturaLinha());
            op.texto = l;
            op.cor = item.fonte.cor.rgba();
            // The item's box edges travel with the operation and are moved along with its area
            // when the band is placed on the page.
            op.caixaEsquerda = float(a.left());
            op.caixaDireita = float(a.right());
            saida.push_back(std::move(op));
        }
        topo += m.alturaLinha();
    }
}

// The band's handler runs first, with the data positioned at the row, and may hide the band: an
// invisible band yields an empty result of height 0. Contents and heights are worked out in one
// pass and operations emitted in a second, which measuring skips.
Paginador::BandaPronta Paginador::instancia(Banda& banda, int linha, bool medindo) {
    BandaPronta b;
    if (banda.antesDeImprimir) {
        if (m_dados && linha >= 0) m_dados->posiciona(linha);
        banda.antesDeImprimir(ContextoBanda{m_rel, banda, m_dados, linha, m_pagina, medindo});
    }
    if (!banda.visivel) return b;

    const auto& itens = banda.itens();
    const size_t n = itens.size();
    // Contents and real heights first: stretching items push down what lies under them.
    struct Prep { QString texto; bool numero = false; double altura = 0; double desloc = 0; bool pronto = false; };
    std::vector<Prep> prep(n);
    bool algumEstica = false;
    // Outside the data rows (a title or summary at -1, for instance) fields, memos from fields and
    // field bar codes print empty.
    const bool temLinha = m_dados && linha >= 0 && linha < m_linhas;
    for (size_t k = 0; k < n; ++k) {
        Item* it = itens[k].get();
        if (!it->visivel) continue;
        Prep& p = prep[k];
        p.altura = it->area.height();
        switch (it->tipo()) {
        case Item::Tipo::Rotulo: p.texto = static_cast<Rotulo*>(it)->texto; break;
        case Item::Tipo::Campo: {
            auto* c = static_cast<Campo*>(it);
            const int i = indiceCampo(c, c->campo);
            if (temLinha && i >= 0) {
                const QVariant v = m_dados->valor(linha, i);
                p.numero = ehNumero(v);
                // Without a format the data's own text is used; with one the raw value is
                // formatted, and p.numero marks numbers so they are never cut.
                p.texto = c->formato.isEmpty() ? m_dados->texto(linha, i, {}) : Formatos::formataValor(v, c->formato);
            }
            break;
        }
        case Item::Tipo::Memo: {
            auto* mm = static_cast<Memo*>(it);
            if (mm->campo.isEmpty()) p.texto = mm->texto;
            else {
                const int i = indiceCampo(mm, mm->campo);
                if (temLinha && i >= 0) p.texto = m_dados->texto(linha, i, {});
            }
            break;
        }
        case Item::Tipo::Soma: {
            auto* s = static_cast<Soma*>(it);
            p.numero = true;
            // A count shows the number of rows added since its reset; the other functions show the
            // exact accumulated value.
            p.texto = s->funcao == Soma::Funcao::Contagem ? Formatos::formataNumero(double(s->linhas()), s->formato)
                                                           : Formatos::formataNumero(s->valorExato(), s->formato);
            break;
        }
        case Item::Tipo::Variavel: {
            auto* v = static_cast<VariavelSistema*>(it);
            if (v->variavel == VariavelSistema::Variavel::DataImpressao) p.texto = m_dataImpressao;
            else if (v->variavel == VariavelSistema::Variavel::DataHoraImpressao) p.texto = m_dataHoraImpressao;
            break;
        }
        default: break;
        }
        // Only stretching items and memos are measured here. A memo that does not stretch keeps
        // its box height, so only a stretching item can set algumEstica.
        if (auto* t = dynamic_cast<ItemTexto*>(it); t && (t->estica || it->tipo() == Item::Tipo::Memo)) {
            std::vector<Operacao> nada;
            double altura = 0;
            itemTexto(*t, p.texto, p.numero, 0, true, nada, altura);
            p.altura = altura;
            if (altura > it->area.height() + Eps) algumEstica = true;
        }
    }

    double altura = banda.altura;
    // A shrinking band ends at its lowest visible item plus the gap the design leaves under its
    // items: a band of 20 with that gap at 5 and visible items ending at 8 becomes min(20, 13) =
    // 13.
    if (banda.encolhe) {
        double fundo = 0;
        for (size_t k = 0; k < n; ++k)
            if (itens[k]->visivel) fundo = std::max(fundo, itens[k]->area.bottom());
        altura = std::min(altura, fundo + std::max(0.0, banda.altura - banda.fundoItens()));
    }
    // For example, if A at the top grows by 10, an item B under it and overlapping it is shifted
    // by 10; an item under B only is shifted by B's shift plus B's own growth.
    if (algumEstica) {
        // Shift of each item: the growth of the stretching items above it that it overlaps horizontally,
        // items taken from the top down so that shifts chain.
        std::vector<size_t> ordem;
        for (size_t k = 0; k < n; ++k)
            if (itens[k]->visivel) ordem.push_back(k);
        std::stable_sort(ordem.begin(), ordem.end(),
                         [&](size_t a, size_t b) { return itens[a]->area.top() < itens[b]->area.top(); });
        for (size_t x = 0; x < ordem.size(); ++x) {
            const size_t k = ordem[x];
            const QRectF& a = itens[k]->area;
            double d = 0;
            for (size_t y = 0; y < x; ++y) {
                const size_t j = ordem[y];
                const QRectF& s = itens[j]->area;
                const double cresce = prep[j].altura - s.height();
                if (cresce > Eps && s.bottom() <= a.top() + Eps && cruzaHorizontal(s, a))
                    d = std::max(d, prep[j].desloc + cresce);
            }
            prep[k].desloc = d;
        }
        // The band then reaches the lowest shifted item plus the same bottom gap. A shrinking band
        // is measured from zero, any other never drops below its designed height.
        const double folga = std::max(0.0, banda.altura - banda.fundoItens());
        if (banda.encolhe) altura = 0;
        for (size_t k : ordem)
            altura = std::max(altura, itens[k]->area.top() + prep[k].desloc + prep[k].altura + folga);
    }
    b.altura = altura;
    // When measuring, only the height is returned; the handler has still run, with medindo set in
    // its context.
    if (medindo) return b;

    for (size_t k = 0; k < n; ++k) {
        Item* it = itens[k].get();
        if (!it->visivel) continue;
        const Prep& p = prep[k];
        // Non-text items are drawn in their shifted area; text items get the shift passed to
        // itemTexto instead.
        const QRectF area = it->area.translated(0, p.desloc);
        switch (it->tipo()) {
        case Item::Tipo::Rotulo: case Item::Tipo::Campo: case Item::Tipo::Memo: case Item::Tipo::Soma: {
            double alt = 0;
            itemTexto(*static_cast<ItemTexto*>(it), p.texto, p.numero, p.desloc, false, b.operacoes, alt);
            break;
        }
        case Item::Tipo::Variavel: {
            auto* v = static_cast<VariavelSistema*>(it);
            if (v->variavel == VariavelSistema::Variavel::DataImpressao ||
                v->variavel == VariavelSistema::Variavel::DataHoraImpressao) {
                double alt = 0;
                itemTexto(*v, p.texto, false, p.desloc, false, b.operacoes, alt);
            } else {
                // The other system variables carry no text: the operation holds the variable's
                // index and an alignment code (0 left, 1 centre, 2 right) within a one-line box.
                Operacao op;
                op.tipo = Operacao::Tipo::Variavel;
                op.fonte = m_doc.indiceFonte(v->fonte);
                op.indice = int(v->variavel);
                op.alinhamento = quint8(v->alinhamento == Alinhamento::Esquerda ? 0
                                        : v->alinhamento == Alinhamento::Centro ? 1 : 2);
                op.area = QRectF(area.left(), area.top(), area.width(), Metricas::de(v->fonte).alturaLinha());
                op.cor = v->fonte.cor.rgba();
                op.caixaEsquerda = float(area.left());
                op.caixaDireita = float(area.right());
                b.operacoes.push_back(std::move(op));
            }
            break;
        }
        case Item::Tipo::Linha: {
            auto* l = static_cast<Linha*>(it);
            Operacao op;
            op.tipo = Operacao::Tipo::Linha;
            // Thickness is in points: /72 × 25.4 gives millimetres, and half of it moves the line
            // inside its box (1 pt gives 0.353 mm, shift 0.176 mm). A dotted line is stored as a
            // negative thickness.
            const double meia = l->espessura / 72.0 * 25.4 / 2;
            op.area = l->vertical ? QRectF(area.left() + meia, area.top(), 0, area.height())
                                  : QRectF(area.left(), area.top() + meia, area.width(), 0);
            op.espessura = float(l->pontilhada ? -l->espessura : l->espessura);
            op.cor = l->cor.rgba();
            b.operacoes.push_back(std::move(op));
            break;
        }
        case Item::Tipo::Retangulo: {
            auto* r = static_cast<Retangulo*>(it);
            Operacao op;
            op.tipo = Operacao::Tipo::Retangulo;
            op.area = area;
            op.espessura = float(r->espessura);
            op.cor = r->cor.rgba();
            // The fill colour travels in indice, 0 meaning no fill.
            op.indice = r->preenchimento.isValid() ? int(r->preenchimento.rgba()) : 0;
            b.operacoes.push_back(std::move(op));
            break;
        }
        case Item::Tipo::Figura: {
            auto* f = static_cast<Figura*>(it);
            Operacao op;
            op.area = area;
            // Drawings and images are appended to the document's lists and referenced by position;
            // an item with neither produces no operation.
            if (f->desenho) {
                op.tipo = Operacao::Tipo::Desenho;
                op.indice = int(m_doc.desenhos.size());
                m_doc.desenhos.push_back(f->desenho);
            } else {
                if (f->imagem.isNull()) break;
                op.tipo = Operacao::Tipo::Imagem;
                // The image is scaled to fit and centred: a 200 × 100 image in a 50 × 50 box
                // becomes 50 × 25, moved down by 12.5.
                if (f->mantemProporcao) {
                    QSizeF s = f->imagem.size();
                    s.scale(area.size(), Qt::KeepAspectRatio);
                    op.area = QRectF(area.left() + (area.width() - s.width()) / 2,
                                     area.top() + (area.height() - s.height()) / 2, s.width(), s.height());
                }
                op.indice = int(m_doc.imagens.size());
                m_doc.imagens.push_back(f->imagem);
            }
            b.operacoes.push_back(std::move(op));
            break;
        }
        case Item::Tipo::CodigoBarras: {
            auto* c = static_cast<CodigoBarras*>(it);
            QString texto = c->texto;
            if (!c->campo.isEmpty()) {
                const int i = indiceCampo(c, c->campo);
                texto = (temLinha && i >= 0) ? m_dados->texto(linha, i, {}) : QString();
            }
            texto = texto.trimmed();
            if (texto.isEmpty()) break;
            // Encodings are cached by text and hold the module width of their first use; a
            // different module width appends a copy that is not cached, so each such use adds
            // another entry.
            int indice = m_barras.value(texto, -1);
            if (indice < 0) {
                BarrasCodigo bc = codifica128(texto);
                bc.modulo = c->modulo;
                indice = int(m_doc.barras.size());
                m_doc.barras.push_back(std::move(bc));
                m_barras.insert(texto, indice);
            } else if (m_doc.barras[size_t(indice)].modulo != c->modulo) {
                BarrasCodigo bc = m_doc.barras[size_t(indice)];
                bc.modulo = c->modulo;
                indice = int(m_doc.barras.size());
                m_doc.barras.push_back(std::move(bc));
            }
            // The printed width is the sum of the module counts times the module width, aligned
            // within the box like text.
            int modulos = 0;
            for (quint8 w : m_doc.barras[size_t(indice)].larguras) modulos += w;
            const double larg = modulos * c->modulo;
            double x = area.left();
            if (c->alinhamento == Alinhamento::Direita) x = area.right() - larg;
            else if (c->alinhamento == Alinhamento::Centro) x = area.left() + (area.width() - larg) / 2;
            Operacao op;
            op.tipo = Operacao::Tipo::Barras;
            op.area = QRectF(x, area.top(), larg, area.height());
            op.indice = indice;
            op.cor = c->cor.rgba();
            op.texto = texto;
            b.operacoes.push_back(std::move(op));
            break;
        }
        case Item::Tipo::Grafico: {
            // The chart scene is kept with its designed size and painted into whatever target
            // rectangle the drawing side gives.
            auto cena = static_cast<Grafico*>(it)->cena();
            const QSizeF tamanho = area.size();
            Operacao op;
            op.tipo = Operacao::Tipo::Desenho;
            op.area = area;
            op.indice = int(m_doc.desenhos.size());
            m_doc.desenhos.push_back([cena, tamanho](QPainter& p, const QRectF& alvo) { cena->pinta(p, alvo, tamanho); });
            b.operacoes.push_back(std::move(op));
            break;
        }
        }
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
double Paginador::xColuna() const {
    const ConfigPagina& pg = m_rel.pagina;
    return pg.margemEsquerda + m_coluna * (pg.larguraDaColuna() + pg.espacoColunas);
}

// A column counts as empty while nothing has moved m_y below its top.
bool Paginador::colunaVazia() const { return m_y <= m_topoColuna + Eps; }

// Moves a band's operations from band coordinates to the page and appends them to the last page,
// which must already exist; the band is left empty.
void Paginador::coloca(BandaPronta& b, double x, double y) {
    auto& ops = m_doc.paginas.back().operacoes;
    for (Operacao& op : b.operacoes) {
        op.area.translate(x, y);
        op.caixaEsquerda += float(x);
        op.caixaDireita += float(x);
        ops.push_back(std::move(op));
    }
    b.operacoes.clear();
}

// The page number is raised before the header is built, so header handlers see the new page. The
// body ends above the page footer's designed height.
void Paginador::abrePagina(int linha) {
    const ConfigPagina& pg = m_rel.pagina;
    ++m_pagina;
    m_doc.paginas.emplace_back();
    m_paginaAberta = true;
    m_y = pg.margemSuperior;
    Banda& rod = m_rel.rodapePagina();
    m_fundoCorpo = pg.alturaPapel() - pg.margemInferior - (rod.visivel ? rod.altura : 0);
    BandaPronta cab = instancia(m_rel.cabecalhoPagina(), linha, false);
    coloca(cab, pg.margemEsquerda, m_y);
    m_y += cab.altura;
    m_topoColuna = m_y;
    m_coluna = 0;
}

// The page footer uses the last row printed and is anchored to the bottom margin by its actual
// height; a second call without an open page does nothing.
void Paginador::fechaPagina() {
    if (!m_paginaAberta) return;
    const ConfigPagina& pg = m_rel.pagina;
    BandaPronta rod = instancia(m_rel.rodapePagina(), m_ultimaLinha, false);
    coloca(rod, pg.margemEsquerda, pg.alturaPapel() - pg.margemInferior - rod.altura);
    m_paginaAberta = false;
}

// The limit is checked after closing, so the last allowed page still gets its footer before the
// run stops.
void Paginador::novaPagina(int linha) {
    fechaPagina();
    if (m_rel.limitePaginas > 0 && m_pagina >= m_rel.limitePaginas) throw LimiteAtingido{};
    abrePagina(linha);
}

// paginaInteira forces a new page even when columns remain. Repeated headers are placed directly,
// without a space check.
void Paginador::avancaColuna(int linha, bool paginaInteira) {
    const ConfigPagina& pg = m_rel.pagina;
    if (!paginaInteira && m_coluna + 1 < std::max(1, pg.colunas)) {
        ++m_coluna;
        m_y = m_topoColuna;
    } else {
        novaPagina(linha);
    }
    // Open groups that ask for it show their header again at the top of the new page or column.
    if (m_repetindo) return;
    m_repetindo = true;
    for (size_t n = 0; n < m_grupos.size(); ++n) {
        if (!m_grupoAberto[n] || !m_grupos[n]->repeteCabecalho) continue;
        BandaPronta b = instancia(m_grupos[n]->cabecalho, linha, false);
        coloca(b, xColuna(), m_y);
        m_y += b.altura;
    }
    m_repetindo = false;
}

void Paginador::imprimeNoFluxo(Banda& banda, int linha) {
    BandaPronta b = instancia(banda, linha, false);
    // A band with neither height nor operations is skipped, along with its forced breaks.
    if (b.altura <= Eps && b.operacoes.empty()) return;
    // A forced break is skipped only at the top of the first column, so a fresh page is not
    // followed by a blank one.
    if (banda.quebraAntes && (!colunaVazia() || m_coluna > 0)) {
        avancaColuna(linha, true);
        b = instancia(banda, linha, false);
    } else if (b.altura > espacoRestante() + Eps && !colunaVazia()) {
        avancaColuna(linha);
        b = instancia(banda, linha, false);   // its texts may depend on the page
    }
    coloca(b, xColuna(), m_y);
    m_y += b.altura;
    if (banda.quebraDepois) {
        // The next page's header gets the row that follows: the title keeps its row, other bands
        // take the next row, clamped to the last one.
        const int proxima = banda.tipo() == Banda::Tipo::Titulo ? linha : std::min(linha + 1, m_linhas - 1);
        avancaColuna(proxima, true);
    }
}

// ---------------------------------------------------------------------------------------------
void Paginador::acumulaSomas(int linha) {
    // Each sum counts every row; which rows belong to it is decided by the resets in abreGrupos.
    for (Soma* s : m_somas) {
        ++s->m_linhas;
        if (s->funcao == Soma::Funcao::Soma && s->m_campo >= 0) {
            const QVariant v = m_dados->valor(linha, s->m_campo);
            // A double as the figure of 6 fraction digits it stands for; one that stands for none (NaN, 1e30)
            // stops the report rather than leave the sum short.
            if (ehNumero(v))
                s->m_valor += Decimal::deVariant(v);
        }
    }
}

// Height of the group at nivel starting at linha: header, its rows (detail, or nested subgroups
// measured recursively) and footer. The row after the group is written to *fim. Rows belong to the
// group while their break level is deeper than nivel: with breaks 0, 1, 1, 0 the group from row 0
// ends at 3.
double Paginador::medeGrupo(int nivel, int linha, int* fim, double limite) {
    const int ultimo = int(m_grupos.size()) - 1;
    Grupo* g = m_grupos[size_t(nivel)];
    double h = mede(g->cabecalho, linha);
    int j = linha;
    do {
        if (nivel == ultimo) {
            h += mede(m_rel.detalhe(), j);
            ++j;
        } else {
            int f = j;
            h += medeGrupo(nivel + 1, j, &f, limite - h);
            j = f;
        }
        if (h > limite) {   // too tall for any page: no need to measure the rest
            while (j < m_linhas && m_quebra[size_t(j)] > nivel) ++j;
            *fim = j;
            return h;
        }
    } while (j < m_linhas && m_quebra[size_t(j)] > nivel);
    h += mede(g->rodape, j - 1);
    *fim = j;
    return h;
}

// Height of the footers that close after linha: from the innermost level out to the next row's
// break level. The last row closes all of them, and with 3 levels and a next break of 1, footers 2
// and 1 are counted.
double Paginador::medeRodapes(int linha) {
    const int k = int(m_grupos.size());
    const int fecha = linha + 1 < m_linhas ? m_quebra[size_t(linha + 1)] : 0;
    double h = 0;
    for (int n = k - 1; n >= fecha; --n) h += mede(m_grupos[size_t(n)]->rodape, linha);
    return h;
}

// Room in a fresh column after the headers that repeat there.
double Paginador::espacoNovaColuna(int linha) {
    double h = espacoColunaVazia();
    for (size_t n = 0; n < m_grupos.size(); ++n)
        if (m_grupoAberto[n] && m_grupos[n]->repeteCabecalho) h -= mede(m_grupos[n]->cabecalho, linha);
    return h;
}

// A row that opens no group but is the last of its groups moves to a new column when it and the
// closing footers do not fit here but would fit there, so footers never start a column alone.
void Paginador::mantemRodapesComLinha(int linha) {
    if (colunaVazia()) return;
    const double rodapes = medeRodapes(linha);
    if (rodapes <= Eps) return;
    const double detalhe = mede(m_rel.detalhe(), linha);
    if (detalhe <= Eps) return;   // nothing printed for the line: the group's own rules place the footer
    const double h = detalhe + rodapes;
    if (h > espacoRestante() + Eps && h <= espacoNovaColuna(linha) + Eps) avancaColuna(linha);
}

void Paginador::abreGrupos(int nivel, int linha) {
    const int k = int(m_grupos.size());
    // Levels being opened are marked closed first, so a break while they open does not repeat
    // their old headers.
    for (int n = nivel; n < k; ++n) m_grupoAberto[size_t(n)] = false;
    for (int n = nivel; n < k; ++n) {
        Grupo* g = m_grupos[size_t(n)];
        for (Soma* s : m_somas)
            if (s->m_grupo >= n) { s->m_valor = Decimal(); s->m_linhas = 0; }
        if (g->novaPagina && (!colunaVazia() || m_coluna > 0)) avancaColuna(linha, true);
        if (g->mantemJunto && !colunaVazia()) {
            int fim = linha;
            // The measure stops once it passes an empty column's height; a group taller than that
            // is printed where it is.
            const double h = medeGrupo(n, linha, &fim, espacoColunaVazia());
            if (h > espacoRestante() + Eps && h <= espacoColunaVazia() + Eps) avancaColuna(linha);
        }
        // Only the outermost opening level checks this: all the opening headers, the first detail
        // and its closing footers must fit together.
        if (g->evitaOrfao && n == nivel && !colunaVazia()) {
            double h = 0;
            for (int x = n; x < k; ++x) h += mede(m_grupos[size_t(x)]->cabecalho, linha);
            h += mede(m_rel.detalhe(), linha);
            h += medeRodapes(linha);   // a group of one line keeps its footer too
            if (h > espacoRestante() + Eps && h <= espacoColunaVazia() + Eps) avancaColuna(linha);
        }
        imprimeNoFluxo(g->cabecalho, linha);
        m_grupoAberto[size_t(n)] = true;
    }
}

void Paginador::fechaGrupos(int nivel, int linha) {
    // Footers close from the innermost level out.
    for (int n = int(m_grupos.size()) - 1; n >= nivel; --n) {
        imprimeNoFluxo(m_grupos[size_t(n)]->rodape, linha);
        m_grupoAberto[size_t(n)] = false;
    }
}

// ---------------------------------------------------------------------------------------------
void Paginador::executa() {
    const ConfigPagina& pg = m_rel.pagina;
    m_doc.larguraPagina = pg.larguraPapel();
    m_doc.alturaPagina = pg.alturaPapel();
    m_doc.paisagem = pg.paisagem;
    m_doc.nomeDocumento = m_rel.nomeDocumento;
    // A fixed print date from the report replaces only the date; the date-and-time text still uses
    // the current time.
    const QDateTime agora = QDateTime::currentDateTime();
    m_doc.dataImpressao = m_rel.dataImpressao.isValid() ? m_rel.dataImpressao : agora.date();
    m_dataImpressao = Formatos::formataData(m_doc.dataImpressao);
    m_dataHoraImpressao = Formatos::formataDataHora(QDateTime(m_doc.dataImpressao, agora.time()));

    m_linhas = m_dados ? m_dados->contaLinhas() : 0;
    for (const auto& g : m_rel.grupos()) m_grupos.push_back(g.get());
    m_grupoAberto.assign(m_grupos.size(), false);
    todosOsItens(m_rel, [&](Item* it) {
        if (it->tipo() != Item::Tipo::Soma) return;
        auto* s = static_cast<Soma*>(it);
        s->m_valor = Decimal(); s->m_linhas = 0;
        s->m_grupo = -1;
        // The group is found by name; with duplicate names the last one wins, and an unknown name
        // stops the report.
        if (!s->grupo.isEmpty()) {
            for (size_t n = 0; n < m_grupos.size(); ++n)
                if (m_grupos[n]->nome == s->grupo) s->m_grupo = int(n);
            if (s->m_grupo < 0)
                throw ErroVorrelo(QStringLiteral("O grupo %1 não existe no relatório.").arg(s->grupo));
        }
        s->m_campo = (m_dados && !s->campo.isEmpty()) ? indiceCampo(s, s->campo) : -1;
        m_somas.push_back(s);
    });

    // Where each group starts anew: the outermost level whose key changes at the row.
    const int k = int(m_grupos.size());
    // k means no group breaks at the row. Keys (A,x), (A,y), (B,y) give 0, 1, 0; row 0 is set to 0
    // so it opens every group.
    m_quebra.assign(size_t(m_linhas), k);
    if (m_linhas > 0 && k > 0) {
        std::vector<QVariant> anterior(static_cast<size_t>(k)), atual(static_cast<size_t>(k));
        for (int n = 0; n < k; ++n) anterior[size_t(n)] = chaveGrupo(n, 0);
        m_quebra[0] = 0;
        for (int i = 1; i < m_linhas; ++i) {
            int q = k;
            for (int n = 0; n < k; ++n) {
                atual[size_t(n)] = chaveGrupo(n, i);
                if (q == k && !(atual[size_t(n)] == anterior[size_t(n)])) q = n;
            }
            m_quebra[size_t(i)] = q;
            anterior.swap(atual);
        }
    }

    // When the page limit is reached the run stops with the pages made so far, the last one
    // already closed with its footer.
    try {
        abrePagina(m_linhas > 0 ? 0 : -1);
        imprimeNoFluxo(m_rel.titulo(), m_linhas > 0 ? 0 : -1);
        // Without data the detail band is printed once, with no row.
        if (!m_dados) {
            imprimeNoFluxo(m_rel.detalhe(), -1);
        } else {
            for (int i = 0; i < m_linhas; ++i) {
                // A level below k means some group starts at the row: the previous row's groups
                // close from that level before the new ones open.
                const int nivel = i == 0 ? 0 : m_quebra[size_t(i)];
                if (nivel < k) {
                    if (i > 0) fechaGrupos(nivel, i - 1);
                    abreGrupos(nivel, i);
                }
                acumulaSomas(i);
                if (nivel == k) mantemRodapesComLinha(i);
                imprimeNoFluxo(m_rel.detalhe(), i);
                m_ultimaLinha = i;
            }
            if (m_linhas > 0) fechaGrupos(0, m_linhas - 1);
        }
        // The summary sees the last row, or -1 when there are none.
        imprimeNoFluxo(m_rel.sumario(), m_linhas - 1);
        fechaPagina();
    } catch (const LimiteAtingido&) {
    }
    // Handlers may name the document while pages are produced: the name it has at the end is the job's.
    m_doc.nomeDocumento = m_rel.nomeDocumento;
}

}  // namespace Relatorios
