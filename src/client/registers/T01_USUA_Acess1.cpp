/*
 * Dialog that edits which main-window actions one user may not use. Its first non-spontaneous show
 * runs FormShow once: the grid table is reopened empty, then one unticked row is added per action
 * outside the system category. Next, the captions the server returns for vNumUsuario tick their
 * matching rows, and the grid is synced and focused. The mark-all and unmark-all buttons, Fechar
 * and grid clicks run through Protegido::executa, so a thrown error is reported instead of
 * escaping the slot. OK sends the whole of MemTable1 to GravaAcessos_USUA. An event filter on
 * every child routes Esc to the same close path.
 */
#include "T01_USUA_Acess1.h"

#include "shell/CatalogoAcoes.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/Prog000.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The actions of the main window in its order, as (category, caption); the action table itself when
// there is no main window.
QList<QPair<QString, QString>> acoesDaJanelaPrincipal()
{
    QList<QPair<QString, QString>> r;
    // When there is no main window, the rows come from CatalogoAcoes::todas() in that table's
    // order.
    if (Form000) {
        for (const QAction* a : Form000->acoes())
            r.append({a->property("categoria").toString(), a->text()});
    } else {
        for (const DefAcao& d : CatalogoAcoes::todas())
            r.append({d.categoria, d.legenda});
    }
    return r;
}

} // namespace

TFormT01_USUA_Acess1::TFormT01_USUA_Acess1(QWidget* pai)
    : QDialog(pai ? pai : TDM::JanelaPrincipal(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormT01_USUA_Acess1"));
    setWindowTitle(QStringLiteral("Permissões de Acesso"));
    setModal(true);
    resize(620, 600);

    MemTable1 = new TabelaMemoria(QStringLiteral("MemTable1"), this);
    // The category is kept whole ("6 Relatórios Entradas" has 21 characters).
    MemTable1->defineCampos({{QStringLiteral("Check"), TipoCampo::Booleano, 0, {}, {}, {}},
                             {QStringLiteral("Categoria"), TipoCampo::Texto, 30, {}, {}, {}},
                             {QStringLiteral("Opcao"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("NumUsuario"), TipoCampo::Inteiro, 0, {}, {}, {}}});
    // The index on Categoria and Opcao sets the grid's row order. The localiza calls in
    // PreparaRegistros search the rows in this order.
    MemTable1->defineIndiceCampos(QStringLiteral("Categoria;Opcao"));
    MemTable2 = new TabelaMemoria(QStringLiteral("MemTable2"), this);
    DataSource1 = new FonteDados(MemTable1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("Panel1"));
    topo->setAttribute(Qt::WA_StyledBackground, true);
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(10, 6, 10, 6);
    Label1 = new QLabel(QStringLiteral("Marque as opções que o usuário NÃO poderá acessar."), topo);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    BotaoMarcar = new QPushButton(QStringLiteral("Marcar Todos"), topo);
    BotaoMarcar->setObjectName(QStringLiteral("BotaoMarcar"));
    BotaoDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"), topo);
    BotaoDesmarcar->setObjectName(QStringLiteral("BotaoDesmarcar"));
    for (QPushButton* b : {BotaoMarcar, BotaoDesmarcar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
    }
    linhaTopo->addWidget(Label1, 1);
    linhaTopo->addWidget(BotaoMarcar);
    linhaTopo->addWidget(BotaoDesmarcar);
    geral->addWidget(topo);

    auto* area = new QWidget(this);
    auto* lista = new QVBoxLayout(area);
    lista->setContentsMargins(6, 4, 6, 4);
    DBGrid1 = new GradeDados(area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Sorting by clicking a title is turned off, and the title row is hidden as well. The rows
    // keep the index order.
    DBGrid1->defineOrdenacaoPorTitulo(false);
    DBGrid1->defineFonte(DataSource1);
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("Check"), QString(), Qt::AlignCenter, 40),
                            ColunaGrade(QStringLiteral("Categoria"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 200),
                            ColunaGrade(QStringLiteral("Opcao"))});
    DBGrid1->horizontalHeader()->hide();
    lista->addWidget(DBGrid1, 1);
    geral->addWidget(area, 1);

    auto* baixo = new QWidget(this);
    baixo->setObjectName(QStringLiteral("Panel2"));
    baixo->setAttribute(Qt::WA_StyledBackground, true);
    baixo->setFixedHeight(52);
    auto* barra = new QHBoxLayout(baixo);
    barra->setContentsMargins(6, 2, 6, 2);
    BotaoOK = ComponentesModelo::botao(baixo, QStringLiteral("BotaoOK"), QStringLiteral("gravar"), QStringLiteral("OK"),
                                       QStringLiteral("Grava informações no banco de dados."));
    BotaoFechar = ComponentesModelo::botao(baixo, QStringLiteral("BotaoFechar"), QStringLiteral("fechar"),
                                           QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    for (QPushButton* b : {BotaoOK, BotaoFechar}) {
        b->setFixedSize(100, 44);
        b->setAutoDefault(false);
    }
    barra->addWidget(BotaoOK);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);
    geral->addWidget(baixo);

    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#Panel1"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#Panel2"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + QStringLiteral("#Panel1 { border-bottom: 1px solid @borda; }"
                                   "#Panel2 { border-top: 1px solid @borda; }"));

    // guardado turns a member function into a slot that runs it inside Protegido::executa.
    // BotaoOKClick is connected without the wrapper because it calls executa itself, to learn
    // whether the save succeeded.
    auto guardado = [this](void (TFormT01_USUA_Acess1::*passo)()) {
        return [this, passo] { Protegido::executa(this, nullptr, [this, passo] { (this->*passo)(); }); };
    };
    connect(BotaoMarcar, &QPushButton::clicked, this, guardado(&TFormT01_USUA_Acess1::BotaoMarcarClick));
    connect(BotaoDesmarcar, &QPushButton::clicked, this, guardado(&TFormT01_USUA_Acess1::BotaoDesmarcarClick));
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT01_USUA_Acess1::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, guardado(&TFormT01_USUA_Acess1::BotaoFecharClick));
    connect(DBGrid1, &QAbstractItemView::clicked, this, guardado(&TFormT01_USUA_Acess1::DBGrid1CellClick));

    // The window sees the keys before its controls (Esc closes it from anywhere).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // FormCreate: the main window shows its overlay while this window is up.
    if (Form000)
        Form000->vFlagModal = true;
}

