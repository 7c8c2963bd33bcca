#include "GradeDados.h"
#include "EditNumero.h"
#include "Guarda.h"
#include "TextoNumero.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolTip>
#include <QStyledItemDelegate>

#include <memory>

namespace {

// A right-aligned title (over its figures) keeps room at its right, so that it and a left-aligned
// title beside it ("Valor" and "Lote") never read as one word.
class CabecalhoGrade : public QHeaderView {
public:
    static constexpr int kFolga = 8;

    explicit CabecalhoGrade(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {}

protected:
    bool aDireita(int logico) const {
        if (!model())
            return false;
        const QVariant a = model()->headerData(logico, Qt::Horizontal, Qt::TextAlignmentRole);
        return a.isValid() && (a.value<Qt::Alignment>() & Qt::AlignRight);
    }

    void paintSection(QPainter* pintor, const QRect& retangulo, int logico) const override {
        if (!retangulo.isValid())
            return;
        if (!aDireita(logico)) {
            QHeaderView::paintSection(pintor, retangulo, logico);
            return;
        }
        // As QHeaderView draws it (section, then title), with the title's rectangle narrowed.
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logico);
        opt.rect = retangulo;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, pintor, this);
        QStyleOptionHeader titulo = opt;
        titulo.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).adjusted(0, 0, -kFolga, 0);
        // Over figures the grid's edge cuts, the title stands in the part that shows, as they do.
        titulo.rect.setRight(qMin(titulo.rect.right(), viewport()->width() - 1 - kFolga));
        style()->drawControl(QStyle::CE_HeaderLabel, &titulo, pintor, this);
    }

    QSize sectionSizeFromContents(int logico) const override {
        QSize s = QHeaderView::sectionSizeFromContents(logico);
        if (aDireita(logico))
            s.rwidth() += kFolga;
        return s;
    }
};

// The decimal places a display format shows (",0.00000" -> 5, ",0.###" -> 3, ",0." -> 0); every
// place the decimal holds when there is no format.
int casasDoFormato(const QString& formato) {
    if (formato.isEmpty())
        return Decimal::Casas;
    const qsizetype ponto = formato.indexOf(QLatin1Char('.'));
    int casas = 0;
    for (qsizetype i = ponto + 1; ponto >= 0 && i < formato.size()
                                  && (formato.at(i) == QLatin1Char('0') || formato.at(i) == QLatin1Char('#'));
         ++i)
        ++casas;
    return qMin(casas, int(Decimal::Casas));
}

// The number box a figure column of the grid is edited in; nullptr for any other column.
EditNumero* editorNumero(const GradeDados& grade, int coluna, QWidget* pai) {
    const TabelaMemoria* t = grade.tabela();
    const ColunaGrade col = grade.modelo()->coluna(coluna);
    const int i = t && col.editavel ? t->indiceCampo(col.campo) : -1;
    if (i < 0)
        return nullptr;
    const DefCampo& d = t->campos().at(i);
    if (d.tipo != TipoCampo::Inteiro && d.tipo != TipoCampo::Decimal && d.tipo != TipoCampo::Float)
        return nullptr;
    const QString formato = col.formato.isEmpty() ? d.formato : col.formato;
    auto* e = new EditNumero(pai);
    e->setFrame(e->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, e));
    e->setFont(grade.font());
    e->defineCasasDecimais(d.tipo == TipoCampo::Inteiro ? 0 : casasDoFormato(formato));
    e->defineFormato(formato);
    if (col.maximo)
        e->defineMaximo(*col.maximo);
    return e;   // a sign is typed: a figure below the column's minimum is refused with its text
}

