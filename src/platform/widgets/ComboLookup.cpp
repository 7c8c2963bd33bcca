/*
 * A read-only combo whose list is a lookup table shown as a multi-column table, and whose value is
 * a key rather than a row. The key comes from the bound field when VinculoCampo is bound, and from
 * `m_chave` otherwise. sincroniza() maps the key to the first row holding it, shows that row and
 * moves the table's cursor there. User choices go through aoEscolher(), which writes the row's key
 * first and then resynchronises. `m_ajustando` counts the combo's own changes so that model
 * signals and re-entrant calls during them do not synchronise half-done state.
 */
#include "ComboLookup.h"
#include "Guarda.h"
#include "TextoLongo.h"
#include "TextoNumero.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The rows of the open list. The current row (the one Enter takes, moved by the arrows and the
// mouse) is marked over all its columns in the selection colours, also when the list has just put
// its cursor on the first row without selecting it; no focus frame is drawn round a single cell.
class DelegadoLista : public QStyledItemDelegate {
public:
    // The view is kept so paint() can ask for its current row, which the option passed in does not
    // carry.
    explicit DelegadoLista(QAbstractItemView* visao) : QStyledItemDelegate(visao), m_visao(visao) {}

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem o(opcao);
        // Dropping the focus state removes the per-cell focus frame.
        o.state &= ~QStyle::State_HasFocus;
        const QModelIndex atual = m_visao->currentIndex();
        // Every cell of the current row is painted selected and every other row unselected,
        // whatever the selection model holds.
        if (atual.isValid() && atual.row() == indice.row())
            o.state |= QStyle::State_Selected;
        else
            o.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(pintor, o, indice);
    }

private:
    QAbstractItemView* m_visao;
};

// An invalid QVariant and a null one both count as no value.
bool ehNula(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Null never equals anything, not even another null. When at least one side is not text and both
// read as numbers through TextoNumero::deCampo(), the Decimals decide. Two texts are compared only
// as texts.
bool chavesIguais(const QVariant& a, const QVariant& b) {
    if (ehNula(a) || ehNula(b))
        return false;
    const bool textoA = a.metaType().id() == QMetaType::QString, textoB = b.metaType().id() == QMetaType::QString;
    if (!textoA || !textoB) {
        Decimal da, db;
        if (TextoNumero::deCampo(a, &da) && TextoNumero::deCampo(b, &db))
            return da == db;
    }
    // A Decimal that could not be matched numerically is not compared by its text.
    if (a.metaType() == QMetaType::fromType<Decimal>() || b.metaType() == QMetaType::fromType<Decimal>())
        return false;
    return a.toString() == b.toString();
}
} // namespace

// setView() gives the combo ownership of the parentless table view.
ComboLookup::ComboLookup(QWidget* pai)
    : QComboBox(pai), m_modelo(new ModeloTabela(this)), m_visao(new QTableView), m_vinculo(new VinculoCampo(this)) {
    setEditable(false);
    m_modelo->defineListras(false);
    setModel(m_modelo);
    m_visao->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_visao->setSelectionMode(QAbstractItemView::SingleSelection);
    m_visao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_visao->horizontalHeader()->hide();
    m_visao->verticalHeader()->hide();
    m_visao->setShowGrid(false);
    m_visao->setWordWrap(false);
    // Rows are four pixels taller than a line of the combo's font.
    m_visao->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_visao->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setView(m_visao);
    setItemDelegate(new DelegadoLista(m_visao));
    // The whole of the old and the new current row is drawn again.
    connect(m_visao->selectionModel(), &QItemSelectionModel::currentRowChanged, m_visao->viewport(),
            [v = m_visao->viewport()] { v->update(); });
    setMaxVisibleItems(10);
    // The closed combo asks for room for at least eight characters, not for its longest row.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);

    connect(m_vinculo, &VinculoCampo::atualizar, this, [this] { sincroniza(); });
    connect(this, &QComboBox::activated, this, &ComboLookup::aoEscolher);
    // After the combo's own handling of a list change, show the row of the key again
    // (the combo would otherwise pick the first row by itself).
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { sincroniza(); });
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, [this] { sincroniza(); });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, [this] { sincroniza(); });
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] { sincroniza(); });
    // Shows the current key at once, in case the link is already bound.
    sincroniza();
}