TFormT01_USUA_Acess1::~TFormT01_USUA_Acess1()
{
    // The grid is detached from DataSource1 before Qt deletes the children. Qt deletes them after
    // this body, in its own order.
    DBGrid1->defineFonte(nullptr);
}

void TFormT01_USUA_Acess1::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Spontaneous show events, such as the system restoring the window, are ignored. m_mostrada
    // limits the load to the first show.
    if (m_mostrada || evento->spontaneous())
        return;
    m_mostrada = true;
    FormShow();
}

void TFormT01_USUA_Acess1::FormShow()
{
    PreparaTabela();
    PreparaRegistros();
    DBGrid1->sincronizaComTabela();
    DBGrid1->setFocus();
}

void TFormT01_USUA_Acess1::PreparaTabela()
{
    // The override cursor is restored right after the reopen. The wait cursor covers only the
    // clearing of the table.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MemTable1->fecha();
    MemTable1->abre();
    QApplication::restoreOverrideCursor();
}

void TFormT01_USUA_Acess1::PreparaRegistros()
{
    const QString sistema = CatalogoAcoes::categoriaSistema();
    for (const auto& [categoria, legenda] : acoesDaJanelaPrincipal()) {
        if (categoria == sistema)
            continue;
        MemTable1->adiciona();
        MemTable1->defineValor(u"Check", false);
        MemTable1->defineValor(u"Categoria", categoria);
        MemTable1->defineValor(u"Opcao", legenda);
        // Each row carries the user's number, so GravaAcessos_USUA receives it from the table
        // itself.
        MemTable1->defineValor(u"NumUsuario", vNumUsuario);
        MemTable1->grava();
    }

    const bool lidos = Protegido::executa(this, nullptr, [this] {
        // A row is ticked only when its caption equals a stored T02_Acao exactly. A stored caption
        // with no matching row is skipped.
        FuncTAB_USUA::ConsultaAcessos_USUA(vNumUsuario, *MemTable2);
        // A failure the server reports is no empty list of rights.
        if (!MemTable2->aberta())
            throw ErroVorrelo(FuncTAB_USUA::vErroServidor.isEmpty()
                                  ? QStringLiteral("O servidor não executou a operação.")
                                  : FuncTAB_USUA::vErroServidor);
        for (MemTable2->primeiro(); !MemTable2->eof(); MemTable2->proximo()) {
            const QString legenda = MemTable2->comoTexto(u"T02_Acao");
            if (MemTable1->localiza(QStringLiteral("Opcao"), legenda)) {
                MemTable1->edita();
                MemTable1->defineValor(u"Check", true);
                MemTable1->grava();
            }
        }
        MemTable1->primeiro();
    });
    // After a failed read, the rows stay unticked and the cursor goes back to the first row. The
    // failure has already been shown by executa.
    if (!lidos)
        MemTable1->primeiro();
    // Without the stored rights the ticks say nothing: saving them would erase what was stored.
    BotaoOK->setEnabled(lidos);
}

