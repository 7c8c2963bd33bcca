// Server events of "TDM.DWServerEventsT06_GRUP" (groups).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT06_GRUP(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
