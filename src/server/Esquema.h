#pragma once
// The database schema: every table, column, index and the movement view V04_MATE_Movimentacao that the
// client's SQL texts use, plus the server's own bookkeeping (T00_VERSAO, T00_SESSAO, T00_ENDERECO).
// The base schema is version 1; later changes are migration steps (Esquema.cpp, `migracoes`), each
// run once, in order, in its own transaction, when a database of an older version is opened.
#include <QString>

namespace servidor {

class Conexao;

namespace Esquema {
// The version a database has after every migration step of this program.
int versaoAtual();
// Creates the base schema on an empty database (a file without any object), then runs the pending
// migration steps and makes sure the settings row exists. Before anything is written, any other
// database must pass confere. Throws ErroBanco.
void prepara(Conexao& c);
// Only reads: a database with any object must have this system's schema of a version this program
// knows (diferencaEstrutura), or it throws ErroBanco saying that it is another program's database or
// naming the first difference (a trigger, table or view of its own, a missing index, an unknown
// version), so a file put in place by hand never runs an object of its own in the server. A database
// without any object (a new one) passes.
void confere(Conexao& c);
// The version stored in a database (0 when it has no version table).
int versaoDe(Conexao& c);
// Whether the database has the application tables (a backup about to be restored).
bool temTabelasDoSistema(Conexao& c);
// Compares a database (a backup about to be restored) with the schema this program gives a database
// of the same version, object by object (kind and name: a trigger may share its name with an index),
// table and SQL text: every table, column, index and view as the schema has them, and no other object
// (no trigger, no extra table, view or index). Empty when they agree, otherwise what differs first (a
// Portuguese phrase); an unknown version differs too. Throws ErroBanco when it cannot read.
QString diferencaEstrutura(Conexao& c);
}

} // namespace servidor