// The display fields are split on ';' and trimmed: "codigo; nome" gives two left-aligned columns,
// "codigo" and "nome". Empty parts are skipped. The closed combo shows column 0.
void ComboLookup::defineLista(FonteDados* lista, const QString& campoChave, const QString& camposExibicao) {
    m_campoChave = campoChave;
    m_camposExibicao = camposExibicao.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (auto& c : m_camposExibicao)
        c = c.trimmed();
    QList<ColunaGrade> colunas;
    for (const auto& c : m_camposExibicao) {
        ColunaGrade col;
        col.campo = c;
        col.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        colunas << col;
    }
    // Resets from the model while columns and source change are ignored; one sincroniza() follows
    // once both are set.
    ++m_ajustando;
    m_modelo->defineColunas(colunas);
    m_modelo->defineFonte(lista);
    setModelColumn(0);
    --m_ajustando;
    sincroniza();
}

// Changes only the source; the key field and columns set before stay.
void ComboLookup::defineLista(FonteDados* lista) {
    ++m_ajustando;
    m_modelo->defineFonte(lista);
    --m_ajustando;
    sincroniza();
}

QVariant ComboLookup::valorChave() const {
    if (m_vinculo->vinculado()) {
        const QVariant v = m_vinculo->valor();
        // A null field value is returned as an invalid QVariant, so callers see a single form of
        // "no key".
        return ehNula(v) ? QVariant() : v;
    }
    return m_chave;
}

QString ComboLookup::textoChave() const {
    const QVariant v = valorChave();
    if (ehNula(v))
        return {};
    Decimal d;
    // A non-text key that reads as a number is written through Decimal. Texts are returned as they
    // are.
    if (v.metaType().id() != QMetaType::QString && TextoNumero::deCampo(v, &d))
        return d.paraTexto();
    return v.toString();
}

int ComboLookup::linhaDaChave(const QVariant& chave) const {
    const TabelaMemoria* t = m_modelo->tabela();
    // No key, no open table or no key field means no row.
    if (ehNula(chave) || !t || !t->aberta() || m_campoChave.isEmpty())
        return -1;
    const int ic = t->indiceCampo(m_campoChave);
    if (ic < 0)
        return -1;
    // Only rows both the table and the model have are scanned. The first match wins. Any exception
    // while reading ends the scan with no row.
    const int n = qMin(t->contaRegistros(), m_modelo->rowCount());
    try {
        for (int r = 0; r < n; ++r)
            if (chavesIguais(t->valorEm(r, ic), chave))
                return r;
    } catch (...) {
    }
    return -1;
}

void ComboLookup::sincroniza() {
    if (m_ajustando)
        return;
    ++m_ajustando;
    const QVariant chave = valorChave();
    if (m_vinculo->vinculado())
        m_chave = chave;
    const int linha = linhaDaChave(chave);
    // Setting -1 for a key not found empties the shown text rather than leaving the combo's own
    // pick.
    if (currentIndex() != linha)
        setCurrentIndex(linha);
    if (linha >= 0) {
        TabelaMemoria* t = m_modelo->tabela();
        if (t && t->linhaAtual() != linha) {
            // The table's cursor follows the shown row; an error while moving it is swallowed by
            // the empty handler.
            Guarda::executaGuardado(this, [&] { t->vaiPara(linha); }, [](const QString&) {});
        }
    }
    --m_ajustando;
}

