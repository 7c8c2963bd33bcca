// Server events of "TDM.DWServerEventsT18_PERD" (losses). A loss draws from lots like an exit, under the
// same rules, and is charged to nobody; its first observation line is the cause.
#include "server/eventos/Eventos.h"
#include "server/eventos/Documentos.h"

namespace servidor {

namespace {

using namespace documentos;

// Selects the loss rights in Direito::grava and Direito::exclusao.
const QString entidade = QStringLiteral("Perdas");

const TextosBaixa textos{
    QStringLiteral("Este item/lote já foi incluído nesta perda."),
    QStringLiteral("A data da perda não pode ser anterior à primeira entrada de material desse lote, que foi em "),
};

// One row per loss; its material is that of its first item. The filter's initials match the material
// of any item of the loss.
void consultaMaster(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T18_NumPerda, T18_Data, T18_Obs1, T18_Obs2,
       (SELECT T04_Material FROM T19_PER2
          JOIN T05_LOTE ON T05_NumLote = T19_NumLote
          JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
         WHERE T19_NumPerda = T18_NumPerda AND T19_Exclusao IS NULL
         ORDER BY T19_Seq LIMIT 1) AS T04_Material
  FROM T18_PER1
 WHERE T18_Exclusao IS NULL)SQL";
    // An empty filter adds no condition. A numeric filter matches the loss number exactly. Any
    // other filter is a pattern tested against the upper-cased material name of the loss's live
    // items, with a backslash as the LIKE escape.
    const apoio::FiltroLista f = apoio::leFiltroLista(ctx.texto(u"Filtro"));
    if (!f.vazio && f.numero) {
        s << " AND T18_NumPerda = ?";
        s.liga(f.valorNumero);
    } else if (!f.vazio) {
        s << R"SQL( AND EXISTS (SELECT 1 FROM T19_PER2
          JOIN T05_LOTE ON T05_NumLote = T19_NumLote
          JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
         WHERE T19_NumPerda = T18_NumPerda AND T19_Exclusao IS NULL
           AND MAIUSCULAS(T04_Material) LIKE ? ESCAPE '\'))SQL";
        s.liga(f.padrao);
    }
    // Appended after the filter, so its values follow the filter's value in s.
    aplicaPeriodo(ctx, s, "T18_Data");
    s << " ORDER BY T18_NumPerda";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    // T04_Material is null for a loss with no live item, or whose first item's lot or material row
    // is missing.
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T18_NumPerda", TipoCampo::Inteiro}, {"T18_Data", TipoCampo::Data},
                        {"T18_Obs1", TipoCampo::Texto, 60}, {"T18_Obs2", TipoCampo::Texto, 60},
                        {"T04_Material", TipoCampo::Texto, 60}});
}

// Items of one live loss, in entry order. An item with no lot row is left out.
void consultaDetail(Contexto& ctx)
{
    Comando q(ctx.leitura(), R"SQL(
SELECT T05_NumMaterial, T04_Material, T19_Qtd, T19_NumLote, T05_Lote
  FROM T18_PER1
  JOIN T19_PER2 ON T19_NumPerda = T18_NumPerda
  JOIN T05_LOTE ON T05_NumLote = T19_NumLote
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T18_NumPerda = ? AND T18_Exclusao IS NULL AND T19_Exclusao IS NULL
 ORDER BY T19_Seq)SQL");
    q.liga(1, numeroDoFiltro(ctx));
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T05_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T19_Qtd", TipoCampo::Decimal}, {"T19_NumLote", TipoCampo::Inteiro},
                        {"T05_Lote", TipoCampo::Texto, 20}});
}

// The rows of the loss note.
void consulta(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T18_NumPerda, T18_Data, T18_Obs1, T18_Obs2, T05_NumMaterial, T04_Material, T04_Unidade, T19_NumLote,
       T05_Lote, T05_Validade, T19_Qtd
  FROM T18_PER1
  JOIN T19_PER2 ON T19_NumPerda = T18_NumPerda
  JOIN T05_LOTE ON T05_NumLote = T19_NumLote
  LEFT JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T18_Exclusao IS NULL AND T19_Exclusao IS NULL AND T18_NumPerda = ?)SQL";
    // Bound before aplicaPeriodo adds its values, matching the placeholder's place in the text.
    s.liga(numeroDoFiltro(ctx));
    aplicaPeriodo(ctx, s, "T18_Data");
    s << " ORDER BY T19_Seq";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T18_NumPerda", TipoCampo::Inteiro}, {"T18_Data", TipoCampo::Data},
                        {"T18_Obs1", TipoCampo::Texto, 60}, {"T18_Obs2", TipoCampo::Texto, 60},
                        {"T05_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T04_Unidade", TipoCampo::Texto, 5}, {"T19_NumLote", TipoCampo::Inteiro},
                        {"T05_Lote", TipoCampo::Texto, 20}, {"T05_Validade", TipoCampo::Data},
                        {"T19_Qtd", TipoCampo::Decimal}});
}

