// Server events of "TDM.DWServerEventsT05_LOTE" (lots). Lots are created by the entries only
// (one live lot per material and lot code); here they are listed, edited and deleted while unused.
#include "server/eventos/Eventos.h"
#include "server/eventos/Apoio.h"
#include "server/eventos/Estoque.h"

#include <string>
#include <vector>

namespace servidor {

namespace {

// The inner join with T04_MATE gives each lot its material's name. The balance is entries minus
// exits. Stamped lots are left out, but a lot of a stamped material is not.
const char* const sqlLote = R"SQL(
SELECT T05_NumLote, T05_NumMaterial, T04_Material, T05_Lote, T05_Validade, T05_Local, T05_Custo,
       T05_Entradas, T05_Saidas, T05_Entradas - T05_Saidas AS T05_Saldo, T05_Desativado, T05_Obs1, T05_Obs2
  FROM T05_LOTE JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
 WHERE T05_Exclusao IS NULL)SQL";

// Gives the output types and lengths of the sqlLote columns. The list is built once and shared by
// every lot list.
const std::vector<CampoSaida>& camposLote()
{
    static const std::vector<CampoSaida> campos{
        {"T05_NumLote", TipoCampo::Inteiro},   {"T05_NumMaterial", TipoCampo::Inteiro},
        {"T04_Material", TipoCampo::Texto, 60}, {"T05_Lote", TipoCampo::Texto, 20},
        {"T05_Validade", TipoCampo::Data},      {"T05_Local", TipoCampo::Texto, 20},
        {"T05_Custo", TipoCampo::Decimal},      {"T05_Entradas", TipoCampo::Decimal},
        {"T05_Saidas", TipoCampo::Decimal},     {"T05_Saldo", TipoCampo::Decimal},
        {"T05_Desativado", TipoCampo::Booleano}, {"T05_Obs1", TipoCampo::Texto, 60},
        {"T05_Obs2", TipoCampo::Texto, 60},
    };
    return campos;
}

// Runs the built select with its bindings in order and answers it as "Tabela". Every list event
// ends here.
void responde(Contexto& ctx, const apoio::Sql& s)
{
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q, camposLote());
}

// The lot browse: lots whose code begins with the filter.
void consulta(Contexto& ctx)
{
    const QString filtro = ctx.texto(u"Filtro").trimmed();
    apoio::Sql s;
    s << sqlLote;
    if (!filtro.isEmpty()) {
        // The lot code is uppercased and matched against the prefix pattern from padraoPrefixo,
        // with backslash as the escape.
        s << " AND MAIUSCULAS(T05_Lote) LIKE ? ESCAPE '\\'";
        s.liga(padraoPrefixo(filtro));
    }
    // Unless Desativados is set, deactivated lots are left out.
    if (!ctx.booleano(u"Desativados"))
        s << " AND T05_Desativado = 0";
    // Sorted by material name, then by lot code, with the lot number breaking ties.
    s << " ORDER BY T04_Material COLLATE PORTUGUES, T05_Lote COLLATE PORTUGUES, T05_NumLote";
    responde(ctx, s);
}

// The lots of one material (every material with an empty filter), whatever their balance.
void consultaLookupLote(Contexto& ctx)
{
    const QString filtro = ctx.texto(u"Filtro").trimmed();
    apoio::Sql s;
    s << sqlLote;
    if (!filtro.isEmpty()) {
        s << " AND T05_NumMaterial = ?";
        // The filter is read as the material number through apoio::numeroDeDigitos.
        s.liga(apoio::numeroDeDigitos(filtro));
    }
    if (!ctx.booleano(u"Desativados"))
        s << " AND T05_Desativado = 0";
    // Within a material, dated lots come first, earliest validity first, because the IS NULL test
    // is 0 for them. Undated lots follow, ordered by code and then number.
    s << " ORDER BY T04_Material COLLATE PORTUGUES, T05_NumMaterial, T05_Validade IS NULL, T05_Validade, T05_Lote COLLATE PORTUGUES, T05_NumLote";
    responde(ctx, s);
}

