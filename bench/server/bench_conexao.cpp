// bench_conexao [chamadas=2000] [clientes=8] [outras compilações]: the client's connection to the real ServerVorrelo1 (the
// tests' fixture starts it on a free loopback port), plain HTTP against HTTPS (a P-256 certificate
// verified by the client), one connection per event against one connection kept for all of them,
// end to end through the client's event transport:
//  1. a small event ("Consulta" of the settings row): p50 and p99 of `chamadas` calls made one after
//     the other by one client (what a user waits for; the four ways take turns, call by call, so the
//     machine's load weighs on all alike), and spread over `clientes` concurrent clients;
//  2. "QueryDinamica" of 1,000, 10,000 and 100,000 rows (six columns) into the client's in-memory
//     table, median of 5 (the four ways taking turns).
// With a third argument (folders of other builds' ServerVorrelo1, separated by commas), it compares
// the builds instead, over plain HTTP: the small event of 1 above, every build and both ways taking
// turns call by call, then three rounds of `clientes` concurrent clients, the builds taking turns.
#include "Rodadas.h"
#include "ServidorTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using rodadas::percentil;

struct Modo {
    const char* nome;
    ServidorTeste* servidor;
    bool manter;
};

std::unique_ptr<ClienteREST> cliente(const Modo& m)
{
    auto rest = m.servidor->novoCliente();
    ConfigTransporte c = rest->config();
    c.manterConexao = m.manter;
    rest->configura(c);
    if (!m.servidor->login(*rest, "ADMIN", "ADMIN"))
        std::fprintf(stderr, "login recusado (%s)\n", m.nome);
    return rest;
}

bool consulta(ServidorTeste& s, ClienteREST& rest)
{
    QString erro;
    try {
        s.chama(rest, "T03_CONF", "Consulta", {}, &erro);
    } catch (const ErroVorrelo& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return false;
    }
    return erro.isEmpty();
}

// `chamadas` small events spread over `clientes` concurrent clients of one way.
rodadas::Resultado concorrentes(const Modo& m, int clientes, int chamadas)
{
    std::vector<std::unique_ptr<ClienteREST>> rests;
    for (int c = 0; c < clientes; ++c)
        rests.push_back(cliente(m));
    return rodadas::concorrentes(clientes, chamadas, [&](int c) { return consulta(*m.servidor, *rests[size_t(c)]); });
}

