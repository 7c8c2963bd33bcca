#pragma once
// Server calls of the stock entries (server-event object of T12_ENTR).
#include "ParametrosMovimento.h"

#include <QString>

namespace FuncTAB_ENTR {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_ENTR under way; left at the last check's number when all pass.
extern int vCampoErro;

// The checks of a document before it is saved, in order; the first failure throws its message.
//  1. T12_NumFornec as text, trimmed, empty: "O fornecedor precisa ser informado."
//  2. T12_Data empty: "A data precisa ser informada."; after today + 30 days:
//     "A data informada não pode ser com mais de 30 dias à frente."
//  3. T12_NF as text, trimmed, empty: "O documento de entrada precisa ser informado."
//  4. no item: "É necessário informar pelo menos um item para gravar a entrada de materiais."
void Valida_ENTR(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "ConsultaMaster": the documents that match Filtro (the number or the party's initials) in the period.
void ConsultaMaster_ENTR(TParametros vParametros);
// "ConsultaDetail": the items of the document whose number is vFiltro.
void ConsultaDetail_ENTR(TParametros vParametros);
// "Grava": the master with its items; a new document goes with its number empty. Throws the answer
// unless it reads as a whole number other than 0. Answers the server's answer text (the document's number).
QString Grava_ENTR(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "Exclui" (Flag 12, NumEntrada, NumUsuario); throws the answer unless it is "OK".
void Exclui_ENTR(qint64 vNumero);

}
