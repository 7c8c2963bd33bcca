#include "GradeDados.h"
#include "Guarda.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolTip>
#include <QStyledItemDelegate>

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
        style()->drawControl(QStyle::CE_HeaderLabel, &titulo, pintor, this);
    }

    QSize sectionSizeFromContents(int logico) const override {
        QSize s = QHeaderView::sectionSizeFromContents(logico);
        if (aDireita(logico))
            s.rwidth() += kFolga;
        return s;
    }
};

}

GradeDados::GradeDados(QWidget* pai) : QTableView(pai), m_modelo(new ModeloTabela(this)) {
    setHorizontalHeader(new CabecalhoGrade(this));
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
        w = qMax(w, col.largura);
        if (texto && col.larguraMaxima > 0)
            w = qMin(w, qMax(col.larguraMaxima, titulo));
        m_naturais[c] = qMax(w, 20);
        m_pisos[c] = texto ? qMax(titulo, poucosCaracteres) : -1;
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
    // A text cut to fit its column shows whole in a tooltip.
    const auto* ajuda = static_cast<QHelpEvent*>(evento);
    const QModelIndex i = indexAt(ajuda->pos());
    const QString texto = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
    if (!texto.isEmpty() && sizeHintForIndex(i).width() > visualRect(i).width()) {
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
