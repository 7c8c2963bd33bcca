// Server events of "TDM.DWServerEventsT04_MATE" (materials).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT04_MATE(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
