// Server events of "TDM.DWServerEventsT08_FORN" (suppliers).
#include "server/eventos/Eventos.h"
#include "server/eventos/Apoio.h"

#include <string>
#include <vector>

namespace servidor {

namespace {

// One text column of the supplier table besides the name. The length is used both for the output
// field of the list and for the length check on save, and the label names the column in that
// check's message.
struct ColunaFornecedor {
    const char* nome;
    int tamanho;
    const char* rotulo;
};

// Every text column after the name, in the order of the table.
const ColunaFornecedor colunas[] = {
    {"T08_RazaoSocial", 60, "Razão Social"},
    {"T08_Contato", 40, "Contato"},
    {"T08_CNPJ", 20, "CNPJ"},
    {"T08_Inscricao", 20, "Inscrição Estadual"},
    {"T08_Email", 40, "E-mail"},
    {"T08_Site", 40, "Site"},
    {"T08_Telefone1", 20, "Telefones"},
    {"T08_Telefone2", 20, "Telefones"},
    {"T08_Endereco", 40, "Endereço"},
    {"T08_Bairro", 30, "Bairro"},
    {"T08_Cidade", 30, "Cidade"},
    {"T08_Estado", 2, "Estado"},
    {"T08_CEP", 10, "CEP"},
    {"T08_PontoRefer", 40, "Ponto de Referência"},
    {"T08_Obs1", 60, "Observações"},
    {"T08_Obs2", 60, "Observações"},
};

// The select text and the list of output fields are built in the same order from the key, the
// name, every entry of colunas and the flag. This keeps each selected column matched with its
// field description.
void consulta(Contexto& ctx)
{
    const QString filtro = ctx.texto(u"Filtro").trimmed();
    apoio::Sql s;
    s << "SELECT T08_NumFornec, T08_Fornecedor";
    std::vector<CampoSaida> campos{{"T08_NumFornec", TipoCampo::Inteiro}, {"T08_Fornecedor", TipoCampo::Texto, 40}};
    for (const auto& col : colunas) {
        s << ", " << col.nome;
        campos.push_back({col.nome, TipoCampo::Texto, col.tamanho});
    }
    s << ", T08_Desativado FROM T08_FORN WHERE 1 = 1";
    campos.push_back({"T08_Desativado", TipoCampo::Booleano});
    if (!filtro.isEmpty()) {
        // The filter is a prefix match on MAIUSCULAS of the name. padraoPrefixo builds the
        // pattern, and the ESCAPE clause makes the backslash its escape character.
        s << " AND MAIUSCULAS(T08_Fornecedor) LIKE ? ESCAPE '\\'";
        s.liga(padraoPrefixo(filtro));
    }
    // Unless Desativados is set, only suppliers whose flag is 0 are listed.
    if (!ctx.booleano(u"Desativados"))
        s << " AND T08_Desativado = 0";
    // The number after the name gives suppliers with equal names a fixed order.
    s << " ORDER BY T08_Fornecedor COLLATE PORTUGUES, T08_NumFornec";
    Comando q(ctx.leitura(), s.texto);
    apoio::ligaTodos(q, s.valores);
    ctx.defineConsulta(QStringLiteral("Tabela"), q, campos);
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    const auto numero = apoio::chave(*t, u"T08_NumFornec");
    // The right that is checked depends on whether the row carries no key (a new supplier) or a
    // key (an existing one).
    ctx.exigeDireito(Direito::grava(!numero, QStringLiteral("Fornecedores")));

    // The checks of the register, in its order.
    const QString nome = apoio::texto(*t, u"T08_Fornecedor").trimmed();
    // A name made only of spaces counts as missing.
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("É necessário informar o nome do fornecedor."));
    const QString cnpj = apoio::texto(*t, u"T08_CNPJ");
    // CNPJ and e-mail are optional: each is validated only when it is not blank.
    if (!cnpj.trimmed().isEmpty() && !apoio::validaCPFCNPJ(cnpj))
        throw Recusa(QStringLiteral("O CNPJ (ou CPF) informado não é válido."));
    const QString email = apoio::texto(*t, u"T08_Email");
    if (!email.trimmed().isEmpty() && !apoio::validaEmail(email))
        throw Recusa(QStringLiteral("O email informado não é válido."));
    // The name's length is checked after the content checks, so a missing or invalid field is
    // reported first.
    limitaTamanho(nome, 40, QStringLiteral("Nome do Fornecedor"));

