#pragma once
// Code 128 encoding (zint), as widths of alternating bars and spaces in modules.
#include "Documento.h"

#include <QString>

namespace Relatorios {

// The symbol of `texto` with the code sets chosen automatically, without quiet zones.
// Throws ErroVorrelo when the text cannot be encoded.
BarrasCodigo codifica128(const QString& texto);

}  // namespace Relatorios
