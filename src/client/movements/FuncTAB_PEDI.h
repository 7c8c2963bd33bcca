#pragma once
// Server calls of the purchase orders (server-event object of T10_PEDI).
#include "ParametrosMovimento.h"

#include <QString>

namespace FuncTAB_PEDI {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_PEDI under way; left at the last check's number when all pass.
extern int vCampoErro;

// The checks of a document before it is saved, in order; the first failure throws its message.
//  1. T10_NumFornec as text, trimmed, empty: "O fornecedor precisa ser informado."
//  2. T10_Data empty: "A data precisa ser informada."; after today + 30 days:
//     "A data informada não pode ser com mais de 30 dias à frente."
//  3. no item: "É necessário informar pelo menos um item para gravar o pedido."
void Valida_PEDI(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "ConsultaMaster": the documents that match Filtro (the number or the party's initials) in the period.
void ConsultaMaster_PEDI(T10Parametros vParametros);
// "ConsultaDetail": the items of the document whose number is vFiltro.
void ConsultaDetail_PEDI(T10Parametros vParametros);
// "Grava": the master with its items; a new document goes with its number empty. Throws the answer
// unless it reads as a whole number other than 0. Answers the document's number.
qint64 Grava_PEDI(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "Exclui" (Flag 10, NumPedido, NumUsuario); throws the answer unless it is "OK".
void Exclui_PEDI(qint64 vNumero);

}
