/*
 * Registers three handlers for one object, built entirely from the table and column names in a
 * DefRegistroSimples: a filtered listing on the read connection, a save that updates the given key
 * or inserts and answers the row number, and a delete that checks existence and referencing rows
 * first. Save and delete share the administrator check and, when an entity is named, a rights
 * check, both run before any write transaction opens.
 */
#include "server/eventos/RegistroSimples.h"
#include "server/eventos/Apoio.h"

#include <string>

namespace servidor {

namespace {

// Refuses only when the definition asks for it; with somenteAdministrador false every caller
// passes.
void exigeAdministrador(const Contexto& ctx, const DefRegistroSimples& def)
{
    if (def.somenteAdministrador && !ctx.administrador())
        throw Recusa(QStringLiteral("Acesso negado: somente o administrador do programa altera este cadastro."));
}

} // namespace

void registraRegistroSimples(RegistroEventos& r, const DefRegistroSimples& def)
{
    // Copied into std::string so the SQL text can be built with +; the lambdas capture these and
    // def by value.
    const std::string tabela = def.tabela, chave = def.chave, nome = def.nome, desativado = def.desativado;

    r.registra(QString::fromLatin1(def.objeto), QStringLiteral("Consulta"), [=](Contexto& ctx) {
        const QString filtro = ctx.texto(u"Filtro").trimmed();
        apoio::Sql s;
        // "WHERE 1 = 1" lets each optional condition below be appended with AND whether or not an
        // earlier one was.
        s.texto = "SELECT " + chave + ", " + nome + ", " + desativado + " FROM " + tabela + " WHERE 1 = 1";
        if (!filtro.isEmpty()) {
            s.texto += " AND MAIUSCULAS(" + nome + ") LIKE ? ESCAPE '\\'";
            // The filter goes in as a bound value; only column and table names are spliced into
            // the SQL text.
            s.liga(padraoPrefixo(filtro));
        }
        // Deactivated rows are left out unless the request sets Desativados.
        if (!ctx.booleano(u"Desativados"))
            s.texto += " AND " + desativado + " = 0";
        // The key as second sort term orders rows with equal names the same way every time.
        s.texto += " ORDER BY " + nome + " COLLATE PORTUGUES, " + chave;
        Comando q(ctx.leitura(), s.texto);
        apoio::ligaTodos(q, s.valores);
        ctx.defineConsulta(QStringLiteral("Tabela"), q,
                           {{def.chave, TipoCampo::Inteiro},
                            {def.nome, TipoCampo::Texto, def.tamanhoNome},
                            {def.desativado, TipoCampo::Booleano}});
    });

    r.registra(QString::fromLatin1(def.objeto), QStringLiteral("Grava"), [=](Contexto& ctx) {
        auto t = ctx.tabelaUmRegistro(u"Tabela");
        // An empty number means a new row; it also picks insert or update and which right is
        // demanded.
        const auto numero = apoio::chave(*t, QString::fromLatin1(def.chave));
        exigeAdministrador(ctx, def);
        if (!def.entidade.isEmpty())
            ctx.exigeDireito(Direito::grava(!numero, def.entidade));
        const QString valorNome = apoio::texto(*t, QString::fromLatin1(def.nome)).trimmed();
        if (valorNome.isEmpty())
            throw Recusa(def.mensagemNomeVazio);
        limitaTamanho(valorNome, def.tamanhoNome, def.rotuloNome);
        // A row sent without the flag column leaves the stored flag unchanged on update.
        const bool temFlag = apoio::temCampo(*t, QString::fromLatin1(def.desativado));
        const bool valorFlag = apoio::flag(*t, QString::fromLatin1(def.desativado));

        const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
            if (numero) {
                // Numbered placeholders let ?3 be left out of the text while ?1 and ?2 keep their
                // positions.
                std::string sql = "UPDATE " + tabela + " SET " + nome + " = ?1";
                if (temFlag)
                    sql += ", " + desativado + " = ?3";
                sql += " WHERE " + chave + " = ?2";
                Comando u(c, sql);
                u.liga(1, valorNome).liga(2, *numero);
                if (temFlag)
                    u.liga(3, valorFlag);
                // No changed row means the key no longer exists.
                if (u.executa() == 0)
                    apoio::registroNaoEncontrado();
                return *numero;
            }
            Comando i(c, "INSERT INTO " + tabela + " (" + nome + ", " + desativado + ") VALUES (?, ?)");
            i.liga(1, valorNome).liga(2, valorFlag).executa();
            return c.ultimoId();
        });
        ctx.resposta(QString::number(resultado));
    });

    r.registra(QString::fromLatin1(def.objeto), QStringLiteral("Exclui"), [=](Contexto& ctx) {
        // Flag must equal the table number and NumUsuario the session's user, or the request is
        // refused before any rights check.
        if (ctx.inteiro(u"Flag") != def.numeroTabela)
            throw Recusa(QStringLiteral("Operação inválida."));
        if (ctx.inteiro(u"NumUsuario") != ctx.numUsuario())
            throw Recusa(QStringLiteral("Usuário inválido."));
        exigeAdministrador(ctx, def);
        if (!def.entidade.isEmpty())
            ctx.exigeDireito(Direito::exclusao(def.entidade));
        const qint64 numero = ctx.inteiro(QString::fromLatin1(def.parametroChave));
        ctx.escrita([&](Conexao& c) {
            // Existence and references are checked in the same write transaction as the delete.
            if (!c.inteiro("SELECT 1 FROM " + tabela + " WHERE " + chave + " = ?", numero))
                apoio::registroNaoEncontrado();
            // value_or(0): a reference query that returns no row counts as unused.
            if (def.sqlReferencias && c.inteiro(def.sqlReferencias, numero).value_or(0) > 0)
                throw Recusa(def.mensagemReferencias);
            Comando(c, "DELETE FROM " + tabela + " WHERE " + chave + " = ?").liga(1, numero).executa();
        });
        ctx.resposta(QStringLiteral("OK"));
    });
}

} // namespace servidor