// Figures typed in place go through the number box: no text past its length or maximum, whatever
// the caret's place. A box left as it was opened (nothing typed) writes nothing back.
class DelegadoGrade : public QStyledItemDelegate {
public:
    explicit DelegadoGrade(GradeDados* grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        if (EditNumero* e = editorNumero(*m_grade, indice.column(), pai))
            return e;
        return QStyledItemDelegate::createEditor(pai, opcao, indice);
    }

    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        auto* e = qobject_cast<EditNumero*>(editor);
        if (!e) {
            QStyledItemDelegate::setEditorData(editor, indice);
            return;
        }
        Decimal v;
        if (TextoNumero::le(indice.data(Qt::EditRole).toString(), &v))
            e->defineValor(v);
        else
            e->limpa();
    }

    // A figure is never shown in part: a cell that runs past the edge of what the grid shows (the last
    // column of a grid that scrolls sideways) has its figure laid out in the part that shows, whole when
    // it fits there, else cut with "…" where the edge cuts it, never cut mid-figure by the edge nor left
    // off-screen (a small total drawn at the far end of a wide column).
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        const QRect visivel = m_grade->viewport()->rect();
        const bool sai = opcao.rect.left() < visivel.left() || opcao.rect.right() > visivel.right();
        if (!sai || !figura(indice)) {
            QStyledItemDelegate::paint(pintor, opcao, indice);
            return;
        }
        QStyleOptionViewItem o(opcao);
        initStyleOption(&o, indice);
        if (o.rect.left() < visivel.left())
            o.textElideMode = Qt::ElideLeft;    // the figure's end shows, "…" where the edge cuts it
        else
            o.textElideMode = Qt::ElideRight;   // its beginning shows, "…" at the edge
        o.rect.setLeft(qMax(o.rect.left(), visivel.left()));
        o.rect.setRight(qMin(o.rect.right(), visivel.right()));
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, pintor, w);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        auto* e = qobject_cast<EditNumero*>(editor);
        if (!e) {
            QStyledItemDelegate::setModelData(editor, modelo, indice);
            return;
        }
        if (!e->proposto())
            modelo->setData(indice, e->vazio() ? QString() : TextoNumero::paraEdicao(e->valorDecimal(), -1), Qt::EditRole);
    }

private:
    // A cell of a numeric field (its text is a figure).
    bool figura(const QModelIndex& indice) const {
        const TabelaMemoria* t = m_grade->tabela();
        const int i = t ? t->indiceCampo(m_grade->modelo()->campoDaColuna(indice.column())) : -1;
        if (i < 0)
            return false;
        const TipoCampo tipo = t->campos().at(i).tipo;
        return tipo == TipoCampo::Inteiro || tipo == TipoCampo::Decimal || tipo == TipoCampo::Float;
    }

    GradeDados* m_grade;
};

}

GradeDados::GradeDados(QWidget* pai) : QTableView(pai), m_modelo(new ModeloTabela(this)) {
    setHorizontalHeader(new CabecalhoGrade(this));
    setItemDelegate(new DelegadoGrade(this));
    setModel(m_modelo);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);   // the model paints the stripes
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);   // the spare width goes to the widest text
    horizontalHeader()->setSortIndicatorShown(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        const QString campo = m_modelo->campoDaColuna(secao);
        if (m_ordenaTitulo)
            ordenaPelaColuna(secao);
        emit tituloClicado(secao, campo);
    });
    // Every load (and every display format set on a field, which reloads the model) fits the
    // columns again; rows added or changed can only widen them.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        ajustaLarguras();
        sincronizaComTabela();
    });
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int primeira, int ultima) {
        ajustaLinhas(primeira, ultima);
        sincronizaComTabela();
    });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, [this] { sincronizaComTabela(); });
    connect(m_modelo, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& de, const QModelIndex& ate, const QList<int>& papeis) {
                if (papeis.isEmpty() || papeis.contains(Qt::DisplayRole))
                    ajustaLinhas(de.row(), ate.row());
            });
}

void GradeDados::defineFonte(FonteDados* fonte) {
    if (m_modelo->fonte())
        disconnect(m_modelo->fonte(), nullptr, this, nullptr);
    m_modelo->defineFonte(fonte);
    if (fonte)
        connect(fonte, &FonteDados::registroAlterado, this, [this] { sincronizaComTabela(); });
    sincronizaComTabela();
}

void GradeDados::defineColunas(const QList<ColunaGrade>& colunas) {
    m_modelo->defineColunas(colunas);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& c : colunas)
        if (c.editavel)
            setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

std::optional<TipoCampo> GradeDados::tipoDaColuna(int coluna) const {
    const TabelaMemoria* t = m_modelo->tabela();
    const int i = t ? t->indiceCampo(m_modelo->campoDaColuna(coluna)) : -1;
    if (i < 0)
        return std::nullopt;
    return t->campos().at(i).tipo;
}

bool GradeDados::colunaDeTexto(int coluna) const {
    return tipoDaColuna(coluna) == TipoCampo::Texto;
}

