/*
 * Builds the browse window template. A stacked layout holds a list page (filter bar, a grid over
 * MemTable1 that yields to a "no records" label, and a button bar) and a split page (a caption bar
 * over a scroll area whose PanelBox holds one include or edit panel). Button handlers run guarded
 * through ExecutaPasso. Include, alter and double click also pass through abrePainel, which closes
 * a panel left half-opened by a failed step. MostraPainel places a panel in the box;
 * BotaoFecharSplitClick destroys it, cancels pending edits, drops the key filter and returns to
 * the list. AjustaCaixa and PosicionaCaixa size and centre the box on every resize.
 */
#include "FormModelo_Cadastros.h"

#include "ComponentesModelo.h"
#include "FormModelo_Alteracao.h"
#include "FormModelo_Inclusoes.h"
#include "Protegido.h"

#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"
#include "shell/Relogio.h"

#include "platform/widgets/AtalhoEsc.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The split page: it tells its window when it is resized, so the box can be centred again.
class PaginaSplit : public QWidget {
public:
    explicit PaginaSplit(std::function<void()> aoRedimensionar)
        : m_aoRedimensionar(std::move(aoRedimensionar))
    {
    }

protected:
    void resizeEvent(QResizeEvent* evento) override
    {
        QWidget::resizeEvent(evento);
        // The callback runs after the base handler, so the new width and height are already in
        // place when it reads them.
        if (m_aoRedimensionar)
            m_aoRedimensionar();
    }

private:
    std::function<void()> m_aoRedimensionar;
};

