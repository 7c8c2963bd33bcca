/*
 * Base modal dialog for converting a document. It has a header panel, a grid of items on
 * DataSourceDet where each item's lot and validity are given, an item panel, and an OK/Close bar.
 * OK runs BotaoOKClick and the first show runs FormShow, both under Protegido::executa; a FormShow
 * failure closes the dialog. The helpers serve the OK path: VerificaLotes rejects items without a
 * lot, GravaCabecalho posts the new header and the source row, ReeditaLinhas cancels both tables
 * and reopens them for edit, and ConcluiConversao ends with the message, the printed note and an
 * accepted close.
 */
#include "Modelo_Conver.h"

#include "Modelo_RelNot.h"

#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/AtalhoEsc.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Without a parent, the main window becomes the dialog's parent. The hint flags keep only a title
// bar, so the frame shows no close button.
TModeloConversao::TModeloConversao(QWidget* pai)
    : QDialog(pai ? pai : TDM::JanelaPrincipal(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setAttribute(Qt::WA_StyledBackground, true);

    // Only DSMemTable1 is tied to a table here; DSaltera and DataSourceDet start without one.
    MemTable1 = new TabelaMemoria(QStringLiteral("MemTable1"), this);
    DSMemTable1 = new FonteDados(MemTable1, this);
    DSMemTable1->setObjectName(QStringLiteral("DSMemTable1"));
    DSaltera = new FonteDados(this);
    DSaltera->setObjectName(QStringLiteral("DSaltera"));
    DataSourceDet = new FonteDados(this);
    DataSourceDet->setObjectName(QStringLiteral("DataSourceDet"));

    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("PanelCorpo"));
    corpo->setAttribute(Qt::WA_StyledBackground, true);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(8);

    PanelCabecalho = new QWidget(corpo);
    PanelCabecalho->setObjectName(QStringLiteral("PanelCabecalho"));
    // The header and item grids start empty; fields are added later through m_cabecalho and
    // m_item.
    m_cabecalho = new QGridLayout(PanelCabecalho);
    m_cabecalho->setContentsMargins(0, 0, 0, 0);
    m_cabecalho->setHorizontalSpacing(12);
    m_cabecalho->setVerticalSpacing(6);
    v->addWidget(PanelCabecalho);

    LabelItens = new QLabel(QStringLiteral("Informe o lote/validade de cada item abaixo:"), corpo);
    LabelItens->setObjectName(QStringLiteral("LabelItens"));
    QFont negrito = LabelItens->font();
    negrito.setBold(true);
    LabelItens->setFont(negrito);
    v->addWidget(LabelItens);

    DBGrid2 = new GradeDados(corpo);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // ClickFocus takes the grid out of the Tab order, so keyboard traversal skips it.
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->defineOrdenacaoPorTitulo(false);
    DBGrid2->defineFonte(DataSourceDet);
    DBGrid2->setMinimumHeight(180);
    v->addWidget(DBGrid2, 1);

    PanelItem = new QWidget(corpo);
    PanelItem->setObjectName(QStringLiteral("PanelItem"));
    m_item = new QGridLayout(PanelItem);
    m_item->setContentsMargins(0, 0, 0, 0);
    m_item->setHorizontalSpacing(10);
    v->addWidget(PanelItem);
    geral->addWidget(corpo, 1);

    PanelBotoes = new QWidget(this);
    PanelBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    PanelBotoes->setAttribute(Qt::WA_StyledBackground, true);
    PanelBotoes->setFixedHeight(56);
    auto* barra = new QHBoxLayout(PanelBotoes);
    barra->setContentsMargins(8, 3, 8, 3);
    BotaoOK = ComponentesModelo::botao(PanelBotoes, QStringLiteral("BotaoOK"), QStringLiteral("ok"), QStringLiteral("OK"),
                                       QStringLiteral("Grava informações no banco de dados."));
    BotaoOK->setFixedSize(100, 50);
    // Without autoDefault, Enter does not press OK.
    BotaoOK->setAutoDefault(false);
    BotaoFechar = ComponentesModelo::botao(PanelBotoes, QStringLiteral("BotaoFechar"), QStringLiteral("fechar"),
                                           QString(), QStringLiteral("Fechar"));
    BotaoFechar->setText(QString());
    BotaoFechar->setFixedSize(64, 50);
    BotaoFechar->setAutoDefault(false);
    barra->addWidget(BotaoOK);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);
    geral->addWidget(PanelBotoes);

    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#PanelCorpo"), QStringLiteral("base"), QStringLiteral("texto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#PanelBotoes"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + QStringLiteral("#PanelBotoes { border-top: 1px solid @borda; }"));

    connect(BotaoOK, &QPushButton::clicked, this, [this] {
        // An exception from BotaoOKClick, such as the one VerificaLotes throws, is shown by
        // Protegido::executa instead of escaping the slot.
        Protegido::executa(this, nullptr, [this] { BotaoOKClick(); });
    });
    connect(BotaoFechar, &QPushButton::clicked, this, [this] { BotaoFecharClick(); });
    // Keys previewed by the window: Esc closes whichever control has the focus.
    AtalhoEsc::instala(this, Qt::WindowShortcut, [this] { BotaoFecharClick(); });
    EnterComoTab::instala(this);

    // FormCreate: the overlay behind the window.
    if (Form000) {
        Form000->vFlagModal = true;
        // This records that this window set the flag, so only this window clears it, in done and
        // in the destructor.
        m_pediuSobreposicao = true;
    }
}

