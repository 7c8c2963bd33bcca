// Server events of "TDM.DWServerEventsT18_PERD" (losses).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT18_PERD(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
