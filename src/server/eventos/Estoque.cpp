#include "server/eventos/Estoque.h"
#include "server/eventos/Apoio.h"
#include "server/Contexto.h"

namespace servidor::estoque {

namespace {

// Figures of one lot (?1) from its live items (sqlEntradasDoLote and sqlSaidasDoLote, for a lot given
// by its number). The partial indexes on (lot, quantity[, value]) of the
// live items cover these sums, so a lot with a long history is recomputed without reading the items.
const char* const sqlRecalculaLote = R"SQL(
UPDATE T05_LOTE SET
  T05_Entradas = (SELECT round(coalesce(sum(T13_Qtd), 0), 6) FROM T13_ENT2
                   WHERE T13_NumLote = ?1 AND T13_Exclusao IS NULL),
  T05_Custo = coalesce((SELECT sum(T13_Qtd * T13_Valor) / sum(T13_Qtd) FROM T13_ENT2
                         WHERE T13_NumLote = ?1 AND T13_Exclusao IS NULL), 0),
  T05_Saidas = round(coalesce((SELECT sum(T17_Qtd) FROM T17_SAI2 WHERE T17_NumLote = ?1 AND T17_Exclusao IS NULL), 0)
                   + coalesce((SELECT sum(T19_Qtd) FROM T19_PER2 WHERE T19_NumLote = ?1 AND T19_Exclusao IS NULL), 0), 6)
WHERE T05_NumLote = ?1
)SQL";

const char* const sqlCarimbaVazio = R"SQL(
UPDATE T05_LOTE SET T05_Exclusao = ?2, T05_Entradas = 0, T05_Saidas = 0, T05_Custo = 0
WHERE T05_NumLote = ?1 AND T05_Exclusao IS NULL
  AND NOT EXISTS (SELECT 1 FROM T13_ENT2 WHERE T13_NumLote = ?1 AND T13_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T17_SAI2 WHERE T17_NumLote = ?1 AND T17_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T19_PER2 WHERE T19_NumLote = ?1 AND T19_Exclusao IS NULL)
)SQL";

const char* const sqlCustoMaterial = R"SQL(
UPDATE T04_MATE SET T04_CustoMedio =
  coalesce((SELECT sum(T05_Entradas * T05_Custo) / sum(T05_Entradas) FROM T05_LOTE
             WHERE T05_NumMaterial = ?1 AND T05_Exclusao IS NULL AND T05_Entradas > 0), 0)
WHERE T04_NumMaterial = ?1
)SQL";

std::set<qint64> lotesDe(Conexao& c, const char* sql, qint64 numero)
{
    std::set<qint64> r;
    Comando q(c, sql);
    q.liga(1, numero);
    while (q.passo())
        r.insert(q.inteiro(0));
    return r;
}

} // namespace

const char* const sqlEntradasDoLote = "(SELECT round(coalesce(sum(T13_Qtd), 0), 6) FROM T13_ENT2"
                                      " WHERE T13_NumLote = T05_NumLote AND T13_Exclusao IS NULL)";
const char* const sqlSaidasDoLote =
    "round(coalesce((SELECT sum(T17_Qtd) FROM T17_SAI2 WHERE T17_NumLote = T05_NumLote AND T17_Exclusao IS NULL), 0)"
    " + coalesce((SELECT sum(T19_Qtd) FROM T19_PER2 WHERE T19_NumLote = T05_NumLote AND T19_Exclusao IS NULL), 0), 6)";
const char* const sqlFolgaSaldo = "0.0000005";

void atualiza(Conexao& c, const std::set<qint64>& lotes)
{
    if (lotes.empty())
        return;
    const QString agora = agoraSql();
    Comando recalcula(c, sqlRecalculaLote);
    Comando carimba(c, sqlCarimbaVazio);
    Comando material(c, "SELECT T05_NumMaterial FROM T05_LOTE WHERE T05_NumLote = ?");
    std::set<qint64> materiais;
    for (qint64 lote : lotes) {
        recalcula.reinicia();
        recalcula.liga(1, lote).executa();
        carimba.reinicia();
        carimba.liga(1, lote).liga(2, agora).executa();
        material.reinicia();
        material.liga(1, lote);
        if (material.passo())
            materiais.insert(material.inteiro(0));
    }
    Comando custo(c, sqlCustoMaterial);
    for (qint64 m : materiais) {
        custo.reinicia();
        custo.liga(1, m).executa();
    }
}

