#pragma once
// Server calls of the lots (server-event object of T05_LOTE). Lots are created by the entries; here
// they are listed, looked up for the entry, exit and loss windows, changed and deleted.
#include "platform/dataset/TabelaMemoria.h"

#include <QDate>
#include <QString>

namespace FuncTAB_LOTE {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_LOTE under way: 1 code, 2 validity.
extern int vCampoErro;

// The checks of a lot's current row, in order; the first failure throws its message.
//  1. T05_Lote trimmed empty: "É necessário informar o lote."
//  2. T05_Validade empty: "É necessário informar a validade do lote."
void Valida_LOTE(const TabelaMemoria& vTabela);
// "Consulta": the lots whose code begins with vFiltro (sent as given), deactivated ones when asked.
void Consulta_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "Grava": the lot's row; throws the answer unless it reads as a whole number other than 0.
void Grava_LOTE(const TabelaMemoria& vTabela);
// "Exclui" (Flag 5, NumLote, NumUsuario); throws the answer unless it is "OK".
void Exclui_LOTE(qint64 vNumLote);
// "ConsultaLoteMaterial": the material's lot of that code (sent trimmed), or no row.
void ConsultaLoteMaterial_LOTE(TabelaMemoria& vTabela, const QString& vLote, const QString& vNumMaterial);
// "ConsultaLookupLote": the lots of the material whose number is vFiltro (every material's when it is
// empty), deactivated ones when asked.
void ConsultaLookupLote_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "ConsultaLookLote2": the material's lots a new exit may draw from (Desativados travels as text).
void ConsultaLookLote2_LOTE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "ConsultaPrimeiroLote": the date of the lot's first entry. The table is closed and loaded with the
// answer; without a row: "Erro no acesso à consulta da primeira entrada desse lote."
QDate ConsultaPrimeiroLote_LOTE(TabelaMemoria& vTabela, const QString& vNumLote);

}
