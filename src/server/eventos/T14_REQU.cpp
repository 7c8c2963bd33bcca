// Server events of "TDM.DWServerEventsT14_REQU" (requisitions). Requisitions move no stock. Only the
// administrator or the requisition's requester may change or delete it, and only the administrator
// records one in another user's name. A requisition converted into an exit (T14_VirouSaida = the
// exit's number) leaves the list and cannot be changed, deleted or converted again until that exit
// is deleted.
#include "server/eventos/Eventos.h"
#include "server/eventos/Documentos.h"

#include <set>

namespace servidor {

namespace {

using namespace documentos;

// Entity name passed to the rights checks of save and delete.
const QString entidade = QStringLiteral("Requisições");
// Message used by save and delete when the user is neither the administrator nor the requester.
const QString textoDono =
    QStringLiteral("Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la.");

// Lists requisitions that are neither deleted nor converted, with the requester's name through a
// LEFT JOIN on users. aplicaFiltro receives the number and user-name columns.
void consultaMaster(Contexto& ctx)
{
    apoio::Sql s;
    s << R"SQL(
SELECT T14_NumRequis, T14_NumUsuario, T14_Data, T14_Obs1, T14_Obs2, T01_Usuario
  FROM T14_REQ1 LEFT JOIN T01_USUA ON T01_NumUsuario = T14_NumUsuario
 WHERE T14_Exclusao IS NULL AND T14_VirouSaida IS NULL)SQL";
    aplicaFiltro(ctx, s, "T14_NumRequis", "T01_Usuario");
    aplicaPeriodo(ctx, s, "T14_Data");
    s << " ORDER BY T14_NumRequis";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T14_NumRequis", TipoCampo::Inteiro}, {"T14_NumUsuario", TipoCampo::Inteiro},
                        {"T14_Data", TipoCampo::Data}, {"T14_Obs1", TipoCampo::Texto, 60},
                        {"T14_Obs2", TipoCampo::Texto, 60}, {"T01_Usuario", TipoCampo::Texto, 20}});
}

// Items of one live requisition in T15_Seq order. Converted requisitions still show their items
// here.
void consultaDetail(Contexto& ctx)
{
    Comando q(ctx.leitura(), R"SQL(
SELECT T15_NumMaterial, T04_Material, T15_Qtd
  FROM T14_REQ1
  JOIN T15_REQ2 ON T15_NumRequis = T14_NumRequis
  LEFT JOIN T04_MATE ON T04_NumMaterial = T15_NumMaterial
 WHERE T14_NumRequis = ? AND T14_Exclusao IS NULL
 ORDER BY T15_Seq)SQL");
    q.liga(1, numeroDoFiltro(ctx));
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T15_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
                        {"T15_Qtd", TipoCampo::Decimal}});
}

