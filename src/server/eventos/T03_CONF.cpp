// Server events of "TDM.DWServerEventsT03_CONF" (system settings row).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT03_CONF(RegistroEventos& r)
{
    (void)r;
}

} // namespace servidor
