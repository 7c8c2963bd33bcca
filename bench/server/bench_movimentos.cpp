// bench_movimentos: what users feel of the movement documents on the real server module.
//  1. the save of an entry with 50 items (new lots, and existing lots);
//  2. the movement report's query over one material with 100,000 movements, end to end through
//     "QueryDinamica" into the client's in-memory table, against the same SELECT run directly in SQLite;
//  3. the save of one exit as the database grows from 1,000 to 100,000 movements (target: flat);
//  4. the save of one exit on a lot that already has 1,000 to 100,000 movements (target: under 10 ms).
// Every figure is the client's round trip (HTTP included), median and 95th percentile of repeated saves.
//
//   bench_movimentos [repeticoes=40]
#include "GeradorDados.h"
#include "ServidorTeste.h"
#include "../../tests/server/tst_movimentos_apoio.h"
#include "server/Banco.h"
#include "server/Esquema.h"
#include "server/eventos/Estoque.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace teste;

namespace {

int repeticoes = 40;
volatile double sorvedouro = 0;   // keeps the direct read from being optimised away

struct Medida {
    double mediana = 0, p95 = 0;
};

Medida mede(int n, const std::function<void(int)>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

void exige(bool ok, const QString& texto)
{
    if (!ok) {
        std::fprintf(stderr, "bench_movimentos: %s\n", qPrintable(texto));
        std::exit(1);
    }
}

qint64 numero(const QString& resposta)
{
    bool ok = false;
    const qint64 n = resposta.toLongLong(&ok);
    exige(ok && n > 0, QStringLiteral("gravação recusada: ") + resposta);
    return n;
}

// A database with one material, one lot entered with 10,000,000 units and `saidas` exits of one unit
// from it (each a document of one item), plus `materiaisExtras` materials without movements.
QString bancoDeUmLote(const QString& pasta, int saidas, int materiaisExtras = 60)
{
    const QString arquivo = pasta + QStringLiteral("/lote%1.db3").arg(saidas);
    {
        servidor::Conexao c(arquivo.toStdString(), servidor::Conexao::Modo::Escrita);
        servidor::Esquema::prepara(c);
        c.executa("BEGIN");
        c.executa("INSERT INTO T06_GRUP (T06_Grupo) VALUES ('GERAL');"
                  "INSERT INTO T07_CENC (T07_CentroCusto) VALUES ('PRODUCAO');"
                  "INSERT INTO T08_FORN (T08_Fornecedor) VALUES ('FORNECEDOR');"
                  "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES ('MATERIAL MUITO MOVIMENTADO', 1);"
                  "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade, T05_Local) VALUES (1, 'L1', '2030-12-31', 'A');"
                  "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF) VALUES (1, '2020-01-02', 'NF1');"
                  "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) VALUES (1, 1, 10000000, 2.5);");
        servidor::Comando m(c, "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES (?, 1)");
        for (int i = 0; i < materiaisExtras; ++i) {
            m.reinicia();
            m.liga(1, QStringLiteral("MATERIAL %1").arg(i + 2)).executa();
        }
        servidor::Comando cab(c, "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data, T16_NF, T16_NumUsuario) VALUES (1, ?, 'RS', 1)");
        servidor::Comando item(c, "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (?, 1, 1)");
        const QDate inicio(2020, 1, 3);
        for (int i = 0; i < saidas; ++i) {
            cab.reinicia();
            cab.liga(1, inicio.addDays(i * 1500 / std::max(1, saidas))).executa();
            item.reinicia();
            item.liga(1, c.ultimoId()).executa();
        }
        servidor::estoque::atualizaTudo(c);
        c.executa("COMMIT");
        c.executa("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return arquivo;
}

std::unique_ptr<ServidorTeste> sobe(const QString& banco)
{
    ServidorTeste::Opcoes o;
    o.bancoInicial = banco;
    o.hoje = QStringLiteral("2024-06-15");
    auto s = std::make_unique<ServidorTeste>(o);
    exige(s->inicia(), QStringLiteral("servidor: ") + s->erro());
    return s;
}

// The movement report's text for one material (the window's own, blanks included).
QString textoMovimentos(qint64 material)
{
    return QStringLiteral("Select V04.*, 0.00000 as MEM_Custo, 0.00000 as MEM_Total From  V04_MATE_Movimentacao V04    "
                          "Where Data >= '2001-01-01'  and Data <= '2024-12-31'  and NumMaterial = %1")
        .arg(material);
}

// The same SELECT run directly in SQLite, every column of every row read: answers the row count.
int direto(const QString& arquivo, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    int linhas = 0;
    double soma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: soma += double(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: soma += sqlite3_column_double(st, i); break;
            case SQLITE_TEXT: soma += double(sqlite3_column_bytes(st, i)); break;
            default: break;
            }
        }
        ++linhas;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    sorvedouro = soma;
    return linhas;
}

void linha(const char* rotulo, const Medida& m)
{
    std::printf("  %-58s mediana %7.2f ms   p95 %7.2f ms\n", rotulo, m.mediana, m.p95);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        repeticoes = std::max(5, QString::fromLocal8Bit(argv[1]).toInt());
    QTemporaryDir pasta;
    exige(pasta.isValid(), QStringLiteral("pasta temporária"));
    std::printf("bench_movimentos: %d repetições por medida\n", repeticoes);

    // 1. An entry with 50 items.
    {
        const QString banco = bancoDeUmLote(pasta.path(), 0, 60);
        auto s = sobe(banco);
        Cliente c(s->configTransporte());
        exige(c.entra() == QLatin1String("1"), QStringLiteral("login"));
        Estoque e(c);
        auto itens = [](int i, bool novos) {
            QList<Estoque::ItemEntrada> l;
            for (int k = 0; k < 50; ++k)
                l.append({2 + k, 10, 1.5 + k, novos ? QStringLiteral("N%1-%2").arg(i).arg(k) : QStringLiteral("FIXO%1").arg(k)});
            return l;
        };
        std::printf("1. Gravação de uma entrada com 50 itens\n");
        linha("lotes novos (um por item)", mede(repeticoes, [&](int i) { numero(e.gravaEntrada(0, 1, QStringLiteral("2024-06-01"), itens(i, true))); }));
        linha("lotes existentes", mede(repeticoes, [&](int i) { numero(e.gravaEntrada(0, 1, QStringLiteral("2024-06-01"), itens(i, false))); }));
    }

    // 2 and 4. One lot with 1,000 to 100,000 exits.
    std::printf("4. Gravação de uma saída num lote com N movimentos\n");
    QString banco100k;
    for (int n : {1000, 10000, 100000}) {
        const QString banco = bancoDeUmLote(pasta.path(), n);
        if (n == 100000)
            banco100k = banco;
        auto s = sobe(banco);
        Cliente c(s->configTransporte());
        exige(c.entra() == QLatin1String("1"), QStringLiteral("login"));
        Estoque e(c);
        const QByteArray r = QStringLiteral("lote com %1 movimentos").arg(n + 1).toUtf8();
        linha(r.constData(), mede(repeticoes, [&](int) { numero(e.gravaSaida(0, 1, QStringLiteral("2024-06-01"), {{1, 1, 1}})); }));
    }
    {
        std::printf("2. Relatório de movimentação de um material com 100.001 movimentos\n");
        auto s = sobe(banco100k);
        const QString sql = textoMovimentos(1);
        int linhasServidor = 0, linhasDireto = 0;
        const int n = std::max(3, repeticoes / 8);
        const Medida m = mede(n, [&](int) {
            // The fixture's query loads the answer's dataset text as bytes, as the client's call helpers do.
            QString erro;
            const auto t = s->consulta(sql, &erro);
            exige(t && erro.isEmpty(), erro);
            linhasServidor = t->contaRegistros();
        });
        const Medida d = mede(n, [&](int) { linhasDireto = direto(s->caminhoBanco(), sql); });
        exige(linhasServidor == linhasDireto, QStringLiteral("as contagens diferem"));
        std::printf("  %d linhas\n", linhasServidor);
        linha("\"QueryDinamica\" até a tabela do cliente", m);
        linha("o mesmo SELECT direto no SQLite", d);
        std::printf("  razão (medianas) %.2f\n", m.mediana / d.mediana);
    }

    // 3. The database grows; the exit draws from a lot with few movements.
    std::printf("3. Gravação de uma saída conforme o banco cresce\n");
    for (int n : {1000, 10000, 100000}) {
        geracao::Parametros p;
        p.materiais = 1000;
        p.movimentos = n;
        const QString arquivo = pasta.path() + QStringLiteral("/gerado%1.db3").arg(n);
        geracao::geraBanco(arquivo, p);
        // A fresh material with its own lot, so every case draws from the same small lot.
        {
            servidor::Conexao c(arquivo.toStdString(), servidor::Conexao::Modo::Escrita);
            c.executa("BEGIN;"
                      "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES ('MATERIAL DO TESTE', 1);"
                      "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade) VALUES (last_insert_rowid(), 'TESTE', '2030-01-01');"
                      "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF) VALUES (1, '2020-01-01', 'NF');"
                      "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor)"
                      " VALUES (last_insert_rowid(), (SELECT max(T05_NumLote) FROM T05_LOTE), 1000000, 1);");
            servidor::estoque::atualizaTudo(c);
            c.executa("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
        }
        auto s = sobe(arquivo);
        Cliente c(s->configTransporte());
        exige(c.entra() == QLatin1String("1"), QStringLiteral("login"));
        Estoque e(c);
        const Linhas l = c.sql(QStringLiteral("Select max(T05_NumLote) as L, max(T04_NumMaterial) as M From T05_LOTE, T04_MATE"));
        const qint64 lote = l.first().value(QStringLiteral("L")).toLongLong();
        const qint64 material = l.first().value(QStringLiteral("M")).toLongLong();
        const QByteArray r = QStringLiteral("banco com %1 movimentos").arg(n).toUtf8();
        linha(r.constData(), mede(repeticoes, [&](int) { numero(e.gravaSaida(0, 1, QStringLiteral("2024-06-01"), {{material, 1, lote}})); }));
    }
    return 0;
}
