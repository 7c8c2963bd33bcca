#pragma once
// The average-cost helpers of the costed reports (the data module's CalculaCusto and CalculaCustoMov;
// they live here so the data module stays free of report rules).
//
// The server module is the one place of the cost rule (the material's average cost at a day). A costed
// report asks it for all its costs in the one query it already sends: its SELECT reserves the cost
// column with a literal zero, and CusteiaSql puts the server's SQL function CustoMedio(material, day)
// there instead, so the rows arrive costed, each material and day worked out once by the server,
// whatever the number of rows. The helpers below then finish the rows on the client: nothing is asked
// of the server row by row.
//
// The costs keep the 5 fraction digits the server rounds them to (the reserved columns arrive as floats);
// the line values made of them are exact products.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace CustoMedio {

// `sql` with its reserved cost column, a literal zero named `coluna` in the SELECT list
// ("0.00000 as MEM_Custo", "0.00 as qCusto"), replaced by the cost of `material` at `dia`:
// "CustoMedio(<material>, <dia>) as <coluna>". `material` and `dia` are SQL expressions: columns of
// the query, or a date literal 'yyyy-mm-dd'.
QString CusteiaSql(const QString& sql, QStringView coluna, QStringView material, QStringView dia);

// Exit item and loss reports, whose query brought qCusto (CusteiaSql): on every row
// qTotal := qCusto x T17_Qtd, exactly. The table is left on its first row.
void CalculaCusto(TabelaMemoria& pMemTable);

// Movement reports, whose query brought MEM_Custo (CusteiaSql): an "Entrada" or a row with Qtd 0 keeps
// its own Valor as MEM_Custo; any other row keeps the material's cost at its day. MEM_Custo becomes an
// exact Decimal column. The table is left on its first row.
void CalculaCustoMov(TabelaMemoria& pMemTable);

}
