// Server events of "TDM.DWServerEventsT16_SAID" (stock exits) and the average cost of a material at
// a day ("CalculaCusto"). Every item draws from one lot of its material; no lot ever ends with exits
// above entries. An exit made from a requisition marks the requisition as converted.
#include "server/eventos/Eventos.h"
#include "server/eventos/Documentos.h"

namespace servidor {

namespace {

using namespace documentos;

// Names the record kind passed to Direito::grava and Direito::exclusao, so the insert, update and
// delete rights checked below are those of exits.
const QString entidade = QStringLiteral("Saídas");

// The two rejection texts shared by leItensBaixa and gravaItensBaixa: the first for a lot repeated
// in one note, the second for a date before that lot's first entry.
const TextosBaixa textos{
    QStringLiteral("Este item/lote já foi incluído nesta nota de saída."),
    QStringLiteral("A data da saída não pode ser anterior à primeira entrada de material desse lote, que foi em "),
};

// Lists the exits not marked as deleted. The cost centre is left-joined, so an exit whose centre
// row is missing still appears, with a null T07_CentroCusto.
void consultaMaster(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T16_NumSaida, T16_NumCC, T16_Data, T16_NF, T16_Obs1, T16_Obs2, T16_NumRequis, T16_NumUsuario, T07_CentroCusto
  FROM T16_SAI1 LEFT JOIN T07_CENC ON T07_NumCC = T16_NumCC
 WHERE T16_Exclusao IS NULL)SQL";
    // The filter is given both the exit number column and the cost centre name column. The period
    // and the ORDER BY are appended after it, because each filter adds its own AND condition to
    // the WHERE.
    aplicaFiltro(ctx, s, "T16_NumSaida", "T07_CentroCusto");
    aplicaPeriodo(ctx, s, "T16_Data");
    s << " ORDER BY T16_NumSaida";
    // Values are bound only once the text is complete. s keeps them in the order they were
    // appended, matching the order of the placeholders.
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T16_NumSaida", TipoCampo::Inteiro}, {"T16_NumCC", TipoCampo::Inteiro},
                        {"T16_Data", TipoCampo::Data}, {"T16_NF", TipoCampo::Texto, 10},
                        {"T16_Obs1", TipoCampo::Texto, 60}, {"T16_Obs2", TipoCampo::Texto, 60},
                        {"T16_NumRequis", TipoCampo::Inteiro}, {"T16_NumUsuario", TipoCampo::Inteiro},
                        {"T07_CentroCusto", TipoCampo::Texto, 30}});
}

// Items of one live exit, in their entry order. The lot is inner-joined, so an item whose lot row
// is missing is left out; a missing material only leaves its name null.
void consultaDetail(Contexto& ctx)
{
    Comando q(ctx.leitura(), R"SQL(
SELECT T05_NumMaterial, T04_Material, T17_Qtd, T17_NumLote, T05_Lote
  FROM T16_SAI1
  JOIN T17_SAI2 ON T17_NumSaida = T16_NumSaida
  JOIN T05_LOTE ON T05_NumLote = T17_NumLote
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T16_NumSaida = ? AND T16_Exclusao IS NULL AND T17_Exclusao IS NULL
 ORDER BY T17_Seq)SQL");
    // The one placeholder takes the exit number read from the filter.
    q.liga(1, numeroDoFiltro(ctx));
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T05_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T17_Qtd", TipoCampo::Decimal}, {"T17_NumLote", TipoCampo::Inteiro},
                        {"T05_Lote", TipoCampo::Texto, 20}});
}

// The rows of the exit note; qTotal is filled by the note window.
void consulta(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T16_NumSaida, T16_Data, T16_NF, T16_Obs1, T16_Obs2, T16_NumCC, T07_CentroCusto, T05_NumMaterial,
       T04_Material, T04_Unidade, T17_NumLote, T05_Lote, T05_Validade, T17_Qtd, T05_Custo, 0.0 AS qTotal
  FROM T16_SAI1
  JOIN T17_SAI2 ON T17_NumSaida = T16_NumSaida
  JOIN T05_LOTE ON T05_NumLote = T17_NumLote
  LEFT JOIN T07_CENC ON T07_NumCC = T16_NumCC
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T16_Exclusao IS NULL AND T17_Exclusao IS NULL AND T16_NumSaida = ?)SQL";
    // The note's number is bound first because its placeholder comes first in the text.
    // aplicaPeriodo appends its own conditions and values after it, so a note dated outside the
    // period returns no rows.
    s.liga(numeroDoFiltro(ctx));
    aplicaPeriodo(ctx, s, "T16_Data");
    s << " ORDER BY T17_Seq";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T16_NumSaida", TipoCampo::Inteiro}, {"T16_Data", TipoCampo::Data},
                        {"T16_NF", TipoCampo::Texto, 10}, {"T16_Obs1", TipoCampo::Texto, 60},
                        {"T16_Obs2", TipoCampo::Texto, 60}, {"T16_NumCC", TipoCampo::Inteiro},
                        {"T07_CentroCusto", TipoCampo::Texto, 30}, {"T05_NumMaterial", TipoCampo::Inteiro},
                        {"T04_Material", TipoCampo::Texto, 60}, {"T04_Unidade", TipoCampo::Texto, 5},
                        {"T17_NumLote", TipoCampo::Inteiro}, {"T05_Lote", TipoCampo::Texto, 20},
                        {"T05_Validade", TipoCampo::Data}, {"T17_Qtd", TipoCampo::Decimal},
                        {"T05_Custo", TipoCampo::Decimal}, {"qTotal", TipoCampo::Float}});
}

