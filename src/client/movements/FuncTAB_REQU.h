#pragma once
// Server calls of the requisitions (server-event object of T14_REQU).
#include "ParametrosMovimento.h"

#include <QString>

namespace FuncTAB_REQU {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_REQU under way; left at the last check's number when all pass.
extern int vCampoErro;

// The checks of a document before it is saved, in order; the first failure throws its message.
//  1. T14_NumUsuario as text, trimmed, empty: "O nome do requisitante precisa ser informado."
//  2. T14_Data empty: "A data precisa ser informada."; after today + 30 days:
//     "A data informada não pode ser com mais de 30 dias à frente."
//  3. no item: "É necessário informar pelo menos um item para gravar a requisição."
void Valida_REQU(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "ConsultaMaster": the documents that match Filtro (the number or the party's initials) in the period.
void ConsultaMaster_REQU(T14Parametros vParametros);
// "ConsultaDetail": the items of the document whose number is vFiltro.
void ConsultaDetail_REQU(T14Parametros vParametros);
// "Consulta": the rows of the printed note of the document whose number is vFiltro.
void Consulta_REQU(T14Parametros vParametros);
// "Grava": the master with its items; a new document goes with its number empty. Throws the answer
// unless it reads as a whole number other than 0. Answers nothing.
void Grava_REQU(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "Exclui" (Flag 14, NumRequis, NumUsuario); throws the answer unless it is "OK".
void Exclui_REQU(qint64 vNumero);

}
