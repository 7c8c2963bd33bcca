// gera_dados ARQUIVO [materiais] [movimentos] [lotes-por-material]: writes a synthetic Vorrelo database.
#include "GeradorDados.h"

#include <QCoreApplication>
#include <cstdio>

// Reads a file path and up to three optional counts from the command line into
// geracao::Parametros, builds a synthetic database at that path with geracao::geraBanco, and
// prints the counts it reports and the seconds it took; a missing path prints the usage text and
// exits with status 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: gera_dados ARQUIVO [materiais=1000] [movimentos=100000] [lotes-por-material=3]\n");
        return 1;
    }
    geracao::Parametros p;
    // Each optional argument overrides its field only when present; QString::toInt gives 0 for
    // text that is not a number, and that 0 is passed on unchanged.
    if (a.size() > 2)
        p.materiais = a[2].toInt();
    if (a.size() > 3)
        p.movimentos = a[3].toInt();
    if (a.size() > 4)
        p.lotesPorMaterial = a[4].toInt();
    // A std::exception thrown during generation is reported on stderr and ends the program with
    // status 1.
    try {
        const auto r = geracao::geraBanco(a[1], p);
        std::printf("%s: %d materiais, %d lotes; %d entradas (%d itens), %d saídas (%d itens), %d perdas (%d itens) em %.1f s\n",
                    qPrintable(a[1]), r.materiais, r.lotes, r.entradas, r.itensEntrada, r.saidas, r.itensSaida, r.perdas,
                    r.itensPerda, r.segundos);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gera_dados: %s\n", e.what());
        return 1;
    }
    return 0;
}