// Reads one header row and the items. A header key means an edit, no key means a new exit. Rights
// and field checks all run before the single write block, so a refused field writes nothing.
void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    auto det = itens(ctx);
    const auto numero = apoio::chave(*t, u"T16_NumSaida");
    // A new exit that carries a requisition is that requisition's conversion (an edit keeps its own).
    const qint64 requisicao = numero ? 0 : apoio::inteiro(*t, u"T16_NumRequis").value_or(0);
    // Only a new exit that names a requisition needs the conversion right. Every other case needs
    // the insert right (new) or the update right (edit).
    if (!numero && requisicao > 0)
        ctx.exigeDireito(Direito::conversaoRequisicoes);
    else
        ctx.exigeDireito(Direito::grava(!numero, entidade));

    // The checks of the exit panels, in their order.
    const auto centro = apoio::inteiro(*t, u"T16_NumCC");
    if (!centro)
        throw Recusa(QStringLiteral("O nome do centro de custo precisa ser informado."));
    const QDate data = apoio::dataDocumento(ctx, *t, u"T16_Data");
    if (!det->aberta() || det->vazia())
        throw Recusa(QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."));
    const QString nf = apoio::textoLimitado(*t, u"T16_NF", 10, QStringLiteral("Documento"));
    const QString obs1 = apoio::textoLimitado(*t, u"T16_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T16_Obs2", 60, QStringLiteral("Observações"));
    // All items are read and checked here, before the write, so a repeated lot in the note is
    // refused without touching the database.
    const std::vector<ItemBaixa> lista = leItensBaixa(*det, u"T17_Qtd", u"T17_NumLote", textos);

    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        // The cost centre's existence is checked on the same connection as the writes that follow.
        if (!c.inteiro("SELECT 1 FROM T07_CENC WHERE T07_NumCC = ?", *centro))
            throw Recusa(QStringLiteral("Centro de custo não cadastrado."));
        // Collects every lot whose balance must be recomputed. On an edit it starts with the lots
        // of the stored items, so a lot removed from the note also gets its balance updated.
        std::set<qint64> tocados;
        qint64 doc;
        if (numero) {
            doc = *numero;
            // Editing a missing or deleted exit stops here.
            if (!c.inteiro("SELECT 1 FROM T16_SAI1 WHERE T16_NumSaida = ? AND T16_Exclusao IS NULL", doc))
                apoio::registroNaoEncontrado();
            // Read before the DELETE below, which would otherwise erase the only record of these
            // lots.
            tocados = estoque::lotesDaSaida(c, doc);
            // The stored items are replaced by those sent; the requisition and the recording user stay.
            Comando(c, "DELETE FROM T17_SAI2 WHERE T17_NumSaida = ?").liga(1, doc).executa();
            Comando(c, "UPDATE T16_SAI1 SET T16_NumCC = ?, T16_Data = ?, T16_NF = ?, T16_Obs1 = ?, T16_Obs2 = ?"
                       " WHERE T16_NumSaida = ?")
                .liga(1, *centro).liga(2, data).liga(3, nf).liga(4, obs1).liga(5, obs2).liga(6, doc).executa();
        } else {
            // A direct exit is recorded under the acting user; a conversion under the requester.
            qint64 usuario = ctx.numUsuario();
            // The requisition must exist, must not be deleted, and must have a null T14_VirouSaida
            // (not yet converted). Column 1 of the SELECT is T14_VirouSaida; column 0 is the
            // requester, who becomes the exit's user.
            if (requisicao > 0) {
                Comando r(c, "SELECT T14_NumUsuario, T14_VirouSaida FROM T14_REQ1 WHERE T14_NumRequis = ?"
                             " AND T14_Exclusao IS NULL");
                r.liga(1, requisicao);
                if (!r.passo())
                    throw Recusa(QStringLiteral("Requisição %1 não encontrada.").arg(apoio::seisDigitos(requisicao)));
                if (!r.nulo(1))
                    throw Recusa(QStringLiteral("Esta requisição já foi convertida em saída."));
                usuario = r.inteiro(0);
            }
            Comando i(c, "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data, T16_NF, T16_NumRequis, T16_NumUsuario, T16_Obs1,"
                         " T16_Obs2) VALUES (?, ?, ?, ?, ?, ?, ?)");
            // T16_NumRequis is stored as 0 for a direct exit.
            i.liga(1, *centro).liga(2, data).liga(3, nf).liga(4, requisicao).liga(5, usuario).liga(6, obs1).liga(7, obs2);
            i.executa();
            doc = c.ultimoId();
            // The requisition is marked with the new exit's number. exclui matches on this value
            // to reopen it.
            if (requisicao > 0)
                Comando(c, "UPDATE T14_REQ1 SET T14_VirouSaida = ? WHERE T14_NumRequis = ?")
                    .liga(1, doc).liga(2, requisicao).executa();
        }
        // The statement takes ?1 the exit number, ?2 the lot and ?3 the quantity. The returned
        // consumption holds the quantity per lot and is used for the balance check.
        const auto consumo = gravaItensBaixa(
            c, doc, data, lista, "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (?1, ?2, ?3)", textos);
        for (const auto& [lote, qtd] : consumo)
            tocados.insert(lote);
        // Runs after every item is inserted. atualiza recomputes the balances of all touched lots,
        // and verificaSaldos judges them as an exit against the consumption just recorded.
        estoque::verificaSaldos(c, estoque::atualiza(c, tocados), estoque::Movimento::Saida, consumo);
        return doc;
    });
    // The answer is the exit's number, either the one edited or the new one.
    ctx.resposta(QString::number(resultado));
}

