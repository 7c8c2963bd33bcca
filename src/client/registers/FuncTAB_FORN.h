#pragma once
// Server calls of the suppliers (server-event object of table T08_FORN).
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_FORN {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_FORN that failed last: 1 name, 2 tax number, 3 e-mail.
// Grava_FORN leaves it as the checks left it.
extern int vCampoErro;

// The checks of a supplier's current row, in order; the first failure throws its message.
//  1. T08_Fornecedor trimmed empty: "É necessário informar o nome do fornecedor."
//  2. T08_CNPJ not empty and not a valid CNPJ (14 digits) or CPF: "O CNPJ (ou CPF) informado não é válido."
//  3. T08_Email not empty and not an address: "O email informado não é válido."
void Valida_FORN(const TabelaMemoria& vTabela);
// "Consulta": the suppliers whose name begins with vFiltro (all for an empty text), deactivated ones
// only when vDesativados. Loads the answer when the call ran; a failure the server reports leaves the
// table as it was.
void Consulta_FORN(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "Grava": sends the table's visible row(s); throws the answer unless it reads as a number other
// than 0. Returns that number (the supplier's).
qint64 Grava_FORN(const TabelaMemoria& vTabela);
// "Exclui": deletes the supplier (Flag 8); throws the answer unless it is "OK".
void Exclui_FORN(qint64 vNumero);

// The look-up lists of the order and entry windows (DM->MemFornec_Inc, DM->MemFornec_Alt): active
// suppliers only. RelerLista closes the list and loads it again; GaranteLista loads it only when it
// is not open.
void RelerLista_FORN(TabelaMemoria& vLista);
void GaranteLista_FORN(TabelaMemoria& vLista);

}
