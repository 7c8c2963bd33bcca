/*
 * Purchase-order server calls. Each routine forwards to FuncTAB_Movimento with DM's T10_PEDI event
 * object and this unit's vErroServidor. Grava_PEDI alone turns the answer into a number.
 */
#include "FuncTAB_PEDI.h"

#include "FuncTAB_Movimento.h"

#include "shell/DataModu.h"

namespace FuncTAB_PEDI {

QString vErroServidor;
int vCampoErro = 0;

void Valida_PEDI(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    vCampoErro = 1;
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T10_NumFornec", QStringLiteral("O fornecedor precisa ser informado."));
    vCampoErro = 2;
    FuncTAB_Movimento::ExigeDataDocumento(vMestre, u"T10_Data");
    vCampoErro = 3;
    FuncTAB_Movimento::ExigeItens(vItens, QStringLiteral("É necessário informar pelo menos um item para gravar o pedido."));
}

void ConsultaMaster_PEDI(T10Parametros vParametros)
{
    FuncTAB_Movimento::ConsultaMaster(DM->DWClientEventsT10_PEDI, vParametros, vErroServidor);
}

void ConsultaDetail_PEDI(T10Parametros vParametros)
{
    FuncTAB_Movimento::ConsultaDetail(DM->DWClientEventsT10_PEDI, vParametros, vErroServidor);
}

qint64 Grava_PEDI(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    // Grava has already thrown unless the answer reads as a non-zero whole number. The text is
    // then trimmed and converted; for example, " 57 " gives 57.
    return FuncTAB_Movimento::Grava(DM->DWClientEventsT10_PEDI, vMestre, vItens, vErroServidor).trimmed().toLongLong();
}

void Exclui_PEDI(qint64 vNumero)
{
    FuncTAB_Movimento::Exclui(DM->DWClientEventsT10_PEDI, 10, u"NumPedido", vNumero, vErroServidor);
}

}
