/*
 * Builds a fresh SQLite database from a seeded random generator and returns counts of what it
 * wrote. It deletes the file and its -wal and -shm companions, prepares the schema, then inserts
 * users, groups, cost centres, suppliers, materials with their lots, and a day-by-day stream of
 * entry, exit and loss documents, all inside one transaction. A local vector mirrors each lot's
 * balance, so exit and loss items never take more than a lot holds. A second vector lists the lots
 * that may have balance. After the inserts it calls estoque::atualizaTudo, commits, and truncates
 * the WAL with a checkpoint.
 */
#include "GeradorDados.h"
#include "server/Banco.h"
#include "server/Esquema.h"
#include "server/Senhas.h"
#include "server/eventos/Estoque.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <vector>

using namespace servidor;

namespace geracao {

namespace {

const char* const nomes[] = {"SABAO", "DETERGENTE", "PAPEL", "CANETA", "LUVA", "MASCARA", "ALCOOL", "ALGODAO",
                             "GAZE", "SERINGA", "AGULHA", "ESPARADRAPO", "COPO", "GUARDANAPO", "PILHA", "LAMPADA",
                             "CABO", "PARAFUSO", "PORCA", "ARRUELA", "TINTA", "PINCEL", "FITA", "COLA"};
const char* const variantes[] = {"LIQUIDO", "EM PO", "A4", "AZUL", "PRETO", "G", "M", "P", "70%", "500ML", "1L", "CX 100"};
const char* const unidades[] = {"UN", "CX", "PC", "L", "KG", "RL"};

} // namespace

Resumo geraBanco(const QString& arquivo, const Parametros& p)
{
    QElapsedTimer relogio;
    relogio.start();
    // The -wal and -shm files are removed too, so nothing from an earlier database stays beside
    // the new file.
    for (const char* sufixo : {"", "-wal", "-shm"})
        QFile::remove(arquivo + QString::fromLatin1(sufixo));
    // This throws before any database file is opened.
    if (!Senhas::inicializa())
        throw std::runtime_error("libsodium");

    Resumo r;
    QRandomGenerator rnd(p.semente);
    Conexao c(arquivo.toStdString(), Conexao::Modo::Escrita);
    Esquema::prepara(c);
    c.executa("BEGIN");

    // User 1 gets an explicit number. The five others, USUARIO2 to USUARIO6, set no
    // T01_NumUsuario.
    Comando(c, "INSERT INTO T01_USUA (T01_NumUsuario, T01_Usuario, T01_Senha) VALUES (1, 'ADMIN', ?)")
        .liga(1, Senhas::hash(QStringLiteral("ADMIN"))).executa();
    for (int u = 2; u <= 6; ++u) {
        Comando(c, "INSERT INTO T01_USUA (T01_Usuario, T01_Senha) VALUES (?, ?)")
            .liga(1, QStringLiteral("USUARIO%1").arg(u)).liga(2, Senhas::hash(QStringLiteral("SENHA"))).executa();
    }
    // These counts are reused below as rnd.bounded bounds plus 1, which assumes the rows get ids 1
    // to N.
    constexpr int grupos = 20, centros = 10, fornecedores = 30;
    // Names are zero-padded to two digits: "GRUPO 01" to "GRUPO 20".
    for (int g = 1; g <= grupos; ++g)
        Comando(c, "INSERT INTO T06_GRUP (T06_Grupo) VALUES (?)").liga(1, QStringLiteral("GRUPO %1").arg(g, 2, 10, QLatin1Char('0'))).executa();
    for (int k = 1; k <= centros; ++k)
        Comando(c, "INSERT INTO T07_CENC (T07_CentroCusto) VALUES (?)").liga(1, QStringLiteral("CENTRO DE CUSTO %1").arg(k)).executa();
    for (int f = 1; f <= fornecedores; ++f)
        Comando(c, "INSERT INTO T08_FORN (T08_Fornecedor, T08_RazaoSocial, T08_Cidade, T08_Estado) VALUES (?, ?, 'SAO PAULO', 'SP')")
            .liga(1, QStringLiteral("FORNECEDOR %1").arg(f)).liga(2, QStringLiteral("FORNECEDOR %1 LTDA").arg(f)).executa();

    // Materials and their lots.
    struct Lote {
        // This is the lot's row id, taken from ultimoId right after its insert.
        qint64 numero;
        // A running balance kept only in memory. Entries raise it and exit or loss items lower it.
        double saldo = 0;
        // The base unit value, drawn once. Entry prices vary around it.
        double valor;
    };
    std::vector<Lote> lotes;
    {
        Comando mat(c, "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo, T04_Unidade, T04_CodBarra, T04_NCM,"
                       " T04_EstqMinimo, T04_EstqIdeal) VALUES (?, ?, ?, ?, ?, ?, ?)");
        Comando lote(c, "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade, T05_Local) VALUES (?, ?, ?, ?)");
        for (int m = 1; m <= p.materiais; ++m) {
            // The word tables have 24 and 12 entries, matching the bounds. For example, material
            // 17 could be "LUVA AZUL 17".
            const QString nome = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(nomes[rnd.bounded(24)]),
                                                                 QString::fromLatin1(variantes[rnd.bounded(12)]))
                                     .arg(m);
            // The minimum is 0 to 49, and the ideal stock is three times the minimum.
            const double minimo = rnd.bounded(50);
            mat.reinicia();
            // The barcode is "789" plus m padded to 10 digits, so m = 5 gives "7890000000005".
            mat.liga(1, nome).liga(2, qint64(1 + rnd.bounded(grupos))).liga(3, unidades[rnd.bounded(6)])
                .liga(4, QStringLiteral("789%1").arg(m, 10, 10, QLatin1Char('0'))).liga(5, "3401.11.90")
                .liga(6, minimo).liga(7, minimo * 3).executa();
            // It is read before the lot inserts, which would change ultimoId.
            const qint64 numMaterial = c.ultimoId();
            for (int l = 1; l <= p.lotesPorMaterial; ++l) {
                lote.reinicia();
                lote.liga(1, numMaterial).liga(2, QStringLiteral("L%1-%2").arg(m).arg(l))
                    .liga(3, p.inicio.addDays(365 + rnd.bounded(3 * 365))).liga(4, QStringLiteral("PRAT %1").arg(rnd.bounded(40)))
                    .executa();
                // rnd.bounded(20000) / 100 gives 0 to 199.99, so valor ranges from 1.00 to 200.99.
                lotes.push_back(Lote{c.ultimoId(), 0, 1.0 + rnd.bounded(20000) / 100.0});
            }
        }
        r.materiais = p.materiais;
        r.lotes = int(lotes.size());
    }

