// Server events of "TDM.DWServerEventsFerramentas" (tools).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraFerramentas(RegistroEventos& r)
{
    (void)r;
}

} // namespace servidor