// The rows of the requisition note (a converted requisition still prints).
void consulta(Contexto& ctx)
{
    // The note excludes only deleted requisitions and does not test T14_VirouSaida, so a converted
    // requisition still prints.
    apoio::Sql s;
    s << R"SQL(
SELECT T14_NumRequis, T14_Data, T14_NumUsuario, T01_Usuario, T14_Obs1, T14_Obs2, T15_NumMaterial, T15_Qtd,
       T04_Material, T04_Unidade
  FROM T14_REQ1
  JOIN T15_REQ2 ON T15_NumRequis = T14_NumRequis
  LEFT JOIN T01_USUA ON T01_NumUsuario = T14_NumUsuario
  LEFT JOIN T04_MATE ON T04_NumMaterial = T15_NumMaterial
 WHERE T14_Exclusao IS NULL AND T14_NumRequis = ?)SQL";
    // The number is bound right after the text holding its mark, before aplicaPeriodo appends
    // more, so s.valores keeps values in the order of their marks.
    s.liga(numeroDoFiltro(ctx));
    aplicaPeriodo(ctx, s, "T14_Data");
    s << " ORDER BY T15_Seq";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T14_NumRequis", TipoCampo::Inteiro}, {"T14_Data", TipoCampo::Data},
                        {"T14_NumUsuario", TipoCampo::Inteiro}, {"T01_Usuario", TipoCampo::Texto, 20},
                        {"T14_Obs1", TipoCampo::Texto, 60}, {"T14_Obs2", TipoCampo::Texto, 60},
                        {"T15_NumMaterial", TipoCampo::Inteiro}, {"T15_Qtd", TipoCampo::Decimal},
                        {"T04_Material", TipoCampo::Texto, 60}, {"T04_Unidade", TipoCampo::Texto, 5}});
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    auto det = itens(ctx);
    const auto numero = apoio::chave(*t, u"T14_NumRequis");
    // The right checked depends on whether the row carries no key (new) or a key (existing). The
    // ownership rules below are checked on top of it.
    ctx.exigeDireito(Direito::grava(!numero, entidade));

    // The checks of the requisition panels, in their order.
    const auto requisitante = apoio::inteiro(*t, u"T14_NumUsuario");
    if (!requisitante)
        throw Recusa(QStringLiteral("O nome do requisitante precisa ser informado."));
    // This first check sees only the sent requester: a non-administrator may name only himself. An
    // edit gets the owner message and a new requisition the other-user message. For example, user
    // 5 sending requester 9 on an edit receives textoDono.
    if (!ctx.administrador() && *requisitante != ctx.numUsuario()) {
        if (numero)
            throw Recusa(textoDono);
        throw Recusa(QStringLiteral("Somente o Administrador pode cadastrar requisições em nome de outro usuário."));
    }
    // The date is read only after the requester checks, so those refusals come first.
    const QDate data = apoio::dataDocumento(ctx, *t, u"T14_Data");
    if (!det->aberta() || det->vazia())
        throw Recusa(QStringLiteral("É necessário informar pelo menos um item para gravar a requisição."));
    const QString obs1 = apoio::textoLimitado(*t, u"T14_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T14_Obs2", 60, QStringLiteral("Observações"));
    struct Item { qint64 material; Decimal qtd; };
    std::vector<Item> lista;
    std::set<qint64> materiais;
    // A material met twice is refused, so each material appears once per requisition.
    paraCadaItem(*det, [&](TabelaMemoria& linha) {
        Item it{materialDoItem(linha, u"T15_NumMaterial"), quantidadeDoItem(linha, u"T15_Qtd")};
        if (!materiais.insert(it.material).second)
            throw Recusa(QStringLiteral("Este item já foi incluído nesta requisição."));
        lista.push_back(it);
    });

    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        // The requester must exist as a user.
        if (!c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_NumUsuario = ?", *requisitante))
            throw Recusa(QStringLiteral("Usuário não cadastrado."));
        for (const Item& it : lista)
            exigeMaterial(c, it.material);
        qint64 doc;
        if (numero) {
            Comando q(c, "SELECT T14_NumUsuario, T14_VirouSaida FROM T14_REQ1 WHERE T14_NumRequis = ?"
                         " AND T14_Exclusao IS NULL");
            q.liga(1, *numero);
            if (!q.passo())
                apoio::registroNaoEncontrado();
            // The stored requester is checked too, since the earlier check saw only the sent
            // value. User 5 editing a requisition stored for user 9 while sending requester 5
            // passes the first check but fails here.
            if (!ctx.administrador() && q.inteiro(0) != ctx.numUsuario())
                throw Recusa(textoDono);
            // A non-null T14_VirouSaida locks the requisition.
            if (!q.nulo(1))
                throw Recusa(QStringLiteral("Esta requisição já foi convertida em saída e não pode ser alterada."));
            Comando(c, "UPDATE T14_REQ1 SET T14_NumUsuario = ?, T14_Data = ?, T14_Obs1 = ?, T14_Obs2 = ?"
                       " WHERE T14_NumRequis = ?")
                .liga(1, *requisitante).liga(2, data).liga(3, obs1).liga(4, obs2).liga(5, *numero).executa();
            // The stored items are dropped and every sent item is inserted below, so the saved
            // list is exactly the one sent.
            Comando(c, "DELETE FROM T15_REQ2 WHERE T15_NumRequis = ?").liga(1, *numero).executa();
            doc = *numero;
        } else {
            Comando(c, "INSERT INTO T14_REQ1 (T14_NumUsuario, T14_Data, T14_Obs1, T14_Obs2) VALUES (?, ?, ?, ?)")
                .liga(1, *requisitante).liga(2, data).liga(3, obs1).liga(4, obs2).executa();
            doc = c.ultimoId();
        }
        // One insert is prepared once and reused. reinicia resets it before each item's binds.
        Comando i(c, "INSERT INTO T15_REQ2 (T15_NumRequis, T15_NumMaterial, T15_Qtd) VALUES (?, ?, ?)");
        for (const Item& it : lista) {
            i.reinicia();
            i.liga(1, doc).liga(2, it.material).liga(3, it.qtd.paraDouble()).executa();
        }
        return doc;
    });
    ctx.resposta(QString::number(resultado));
}

void exclui(Contexto& ctx)
{
    // The number 14 and the delete right are handed to preambuloExclusao before the requisition
    // number is read.
    apoio::preambuloExclusao(ctx, 14, Direito::exclusao(entidade));
    const qint64 numero = ctx.inteiro(u"NumRequis");
    ctx.escrita([&](Conexao& c) {
        Comando q(c, "SELECT T14_NumUsuario, T14_VirouSaida FROM T14_REQ1 WHERE T14_NumRequis = ? AND T14_Exclusao IS NULL");
        q.liga(1, numero);
        if (!q.passo())
            apoio::registroNaoEncontrado();
        // Deletion follows the same ownership rule as saving: a non-administrator may delete only
        // his own requisitions.
        if (!ctx.administrador() && q.inteiro(0) != ctx.numUsuario())
            throw Recusa(textoDono);
        if (!q.nulo(1))
            throw Recusa(QStringLiteral("Esta requisição já foi convertida em saída e não pode ser excluída."));
        // Deletion only stamps the time. Every query in this file filters on T14_Exclusao IS NULL.
        Comando(c, "UPDATE T14_REQ1 SET T14_Exclusao = ? WHERE T14_NumRequis = ?")
            .liga(1, agoraSql()).liga(2, numero).executa();
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Registers the five events under the name T14_REQU.
void registraT14_REQU(RegistroEventos& r)
{
    r.registra(QStringLiteral("T14_REQU"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T14_REQU"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T14_REQU"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T14_REQU"), QStringLiteral("ConsultaMaster"), consultaMaster);
    r.registra(QStringLiteral("T14_REQU"), QStringLiteral("ConsultaDetail"), consultaDetail);
}

} // namespace servidor