    struct Valor {
        const char* coluna;
        QString texto;
    };
    std::vector<Valor> valores;
    for (const auto& col : colunas) {
        // A new supplier writes every column of colunas. An update sets only the columns the sent
        // table carries, so columns the client did not send keep their stored values.
        if (!numero || apoio::temCampo(*t, QString::fromLatin1(col.nome)))
            valores.push_back({col.nome, apoio::textoLimitado(*t, QString::fromLatin1(col.nome), col.tamanho,
                                                              QString::fromUtf8(col.rotulo))});
    }
    // The flag follows the same rule on update: it is set only if sent. The insert always binds
    // it.
    const bool temFlag = apoio::temCampo(*t, u"T08_Desativado");
    const bool desativado = apoio::flag(*t, u"T08_Desativado");

    // The update or insert runs inside ctx.escrita. The lambda returns the supplier's number,
    // which becomes the answer.
    const qint64 resultado = ctx.escrita([&](Conexao& c) -> qint64 {
        if (numero) {
            std::string sql = "UPDATE T08_FORN SET T08_Fornecedor = ?";
            for (const auto& v : valores)
                sql += std::string(", ") + v.coluna + " = ?";
            if (temFlag)
                sql += ", T08_Desativado = ?";
            sql += " WHERE T08_NumFornec = ?";
            Comando u(c, sql);
            // Parameters are bound in the order their marks were appended: name, each value, the
            // flag if present, then the key for the WHERE. For example, with 3 values and the
            // flag, the key is parameter 6.
            int i = 1;
            u.liga(i++, nome);
            for (const auto& v : valores)
                u.liga(i++, v.texto);
            if (temFlag)
                u.liga(i++, desativado);
            u.liga(i, *numero);
            // Zero rows updated means no supplier has that number.
            if (u.executa() == 0)
                apoio::registroNaoEncontrado();
            return *numero;
        }
        std::string sql = "INSERT INTO T08_FORN (T08_Fornecedor, T08_Desativado";
        // The first two marks are for the name and the flag, which always open the column list of
        // the insert.
        std::string marcas = "?, ?";
        for (const auto& v : valores) {
            sql += std::string(", ") + v.coluna;
            marcas += ", ?";
        }
        sql += ") VALUES (" + marcas + ")";
        Comando i(c, sql);
        int k = 1;
        i.liga(k++, nome);
        i.liga(k++, desativado);
        for (const auto& v : valores)
            i.liga(k++, v.texto);
        i.executa();
        return c.ultimoId();
    });
    ctx.resposta(QString::number(resultado));
}

void exclui(Contexto& ctx)
{
    apoio::preambuloExclusao(ctx, 8, Direito::exclusao(QStringLiteral("Fornecedores")));
    const qint64 numero = ctx.inteiro(u"NumFornec");
    ctx.escrita([&](Conexao& c) {
        // Existence is checked first so a missing supplier gets the not-found answer rather than a
        // silent delete of nothing.
        if (!c.inteiro("SELECT 1 FROM T08_FORN WHERE T08_NumFornec = ?", numero))
            apoio::registroNaoEncontrado();
        // Deleted orders and entries too: their reports join the supplier without a stamp test.
        if (c.inteiro("SELECT count(*) FROM T10_PED1 WHERE T10_NumFornec = ?", numero).value_or(0) > 0
            || c.inteiro("SELECT count(*) FROM T12_ENT1 WHERE T12_NumFornec = ?", numero).value_or(0) > 0)
            throw Recusa(QStringLiteral("Este fornecedor possui pedidos ou entradas registrados e não pode ser excluído."));
        // Suppliers are removed for good, unlike orders and entries, which are only stamped as
        // deleted.
        Comando(c, "DELETE FROM T08_FORN WHERE T08_NumFornec = ?").liga(1, numero).executa();
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

void registraT08_FORN(RegistroEventos& r)
{
    r.registra(QStringLiteral("T08_FORN"), QStringLiteral("Consulta"), consulta);
    r.registra(QStringLiteral("T08_FORN"), QStringLiteral("Grava"), grava);
    r.registra(QStringLiteral("T08_FORN"), QStringLiteral("Exclui"), exclui);
}

} // namespace servidor
