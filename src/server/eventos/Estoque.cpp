/*
 * Keeps each lot's stored figures (entries, exits, cost) and each material's average cost in line
 * with the live item rows, and checks lot balances. The SQL function SOMA_MILIONESIMOS sums
 * quantities exactly, in millionths. It runs over the live entry items (T13_ENT2) and the live
 * exit and loss items (T17_SAI2, T19_PER2), and the results are merged into per-lot Figuras.
 * atualiza redoes this for a given set of lots, atualizaTudo for all lots. A lot left with no live
 * item is stamped deleted with zeroed figures. Material costs are recomputed last, because they
 * read the lot rows. verificaSaldos and lotesAcimaDasEntradas compare exits against entries using
 * those Figuras.
 */
#include "server/eventos/Estoque.h"
#include "server/eventos/Apoio.h"
#include "server/Contexto.h"
#include "platform/dataset/Formatos.h"

#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace servidor::estoque {

namespace {

// The exact sums of the live items of lots (SOMA_MILIONESIMOS), one row per item table and lot: the lot,
// 0 (entries) or 1 (exits and losses), the sum. The partial indexes on (lot, quantity...) of the live
// items cover these sums, in lot order.
std::string somasDe(const std::string& tabela, const std::string& p, int tipo, bool umLote)
{
    // For instance, ("T13_ENT2", "T13_", 0, false) gives "SELECT T13_NumLote, 0,
    // SOMA_MILIONESIMOS(T13_Qtd) FROM T13_ENT2 WHERE T13_Exclusao IS NULL GROUP BY T13_NumLote".
    const std::string soma = ", " + std::to_string(tipo) + ", SOMA_MILIONESIMOS(" + p + "Qtd) FROM " + tabela + " WHERE " + p
                             + "Exclusao IS NULL";
    if (umLote)   // lot ?1 (a sum of no item is 0)
        return "SELECT ?1" + soma + " AND " + p + "NumLote = ?1";
    return "SELECT " + p + "NumLote" + soma + " GROUP BY " + p + "NumLote";
}
std::string sqlSomas(bool umLote)
{
    // Joined with UNION ALL, a lot can appear in up to three rows, one per item table; acrescenta
    // adds each row to the right side.
    return somasDe("T13_ENT2", "T13_", 0, umLote) + " UNION ALL " + somasDe("T17_SAI2", "T17_", 1, umLote) + " UNION ALL "
           + somasDe("T19_PER2", "T19_", 1, umLote);
}

void acrescenta(std::map<qint64, Figuras>& figuras, const Comando& q)
{
    // operator[] creates the lot's Figuras on first sight; column 1 picks entries (0) or exits and
    // losses (1).
    Figuras& f = figuras[q.inteiro(0)];
    (q.inteiro(1) == 0 ? f.entradas : f.saidas) += q.milionesimos(2);
}

// The stored figures: the exact sums as the nearest doubles, and the lot's average cost.
const char* const sqlGravaFiguras = R"SQL(
UPDATE T05_LOTE SET T05_Entradas = ?2, T05_Saidas = ?3,
  T05_Custo = coalesce((SELECT sum(T13_Qtd * T13_Valor) / sum(T13_Qtd) FROM T13_ENT2
                         WHERE T13_NumLote = ?1 AND T13_Exclusao IS NULL), 0)
WHERE T05_NumLote = ?1
)SQL";

// ?1 is the lot and ?2/?3 the sums as doubles. T05_Custo becomes the quantity-weighted mean of the
// live entry values, or 0 with no live entry. For example, 2 at 10 and 3 at 20 give (20+60)/5 =
// 16.
void gravaFiguras(Comando& grava, qint64 lote, const Figuras& f)
{
    grava.reinicia();
    grava.liga(1, lote).liga(2, paraReal(f.entradas)).liga(3, paraReal(f.saidas)).executa();
}

