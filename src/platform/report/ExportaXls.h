#pragma once
// The spreadsheet export of a report's rows: an .xls workbook with a title row, the column captions,
// a blank row and one row per record, every cell framed by thin lines.
#include <QString>

class TabelaMemoria;

namespace Relatorios {

// Data rows a worksheet holds after its title, captions and blank row (65,536 - 3).
constexpr int LinhasPorPlanilha = 65533;

// Writes the visible rows of `tabela` (filter and order as they are) to `arquivo`, exactly that name.
// Numbers go out as numbers; dates as text "dd/mm/yyyy" (date-times "dd/mm/yyyy hh:mm:ss"); booleans as
// "True"/"False"; nulls as blank cells. Captions are the fields' titles (their names when untitled).
// More rows than a worksheet holds continue on further worksheets, each with the title, captions and blank row.
// Throws ErroVorrelo with the reason on failure; the file is then left untouched (or not created).
void exportaXls(const TabelaMemoria& tabela, const QString& arquivo, const QString& titulo);

}  // namespace Relatorios