// The small event on this build's server and on those of `pastas`, plain HTTP.
int comparaCompilacoes(int chamadas, int clientes, const QStringList& pastas)
{
    std::vector<std::unique_ptr<ServidorTeste>> servidores;
    QStringList nomes{QStringLiteral("esta compilação")};
    servidores.push_back(std::make_unique<ServidorTeste>());
    for (const QString& pasta : pastas) {
        ServidorTeste::Opcoes o;
        o.programa = QDir(pasta).absoluteFilePath(QStringLiteral("ServerVorrelo1"));
        servidores.push_back(std::make_unique<ServidorTeste>(o));
        nomes << pasta;
    }
    for (auto& s : servidores) {
        if (!s->inicia()) {
            std::fprintf(stderr, "servidor: %s\n", qPrintable(s->erro()));
            return 1;
        }
    }
    std::vector<Modo> modos;
    std::vector<QByteArray> rotulos;
    for (size_t k = 0; k < servidores.size(); ++k) {
        for (const bool manter : {false, true}) {
            rotulos.push_back((nomes[int(k)] + (manter ? ", conexão mantida" : ", conexão por chamada")).toUtf8());
            modos.push_back({nullptr, servidores[k].get(), manter});
        }
    }
    for (size_t k = 0; k < modos.size(); ++k)
        modos[k].nome = rotulos[k].constData();
    {
        std::vector<std::unique_ptr<ClienteREST>> rests;
        for (const Modo& m : modos)
            rests.push_back(cliente(m));
        std::vector<std::vector<double>> tempos(modos.size());
        for (int i = 0; i < chamadas; ++i) {
            for (size_t k = 0; k < modos.size(); ++k) {
                QElapsedTimer t;
                t.start();
                consulta(*modos[k].servidor, *rests[k]);
                tempos[k].push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        for (size_t k = 0; k < modos.size(); ++k)
            std::printf("evento pequeno, %s, 1 cliente: p50 %.3f ms, p99 %.3f ms\n", modos[k].nome, percentil(tempos[k], 0.5),
                        percentil(tempos[k], 0.99));
    }
    for (int rodada = 1; rodada <= 3; ++rodada) {
        for (const Modo& m : modos) {
            const rodadas::Resultado r = concorrentes(m, clientes, chamadas);
            std::printf("rodada %d, evento pequeno, %s, %d clientes: p50 %.3f ms, p99 %.3f ms, %.0f chamadas/s%s\n", rodada,
                        m.nome, clientes, percentil(r.tempos, 0.5), percentil(r.tempos, 0.99), r.porSegundo(),
                        r.falhas ? ", com falhas" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int chamadas = a.size() > 1 ? a[1].toInt() : 2000;
    const int clientes = a.size() > 2 ? a[2].toInt() : 8;
    if (a.size() > 3)
        return comparaCompilacoes(chamadas, clientes, a[3].split(QLatin1Char(','), Qt::SkipEmptyParts));

    ServidorTeste simples;
    ServidorTeste::Opcoes o;
    o.https = true;
    ServidorTeste seguro(o);
    if (!simples.inicia() || !seguro.inicia()) {
        std::fprintf(stderr, "servidor: %s%s\n", qPrintable(simples.erro()), qPrintable(seguro.erro()));
        return 1;
    }
    const Modo modos[] = {{"HTTP, conexão por chamada", &simples, false},
                          {"HTTP, conexão mantida", &simples, true},
                          {"HTTPS, conexão por chamada", &seguro, false},
                          {"HTTPS, conexão mantida", &seguro, true}};

    // 1. Small event.
    {
        std::vector<std::unique_ptr<ClienteREST>> rests;
        for (const Modo& m : modos)
            rests.push_back(cliente(m));
        std::vector<std::vector<double>> tempos(std::size(modos));
        std::vector<int> falhas(std::size(modos), 0);
        for (int i = 0; i < chamadas; ++i) {
            for (size_t k = 0; k < std::size(modos); ++k) {
                QElapsedTimer t;
                t.start();
                falhas[k] += consulta(*modos[k].servidor, *rests[k]) ? 0 : 1;
                tempos[k].push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        for (size_t k = 0; k < std::size(modos); ++k)
            std::printf("evento pequeno, %s, 1 cliente, %d chamadas: p50 %.3f ms, p99 %.3f ms%s\n", modos[k].nome, chamadas,
                        percentil(tempos[k], 0.5), percentil(tempos[k], 0.99), falhas[k] ? ", com falhas" : "");
    }
    for (const Modo& m : modos) {
        const rodadas::Resultado r = concorrentes(m, clientes, chamadas);
        std::printf("evento pequeno, %s, %d clientes, %d chamadas: p50 %.3f ms, p99 %.3f ms, %.0f chamadas/s%s\n", m.nome,
                    clientes, int(r.tempos.size()), percentil(r.tempos, 0.5), percentil(r.tempos, 0.99), r.porSegundo(),
                    r.falhas ? ", com falhas" : "");
    }

    // 2. Dynamic queries of growing size.
    for (int linhas : {1000, 10000, 100000}) {
        const QString sql = QStringLiteral("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < %1) "
                                           "Select x as Numero, 'MATERIAL DE LIMPEZA ' || x as Material, x * 1.25 as Valor, "
                                           "'2024-01-' || (10 + x % 20) as Data, x % 7 as Grupo, 'UN' as Unidade From n")
                                .arg(linhas);
        std::vector<std::unique_ptr<ClienteREST>> rests;
        for (const Modo& m : modos)
            rests.push_back(cliente(m));
        std::vector<std::vector<double>> tempos(std::size(modos));
        for (int volta = 0; volta < 5; ++volta) {
            for (size_t k = 0; k < std::size(modos); ++k) {
                QElapsedTimer t;
                t.start();
                QString erro;
                auto p = modos[k].servidor->chama(*rests[k], "Ferramentas", "QueryDinamica", {{"SQL", sql}}, &erro);
                auto tabela = ServidorTeste::tabelaDe(p);
                tempos[k].push_back(double(t.nsecsElapsed()) / 1e6);
                if (!tabela || tabela->contaRegistros() != linhas) {
                    std::fprintf(stderr, "QueryDinamica: %s\n", qPrintable(erro));
                    return 1;
                }
            }
        }
        for (size_t k = 0; k < std::size(modos); ++k)
            std::printf("QueryDinamica de %d linhas, %s: mediana de 5 %.1f ms\n", linhas, modos[k].nome,
                        percentil(tempos[k], 0.5));
    }
    return 0;
}