void ComboLookup::aoEscolher(int linha) {
    TabelaMemoria* t = m_modelo->tabela();
    // Ignores activations caused by the combo's own adjustments, and rows outside the model.
    if (m_ajustando || !t || !t->aberta() || linha < 0 || linha >= m_modelo->rowCount())
        return;
    QVariant chave;
    try {
        // A key that cannot be read restores the display to the current key and changes nothing.
        chave = t->valorEm(linha, t->indiceCampo(m_campoChave));
    } catch (...) {
        sincroniza();
        return;
    }
    if (m_vinculo->vinculado()) {
        // The field is written before anything local changes. A refusal shows again what the row
        // holds, and no signal is emitted.
        if (!m_vinculo->podeEditar() || !m_vinculo->grava(chave)) {
            sincroniza();   // the row cannot take it: show what it holds
            return;
        }
    }
    m_chave = chave;
    // The guard keeps the cursor move from calling sincroniza() early; the explicit call after it
    // runs once, with `m_chave` already set.
    ++m_ajustando;
    Guarda::executaGuardado(this, [&] {
        if (t->linhaAtual() != linha)
            t->vaiPara(linha);
    }, [](const QString&) {});
    --m_ajustando;
    sincroniza();
    // Emitted only after the field, `m_chave` and the display all agree on the new key.
    emit valorChaveAlterado(chave);
}

void ComboLookup::escolheLinha(int linha) {
    if (linha < 0 || linha >= count())
        return;
    // The row is shown under the guard so no synchronisation runs against it. The same path as a
    // user's choice follows, field write and signal included.
    ++m_ajustando;
    setCurrentIndex(linha);
    --m_ajustando;
    aoEscolher(linha);
}

void ComboLookup::defineValorChave(const QVariant& chave) {
    // Any null form becomes an invalid QVariant before it is written or kept.
    const QVariant nova = ehNula(chave) ? QVariant() : chave;
    if (m_vinculo->vinculado()) {
        if (!m_vinculo->podeEditar() || !m_vinculo->grava(nova)) {
            sincroniza();
            return;
        }
    }
    m_chave = nova;
    sincroniza();
    emit valorChaveAlterado(nova);
}

// Clears through the same path as a new key: a refused write keeps the row's value and emits
// nothing.
void ComboLookup::limpa() {
    if (m_vinculo->vinculado()) {
        if (!m_vinculo->podeEditar() || !m_vinculo->grava(QVariant())) {
            sincroniza();
            return;
        }
    }
    m_chave = QVariant();
    sincroniza();
    emit valorChaveAlterado(QVariant());
}

bool ComboLookup::event(QEvent* evento) {
    if (evento->type() == QEvent::ToolTip) {
        QStyleOptionComboBox opcao;
        initStyleOption(&opcao);
        // The tool tip shows the whole current text only when TextoLongo finds it cut in the
        // closed combo. Otherwise the base class handles the event.
        if (TextoLongo::mostraDica(this, evento, currentText(), TextoLongo::comboCorta(this, opcao)))
            return true;
    }
    return QComboBox::event(evento);
}

void ComboLookup::paintEvent(QPaintEvent*) {
    QStyleOptionComboBox opcao;
    initStyleOption(&opcao);
    // Painting goes entirely through TextoLongo, which draws the closed combo from the style
    // option.
    TextoLongo::pintaCombo(this, opcao);
}

void ComboLookup::keyPressEvent(QKeyEvent* evento) {
    // Only a bare Delete clears the key. Delete with a modifier goes to the base class.
    if (evento->key() == Qt::Key_Delete && evento->modifiers() == Qt::NoModifier) {
        limpa();
        evento->accept();
        return;
    }
    QComboBox::keyPressEvent(evento);
}

void ComboLookup::showPopup() {
    // Each column gets its content width plus 12 pixels: contents of 80 and 150 give 92 + 162 =
    // 254. With more than maxVisibleItems() rows a vertical scroll bar's width is added. With
    // frames on both sides, the popup is never narrower than the combo.
    m_visao->resizeColumnsToContents();
    int largura = 0;
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const int w = m_visao->columnWidth(c) + 12;
        m_visao->setColumnWidth(c, w);
        largura += w;
    }
    if (m_modelo->rowCount() > maxVisibleItems())
        largura += m_visao->verticalScrollBar()->sizeHint().width();
    m_visao->setMinimumWidth(qMax(largura + 2 * m_visao->frameWidth(), width()));
    QComboBox::showPopup();
}