bool podeReceberTab(QWidget* w)
{
    // True for TabFocus and StrongFocus, which includes it. Widgets with only ClickFocus or
    // NoFocus are left out of refazOrdemTab's chain.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

TModeloCadastro::TModeloCadastro(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("ModeloCadastro"));
    setAttribute(Qt::WA_StyledBackground, true);

    MemTable1 = new TabelaMemoria(QStringLiteral("MemTable1"), this);
    DSconsulta = new FonteDados(MemTable1, this);
    DSconsulta->setObjectName(QStringLiteral("DSconsulta"));

    // The list page is added first and the split page second. SplitAberto tells them apart by the
    // current widget.
    m_pilha = new QStackedLayout(this);
    m_pilha->setContentsMargins(0, 0, 0, 0);

    // ---- the list page ----
    PanelCadastro = new QWidget(this);
    PanelCadastro->setObjectName(QStringLiteral("PanelCadastro"));
    PanelCadastro->setAttribute(Qt::WA_StyledBackground, true);
    auto* cadastro = new QVBoxLayout(PanelCadastro);
    cadastro->setContentsMargins(0, 0, 0, 0);
    cadastro->setSpacing(0);

    auto* barraFiltro = new QWidget(PanelCadastro);
    barraFiltro->setObjectName(QStringLiteral("PanelFiltro"));
    barraFiltro->setAttribute(Qt::WA_StyledBackground, true);
    const ComponentesModelo::BarraFiltro bf = ComponentesModelo::montaBarraFiltro(barraFiltro);
    PanelFiltro0 = bf.PanelFiltro0;
    PanelFiltro1 = bf.PanelFiltro1;
    PanelFiltro2 = bf.PanelFiltro2;
    Label1 = bf.Label1;
    frFiltro = bf.frFiltro;
    BotaoFiltrar = bf.BotaoFiltrar;
    m_barraFiltro = bf.linha;
    cadastro->addWidget(barraFiltro);

    auto* areaLista = new QWidget(PanelCadastro);
    areaLista->setObjectName(QStringLiteral("AreaLista"));
    auto* lista = new QVBoxLayout(areaLista);
    lista->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new GradeDados(areaLista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->defineOrdenacaoPorTitulo(false);   // the window owns the direction (vDirecaoIndice)
    DBGrid1->defineFonte(DSconsulta);
    DBGrid1->hide();
    LblPesq = ComponentesModelo::rotuloSemRegistros(areaLista);
    lista->addWidget(DBGrid1, 1);
    lista->addWidget(LblPesq, 1);
    cadastro->addWidget(areaLista, 1);

    Panel1 = new QWidget(PanelCadastro);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_StyledBackground, true);
    Panel1->setFixedHeight(50);
    m_barraBotoes = new QHBoxLayout(Panel1);
    m_barraBotoes->setContentsMargins(4, 2, 4, 2);
    m_barraBotoes->setSpacing(4);
    // Every bar button gets a minimum width of 96 and a fixed height of 44. AdicionaBotao repeats
    // these sizes for buttons added later.
    auto botaoBarra = [this](const char* nome, const char* icone, const QString& texto, const QString& dica) {
        QPushButton* b = ComponentesModelo::botao(Panel1, QString::fromLatin1(nome), QString::fromLatin1(icone),
                                                  texto, dica);
        b->setMinimumWidth(96);
        b->setFixedHeight(44);
        return b;
    };
    BotaoInclui = botaoBarra("BotaoInclui", "incluir", QStringLiteral("Incluir"), QStringLiteral("Nova inclusão."));
    BotaoAltera = botaoBarra("BotaoAltera", "alterar", QStringLiteral("Alterar"),
                             QStringLiteral("Altera o registro selecionado."));
    BotaoExclui = botaoBarra("BotaoExclui", "excluir", QStringLiteral("Excluir"),
                             QStringLiteral("Exclui o registro selecionado."));
    BotaoImprime = botaoBarra("BotaoImprime", "imprimir", QStringLiteral("Imprimir"), QString());
    BotaoConverte = botaoBarra("BotaoConverte", "converter", QStringLiteral("Converter"),
                               QStringLiteral("Converte Pedido em Entrada"));
    BotaoFechar = botaoBarra("BotaoFechar", "fechar", QStringLiteral("Fechar"), QStringLiteral("Fecha esta janela."));
    // Print and convert exist but start hidden; a subclass shows them.
    BotaoImprime->hide();
    BotaoConverte->hide();
    // The order in this layout is also the Tab order, because refazOrdemTab walks the layout from
    // left to right.
    for (QPushButton* b : {BotaoInclui, BotaoAltera, BotaoExclui, BotaoImprime, BotaoConverte})
        m_barraBotoes->addWidget(b);
    m_barraBotoes->addStretch(1);
    m_barraBotoes->addWidget(BotaoFechar);
    cadastro->addWidget(Panel1);
    m_pilha->addWidget(PanelCadastro);

    // ---- the split page ----
    SplitView1 = new PaginaSplit([this] { SplitView1Resize(); });
    SplitView1->setObjectName(QStringLiteral("SplitView1"));
    SplitView1->setAttribute(Qt::WA_StyledBackground, true);
    PanelSplit = new QWidget(SplitView1);
    PanelSplit->setObjectName(QStringLiteral("PanelSplit"));
    PanelSplit->setAttribute(Qt::WA_StyledBackground, true);
    PanelSplit->setFixedHeight(40);
    auto* faixa = new QHBoxLayout(PanelSplit);
    faixa->setContentsMargins(4, 2, 8, 2);
    BotaoFecharSplit = new QToolButton(PanelSplit);
    BotaoFecharSplit->setObjectName(QStringLiteral("BotaoFecharSplit"));
    BotaoFecharSplit->setIcon(ComponentesModelo::icone(QStringLiteral("retorna"), QStringLiteral("abaAtivaTexto")));
    BotaoFecharSplit->setIconSize(QSize(26, 26));
    BotaoFecharSplit->setAutoRaise(true);
    BotaoFecharSplit->setToolTip(QStringLiteral("Retorna"));
    BotaoFecharSplit->setFocusPolicy(Qt::NoFocus);
    LegendaSplit = new QLabel(PanelSplit);
    LegendaSplit->setObjectName(QStringLiteral("LegendaSplit"));
    LegendaSplit->setAlignment(Qt::AlignCenter);
    QFont fl = LegendaSplit->font();
    fl.setBold(true);
    fl.setPointSizeF(fl.pointSizeF() * 1.25);
    LegendaSplit->setFont(fl);
    faixa->addWidget(BotaoFecharSplit);
    faixa->addWidget(LegendaSplit, 1);
    faixa->addSpacing(30);
    // Under the caption bar the box sits on a page that scrolls when the tab is smaller than the
    // panel (a narrow window, the side menu expanded): the panel is never cut.
    AreaSplit = new QScrollArea(SplitView1);
    AreaSplit->setObjectName(QStringLiteral("AreaSplit"));
    AreaSplit->setFrameShape(QFrame::NoFrame);
    // FundoSplit fills the viewport but never shrinks below the minimum size that AjustaCaixa
    // gives it. Below that size the scroll bars appear.
    AreaSplit->setWidgetResizable(true);
    AreaSplit->viewport()->setAutoFillBackground(false);
    // When FundoSplit's size changes, PanelBox is centred again on it.
    FundoSplit = new PaginaSplit([this] { PosicionaCaixa(); });
    FundoSplit->setObjectName(QStringLiteral("FundoSplit"));
    AreaSplit->setWidget(FundoSplit);
    PanelBox = new QWidget(FundoSplit);
    PanelBox->setObjectName(QStringLiteral("PanelBox"));
    PanelBox->setAttribute(Qt::WA_StyledBackground, true);
    // PanelBox is not in any layout of FundoSplit; it is moved by hand. The event filter catches
    // its LayoutRequest so that AjustaCaixa can resize it.
    PanelBox->installEventFilter(this);
    auto* caixa = new QVBoxLayout(PanelBox);
    caixa->setContentsMargins(0, 0, 0, 0);
    // The keyboard walks the panel with Tab and Enter: the control it reaches is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // Only controls inside the open panel are scrolled to. Focus moves elsewhere, or while the
        // list page is current, are ignored.
        if (agora && SplitAberto() && PanelBox->isAncestorOf(agora))
            AreaSplit->ensureWidgetVisible(agora, 8, 8);
    });
    m_pilha->addWidget(SplitView1);
    m_pilha->setCurrentWidget(PanelCadastro);   // closed at creation

    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#PanelCadastro"), QStringLiteral("janela"), QStringLiteral("texto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#PanelFiltro"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#PanelCadastro > #Panel1"), QStringLiteral("painel"),
                                              QStringLiteral("painelTexto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#SplitView1"), QStringLiteral("janela"), QStringLiteral("texto"))
                  + QStringLiteral("#AreaSplit, #FundoSplit { background: transparent; }")
                  + GerenciadorEstilos::Fundo(QStringLiteral("#PanelSplit"), QStringLiteral("abaAtiva"),
                                              QStringLiteral("abaAtivaTexto"))
                  + QStringLiteral("#PanelFiltro { border-bottom: 1px solid @borda; }"
                                   "#PanelCadastro > #Panel1 { border-top: 1px solid @borda; }"
                                   "#PanelBox { border: 1px solid @borda; }"
                                   "#PanelSplit QToolButton { border: 1px solid transparent; border-radius: 4px; background: transparent; }"
                                   "#PanelSplit QToolButton:hover, #PanelSplit QToolButton:pressed { border-color: @abaAtivaTexto; }"
                                   "#PanelCadastro #LblPesq { color: @aviso; }"));

    // ---- handlers: each runs guarded (failure -> error dialog, focus on frFiltro) ----
    auto liga = [this](QAbstractButton* b, void (TModeloCadastro::*passo)()) {
        // The member pointer is called on this inside ExecutaPasso, so a throw from the handler
        // becomes an error dialog.
        connect(b, &QAbstractButton::clicked, this, [this, passo] { ExecutaPasso([this, passo] { (this->*passo)(); }); });
    };
    liga(BotaoFiltrar, &TModeloCadastro::BotaoFiltrarClick);
    // Include and alter open a panel: one whose data fail to load closes again (abrePainel).
    auto ligaPainel = [this](QAbstractButton* b, void (TModeloCadastro::*passo)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, passo] { ExecutaPasso([this, passo] { abrePainel([this, passo] { (this->*passo)(); }); }); });
    };
    // Include and alter go through abrePainel, because their steps may open a panel and then fail
    // while loading it.
    ligaPainel(BotaoInclui, &TModeloCadastro::BotaoIncluiClick);
    ligaPainel(BotaoAltera, &TModeloCadastro::BotaoAlteraClick);
    liga(BotaoExclui, &TModeloCadastro::BotaoExcluiClick);
    liga(BotaoImprime, &TModeloCadastro::BotaoImprimeClick);
    liga(BotaoConverte, &TModeloCadastro::BotaoConverteClick);
    liga(BotaoFechar, &TModeloCadastro::BotaoFecharClick);
    liga(BotaoFecharSplit, &TModeloCadastro::BotaoFecharSplitClick);
    connect(DBGrid1, &GradeDados::tituloClicado, this, [this](int, const QString& campo) {
        ExecutaPasso([this, campo] { DBGrid1TitleClick(campo); });
    });
    connect(DBGrid1, &GradeDados::duploClique, this,
            [this] { ExecutaPasso([this] { abrePainel([this] { DBGrid1DblClick(); }); }); });

    // Esc works anywhere inside this window and its children, not only on the focused control.
    AtalhoEsc::instala(this, Qt::WidgetWithChildrenShortcut,
                       [this] { ExecutaPasso([this] { FormKeyDown(Qt::Key_Escape); }); });

    EnterComoTab::instala(this);
    refazOrdemTab();
    // Giving the window the focus gives it to frFiltro.
    setFocusProxy(frFiltro);
}