bool GradeDados::colunaNumerica(int coluna) const {
    const auto tipo = tipoDaColuna(coluna);
    return tipo == TipoCampo::Inteiro || tipo == TipoCampo::Decimal || tipo == TipoCampo::Float;
}

int GradeDados::larguraCelula(int linha, int coluna) const {
    // What the cell's delegate asks for (text, margins, check box) plus the grid line, which the
    // cell's rectangle leaves out of the column's width.
    return sizeHintForIndex(m_modelo->index(linha, coluna)).width() + (showGrid() ? 1 : 0);
}

int GradeDados::pisoTexto(int coluna, int primeira, int ultima) const {
    const int caracteres = m_modelo->coluna(coluna).pisoCaracteres;
    if (caracteres <= 0)
        return 0;
    const QFontMetrics fm = fontMetrics();
    if (m_modelo->rowCount() == 0)
        return caracteres * fm.averageCharWidth();
    // The first characters of every row, with the margins the cell keeps around its text and, for a
    // longer text, the "…" that then ends it.
    const int reticencias = fm.horizontalAdvance(QChar(0x2026));
    int piso = 0;
    for (int r = qMax(0, primeira); r <= ultima && r < m_modelo->rowCount(); ++r) {
        const QString texto = m_modelo->data(m_modelo->index(r, coluna)).toString();
        const int margens = larguraCelula(r, coluna) - fm.horizontalAdvance(texto);
        piso = qMax(piso, fm.horizontalAdvance(texto.left(caracteres)) + margens
                              + (texto.size() > caracteres ? reticencias : 0));
    }
    return piso;
}

int GradeDados::larguraEditor(int coluna) const {
    const std::unique_ptr<EditNumero> e(editorNumero(*this, coluna, nullptr));
    return e ? e->sizeHint().width() : 0;
}

int GradeDados::larguraMaisLongo(int coluna) const {
    // Every row, not a sample: a figure far down the list must not be cut either. Digits are
    // equally wide, so the longest text is the widest.
    int melhor = -1;
    qsizetype comprimento = -1;
    for (int r = 0, n = m_modelo->rowCount(); r < n; ++r) {
        const qsizetype c = m_modelo->data(m_modelo->index(r, coluna)).toString().size();
        if (c > comprimento) {
            comprimento = c;
            melhor = r;
        }
    }
    return melhor >= 0 ? larguraCelula(melhor, coluna) : 0;
}

void GradeDados::ajustaLarguras() {
    const int n = m_modelo->columnCount();
    const int linhas = m_modelo->rowCount();
    QHeaderView* h = horizontalHeader();
    const TabelaMemoria* t = m_modelo->tabela();
    const int poucosCaracteres = fontMetrics().averageCharWidth() * 8;
    m_naturais.fill(0, n);
    m_pisos.fill(0, n);
    m_semLinhas = linhas == 0;
    for (int c = 0; c < n; ++c) {
        const ColunaGrade col = m_modelo->coluna(c);
        const bool texto = colunaDeTexto(c);
        const int titulo = h->isHidden() ? 0 : h->sectionSizeHint(c);
        int w = titulo;
        if (linhas > 0) {
            w = qMax(w, sizeHintForColumn(c));   // every row of a short list; of a long one, those around the view
        } else if (texto && t) {
            // Nothing to measure yet: room for the field's declared size.
            const DefCampo& d = t->campos().at(t->indiceCampo(col.campo));
            if (d.tamanho > 0)
                w = qMax(w, qMin(d.tamanho, 40) * fontMetrics().averageCharWidth());
        }
        w = qMax(w, qMax(col.largura, larguraEditor(c)));
        if (texto && col.larguraMaxima > 0)
            w = qMin(w, qMax(col.larguraMaxima, titulo));
        m_naturais[c] = qMax(w, 20);
        m_pisos[c] = texto ? qMax(qMax(titulo, poucosCaracteres), pisoTexto(c, 0, linhas - 1)) : -1;
    }
    distribuiLarguras();
    // The figures of a long list are read whole once the load and the formats set right after it
    // are done (several resets in a row are measured once).
    if (linhas > verticalHeader()->resizeContentsPrecision() && !m_varreduraAgendada) {
        m_varreduraAgendada = true;
        QTimer::singleShot(0, this, [this] {
            m_varreduraAgendada = false;
            varreNumeros();
        });
    }
}