    // Documents, day by day: on each day some entries, exits and losses, each of 1 to 5 items. Exits and
    // losses draw only from lots with balance, never more than the balance.
    Comando ent(c, "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF) VALUES (?, ?, ?)");
    Comando itEnt(c, "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) VALUES (?, ?, ?, ?)");
    Comando sai(c, "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data, T16_NF, T16_NumUsuario) VALUES (?, ?, ?, ?)");
    Comando itSai(c, "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (?, ?, ?)");
    Comando per(c, "INSERT INTO T18_PER1 (T18_Data, T18_Obs1) VALUES (?, ?)");
    Comando itPer(c, "INSERT INTO T19_PER2 (T19_NumPerda, T19_NumLote, T19_Qtd) VALUES (?, ?, ?)");
    std::vector<size_t> comSaldo;   // indexes of lots with balance (may hold stale ones; checked on use)
    int feitos = 0;
    // Items per day are at least 1. For example, 100,000 / 730 gives 136.
    const int porDia = std::max(1, p.movimentos / std::max(1, p.dias));
    // The loop stops on the item count, not on days, so dia can pass p.dias.
    for (int dia = 0; feitos < p.movimentos; ++dia) {
        const QDate data = p.inicio.addDays(
            std::min(p.uniforme ? int(qint64(feitos) * p.dias / std::max(1, p.movimentos)) : dia, p.dias - 1));
        int hoje = 0;
        while (hoje < porDia && feitos < p.movimentos) {
            const int itens = 1 + int(rnd.bounded(5));
            // entries only until enough lots have balance (half of them when there are few lots)
            const int tipo = comSaldo.size() < std::min<size_t>(50, std::max<size_t>(1, lotes.size() / 2)) ? 0 : int(rnd.bounded(100));
            // tipo 0–44 is an entry (45%), 45–91 an exit and 92–99 a loss.
            if (tipo < 45) {
                ent.reinicia();
                ent.liga(1, qint64(1 + rnd.bounded(fornecedores))).liga(2, data).liga(3, QStringLiteral("NF%1").arg(r.entradas + 1)).executa();
                const qint64 doc = c.ultimoId();
                ++r.entradas;
                // The item count can cut a document short once p.movimentos is reached.
                for (int i = 0; i < itens && feitos < p.movimentos; ++i, ++feitos, ++hoje) {
                    const size_t k = rnd.bounded(quint32(lotes.size()));
                    const double qtd = 1 + rnd.bounded(100);
                    itEnt.reinicia();
                    // The unit price is 90% to 109% of the lot's base value.
                    itEnt.liga(1, doc).liga(2, lotes[k].numero).liga(3, qtd).liga(4, lotes[k].valor * (0.9 + rnd.bounded(20) / 100.0)).executa();
                    // A lot is listed only when its balance was zero before this entry.
                    if (lotes[k].saldo == 0)
                        comSaldo.push_back(k);
                    lotes[k].saldo += qtd;
                    ++r.itensEntrada;
                }
            } else {
                const bool perda = tipo >= 92;
                if (perda) {
                    per.reinicia();
                    per.liga(1, data).liga(2, "AVARIA NO TRANSPORTE").executa();
                    ++r.perdas;
                } else {
                    sai.reinicia();
                    sai.liga(1, qint64(1 + rnd.bounded(centros))).liga(2, data).liga(3, QStringLiteral("RS%1").arg(r.saidas + 1))
                        .liga(4, qint64(1 + rnd.bounded(6))).executa();
                    ++r.saidas;
                }
                // The header is inserted before any item is picked, so a document can end with no
                // items if every pick is skipped.
                const qint64 doc = c.ultimoId();
                std::vector<size_t> usados;
                for (int i = 0; i < itens && feitos < p.movimentos && !comSaldo.empty(); ++i) {
                    const size_t pos = rnd.bounded(quint32(comSaldo.size()));
                    const size_t k = comSaldo[pos];
                    // A stale lot is swapped with the last entry and popped in O(1). A lot already
                    // used in this document is skipped but stays listed. Either way, the attempt
                    // uses up one of the `itens`.
                    if (lotes[k].saldo <= 0 || std::find(usados.begin(), usados.end(), k) != usados.end()) {
                        if (lotes[k].saldo <= 0) {
                            comSaldo[pos] = comSaldo.back();
                            comSaldo.pop_back();
                        }
                        continue;
                    }
                    usados.push_back(k);
                    // Quantities are whole numbers, so a positive balance is at least 1. The draw
                    // takes 10% to 59% of it, floored and at least 1, and never more than the
                    // balance. For example, a balance of 40 with factor 0.35 gives 14.
                    const double qtd = std::max(1.0, std::floor(lotes[k].saldo * (0.1 + rnd.bounded(50) / 100.0)));
                    Comando& it = perda ? itPer : itSai;
                    it.reinicia();
                    it.liga(1, doc).liga(2, lotes[k].numero).liga(3, qtd).executa();
                    lotes[k].saldo -= qtd;
                    ++feitos;
                    ++hoje;
                    ++(perda ? r.itensPerda : r.itensSaida);
                }
            }
        }
    }

    // It runs before COMMIT, inside the same transaction as the inserts.
    estoque::atualizaTudo(c);
    c.executa("COMMIT");
    // After the commit, the checkpoint folds the WAL into the main file and truncates it.
    c.executa("PRAGMA wal_checkpoint(TRUNCATE)");
    // The time covers everything from the file removal on.
    r.segundos = double(relogio.elapsed()) / 1000.0;
    return r;
}

} // namespace geracao
