// Server events of "TDM.DWServerEventsT05_LOTE" (lots).
#include "server/eventos/Eventos.h"

namespace servidor {

void registraT05_LOTE(RegistroEventos& r)
{
    // Not registered yet: every event of this object answers "Evento ainda não disponível.".
    (void)r;
}

} // namespace servidor