// The lots a new exit may draw from: the material's lots with a balance, first to expire first.
void consultaLookLote2(Contexto& ctx)
{
    // Unlike the other lists, Desativados arrives as text here and is converted with
    // booleanoDeTexto.
    const bool desativados = apoio::booleanoDeTexto(ctx.texto(u"Desativados"));
    apoio::Sql s;
    // The 0.0000005 tolerance treats a floating residue as empty: a balance of 0.0000001 is not
    // offered, while 0.001 is.
    s << sqlLote << " AND T05_NumMaterial = ? AND T05_Entradas - T05_Saidas > 0.0000005";
    // The material filter is always applied here, even when Filtro is empty.
    s.liga(apoio::numeroDeDigitos(ctx.texto(u"Filtro")));
    if (!desativados)
        s << " AND T05_Desativado = 0";
    // The first lot to expire comes first; undated lots come last.
    s << " ORDER BY T05_Validade IS NULL, T05_Validade, T05_Lote COLLATE PORTUGUES, T05_NumLote";
    responde(ctx, s);
}

// The material's live lot of that code (compared trimmed), deactivated or not: 0 or 1 row.
void consultaLoteMaterial(Contexto& ctx)
{
    const QString lote = ctx.texto(u"Lote").trimmed();
    const qint64 material = ctx.inteiroDeTexto(u"NumMaterial");
    apoio::Sql s;
    // Both sides are compared trimmed, so " L1 " finds a stored "L1".
    s << sqlLote << " AND T05_NumMaterial = ? AND trim(T05_Lote) = ? LIMIT 1";
    // An empty code binds NULL. A comparison with NULL matches nothing, so no row comes back.
    s.liga(material).liga(lote.isEmpty() ? apoio::Valor(nullptr) : apoio::Valor(lote));
    responde(ctx, s);
}

// The day of the lot's first live entry; no row when the lot is unknown or has none.
void consultaPrimeiroLote(Contexto& ctx)
{
    const qint64 lote = ctx.inteiroDeTexto(u"NumLote");
    // min() over no rows still yields one row holding NULL. The outer WHERE drops it, so an
    // unknown lot, or one without entries, gives no row.
    Comando q(ctx.leitura(), R"SQL(
SELECT Primeira AS T12_Data FROM
  (SELECT min(T12_Data) AS Primeira
     FROM T05_LOTE
     JOIN T13_ENT2 ON T13_NumLote = T05_NumLote
     JOIN T12_ENT1 ON T12_NumEntrada = T13_NumEntrada
    WHERE T05_NumLote = ? AND T05_Exclusao IS NULL AND T13_Exclusao IS NULL AND T12_Exclusao IS NULL)
 WHERE Primeira IS NOT NULL)SQL");
    q.liga(1, lote);
    ctx.defineConsulta(QStringLiteral("Tabela"), q, {{"T12_Data", TipoCampo::Data}});
}

