// bench_servidor [linhas=100000] [clientes=8] [chamadas=2000]: figures of the server module, end to end
// against the real ServerVorrelo1 (the tests' fixture starts it on a free loopback port).
//  1. Round trip of a small event ("Consulta" of the settings row): p50 and p99 over `chamadas` calls
//     spread over `clientes` concurrent clients, each with its own session: through the client's own
//     transport (a new connection per call), over kept-alive connections (one per client, HTTP/1.1
//     keep-alive), and through the transport again with 32 clients.
//  2. "QueryDinamica" of `linhas` rows of the movement view, end to end into the client's in-memory table,
//     against the same SELECT run directly in SQLite (stepping every row and reading every column) in the
//     same run; the ratio of the two.
#include "GeradorDados.h"
#include "Rodadas.h"
#include "ServidorTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <httplib.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using rodadas::mediana;
using rodadas::percentil;

// The same SELECT straight in SQLite: prepare, step every row, read every column.
double selectDireto(const QString& banco, const QByteArray& sql, int& linhas)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(banco.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    linhas = 0;
    volatile double soma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: soma = soma + double(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: soma = soma + sqlite3_column_double(st, i); break;
            case SQLITE_TEXT: soma = soma + sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 0 : 1); break;
            default: break;
            }
        }
        ++linhas;
    }
    sqlite3_finalize(st);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int linhas = a.size() > 1 ? a[1].toInt() : 100000;
    const int clientes = a.size() > 2 ? a[2].toInt() : 8;
    const int chamadas = a.size() > 3 ? a[3].toInt() : 2000;

    QTemporaryDir dir;
    geracao::Parametros p;
    p.materiais = 2000;
    p.movimentos = linhas;
    const QString banco = dir.filePath("dados.db3");
    const auto resumo = geracao::geraBanco(banco, p);
    std::printf("dados: %d materiais, %d lotes, %d itens de entrada, %d de saída, %d de perda (gerados em %.1f s)\n",
                resumo.materiais, resumo.lotes, resumo.itensEntrada, resumo.itensSaida, resumo.itensPerda, resumo.segundos);

    ServidorTeste::Opcoes o;
    o.bancoInicial = banco;
    ServidorTeste s(o);
    if (!s.inicia()) {
        std::fprintf(stderr, "servidor: %s\n", qPrintable(s.erro()));
        return 1;
    }

    // 1. Small event round trip. `chamada(c)` makes one call as client c.
    auto idaEVolta = [&](const char* rotulo, int nClientes, const std::function<bool(int)>& chamada) {
        const rodadas::Resultado r = rodadas::concorrentes(nClientes, chamadas, chamada);
        std::printf("evento pequeno (T03_CONF/Consulta), %s, %d chamadas, %d clientes: p50 %.2f ms, p99 %.2f ms,"
                    " %.0f chamadas/s%s\n",
                    rotulo, int(r.tempos.size()), nClientes, percentil(r.tempos, 0.5), percentil(r.tempos, 0.99),
                    r.porSegundo(), r.falhas ? qPrintable(QStringLiteral(", %1 falhas").arg(r.falhas)) : "");
    };
    {
        std::vector<std::unique_ptr<ClienteREST>> rests;
        for (int c = 0; c < std::max(clientes, 32); ++c) {
            rests.push_back(s.novoCliente());
            ConfigTransporte porChamada = rests.back()->config();   // the transport keeps its connection by default
            porChamada.manterConexao = false;
            rests.back()->configura(porChamada);
            s.login(*rests.back(), "ADMIN", "ADMIN");
        }
        auto pelaTransporte = [&](int c) {
            QString erro;
            try {
                s.chama(*rests[size_t(c)], "T03_CONF", "Consulta", {}, &erro);
            } catch (const ErroVorrelo&) {
                return false;
            }
            return erro.isEmpty();
        };
        std::vector<std::unique_ptr<httplib::Client>> mantidos;
        for (int c = 0; c < clientes; ++c) {
            auto cli = std::make_unique<httplib::Client>(s.host().toStdString(), s.porta());
            cli->set_keep_alive(true);
            cli->set_basic_auth("vorrelo", "pomvak5063");
            cli->set_default_headers({{"X-Vorrelo-Sessao", rests[size_t(c)]->sessao().toStdString()},
                                      {"Accept-Encoding", "gzip"}});
            mantidos.push_back(std::move(cli));
        }
        auto mantida = [&](int c) {
            const auto r = mantidos[size_t(c)]->Post("/TDM.DWServerEventsT03_CONF/Consulta", "{}", "application/json");
            return r && r->status == 200;
        };
        idaEVolta("conexão nova por chamada", clientes, pelaTransporte);
        idaEVolta("conexão mantida", clientes, mantida);
        idaEVolta("conexão nova por chamada", 32, pelaTransporte);
    }

    // 2. Big dynamic query: a movement report's SELECT (the view joined to materials and groups, in date
    //    order), and the bare view without order, which leaves SQLite the least work of its own.
    const QList<QPair<const char*, QByteArray>> consultas = {
        {"relatório de movimentação",
         "Select V04.*, T04_Unidade, T06_Grupo From V04_MATE_Movimentacao V04, T04_MATE, T06_GRUP"
         " Where V04.NumMaterial = T04_NumMaterial and T04_NumGrupo = T06_NumGrupo Order by V04.Data, V04.Numero"},
        {"visão sem ordem", "Select * From V04_MATE_Movimentacao"}};
    for (const auto& [nome, sql] : consultas) {
        std::vector<double> direto, ponta, servidor;
        int n = 0, carregadas = 0;
        for (int volta = 0; volta < 3; ++volta) {
            direto.push_back(selectDireto(s.caminhoBanco(), sql, n));
            QElapsedTimer t;
            t.start();
            QString erro;
            auto tabela = s.consulta(QString::fromUtf8(sql), &erro);
            ponta.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!tabela) {
                std::fprintf(stderr, "QueryDinamica: %s\n", qPrintable(erro));
                return 1;
            }
            carregadas = tabela->contaRegistros();
            // The server's own share: the milliseconds of its last log line for the event.
            static const QRegularExpression linha(QStringLiteral("Ferramentas\\.QueryDinamica 200 ok ([0-9]+) ms"));
            auto it = linha.globalMatch(s.log());
            double ms = 0;
            while (it.hasNext())
                ms = it.next().captured(1).toDouble();
            servidor.push_back(ms);
        }
        std::printf("QueryDinamica, %s: %d linhas (%d no cliente), mediana de 3: direto no SQLite %.0f ms;"
                    " ponta a ponta %.0f ms (servidor %.0f ms); razão %.2f\n",
                    nome, n, carregadas, mediana(direto), mediana(ponta), mediana(servidor), mediana(ponta) / mediana(direto));
    }
    return 0;
}
