// Server events of "TDM.DWServerEventsT14_REQU" (requisitions).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT14_REQU(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