void TFormT01_USUA_Acess1::DBGrid1CellClick()
{
    // Clicking an empty grid, or one with no current row, changes nothing.
    if (!MemTable1->aberta() || MemTable1->vazia() || MemTable1->linhaAtual() < 0)
        return;
    MemTable1->edita();
    MemTable1->defineValor(u"Check", !MemTable1->comoBooleano(u"Check"));
    MemTable1->grava();
}

void TFormT01_USUA_Acess1::MarcaDesmarca(bool valor)
{
    // The loop moves the cursor to the end. The cursor is returned to the first row and the grid
    // re-synced so the view matches the table again.
    for (MemTable1->primeiro(); !MemTable1->eof(); MemTable1->proximo()) {
        MemTable1->edita();
        MemTable1->defineValor(u"Check", valor);
        MemTable1->grava();
    }
    MemTable1->primeiro();
    DBGrid1->sincronizaComTabela();
}

void TFormT01_USUA_Acess1::BotaoMarcarClick()
{
    MarcaDesmarca(true);
}

void TFormT01_USUA_Acess1::BotaoDesmarcarClick()
{
    MarcaDesmarca(false);
}

void TFormT01_USUA_Acess1::BotaoOKClick()
{
    if (!BotaoOK->isEnabled())
        return;
    // If the save throws, executa shows the error and returns false. accept is then never reached,
    // so the dialog stays open.
    const bool gravou = Protegido::executa(this, DBGrid1, [this] { FuncTAB_USUA::GravaAcessos_USUA(*MemTable1); });
    if (!gravou)
        return;   // the window stays open with the ticks as they were
    TDM::MyMessage(QStringLiteral("Gravação realizada com sucesso.\r\r"
                                  "As alterações nas permissões estarão disponíveis\r"
                                  "na próxima vez que acessar o programa."),
                   QStringLiteral("OK"), TipoDialogo::Informacao, this);
    accept();
}

void TFormT01_USUA_Acess1::BotaoFecharClick()
{
    // This calls QDialog::reject directly. Calling the overridden reject would call
    // BotaoFecharClick again and recurse.
    QDialog::reject();
}

void TFormT01_USUA_Acess1::reject()
{
    // Every close request that Qt routes through reject ends up in BotaoFecharClick.
    BotaoFecharClick();
}

void TFormT01_USUA_Acess1::FormKeyDown(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        BotaoFecharClick();
        evento->accept();
    }
}

void TFormT01_USUA_Acess1::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape)
        FormKeyDown(evento);
    else
        QDialog::keyPressEvent(evento);
}

bool TFormT01_USUA_Acess1::eventFilter(QObject* alvo, QEvent* evento)
{
    // Returning true keeps Esc from reaching the focused child, so no control can consume it
    // before the dialog closes. Every other event goes through the normal filter.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        FormKeyDown(static_cast<QKeyEvent*>(evento));
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}
