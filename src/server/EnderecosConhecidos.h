#pragma once
// The addresses each user logged in from, kept in the database (T00_ENDERECO) so that the login queue
// (FilaLogins) still knows them after a restart: per user the newest 8 of the last 7 days, with the
// time of the last login from each (Unix milliseconds). Only what a successful login shows is written: the
// user's number and the peer's address, never a password, a token or a failure.
#include "server/FilaLogins.h"

#include <string>
#include <vector>

namespace servidor {

class Banco;
class Conexao;

namespace EnderecosConhecidos {
// The user logged in from `endereco` now; inside the caller's write transaction (the one that stores
// his session), which it leaves with at most 8 of his addresses, none older than 7 days.
void grava(Conexao& c, int numUsuario, const std::string& endereco);
// What the queue needs at start (or after a restore): each user's name with his addresses and their
// age. What the server would not keep is deleted first: rows older than 7 days, and those it could not
// have written (another kind of value, an address longer than any, a time in the future, a user who is
// not there, more than 8 of one user).
std::vector<FilaLogins::Conhecido> carrega(Banco& banco);
}

} // namespace servidor
