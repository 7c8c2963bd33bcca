// Server events of "TDM.DWServerEventsT10_PEDI" (purchase orders).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT10_PEDI(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
