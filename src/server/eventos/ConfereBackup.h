#pragma once
// The data of a backup about to be restored, checked against what the server's saves write, before
// the backup takes the live database's place: a value of another kind than its column's, an
// impossible date or a document dated before 01/01/2001, settings out of their ranges, quantities and
// values out of theirs, a quantity with more than six fraction digits, a number that names no record
// (also where the schema declares no reference: the recording user of an exit, the order of an entry,
// ...), a live item of a deleted document or lot, an exit or a loss dated before its lot's first entry,
// a lot whose exits and losses pass its entries (exact sums), no active, unrestricted administrator
// (user 1), a user's password that is not a hash in this server's own form and cost
// (Senhas::formaPropria), numbering counters out of line with their tables' rows.
#include "server/Banco.h"

#include <QString>

namespace servidor::confere {

// Checks a database whose schema is this system's (Esquema::diferencaEstrutura found no difference).
// Empty when every row is one the server's saves could have written; otherwise the first problem,
// naming the table and the row (its key): "T17_SAI2, linha 12: T17_Qtd não é um número (\"abc\")".
// Only reads the database (a temporary table holds each lot's first entry while it runs). Each table is
// read once in key order; references are found through the keys they name.
// Throws ErroBanco when it cannot read.
QString problemaDosDados(Conexao& c);

} // namespace servidor::confere