void GradeDados::varreNumeros() {
    const int n = m_modelo->columnCount();
    if (m_naturais.size() != n)
        return;
    bool cresceu = false;
    for (int c = 0; c < n; ++c) {
        if (!colunaNumerica(c))
            continue;
        const int w = larguraMaisLongo(c);
        if (w > m_naturais[c]) {
            m_naturais[c] = w;
            cresceu = true;
        }
    }
    if (cresceu)
        distribuiLarguras();
}

void GradeDados::ajustaLinhas(int primeira, int ultima) {
    const int n = m_modelo->columnCount();
    // Widths guessed for an empty list give way to the contents as soon as rows arrive.
    if (m_naturais.size() != n || m_pisos.size() != n || m_semLinhas || ultima - primeira > 1000) {
        ajustaLarguras();
        return;
    }
    bool cresceu = false;
    for (int c = 0; c < n; ++c) {
        const ColunaGrade col = m_modelo->coluna(c);
        const bool texto = m_pisos[c] >= 0;
        if (texto) {
            const int piso = pisoTexto(c, primeira, ultima);
            if (piso > m_pisos[c]) {
                m_pisos[c] = piso;
                cresceu = true;
            }
        }
        for (int r = qMax(0, primeira); r <= ultima && r < m_modelo->rowCount(); ++r) {
            int w = larguraCelula(r, c);
            if (texto && col.larguraMaxima > 0)
                w = qMin(w, qMax(col.larguraMaxima, m_naturais[c]));
            if (w > m_naturais[c]) {
                m_naturais[c] = w;
                cresceu = true;
            }
        }
    }
    if (cresceu)
        distribuiLarguras();
}

void GradeDados::distribuiLarguras() {
    const int n = m_naturais.size();
    if (n == 0 || n != m_modelo->columnCount() || m_pisos.size() != n)
        return;
    if (m_distribuindo) {   // a scroll bar came or went while the sections were being set
        m_redistribuir = true;
        return;
    }
    ++m_distribuindo;
    QHeaderView* h = horizontalHeader();
    // A text column may give way down to its floor; the rest keep what their contents ask for.
    QList<int> minimos(n);
    for (int c = 0; c < n; ++c)
        minimos[c] = m_pisos[c] >= 0 ? qMin(m_naturais[c], m_pisos[c]) : m_naturais[c];
    for (int volta = 0; volta < 3; ++volta) {
        m_redistribuir = false;
        const int disponivel = viewport()->width();
        QList<int> w = m_naturais;
        int total = 0;
        for (int x : w)
            total += x;
        if (total < disponivel) {
            int maisLarga = -1;
            for (int c = 0; c < n; ++c)
                if (m_pisos[c] >= 0 && m_modelo->coluna(c).larguraMaxima <= 0
                    && (maisLarga < 0 || m_naturais[c] > m_naturais[maisLarga]))
                    maisLarga = c;
            w[maisLarga < 0 ? n - 1 : maisLarga] += disponivel - total;
        } else if (total > disponivel) {
            // The texts give way, the widest first: each is held to at most `teto` (never below its
            // least), the largest `teto` with which everything fits.
            auto soma = [&](int teto) {
                int s = 0;
                for (int c = 0; c < n; ++c)
                    s += qMax(minimos[c], qMin(m_naturais[c], teto));
                return s;
            };
            int baixo = 0, alto = 0;
            for (int x : m_naturais)
                alto = qMax(alto, x);
            while (baixo < alto) {
                const int meio = (baixo + alto + 1) / 2;
                if (soma(meio) <= disponivel)
                    baixo = meio;
                else
                    alto = meio - 1;
            }
            int sobra = disponivel - soma(baixo);
            for (int c = 0; c < n; ++c) {
                if (minimos[c] >= m_naturais[c])
                    continue;
                w[c] = qMax(minimos[c], qMin(m_naturais[c], baixo));
                if (sobra > 0 && w[c] < m_naturais[c]) {
                    ++w[c];
                    --sobra;
                }
            }
        }
        for (int c = 0; c < n; ++c)
            if (h->sectionSize(c) != w[c])
                h->resizeSection(c, w[c]);
        if (!m_redistribuir)
            break;
    }
    --m_distribuindo;
}

