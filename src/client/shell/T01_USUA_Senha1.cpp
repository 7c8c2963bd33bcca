/*
 * Builds the modal "Mudança da Senha" dialog and handles its two buttons. The window shows a title
 * strip, the logged-in user's name (display only) and two masked password fields, then a bar with
 * Fechar and Gravar. Gravar checks that neither password field is blank and passes the user number
 * with both passwords to FuncTAB_USUA::NovaSenha_USUA. On success the dialog closes as accepted.
 * Any ErroVorrelo, whether from the blank checks or from that call, counts as one failed attempt,
 * and the third failed attempt ends the program. Fechar and Escape close the dialog as rejected.
 */
#include "T01_USUA_Senha1.h"

#include "AuxJanelas.h"
#include "DataModu.h"
#include "Estilos.h"
#include "FuncTAB_USUA.h"
#include "Prog000.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// With no parent given, the dialog is parented to the main window, so Qt ties its lifetime and
// placement to that window.
TFormT01_USUA_Senha1::TFormT01_USUA_Senha1(QWidget* pai) : QDialog(pai ? pai : TDM::JanelaPrincipal())
{
    AuxJanelas::iniciaRecursos();
    setObjectName(QStringLiteral("FormT01_USUA_Senha1"));
    setWindowTitle(QStringLiteral("Mudança da Senha"));
    // The title bar gets no close, minimise or maximise buttons, so the only ways out are Fechar,
    // Escape and a successful Gravar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(AuxJanelas::faixaTitulo(this, QStringLiteral("Mudança da Senha"),
                                         QStringLiteral("Informe a senha atual e a nova senha."), 72));

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Corpo"));
    corpo->setAttribute(Qt::WA_StyledBackground, true);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(26, 20, 26, 10);
    g->setHorizontalSpacing(14);
    g->setVerticalSpacing(6);

    auto rotulo = [corpo](const QString& t) {
        auto* l = new QLabel(t, corpo);
        return l;
    };
    frUsuario = new QLineEdit(corpo);
    frUsuario->setObjectName(QStringLiteral("frUsuario"));
    frUsuario->setReadOnly(true);
    // Being disabled, the name field can never take focus, which is why the tab chain below starts
    // at frSenha.
    frUsuario->setEnabled(false);
    frUsuario->addAction(AuxJanelas::icone(QStringLiteral("usuario"), QStringLiteral("suave")), QLineEdit::LeadingPosition);
    // Both password fields use the Maiusculas case mode with a limit of 20, so what is typed and
    // sent follows that mode.
    frSenha = new EditTexto(EditTexto::Caixa::Maiusculas, 20, corpo);
    frSenha->setObjectName(QStringLiteral("frSenha"));
    frSenha->setEchoMode(QLineEdit::Password);
    frSenha->addAction(AuxJanelas::icone(QStringLiteral("senha"), QStringLiteral("suave")), QLineEdit::LeadingPosition);
    frNovaSenha = new EditTexto(EditTexto::Caixa::Maiusculas, 20, corpo);
    frNovaSenha->setObjectName(QStringLiteral("frNovaSenha"));
    frNovaSenha->setEchoMode(QLineEdit::Password);
    frNovaSenha->addAction(AuxJanelas::icone(QStringLiteral("senha"), QStringLiteral("suave")), QLineEdit::LeadingPosition);

    g->addWidget(rotulo(QStringLiteral("Nome do Usuário")), 0, 0);
    g->addWidget(frUsuario, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Informe a Senha Atual")), 2, 0);
    g->addWidget(frSenha, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Informe a Nova Senha")), 4, 0);
    g->addWidget(frNovaSenha, 5, 0);
    v->addWidget(corpo);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("Barra"));
    barra->setAttribute(Qt::WA_StyledBackground, true);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(26, 12, 26, 14);
    BotaoOK = new QPushButton(QStringLiteral("Gravar"), barra);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoOK->setToolTip(QStringLiteral("Grava informações no banco de dados."));
    BotaoOK->setIcon(AuxJanelas::icone(QStringLiteral("gravar"), QStringLiteral("destaqueTexto")));
    BotaoOK->setProperty("principal", true);
    // Auto-default is off on both buttons so that Enter is left to EnterComoTab instead of
    // silently pressing Gravar.
    BotaoOK->setAutoDefault(false);
    BotaoOK->setMinimumSize(112, 34);
    BotaoFechar = new QPushButton(QStringLiteral("Fechar"), barra);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoFechar->setToolTip(QStringLiteral("Fechar"));
    BotaoFechar->setAutoDefault(false);
    BotaoFechar->setMinimumSize(96, 34);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT01_USUA_Senha1::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormT01_USUA_Senha1::BotaoFecharClick);
    h->addStretch(1);
    h->addWidget(BotaoFechar);
    h->addWidget(BotaoOK);
    v->addWidget(barra);

    GerenciadorEstilos::AplicaFolha(this, AuxJanelas::folhaDialogo());
    // The width is fixed at 400 and the height comes from sizeHint only after the style sheet is
    // applied, so the sheet's paddings and fonts are counted. Swapping these two steps would size
    // the window for the unstyled layout.
    setFixedSize(400, sizeHint().height());
    // Enter moves to the next control; on a button it presses it.
    EnterComoTab::instala(this);
    setTabOrder(frSenha, frNovaSenha);
    setTabOrder(frNovaSenha, BotaoOK);
    setTabOrder(BotaoOK, BotaoFechar);

    // FormCreate: the overlay goes behind this window; no failed attempt yet; the user's name.
    if (Form000)
        Form000->vFlagModal = true;
    // The attempt counter belongs to this window, so every new opening starts again at zero.
    vTentativa = 0;
    frUsuario->setText(DM->vUsuario);
    frSenha->setFocus();
}

void TFormT01_USUA_Senha1::BotaoOKClick()
{
    try {
        // Blank is checked on the trimmed text, so a password of only spaces is refused, but the
        // untrimmed text is what gets sent below.
        if (frSenha->text().trimmed().isEmpty())
            throw ErroVorrelo(QStringLiteral("É necessário informar a senha atual."));
        if (frNovaSenha->text().trimmed().isEmpty())
            throw ErroVorrelo(QStringLiteral("É necessário informar a nova senha."));
        // The user is identified by number as decimal text; for example, vNumUsuario 7 is sent as
        // "7".
        FuncTAB_USUA::NovaSenha_USUA(QString::number(DM->vNumUsuario), frSenha->text(), frNovaSenha->text());
        TDM::MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
        accept();
    } catch (const ErroVorrelo& e) {
        // Focus goes back to the current password for the next try; the new password field keeps
        // its text.
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        frSenha->setFocus();
        ++vTentativa;
        // Worked trace: the first and second failures only show the error; the third shows this
        // notice and calls EncerraPrograma. Three presses of Gravar with empty fields are enough
        // to end the program.
        if (vTentativa >= 3) {
            TDM::MyMessage(QStringLiteral("Terceira tentativa inválida. Por segurança o programa será encerrado"),
                           QStringLiteral("OK"), TipoDialogo::Erro, this);
            TForm000::EncerraPrograma(TForm000::SaidaTentativas);
        }
    }
}

void TFormT01_USUA_Senha1::BotaoFecharClick()
{
    reject();
}

void TFormT01_USUA_Senha1::keyPressEvent(QKeyEvent* ev)
{
    // Escape rejects without touching vTentativa or calling the server.
    if (ev->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(ev);
}
