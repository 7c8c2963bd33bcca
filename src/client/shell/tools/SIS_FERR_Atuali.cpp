/*
 * Runs the update window. The constructor shows a warning line and a centred, read-only notice. OK
 * checks for an update under a wait cursor, installs a version that was found, and asks the server
 * module to update when a session exists. It then reports one outcome and closes the dialog.
 * VerificaSilenciosa is a separate static path that starts a background check with a single
 * 15-second deadline and shows nothing.
 */
#include "SIS_FERR_Atuali.h"

#include "FuncSIS_FERR.h"
#include "shell/DataModu.h"
#include "shell/Funcoes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A read-only text with every line centred.
QTextEdit* memoCentrado(QWidget* pai, const QStringList& linhas)
{
    // Rich text is refused so the lines stay plain; each line becomes a block of the document.
    auto* m = new QTextEdit(pai);
    m->setReadOnly(true);
    m->setAcceptRichText(false);
    m->setPlainText(linhas.join(QLatin1Char('\n')));
    QTextCursor c(m->document());
    // The whole document is selected so that the merged alignment reaches every block, not only
    // the first.
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(f);
    return m;
}

struct CursorEspera {
    // Restoring in the destructor brings back the normal cursor even when the wrapped call throws.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString TFormSIS_FERR_Atuali::MensagemSemAtualizacao()
{
    return QStringLiteral("Não existe atualização disponível no momento.");
}

QString TFormSIS_FERR_Atuali::MensagemInacessivel()
{
    // Lines are separated with "\r", as in the other messages passed to TDM::MyMessage here.
    return QStringLiteral("Ocorreu um erro na atualização.\rCausas possíveis:\rHouve um problema na conexão com a internet.");
}

QString TFormSIS_FERR_Atuali::MensagemNaoVerificada()
{
    return QStringLiteral("A atualização obtida não pôde ser verificada e foi descartada.");
}

TFormSIS_FERR_Atuali::TFormSIS_FERR_Atuali(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormSIS_FERR_Atuali"), QStringLiteral("Atualização do Software"),
                       QStringLiteral("Procura uma versão mais recente e a instala."), pai)
{
    Label1 = new QLabel(QStringLiteral("Execute a opção \"Reordenar Arquivos\" assim que concluir esta operação."), Corpo);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layoutCorpo->addWidget(Label1);
    Memo1 = memoCentrado(Corpo, {QStringLiteral("LEIA COM ATENÇÃO"), QString(),
                                      QStringLiteral("Esta opção verifica se existe alguma atualização deste "),
                                      QStringLiteral("software."), QString(),
                                      QStringLiteral("Se existir, a atualização irá iniciar imediatamente."), QString(),
                                      QStringLiteral("É necessário estar conectado à  Internet."), QString(),
                                      QStringLiteral("Não cancele a atualização após iniciada."), QString(),
                                      QStringLiteral("O módulo server também será atualizado. "),
                                      QStringLiteral("Caso ele fique em outro computador verifique se"),
                                      QStringLiteral("a atualização do servidor foi realizada."), QString(),
                                      QStringLiteral("É necessário que os dois módulos estejam na mesma versão.")});
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(280);
    layoutCorpo->addWidget(Memo1, 1);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"));
    BotaoOK = adicionaBotao(QStringLiteral("BotaoOK"), QStringLiteral("Atualizar"), QStringLiteral("atualizar"),
                            QStringLiteral("Verifica e atualiza o software."), true);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormSIS_FERR_Atuali::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormSIS_FERR_Atuali::BotaoFecharClick);
    defineFolhaExtra(QStringLiteral("#Corpo #Label1 { font-weight: bold; }"
                                    "#Memo1 { border: 1px solid @borda; border-radius: 4px; background: @janela;"
                                    "  color: @texto; padding: 6px; }"));
    setTabOrder(BotaoOK, BotaoFechar);
    setFixedWidth(480);
    BotaoOK->setFocus();
}

VerificacaoEmSegundoPlano* TFormSIS_FERR_Atuali::VerificaSilenciosa(QObject* dono)
{
    VerificadorAtualizacao::Config c = VerificadorAtualizacao::ConfigDoPrograma();
    // A blank or whitespace-only source starts nothing and returns nullptr, and callers must allow
    // for that.
    if (c.fonte.trimmed().isEmpty())
        return nullptr;
    // The check gets 15 s in all, whatever part of them the connection or the answer takes: the
    // transfer's own limits never end it sooner.
    const int prazoMs = 15000;
    c.tempoConexaoMs = prazoMs;
    c.tempoLeituraMs = prazoMs;
    auto* v = new VerificacaoEmSegundoPlano(c, prazoMs, dono);
    v->inicia();
    return v;
}