TModeloCadastro::~TModeloCadastro()
{
    // m_painel is a guarded pointer, so a panel that is already gone reads as null and is not
    // deleted twice.
    if (m_painel)
        delete m_painel.data();
    // The grid is detached from DSconsulta before the children are destroyed.
    DBGrid1->defineFonte(nullptr);
}

// ---------------------------------------------------------------------------------------------
// State

bool TModeloCadastro::SplitAberto() const
{
    return m_pilha->currentWidget() == SplitView1;
}

QString TModeloCadastro::TextoSplit() const
{
    return LegendaSplit->text();
}

TModeloPainel* TModeloCadastro::PainelAtual() const
{
    return m_painel.data();
}

bool TModeloCadastro::TemLinhaAtual() const
{
    // This checks only that a row index exists. AcertaLinhaAtual is called first so that an eof
    // position is moved onto the last row.
    return MemTable1->aberta() && !MemTable1->vazia() && MemTable1->linhaAtual() >= 0;
}

void TModeloCadastro::AcertaLinhaAtual()
{
    // Past the last row: back to it, so that it is the current one.
    if (MemTable1->aberta() && !MemTable1->vazia() && MemTable1->eof())
        MemTable1->vaiPara(MemTable1->linhaAtual());
}

// ---------------------------------------------------------------------------------------------
// Show, keys, size

