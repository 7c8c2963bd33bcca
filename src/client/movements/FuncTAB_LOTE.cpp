/*
 * Lot server calls, all on DM's T05_LOTE event object and this unit's vErroServidor. Unlike the
 * movement units, it calls ChamadaServidor directly rather than through FuncTAB_Movimento. Each
 * query fills its event's parameters in a lambda, and its answer goes into the table the caller
 * passes.
 */
#include "FuncTAB_LOTE.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

namespace FuncTAB_LOTE {

QString vErroServidor;
int vCampoErro = 0;

void Valida_LOTE(const TabelaMemoria& vTabela)
{
    vCampoErro = 1;
    // The code is trimmed, so a code made only of blanks fails.
    if (vTabela.comoTexto(u"T05_Lote").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o lote."));
    vCampoErro = 2;
    // Validity is tested as raw text only: it is neither trimmed nor read as a date here.
    if (vTabela.comoTexto(u"T05_Validade").isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar a validade do lote."));
}

void Consulta_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT05_LOTE, u"Consulta", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  // Desativados goes as a boolean here and in ConsultaLookupLote,
                                  // but as the text "True"/"False" in ConsultaLookLote2.
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}

void Grava_LOTE(const TabelaMemoria& vTabela)
{
    ChamadaServidor::grava(DM->DWClientEventsT05_LOTE, vTabela, vErroServidor);
}

void Exclui_LOTE(qint64 vNumLote)
{
    ChamadaServidor::exclui(DM->DWClientEventsT05_LOTE, 5, u"NumLote", vNumLote, vErroServidor);
}

void ConsultaLoteMaterial_LOTE(TabelaMemoria& vTabela, const QString& vLote, const QString& vNumMaterial)
{
    ChamadaServidor::consulta(DM->DWClientEventsT05_LOTE, u"ConsultaLoteMaterial", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  // Only the lot code is trimmed; the material number goes as
                                  // given.
                                  p[u"Lote"].defineTexto(vLote.trimmed());
                                  p[u"NumMaterial"].defineTexto(vNumMaterial);
                              });
}

void ConsultaLookupLote_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT05_LOTE, u"ConsultaLookupLote", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}

void ConsultaLookLote2_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT05_LOTE, u"ConsultaLookLote2", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineTexto(vDesativados ? QStringLiteral("True")
                                                                             : QStringLiteral("False"));
                              });
}

QDate ConsultaPrimeiroLote_LOTE(TabelaMemoria& vTabela, const QString& vNumLote)
{
    // Fecha is passed only in this routine of the unit; it tells consulta to close vTabela when
    // the call fails.
    ChamadaServidor::consulta(DM->DWClientEventsT05_LOTE, u"ConsultaPrimeiroLote", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) { p[u"NumLote"].defineTexto(vNumLote); },
                              ChamadaServidor::AlvoNaFalha::Fecha);
    // A closed table, an empty one, or one with no current row all give the same fixed message, so
    // T12_Data is read only from a positioned row.
    if (!vTabela.aberta() || vTabela.vazia() || vTabela.linhaAtual() < 0)
        throw ErroVorrelo(QStringLiteral("Erro no acesso à consulta da primeira entrada desse lote."));
    // The date is the entry table's T12_Data of the row the server answered.
    return vTabela.comoData(u"T12_Data");
}

}
