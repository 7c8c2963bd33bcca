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
#include "server/Banco.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <set>

namespace servidor::estoque {

// Recomputes the given lots, stamps those left empty, recomputes the average cost of their materials.
void atualiza(Conexao& c, const std::set<qint64>& lotes);
// The same over every lot and every material (reorganisation).
void atualizaTudo(Conexao& c);

// The lots that the live items of a document point at.
std::set<qint64> lotesDaEntrada(Conexao& c, qint64 numEntrada);
std::set<qint64> lotesDaSaida(Conexao& c, qint64 numSaida);
std::set<qint64> lotesDaPerda(Conexao& c, qint64 numPerda);

// How the balance refusal reads.
enum class Movimento { Saida, Perda, Entrada };
// A lot's figures from its live items, rounded as they are stored (six fraction digits): SQL
// expressions of the T05_LOTE row at hand (correlated on T05_NumLote).
extern const char* const sqlEntradasDoLote;
extern const char* const sqlSaidasDoLote;
// Exits are above a lot's entries when they pass them by more than this (half the last digit kept).
extern const char* const sqlFolgaSaldo;

// After atualiza: refuses (Recusa) when any of the lots ends with exits above entries.
// `consumoDocumento`: what the document being saved draws from each lot (exits and losses), so the
// refusal can tell the balance that was available to it.
void verificaSaldos(Conexao& c, const std::set<qint64>& lotes, Movimento movimento,
                    const std::map<qint64, double>& consumoDocumento = {});

// The day of the lot's first live entry (invalid date when it has none).
QDate primeiraEntrada(Conexao& c, qint64 numLote);

// Quantity already drawn by exits and losses from the lots that the entry's live items went into.
double totalSaidasDaEntrada(Conexao& c, qint64 numEntrada);
// The SQL expression of the same figure for the list of entries (correlated on T12_NumEntrada).
extern const char* const sqlTotalSaidas;

} // namespace servidor::estoque
