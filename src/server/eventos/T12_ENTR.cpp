// Server events of "TDM.DWServerEventsT12_ENTR" (stock entries). Each item goes into the material's
// lot of that code, created when the material has none; lot figures and average costs are recomputed
// in the same transaction. An entry made from a purchase order marks the order as converted.
#include "server/eventos/Eventos.h"
#include "server/eventos/Documentos.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace servidor {

namespace {

using namespace documentos;

// Entity name passed to the rights checks of save and delete.
const QString entidade = QStringLiteral("Entradas");

// Lists live entries. Each row carries a total-of-exits column, whose expression comes from
// estoque::sqlTotalSaidas and is spliced into the select text.
void consultaMaster(Contexto& ctx)
{
    apoio::Sql s;
    s << "SELECT T12_NumEntrada, T12_NumFornec, T12_Data, T12_NF, T12_Obs1, T12_Obs2, T12_NumPedido, T08_Fornecedor, "
      << estoque::sqlTotalSaidas << R"SQL( AS T12_TotalSaidas
  FROM T12_ENT1 LEFT JOIN T08_FORN ON T08_NumFornec = T12_NumFornec
 WHERE T12_Exclusao IS NULL)SQL";
    aplicaFiltro(ctx, s, "T12_NumEntrada", "T08_Fornecedor");
    aplicaPeriodo(ctx, s, "T12_Data");
    s << " ORDER BY T12_NumEntrada";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T12_NumEntrada", TipoCampo::Inteiro}, {"T12_NumFornec", TipoCampo::Inteiro},
                        {"T12_Data", TipoCampo::Data}, {"T12_NF", TipoCampo::Texto, 10},
                        {"T12_Obs1", TipoCampo::Texto, 60}, {"T12_Obs2", TipoCampo::Texto, 60},
                        {"T12_NumPedido", TipoCampo::Inteiro}, {"T08_Fornecedor", TipoCampo::Texto, 40},
                        {"T12_TotalSaidas", TipoCampo::Decimal}});
}

// Items of one live entry with their lot's code, validity and place. Item rows stamped in
// T13_Exclusao are left out.
void consultaDetail(Contexto& ctx)
{
    Comando q(ctx.leitura(), R"SQL(
SELECT T05_NumMaterial, T04_Material, T13_Qtd, T13_Valor, T05_Lote, T05_Validade, T05_Local,
       T13_Qtd * T13_Valor AS T13_Total, T13_NumLote
  FROM T12_ENT1
  JOIN T13_ENT2 ON T13_NumEntrada = T12_NumEntrada
  JOIN T05_LOTE ON T05_NumLote = T13_NumLote
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T12_NumEntrada = ? AND T12_Exclusao IS NULL AND T13_Exclusao IS NULL
 ORDER BY T13_Seq)SQL");
    q.liga(1, numeroDoFiltro(ctx));
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T05_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T13_Qtd", TipoCampo::Decimal}, {"T13_Valor", TipoCampo::Decimal},
                        {"T05_Lote", TipoCampo::Texto, 20}, {"T05_Validade", TipoCampo::Data},
                        {"T05_Local", TipoCampo::Texto, 20}, {"T13_Total", TipoCampo::Float},
                        {"T13_NumLote", TipoCampo::Inteiro}});
}

// The rows of the entry note: one per item with the header beside it.
void consulta(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T12_NumEntrada, T12_Data, T12_NF, T12_Obs1, T12_Obs2, T05_Lote, T05_Validade, T05_Local,
       T05_NumMaterial, T13_NumLote, T13_Qtd, T13_Valor, T13_Qtd * T13_Valor AS T13_Total,
       T08_Fornecedor, T04_Material, T04_Unidade, T04_CodBarra
  FROM T12_ENT1
  JOIN T13_ENT2 ON T13_NumEntrada = T12_NumEntrada
  JOIN T05_LOTE ON T05_NumLote = T13_NumLote
  LEFT JOIN T08_FORN ON T08_NumFornec = T12_NumFornec
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T12_Exclusao IS NULL AND T13_Exclusao IS NULL AND T12_NumEntrada = ?)SQL";
    // The number is bound right after the text holding its mark, before aplicaPeriodo appends
    // more, so s.valores keeps values in the order of their marks.
    s.liga(numeroDoFiltro(ctx));
    aplicaPeriodo(ctx, s, "T12_Data");
    s << " ORDER BY T13_Seq";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T12_NumEntrada", TipoCampo::Inteiro}, {"T12_Data", TipoCampo::Data},
                        {"T12_NF", TipoCampo::Texto, 10}, {"T12_Obs1", TipoCampo::Texto, 60},
                        {"T12_Obs2", TipoCampo::Texto, 60}, {"T05_Lote", TipoCampo::Texto, 20},
                        {"T05_Validade", TipoCampo::Data}, {"T05_Local", TipoCampo::Texto, 20},
                        {"T05_NumMaterial", TipoCampo::Inteiro}, {"T13_NumLote", TipoCampo::Inteiro},
                        {"T13_Qtd", TipoCampo::Decimal}, {"T13_Valor", TipoCampo::Decimal},
                        {"T13_Total", TipoCampo::Float}, {"T08_Fornecedor", TipoCampo::Texto, 40},
                        {"T04_Material", TipoCampo::Texto, 60}, {"T04_Unidade", TipoCampo::Texto, 5},
                        {"T04_CodBarra", TipoCampo::Texto, 20}});
}

