#pragma once
// Server calls of the stock exits (server-event object of T16_SAID).
#include "ParametrosMovimento.h"

#include <QString>

namespace FuncTAB_SAID {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check of Valida_SAID under way; left at the last check's number when all pass.
extern int vCampoErro;

// The checks of a document before it is saved, in order; the first failure throws its message.
//  1. T16_NumCC as text, trimmed, empty: "O nome do centro de custo precisa ser informado."
//  2. T16_Data empty: "A data precisa ser informada."; after today + 30 days:
//     "A data informada não pode ser com mais de 30 dias à frente."
//  3. no item: "É necessário informar pelo menos um item para gravar a nota de saída."
void Valida_SAID(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "ConsultaMaster": the documents that match Filtro (the number or the party's initials) in the period.
void ConsultaMaster_SAID(TParametros vParametros);
// "ConsultaDetail": the items of the document whose number is vFiltro.
void ConsultaDetail_SAID(TParametros vParametros);
// "Consulta": the rows of the printed note of the document whose number is vFiltro.
void Consulta_SAID(TParametros vParametros);
// "Grava": the master with its items; a new document goes with its number empty. Throws the answer
// unless it reads as a whole number other than 0. Answers the server's answer text (the document's number).
QString Grava_SAID(const TabelaMemoria& vMestre, const TabelaMemoria& vItens);
// "Exclui" (Flag 16, NumSaida, NumUsuario); throws the answer unless it is "OK".
void Exclui_SAID(qint64 vNumero);
// "CalculaCusto": the material's average cost at the day ("dd/mm/yyyy"), worked out by the server;
// the answer goes into DM->MemTable1 (left closed when the server reports a failure). 0 when there is none.
double CalculaCusto_SAID(const QString& vNumMaterial, const QString& vData);

}
