// Server events of "TDM.DWServerEventsT07_CENC" (cost centres).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT07_CENC(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