void TModeloCadastro::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // FormShow runs only on the first show; showing the window again later does not repeat it.
    if (!m_mostrada) {
        m_mostrada = true;
        ExecutaPasso([this] { FormShow(); });
    }
}

void TModeloCadastro::FormShow()
{
    // Without a main window or its page control, no minimum size is set and no filter is
    // installed.
    if (Form000 && Form000->AdvPageControl1) {
        ajustaMinimo();
        // From now on, resizes of the page control reach ajustaMinimo through eventFilter.
        Form000->AdvPageControl1->installEventFilter(this);
    }
    SplitView1Resize();
    PanelCadastro->update();
}

void TModeloCadastro::ajustaMinimo()
{
    const QSize area = Form000->AdvPageControl1->size();
    // For a page control of 1000 x 700, the window's minimum becomes 992 x 660. qMax keeps it at 0
    // when the area is smaller than the margins.
    setMinimumSize(qMax(0, area.width() - 8), qMax(0, area.height() - 40));
}

bool TModeloCadastro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Resize && Form000 && objeto == Form000->AdvPageControl1)
        ajustaMinimo();
    // The panel's controls asked for other sizes (decimal places set on show, a wider total).
    if (evento->type() == QEvent::LayoutRequest && objeto == PanelBox)
        AjustaCaixa();
    // Events are never consumed here; they always continue to the base filter.
    return QWidget::eventFilter(objeto, evento);
}

void TModeloCadastro::FormKeyDown(int tecla)
{
    if (tecla != Qt::Key_Escape)
        return;
    // Esc closes the open panel first. Only from the list page does it close the window.
    if (SplitAberto())
        BotaoFecharSplitClick();
    else
        BotaoFecharClick();
}

