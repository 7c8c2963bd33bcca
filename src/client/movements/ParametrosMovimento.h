#pragma once
// The query record of the movement documents' list, item and note calls (ConsultaMaster_ENTR,
// ConsultaDetail_SAID, Consulta_PERD...), passed by value. The caller owns the table.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

struct TParametros {
    TabelaMemoria* vTabela = nullptr;   // receives the answer (fields and rows replaced)
    QString vFiltro;                    // the user's filter of a list; the document number of items and notes
    QString vData1;                     // the period as "dd/mm/yyyy", or empty
    QString vData2;
};

// The same record under the names the purchase orders and the requisitions use.
using T10Parametros = TParametros;
using T14Parametros = TParametros;
