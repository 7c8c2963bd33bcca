// Server events of "TDM.DWServerEventsT06_GRUP" (groups of materials).
#include "server/eventos/Eventos.h"
#include "server/eventos/RegistroSimples.h"

namespace servidor {

void registraT06_GRUP(RegistroEventos& r)
{
    registraRegistroSimples(r, {
        "T06_GRUP", 6, "T06_GRUP", "T06_NumGrupo", "NumGrupo", "T06_Grupo", 30, "T06_Desativado",
        QStringLiteral("Nome do Grupo"),
        QStringLiteral("É necessário informar o nome do grupo."),
        QStringLiteral("Grupos"),
        // stamped materials too: the reports join materials to their group without a stamp test
        "SELECT count(*) FROM T04_MATE WHERE T04_NumGrupo = ?",
        QStringLiteral("Este grupo possui materiais cadastrados e não pode ser excluído."),
    });
}

} // namespace servidor
