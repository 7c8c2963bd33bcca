// Server events of "TDM.DWServerEventsT04_MATE" (materials).
#include "server/eventos/Eventos.h"
#include "server/eventos/Apoio.h"

#include <string>
#include <vector>

namespace servidor {

namespace {

// The columns of both queries; T04_Saldo is the balance of the material's live lots, T06_Grupo the
// name of its group.
const char* const sqlColunas = R"SQL(
SELECT T04_NumMaterial, T04_Material, T04_NumGrupo, T06_Grupo, T04_Unidade, T04_CodBarra, T04_NCM,
       T04_Peso, T04_EstqMinimo, T04_EstqIdeal, T04_CustoMedio,
       (SELECT coalesce(sum(T05_Entradas - T05_Saidas), 0) FROM T05_LOTE
         WHERE T05_NumMaterial = T04_NumMaterial AND T05_Exclusao IS NULL) AS T04_Saldo,
       T04_Desativado, T04_Obs1, T04_Obs2
  FROM T04_MATE LEFT JOIN T06_GRUP ON T06_NumGrupo = T04_NumGrupo
 WHERE T04_Exclusao IS NULL)SQL";

// Gives the output types and text lengths of the sqlColunas columns. The list is built once and
// shared by Consulta and Consulta2.
const std::vector<CampoSaida>& camposMaterial()
{
    static const std::vector<CampoSaida> campos{
        {"T04_NumMaterial", TipoCampo::Inteiro}, {"T04_Material", TipoCampo::Texto, 60},
        {"T04_NumGrupo", TipoCampo::Inteiro},    {"T06_Grupo", TipoCampo::Texto, 30},
        {"T04_Unidade", TipoCampo::Texto, 5},    {"T04_CodBarra", TipoCampo::Texto, 20},
        {"T04_NCM", TipoCampo::Texto, 20},       {"T04_Peso", TipoCampo::Decimal},
        {"T04_EstqMinimo", TipoCampo::Decimal},  {"T04_EstqIdeal", TipoCampo::Decimal},
        {"T04_CustoMedio", TipoCampo::Decimal},  {"T04_Saldo", TipoCampo::Decimal},
        {"T04_Desativado", TipoCampo::Booleano}, {"T04_Obs1", TipoCampo::Texto, 60},
        {"T04_Obs2", TipoCampo::Texto, 60},
    };
    return campos;
}

// "Consulta": the material of that number, the material of that bar code, or the materials whose
// name begins with the text; ordered by name.
void consulta(Contexto& ctx)
{
    const QString filtro = ctx.texto(u"Filtro").trimmed();
    apoio::Sql s;
    s << sqlColunas;
    // An empty filter lists every live material.
    if (!filtro.isEmpty()) {
        // The bar code must equal the whole filter. The name is compared uppercased against the
        // LIKE pattern that padraoPrefixo builds, with backslash as the escape.
        s << " AND (T04_CodBarra = ? OR MAIUSCULAS(T04_Material) LIKE ? ESCAPE '\\'";
        s.liga(filtro).liga(padraoPrefixo(filtro));
        // Only an all-digit filter also matches a material number. For example, "123" finds
        // material 123, the bar code "123" and names beginning with "123".
        if (somenteDigitos(filtro)) {
            s << " OR T04_NumMaterial = ?";
            s.liga(apoio::numeroDeDigitos(filtro));
        }
        // The alternatives stay in parentheses so they cannot escape the T04_Exclusao IS NULL
        // condition that sqlColunas ends with.
        s << ")";
    }
    // Unless Desativados is set, deactivated materials are left out.
    if (!ctx.booleano(u"Desativados"))
        s << " AND T04_Desativado = 0";
    // Names that collate equal are ordered by number, which keeps the order fixed.
    s << " ORDER BY T04_Material COLLATE PORTUGUES, T04_NumMaterial";
    Comando q(ctx.leitura(), s.texto);
    // Values are bound in the order they were added, which matches the placeholders above.
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q, camposMaterial());
}

