// Server events of "TDM.DWServerEventsT16_SAID" (stock exits).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT16_SAID(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
