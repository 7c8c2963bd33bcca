// Server events of "TDM.DWServerEventsT10_PEDI" (purchase orders). Orders move no stock; an order
// converted into an entry (T10_VirouEntrada = the entry's number) is no longer open: it leaves the
// list, cannot be changed, deleted or converted again, until that entry is deleted.
#include "server/eventos/Eventos.h"
#include "server/eventos/Documentos.h"

#include <set>

namespace servidor {

namespace {

using namespace documentos;

// Entity name passed to the rights checks of save and delete.
const QString entidade = QStringLiteral("Pedidos");

// Lists only orders that are neither deleted nor converted. The LEFT JOIN keeps an order whose
// supplier row is missing, with a null name. aplicaFiltro receives the number and supplier-name
// columns to filter on.
void consultaMaster(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T10_NumPedido, T10_NumFornec, T10_Data, T10_Obs1, T10_Obs2, T08_Fornecedor
  FROM T10_PED1 LEFT JOIN T08_FORN ON T08_NumFornec = T10_NumFornec
 WHERE T10_Exclusao IS NULL AND T10_VirouEntrada IS NULL)SQL";
    aplicaFiltro(ctx, s, "T10_NumPedido", "T08_Fornecedor");
    aplicaPeriodo(ctx, s, "T10_Data");
    s << " ORDER BY T10_NumPedido";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T10_NumPedido", TipoCampo::Inteiro}, {"T10_NumFornec", TipoCampo::Inteiro},
                        {"T10_Data", TipoCampo::Data}, {"T10_Obs1", TipoCampo::Texto, 60},
                        {"T10_Obs2", TipoCampo::Texto, 60}, {"T08_Fornecedor", TipoCampo::Texto, 40}});
}

// Items of one order in T11_Seq order. The order must be live, but a converted order still shows
// its items here even though it is absent from the master list.
void consultaDetail(Contexto& ctx)
{
    Comando q(ctx.leitura(), R"SQL(
SELECT T11_NumMaterial, T04_Material, T11_Qtd, T11_Valor, T11_Qtd * T11_Valor AS T11_Total
  FROM T10_PED1
  JOIN T11_PED2 ON T11_NumPedido = T10_NumPedido
  LEFT JOIN T04_MATE ON T04_NumMaterial = T11_NumMaterial
 WHERE T10_NumPedido = ? AND T10_Exclusao IS NULL
 ORDER BY T11_Seq)SQL");
    q.liga(1, numeroDoFiltro(ctx));
    // The total is computed in SQL as quantity times value. For example, 3 at 2.50 gives 7.5.
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T11_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T11_Qtd", TipoCampo::Decimal}, {"T11_Valor", TipoCampo::Decimal},
                        {"T11_Total", TipoCampo::Float}});
}