void atualizaTudo(Conexao& c)
{
    c.executa(std::string("UPDATE T05_LOTE SET T05_Entradas = ") + sqlEntradasDoLote
              + ", T05_Custo = coalesce((SELECT sum(T13_Qtd * T13_Valor) / sum(T13_Qtd) FROM T13_ENT2"
                " WHERE T13_NumLote = T05_NumLote AND T13_Exclusao IS NULL), 0), T05_Saidas = "
              + sqlSaidasDoLote + " WHERE T05_Exclusao IS NULL");
    Comando carimba(c, R"SQL(
UPDATE T05_LOTE SET T05_Exclusao = ?1, T05_Entradas = 0, T05_Saidas = 0, T05_Custo = 0
WHERE T05_Exclusao IS NULL
  AND NOT EXISTS (SELECT 1 FROM T13_ENT2 WHERE T13_NumLote = T05_NumLote AND T13_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T17_SAI2 WHERE T17_NumLote = T05_NumLote AND T17_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T19_PER2 WHERE T19_NumLote = T05_NumLote AND T19_Exclusao IS NULL)
)SQL");
    carimba.liga(1, agoraSql()).executa();
    c.executa(R"SQL(
UPDATE T04_MATE SET T04_CustoMedio =
  coalesce((SELECT sum(T05_Entradas * T05_Custo) / sum(T05_Entradas) FROM T05_LOTE
             WHERE T05_NumMaterial = T04_NumMaterial AND T05_Exclusao IS NULL AND T05_Entradas > 0), 0)
)SQL");
}

std::set<qint64> lotesDaEntrada(Conexao& c, qint64 numEntrada)
{
    return lotesDe(c, "SELECT DISTINCT T13_NumLote FROM T13_ENT2 WHERE T13_NumEntrada = ? AND T13_Exclusao IS NULL",
                   numEntrada);
}

std::set<qint64> lotesDaSaida(Conexao& c, qint64 numSaida)
{
    return lotesDe(c, "SELECT DISTINCT T17_NumLote FROM T17_SAI2 WHERE T17_NumSaida = ? AND T17_Exclusao IS NULL",
                   numSaida);
}

std::set<qint64> lotesDaPerda(Conexao& c, qint64 numPerda)
{
    return lotesDe(c, "SELECT DISTINCT T19_NumLote FROM T19_PER2 WHERE T19_NumPerda = ? AND T19_Exclusao IS NULL",
                   numPerda);
}

void verificaSaldos(Conexao& c, const std::set<qint64>& lotes, Movimento movimento,
                    const std::map<qint64, double>& consumoDocumento)
{
    Comando q(c, std::string("SELECT T05_Lote, T05_NumMaterial, T04_Material, T05_Entradas, T05_Saidas"
                             " FROM T05_LOTE JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial"
                             " WHERE T05_NumLote = ? AND T05_Saidas > T05_Entradas + ") + sqlFolgaSaldo);
    for (qint64 lote : lotes) {
        q.reinicia();
        q.liga(1, lote);
        if (!q.passo())
            continue;
        const QString codigo = q.texto(0);
        const QString material = apoio::seisDigitos(q.inteiro(1));
        if (movimento == Movimento::Entrada)
            throw Recusa(QStringLiteral("A alteração deixaria o lote %1 do material %2 com saldo negativo.")
                             .arg(codigo, material));
        const auto it = consumoDocumento.find(lote);
        const double disponivel = q.real(3) - (q.real(4) - (it == consumoDocumento.end() ? 0.0 : it->second));
        throw Recusa(QStringLiteral("A quantidade não pode ser superior ao saldo existente.\r"
                                    "Lote %1 do material %2 - %3: saldo %4.")
                         .arg(codigo, material, q.texto(2), apoio::formataQuantidade(c, disponivel)));
    }
}

QDate primeiraEntrada(Conexao& c, qint64 numLote)
{
    Comando q(c, R"SQL(
SELECT min(T12_Data) FROM T13_ENT2 JOIN T12_ENT1 ON T12_NumEntrada = T13_NumEntrada
 WHERE T13_NumLote = ? AND T13_Exclusao IS NULL AND T12_Exclusao IS NULL
)SQL");
    q.liga(1, numLote);
    if (!q.passo() || q.nulo(0))
        return QDate();
    return q.data(0);
}

const char* const sqlTotalSaidas = R"SQL((SELECT coalesce(sum(T05_Saidas), 0) FROM T05_LOTE
   WHERE T05_Exclusao IS NULL AND T05_NumLote IN
     (SELECT T13_NumLote FROM T13_ENT2 WHERE T13_NumEntrada = T12_NumEntrada AND T13_Exclusao IS NULL)))SQL";

double totalSaidasDaEntrada(Conexao& c, qint64 numEntrada)
{
    Comando q(c, R"SQL(
SELECT coalesce(sum(T05_Saidas), 0) FROM T05_LOTE
 WHERE T05_Exclusao IS NULL AND T05_NumLote IN
   (SELECT T13_NumLote FROM T13_ENT2 WHERE T13_NumEntrada = ? AND T13_Exclusao IS NULL)
)SQL");
    q.liga(1, numEntrada);
    return q.passo() ? q.real(0) : 0.0;
}

} // namespace servidor::estoque
