/*
 * Each function sends one event of the T01_USUA server-event object through ChamadaServidor and
 * leaves its failure report in the shared vErroServidor, which the next call of this unit
 * replaces. ValidaUsuario_USUA turns the answer into the logged-in user's number in
 * DM->vNumUsuario. Valida_USUA checks the current row locally, without the server, and records in
 * vCampoErro how far it got.
 */
#include "FuncTAB_USUA.h"

#include "ChamadaServidor.h"
#include "DataModu.h"

namespace FuncTAB_USUA {

QString vErroServidor;
// It keeps its last value after a passing check, so it reads 2 once Valida_USUA succeeds.
int vCampoErro = 0;

void ValidaUsuario_USUA(const QString& vUsuario, const QString& vSenha)
{
    const ParametrosEvento params = ChamadaServidor::envia(
        DM->DWClientEventsT01_USUA, u"ValidaUsuario", vErroServidor,
        [&](ParametrosEvento& p) {
            p[u"Usuario"].defineTexto(vUsuario);
            p[u"Senha"].defineTexto(vSenha);
        },
        ChamadaServidor::LimpaErro::Sim);
    // The answer stands here whether the event ran or the server reported a failure (then it is empty).
    vErroServidor = ChamadaServidor::resposta(params);
    // An answer of "17" makes the user 17; any value below 1, such as 0, is refused.
    const qint64 numero = ChamadaServidor::numeroResposta(vErroServidor);
    if (numero < 1)
        throw ErroVorrelo(QStringLiteral("Usuário não cadastrado, desativado e/ou senha incorreta."));
    DM->vNumUsuario = int(numero);
}

void Valida_USUA(const TabelaMemoria& vTabela)
{
    // Set before each check so a caller catching the exception knows which field failed. The text
    // is trimmed, so a name of only spaces counts as blank and leaves 1.
    vCampoErro = 1;
    if (vTabela.comoTexto(u"T01_Usuario").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome do usuário."));
    vCampoErro = 2;
    if (vTabela.comoTexto(u"T01_Senha").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar a senha do usuário."));
}

void Consulta_USUA(TabelaMemoria& vTabela, const QString& vFiltro)
{
    ChamadaServidor::consulta(DM->DWClientEventsT01_USUA, u"Consulta", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) { p[u"Filtro"].defineTexto(vFiltro); });
}

void Grava_USUA(const TabelaMemoria& vTabela)
{
    ChamadaServidor::grava(DM->DWClientEventsT01_USUA, vTabela, vErroServidor);
}

void Exclui_USUA(qint64 vNumero)
{
    ChamadaServidor::exclui(DM->DWClientEventsT01_USUA, 1, u"NumFunc", vNumero, vErroServidor);
}

void NovaSenha_USUA(const QString& vNumUsuario, const QString& vSenha1, const QString& vSenha2)
{
    const ParametrosEvento params = ChamadaServidor::envia(
        DM->DWClientEventsT01_USUA, u"NovaSenha", vErroServidor,
        [&](ParametrosEvento& p) {
            p[u"NumUsuario"].defineTexto(vNumUsuario);
            p[u"Senha1"].defineTexto(vSenha1);
            p[u"Senha2"].defineTexto(vSenha2);
        },
        ChamadaServidor::LimpaErro::Sim);
    ChamadaServidor::exigeOK(ChamadaServidor::resposta(params), vErroServidor);
}

bool ConsultaAcessos_USUA(qint64 vNumUsuario, TabelaMemoria& vTabela)
{
    ChamadaServidor::consulta(DM->DWClientEventsT01_USUA, u"ConsultaAcessos", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) { p[u"NumUsuario"].defineTexto(QString::number(vNumUsuario)); },
                              ChamadaServidor::AlvoNaFalha::Fecha);
    // False covers both a failed call and a user with no rows.
    if (!vTabela.aberta() || vTabela.vazia())
        return false;
    // Leaves the table on its first row so the caller reads the rows from the start.
    vTabela.primeiro();
    return true;
}

void GravaAcessos_USUA(const TabelaMemoria& vTabela)
{
    ChamadaServidor::gravaOK(DM->DWClientEventsT01_USUA, vTabela, vErroServidor, u"GravaAcessos");
}

}
