// Server events of "TDM.DWServerEventsT09_SETO" (sectors).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT09_SETO(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
