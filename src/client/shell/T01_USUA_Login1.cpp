/*
 * Runs the login dialog. The constructor builds the banner, the hidden update panel, the name and
 * password edits, the buttons and the footer, and fixes the width at 420. The first showEvent
 * defers FormShow, which asks for the server address if it is missing, and FormActivate.
 * FormActivate also reruns whenever the application becomes active with this dialog in front: it
 * starts the update check, whose answer shows the panel, and it shows the password tip.
 * BotaoOKClick validates the entries, accepts on success and ends the program at the third
 * failure. Builds with VORRELO_TEST_HOOKS can drive logins from VORRELO_TEST_LOGIN.
 */
#include "T01_USUA_Login1.h"

#include "AuxJanelas.h"
#include "DataModu.h"
#include "Estilos.h"
#include "FuncTAB_USUA.h"
#include "Ligacoes.h"
#include "Prog000.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#ifdef VORRELO_TEST_HOOKS
#include "GanchosTeste.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown when vTentativa reaches 3, just before the program is ended.
const QString kTerceira = QStringLiteral("Terceira tentativa inválida. Por segurança o programa será encerrado");

// The tip window: title "Importante", header "Senha inicial", one tip, "Próximo" disabled, "Fechar"
// and the box "Não mostrar mais essa informação".
class DialogoDica : public QDialog {
public:
    // Read by MostraDica after exec() returns; the dialog itself never acts on it.
    QCheckBox* naoMostrar;

