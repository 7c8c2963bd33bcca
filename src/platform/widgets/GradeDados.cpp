#include "GradeDados.h"
#include "Guarda.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

GradeDados::GradeDados(QWidget* pai) : QTableView(pai), m_modelo(new ModeloTabela(this)) {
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
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicatorShown(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        const QString campo = m_modelo->campoDaColuna(secao);
        if (m_ordenaTitulo)
            ordenaPelaColuna(secao);
        emit tituloClicado(secao, campo);
    });
    // Columns are fitted until the first load that brings rows; after that a reload keeps the
    // widths (and whatever the user dragged them to).
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        if (m_larguraPendente || m_modelo->columnCount() != m_colunasAjustadas)
            ajustaLarguras();
        sincronizaComTabela();
    });
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, [this] { sincronizaComTabela(); });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, [this] { sincronizaComTabela(); });
}

void GradeDados::defineFonte(FonteDados* fonte) {
    if (m_modelo->fonte())
        disconnect(m_modelo->fonte(), nullptr, this, nullptr);
    m_larguraPendente = true;
    m_modelo->defineFonte(fonte);
    if (fonte)
        connect(fonte, &FonteDados::registroAlterado, this, [this] { sincronizaComTabela(); });
    sincronizaComTabela();
}

void GradeDados::defineColunas(const QList<ColunaGrade>& colunas) {
    m_larguraPendente = true;
    m_modelo->defineColunas(colunas);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& c : colunas)
        if (c.editavel)
            setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void GradeDados::ajustaLarguras() {
    const int n = m_modelo->columnCount();
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < n; ++c) {
        const ColunaGrade col = m_modelo->coluna(c);
        if (col.largura > 0) {
            h->resizeSection(c, col.largura);
            continue;
        }
        int w = qMax(h->sectionSizeHint(c), sizeHintForColumn(c));
        if (w < 40)
            w = 40;
        if (const TabelaMemoria* t = m_modelo->tabela()) {
            const int i = t->indiceCampo(col.campo);
            if (i >= 0 && t->campos().at(i).tipo == TipoCampo::Texto && t->campos().at(i).tamanho > 0 &&
                m_modelo->rowCount() == 0)
                w = qMax(w, qMin(t->campos().at(i).tamanho, 40) * fontMetrics().averageCharWidth());
        }
        if (col.larguraMaxima > 0 && w > col.larguraMaxima)
            w = col.larguraMaxima;
        h->resizeSection(c, w);
    }
    m_colunasAjustadas = n;
    m_larguraPendente = m_modelo->rowCount() == 0;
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
