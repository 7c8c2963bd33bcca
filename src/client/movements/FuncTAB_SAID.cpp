/*
 * Stock-exit server calls on DM's T16_SAID event object and this unit's vErroServidor. Most
 * routines forward to FuncTAB_Movimento. CalculaCusto_SAID calls ChamadaServidor directly and
 * returns a single value read from the answer's table.
 */
#include "FuncTAB_SAID.h"

#include "FuncTAB_Movimento.h"

#include "shell/DataModu.h"
#include "shell/ChamadaServidor.h"

namespace FuncTAB_SAID {

QString vErroServidor;
int vCampoErro = 0;

void Valida_SAID(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    vCampoErro = 1;
    FuncTAB_Movimento::ExigeTexto(vMestre, u"T16_NumCC", QStringLiteral("O nome do centro de custo precisa ser informado."));
    vCampoErro = 2;
    FuncTAB_Movimento::ExigeDataDocumento(vMestre, u"T16_Data");
    vCampoErro = 3;
    FuncTAB_Movimento::ExigeItens(vItens, QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."));
}

void ConsultaMaster_SAID(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaMaster(DM->DWClientEventsT16_SAID, vParametros, vErroServidor);
}

void ConsultaDetail_SAID(TParametros vParametros)
{
    FuncTAB_Movimento::ConsultaDetail(DM->DWClientEventsT16_SAID, vParametros, vErroServidor);
}

void Consulta_SAID(TParametros vParametros)
{
    FuncTAB_Movimento::Consulta(DM->DWClientEventsT16_SAID, vParametros, vErroServidor);
}

QString Grava_SAID(const TabelaMemoria& vMestre, const TabelaMemoria& vItens)
{
    return FuncTAB_Movimento::Grava(DM->DWClientEventsT16_SAID, vMestre, vItens, vErroServidor);
}

void Exclui_SAID(qint64 vNumero)
{
    FuncTAB_Movimento::Exclui(DM->DWClientEventsT16_SAID, 16, u"NumSaida", vNumero, vErroServidor);
}

double CalculaCusto_SAID(const QString& vNumMaterial, const QString& vData)
{
    // The answer goes into DM's shared MemTable1 and replaces whatever that table held.
    TabelaMemoria& t = DM->MemTable1;
    ChamadaServidor::consulta(DM->DWClientEventsT16_SAID, u"CalculaCusto", t, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"NumMaterial"].defineTexto(vNumMaterial);
                                  p[u"Data"].defineTexto(vData);
                              },
                              ChamadaServidor::AlvoNaFalha::Fecha);
    // A table closed by Fecha after a reported failure, or an answer without rows, yields 0 rather
    // than throwing.
    if (!t.aberta() || t.vazia())
        return 0;
    // The cost is read from the table's current row.
    return t.comoFloat(u"qCustoMedio");
}

}
