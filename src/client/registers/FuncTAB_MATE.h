#pragma once
// Server calls of the materials (server-event object of table T04_MATE) and the balance routine of
// the inventory reports.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_MATE {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;
// 1-based number of the check that failed last: 1 name, 2 group, 3 ideal stock. Valida_MATE sets it
// before each check; Grava_MATE sets it to 1.
extern int vCampoErro;

// The checks of a material's current row, in order; the first failure throws its message.
//  1. T04_Material trimmed empty: "É necessário informar o nome do material."
//  2. T04_NumGrupo (as text, trimmed) empty: "O grupo precisa ser informado."
//  3. T04_EstqMinimo above T04_EstqIdeal (an empty value counts as 0):
//     "O estoque ideal não pode ser inferior ao estoque mínimo."
void Valida_MATE(const TabelaMemoria& vTabela);
// "Consulta": the materials whose number or bar code is vFiltro or whose name begins with it (all for
// an empty text), deactivated ones only when vDesativados. The answer also carries the balance
// T04_Saldo and the group's name T06_Grupo. Loads it when the call ran; a failure the server reports
// leaves the table as it was.
void Consulta_MATE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados);
// "Consulta2": the one material whose number (first) or bar code is vCodigo, or no row. As
// Consulta_MATE otherwise.
void Consulta2_MATE(TabelaMemoria& vTabela, const QString& vCodigo, bool vDesativados);
// "Grava": sends the table's visible row(s) and returns the material's number; throws the answer
// unless it reads as a number other than 0.
qint64 Grava_MATE(const TabelaMemoria& vTabela);
// "Exclui": deletes the material (Flag 4); throws the answer unless it is "OK".
void Exclui_MATE(qint64 vNumero);

// The balances of the inventory reports over rows with MEM_Entradas (positive), MEM_Saidas
// (negative), MEM_Saldo, MEM_CustoMed and MEM_Total:
//  1. unless vTodos, every row whose MEM_Entradas + MEM_Saidas is 0 or less is deleted;
//  2. MEM_Saldo := MEM_Entradas + MEM_Saidas on every row;
//  3. MEM_Total := MEM_Saldo x MEM_CustoMed on every row (stored as computed).
// Leaves the cursor on the first row.
void CalculaSaldos_MATE(TabelaMemoria& vTabela, bool vTodos);

}
