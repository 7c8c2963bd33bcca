#pragma once
// The average-cost helpers of the costed reports: they fill, row by row, a report table's cost
// columns with the material's average cost at a day, asked of the server module through the exits
// unit's CalculaCusto_SAID (event "CalculaCusto"). These are the data module's CalculaCusto and
// CalculaCustoMov; they live here so the data module stays free of report rules.
//
// One synchronous request per row, no caching. The rows are changed in place and the table is left
// on its first row.
//  - The server answers no row: the cost is 0.
//  - The server cannot be reached: the transport's error text is raised at that row; the rows
//    before it keep their new costs.
//  - The server reports that the event failed: raised as well (with its text), never costed as 0,
//    so a report is never shown with costs that were not computed.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace CustoMedio {

// The average cost of material vNumMaterial (its number as text) at day vData ("dd/mm/yyyy"):
// CalculaCusto_SAID's answer (0 without a row); a failure the server reports is raised.
double CustoNoDia(const QString& vNumMaterial, const QString& vData);

// Exit item and loss reports. The table has T04_NumMaterial, T16_Data, T17_Qtd, qCusto and qTotal.
// Each row: qCusto := the material's cost at pDia ("dd/mm/yyyy") or, when pDia is empty, at the
// row's own T16_Data; qTotal := qCusto x T17_Qtd. pInventario is not used (callers pass false).
void CalculaCusto(TabelaMemoria& pMemTable, const QString& pDia, bool pInventario);

// Movement reports. The table has Operacao, Qtd, Data, NumMaterial, Valor and MEM_Custo.
// Each row: an "Entrada" or a row with Qtd 0 keeps its own Valor as MEM_Custo; any other row gets the
// material's cost at its own Data.
void CalculaCustoMov(TabelaMemoria& pMemTable);

}
