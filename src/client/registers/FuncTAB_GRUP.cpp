/*
 * Wraps the material-group server events on the T06_GRUP object. It offers a name check before
 * saving and builds the windows' active-group lists from an empty-filter query.
 */
#include "FuncTAB_GRUP.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

namespace FuncTAB_GRUP {

QString vErroServidor;

void Valida_GRUP(const TabelaMemoria& vTabela)
{
    if (vTabela.comoTexto(u"T06_Grupo").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome do grupo."));
}

void Consulta_GRUP(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT06_GRUP, u"Consulta", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}

qint64 Grava_GRUP(const TabelaMemoria& vTabela)
{
    return ChamadaServidor::grava(DM->DWClientEventsT06_GRUP, vTabela, vErroServidor);
}

void Exclui_GRUP(qint64 vNumero)
{
    // Sends flag 6, with the number in parameter NumGrupo.
    ChamadaServidor::exclui(DM->DWClientEventsT06_GRUP, 6, u"NumGrupo", vNumero, vErroServidor);
}

void RelerLista_GRUP(TabelaMemoria& vLista)
{
    // Closing first means a failed query leaves the list closed, so the next GaranteLista_GRUP
    // tries again.
    vLista.fecha();
    Consulta_GRUP(vLista, QString(), false);
}

void GaranteLista_GRUP(TabelaMemoria& vLista)
{
    if (!vLista.aberta())
        RelerLista_GRUP(vLista);
}

}
