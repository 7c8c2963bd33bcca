#pragma once
// One registration function per server-event object; each lives in the object's own file.
#include "server/Contexto.h"

namespace servidor {

void registraT01_USUA(RegistroEventos& r);     // users, rights rows, login
void registraT03_CONF(RegistroEventos& r);     // system settings row
void registraT04_MATE(RegistroEventos& r);     // materials
void registraT05_LOTE(RegistroEventos& r);     // lots
void registraT06_GRUP(RegistroEventos& r);     // groups
void registraT07_CENC(RegistroEventos& r);     // cost centres
void registraT08_FORN(RegistroEventos& r);     // suppliers
void registraT09_SETO(RegistroEventos& r);     // sectors
void registraT10_PEDI(RegistroEventos& r);     // purchase orders
void registraT12_ENTR(RegistroEventos& r);     // stock entries
void registraT14_REQU(RegistroEventos& r);     // requisitions
void registraT16_SAID(RegistroEventos& r);     // stock exits (and average cost at a date)
void registraT18_PERD(RegistroEventos& r);     // losses
void registraFerramentas(RegistroEventos& r);  // tools: dynamic query, backup, restore, ...

// Every object above, in catalogue order.
void registraTodos(RegistroEventos& r);

// Work that the reorganisation ("Reordena") runs on the write connection, inside one transaction,
// before VACUUM and ANALYZE (recomputing lot figures, for instance). Register once, during registraTodos.
void registraTarefaReorganizacao(std::function<void(Conexao&)> tarefa);
const std::vector<std::function<void(Conexao&)>>& tarefasReorganizacao();

} // namespace servidor