void TFormSIS_FERR_Atuali::BotaoOKClick()
{
    using R = VerificadorAtualizacao::Resultado;
    VerificadorAtualizacao atualizador(VerificadorAtualizacao::ConfigDoPrograma());
    R r;
    {
        CursorEspera espera;
        r = atualizador.verifica();
    }
    // Only Disponivel leads to installation, and r is then replaced by what instala returns. For
    // example, Disponivel followed by a good install becomes Instalada, which ends in the restart
    // question.
    if (r == R::Disponivel) {
        TDM::MyMessage(QStringLiteral("Existe uma nova versão do Vorrelo (atualização %1).\r\r"
                                      "Após completar a atualização, execute a opção \"Reordenar Arquivos\" do menu "
                                      "Ferramentas.\r"
                                      "As correções e novidades de cada versão estão em \"Histórico das Correções e "
                                      "Modificações\".\r"
                                      "Algum programa antivírus pode indicar, por engano, a presença de vírus após a "
                                      "atualização.")
                           .arg(atualizador.info().versao),
                       QStringLiteral("OK"), TipoDialogo::Informacao, this);
        // The wait cursor stays on for the whole installation and goes away at the end of the if
        // block.
        CursorEspera espera;
        r = atualizador.instala();
    }

    // The server module is asked to update itself after the check, whatever it found. That event needs
    // a session: when the window comes from the login window's offer nobody has logged in yet, so only
    // this program is updated and the server is not asked (it would only refuse without a session).
    // A refusal of the server is told first, then what became of this program's update, so neither
    // hides the other.
    if (!DM->RESTClientPooler1.sessao().isEmpty()) {
        try {
            CursorEspera espera;
            // Success is ignored here; only a thrown refusal is shown, before the program's own
            // outcome.
            FuncSIS_FERR::AtualizaServidor_FERR();
        } catch (const ErroVorrelo& e) {
            TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        }
    }

    switch (r) {
    case R::SemFonte:
    case R::SemAtualizacao:
        AutoUpgrader1NoUpdateAvailable();
        break;
    case R::Inacessivel:
        AutoUpgrader1HostUnreachable();
        break;
    case R::NaoVerificada:
    // An r still equal to Disponivel at this point means instala returned it, and it is reported
    // like a package that failed verification.
    case R::Disponivel:
        TDM::MyMessage(MensagemNaoVerificada(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        break;
    case R::FalhaInstalacao:
        TDM::MyMessage(QStringLiteral("Não foi possível instalar a atualização: %1.").arg(atualizador.detalhe()),
                       QStringLiteral("OK"), TipoDialogo::Erro, this);
        break;
    case R::Instalada:
        // The dialog is accepted before the restart question, so the question is parented on the
        // main window, and the return skips the final reject.
        accept();
        AutoUpgrader1EndUpgrade();
        return;
    }
    // Every outcome other than Instalada ends with the dialog rejected.
    reject();
}

void TFormSIS_FERR_Atuali::AutoUpgrader1NoUpdateAvailable()
{
    // When the dialog is hidden, the message is not shown and the dialog is not rejected.
    if (!isVisible())
        return;
    TDM::MyMessage(MensagemSemAtualizacao(), QStringLiteral("OK"), TipoDialogo::Informacao, this);
    reject();
}

void TFormSIS_FERR_Atuali::AutoUpgrader1HostUnreachable()
{
    if (!isVisible())
        return;
    TDM::MyMessage(MensagemInacessivel(), QStringLiteral("OK"), TipoDialogo::Erro, this);
    reject();
}

void TFormSIS_FERR_Atuali::AutoUpgrader1EndUpgrade()
{
    // The main window is the parent because this dialog was already accepted and hidden when the
    // question is asked.
    if (TDM::MyMessage(QStringLiteral("A atualização foi instalada.\rDeseja reiniciar o programa agora ?"),
                       QStringLiteral("YesNo"), TipoDialogo::Confirmacao, TDM::JanelaPrincipal())
        == TDM::RespostaSim)
        ReiniciaPrograma();
}

void TFormSIS_FERR_Atuali::BotaoFecharClick()
{
    reject();
}
