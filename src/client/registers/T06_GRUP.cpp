/*
 * Supplies the one shared definition of the groups register: its key, name and deactivation field
 * names, its captions, its access-right names, its report texts and the FuncTAB_GRUP validate,
 * query, save and delete functions.
 */
#include "T06_GRUP.h"

#include "FuncTAB_GRUP.h"

namespace T06_GRUP {

const DefRegistroNome& definicao()
{
    // A function-local static, so it is built on the first call and each later call returns the
    // same object; the values are positional, so their order must follow DefRegistroNome's.
    static const DefRegistroNome def{
        QStringLiteral("FormT06_GRUP"),
        QStringLiteral("T06_NumGrupo"),
        QStringLiteral("T06_Grupo"),
        QStringLiteral("T06_Desativado"),
        QStringLiteral("Nome do Grupo"),
        QStringLiteral("Informe as iniciais do grupo"),
        QStringLiteral("Imprime a relação dos grupos."),
        QStringLiteral("CAD_Grupos_Inc"),
        QStringLiteral("CAD_Grupos_Alt"),
        QStringLiteral("CAD_Grupos_Exc"),
        QStringLiteral("CAD_Grupos_Con"),
        QStringLiteral("REL4_RelacaoGrupos"),
        QStringLiteral("Relatório dos Grupos"),
        QStringLiteral("Listagem dos grupos ativos"),
        QStringLiteral("Relação dos Grupos"),
        QStringLiteral("Nome do Grupo"),
        FuncTAB_GRUP::Valida_GRUP,
        FuncTAB_GRUP::Consulta_GRUP,
        FuncTAB_GRUP::Grava_GRUP,
        FuncTAB_GRUP::Exclui_GRUP,
    };
    return def;
}

}