void GradeDados::resizeEvent(QResizeEvent* evento) {
    QTableView::resizeEvent(evento);   // also the viewport's, when a scroll bar comes or goes
    distribuiLarguras();
}

void GradeDados::showEvent(QShowEvent* evento) {
    QTableView::showEvent(evento);
    distribuiLarguras();
}

bool GradeDados::viewportEvent(QEvent* evento) {
    if (evento->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(evento);
    // A text cut to fit its column, or a cell the grid's edge cuts, shows whole in a tooltip.
    const auto* ajuda = static_cast<QHelpEvent*>(evento);
    const QModelIndex i = indexAt(ajuda->pos());
    const QString texto = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
    const QRect celula = i.isValid() ? visualRect(i) : QRect();
    const bool naBorda = celula.left() < 0 || celula.right() > viewport()->rect().right();
    if (!texto.isEmpty() && (sizeHintForIndex(i).width() > celula.width() || naBorda)) {
        QToolTip::showText(ajuda->globalPos(), texto, viewport(), visualRect(i));
        return true;
    }
    QToolTip::hideText();
    evento->ignore();
    return true;
}

void GradeDados::ordenaPorTitulo(TabelaMemoria* tabela, const QString& campo, QString& direcao) {
    if (!tabela || !tabela->aberta() || campo.isEmpty() || !tabela->temCampo(campo))
        return;
    if (tabela->temIndice(campo)) {
        if (tabela->indiceAtual() == campo)
            tabela->defineIndiceAtual(QString());
        tabela->removeIndice(campo);
    }
    if (direcao.isEmpty()) {
        tabela->adicionaIndice(campo, campo, true);
        tabela->defineIndiceAtual(campo);
        direcao = QStringLiteral("DESC");
    } else {
        tabela->adicionaIndice(campo, campo, false);
        tabela->defineIndiceAtual(campo);
        direcao.clear();
    }
    tabela->primeiro();
}

void GradeDados::ordenaPelaColuna(int coluna) {
    const QString campo = m_modelo->campoDaColuna(coluna);
    Guarda::executaGuardado(window(), [&] { ordenaPorTitulo(m_modelo->tabela(), campo, m_direcaoIndice); },
                            [](const QString&) {});
    sincronizaComTabela();
}

void GradeDados::sincronizaComTabela() {
    if (m_sincronizando)
        return;
    const TabelaMemoria* t = m_modelo->tabela();
    // The model has not taken the table's change yet: it calls again once it has.
    if (m_modelo->rowCount() != (t && t->aberta() ? t->contaRegistros() : 0))
        return;
    ++m_sincronizando;
    const int linha = t && t->aberta() ? t->linhaAtual() : -1;
    if (linha >= 0 && linha < m_modelo->rowCount() && m_modelo->columnCount() > 0) {
        const int col = qBound(0, currentIndex().column(), m_modelo->columnCount() - 1);
        const QModelIndex i = m_modelo->index(linha, col);
        if (currentIndex() != i || !selectionModel()->isRowSelected(linha, {}))
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    } else if (currentIndex().isValid()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    }
    --m_sincronizando;
}

void GradeDados::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableView::currentChanged(atual, anterior);
    if (atual.row() != anterior.row() || !anterior.isValid())
        aoMudarLinhaDaGrade(atual.isValid() ? atual.row() : -1);
}

void GradeDados::aoMudarLinhaDaGrade(int linha) {
    // Changes made by this class, or by the model while it passes a table change on, are
    // not the user's: the table's cursor already stands where it should.
    if (m_sincronizando || m_modelo->atualizando() || linha < 0)
        return;
    TabelaMemoria* t = m_modelo->tabela();
    if (!t || !t->aberta() || t->linhaAtual() == linha)
        return;
    ++m_sincronizando;
    Guarda::executaGuardado(window(), [&] { t->vaiPara(linha); }, [](const QString&) {});
    --m_sincronizando;
    sincronizaComTabela();
}

void GradeDados::mouseDoubleClickEvent(QMouseEvent* evento) {
    const QModelIndex i = indexAt(evento->position().toPoint());
    QTableView::mouseDoubleClickEvent(evento);
    if (i.isValid() && !(m_modelo->flags(i) & Qt::ItemIsEditable))
        emit duploClique();
}