// The lot edit panel sends the whole list row back; only the code, validity, place, observations and
// the deactivation flag change. Figures and the material are the server's.
void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    const auto numero = apoio::chave(*t, u"T05_NumLote");
    // No key means a new lot, which this event never creates.
    if (!numero)
        throw Recusa(QStringLiteral("Os lotes são criados somente pelas entradas de materiais."));
    // The right is checked only after the key, so a creation attempt is refused the same way for
    // any user.
    ctx.exigeDireito(Direito::alteracao(QStringLiteral("Lotes")));

    const QString codigo = apoio::texto(*t, u"T05_Lote").trimmed();
    if (codigo.isEmpty())
        throw Recusa(QStringLiteral("É necessário informar o lote."));
    // Validity is required: a missing or invalid date is refused.
    const QDate validade = apoio::data(*t, u"T05_Validade");
    if (!validade.isValid())
        throw Recusa(QStringLiteral("É necessário informar a validade do lote."));
    // The code is limited to 20 characters after trimming.
    limitaTamanho(codigo, 20, QStringLiteral("Lote"));
    const QString local = apoio::textoLimitado(*t, u"T05_Local", 20, QStringLiteral("Local de Armazenamento"));
    const QString obs1 = apoio::textoLimitado(*t, u"T05_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T05_Obs2", 60, QStringLiteral("Observações"));

    ctx.escrita([&](Conexao& c) {
        // The material comes from the stored lot, never from the client's row.
        const auto material =
            c.inteiro("SELECT T05_NumMaterial FROM T05_LOTE WHERE T05_NumLote = ? AND T05_Exclusao IS NULL", *numero);
        if (!material)
            apoio::registroNaoEncontrado();
        // The code must stay unique, compared trimmed, among the material's other live lots.
        if (c.inteiro("SELECT 1 FROM T05_LOTE WHERE T05_NumMaterial = ? AND trim(T05_Lote) = ?"
                      " AND T05_Exclusao IS NULL AND T05_NumLote <> ?", *material, codigo, *numero))
            throw Recusa(QStringLiteral("Já existe outro lote com este código para este material."));
        apoio::Sql s;
        // Code and validity are always written; the columns below are added only when the row
        // carries them.
        s << "UPDATE T05_LOTE SET T05_Lote = ?, T05_Validade = ?";
        s.liga(codigo).liga(validade);
        auto se = [&](const char* col, apoio::Valor v) {
            if (apoio::temCampo(*t, QString::fromLatin1(col))) {
                s << ", " << col << " = ?";
                s.liga(std::move(v));
            }
        };
        se("T05_Local", local);
        se("T05_Obs1", obs1);
        se("T05_Obs2", obs2);
        // The flag is read even when the column is absent, but it is written only if the row
        // carries T05_Desativado.
        se("T05_Desativado", qint64(apoio::flag(*t, u"T05_Desativado")));
        s << " WHERE T05_NumLote = ?";
        s.liga(*numero);
        Comando u(c, s.texto);
        apoio::ligaTodos(u, s.valores);
        u.executa();
    });
    // Answers with the lot number.
    ctx.resposta(QString::number(*numero));
}

// Only a lot that nothing ever moved may be deleted (stamped).
void exclui(Contexto& ctx)
{
    // Runs the shared deletion preamble with the right to delete lots.
    apoio::preambuloExclusao(ctx, 5, Direito::exclusao(QStringLiteral("Lotes")));
    const qint64 numero = ctx.inteiro(u"NumLote");
    ctx.escrita([&](Conexao& c) {
        // Any sum of entries and exits above the 0.0000005 tolerance counts as movement.
        Comando q(c, "SELECT T05_Entradas + T05_Saidas FROM T05_LOTE WHERE T05_NumLote = ? AND T05_Exclusao IS NULL");
        q.liga(1, numero);
        // No row means the lot is unknown or already stamped.
        if (!q.passo())
            apoio::registroNaoEncontrado();
        // Moved means figures above the tolerance, or any live item row in T13_ENT2, T17_SAI2 or
        // T19_PER2 that names the lot. The || stops at the first hit.
        const bool movimentado =
            q.real(0) > 0.0000005
            || c.inteiro("SELECT 1 FROM T13_ENT2 WHERE T13_NumLote = ? AND T13_Exclusao IS NULL LIMIT 1", numero)
            || c.inteiro("SELECT 1 FROM T17_SAI2 WHERE T17_NumLote = ? AND T17_Exclusao IS NULL LIMIT 1", numero)
            || c.inteiro("SELECT 1 FROM T19_PER2 WHERE T19_NumLote = ? AND T19_Exclusao IS NULL LIMIT 1", numero);
        if (movimentado)
            throw Recusa(QStringLiteral("Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído."));
        // Stamps T05_Exclusao with the current moment instead of deleting the row.
        Comando(c, "UPDATE T05_LOTE SET T05_Exclusao = ? WHERE T05_NumLote = ?")
            .liga(1, agoraSql()).liga(2, numero).executa();
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Exposes the seven handlers under T05_LOTE. The reorganisation task is registered through a
// function-local static, so only the first call adds it.
void registraT05_LOTE(RegistroEventos& r)
{
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("Exclui"), exclui);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaLookupLote"), consultaLookupLote);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaLoteMaterial"), consultaLoteMaterial);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaPrimeiroLote"), consultaPrimeiroLote);
    r.registra(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaLookLote2"), consultaLookLote2);
    // The reorganisation recomputes every lot and every average cost from the items.
    static const bool tarefa = (registraTarefaReorganizacao([](Conexao& c) { estoque::atualizaTudo(c); }), true);
    (void)tarefa;
}

} // namespace servidor
