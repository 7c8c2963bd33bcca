// Server events of "TDM.DWServerEventsT12_ENTR" (stock entries).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT12_ENTR(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
