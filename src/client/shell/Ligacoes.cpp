/*
 * Thin forwarding bodies. Each settings or tools window is built on the stack with the caller as
 * parent, run modal with exec() and destroyed on return, so nothing outlives the call. The style
 * functions pass straight to GerenciadorEstilos.
 */
#include "Ligacoes.h"

#include "Client_Config.h"
#include "DataModu.h"
#include "Estilos.h"
#include "T03_CONF_Altera.h"
#include "tools/SIS_FERR_Atuali.h"
#include "tools/SIS_FERR_Backup.h"
#include "tools/SIS_FERR_Restor.h"
#include "tools/SIS_FERR_Sobre1.h"

namespace Ligacoes {

bool AbreConfiguracaoConexao(QWidget* dono)
{
    TFormClient_Config janela(dono);
    janela.exec();
    // Read after exec() returns and before the window is destroyed at the end of the scope.
    return janela.gravou();
}

void AbreConfiguracaoSistema(QWidget* dono)
{
    TFormT03_CONF_Altera janela(dono);
    janela.exec();
}

void AbreBackup(QWidget* dono)
{
    TFormSIS_FERR_Backup janela(dono);
    janela.exec();
}

void AbreRestore(QWidget* dono)
{
    TFormSIS_FERR_Restor janela(dono);
    janela.exec();
}

void AbreAtualizacao(QWidget* dono)
{
    TFormSIS_FERR_Atuali janela(dono);
    janela.exec();
}

void AbreSobre(QWidget* dono)
{
    // The box asks the server for its version as it is made: when the server cannot be reached the
    // failure is shown and the box does not open.
    try {
        TFormSIS_FERR_Sobre1 janela(dono);
        janela.exec();
    } catch (const ErroVorrelo& e) {
        // The error stops here; it is shown with the caller as owner and does not reach the menu
        // that asked for the box.
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, dono);
    }
}

QObject* VerificaAtualizacao(QObject* dono, std::function<void()> haAtualizacao)
{
    VerificacaoEmSegundoPlano* v = TFormSIS_FERR_Atuali::VerificaSilenciosa(dono);
    if (!v)
        return nullptr;
    // v is the connection's context, so the connection ends with v. After its first result,
    // whatever it is, v schedules its own deletion. The callback runs only for Disponivel.
    QObject::connect(v, &VerificacaoEmSegundoPlano::concluida, v,
                     [v, haAtualizacao = std::move(haAtualizacao)](VerificadorAtualizacao::Resultado r) {
                         v->deleteLater();
                         if (r == VerificadorAtualizacao::Resultado::Disponivel)
                             haAtualizacao();
                     });
    return v;
}

QStringList NomesEstilos()
{
    return GerenciadorEstilos::Nomes();
}

bool AplicaEstilo(const QString& nome)
{
    return GerenciadorEstilos::Aplica(nome);
}

QString EstiloAtual()
{
    return GerenciadorEstilos::Atual();
}

} // namespace Ligacoes
