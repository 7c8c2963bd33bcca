// Server events of "TDM.DWServerEventsT07_CENC" (cost centres).
#include "server/eventos/Eventos.h"
#include "server/eventos/RegistroSimples.h"

namespace servidor {

void registraT07_CENC(RegistroEventos& r)
{
    registraRegistroSimples(r, {
        "T07_CENC", 7, "T07_CENC", "T07_NumCC", "NumCC", "T07_CentroCusto", 30, "T07_Desativado",
        QStringLiteral("Nome do Centro de Custo"),
        QStringLiteral("É necessário informar o nome do centro de custo."),
        QStringLiteral("Centros de Custo"),
        // deleted exits too: they keep their cost centre
        "SELECT count(*) FROM T16_SAI1 WHERE T16_NumCC = ?",
        QStringLiteral("Este centro de custo possui saídas registradas e não pode ser excluído."),
    });
}

} // namespace servidor
