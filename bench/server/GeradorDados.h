#pragma once
// Synthetic data for benchmarks (and report tests): a complete Vorrelo database with groups, cost
// centres, suppliers, users, materials, lots and stock movements (entries, exits and losses), dated in
// order so that no lot ever goes negative, with the lot figures and average costs computed by the
// server's own code. Deterministic for a given seed.
//
//   geracao::Parametros p;  p.materiais = 2000;  p.movimentos = 100000;
//   geracao::Resumo r = geracao::geraBanco("/tmp/x/VorreloDB.db3", p);
//
// The database opens in ServerVorrelo1 as any other (user 1 "ADMIN" with password "ADMIN").
#include <QDate>
#include <QString>

namespace geracao {

struct Parametros {
    int materiais = 1000;
    int lotesPorMaterial = 3;
    int movimentos = 100000;      // document items in all (entries, exits and losses)
    unsigned semente = 20240131;
    QDate inicio = QDate(2023, 1, 1);
    int dias = 730;               // movements are spread over this many days from `inicio`
    // false: `movimentos / dias` items a day from `inicio` on (fewer movements than days end early);
    // true: the documents dated evenly over all the `dias`, however few the movements.
    bool uniforme = false;
};

struct Resumo {
    int materiais = 0, lotes = 0;
    int entradas = 0, itensEntrada = 0;
    int saidas = 0, itensSaida = 0;
    int perdas = 0, itensPerda = 0;
    double segundos = 0;
};

// Creates `arquivo` (replacing it). Throws std::exception on failure.
Resumo geraBanco(const QString& arquivo, const Parametros& p);

} // namespace geracao
