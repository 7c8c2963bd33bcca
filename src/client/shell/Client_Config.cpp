/*
 * Dialog that edits where the client finds the server module: a radio pair for this computer or
 * another, a host field, a port spin box and the server program's path. On its first show FormShow
 * loads the data module's current values and picks the radio from the host. RadioGroup1Click
 * switches which fields are enabled and visible. BotaoOKClick writes the three keys to the
 * settings file, then has the data module re-read it, and calls accept only when both steps
 * succeed.
 */
#include "Client_Config.h"

#include "DataModu.h"
#include "Programa.h"

#include "platform/widgets/DialogoArquivo.h"
#include "platform/widgets/EditTexto.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kLocal = QStringLiteral("LOCALHOST");
const QString kTituloRemoto = QStringLiteral(" Informe o nome ou endereço IP onde está o módulo servidor ");
}

TFormClient_Config::TFormClient_Config(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormClient_Config"),
                       QStringLiteral("Configuração da Comunicação com o Servidor do Banco de Dados"),
                       QStringLiteral("Onde está o módulo servidor do Vorrelo e como chegar até ele."), pai,
                       QStringLiteral("Comunicação com o Servidor"))
{
    // Where the server module runs.
    RadioGroup1 = new QGroupBox(QStringLiteral(" Localização do servidor do banco de dados "), Corpo);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* lr = new QHBoxLayout(RadioGroup1);
    lr->setSpacing(24);
    RadioLocal = new QRadioButton(QStringLiteral("Neste computador (uso local)"), RadioGroup1);
    RadioLocal->setObjectName(QStringLiteral("RadioLocal"));
    RadioRemoto = new QRadioButton(QStringLiteral("Em outro computador"), RadioGroup1);
    RadioRemoto->setObjectName(QStringLiteral("RadioRemoto"));
    GrupoRadio = new QButtonGroup(this);
    GrupoRadio->addButton(RadioLocal, 0);
    GrupoRadio->addButton(RadioRemoto, 1);
    RadioLocal->setChecked(true);
    lr->addWidget(RadioLocal);
    lr->addWidget(RadioRemoto);
    lr->addStretch(1);
    layoutCorpo->addWidget(RadioGroup1);

    // Host.
    GroupBoxHost = new QGroupBox(QString(), Corpo);
    GroupBoxHost->setObjectName(QStringLiteral("GroupBoxHost"));
    auto* lh = new QHBoxLayout(GroupBoxHost);
    // Starts disabled because the default choice is this computer, where the host is fixed.
    frHost = new EditTexto(EditTexto::Caixa::Maiusculas, 100, GroupBoxHost);
    frHost->setObjectName(QStringLiteral("frHost"));
    frHost->setEnabled(false);
    lh->addWidget(frHost);
    layoutCorpo->addWidget(GroupBoxHost);

    // Port.
    GroupBox1 = new QGroupBox(QStringLiteral(" Porta de comunicação entre os módulos do Vorrelo "), Corpo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* lp = new QHBoxLayout(GroupBox1);
    frPorta = new QSpinBox(GroupBox1);
    frPorta->setObjectName(QStringLiteral("frPorta"));
    // Default range only; FormShow widens the maximum when the configured port is higher.
    frPorta->setRange(1, 9000);
    frPorta->setValue(7780);
    frPorta->setMinimumWidth(110);
    lp->addWidget(frPorta);
    lp->addStretch(1);
    layoutCorpo->addWidget(GroupBox1);

    // Server module program.
    GroupBox2 = new QGroupBox(QStringLiteral(" Informe a localização aonde está o módulo servidor "), Corpo);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* la = new QHBoxLayout(GroupBox2);
    la->setSpacing(4);
    frArquivo = new EditTexto(GroupBox2);
    frArquivo->setObjectName(QStringLiteral("frArquivo"));
    BotaoArquivo = botaoIcone(GroupBox2, QStringLiteral("BotaoArquivo"), QStringLiteral("arquivo"),
                              QStringLiteral("Procurar o módulo servidor"));
    la->addWidget(frArquivo, 1);
    la->addWidget(BotaoArquivo);
    layoutCorpo->addWidget(GroupBox2);
    layoutCorpo->addStretch(1);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"));
    BotaoOK = adicionaBotao(QStringLiteral("BotaoOK"), QStringLiteral("Gravar"), QStringLiteral("ok"),
                            QStringLiteral("Grava informações no banco de dados."), true);

    connect(GrupoRadio, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(BotaoOK, &QPushButton::clicked, this, &TFormClient_Config::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormClient_Config::BotaoFecharClick);
    connect(BotaoArquivo, &QPushButton::clicked, this, &TFormClient_Config::BotaoArquivoClick);

    setTabOrder(RadioLocal, RadioRemoto);
    setTabOrder(RadioRemoto, frHost);
    setTabOrder(frHost, frPorta);
    setTabOrder(frPorta, frArquivo);
    setTabOrder(frArquivo, BotaoArquivo);
    setTabOrder(BotaoArquivo, BotaoOK);
    setTabOrder(BotaoOK, BotaoFechar);

    // The width is fixed, so the adjustSize in RadioGroup1Click changes only the height as
    // GroupBox2 is hidden or shown.
    setFixedWidth(560);
}

QStringList TFormClient_Config::FiltroArquivo()
{
    // Each entry is a caption followed by its patterns in parentheses, the form Qt's file dialog
    // parses; BotaoArquivoClick joins the entries with ";;".
    return {QStringLiteral("Aplicativo (*)"), QStringLiteral("Todos os Arquivos (*.*) (*)")};
}

int TFormClient_Config::ItemIndex() const
{
    return RadioRemoto->isChecked() ? 1 : 0;
}

void TFormClient_Config::defineItemIndex(int indice)
{
    (indice == 1 ? RadioRemoto : RadioLocal)->setChecked(true);
    // Calls the click handler itself, because setChecked from code does not emit
    // QButtonGroup::idClicked and the fields would otherwise not follow the new choice.
    RadioGroup1Click();
}

void TFormClient_Config::showEvent(QShowEvent* ev)
{
    JanelaFerramenta::showEvent(ev);
    // FormShow runs on the first show only, so hiding and showing the same dialog again keeps what
    // was typed.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TFormClient_Config::FormShow()
{
    // A configured port above the edit's limit is kept as it is, never cut down to the limit.
    bool ok = false;
    const int porta = DM->vPorta.trimmed().toInt(&ok);
    // Example: a configured "12000" raises the maximum to 12000 and shows 12000, "7780" fits the
    // default 1 to 9000, and unreadable text leaves the spin box at 7780.
    if (ok && porta > frPorta->maximum())
        frPorta->setMaximum(porta);
    if (ok)
        frPorta->setValue(porta);
    // Upper-casing makes the default "localhost" equal kLocal, so only a different host switches
    // to the remote choice below.
    frHost->setText(DM->vHost.toUpper());
    frArquivo->setText(DM->vModuloServer);
    frHost->setEnabled(false);
    frPorta->setFocus();
    frPorta->selectAll();
    // For this computer nothing more is called and focus stays on the selected port; for another
    // host defineItemIndex moves focus to frHost.
    if (frHost->text() != kLocal)
        defineItemIndex(1);
}

void TFormClient_Config::RadioGroup1Click()
{
    if (ItemIndex() == 1) {
        GroupBoxHost->setTitle(kTituloRemoto);
        // For another computer the program path is hidden, yet BotaoOKClick still saves
        // frArquivo's text.
        GroupBox2->hide();
        frHost->setEnabled(true);
        frHost->setFocus();
    } else {
        // Choosing this computer overwrites any typed host with LOCALHOST.
        frHost->setText(kLocal);
        GroupBoxHost->setTitle(QString());
        GroupBox2->show();
        frHost->setEnabled(false);
        frArquivo->setFocus();
    }
    adjustSize();
}

void TFormClient_Config::BotaoArquivoClick()
{
    // With an empty path the dialog starts in the program folder, otherwise in the folder of the
    // typed path; a cancelled dialog leaves the field as it was.
    const QString pastaInicial = frArquivo->text().trimmed().isEmpty()
                                     ? Programa::pasta()
                                     : QFileInfo(frArquivo->text().trimmed()).absolutePath();
    const QString nome = DialogoArquivo::abre(this, QStringLiteral("Módulo servidor"), pastaInicial,
                                              FiltroArquivo().join(QStringLiteral(";;")), QFileDialog::HideNameFilterDetails);
    if (!nome.isEmpty())
        frArquivo->setText(nome);
    frArquivo->setFocus();
}

void TFormClient_Config::BotaoOKClick()
{
    // The file first: when it cannot be written the data module keeps what it had.
    try {
        DM->GravaConfig({{QStringLiteral("Host"), frHost->text()},
                         {QStringLiteral("Porta"), QString::number(frPorta->value())},
                         {QStringLiteral("ModuloServidor"), frArquivo->text()}});
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    try {
        // Re-reads the file just written. A port above 65535 (possible once FormShow raised the
        // maximum) makes it throw: the message shows, the file keeps the new values and the dialog
        // stays open.
        DM->ConfiguraAcessoServidor();
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    // Set only after both steps succeed; this is what gravou() reports to the caller.
    m_gravou = true;
    accept();
}

void TFormClient_Config::BotaoFecharClick()
{
    reject();
}