// Stamps a live lot as deleted at ?2 and zeroes its figures only when no live entry, exit or loss
// item names it; otherwise no row changes.
const char* const sqlCarimbaVazio = R"SQL(
UPDATE T05_LOTE SET T05_Exclusao = ?2, T05_Entradas = 0, T05_Saidas = 0, T05_Custo = 0
WHERE T05_NumLote = ?1 AND T05_Exclusao IS NULL
  AND NOT EXISTS (SELECT 1 FROM T13_ENT2 WHERE T13_NumLote = ?1 AND T13_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T17_SAI2 WHERE T17_NumLote = ?1 AND T17_Exclusao IS NULL)
  AND NOT EXISTS (SELECT 1 FROM T19_PER2 WHERE T19_NumLote = ?1 AND T19_Exclusao IS NULL)
)SQL";

// Weights each live lot's cost by its entries. Lots with zero entries are left out, so the divisor
// is never zero, and a material with no such lot gets 0. It reads T05_Entradas and T05_Custo, so
// it must run after the lots are written.
const char* const sqlCustoMaterial = R"SQL(
UPDATE T04_MATE SET T04_CustoMedio =
  coalesce((SELECT sum(T05_Entradas * T05_Custo) / sum(T05_Entradas) FROM T05_LOTE
             WHERE T05_NumMaterial = ?1 AND T05_Exclusao IS NULL AND T05_Entradas > 0), 0)
WHERE T04_NumMaterial = ?1
)SQL";

// Collects the distinct lot numbers from a query whose only parameter is a document number.
std::set<qint64> lotesDe(Conexao& c, const char* sql, qint64 numero)
{
    std::set<qint64> r;
    Comando q(c, sql);
    q.liga(1, numero);
    while (q.passo())
        r.insert(q.inteiro(0));
    return r;
}

// A sum as the exact Decimal it is (whole millionths; a Decimal holds 12 fraction digits).
Decimal comoDecimal(Milionesimos m)
{
    return Decimal::deBruto(m * Decimal::Escala);
}

// The fraction digits a sum has (0 to 6).
int casasDe(Milionesimos m)
{
    // C++ % keeps the sign of the dividend, so a negative sum's remainder is made positive first.
    int resto = int(m % 1000000);
    if (resto < 0)
        resto = -resto;
    int casas = resto ? 6 : 0;
    // Trailing zeros are stripped one digit at a time. 1500000 millionths leaves 500000, which
    // strips to 5 and gives 1 digit (1.5); 2000000 leaves 0 and gives 0.
    for (; resto && resto % 10 == 0; resto /= 10)
        --casas;
    return casas;
}

} // namespace

QString paraTexto(Milionesimos m)
{
    return comoDecimal(m).paraTexto();
}

double paraReal(Milionesimos m)
{
    return comoDecimal(m).paraDouble();
}

std::map<qint64, Figuras> figurasDeTodos(Conexao& c)
{
    // The SQL does not depend on the call, so it is built once.
    static const std::string sql = sqlSomas(false);
    std::map<qint64, Figuras> r;
    Comando q(c, sql);
    while (q.passo())
        acrescenta(r, q);
    return r;
}

std::vector<LoteAcima> lotesAcimaDasEntradas(Conexao& c, const std::map<qint64, Figuras>& figuras)
{
    std::vector<LoteAcima> r;
    Comando vivo(c, "SELECT 1 FROM T05_LOTE WHERE T05_NumLote = ? AND T05_Exclusao IS NULL");
    for (const auto& [lote, f] : figuras) {
        // Only lots whose exits pass their entries are looked up. A deleted lot is dropped even
        // with an excess, and results follow the map's lot order.
        if (f.saidas <= f.entradas)
            continue;
        vivo.reinicia();
        vivo.liga(1, lote);
        if (vivo.passo())
            r.push_back({lote, f});
    }
    return r;
}

std::vector<LoteAcima> lotesAcimaDasEntradas(Conexao& c)
{
    return lotesAcimaDasEntradas(c, figurasDeTodos(c));
}

