#pragma once
// Server calls of the cost centres (server-event object of table T07_CENC).
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_CENC {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;

// Refuses a row whose name (T07_CentroCusto), trimmed, is empty.
void Valida_CENC(const TabelaMemoria& vTabela);
// "Consulta": the cost centres whose name begins with vFiltro (all for an empty text), deactivated ones
// only when vDesativados. Loads the answer (fields and rows) into the table when the call ran; a
// failure the server reports leaves the table as it was.
void Consulta_CENC(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "Grava": sends the table's visible row(s); throws the answer unless it reads as a number other
// than 0. Returns that number (the cost centre's).
qint64 Grava_CENC(const TabelaMemoria& vTabela);
// "Exclui": deletes the cost centre (Flag 7); throws the answer unless it is "OK".
void Exclui_CENC(qint64 vNumero);

// The look-up lists of the windows (DM->MemCenCusto_Inc, DM->MemCenCusto_Alt): active cost centres only.
// RelerLista closes the list and loads it again (the windows' refresh button);
// GaranteLista loads it only when it is not open.
void RelerLista_CENC(TabelaMemoria& vLista);
void GaranteLista_CENC(TabelaMemoria& vLista);

}
