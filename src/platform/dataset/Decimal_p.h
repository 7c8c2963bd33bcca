#pragma once
// Text forms of decimals shared by the formats and the JSON dataset codec.
#include "Decimal.h"

namespace DecimalInterno {
// "-12.345", "1e3", "+.5" -> value rounded half away from zero to 6 fraction digits; false when not a number or
// beyond the range.
bool deAscii(const char* p, const char* fim, Decimal& saida);
// Shortest plain form with "." of a value into buf (at least 48 bytes); returns its length.
int escreveAscii(const Decimal& valor, char* buf);
// The decimal digits of v into buf (at least 40 bytes), without leading zeros ("0" for zero); returns their count.
int escreveDigitos(unsigned __int128 v, char* buf);
// A double as text: 15 significant digits while they hold 6 fraction digits, shortest exact form beyond.
int textoDeDouble(double v, char* buf, int tamanho);
}
