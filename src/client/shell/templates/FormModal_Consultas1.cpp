/*
 * Builds and runs the modal look-up dialog: a filter bar, a grid over MemTable1 through DSconsulta
 * that gives way to a "no records" label, and an OK/Fechar bar. Every user action goes through
 * ExecutaPasso, so a thrown failure is reported and the focus returns to frFiltro. A subclass's
 * filter step fills MemTable1 and then calls ConfiguraGrid, which chooses between the grid and the
 * label. The main window's vFlagModal is raised in the constructor and lowered in done() or the
 * destructor; m_fechando lets showEvent raise it again when the same dialog is shown after
 * closing.
 */
#include "FormModal_Consultas1.h"

#include "ComponentesModelo.h"
#include "Protegido.h"

#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormModal_Consultas1::TFormModal_Consultas1(QWidget* pai)
    : QDialog(pai ? pai : TDM::JanelaPrincipal(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormModal_Consultas1"));
    setModal(true);
    resize(680, 460);

    // MemTable1 and DSconsulta are children of the dialog, so they outlive exec(). This lets the
    // caller read the choice from MemTable1 after the window has closed.
    MemTable1 = new TabelaMemoria(QStringLiteral("MemTable1"), this);
    DSconsulta = new FonteDados(MemTable1, this);
    DSconsulta->setObjectName(QStringLiteral("DSconsulta"));

    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_StyledBackground, true);
    Panel1->setMinimumHeight(46);
    const ComponentesModelo::BarraFiltro bf = ComponentesModelo::montaBarraFiltro(Panel1);
    PanelFiltro0 = bf.PanelFiltro0;
    PanelFiltro1 = bf.PanelFiltro1;
    PanelFiltro2 = bf.PanelFiltro2;
    Label1 = bf.Label1;
    frFiltro = bf.frFiltro;
    BotaoFiltrar = bf.BotaoFiltrar;
    geral->addWidget(Panel1);

    auto* area = new QWidget(this);
    auto* lista = new QVBoxLayout(area);
    lista->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new GradeDados(area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid's own sorting is off. DBGrid1TitleClick sorts the table itself and keeps the
    // direction in vDirecaoIndice.
    DBGrid1->defineOrdenacaoPorTitulo(false);
    DBGrid1->defineFonte(DSconsulta);
    // ConfiguraGrid later shows either the grid or LblPesq in this area, both with stretch 1.
    DBGrid1->hide();
    LblPesq = ComponentesModelo::rotuloSemRegistros(area);
    lista->addWidget(DBGrid1, 1);
    lista->addWidget(LblPesq, 1);
    geral->addWidget(area, 1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAttribute(Qt::WA_StyledBackground, true);
    Panel3->setFixedHeight(52);
    auto* barra = new QHBoxLayout(Panel3);
    barra->setContentsMargins(6, 2, 6, 2);
    BotaoOK = ComponentesModelo::botao(Panel3, QStringLiteral("BotaoOK"), QStringLiteral("ok"), QStringLiteral("OK"),
                                       QString());
    BotaoOK->setFixedSize(100, 44);
    BotaoOK->setAutoDefault(true);
    // OK is the dialog's default button. It stays hidden until ConfiguraGrid finds rows.
    BotaoOK->setDefault(true);
    BotaoOK->hide();
    BotaoFechar = ComponentesModelo::botao(Panel3, QStringLiteral("BotaoFechar"), QStringLiteral("cancelar"),
                                           QStringLiteral("Fechar"), QStringLiteral("Fecha sem escolher."));
    BotaoFechar->setFixedSize(100, 44);
    barra->addWidget(BotaoOK);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);
    geral->addWidget(Panel3);

    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#Panel1"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#Panel3"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + QStringLiteral("#Panel1 { border-bottom: 1px solid @borda; }"
                                   "#Panel3 { border-top: 1px solid @borda; }"
                                   "QLabel#LblPesq { color: @aviso; }"));

    // Every connection is routed through ExecutaPasso, so an exception thrown by a handler or a
    // subclass override becomes an error message and the focus goes back to frFiltro.
    connect(BotaoFiltrar, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoFiltrarClick(); }); });
    connect(BotaoOK, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { accept(); }); });
    connect(BotaoFechar, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoFecharClick(); }); });
    connect(DBGrid1, &GradeDados::duploClique, this, [this] { ExecutaPasso([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &GradeDados::tituloClicado, this, [this](int, const QString& campo) {
        ExecutaPasso([this, campo] { DBGrid1TitleClick(campo); });
    });

    QWidget::setTabOrder(frFiltro, BotaoFiltrar);
    QWidget::setTabOrder(BotaoFiltrar, DBGrid1);
    QWidget::setTabOrder(DBGrid1, BotaoOK);
    QWidget::setTabOrder(BotaoOK, BotaoFechar);
    EnterComoTab::instala(this);

    // FormCreate: the main window shows its overlay while this window is up.
    if (Form000) {
        // m_pediuSobreposicao records that this dialog raised the flag, so that only this dialog
        // lowers it later.
        Form000->vFlagModal = true;
        m_pediuSobreposicao = true;
    }
}

TFormModal_Consultas1::~TFormModal_Consultas1()
{
    // Created but never shown: the flag must not cover the next modal window that did not ask.
    if (m_pediuSobreposicao && Form000 && !m_fechando)
        Form000->vFlagModal = false;
    // The grid is detached from DSconsulta before the dialog's children are destroyed.
    DBGrid1->defineFonte(nullptr);
}

void TFormModal_Consultas1::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (m_fechando && m_pediuSobreposicao && Form000)
        Form000->vFlagModal = true;   // shown again after it was closed
    m_fechando = false;
    // Spontaneous shows come from the window system, for example restoring a minimized window.
    // Only shows requested by the program move the focus to frFiltro.
    if (!evento->spontaneous())
        Protegido::foca(frFiltro);
}

bool TFormModal_Consultas1::TemEscolha() const
{
    // done() moves a list standing past its last row back onto that row. So a window closed with
    // OK over a non-empty list normally passes the eof() test.
    return MemTable1->aberta() && !MemTable1->vazia() && MemTable1->linhaAtual() >= 0 && !MemTable1->eof();
}

bool TFormModal_Consultas1::ExecutaPasso(const std::function<void()>& passo)
{
    return Protegido::executa(this, frFiltro, passo);
}

void TFormModal_Consultas1::BotaoFiltrarClick()
{
    DBGrid1->hide();
    LblPesq->hide();
}

void TFormModal_Consultas1::ConfiguraGrid()
{
    if (DBGrid1->fonte() != DSconsulta)
        DBGrid1->defineFonte(DSconsulta);
    const TabelaMemoria* t = DSconsulta->tabela();
    if (t && t->aberta() && !t->vazia()) {
        LblPesq->hide();
        BotaoOK->show();
        DBGrid1->show();
        // The grid is synchronised with the table before it takes the focus, so the current row is
        // the one shown.
        DBGrid1->sincronizaComTabela();
        Protegido::foca(DBGrid1);
    } else {
        BotaoOK->hide();
        DBGrid1->hide();
        LblPesq->show();
        Protegido::foca(frFiltro);
    }
}

void TFormModal_Consultas1::DBGrid1DblClick()
{
    // Double clicks are ignored while LblPesq stands in the grid's place or the table is closed or
    // empty.
    if (DBGrid1->isVisible() && MemTable1->aberta() && !MemTable1->vazia())
        accept();
}

void TFormModal_Consultas1::BotaoFecharClick()
{
    MemTable1->fecha();   // nothing is chosen
    // QDialog::reject is called directly, because this->reject() would route back here through
    // ExecutaPasso and loop.
    QDialog::reject();
}

void TFormModal_Consultas1::reject()
{
    // Esc and the close box therefore also close MemTable1, so TemEscolha() reads false
    // afterwards.
    ExecutaPasso([this] { BotaoFecharClick(); });
}

void TFormModal_Consultas1::DBGrid1TitleClick(const QString& campo)
{
    // ordenaPorTitulo flips vDirecaoIndice on each click. The first click on any column sorts by
    // "DESC"; the next click, on any column, sorts by "".
    ComponentesModelo::ordenaPorTitulo(DSconsulta->tabela(), campo, vDirecaoIndice);
    DBGrid1->sincronizaComTabela();
}

void TFormModal_Consultas1::done(int resultado)
{
    // FormClose: a list standing past its last row goes back to it, so that a row is current.
    try {
        // Any failure while settling the row is swallowed so that closing always proceeds.
        if (MemTable1->aberta() && !MemTable1->vazia() && MemTable1->eof())
            MemTable1->vaiPara(MemTable1->linhaAtual());
    } catch (...) {
    }
    // m_fechando tells the destructor that the flag is already lowered. It also tells showEvent to
    // raise the flag again if this dialog is shown once more.
    m_fechando = true;
    if (m_pediuSobreposicao && Form000)
        Form000->vFlagModal = false;
    QDialog::done(resultado);
}
