#pragma once
// Server calls of the losses (server-event object of T18_PERD).
#include "ParametrosMovimento.h"

#include <QString>

namespace FuncTAB_PERD {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_PERD under way; left at the last check's number when all pass.
extern int vCampoErro;

// The checks of a document before it is saved, in order; the first failure throws its message.
//  1. T18_Data empty: "A data precisa ser informada."; after today + 30 days:
//     "A data informada não pode ser com mais de 30 dias à frente."
//  2. T18_Obs1 as text empty (not trimmed: a cause of blanks passes): "É necessário informar o que ocasionou esta perda."
//  3. no item: "É necessário informar pelo menos um item para gravar a nota de saída."
void Valida_PERD(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "ConsultaMaster": the documents that match Filtro (the number or the party's initials) in the period.
void ConsultaMaster_PERD(TParametros vParametros);
// "ConsultaDetail": the items of the document whose number is vFiltro.
void ConsultaDetail_PERD(TParametros vParametros);
// "Consulta": the rows of the printed note of the document whose number is vFiltro.
void Consulta_PERD(TParametros vParametros);
// "Grava": the master with its items; a new document goes with its number empty. Throws the answer
// unless it reads as a whole number other than 0. Answers nothing.
void Grava_PERD(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "Exclui" (Flag 18, NumPerda, NumUsuario); throws the answer unless it is "OK".
void Exclui_PERD(qint64 vNumero);

}