// One sent item, fully checked before any write starts.
struct ItemEntrada {
    qint64 material;
    Decimal qtd;
    Decimal valor;
    QString lote;      // trimmed
    // Place of storage, limited to 20 characters. It is used only when a new lot is created.
    QString local;
    // May be invalid when not sent. It is required only when the item needs a new lot.
    QDate validade;
};

// Material, trimmed lot code and quantity: what an entry whose lots were drawn may not change.
using Chave = std::tuple<qint64, QString, qint64>;

// The lot of (material, code), created with the item's validity and place when the material has none.
qint64 acheOuCrieLote(Conexao& c, const ItemEntrada& it)
{
    // Lot codes are compared trimmed, so a stored "A1 " matches a sent "A1", and deleted lots are
    // skipped. An existing lot keeps its own validity and place even when the item carries others.
    if (const auto lote = c.inteiro("SELECT T05_NumLote FROM T05_LOTE WHERE T05_NumMaterial = ? AND trim(T05_Lote) = ?"
                                    " AND T05_Exclusao IS NULL", it.material, it.lote))
        return *lote;
    // A new lot cannot be created without a validity. Items that reuse an existing lot do not need
    // one.
    if (!it.validade.isValid())
        throw Recusa(QStringLiteral("É necessário informar a validade do lote."));
    Comando i(c, "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade, T05_Local) VALUES (?, ?, ?, ?)");
    i.liga(1, it.material).liga(2, it.lote).liga(3, it.validade).liga(4, it.local).executa();
    // The new lot's number comes from the insert just made.
    return c.ultimoId();
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    auto det = itens(ctx);
    const auto numero = apoio::chave(*t, u"T12_NumEntrada");
    // A new entry that carries an order is that order's conversion (an edit keeps its stored order).
    const qint64 pedido = numero ? 0 : apoio::inteiro(*t, u"T12_NumPedido").value_or(0);
    // A new entry that names an order needs the order-conversion right instead of the insert
    // right. An edit always needs the change right.
    if (!numero && pedido > 0)
        ctx.exigeDireito(Direito::conversaoPedidos);
    else
        ctx.exigeDireito(Direito::grava(!numero, entidade));

    // The checks of the entry panels, in their order.
    const auto fornecedor = apoio::inteiro(*t, u"T12_NumFornec");
    if (!fornecedor)
        throw Recusa(QStringLiteral("O fornecedor precisa ser informado."));
    const QDate data = apoio::dataDocumento(ctx, *t, u"T12_Data");
    const QString nf = apoio::texto(*t, u"T12_NF");
    // The document number is required. One made only of spaces counts as missing.
    if (nf.trimmed().isEmpty())
        throw Recusa(QStringLiteral("O documento de entrada precisa ser informado."));
    if (!det->aberta() || det->vazia())
        throw Recusa(QStringLiteral("É necessário informar pelo menos um item para gravar a entrada de materiais."));
    limitaTamanho(nf, 10, QStringLiteral("Documento"));
    const QString obs1 = apoio::textoLimitado(*t, u"T12_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T12_Obs2", 60, QStringLiteral("Observações"));
    std::vector<ItemEntrada> lista;
    std::set<std::pair<qint64, QString>> vistos;
    // Each item needs a material, quantity, non-blank lot and value. Only a repeated (material,
    // lot) pair is refused: (7,"L1") and (7,"L2") pass, but a second (7,"L1") throws.
    paraCadaItem(*det, [&](TabelaMemoria& linha) {
        ItemEntrada it;
        it.material = materialDoItem(linha, u"T05_NumMaterial");
        it.qtd = quantidadeDoItem(linha, u"T13_Qtd");
        it.lote = apoio::texto(linha, u"T05_Lote").trimmed();
        if (it.lote.isEmpty())
            throw Recusa(QStringLiteral("É necessário informar o lote do material."));
        it.valor = valorDoItem(linha, u"T13_Valor");
        if (!vistos.insert({it.material, it.lote}).second)
            throw Recusa(QStringLiteral("Este item/lote já foi incluído nesta nota de entrada."));
        // The lot's length is checked after the duplicate test, on the trimmed code.
        limitaTamanho(it.lote, 20, QStringLiteral("Lote"));
        it.local = apoio::textoLimitado(linha, u"T05_Local", 20, QStringLiteral("Local de Armazenamento"));
        it.validade = apoio::data(linha, u"T05_Validade");
        lista.push_back(it);
    });

    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        if (!c.inteiro("SELECT 1 FROM T08_FORN WHERE T08_NumFornec = ?", *fornecedor))
            throw Recusa(QStringLiteral("Fornecedor não cadastrado."));
        for (const ItemEntrada& it : lista)
            exigeMaterial(c, it.material);

        // Lots whose figures may change: on an edit the entry's old lots, plus every lot the sent
        // items use. estoque::atualiza recomputes all of them.
        std::set<qint64> tocados;
        qint64 doc;
        if (numero) {
            doc = *numero;
            Comando h(c, "SELECT T12_NumFornec, T12_Data, T12_NF FROM T12_ENT1 WHERE T12_NumEntrada = ?"
                         " AND T12_Exclusao IS NULL");
            h.liga(1, doc);
            if (!h.passo())
                apoio::registroNaoEncontrado();
            // Once exits drew from its lots, only unit values and observations may change.
            if (estoque::totalSaidasDaEntrada(c, doc) > 0.0000005) {
                // With exits present, the header's supplier and date must match and the document
                // must match once both sides are trimmed.
                bool igual = h.inteiro(0) == *fornecedor && h.data(1) == data
                             && h.texto(2).trimmed() == nf.trimmed();
                // Stored and sent items become sorted (material, trimmed lot, scaled quantity)
                // tuples. Row order therefore does not matter, but any change of material, lot or
                // quantity, or an added or removed item, fails. Unit values are not in the tuple,
                // so they may change.
                std::vector<Chave> guardados, enviados;
                Comando g(c, "SELECT T05_NumMaterial, trim(T05_Lote), T13_Qtd FROM T13_ENT2"
                             " JOIN T05_LOTE ON T05_NumLote = T13_NumLote"
                             " WHERE T13_NumEntrada = ? AND T13_Exclusao IS NULL");
                g.liga(1, doc);
                while (g.passo())
                    guardados.emplace_back(g.inteiro(0), g.texto(1), Decimal::deDouble(g.real(2)).escalado());
                for (const ItemEntrada& it : lista)
                    enviados.emplace_back(it.material, it.lote, it.qtd.escalado());
                std::sort(guardados.begin(), guardados.end());
                std::sort(enviados.begin(), enviados.end());
                igual = igual && guardados == enviados;
                if (!igual)
                    throw Recusa(QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.\r"
                                                "Somente os valores unitários dos itens e as observações podem ser alterados."));
            }
            // The old lots are collected before the items are deleted. A lot the edit stops using
            // still gets its figures recomputed.
            tocados = estoque::lotesDaEntrada(c, doc);
            // The stored items are replaced by those sent (the entry note reads every item of a live entry).
            Comando(c, "DELETE FROM T13_ENT2 WHERE T13_NumEntrada = ?").liga(1, doc).executa();
            // On an update the order number is never rewritten, so an edited entry keeps the order
            // it was converted from.
            Comando(c, "UPDATE T12_ENT1 SET T12_NumFornec = ?, T12_Data = ?, T12_NF = ?, T12_Obs1 = ?, T12_Obs2 = ?"
                       " WHERE T12_NumEntrada = ?")
                .liga(1, *fornecedor).liga(2, data).liga(3, nf).liga(4, obs1).liga(5, obs2).liga(6, doc).executa();
        } else {
            // For a conversion the order must exist, be live and not already be converted.
            if (pedido > 0) {
                Comando p(c, "SELECT T10_VirouEntrada FROM T10_PED1 WHERE T10_NumPedido = ? AND T10_Exclusao IS NULL");
                p.liga(1, pedido);
                if (!p.passo())
                    throw Recusa(QStringLiteral("Pedido de compra %1 não encontrado.").arg(apoio::seisDigitos(pedido)));
                if (!p.nulo(0))
                    throw Recusa(QStringLiteral("Este pedido já foi convertido em entrada."));
            }
            Comando i(c, "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF, T12_NumPedido, T12_Obs1, T12_Obs2)"
                         " VALUES (?, ?, ?, ?, ?, ?)");
            i.liga(1, *fornecedor).liga(2, data).liga(3, nf);
            // Without an order the column is stored as NULL, not 0.
            if (pedido > 0)
                i.liga(4, pedido);
            else
                i.liga(4, nullptr);
            i.liga(5, obs1).liga(6, obs2).executa();
            doc = c.ultimoId();
            // The order is marked with the new entry's number in the same write. This removes it
            // from the order list and locks it.
            if (pedido > 0)
                Comando(c, "UPDATE T10_PED1 SET T10_VirouEntrada = ? WHERE T10_NumPedido = ?")
                    .liga(1, doc).liga(2, pedido).executa();
        }
        Comando insere(c, "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) VALUES (?, ?, ?, ?)");
        for (const ItemEntrada& it : lista) {
            // Because repeated (material, lot) pairs were refused, each lot is created at most
            // once per save.
            const qint64 lote = acheOuCrieLote(c, it);
            tocados.insert(lote);
            insere.reinicia();
            insere.liga(1, doc).liga(2, lote).liga(3, it.qtd.paraDouble()).liga(4, it.valor.paraDouble()).executa();
        }
        // Only after every item is written are the touched lots recomputed. verificaSaldos then
        // checks the result as an entry movement.
        estoque::verificaSaldos(c, estoque::atualiza(c, tocados), estoque::Movimento::Entrada);
        return doc;
    });
    ctx.resposta(QString::number(resultado));
}

