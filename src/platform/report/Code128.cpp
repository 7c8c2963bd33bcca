/*
 * Encodes a text as Code 128 through zint and turns the symbol's first row into run lengths of
 * alternating dark and light modules.
 */
#include "Code128.h"

#include "platform/dataset/ErroVorrelo.h"

#include <zint.h>

#include <memory>

namespace Relatorios {

BarrasCodigo codifica128(const QString& texto) {
    BarrasCodigo b;
    // An empty text yields no widths and never reaches zint.
    if (texto.isEmpty()) return b;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) throw ErroVorrelo(QStringLiteral("Não foi possível gerar o código de barras."));
    s->symbology = BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    const QByteArray dados = texto.toUtf8();
    const int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()));
    if (r >= ZINT_ERROR)
        throw ErroVorrelo(QStringLiteral("Não foi possível gerar o código de barras de \"%1\": %2")
                              .arg(texto, QString::fromUtf8(s->errtxt)));
    // Row 0 of the symbol, one bit per module (zint packs 8 modules a byte, least significant first).
    auto modulo = [&](int c) { return (s->encoded_data[0][c >> 3] >> (c & 7)) & 1; };
    // Counts each run of one colour, then flips; modules 1,1,0,1 give widths 2, 1, 1. If the first
    // module were light, a zero-width bar would be pushed first, so the list still starts with a
    // bar.
    int c = 0;
    bool escuro = true;
    while (c < s->width) {
        int n = 0;
        while (c < s->width && bool(modulo(c)) == escuro) { ++n; ++c; }
        b.larguras.push_back(quint8(n));
        escuro = !escuro;
    }
    return b;
}

}  // namespace Relatorios
