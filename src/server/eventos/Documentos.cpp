/*
 * Helpers shared by the movement-document handlers. They append list filters and date periods to a
 * query being built, read and validate item rows from the table the client sends, and check and
 * insert the items of exits and losses. leItensBaixa works on the sent rows alone, refusing
 * missing or repeated lots. gravaItensBaixa then checks each lot against the database during the
 * write and returns the exact quantity drawn per lot, in the shape estoque::verificaSaldos takes
 * as consumoDocumento. Every refusal is a thrown Recusa, so the first bad item stops the save.
 */
#include "server/eventos/Documentos.h"
#include "platform/dataset/Formatos.h"

namespace servidor::documentos {

void aplicaFiltro(const Contexto& ctx, apoio::Sql& s, const char* colunaNumero, const char* colunaNome)
{
    const apoio::FiltroLista f = apoio::leFiltroLista(ctx.texto(u"Filtro"));
    // An empty filter adds no condition. A number is matched exactly against the key column; any
    // other text goes through LIKE with the pattern leFiltroLista built, with backslash escaping
    // its wildcards.
    if (f.vazio)
        return;
    if (f.numero) {
        s << " AND " << colunaNumero << " = ?";
        s.liga(f.valorNumero);
    } else {
        s << " AND MAIUSCULAS(" << colunaNome << ") LIKE ? ESCAPE '\\'";
        s.liga(f.padrao);
    }
}

void aplicaPeriodo(const Contexto& ctx, apoio::Sql& s, const char* colunaData)
{
    const QDate d1 = ctx.dataDeTexto(u"Data1");
    const QDate d2 = ctx.dataDeTexto(u"Data2");
    // Each bound is added only when its text reads as a valid date, so an empty or unreadable
    // Data1 or Data2 leaves that side of the period open.
    if (d1.isValid()) {
        s << " AND " << colunaData << " >= ?";
        s.liga(d1);
    }
    if (d2.isValid()) {
        s << " AND " << colunaData << " <= ?";
        s.liga(d2);
    }
}

qint64 numeroDoFiltro(const Contexto& ctx)
{
    return apoio::numeroDeDigitos(ctx.texto(u"Filtro"));
}

std::unique_ptr<TabelaMemoria> itens(const Contexto& ctx)
{
    auto t = ctx.tabela(u"TabelaDet");
    // ctx.tabela gives null when no TabelaDet came; returning an empty table lets callers iterate
    // without checking.
    if (!t)
        t = std::make_unique<TabelaMemoria>();
    return t;
}

qint64 materialDoItem(const TabelaMemoria& t, QStringView campo)
{
    const auto m = apoio::inteiro(t, campo);
    if (!m)
        throw Recusa(QStringLiteral("É necessário informar o número ou o código de barras do material."));
    return *m;
}

Decimal quantidadeDoItem(const TabelaMemoria& t, QStringView campo)
{
    // An empty field reads as zero and is refused like 0 or a negative number, so "" and "-1" give
    // the same message.
    const Decimal q = apoio::decimal(t, campo).value_or(Decimal());
    if (q <= Decimal())
        throw Recusa(QStringLiteral("É necessário informar a quantidade."));
    if (apoio::acimaDoLimite(q))
        throw Recusa(QStringLiteral("A quantidade não pode ser superior a 999.999.999."));
    return q;
}

Decimal valorDoItem(const TabelaMemoria& t, QStringView campo)
{
    // Unlike the quantity, zero passes here, so an empty value field is accepted as 0.
    const Decimal v = apoio::decimal(t, campo).value_or(Decimal());
    if (v < Decimal())
        throw Recusa(QStringLiteral("O valor unitário não pode ser negativo."));
    if (apoio::acimaDoLimite(v))
        throw Recusa(QStringLiteral("O valor unitário não pode ser superior a 999.999.999."));
    return v;
}

void exigeMaterial(Conexao& c, qint64 numMaterial)
{
    // Only a live material counts: one whose T04_Exclusao is set is reported as not registered,
    // its number shown in six digits.
    if (!c.inteiro("SELECT 1 FROM T04_MATE WHERE T04_NumMaterial = ? AND T04_Exclusao IS NULL", numMaterial))
        throw Recusa(QStringLiteral("Material %1 não cadastrado.").arg(apoio::seisDigitos(numMaterial)));
}

std::vector<ItemBaixa> leItensBaixa(TabelaMemoria& t, QStringView colunaQtd, QStringView colunaLote,
                                    const TextosBaixa& textos)
{
    std::vector<ItemBaixa> r;
    std::set<qint64> lotes;
    paraCadaItem(t, [&](TabelaMemoria& linha) {
        ItemBaixa item;
        // Left empty when the row has no material; gravaItensBaixa then takes the lot's own
        // material.
        item.material = apoio::inteiro(linha, u"T05_NumMaterial");
        // The quantity is checked before the lot, so a row missing both reports the quantity.
        item.quantidade = quantidadeDoItem(linha, colunaQtd);
        const auto lote = apoio::inteiro(linha, colunaLote);
        if (!lote || *lote <= 0)
            throw Recusa(QStringLiteral("É necessário informar o lote do material."));
        item.lote = *lote;
        // insert's second is false for a lot already seen, so a second row with lot 7 is refused
        // even if its quantity differs.
        if (!lotes.insert(item.lote).second)
            throw Recusa(textos.duplicado);
        r.push_back(item);
    });
    return r;
}

std::map<qint64, Decimal> gravaItensBaixa(Conexao& c, qint64 documento, const QDate& data,
                                         const std::vector<ItemBaixa>& itens, const char* sqlInsercao,
                                         const TextosBaixa& textos)
{
    std::map<qint64, Decimal> consumo;
    Comando lote(c, "SELECT T05_NumMaterial FROM T05_LOTE WHERE T05_NumLote = ? AND T05_Exclusao IS NULL");
    Comando insere(c, sqlInsercao);
    for (const ItemBaixa& item : itens) {
        // Both statements are prepared once and reset for each item.
        lote.reinicia();
        lote.liga(1, item.lote);
        // A lot that is absent or deleted is refused with its number.
        if (!lote.passo())
            throw Recusa(QStringLiteral("Lote %1 não encontrado.").arg(item.lote));
        const qint64 materialDoLote = lote.inteiro(0);
        // The material is compared only when the item carried one.
        if (item.material && *item.material != materialDoLote)
            throw Recusa(QStringLiteral("O lote informado não pertence ao material %1.")
                             .arg(apoio::seisDigitos(*item.material)));
        const QDate primeira = estoque::primeiraEntrada(c, item.lote);
        // A lot with no live entry gives an invalid date, which skips the date check.
        if (primeira.isValid() && data < primeira)
            throw Recusa(textos.antesDaEntrada + Formatos::formataData(primeira) + QStringLiteral("."));
        insere.reinicia();
        // The row stores the quantity as the nearest double, while consumo keeps the exact Decimal
        // per lot.
        insere.liga(1, documento).liga(2, item.lote).liga(3, item.quantidade.paraDouble()).executa();
        consumo[item.lote] += item.quantidade;
    }
    return consumo;
}

} // namespace servidor::documentos
