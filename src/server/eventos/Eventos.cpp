/*
 * Registers every object's server events in a fixed order and keeps one process-wide list of
 * reorganisation tasks: registraTarefaReorganizacao appends to it, and tarefasReorganizacao hands
 * it back in registration order.
 */
#include "server/eventos/Eventos.h"

namespace servidor {

void registraTodos(RegistroEventos& r)
{
    registraT01_USUA(r);
    registraT03_CONF(r);
    registraT04_MATE(r);
    registraT05_LOTE(r);
    registraT06_GRUP(r);
    registraT07_CENC(r);
    registraT08_FORN(r);
    registraT09_SETO(r);
    registraT10_PEDI(r);
    registraT12_ENTR(r);
    registraT14_REQU(r);
    registraT16_SAID(r);
    registraT18_PERD(r);
    registraFerramentas(r);
}

namespace {
std::vector<std::function<void(Conexao&)>>& tarefas()
{
    // Function-local static, so it is built on the first call, whichever caller comes first.
    static std::vector<std::function<void(Conexao&)>> t;
    return t;
}
} // namespace

void registraTarefaReorganizacao(std::function<void(Conexao&)> tarefa)
{
    tarefas().push_back(std::move(tarefa));
}

const std::vector<std::function<void(Conexao&)>>& tarefasReorganizacao()
{
    return tarefas();
}

} // namespace servidor
