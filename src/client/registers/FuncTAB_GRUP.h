#pragma once
// Server calls of the groups of materials (server-event object of table T06_GRUP).
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_GRUP {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;

// Refuses a row whose name (T06_Grupo), trimmed, is empty.
void Valida_GRUP(const TabelaMemoria& vTabela);
// "Consulta": the groups whose name begins with vFiltro (all for an empty text), deactivated ones
// only when vDesativados. Loads the answer (fields and rows) into the table when the call ran; a
// failure the server reports leaves the table as it was.
void Consulta_GRUP(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "Grava": sends the table's visible row(s); throws the answer unless it reads as a number other
// than 0. Returns that number (the group's).
qint64 Grava_GRUP(const TabelaMemoria& vTabela);
// "Exclui": deletes the group (Flag 6); throws the answer unless it is "OK".
void Exclui_GRUP(qint64 vNumero);

// The look-up lists of the windows (DM->MemGrupo_Inc, DM->MemGrupo_Alt): active groups only.
// RelerLista closes the list and loads it again (the windows' "Reler lista de grupos" button);
// GaranteLista loads it only when it is not open.
void RelerLista_GRUP(TabelaMemoria& vLista);
void GaranteLista_GRUP(TabelaMemoria& vLista);

}
