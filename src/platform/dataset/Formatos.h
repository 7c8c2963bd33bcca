#pragma once
// Display formats of numbers and dates as Brazilian users read them:
// "." for thousands, "," for decimals, rounding half away from zero, dates "dd/mm/yyyy".
#include <QString>
#include <QDate>
#include <QDateTime>
#include <QVariant>

class Decimal;

namespace Formatos {
// Format strings as the report and display layer use them: ",0.00" -> "1.234,50"; ",0." -> "1.235";
// ",0.###" -> "1.234,5"; "000000" -> "000042"; "0.00" -> "1234,50"; "" -> plain shortest form.
// The exact value is rounded once, half away from zero, to the places shown. A double is taken as the figure
// of 6 fraction digits it stands for (as the table keeps a double given to a decimal field).
QString formataNumero(double valor, const QString& formato);
QString formataNumero(const Decimal& valor, const QString& formato);
// A figure inside a message (a refusal's quantity, balance or value): Brazilian form, at least
// `casasMinimas` fraction digits and as many more as the figure has, up to 6 (past the 6th it is rounded
// half away from zero), never an exponent: "0,000011", "1.000.000.000,000001", "81,00".
// `numero` is a plain decimal text ("-1234.5", "0.000011"), as SQL's printf and Decimal::paraTexto write it.
QString formataFigura(QStringView numero, int casasMinimas = 0);
// ",0." followed by `casas` zeros (",0." when casas is 0): the configured decimal places of quantities and values.
QString formatoCasas(int casas);
QString formataData(const QDate& data);              // "dd/mm/yyyy", empty for an invalid date
QString formataDataHora(const QDateTime& dataHora);  // "dd/mm/yyyy hh:mm:ss"
QDate leData(const QString& texto);                  // "dd/mm/yyyy" -> date; invalid date when it does not read
QString dataSql(const QDate& data);                  // "yyyy-mm-dd"
// A value of a table as the user sees it, with an optional display format; null -> "".
QString formataValor(const QVariant& valor, const QString& formato = {});
// Texts of figures are read one way, as the program shows figures and as people type and paste them:
// "." only between groups of three digits of the whole part ("1.234.567"; "72.982" is 72982), "," before
// the fraction ("1.234,5", "-0,125", ",5"), an optional exponent ("1,5E+30", as the plain display form
// writes the largest and smallest figures); blanks, tabs and line ends around it are dropped. Anything
// else does not read: "1.5", "0.250", "1,2,3", "1 234", "". Figures that are data (JSON, SQL, a variant's
// own text) have "." and never come this way (Decimal::deTexto reads them).
// The figure rounded half away from zero to 6 fraction digits; false when it does not read or is beyond
// the range.
bool leFigura(QStringView texto, Decimal* valor);
// The figure as the nearest double; ok=false when it does not read.
double leNumero(const QString& texto, bool* ok = nullptr);
}
