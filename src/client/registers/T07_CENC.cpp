/*
 * Supplies the one shared definition of the cost-centre register: its key, name and deactivation
 * field names, its captions, its access-right names, its report texts and the FuncTAB_CENC
 * validate, query, save and delete functions.
 */
#include "T07_CENC.h"

#include "FuncTAB_CENC.h"

namespace T07_CENC {

const DefRegistroNome& definicao()
{
    // Built once, on the first call, as a function-local static, and returned by reference
    // afterwards; the values are positional, so swapping two strings swaps their roles with no
    // compile error.
    static const DefRegistroNome def{
        QStringLiteral("FormT07_CENC"),
        QStringLiteral("T07_NumCC"),
        QStringLiteral("T07_CentroCusto"),
        QStringLiteral("T07_Desativado"),
        QStringLiteral("Nome do Centro de Custo"),
        QStringLiteral("Informe as iniciais do centro de custo"),
        QStringLiteral("Imprime a relação dos centros de custo."),
        QStringLiteral("CAD_CentroCusto_Inc"),
        QStringLiteral("CAD_CentroCusto_Alt"),
        QStringLiteral("CAD_CentroCusto_Exc"),
        QStringLiteral("CAD_CentroCusto_Con"),
        QStringLiteral("REL4_CentroCusto"),
        QStringLiteral("Relatório dos Centros de Custo"),
        QStringLiteral("Listagem dos centros de custos ativos"),
        QStringLiteral("Relação dos Centros de Custo"),
        QStringLiteral("Centros de Custo"),
        FuncTAB_CENC::Valida_CENC,
        FuncTAB_CENC::Consulta_CENC,
        FuncTAB_CENC::Grava_CENC,
        FuncTAB_CENC::Exclui_CENC,
    };
    return def;
}

}
