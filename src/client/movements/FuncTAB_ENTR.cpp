/*
 * Stock-entry server calls. Each routine forwards to the matching FuncTAB_Movimento routine with
 * DM's T12_ENTR event object and this unit's own vErroServidor, so a failure report lands here and
 * not in another document's unit.
 */
#include "FuncTAB_ENTR.h"

#include "FuncTAB_Movimento.h"

#include "shell/DataModu.h"

namespace FuncTAB_ENTR {

QString vErroServidor;
int vCampoErro = 0;

void Valida_ENTR(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    // vCampoErro is set before each check, so when one throws the caller can tell which field
    // failed.
    vCampoErro = 1;
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T12_NumFornec", QStringLiteral("O fornecedor precisa ser informado."));
    vCampoErro = 2;
    FuncTAB_Movimento::ExigeDataDocumento(vMestre, u"T12_Data");
    vCampoErro = 3;
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T12_NF", QStringLiteral("O documento de entrada precisa ser informado."));
    vCampoErro = 4;
    FuncTAB_Movimento::ExigeItens(vItens, QStringLiteral("É necessário informar pelo menos um item para gravar a entrada de materiais."));
}

void ConsultaMaster_ENTR(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaMaster(DM->DWClientEventsT12_ENTR, vParametros, vErroServidor);
}

void ConsultaDetail_ENTR(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaDetail(DM->DWClientEventsT12_ENTR, vParametros, vErroServidor);
}

QString Grava_ENTR(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    // Unlike Grava_PEDI, the answer goes back untrimmed and unconverted, exactly as Grava returned
    // it.
    return FuncTAB_Movimento::Grava(DM->DWClientEventsT12_ENTR, vMestre, vItens, vErroServidor);
}

void Exclui_ENTR(qint64 vNumero)
{
    FuncTAB_Movimento::Exclui(DM->DWClientEventsT12_ENTR, 12, u"NumEntrada", vNumero, vErroServidor);
}

}