QString descreveLotesAcima(Conexao& c, const std::vector<LoteAcima>& lotes, int maximo)
{
    // The LEFT JOIN still yields a row for a lot whose material row is missing.
    Comando q(c, "SELECT T05_Lote, T05_NumMaterial, T04_Material FROM T05_LOTE"
                 " LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial WHERE T05_NumLote = ?");
    QStringList partes;
    for (const LoteAcima& l : lotes) {
        // At most maximo lots are described. With 5 lots and maximo 3, three are named and the
        // rest is summed up as "e o mesmo em mais 2 lote(s)".
        if (int(partes.size()) == maximo)
            break;
        q.reinicia();
        q.liga(1, l.lote);
        const bool achou = q.passo();
        // When the lot row is not found, only its number is shown.
        const QString lote = achou ? QStringLiteral("o lote %1 do material %2 - %3")
                                         .arg(q.texto(0).trimmed(), apoio::seisDigitos(q.inteiro(1)), q.texto(2))
                                   : QStringLiteral("o lote número %1").arg(l.lote);
        partes << QStringLiteral("as saídas e perdas d%1 (%2) passam das suas entradas (%3)")
                      .arg(lote, Formatos::formataFigura(paraTexto(l.figuras.saidas)),
                           Formatos::formataFigura(paraTexto(l.figuras.entradas)));
    }
    QString texto = partes.join(QStringLiteral("; "));
    if (int(lotes.size()) > maximo)
        texto += QStringLiteral("; e o mesmo em mais %1 lote(s)").arg(lotes.size() - size_t(maximo));
    return texto;
}

QString comoCorrigirLotesAcima()
{
    return QStringLiteral("Nenhuma gravação deste servidor deixa um lote assim (a versão anterior podia deixar, acima de"
                          " cerca de 1 bilhão de unidades), e nada foi alterado: para corrigir, diminua uma saída ou perda de"
                          " cada lote citado, ou registre nele uma entrada, até que as saídas não passem das entradas; até lá"
                          " nenhum backup é gerado, porque o restore não o aceitaria.");
}

std::map<qint64, Figuras> atualiza(Conexao& c, const std::set<qint64>& lotes)
{
    std::map<qint64, Figuras> figuras;
    // An empty set returns an empty map without preparing any statement.
    if (lotes.empty())
        return figuras;
    static const std::string sql = sqlSomas(true);
    // Every lot this call stamps gets the same time.
    const QString agora = agoraSql();
    Comando somas(c, sql);
    Comando grava(c, sqlGravaFiguras);
    Comando carimba(c, sqlCarimbaVazio);
    Comando material(c, "SELECT T05_NumMaterial FROM T05_LOTE WHERE T05_NumLote = ?");
    std::set<qint64> materiais;
    for (qint64 lote : lotes) {
        // f refers into figuras, and acrescenta adds to the same entry, since the single-lot query
        // selects ?1 as the lot. So f holds the sums when gravaFiguras runs; a lot with no live
        // item keeps a default Figuras.
        Figuras& f = figuras[lote];
        somas.reinicia();
        somas.liga(1, lote);
        while (somas.passo())
            acrescenta(figuras, somas);
        // The figures are written before the stamp, which then zeroes them if the lot has no live
        // item left.
        gravaFiguras(grava, lote, f);
        carimba.reinicia();
        carimba.liga(1, lote).liga(2, agora).executa();
        // The material is collected even for a lot just stamped, so its cost is recomputed without
        // that lot.
        material.reinicia();
        material.liga(1, lote);
        if (material.passo())
            materiais.insert(material.inteiro(0));
    }
    // Material costs run after every lot is written, since they read the lots' new entries and
    // costs.
    Comando custo(c, sqlCustoMaterial);
    for (qint64 m : materiais) {
        custo.reinicia();
        custo.liga(1, m).executa();
    }
    return figuras;
}

