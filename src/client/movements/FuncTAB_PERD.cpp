/*
 * Loss server calls. Each routine forwards to FuncTAB_Movimento with DM's T18_PERD event object
 * and this unit's vErroServidor. This includes the printed-note query Consulta.
 */
#include "FuncTAB_PERD.h"

#include "FuncTAB_Movimento.h"

#include "shell/DataModu.h"

namespace FuncTAB_PERD {

QString vErroServidor;
int vCampoErro = 0;

void Valida_PERD(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    vCampoErro = 1;
    // Losses require no party, so the date is check 1 and the cause is check 2.
    FuncTAB_Movimento::ExigeDataDocumento(vMestre, u"T18_Data");
    vCampoErro = 2;
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T18_Obs1", QStringLiteral("É necessário informar o que ocasionou esta perda."), false);
    vCampoErro = 3;
    FuncTAB_Movimento::ExigeItens(vItens, QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."));
}

void ConsultaMaster_PERD(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaMaster(DM->DWClientEventsT18_PERD, vParametros, vErroServidor);
}

void ConsultaDetail_PERD(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaDetail(DM->DWClientEventsT18_PERD, vParametros, vErroServidor);
}

void Consulta_PERD(TParametros vParametros)
{
    FuncTAB_Movimento::Consulta(DM->DWClientEventsT18_PERD, vParametros, vErroServidor);
}

void Grava_PERD(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    // The server's answer text is dropped. Grava still throws when the answer is not a non-zero
    // whole number.
    FuncTAB_Movimento::Grava(DM->DWClientEventsT18_PERD, vMestre, vItens, vErroServidor);
}

void Exclui_PERD(qint64 vNumero)
{
    FuncTAB_Movimento::Exclui(DM->DWClientEventsT18_PERD, 18, u"NumPerda", vNumero, vErroServidor);
}

}
