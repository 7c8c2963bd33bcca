// Server events of "TDM.DWServerEventsT08_FORN" (suppliers).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT08_FORN(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