// The rows of the order note: one per item with the header beside it (open orders only).
void consulta(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T10_NumPedido, T10_NumFornec, T10_Data, T10_Obs1, T10_Obs2, T11_NumMaterial, T11_Qtd, T11_Valor,
       T11_Qtd * T11_Valor AS T11_Total, T08_Fornecedor, T04_Unidade, T04_Material
  FROM T10_PED1
  JOIN T11_PED2 ON T11_NumPedido = T10_NumPedido
  LEFT JOIN T08_FORN ON T08_NumFornec = T10_NumFornec
  LEFT JOIN T04_MATE ON T04_NumMaterial = T11_NumMaterial
 WHERE T10_Exclusao IS NULL AND T10_VirouEntrada IS NULL AND T10_NumPedido = ?)SQL";
    // The number is bound right after the text holding its mark, before aplicaPeriodo appends
    // more, so s.valores keeps values in the order of their marks.
    s.liga(numeroDoFiltro(ctx));
    aplicaPeriodo(ctx, s, "T10_Data");
    s << " ORDER BY T11_Seq";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T10_NumPedido", TipoCampo::Inteiro}, {"T10_NumFornec", TipoCampo::Inteiro},
                        {"T10_Data", TipoCampo::Data}, {"T10_Obs1", TipoCampo::Texto, 60},
                        {"T10_Obs2", TipoCampo::Texto, 60}, {"T11_NumMaterial", TipoCampo::Inteiro},
                        {"T11_Qtd", TipoCampo::Decimal}, {"T11_Valor", TipoCampo::Decimal},
                        {"T11_Total", TipoCampo::Float}, {"T08_Fornecedor", TipoCampo::Texto, 40},
                        {"T04_Unidade", TipoCampo::Texto, 5}, {"T04_Material", TipoCampo::Texto, 60}});
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    auto det = itens(ctx);
    const auto numero = apoio::chave(*t, u"T10_NumPedido");
    ctx.exigeDireito(Direito::grava(!numero, entidade));

    // The checks of the order panels, in their order.
    const auto fornecedor = apoio::inteiro(*t, u"T10_NumFornec");
    // An order without a supplier is refused before anything else is read.
    if (!fornecedor)
        throw Recusa(QStringLiteral("O fornecedor precisa ser informado."));
    const QDate data = apoio::dataDocumento(ctx, *t, u"T10_Data");
    // The item table must be open and hold at least one row.
    if (!det->aberta() || det->vazia())
        throw Recusa(QStringLiteral("É necessário informar pelo menos um item para gravar o pedido."));
    const QString obs1 = apoio::textoLimitado(*t, u"T10_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T10_Obs2", 60, QStringLiteral("Observações"));
    struct Item { qint64 material; Decimal qtd; Decimal valor; };
    std::vector<Item> lista;
    std::set<qint64> materiais;
    // Items are read row by row. A material met twice is refused, so each material appears once
    // per order: two rows with material 12 make the second one throw.
    paraCadaItem(*det, [&](TabelaMemoria& linha) {
        Item it{materialDoItem(linha, u"T11_NumMaterial"), quantidadeDoItem(linha, u"T11_Qtd"),
                valorDoItem(linha, u"T11_Valor")};
        if (!materiais.insert(it.material).second)
            throw Recusa(QStringLiteral("Este item já foi incluído neste pedido."));
        lista.push_back(it);
    });

    // The supplier and every material are checked again on the same connection that does the
    // writes.
    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        if (!c.inteiro("SELECT 1 FROM T08_FORN WHERE T08_NumFornec = ?", *fornecedor))
            throw Recusa(QStringLiteral("Fornecedor não cadastrado."));
        for (const Item& it : lista)
            exigeMaterial(c, it.material);
        qint64 doc;
        if (numero) {
            // On an update the stored order must be live and not converted. A non-null
            // T10_VirouEntrada locks it.
            Comando q(c, "SELECT T10_VirouEntrada FROM T10_PED1 WHERE T10_NumPedido = ? AND T10_Exclusao IS NULL");
            q.liga(1, *numero);
            if (!q.passo())
                apoio::registroNaoEncontrado();
            if (!q.nulo(0))
                throw Recusa(QStringLiteral("Este pedido já foi convertido em entrada e não pode ser alterado."));
            Comando(c, "UPDATE T10_PED1 SET T10_NumFornec = ?, T10_Data = ?, T10_Obs1 = ?, T10_Obs2 = ?"
                       " WHERE T10_NumPedido = ?")
                .liga(1, *fornecedor).liga(2, data).liga(3, obs1).liga(4, obs2).liga(5, *numero).executa();
            // The stored items are dropped and every sent item is inserted below, so the saved
            // list is exactly the one sent.
            Comando(c, "DELETE FROM T11_PED2 WHERE T11_NumPedido = ?").liga(1, *numero).executa();
            doc = *numero;
        } else {
            Comando(c, "INSERT INTO T10_PED1 (T10_NumFornec, T10_Data, T10_Obs1, T10_Obs2) VALUES (?, ?, ?, ?)")
                .liga(1, *fornecedor).liga(2, data).liga(3, obs1).liga(4, obs2).executa();
            doc = c.ultimoId();
        }
        // One insert is prepared once and reused. reinicia resets it before each item's binds.
        Comando i(c, "INSERT INTO T11_PED2 (T11_NumPedido, T11_NumMaterial, T11_Qtd, T11_Valor) VALUES (?, ?, ?, ?)");
        for (const Item& it : lista) {
            i.reinicia();
            // Quantities and values are stored as doubles converted from Decimal.
            i.liga(1, doc).liga(2, it.material).liga(3, it.qtd.paraDouble()).liga(4, it.valor.paraDouble()).executa();
        }
        return doc;
    });
    ctx.resposta(QString::number(resultado));
}

void exclui(Contexto& ctx)
{
    // The number 10 and the delete right are handed to preambuloExclusao before the order number
    // is read.
    apoio::preambuloExclusao(ctx, 10, Direito::exclusao(entidade));
    const qint64 numero = ctx.inteiro(u"NumPedido");
    ctx.escrita([&](Conexao& c) {
        Comando q(c, "SELECT T10_VirouEntrada FROM T10_PED1 WHERE T10_NumPedido = ? AND T10_Exclusao IS NULL");
        q.liga(1, numero);
        if (!q.passo())
            apoio::registroNaoEncontrado();
        if (!q.nulo(0))
            throw Recusa(QStringLiteral("Este pedido já foi convertido em entrada e não pode ser excluído."));
        // Deletion only stamps the time. Every query in this file filters on T10_Exclusao IS NULL,
        // so the order disappears from all of them while its row remains.
        Comando(c, "UPDATE T10_PED1 SET T10_Exclusao = ? WHERE T10_NumPedido = ?")
            .liga(1, agoraSql()).liga(2, numero).executa();
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Registers the five events under the name T10_PEDI.
void registraT10_PEDI(RegistroEventos& r)
{
    r.registra(QStringLiteral("T10_PEDI"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T10_PEDI"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T10_PEDI"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T10_PEDI"), QStringLiteral("ConsultaMaster"), consultaMaster);
    r.registra(QStringLiteral("T10_PEDI"), QStringLiteral("ConsultaDetail"), consultaDetail);
}

} // namespace servidor
