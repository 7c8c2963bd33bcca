/*
 * Requisition server calls. Each routine forwards to FuncTAB_Movimento with DM's T14_REQU event
 * object and this unit's vErroServidor. This includes the printed-note query Consulta.
 */
#include "FuncTAB_REQU.h"

#include "FuncTAB_Movimento.h"

#include "shell/DataModu.h"

namespace FuncTAB_REQU {

QString vErroServidor;
int vCampoErro = 0;

void Valida_REQU(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    vCampoErro = 1;
    // The requisitioner is required through T14_NumUsuario as trimmed text.
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T14_NumUsuario", QStringLiteral("O nome do requisitante precisa ser informado."));
    vCampoErro = 2;
    FuncTAB_Movimento::ExigeDataDocumento(vMestre, u"T14_Data");
    vCampoErro = 3;
    FuncTAB_Movimento::ExigeItens(vItens, QStringLiteral("É necessário informar pelo menos um item para gravar a requisição."));
}

void ConsultaMaster_REQU(T14Parametros vParametros)
{
    FuncTAB_Movimento::ConsultaMaster(DM->DWClientEventsT14_REQU, vParametros, vErroServidor);
}

void ConsultaDetail_REQU(T14Parametros vParametros)
{
    FuncTAB_Movimento::ConsultaDetail(DM->DWClientEventsT14_REQU, vParametros, vErroServidor);
}

void Consulta_REQU(T14Parametros vParametros)
{
    FuncTAB_Movimento::Consulta(DM->DWClientEventsT14_REQU, vParametros, vErroServidor);
}

void Grava_REQU(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    // The answer text is dropped; the caller learns only that Grava did not throw.
    FuncTAB_Movimento::Grava(DM->DWClientEventsT14_REQU, vMestre, vItens, vErroServidor);
}

void Exclui_REQU(qint64 vNumero)
{
    FuncTAB_Movimento::Exclui(DM->DWClientEventsT14_REQU, 14, u"NumRequis", vNumero, vErroServidor);
}

}
