#pragma once
// Text forms of scaled decimals shared by the formats and the JSON dataset codec.
#include <cstdint>

namespace DecimalInterno {
// "-12.345", "1e3", "+.5" -> value scaled by 1,000,000, rounded half away from zero to 6 fraction digits; false when not a number or too big.
bool escaladoDeAscii(const char* p, const char* fim, int64_t& saida);
// Shortest plain form with "." of a scaled value into buf (at least 32 bytes); returns its length.
int escreveAscii(int64_t escalado, char* buf);
// A double as text: 15 significant digits while they hold 6 fraction digits, shortest exact form beyond.
int textoDeDouble(double v, char* buf, int tamanho);
}
