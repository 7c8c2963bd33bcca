#pragma once
// The registers made of a number, a name and a deactivation flag (groups, cost centres, sectors):
// "Consulta" (the beginning of the name, deactivated rows on request, ordered by name), "Grava"
// (new number or the kept one) and "Exclui" (a real delete, refused while other records use the row).
#include "server/Contexto.h"

namespace servidor {

struct DefRegistroSimples {
    const char* objeto;            // "T06_GRUP"
    int numeroTabela;              // "Flag" of "Exclui"
    const char* tabela;            // SQL table
    const char* chave;             // key column
    const char* parametroChave;    // key parameter of "Exclui"
    const char* nome;              // name column
    int tamanhoNome;
    const char* desativado;        // flag column
    QString rotuloNome;            // for the size refusal
    QString mensagemNomeVazio;
    QString entidade;              // words of the rights captions ("Grupos"); empty = no right guards it
    const char* sqlReferencias;    // count of the records that use the row (? = its number)
    QString mensagemReferencias;
    bool somenteAdministrador = false;   // saves and deletions by the administrator only
};

void registraRegistroSimples(RegistroEventos& r, const DefRegistroSimples& def);

} // namespace servidor