// "Consulta2" (the material picker): at most one row, the material of that number, else the material
// of that bar code. Deactivated materials are never answered, so no new movement is keyed on one.
void consulta2(Contexto& ctx)
{
    const QString filtro = ctx.texto(u"Filtro").trimmed();
    // Set to -1 when the filter is not all digits.
    const qint64 numero = somenteDigitos(filtro) ? apoio::numeroDeDigitos(filtro) : -1;
    // ?1 and ?2 are each used twice with a single binding. ?2 <> '' keeps an empty filter from
    // matching materials with an empty bar code. Ordering by the number test puts a number match
    // ahead of a bar code match: if "123" is material 123 and also another material's bar code,
    // material 123 is answered.
    std::string sql = std::string(sqlColunas)
        + " AND T04_Desativado = 0 AND (T04_NumMaterial = ?1 OR (T04_CodBarra = ?2 AND ?2 <> ''))"
          " ORDER BY T04_NumMaterial = ?1 DESC LIMIT 1";
    Comando q(ctx.leitura(), sql);
    q.liga(1, numero).liga(2, filtro);
    ctx.defineConsulta(QStringLiteral("Tabela"), q, camposMaterial());
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    // No key means a new material. The key then decides both the right that is checked and whether
    // the path is insert or update.
    const auto numero = apoio::chave(*t, u"T04_NumMaterial");
    // Checked before the fields, so a missing right is reported before any field message.
    ctx.exigeDireito(Direito::grava(!numero, QStringLiteral("Materiais")));

    // The checks of the register, in its order.
    const QString nome = apoio::texto(*t, u"T04_Material").trimmed();
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("É necessário informar o nome do material."));
    const auto grupo = apoio::inteiro(*t, u"T04_NumGrupo");
    if (!grupo)
        throw Recusa(QStringLiteral("O grupo precisa ser informado."));
    // A missing figure counts as the default Decimal, the same value the negativity test compares
    // with.
    const Decimal minimo = apoio::decimal(*t, u"T04_EstqMinimo").value_or(Decimal());
    const Decimal ideal = apoio::decimal(*t, u"T04_EstqIdeal").value_or(Decimal());
    // This test comes before the sign test, so a minimum of -1 with an ideal of -5 is refused as
    // an ideal below the minimum.
    if (minimo > ideal)
        throw Recusa(QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo."));
    const Decimal peso = apoio::decimal(*t, u"T04_Peso").value_or(Decimal());
    if (minimo < Decimal() || ideal < Decimal() || peso < Decimal())
        throw Recusa(QStringLiteral("Os valores não podem ser negativos."));
    // The minimum needs no test of its own: having passed minimo <= ideal, it cannot exceed the
    // limit when the ideal does not.
    if (apoio::acimaDoLimite(ideal) || apoio::acimaDoLimite(peso))
        throw Recusa(QStringLiteral("Os valores não podem ser superiores a 999.999.999."));
    // The length is measured on the trimmed name.
    limitaTamanho(nome, 60, QStringLiteral("Nome do Material"));
    const QString unidade = apoio::textoLimitado(*t, u"T04_Unidade", 5, QStringLiteral("Unidade"));
    // The bar code length is checked before trimming; the trimmed value is what gets compared and
    // stored.
    const QString codBarra = apoio::textoLimitado(*t, u"T04_CodBarra", 20, QStringLiteral("Código de Barras")).trimmed();
    const QString ncm = apoio::textoLimitado(*t, u"T04_NCM", 20, QStringLiteral("NCM"));
    const QString obs1 = apoio::textoLimitado(*t, u"T04_Obs1", 60, QStringLiteral("Observações"));
    const QString obs2 = apoio::textoLimitado(*t, u"T04_Obs2", 60, QStringLiteral("Observações"));
    const bool desativado = apoio::flag(*t, u"T04_Desativado");

    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        // The group must exist in T06_GRUP at the time of the write.
        if (!c.inteiro("SELECT 1 FROM T06_GRUP WHERE T06_NumGrupo = ?", *grupo))
            throw Recusa(QStringLiteral("Grupo não cadastrado."));
        // Bar codes are unique among live materials, excluding the material's own row; a new
        // material passes 0 as its number. An empty bar code skips this test.
        if (!codBarra.isEmpty()
            && c.inteiro("SELECT 1 FROM T04_MATE WHERE T04_CodBarra = ? AND T04_Exclusao IS NULL"
                         " AND T04_NumMaterial <> ?", codBarra, numero.value_or(0)))
            throw Recusa(QStringLiteral("Este código de barras já está cadastrado para outro material."));
        if (numero) {
            // An unknown or stamped material is not updated.
            if (!c.inteiro("SELECT 1 FROM T04_MATE WHERE T04_NumMaterial = ? AND T04_Exclusao IS NULL", *numero))
                apoio::registroNaoEncontrado();
            // A column the row does not carry keeps its stored value; the average cost is the server's.
            struct Coluna { const char* nome; apoio::Valor valor; };
            // Name and group are always written, since both were validated above.
            std::vector<Coluna> cols{{"T04_Material", nome}, {"T04_NumGrupo", *grupo}};
            // Adds a column only when the client's row carries it; every other column keeps its
            // stored value.
            auto se = [&](const char* col, apoio::Valor v) {
                if (apoio::temCampo(*t, QString::fromLatin1(col)))
                    cols.push_back({col, std::move(v)});
            };
            se("T04_Unidade", unidade);
            // An empty bar code is stored as NULL.
            se("T04_CodBarra", codBarra.isEmpty() ? apoio::Valor(nullptr) : apoio::Valor(codBarra));
            se("T04_NCM", ncm);
            se("T04_Peso", peso.paraDouble());
            se("T04_EstqMinimo", minimo.paraDouble());
            se("T04_EstqIdeal", ideal.paraDouble());
            se("T04_Desativado", qint64(desativado));
            se("T04_Obs1", obs1);
            se("T04_Obs2", obs2);
            apoio::Sql s;
            s << "UPDATE T04_MATE SET ";
            bool primeiro = true;
            // Builds "SET a = ?, b = ?" and binds each value in the same order, so the
            // placeholders and the values stay aligned.
            for (const auto& col : cols) {
                s << (primeiro ? "" : ", ") << col.nome << " = ?";
                s.liga(col.valor);
                primeiro = false;
            }
            s << " WHERE T04_NumMaterial = ?";
            // The key is bound last, for the WHERE placeholder.
            s.liga(*numero);
            Comando u(c, s.texto);
            apoio::ligaTodos(u, s.valores);
            u.executa();
            return *numero;
        }
        // A new material starts with a zero average cost, whatever the client sent.
        Comando i(c, R"SQL(
INSERT INTO T04_MATE (T04_Material, T04_NumGrupo, T04_Unidade, T04_CodBarra, T04_NCM, T04_Peso,
                      T04_EstqMinimo, T04_EstqIdeal, T04_CustoMedio, T04_Desativado, T04_Obs1, T04_Obs2)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?))SQL");
        i.liga(1, nome).liga(2, *grupo).liga(3, unidade);
        if (codBarra.isEmpty())
            i.liga(4, nullptr);
        else
            i.liga(4, codBarra);
        i.liga(5, ncm).liga(6, peso.paraDouble()).liga(7, minimo.paraDouble()).liga(8, ideal.paraDouble());
        i.liga(9, desativado).liga(10, obs1).liga(11, obs2);
        i.executa();
        // The new material's number, which becomes the response.
        return c.ultimoId();
    });
    ctx.resposta(QString::number(resultado));
}

