// bench_listas [servidor-antes] [rodadas=3]: the lists the server sorts by name, end to end, as a browse
// window waits for them: "Consulta" of materials and of lots (every row, deactivated ones included)
// loaded into the client's in-memory table, at 1,000, 10,000 and 100,000 materials (one lot each), a
// third of the names with accented letters. With `servidor-antes` (another build's ServerVorrelo1) both
// servers answer the same database copies, in alternate rounds; the median of 5 calls per round. Then
// the sort alone, in SQLite on the server's own connection: the materials' names by their bytes and
// by the PORTUGUES collation (median of 5).
#include "GeradorDados.h"
#include "ServidorTeste.h"

#include "server/Banco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A database of `materiais` materials with one lot each, a third of the names with accents.
QString geraBanco(const QString& pasta, int materiais)
{
    const QString arquivo = pasta + QStringLiteral("/lista-%1.db3").arg(materiais);
    geracao::Parametros p;
    p.materiais = materiais;
    p.lotesPorMaterial = 1;
    p.movimentos = std::min(materiais, 20000);
    geracao::geraBanco(arquivo, p);
    servidor::Conexao c(arquivo.toStdString(), servidor::Conexao::Modo::Escrita);
    c.executa("UPDATE T04_MATE SET T04_Material = replace(replace(replace(replace(T04_Material, 'ALCOOL', 'ÁLCOOL'), "
              "'ALGODAO', 'ALGODÃO'), 'MASCARA', 'MÁSCARA'), 'SABAO', 'SABÃO')");
    return arquivo;
}

struct Medida {
    double materiais = 0, lotes = 0;
    int linhas = 0;
};

Medida mede(ServidorTeste& s)
{
    std::vector<double> m, l;
    Medida r;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        auto tm = ServidorTeste::tabelaDe(s.chama(QStringLiteral("T04_MATE"), QStringLiteral("Consulta"),
                                                  {{QStringLiteral("Filtro"), QString()}, {QStringLiteral("Desativados"), true}}));
        m.push_back(double(t.nsecsElapsed()) / 1e6);
        r.linhas = tm ? tm->contaRegistros() : -1;
        t.restart();
        auto tl = ServidorTeste::tabelaDe(s.chama(QStringLiteral("T05_LOTE"), QStringLiteral("Consulta"),
                                                  {{QStringLiteral("Filtro"), QString()}, {QStringLiteral("Desativados"), true}}));
        l.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    r.materiais = mediana(m);
    r.lotes = mediana(l);
    return r;
}

// Steps through the names sorted as `ordem` says; milliseconds (median of 5).
double ordena(const QString& banco, const char* ordem)
{
    servidor::Conexao c(banco.toStdString(), servidor::Conexao::Modo::Leitura);
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer r;
        r.start();
        servidor::Comando q(c, std::string("SELECT T04_NumMaterial, T04_Material FROM T04_MATE ORDER BY ") + ordem);
        qint64 soma = 0;
        while (q.passo())
            soma += q.inteiro(0);
        t.push_back(double(r.nsecsElapsed()) / 1e6);
        if (soma < 0)
            std::printf("?");
    }
    return mediana(t);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString antes = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir pasta;
    std::printf("materiais  servidor  rodada  lista de materiais (ms)  lista de lotes (ms)  linhas\n");
    for (int n : {1000, 10000, 100000}) {
        const QString banco = geraBanco(pasta.path(), n);
        std::vector<std::pair<QString, QString>> servidores{{QStringLiteral("agora"), QString()}};
        if (!antes.isEmpty())
            servidores.insert(servidores.begin(), {QStringLiteral("antes"), antes});
        for (int r = 1; r <= rodadas; ++r) {
            for (const auto& [nome, programa] : servidores) {
                ServidorTeste::Opcoes o;
                o.bancoInicial = banco;
                o.programa = programa;
                ServidorTeste s(o);
                if (!s.inicia()) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(s.erro()));
                    return 1;
                }
                const Medida m = mede(s);
                std::printf("%9d  %8s  %6d  %23.1f  %19.1f  %6d\n", n, qPrintable(nome), r, m.materiais, m.lotes, m.linhas);
                std::fflush(stdout);
            }
        }
        std::printf("%9d  ordenação só no SQLite: bytes %.1f ms, PORTUGUES %.1f ms\n", n,
                    ordena(banco, "T04_Material, T04_NumMaterial"), ordena(banco, "T04_Material COLLATE PORTUGUES, T04_NumMaterial"));
        std::fflush(stdout);
    }
    return 0;
}