// Marks the exit deleted rather than removing it, reopens its requisition and recomputes the
// balances of its lots.
void exclui(Contexto& ctx)
{
    apoio::preambuloExclusao(ctx, 16, Direito::exclusao(entidade));
    const qint64 numero = ctx.inteiro(u"NumSaida");
    ctx.escrita([&](Conexao& c) {
        if (!c.inteiro("SELECT 1 FROM T16_SAI1 WHERE T16_NumSaida = ? AND T16_Exclusao IS NULL", numero))
            apoio::registroNaoEncontrado();
        // The lots are taken before the items are marked deleted.
        const std::set<qint64> lotes = estoque::lotesDaSaida(c, numero);
        // One timestamp for both header and items, so they carry the same deletion time.
        const QString agora = agoraSql();
        Comando(c, "UPDATE T16_SAI1 SET T16_Exclusao = ? WHERE T16_NumSaida = ?").liga(1, agora).liga(2, numero).executa();
        // Items already marked deleted keep their earlier timestamp.
        Comando(c, "UPDATE T17_SAI2 SET T17_Exclusao = ? WHERE T17_NumSaida = ? AND T17_Exclusao IS NULL")
            .liga(1, agora).liga(2, numero).executa();
        // The requisition this exit came from is open again.
        Comando(c, "UPDATE T14_REQ1 SET T14_VirouSaida = NULL WHERE T14_VirouSaida = ?").liga(1, numero).executa();
        estoque::atualiza(c, lotes);
    });
    ctx.resposta(QStringLiteral("OK"));
}

// One row: qCustoMedio, the material's average cost at the day (server/CustoMedio.h), as a float: the
// cost keeps its 5 fraction digits.
void calculaCusto(Contexto& ctx)
{
    // Both parameters arrive as text.
    const qint64 material = ctx.inteiroDeTexto(u"NumMaterial");
    const QDate dia = ctx.dataDeTexto(u"Data");
    if (!dia.isValid())
        throw FalhaRelatada(QStringLiteral("Data inválida."));
    // The numbered placeholders ?1 and ?2 are each used twice with one binding, so the row echoes
    // back the material and day it was computed for.
    Comando q(ctx.leitura(), "SELECT CustoMedio(?1, ?2) AS qCustoMedio, ?1 AS NumMaterial, ?2 AS Data");
    q.liga(1, material).liga(2, dia);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"qCustoMedio", TipoCampo::Float}, {"NumMaterial", TipoCampo::Inteiro},
                        {"Data", TipoCampo::Data}});
}

} // namespace

// Registers six events under T16_SAID. Each name is what a client sends to reach the handler
// beside it.
void registraT16_SAID(RegistroEventos& r)
{
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("ConsultaMaster"), consultaMaster);
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("ConsultaDetail"), consultaDetail);
    r.registra(QStringLiteral("T16_SAID"), QStringLiteral("CalculaCusto"), calculaCusto);
}

} // namespace servidor