void exclui(Contexto& ctx)
{
    apoio::preambuloExclusao(ctx, 12, Direito::exclusao(entidade));
    const qint64 numero = ctx.inteiro(u"NumEntrada");
    ctx.escrita([&](Conexao& c) {
        if (!c.inteiro("SELECT 1 FROM T12_ENT1 WHERE T12_NumEntrada = ? AND T12_Exclusao IS NULL", numero))
            apoio::registroNaoEncontrado();
        // An entry whose lots already fed exits cannot be deleted.
        if (estoque::totalSaidasDaEntrada(c, numero) > 0.0000005)
            throw Recusa(QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.\r"
                                        "Sendo assim ela não poderá ser mais excluída."));
        // The lots are read before the items are stamped, so their figures are recomputed without
        // this entry's quantities.
        const std::set<qint64> lotes = estoque::lotesDaEntrada(c, numero);
        // One timestamp is shared by the header and its items.
        const QString agora = agoraSql();
        Comando(c, "UPDATE T12_ENT1 SET T12_Exclusao = ? WHERE T12_NumEntrada = ?").liga(1, agora).liga(2, numero).executa();
        Comando(c, "UPDATE T13_ENT2 SET T13_Exclusao = ? WHERE T13_NumEntrada = ? AND T13_Exclusao IS NULL")
            .liga(1, agora).liga(2, numero).executa();
        // The order this entry came from is open again.
        Comando(c, "UPDATE T10_PED1 SET T10_VirouEntrada = NULL WHERE T10_VirouEntrada = ?").liga(1, numero).executa();
        // The lots are recomputed after the stamps, so the deleted quantities leave their figures.
        estoque::verificaSaldos(c, estoque::atualiza(c, lotes), estoque::Movimento::Entrada);
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Registers the five events under the name T12_ENTR.
void registraT12_ENTR(RegistroEventos& r)
{
    r.registra(QStringLiteral("T12_ENTR"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T12_ENTR"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T12_ENTR"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T12_ENTR"), QStringLiteral("ConsultaMaster"), consultaMaster);
    r.registra(QStringLiteral("T12_ENTR"), QStringLiteral("ConsultaDetail"), consultaDetail);
}

} // namespace servidor