TModeloConversao::~TModeloConversao()
{
    // The flag is cleared here too for a dialog destroyed without passing through done.
    if (m_pediuSobreposicao && Form000)
        Form000->vFlagModal = false;
}

// Builds a parentless block with the label above the control. The label's buddy is the control, so
// the label's mnemonic focuses it. The caller must put the block in a layout, which gives it a
// parent.
QWidget* TModeloConversao::Rotulado(const QString& texto, QWidget* controle)
{
    auto* bloco = new QWidget;
    auto* v = new QVBoxLayout(bloco);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* l = new QLabel(texto, bloco);
    l->setBuddy(controle);
    v->addWidget(l);
    v->addWidget(controle);
    return bloco;
}

bool TModeloConversao::Foca(QWidget* controle)
{
    return Protegido::foca(controle);
}

void TModeloConversao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // m_mostrada limits centring and FormShow to the first show, so a window shown again does not
    // reload.
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (QWidget* principal = TDM::JanelaPrincipal(); principal && principal->isVisible())
        move(principal->geometry().center() - rect().center());
    // A document whose items did not load is not left half-filled to be converted: after the failure is
    // shown, the window closes (once its own loop runs).
    if (!Protegido::executa(this, nullptr, [this] { FormShow(); }))
        QTimer::singleShot(0, this, [this] { BotaoFecharClick(); });
}

void TModeloConversao::BotaoFecharClick()
{
    done(QDialog::Rejected);
}

void TModeloConversao::reject()
{
    // reject, which QDialog calls on Escape, goes through BotaoFecharClick, so every way of
    // cancelling ends in done(Rejected).
    BotaoFecharClick();
}

void TModeloConversao::done(int resultado)
{
    // FormClose
    if (m_pediuSobreposicao && Form000)
        Form000->vFlagModal = false;
    // The flag is dropped before QDialog::done ends the loop, so the main window is out of modal
    // state by the time exec returns.
    QDialog::done(resultado);
}

void TModeloConversao::GravaCabecalho(const QString& prefixo, const QString& obs1, const QString& obs2,
                                      const QDate& data, const QString& nf)
{
    // Field names come from the prefix; for example, "T12" gives T12_Obs1, T12_Obs2, T12_Data and
    // T12_NF. MemTable1 is then posted.
    MemTable1->defineValor(prefixo + QStringLiteral("_Obs1"), obs1);
    MemTable1->defineValor(prefixo + QStringLiteral("_Obs2"), obs2);
    MemTable1->defineValor(prefixo + QStringLiteral("_Data"), data);
    MemTable1->defineValor(prefixo + QStringLiteral("_NF"), nf);
    MemTable1->grava();
    // The source table is posted only when it is open and in edit or insert; in browse state grava
    // is not called.
    if (TabelaMemoria* origem = DSaltera->tabela(); origem && origem->aberta()) {
        const auto e = origem->estado();
        if (e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao)
            origem->grava();
    }
}

void TModeloConversao::VerificaLotes(const TabelaMemoria& itens)
{
    // Rows are read by index without moving the table's cursor. The first row with a blank trimmed
    // lot throws, naming its T04_Material after a carriage return.
    for (int i = 0; i < itens.contaRegistros(); ++i)
        if (itens.valorEm(i, u"T05_Lote").toString().trimmed().isEmpty())
            throw ErroVorrelo(QStringLiteral("É necessário informar o lote/validade do material \r")
                              + itens.valorEm(i, u"T04_Material").toString());
}

void TModeloConversao::ReeditaLinhas()
{
    // Each table drops its pending changes and, if a row is current and the table is back in
    // browse, re-enters edit. Errors are swallowed so the second table is still handled.
    for (TabelaMemoria* t : {DSaltera->tabela(), MemTable1}) {
        if (!t || !t->aberta())
            continue;
        try {
            t->cancela();
            if (t->linhaAtual() >= 0 && t->estado() == TabelaMemoria::Estado::Navegacao)
                t->edita();
        } catch (...) {
        }
    }
}

void TModeloConversao::ImprimeNota(const std::function<TModeloNota*()>& criaNota)
{
    Protegido::executa(this, nullptr, [&] {
        // The unique_ptr deletes the note when the lambda ends, even if setText or exec throws.
        // The note shows the current vNumero.
        std::unique_ptr<TModeloNota> nota(criaNota());
        nota->frNumNota->setText(vNumero);
        nota->exec();
    });
}

void TModeloConversao::ConcluiConversao(const std::function<TModeloNota*()>& criaNota)
{
    // The flag is set and OK disabled first, so a later failing step cannot allow a second
    // conversion.
    m_convertida = true;
    BotaoOK->setEnabled(false);
    // Each closing step is guarded on its own, so a failure to re-edit or to show the message
    // stops neither the note print nor the accepted close.
    Protegido::executa(this, nullptr, [this] {
        if (TabelaMemoria* t = DSaltera->tabela(); t && t->aberta() && t->linhaAtual() >= 0
                                                    && t->estado() == TabelaMemoria::Estado::Navegacao)
            t->edita();
    });
    Protegido::executa(this, nullptr, [] { TDM::MsgSucesso(QStringLiteral("Conversão realizada com sucesso.")); });
    ImprimeNota(criaNota);
    done(QDialog::Accepted);
}
