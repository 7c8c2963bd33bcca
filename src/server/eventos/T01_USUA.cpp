// Server events of "TDM.DWServerEventsT01_USUA" (users, rights rows and login).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT01_USUA(RegistroEventos& r)
{
    (void)r;
}

} // namespace servidor