// Same flow as an exit, without cost centre or requisition: rights, checks, then one write block
// that replaces the items and recomputes the lots.
void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    auto det = itens(ctx);
    const auto numero = apoio::chave(*t, u"T18_NumPerda");
    ctx.exigeDireito(Direito::grava(!numero, entidade));

    // The checks of the loss panels, in their order. The cause is tested as typed: blanks pass.
    const QDate data = apoio::dataDocumento(ctx, *t, u"T18_Data");
    const QString causa = apoio::texto(*t, u"T18_Obs1");
    if (causa.isEmpty())
        throw Recusa(QStringLiteral("É necessário informar o que ocasionou esta perda."));
    if (!det->aberta() || det->vazia())
        throw Recusa(QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."));
    // The size limit is checked only after the emptiness and item checks, so those messages come
    // first.
    limitaTamanho(causa, 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T18_Obs2", 60, QStringLiteral("Observações"));
    const std::vector<ItemBaixa> lista = leItensBaixa(*det, u"T19_Qtd", u"T19_NumLote", textos);

    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        std::set<qint64> tocados;
        qint64 doc;
        if (numero) {
            doc = *numero;
            if (!c.inteiro("SELECT 1 FROM T18_PER1 WHERE T18_NumPerda = ? AND T18_Exclusao IS NULL", doc))
                apoio::registroNaoEncontrado();
            // Taken before the DELETE, so lots dropped from the loss are still recomputed.
            tocados = estoque::lotesDaPerda(c, doc);
            Comando(c, "DELETE FROM T19_PER2 WHERE T19_NumPerda = ?").liga(1, doc).executa();
            // An edit rewrites only the date and the two observation lines.
            Comando(c, "UPDATE T18_PER1 SET T18_Data = ?, T18_Obs1 = ?, T18_Obs2 = ? WHERE T18_NumPerda = ?")
                .liga(1, data).liga(2, causa).liga(3, obs2).liga(4, doc).executa();
        } else {
            Comando(c, "INSERT INTO T18_PER1 (T18_Data, T18_Obs1, T18_Obs2) VALUES (?, ?, ?)")
                .liga(1, data).liga(2, causa).liga(3, obs2).executa();
            doc = c.ultimoId();
        }
        // ?1 is the loss number, ?2 the lot and ?3 the quantity. The result gives the quantity
        // consumed per lot.
        const auto consumo = gravaItensBaixa(
            c, doc, data, lista, "INSERT INTO T19_PER2 (T19_NumPerda, T19_NumLote, T19_Qtd) VALUES (?1, ?2, ?3)", textos);
        for (const auto& [lote, qtd] : consumo)
            tocados.insert(lote);
        // The balances of the old and new lots are recomputed and then judged as a loss movement.
        estoque::verificaSaldos(c, estoque::atualiza(c, tocados), estoque::Movimento::Perda, consumo);
        return doc;
    });
    ctx.resposta(QString::number(resultado));
}

void exclui(Contexto& ctx)
{
    // Passes 18 and the loss delete right to the shared deletion preamble.
    apoio::preambuloExclusao(ctx, 18, Direito::exclusao(entidade));
    const qint64 numero = ctx.inteiro(u"NumPerda");
    ctx.escrita([&](Conexao& c) {
        if (!c.inteiro("SELECT 1 FROM T18_PER1 WHERE T18_NumPerda = ? AND T18_Exclusao IS NULL", numero))
            apoio::registroNaoEncontrado();
        const std::set<qint64> lotes = estoque::lotesDaPerda(c, numero);
        // One timestamp for the header and its live items.
        const QString agora = agoraSql();
        Comando(c, "UPDATE T18_PER1 SET T18_Exclusao = ? WHERE T18_NumPerda = ?").liga(1, agora).liga(2, numero).executa();
        Comando(c, "UPDATE T19_PER2 SET T19_Exclusao = ? WHERE T19_NumPerda = ? AND T19_Exclusao IS NULL")
            .liga(1, agora).liga(2, numero).executa();
        // Only recomputes the balances of the loss's former lots; no balance check follows a
        // deletion.
        estoque::atualiza(c, lotes);
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Registers five events for losses; there is no cost event here.
void registraT18_PERD(RegistroEventos& r)
{
    r.registra(QStringLiteral("T18_PERD"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T18_PERD"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T18_PERD"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T18_PERD"), QStringLiteral("ConsultaMaster"), consultaMaster);
    r.registra(QStringLiteral("T18_PERD"), QStringLiteral("ConsultaDetail"), consultaDetail);
}

} // namespace servidor