    explicit DialogoDica(QWidget* dono) : QDialog(dono)
    {
        setObjectName(QStringLiteral("JvTipOfDay1"));
        setWindowTitle(QStringLiteral("Importante"));
        // Title and close button only, with no minimise or maximise.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setModal(true);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 14);
        v->setSpacing(14);

        auto* topo = new QWidget(this);
        topo->setObjectName(QStringLiteral("TopoDica"));
        topo->setAttribute(Qt::WA_StyledBackground, true);
        GerenciadorEstilos::AplicaFolha(topo, GerenciadorEstilos::Fundo(QStringLiteral("#TopoDica"), QStringLiteral("dicaBase"),
                                                                         QStringLiteral("dicaTexto"))
                                                  + QStringLiteral("#TopoDica { border-bottom: 1px solid @borda; }"
                                                                   "#CabecalhoDica { font-size: 16px; font-weight: bold; }"
                                                                   "#TextoDica { font-size: 13px; }"));
        auto* h = new QHBoxLayout(topo);
        h->setContentsMargins(18, 14, 18, 14);
        auto* img = new QLabel(topo);
        img->setPixmap(AuxJanelas::icone(QStringLiteral("senha"), QStringLiteral("dicaTexto")).pixmap(36, 36));
        h->addWidget(img, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        auto* cab = new QLabel(QStringLiteral("Senha inicial"), topo);
        cab->setObjectName(QStringLiteral("CabecalhoDica"));
        textos->addWidget(cab);
        // TextoDica separates paragraphs with '\r', which QLabel does not break on, so each one
        // becomes '\n'.
        auto* dica = new QLabel(TFormT01_USUA_Login1::TextoDica().replace(QLatin1Char('\r'), QLatin1Char('\n')), topo);
        dica->setObjectName(QStringLiteral("TextoDica"));
        dica->setWordWrap(true);
        dica->setMinimumWidth(340);
        textos->addWidget(dica);
        h->addLayout(textos, 1);
        v->addWidget(topo);

        auto* baixo = new QHBoxLayout;
        baixo->setContentsMargins(18, 0, 18, 0);
        naoMostrar = new QCheckBox(QStringLiteral("&Não mostrar mais essa informação"), this);
        naoMostrar->setObjectName(QStringLiteral("NaoMostrar"));
        baixo->addWidget(naoMostrar);
        baixo->addStretch(1);
        auto* proximo = new QPushButton(QStringLiteral("&Próximo"), this);
        // There is only one tip, so Próximo stays disabled; without auto-default it never takes
        // Enter away from Fechar.
        proximo->setEnabled(false);
        proximo->setAutoDefault(false);
        auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
        fechar->setObjectName(QStringLiteral("BotaoFechar"));
        fechar->setDefault(true);
        // Both Fechar and the title-bar close end the dialog; MostraDica reads the box either way.
        connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
        baixo->addWidget(proximo);
        baixo->addWidget(fechar);
        v->addLayout(baixo);
    }
};

#ifdef VORRELO_TEST_HOOKS
// The scripted login: entries "NOME:SENHA" separated by ";", used one per attempt over the whole run.
QStringList& entradasRoteiro()
{
    // Parsed once per process from VORRELO_TEST_LOGIN. Entries are removed as they are used, so a
    // later login dialog carries on where the last one stopped. Example: "ADMIN:ADMIN;X:Y" gives
    // two entries.
    static QStringList entradas = [] {
        QStringList r;
        const QString texto = GanchosTeste::ambiente("VORRELO_TEST_LOGIN");
        if (!texto.isEmpty())
            r = texto.split(QLatin1Char(';'));
        return r;
    }();
    return entradas;
}

bool roteiroAtivo()
{
    // Reads the variable again, so it stays true after every entry is used; loginRoteirizado then
    // rejects the dialog.
    return !GanchosTeste::ambiente("VORRELO_TEST_LOGIN").isEmpty();
}

// Types the text into the edit key by key, as a user would.
void digita(QLineEdit* edit, const QString& texto)
{
    // Clears first so each entry replaces the last one; sendEvent delivers each key synchronously
    // through the edit's own key handling.
    edit->setFocus();
    edit->clear();
    for (const QChar c : texto) {
        // Key code 0 with the character as the event text: the edit inserts that text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
}
#endif

} // namespace

QString TFormT01_USUA_Login1::TextoDica()
{
    // The double '\r' becomes a blank line once it is turned into '\n'.
    return QStringLiteral("No primeiro acesso ao programa, informe o usuário ADMIN com a senha ADMIN.\r\r"
                          "O nome e a senha desse usuário poderão ser alterados depois, no cadastro de usuários.");
}

bool TFormT01_USUA_Login1::MostraDica(QWidget* dono)
{
#ifdef VORRELO_TEST_HOOKS
    // With intercepted dialogs nothing is shown. The tip is recorded and the scripted answer
    // decides: only "marcar" counts as a ticked box, and the default is "fechar".
    if (GanchosTeste::dialogosInterceptados()) {
        GanchosTeste::registraDialogo(QStringLiteral("dica"), QStringLiteral("Importante"),
                                      QStringLiteral("Senha inicial\r") + TextoDica());
        return GanchosTeste::proximaResposta(QStringLiteral("fechar")) == QLatin1String("marcar");
    }
#endif
    DialogoDica dica(dono);
    dica.exec();
    // True means the user asked not to see the tip again, whichever way the window was closed.
    return dica.naoMostrar->isChecked();
}

// With no parent given, the main window from TDM becomes the parent.
TFormT01_USUA_Login1::TFormT01_USUA_Login1(QWidget* pai) : QDialog(pai ? pai : TDM::JanelaPrincipal())
{
    AuxJanelas::iniciaRecursos();
    setObjectName(QStringLiteral("FormT01_USUA_Login1"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Banner: the product's mark and name, the version line.
    QWidget* faixa = AuxJanelas::faixaTitulo(this, QStringLiteral("Vorrelo"), QStringLiteral(" "), 96);
    // The banner's subtitle label, looked up by name, becomes frTitulo and later gets the version
    // line.
    frTitulo = faixa->findChild<QLabel*>(QStringLiteral("SubtituloFaixa"));
    frTitulo->setObjectName(QStringLiteral("frTitulo"));
    v->addWidget(faixa);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Corpo"));
    auto* c = new QVBoxLayout(corpo);
    c->setContentsMargins(28, 22, 28, 18);
    c->setSpacing(6);

    // The offer of an update, hidden until the silent check finds one. Its buttons take no focus and
    // have no access keys: whatever the user types goes on to the name and the password.
    PainelAtualizacao = new QWidget(corpo);
    PainelAtualizacao->setObjectName(QStringLiteral("PainelAtualizacao"));
    PainelAtualizacao->setAttribute(Qt::WA_StyledBackground, true);
    auto* po = new QVBoxLayout(PainelAtualizacao);
    po->setContentsMargins(10, 8, 10, 8);
    po->setSpacing(6);
    // Same '\r' to '\n' conversion as the tip.
    auto* textoOferta = new QLabel(TextoOferta().replace(QLatin1Char('\r'), QLatin1Char('\n')), PainelAtualizacao);
    textoOferta->setObjectName(QStringLiteral("TextoAtualizacao"));
    textoOferta->setWordWrap(true);
    po->addWidget(textoOferta);
    auto* respostas = new QHBoxLayout;
    respostas->addStretch(1);
    BotaoAceitaAtualizacao = new QPushButton(QStringLiteral("Sim"), PainelAtualizacao);
    BotaoAceitaAtualizacao->setObjectName(QStringLiteral("BotaoAceitaAtualizacao"));
    BotaoRecusaAtualizacao = new QPushButton(QStringLiteral("Não"), PainelAtualizacao);
    BotaoRecusaAtualizacao->setObjectName(QStringLiteral("BotaoRecusaAtualizacao"));
    // NoFocus keeps typed keys and Enter in the edits while the panel appears or stays up.
    for (QPushButton* b : {BotaoAceitaAtualizacao, BotaoRecusaAtualizacao}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(72);
        respostas->addWidget(b);
    }
    po->addLayout(respostas);
    connect(BotaoAceitaAtualizacao, &QPushButton::clicked, this, &TFormT01_USUA_Login1::AceitaAtualizacao);
    // Refusing just hides the panel; the dialog's fixed size is recomputed so that it shrinks
    // back.
    connect(BotaoRecusaAtualizacao, &QPushButton::clicked, this, [this] {
        PainelAtualizacao->hide();
        setFixedSize(420, sizeHint().height());
    });
    PainelAtualizacao->hide();
    c->addWidget(PainelAtualizacao);

    auto* lNome = new QLabel(QStringLiteral("Nome do Usuário"), corpo);
    lNome->setObjectName(QStringLiteral("LabelNome"));
    c->addWidget(lNome);
    frNome = new EditTexto(EditTexto::Caixa::Maiusculas, 20, corpo);
    frNome->setObjectName(QStringLiteral("frNome"));
    frNome->addAction(AuxJanelas::icone(QStringLiteral("usuario"), QStringLiteral("suave")), QLineEdit::LeadingPosition);
    lNome->setBuddy(frNome);
    c->addWidget(frNome);
    c->addSpacing(8);

    auto* lSenha = new QLabel(QStringLiteral("Senha"), corpo);
    lSenha->setObjectName(QStringLiteral("LabelSenha"));
    c->addWidget(lSenha);
    frSenha = new EditTexto(EditTexto::Caixa::Maiusculas, 20, corpo);
    frSenha->setObjectName(QStringLiteral("frSenha"));
    frSenha->setEchoMode(QLineEdit::Password);
    frSenha->addAction(AuxJanelas::icone(QStringLiteral("senha"), QStringLiteral("suave")), QLineEdit::LeadingPosition);
    lSenha->setBuddy(frSenha);
    c->addWidget(frSenha);
    c->addSpacing(18);

    auto* botoes = new QHBoxLayout;
    BotaoConfig = new QToolButton(corpo);
    BotaoConfig->setObjectName(QStringLiteral("BotaoConfig"));
    BotaoConfig->setToolTip(QStringLiteral("Configuração"));
    BotaoConfig->setIcon(AuxJanelas::icone(QStringLiteral("configuracao"), QStringLiteral("texto")));
    BotaoConfig->setIconSize(QSize(22, 22));
    BotaoConfig->setAutoRaise(true);
    BotaoConfig->setFocusPolicy(Qt::NoFocus);
    BotaoConfig->setCursor(Qt::PointingHandCursor);
    connect(BotaoConfig, &QToolButton::clicked, this, &TFormT01_USUA_Login1::BotaoConfigClick);
    botoes->addWidget(BotaoConfig);
    botoes->addStretch(1);
    PngSpeedButton1 = new QPushButton(QStringLiteral("Entrar"), corpo);
    PngSpeedButton1->setObjectName(QStringLiteral("PngSpeedButton1"));
    PngSpeedButton1->setProperty("principal", true);
    PngSpeedButton1->setIcon(AuxJanelas::icone(QStringLiteral("entrar"), QStringLiteral("destaqueTexto")));
    PngSpeedButton1->setIconSize(QSize(18, 18));
    PngSpeedButton1->setAutoDefault(false);
    PngSpeedButton1->setMinimumSize(132, 36);
    PngSpeedButton1->setCursor(Qt::PointingHandCursor);
    connect(PngSpeedButton1, &QPushButton::clicked, this, &TFormT01_USUA_Login1::BotaoOKClick);
    botoes->addWidget(PngSpeedButton1);
    c->addLayout(botoes);
    v->addWidget(corpo);

    // Footer: compatibility and maker.
    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->setAttribute(Qt::WA_StyledBackground, true);
    auto* r = new QVBoxLayout(rodape);
    r->setContentsMargins(28, 9, 28, 10);
    r->setSpacing(1);
    auto* compat = new QLabel(QStringLiteral("Compatível com Windows 7, Windows 8 e Windows 10"), rodape);
    compat->setObjectName(QStringLiteral("LabelCompativel"));
    auto* autor = new QLabel(QStringLiteral("Desenvolvido por: Vorrelo Sistemas"), rodape);
    autor->setObjectName(QStringLiteral("LabelDesenvolvido"));
    r->addWidget(compat);
    r->addWidget(autor);
    v->addWidget(rodape);

    GerenciadorEstilos::AplicaFolha(this, AuxJanelas::folhaDialogo()
                                              + GerenciadorEstilos::Fundo(QStringLiteral("#PainelAtualizacao"),
                                                                          QStringLiteral("dicaBase"), QStringLiteral("dicaTexto"))
                                              + QStringLiteral("#PainelAtualizacao { border: 1px solid @borda; border-radius: 4px; }"));

    // The size is fixed, so every show or hide of the panel recomputes the height from sizeHint
    // while the width stays at 420.
    setFixedSize(420, sizeHint().height());
    // Enter moves to the next control; on a button it presses it.
    EnterComoTab::instala(this);
    // The order is name, password, Entrar; the config and update buttons take no focus and are
    // left out.
    setTabOrder(frNome, frSenha);
    setTabOrder(frSenha, PngSpeedButton1);

    // FormCreate: no overlay behind the login; the version line.
    if (Form000)
        Form000->vFlagModal = false;
    frTitulo->setText(QStringLiteral("Versão: ") + DM->vVersao + QStringLiteral(" - ") + DM->vDataVersao);
    frNome->setFocus();

    // Re-activating the application reruns FormActivate. This happens only after the first show
    // and only while this dialog is visible and is the active window, so the tip and the check are
    // never triggered from behind another window.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        if (estado == Qt::ApplicationActive && m_mostrada && isVisible() && isActiveWindow())
            FormActivate();
    });
}

void TFormT01_USUA_Login1::showEvent(QShowEvent* ev)
{
    QDialog::showEvent(ev);
    // Later shows, after a hide, do not rerun the first-show work.
    if (m_mostrada)
        return;
    m_mostrada = true;
    frNome->setFocus();
    // The zero-delay timer lets the show finish before FormShow and FormActivate open their own
    // modal windows on top of it.
    QTimer::singleShot(0, this, [this] {
        FormShow();
        FormActivate();
#ifdef VORRELO_TEST_HOOKS
        if (roteiroAtivo())
            loginRoteirizado();
#endif
    });
}

void TFormT01_USUA_Login1::FormShow()
{
    // An empty or blank host opens the connection setup; if the host is still blank afterwards an
    // error is shown, but the login stays open.
    if (DM->vHost.trimmed().isEmpty()) {
        Ligacoes::AbreConfiguracaoConexao(this);
        if (DM->vHost.trimmed().isEmpty())
            TDM::MyMessage(QStringLiteral("O endereço do servidor do banco de dados não foi informado.\r"
                                          "Verifique a diretiva Host no CONFIG1.INI"),
                           QStringLiteral("OK"), TipoDialogo::Erro, this);
    }
}

void TFormT01_USUA_Login1::FormActivate()
{
    // MostraDica and the message boxes run nested event loops, in which an application activation
    // can call FormActivate again; the flag stops that second run.
    if (m_ativando)
        return;
    m_ativando = true;
    // The dialog can be deleted during a nested loop, so the flag is reset only if the dialog
    // still exists.
    QPointer<TFormT01_USUA_Login1> eu(this);
    try {
        // The update source is asked without waiting for it: the offer shows when its answer comes,
        // whatever the user is doing then (typing, reading an error), and takes none of his keys.
        if (!m_verificacao && !PainelAtualizacao->isVisible())
            m_verificacao = Ligacoes::VerificaAtualizacao(this, [this] { OfereceAtualizacao(); });
        if (DM->vDicaSenha) {
            if (MostraDica(this))
                DesativaDicaSenha();
        }
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
    }
    if (eu)
        m_ativando = false;
}

QString TFormT01_USUA_Login1::TextoOferta()
{
    return QStringLiteral("Já se encontra disponível uma nova atualização para esta versão.\rDeseja realizar a atualização ?");
}

void TFormT01_USUA_Login1::OfereceAtualizacao()
{
    // A second answer while the panel is showing does nothing.
    if (PainelAtualizacao->isVisible())
        return;
    // Shown without taking the focus or the window's activation.
    PainelAtualizacao->show();
    setFixedSize(420, sizeHint().height());
}

void TFormT01_USUA_Login1::AceitaAtualizacao()
{
    PainelAtualizacao->hide();
    setFixedSize(420, sizeHint().height());
    Ligacoes::AbreAtualizacao(this);
}


void TFormT01_USUA_Login1::DesativaDicaSenha()
{
    // Only the file changes: the tip shows again if this window is re-activated in this run.
    DM->GravaConfig({{QStringLiteral("MostraDicaSenha"), QStringLiteral("0")}});
}

void TFormT01_USUA_Login1::BotaoConfigClick()
{
    Ligacoes::AbreConfiguracaoConexao(this);
}

void TFormT01_USUA_Login1::BotaoOKClick()
{
    // Blank entries are rejected before any validation and the focus goes back to the empty field;
    // no attempt is counted.
    if (frNome->text().trimmed().isEmpty()) {
        TDM::MyMessage(QStringLiteral("O nome do usuário precisa ser informado."), QStringLiteral("OK"),
                       TipoDialogo::Erro, this);
        frNome->setFocus();
        return;
    }
    if (frSenha->text().trimmed().isEmpty()) {
        TDM::MyMessage(QStringLiteral("A senha do usuário precisa ser informada."), QStringLiteral("OK"),
                       TipoDialogo::Erro, this);
        frSenha->setFocus();
        return;
    }
    try {
        // A failed check throws ErroVorrelo. Only when the check returns are vUsuario and vLogin
        // set and the dialog accepted. The untrimmed texts are passed on.
        FuncTAB_USUA::ValidaUsuario_USUA(frNome->text(), frSenha->text());
        DM->vUsuario = frNome->text();
        DM->vLogin = true;
        accept();
    } catch (const ErroVorrelo& e) {
        // Failures add up over the dialog's lifetime. Example: the first failure shows the error
        // plus "Tentativa 1 de 3"; the third skips that message and ends the program through
        // EncerraPrograma with SaidaTentativas.
        ++vTentativa;
        if (vTentativa >= 3) {
            TDM::MyMessage(kTerceira, QStringLiteral("OK"), TipoDialogo::Erro, this);
            TForm000::EncerraPrograma(TForm000::SaidaTentativas);
            return;
        }
        TDM::MyMessage(e.mensagem() + QStringLiteral("\rTentativa ") + QString::number(vTentativa) +
                           QStringLiteral(" de 3"),
                       QStringLiteral("OK"), TipoDialogo::Erro, this);
        // Both fields keep their text; the focus returns to the name.
        frNome->setFocus();
    }
}

void TFormT01_USUA_Login1::keyPressEvent(QKeyEvent* ev)
{
    // Unlike the message strip, Esc here rejects the dialog and leaves vLogin untouched.
    if (ev->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(ev);
}

#ifdef VORRELO_TEST_HOOKS
void TFormT01_USUA_Login1::loginRoteirizado()
{
    // Each call uses one entry. Example: "ADMIN:ADMIN" types ADMIN in both fields. An entry
    // without ':' becomes the name with an empty password, which BotaoOKClick refuses without
    // counting an attempt.
    QStringList& entradas = entradasRoteiro();
    // With no entries left, the dialog ends as a cancel.
    if (entradas.isEmpty()) {
        reject();
        return;
    }
    const QString entrada = entradas.takeFirst();
    const int dois = entrada.indexOf(QLatin1Char(':'));
    digita(frNome, dois < 0 ? entrada : entrada.left(dois));
    digita(frSenha, dois < 0 ? QString() : entrada.mid(dois + 1));
    BotaoOKClick();
    // While the dialog is still open and not accepted, the next entry is tried from the event loop
    // rather than by recursion.
    if (isVisible() && result() != QDialog::Accepted)
        QTimer::singleShot(0, this, &TFormT01_USUA_Login1::loginRoteirizado);
}
#endif
