#pragma once
// Stock figures. They are never adjusted by increments: every save or deletion that moves stock
// recomputes, inside its own write transaction, the figures of every lot it touched from the live
// items that point at the lot, then the average cost of the materials of those lots:
//   T05_Entradas = sum of the quantities of the live entry items of the lot
//   T05_Saidas   = sum of the quantities of the live exit items and loss items of the lot
//   T05_Custo    = sum(quantity x unit value) / sum(quantity) over those entry items, 0 without any
//   T04_CustoMedio = sum(T05_Entradas x T05_Custo) / sum(T05_Entradas) over the material's live lots
// A lot left without any live item is stamped as deleted (its figures are then 0), so a stamped lot
// never carries a balance. Items of a deleted document are stamped with their header, so the item
// stamp alone tells a live item.
//
// Quantities have six fraction digits (every save keeps them so). The sums of a lot are made exactly,
// in whole millionths, and every comparison of a lot's balance is made on those exact sums; the stored
// T05_Entradas and T05_Saidas (REAL) are the nearest doubles to them, which above about 10^10 units no
// longer hold the sixth fraction digit.
#include "server/Banco.h"
#include "platform/dataset/Decimal.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace servidor::estoque {

// A lot's figures, exact.
struct Figuras {
    Milionesimos entradas = 0;
    Milionesimos saidas = 0;   // exits and losses
};

// Recomputes the given lots, stamps those left empty, recomputes the average cost of their materials.
// Answers the exact figures of each of those lots.
std::map<qint64, Figuras> atualiza(Conexao& c, const std::set<qint64>& lotes);
// The same over every lot and every material (reorganisation, restore).
void atualizaTudo(Conexao& c);
// The exact figures of every lot that a live item points at (lots without any are left out).
std::map<qint64, Figuras> figurasDeTodos(Conexao& c);

// The lots that the live items of a document point at.
std::set<qint64> lotesDaEntrada(Conexao& c, qint64 numEntrada);
std::set<qint64> lotesDaSaida(Conexao& c, qint64 numSaida);
std::set<qint64> lotesDaPerda(Conexao& c, qint64 numPerda);

// A live lot whose exits and losses pass its entries, on the exact sums. No save leaves a lot so, and
// the restore refuses a backup with one; the build before compared in floating point and could leave
// one above about 10^9 units, 0.000001 over.
struct LoteAcima {
    qint64 lote = 0;
    Figuras figuras;
};
// Such lots among the figures given, in lot order (the deleted ones left out).
std::vector<LoteAcima> lotesAcimaDasEntradas(Conexao& c, const std::map<qint64, Figuras>& figuras);
// Such lots of the whole database (figurasDeTodos).
std::vector<LoteAcima> lotesAcimaDasEntradas(Conexao& c);
// They, named as a clerk finds them (code, material, the two sums in Brazilian form; the first
// `maximo`, then how many more), and what to do about them.
QString descreveLotesAcima(Conexao& c, const std::vector<LoteAcima>& lotes, int maximo = 5);
QString comoCorrigirLotesAcima();

// How the balance refusal reads.
enum class Movimento { Saida, Perda, Entrada };

// After atualiza: refuses (Recusa) when any of the lots ends with exits above entries.
// `consumoDocumento`: what the document being saved draws from each lot (exits and losses), so the
// refusal can tell the balance that was available to it.
void verificaSaldos(Conexao& c, const std::map<qint64, Figuras>& figuras, Movimento movimento,
                    const std::map<qint64, Decimal>& consumoDocumento = {});

// A sum as a plain decimal text ("-12.5", "10000000000.000001"), exactly.
QString paraTexto(Milionesimos m);
// A sum as it is stored (REAL): the nearest double.
double paraReal(Milionesimos m);

// The day of the lot's first live entry (invalid date when it has none).
QDate primeiraEntrada(Conexao& c, qint64 numLote);

// Quantity already drawn by exits and losses from the lots that the entry's live items went into.
double totalSaidasDaEntrada(Conexao& c, qint64 numEntrada);
// The SQL expression of the same figure for the list of entries (correlated on T12_NumEntrada).
extern const char* const sqlTotalSaidas;

} // namespace servidor::estoque
