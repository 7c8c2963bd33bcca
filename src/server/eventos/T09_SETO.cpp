// Server events of "TDM.DWServerEventsT09_SETO" (sectors: kept on the server, used by no window).
// No action of the main window guards them, so only the administrator saves or deletes them.
#include "server/eventos/Eventos.h"
#include "server/eventos/RegistroSimples.h"

namespace servidor {

void registraT09_SETO(RegistroEventos& r)
{
    registraRegistroSimples(r, {
        "T09_SETO", 9, "T09_SETO", "T09_NumSetor", "NumSetor", "T09_Setor", 30, "T09_Desativado",
        QStringLiteral("Nome do Setor"),
        QStringLiteral("É necessário informar o nome do setor."),
        QString(),      // no action of the main window guards sectors
        nullptr,        // nothing refers to a sector
        QString(),
        true,           // the administrator's alone
    });
}

} // namespace servidor