// Materials are stamped, never erased: documents and reports keep naming them.
void exclui(Contexto& ctx)
{
    // Runs the shared deletion preamble with the right to delete materials, before the number is
    // read.
    apoio::preambuloExclusao(ctx, 4, Direito::exclusao(QStringLiteral("Materiais")));
    const qint64 numero = ctx.inteiro(u"NumMaterial");
    ctx.escrita([&](Conexao& c) {
        // An unknown or already stamped material is reported as not found.
        if (!c.inteiro("SELECT 1 FROM T04_MATE WHERE T04_NumMaterial = ? AND T04_Exclusao IS NULL", numero))
            apoio::registroNaoEncontrado();
        // In use means a live lot, or an item under a live T10_PED1 or T14_REQ1 header. The ||
        // stops at the first hit.
        const bool emUso =
            c.inteiro("SELECT 1 FROM T05_LOTE WHERE T05_NumMaterial = ? AND T05_Exclusao IS NULL LIMIT 1", numero)
            || c.inteiro("SELECT 1 FROM T11_PED2 JOIN T10_PED1 ON T10_NumPedido = T11_NumPedido"
                         " WHERE T11_NumMaterial = ? AND T10_Exclusao IS NULL LIMIT 1", numero)
            || c.inteiro("SELECT 1 FROM T15_REQ2 JOIN T14_REQ1 ON T14_NumRequis = T15_NumRequis"
                         " WHERE T15_NumMaterial = ? AND T14_Exclusao IS NULL LIMIT 1", numero);
        if (emUso)
            throw Recusa(QStringLiteral("Este material possui lotes ou lançamentos registrados e não pode ser excluído.\r"
                                        "Se ele não for mais utilizado, marque-o como desativado."));
        // Stamps T04_Exclusao with the current moment instead of deleting the row.
        Comando(c, "UPDATE T04_MATE SET T04_Exclusao = ? WHERE T04_NumMaterial = ?")
            .liga(1, agoraSql()).liga(2, numero).executa();
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

// Exposes the four handlers under the object name T04_MATE.
void registraT04_MATE(RegistroEventos& r)
{
    r.registra(QStringLiteral("T04_MATE"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T04_MATE"), QStringLiteral("Consulta2"), consulta2);
    r.registra(QStringLiteral("T04_MATE"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T04_MATE"), QStringLiteral("Exclui"), exclui);
}

} // namespace servidor