void atualizaTudo(Conexao& c)
{
    // Only live lots are rewritten, and a live lot absent from figuras gets a default Figuras.
    // Empty lots are then stamped in one statement, and every material's cost follows, so deleted
    // lots are left out of it.
    const std::map<qint64, Figuras> figuras = figurasDeTodos(c);
    std::vector<qint64> vivos;
    {
        Comando q(c, "SELECT T05_NumLote FROM T05_LOTE WHERE T05_Exclusao IS NULL");
        while (q.passo())
            vivos.push_back(q.inteiro(0));
    }
    Comando grava(c, sqlGravaFiguras);
    for (qint64 lote : vivos) {
        const auto it = figuras.find(lote);
        gravaFiguras(grava, lote, it == figuras.end() ? Figuras() : it->second);
    }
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
    // Only live item rows count, so a lot named only by deleted items is not returned.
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

void verificaSaldos(Conexao& c, const std::map<qint64, Figuras>& figuras, Movimento movimento,
                    const std::map<qint64, Decimal>& consumoDocumento)
{
    Comando q(c, "SELECT T05_Lote, T05_NumMaterial, T04_Material FROM T05_LOTE"
                 " JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial WHERE T05_NumLote = ?");
    for (const auto& [lote, f] : figuras) {
        // Lots within their balance are skipped; the first lot over it, in lot order, throws.
        if (f.saidas <= f.entradas)
            continue;
        q.reinicia();
        q.liga(1, lote);
        // A lot with no row, or whose material row is missing (inner join), is skipped.
        if (!q.passo())
            continue;
        const QString codigo = q.texto(0);
        const QString material = apoio::seisDigitos(q.inteiro(1));
        // When an entry is being changed, no single document's draw can be shown, so the message
        // names only the lot.
        if (movimento == Movimento::Entrada)
            throw Recusa(QStringLiteral("A alteração deixaria o lote %1 do material %2 com saldo negativo.")
                             .arg(codigo, material));
        // The balance there was for this document, with the decimals that show where the quantity asked
        // passes it (at least those of the settings).
        const auto it = consumoDocumento.find(lote);
        const Milionesimos consumo = it == consumoDocumento.end() ? 0 : it->second.escalado();
        // Adds back what this document draws. For example, entries 10 and exits 12, of which this
        // document draws 5, give 10 - (12 - 5) = 3 available.
        const Milionesimos disponivel = f.entradas - (f.saidas - consumo);
        // Shows at least the configured digits, more when the excess needs them. An excess of
        // 0.0015 (1500 millionths) gives 4 digits, so the shown balance reveals where the request
        // fails.
        const int casas = std::max(apoio::casasQuantidade(c), casasDe(f.saidas - f.entradas));
        throw Recusa(QStringLiteral("A quantidade não pode ser superior ao saldo existente.\r"
                                    "Lote %1 do material %2 - %3: saldo %4.")
                         .arg(codigo, material, q.texto(2), Formatos::formataFigura(paraTexto(disponivel), casas)));
    }
}

QDate primeiraEntrada(Conexao& c, qint64 numLote)
{
    Comando q(c, R"SQL(
SELECT min(T12_Data) FROM T13_ENT2 JOIN T12_ENT1 ON T12_NumEntrada = T13_NumEntrada
 WHERE T13_NumLote = ? AND T13_Exclusao IS NULL AND T12_Exclusao IS NULL
)SQL");
    q.liga(1, numLote);
    // min over no rows still gives one row holding NULL; an invalid QDate then means the lot has
    // no live entry.
    if (!q.passo() || q.nulo(0))
        return QDate();
    return q.data(0);
}

// Uses T12_NumEntrada from its enclosing query, so it is only valid inside a query over T12_ENT1.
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
    // Sums the stored double figures, not exact millionths. Each lot counts all its exits,
    // including those drawn against other entries; the result is 0 when no live lot matches.
    return q.passo() ? q.real(0) : 0.0;
}

} // namespace servidor::estoque
