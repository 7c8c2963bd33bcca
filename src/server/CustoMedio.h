#pragma once
// The average cost of a material at a day: the entry-weighted average of the unit values of the live
// items of the live entries dated up to that day, on the material's live lots, rounded once (half away
// from zero) to 5 fraction digits; 0 when nothing had entered by then (exits and losses do not change it):
//   round(sum(T13_Qtd x T13_Valor) / sum(T13_Qtd), 5), and 0 where sum(T13_Qtd) is 0
// The sums and the quotient are worked out exactly. (The formula as first given added 0.000001 to the
// divisor to avoid dividing by zero; that also lowered every cost, a lathe entered at 2.500.000,00 was
// valued 2.499.997,50, so the guard now applies only where the sum is zero.)
//
// This is the one place of that rule. Every read connection (those of the events and those of the
// dynamic query) knows it as the SQL function CustoMedio(material, dia), dia a date as the database
// writes it ('yyyy-mm-dd') or as the client does ('dd/mm/yyyy'). A report's SELECT brings its costs
// with its rows, and the "CalculaCusto" event asks the same function.
//
// Each connection keeps, per material, the cost after each day on which something entered: one sweep
// over the material's live entry items in day order (exact running sums), made the first time the material is
// asked. A cost at any day is then a binary search in that list, so a report over a long history costs
// each material once, and each of its rows in time that grows with the logarithm of the history. The
// lists are dropped as soon as the database changes (the connection's data version moves) and when
// they pass a size limit.
#include <sqlite3.h>

namespace servidor::custo {

// Registers CustoMedio(material, dia) on a connection that only reads (its lists would not see the
// connection's own writes). A material that is NULL costs 0; a day that is not a date is an SQL error
// ("Data inválida.").
void registra(sqlite3* db);

} // namespace servidor::custo
