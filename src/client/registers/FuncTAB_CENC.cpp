/*
 * Wraps the cost-centre server events. Each call goes through ChamadaServidor with the T07_CENC
 * event object and records a failure in vErroServidor. The list helpers reuse Consulta_CENC with
 * an empty filter and without deactivated rows.
 */
#include "FuncTAB_CENC.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

namespace FuncTAB_CENC {

QString vErroServidor;

void Valida_CENC(const TabelaMemoria& vTabela)
{
    if (vTabela.comoTexto(u"T07_CentroCusto").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome do centro de custo."));
}

void Consulta_CENC(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT07_CENC, u"Consulta", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}

qint64 Grava_CENC(const TabelaMemoria& vTabela)
{
    return ChamadaServidor::grava(DM->DWClientEventsT07_CENC, vTabela, vErroServidor);
}

void Exclui_CENC(qint64 vNumero)
{
    // Sends flag 7, with the number in parameter NumCC.
    ChamadaServidor::exclui(DM->DWClientEventsT07_CENC, 7, u"NumCC", vNumero, vErroServidor);
}

void RelerLista_CENC(TabelaMemoria& vLista)
{
    // Closing first means a failed query leaves the list closed, so the next GaranteLista_CENC
    // tries again.
    vLista.fecha();
    Consulta_CENC(vLista, QString(), false);
}

void GaranteLista_CENC(TabelaMemoria& vLista)
{
    if (!vLista.aberta())
        RelerLista_CENC(vLista);
}

}