void TModeloCadastro::SplitView1Resize()
{
    // Returns early while AreaSplit has not been created yet.
    if (!AreaSplit)
        return;
    const int w = SplitView1->width();
    const int h = SplitView1->height();
    // With SplitView1 at 900 x 640 and PanelSplit at 40 high, AreaSplit gets (0, 40, 900, 600).
    PanelSplit->setGeometry(0, 0, w, PanelSplit->height());
    AreaSplit->setGeometry(0, PanelSplit->height(), w, qMax(0, h - PanelSplit->height()));
    AjustaCaixa();
    PosicionaCaixa();
}

void TModeloCadastro::PosicionaCaixa()
{
    // In the split page's coordinates: left = (w div 2) - (box w div 2); top = (h - box h - 92)
    // div 2 + PanelSplit's height; never above or left of the page the box scrolls on.
    if (!PanelBox || !FundoSplit || !PanelSplit)
        return;
    const int w = FundoSplit->width();
    const int h = FundoSplit->height() + PanelSplit->height();
    const QSize caixa = PanelBox->size();
    const int esquerda = w / 2 - caixa.width() / 2;
    // With FundoSplit at 800 x 560, PanelSplit at 40 and a 400 x 300 box: esquerda = 400 - 200 =
    // 200, h = 600 and topo = (600 - 300 - 92) / 2 = 104.
    const int topo = (h - caixa.height() - 92) / 2;
    PanelBox->move(qMax(0, esquerda), qMax(0, topo));
}

void TModeloCadastro::AjustaCaixa()
{
    // The panel's design size where the page has room for it; in a smaller tab (a narrow window,
    // the side menu expanded) as much as the page gives, down to what its controls need (a figure,
    // a caption, a button never cut); below that the page scrolls to it whole. The margin leaves
    // room for a scroll bar.
    if (!m_painel || !AreaSplit)
        return;
    // The 1 x 1 floor keeps an empty hint from producing a zero-sized box.
    const QSize minimo = m_painel->minimumSizeHint().expandedTo(QSize(1, 1));
    // projeto is widened to minimo so that qBound below always has a lower bound no greater than
    // its upper bound.
    const QSize projeto = m_painel->TamanhoProjeto().expandedTo(minimo);
    const int margem = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AreaSplit) + 4;
    // The width loses a margin on each side; the height loses one margin.
    const QSize area = AreaSplit->size() - QSize(2 * margem, margem);
    // With minimo 300 x 200, projeto 600 x 400 and area 500 x 600, the box becomes 500 x 400. With
    // an area of 200 x 100, it becomes 300 x 200 and the page scrolls.
    const QSize tamanho(qBound(minimo.width(), area.width(), projeto.width()),
                        qBound(minimo.height(), area.height(), projeto.height()));
    // The size is compared first, so a repeated call with the same size changes nothing.
    if (PanelBox->size() != tamanho || PanelBox->minimumSize() != tamanho)
        PanelBox->setFixedSize(tamanho);
    // FundoSplit's minimum follows the box, so the scroll area scrolls instead of squeezing it.
    if (FundoSplit->minimumSize() != tamanho)
        FundoSplit->setMinimumSize(tamanho);
    PosicionaCaixa();
}

void TModeloCadastro::abreSplit(const QString& legenda)
{
    LegendaSplit->setText(legenda);
    // The caption is set before the page switch, so the split page never shows the previous
    // caption.
    m_pilha->setCurrentWidget(SplitView1);
    SplitView1Resize();
    SplitView1->update();
}

// ---------------------------------------------------------------------------------------------
// The list

void TModeloCadastro::BotaoFiltrarClick()
{
    DBGrid1->hide();
    LblPesq->hide();
    // A key filter left by an edit or a conversion must not hide the rows of the next load, and
    // what was pending in the row is dropped rather than posted (the list is read again).
    if (MemTable1->aberta()) {
        const auto e = MemTable1->estado();
        if (e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao)
            MemTable1->cancela();
    }
    if (MemTable1->filtrado())
        MemTable1->defineFiltrado(false);
}

void TModeloCadastro::ConfiguraGrid()
{
    if (DBGrid1->fonte() != DSconsulta)
        DBGrid1->defineFonte(DSconsulta);
    const TabelaMemoria* t = DSconsulta->tabela();
    // Unlike the modal look-up, there is no OK button to show here, only the grid or LblPesq.
    if (t && t->aberta() && !t->vazia()) {
        LblPesq->hide();
        DBGrid1->show();
        DBGrid1->sincronizaComTabela();
        Protegido::foca(DBGrid1);
    } else {
        DBGrid1->hide();
        LblPesq->show();
        Protegido::foca(frFiltro);
    }
}

void TModeloCadastro::DBGrid1TitleClick(const QString& campo)
{
    // ordenaPorTitulo flips vDirecaoIndice on each click. The first click on any column sorts by
    // "DESC"; the next click, on any column, sorts by "".
    ComponentesModelo::ordenaPorTitulo(DSconsulta->tabela(), campo, vDirecaoIndice);
    DBGrid1->sincronizaComTabela();
}

void TModeloCadastro::DBGrid1DblClick()
{
    // isHidden looks only at the button's own hide flag. A subclass that hides or disables Alterar
    // thus also turns off the double click.
    if (BotaoAltera->isEnabled() && !BotaoAltera->isHidden())
        BotaoAlteraClick();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TModeloCadastro::BotaoIncluiClick()
{
    // The base step only opens the split page with its caption; a subclass places the panel.
    abreSplit(QStringLiteral("Inclusão"));
}

void TModeloCadastro::BotaoAlteraClick()
{
    // The row is settled first, so a list standing past its last row still counts as having a
    // selection.
    AcertaLinhaAtual();
    if (!TemLinhaAtual())
        throw ErroVorrelo(QStringLiteral("Não há item selecionado para ser alterado."));
    abreSplit(QStringLiteral("Alteração"));
}

void TModeloCadastro::BotaoExcluiClick()
{
    AcertaLinhaAtual();
    // The base step only checks that a row is selected; RemoveLinhaAtual does the deletion.
    if (!TemLinhaAtual())
        throw ErroVorrelo(QStringLiteral("Não há item selecionado para ser excluído."));
}

void TModeloCadastro::BotaoImprimeClick()
{
    // The base print step only settles the current row for a subclass to use.
    AcertaLinhaAtual();
}

void TModeloCadastro::BotaoConverteClick() {}

void TModeloCadastro::BotaoFecharSplitClick()
{
    // The panel is destroyed first, which unbinds DSaltera before the list row is cancelled and
    // unfiltered.
    destroiPainel();
    m_pilha->setCurrentWidget(PanelCadastro);
    if (MemTable1->aberta()) {
        const auto e = MemTable1->estado();
        if (e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao)
            MemTable1->cancela();
    }
    if (MemTable1->filtrado())
        MemTable1->defineFiltrado(false);
    // The grid is resynchronised because dropping the filter changes the visible rows.
    DBGrid1->sincronizaComTabela();
    // When the grid cannot take the focus, for example while it is hidden, the focus goes to
    // frFiltro.
    if (!Protegido::foca(DBGrid1))
        Protegido::foca(frFiltro);
}

void TModeloCadastro::BotaoFecharClick()
{
    // Inside the main window's page control the tab is closed through FechaAba. Otherwise the
    // window hides and deletes itself.
    if (Form000 && Form000->AdvPageControl1 && Form000->AdvPageControl1->isAncestorOf(this)) {
        Form000->FechaAba(this);
        return;
    }
    hide();
    // deleteLater is used because this runs inside the click handler of this window's own button.
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Rights

bool TModeloCadastro::Direito(const QString& nomeAcao)
{
    // Without a main window, every right reads as denied.
    if (!Form000)
        return false;
    const QAction* a = Form000->acao(nomeAcao);
    return a && a->isEnabled();
}

void TModeloCadastro::AplicaDireitos(const QString& inclui, const QString& altera, const QString& exclui,
                                     const QString& consulta, const QString& imprime, const QString& converte)
{
    const std::pair<QPushButton*, const QString*> pares[] = {
        {BotaoInclui, &inclui}, {BotaoAltera, &altera},   {BotaoExclui, &exclui},
        {BotaoFiltrar, &consulta}, {BotaoImprime, &imprime}, {BotaoConverte, &converte},
    };
    for (const auto& [botao, nome] : pares)
        if (!nome->isEmpty())
            botao->setEnabled(Direito(*nome));
    // Whoever may change or delete may always list.
    if (BotaoAltera->isEnabled() || BotaoExclui->isEnabled())
        BotaoFiltrar->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Panels

void TModeloCadastro::destroiPainel()
{
    if (!m_painel)
        return;
    TModeloPainel* p = m_painel.data();
    // m_painel is cleared before the rest, so PainelAtual reads null and AjustaCaixa returns early
    // from here on.
    m_painel.clear();
    // Unbound first, so that the old panel never touches the list again.
    if (auto* alt = qobject_cast<TModelo_Altera*>(p))
        alt->DSaltera->defineTabela(nullptr);
    p->hide();
    PanelBox->layout()->removeWidget(p);
    // Later, not now: the old panel may be the one whose handler is running.
    p->deleteLater();
}

void TModeloCadastro::abrePainel(const std::function<void()>& passo)
{
    // The split state and the current panel are taken before the step, so the catch can tell
    // whether this step opened a panel.
    const bool aberto = SplitAberto();
    const TModeloPainel* antes = m_painel.data();
    try {
        passo();
    } catch (...) {
        // A panel that this step opened, and whose data did not load, is not left half-filled for the
        // clerk to type into and save: it closes (as "Retorna") before the failure is shown.
        if (SplitAberto() && (!aberto || m_painel.data() != antes)) {
            try {
                BotaoFecharSplitClick();
            } catch (...) {
                // If the close step throws as well, the qualified call runs this class's own
                // version, bypassing any override.
                TModeloCadastro::BotaoFecharSplitClick();
            }
        }
        // The failure is rethrown so that ExecutaPasso still shows it.
        throw;
    }
}

void TModeloCadastro::MostraPainel(TModeloPainel* painel)
{
    // At most one panel lives in the box; the previous one is destroyed before the new one is
    // placed.
    destroiPainel();
    m_painel = painel;
    painel->setParent(PanelBox);
    PanelBox->layout()->addWidget(painel);
    // The box is sized before the panel is shown and again after FormShow, because FormShow may
    // change the sizes its controls ask for.
    AjustaCaixa();
    SplitView1Resize();
    painel->show();
    painel->FormShow();
    AjustaCaixa();
    // A new panel always starts scrolled to its top-left corner.
    AreaSplit->horizontalScrollBar()->setValue(0);
    AreaSplit->verticalScrollBar()->setValue(0);
}

void TModeloCadastro::AbreInclusao(TModelo_Inclui* painel)
{
    MostraPainel(painel);
    // The new record is started only after the panel is placed and shown.
    painel->NovoRegistro();
}

void TModeloCadastro::AbreAlteracao(TModelo_Altera* painel, const QString& campoChave)
{
    MostraPainel(painel);
    // The list is bound only after the panel is up. If the filter then throws, abrePainel closes
    // this panel again.
    Protegido::foca(painel->frNome);
    painel->DSaltera->defineTabela(MemTable1);
    FiltraParaAlteracao(campoChave);
}

QVariant TModeloCadastro::FiltraParaAlteracao(const QString& campoChave)
{
    // The key is read from the current row before any filter changes which row is current.
    const QVariant chave = MemTable1->valor(campoChave);
    // The previous key filter is dropped first, so only the new key applies.
    MemTable1->defineFiltrado(false);
    MemTable1->defineFiltroChave(campoChave, chave);
    MemTable1->defineFiltrado(true);
    if (chave.isNull() || !chave.isValid() || MemTable1->vazia()) {
        // A row without a key cannot be edited (editing an empty table would start a new row).
        MemTable1->defineFiltrado(false);
        throw ErroVorrelo(QStringLiteral("Não há item selecionado para ser alterado."));
    }
    // The single remaining row is put into edit, the state the edit panel's save cycle expects.
    MemTable1->edita();
    return chave;
}

void TModeloCadastro::RetornaNaChave(const QString& campoChave)
{
    // The key is read before the split closes, because closing cancels the edit and drops the
    // filter.
    QVariant chave;
    if (MemTable1->aberta() && MemTable1->linhaAtual() >= 0 && MemTable1->temCampo(campoChave))
        chave = MemTable1->valor(campoChave);
    // The qualified call runs this class's version of the close, not a subclass override.
    TModeloCadastro::BotaoFecharSplitClick();
    if (chave.isValid() && !chave.isNull() && MemTable1->aberta()) {
        // After closing, the list is moved back onto the edited record by its key.
        MemTable1->localiza(campoChave, chave);
        DBGrid1->sincronizaComTabela();
    }
}

void TModeloCadastro::RemoveLinhaAtual()
{
    MemTable1->exclui();
    // Once the last row is gone, the list page returns to the state after a filter click: neither
    // the grid nor LblPesq is shown.
    if (MemTable1->vazia())
        BotaoFiltrarClick();
}

bool TModeloCadastro::Confirma(const QString& texto)
{
    return Protegido::confirma(texto, this);
}

bool TModeloCadastro::ExecutaPasso(const std::function<void()>& passo)
{
    return Protegido::executa(this, frFiltro, passo);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TModeloCadastro::InsereNoFiltro(QWidget* controle)
{
    // A new control goes just before PanelFiltro1, that is after "Filtro". If PanelFiltro1 is not
    // found, it goes at position 0.
    const int antes = m_barraFiltro->indexOf(PanelFiltro1);
    m_barraFiltro->insertWidget(antes < 0 ? 0 : antes, controle);
    refazOrdemTab();
}

void TModeloCadastro::AdicionaPeriodo()
{
    // A second call adds nothing; there is at most one period box.
    if (GroupPeriodo)
        return;
    // No parent is given here; inserting the box into the filter bar's layout gives it one.
    GroupPeriodo = new QGroupBox(QStringLiteral(" Informe o período "));
    GroupPeriodo->setObjectName(QStringLiteral("GroupPeriodo"));
    auto* h = new QHBoxLayout(GroupPeriodo);
    h->setContentsMargins(6, 2, 6, 4);
    frData1 = new EditData(GroupPeriodo);
    frData1->setObjectName(QStringLiteral("frData1"));
    auto* a = new QLabel(QStringLiteral("a"), GroupPeriodo);
    a->setObjectName(QStringLiteral("LabelA"));
    frData2 = new EditData(GroupPeriodo);
    frData2->setObjectName(QStringLiteral("frData2"));
    h->addWidget(frData1);
    h->addWidget(a);
    h->addWidget(frData2);
    InsereNoFiltro(GroupPeriodo);
}

void TModeloCadastro::DefinePeriodoPadrao(int dias)
{
    // The period box is created on demand.
    if (!frData1)
        AdicionaPeriodo();
    const QDate hoje = Relogio::hoje();
    // With dias = 30, the period runs from 30 days before Relogio::hoje() to that day.
    frData1->defineData(hoje.addDays(-dias));
    frData2->defineData(hoje);
}

QPushButton* TModeloCadastro::AdicionaBotao(const QString& nome, const QString& texto, const QString& dica,
                                            const QIcon& icone)
{
    // No icon name is passed; the given QIcon, when not null, is set afterwards at 24 x 24.
    auto* b = ComponentesModelo::botao(Panel1, nome, QString(), texto, dica);
    if (!icone.isNull()) {
        b->setIcon(icone);
        b->setIconSize(QSize(24, 24));
    }
    b->setMinimumWidth(96);
    b->setFixedHeight(44);
    // A new button goes just before BotaoImprime, that is after Excluir. If BotaoImprime is not
    // found, it goes at position 0.
    const int antes = m_barraBotoes->indexOf(BotaoImprime);
    m_barraBotoes->insertWidget(antes < 0 ? 0 : antes, b);
    refazOrdemTab();
    return b;
}

void TModeloCadastro::refazOrdemTab()
{
    // Filter bar from left to right, the grid, then the buttons from left to right.
    QList<QWidget*> ordem;
    // Each widget item in the layout is taken, then every descendant that accepts Tab, in
    // findChildren order. Non-widget items, such as stretches, are skipped.
    auto junta = [&ordem](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* item = layout->itemAt(i)->widget();
            if (!item)
                continue;
            if (podeReceberTab(item))
                ordem << item;
            for (QWidget* filho : item->findChildren<QWidget*>())
                if (podeReceberTab(filho))
                    ordem << filho;
        }
    };
    junta(m_barraFiltro);
    ordem << DBGrid1;
    junta(m_barraBotoes);
    // Neighbours are chained pairwise; a list of one widget sets no order.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}
