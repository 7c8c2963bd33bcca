#include "server/eventos/ConfereBackup.h"
#include "server/eventos/Estoque.h"
#include "platform/dataset/Formatos.h"
#include "server/Senhas.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace servidor::confere {
namespace {

// Keys are 32-bit whole numbers (the client holds them as Integer) and positive.
constexpr qint64 maiorNumero = 2147483647;

// One rule of a table: `condicao` is true for an offending row; `texto` says what is wrong, with %1
// replaced by the text `valor` gives (when it is not empty); with `figura`, that text is a quantity or
// a value, shown as the clerk writes it.
struct Regra {
    std::string condicao;
    std::string valor;
    QString texto;
    bool figura = false;
};
using Regras = std::vector<Regra>;

QString q(const std::string& s) { return QString::fromStdString(s); }

// A value as it was found: texts quoted (the first 40 characters), numbers as they read.
std::string mostra(const std::string& x)
{
    return "CASE typeof(" + x + ") WHEN 'text' THEN '\"' || substr(" + x + ", 1, 40) || '\"'"
           " WHEN 'null' THEN 'vazio' WHEN 'blob' THEN 'dados binários' ELSE printf('%.15g', " + x + ") END";
}
std::string numero(const std::string& x) { return "printf('%.15g', " + x + ")"; }
std::string figura(const std::string& x) { return "printf('%.6f', " + x + ")"; }

// ---- the rules every column's declared kind gives ----

// The rules of each column of a table, from its declaration; also the key's range and the references
// the schema declares.
Regras regrasDasColunas(Conexao& c, const QString& tabela, bool autoincremento)
{
    Regras r;
    Comando info(c, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid");
    info.liga(1, tabela);
    int chaves = 0;
    std::string chave;
    while (info.passo()) {
        const std::string x = info.texto(0).toStdString();
        const QString tipo = info.texto(1);
        const QString nome = q(x);
        if (info.inteiro(3) > 0) {
            ++chaves;
            chave = x;
        }
        if (info.inteiro(2) != 0)
            r.push_back({x + " IS NULL", "", nome + QStringLiteral(" está vazio")});
        if (tipo == QLatin1String("INTEGER")) {
            r.push_back({"typeof(" + x + ") NOT IN ('integer', 'null')", mostra(x),
                         nome + QStringLiteral(" não é um número inteiro (%1)")});
        } else if (tipo == QLatin1String("REAL")) {
            r.push_back({"typeof(" + x + ") NOT IN ('integer', 'real', 'null')", mostra(x),
                         nome + QStringLiteral(" não é um número (%1)")});
        } else if (tipo == QLatin1String("BOOLEAN")) {
            r.push_back({"typeof(" + x + ") <> 'null' AND (typeof(" + x + ") <> 'integer' OR " + x + " NOT IN (0, 1))",
                         mostra(x), nome + QStringLiteral(" deve ser 0 ou 1 (%1)")});
        } else if (tipo == QLatin1String("DATE")) {
            // 'yyyy-mm-dd' of a day that exists: SQLite moves 2023-02-29 on to 2023-03-01.
            r.push_back({x + " IS NOT NULL AND (typeof(" + x + ") <> 'text' OR " + x + " IS NOT date(" + x + ", '+0 days'))",
                         mostra(x), nome + QStringLiteral(" não é uma data válida (%1)")});
        } else if (tipo == QLatin1String("TEXT") || tipo.startsWith(QLatin1String("VARCHAR("))) {
            r.push_back({"typeof(" + x + ") NOT IN ('text', 'null')", mostra(x), nome + QStringLiteral(" não é um texto (%1)")});
            if (tipo.startsWith(QLatin1String("VARCHAR("))) {
                const std::string n = tipo.mid(8).chopped(1).toStdString();
                r.push_back({"length(" + x + ") > " + n, "", nome + QStringLiteral(" passa de %1 caracteres").arg(q(n))});
            }
        }
        // DATETIME: the deletion stamps, of which only "set or not" counts.
    }
    if (autoincremento && chaves == 1)
        r.push_back({chave + " NOT BETWEEN 1 AND " + std::to_string(maiorNumero), "",
                     QStringLiteral("o número está fora do intervalo de 1 a %1").arg(maiorNumero)});

    Comando fk(c, "SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq");
    fk.liga(1, tabela);
    while (fk.passo()) {
        const std::string de = fk.texto(0).toStdString(), alvo = fk.texto(1).toStdString();
        const std::string para = fk.nulo(2) ? std::string("rowid") : fk.texto(2).toStdString();
        r.push_back({de + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + alvo + " WHERE " + para + " = " + de + ")",
                     mostra(de), q(de) + QStringLiteral(" (%1) não é um registro de ") + q(alvo)});
    }
    return r;
}

// ---- the rules of the saves ----

// SENHA_DESTE_SERVIDOR(x): whether x is a text in the form of the server's own password hashes.
void funcaoSenha(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool propria = sqlite3_value_type(argv[0]) == SQLITE_TEXT
                         && Senhas::formaPropria(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                                  size_t(sqlite3_value_bytes(argv[0]))));
    sqlite3_result_int(ctx, propria ? 1 : 0);
}

void faixa(Regras& r, const std::string& x, const char* de, const char* ate)
{
    r.push_back({x + " NOT BETWEEN " + de + " AND " + ate, numero(x),
                 q(x) + QStringLiteral(" (%1) deve estar entre ") + QLatin1String(de) + QStringLiteral(" e ") + QLatin1String(ate)});
}
// Quantities and values within the range of the client's edits; a quantity with six fraction digits at
// most, as the saves write it (the nearest double to such a decimal), so that lot balances add up exactly.
void quantidade(Regras& r, const std::string& x)
{
    r.push_back({x + " <= 0 OR " + x + " > 999999999", figura(x),
                 q(x) + QStringLiteral(" (%1) deve ser maior que 0 e no máximo 999.999.999"), true});
    r.push_back({x + " <> round(" + x + " * 1000000) / 1000000.0", "", q(x) + QStringLiteral(" tem mais de 6 casas decimais")});
}
void valor(Regras& r, const std::string& x)
{
    r.push_back({x + " NOT BETWEEN 0 AND 999999999", figura(x), q(x) + QStringLiteral(" (%1) deve estar entre 0 e 999.999.999"),
                 true});
}
void preenchido(Regras& r, const std::string& x)
{
    r.push_back({"trim(" + x + ") = ''", "", q(x) + QStringLiteral(" está vazio")});
}
// A number that must name a record of `alvo` (`vazio`: the value that names none, "NULL" or "0").
void referencia(Regras& r, const std::string& x, const char* vazio, const std::string& alvo, const std::string& chaveAlvo)
{
    const std::string naoVazio = std::string(vazio) == "NULL" ? x + " IS NOT NULL" : x + " <> " + vazio;
    r.push_back({naoVazio + " AND NOT EXISTS (SELECT 1 FROM " + alvo + " WHERE " + chaveAlvo + " = " + x + ")", numero(x),
                 q(x) + QStringLiteral(" (%1) não é um registro de ") + q(alvo)});
}
void dataDocumento(Regras& r, const std::string& x)
{
    r.push_back({x + " < '2001-01-01'", x, q(x) + QStringLiteral(" (%1) é anterior a 01/01/2001")});
}
// A live item points at a live document and a live lot (an item is deleted with its document, and a
// lot is deleted only when no live item points at it).
void itemAtivo(Regras& r, const std::string& p, const std::string& documento, const std::string& tabelaDoc,
               const std::string& chaveDoc, const std::string& exclusaoDoc)
{
    const std::string ativo = p + "Exclusao IS NULL AND ";
    r.push_back({ativo + "EXISTS (SELECT 1 FROM " + tabelaDoc + " WHERE " + chaveDoc + " = " + p + documento + " AND "
                     + exclusaoDoc + " IS NOT NULL)",
                 numero(p + documento), q(p + documento) + QStringLiteral(" (%1) é um documento excluído, mas o item está ativo")});
    r.push_back({ativo + "EXISTS (SELECT 1 FROM T05_LOTE WHERE T05_NumLote = " + p + "NumLote AND T05_Exclusao IS NOT NULL)",
                 numero(p + "NumLote"), q(p + "NumLote") + QStringLiteral(" (%1) é um lote excluído, mas o item está ativo")});
}
// A live exit or loss item is not dated before the first live entry of its lot (`o`: "a saída", "a perda"),
// as problemaDosDados gathers them once (temp.confere_primeira_entrada).
void depoisDaEntrada(Regras& r, const std::string& p, const std::string& documento, const std::string& tabelaDoc,
                     const std::string& chaveDoc, const std::string& dataDoc, const char* o)
{
    const std::string dia = "(SELECT " + dataDoc + " FROM " + tabelaDoc + " WHERE " + chaveDoc + " = " + p + documento + ")";
    const std::string primeira = "(SELECT dia FROM temp.confere_primeira_entrada WHERE lote = " + p + "NumLote)";
    const auto dataBr = [](const std::string& d) { return "strftime('%d/%m/%Y', " + d + ")"; };
    r.push_back({p + "Exclusao IS NULL AND " + dia + " < " + primeira,
                 dataBr(dia) + " || ', anterior à primeira entrada do lote ' || " + p + "NumLote || ' (' || " + dataBr(primeira)
                     + " || ')'",
                 QString::fromUtf8(o) + QStringLiteral(" é de %1")});
}

std::map<QString, Regras> regrasDosSalvamentos()
{
    std::map<QString, Regras> m;
    {
        Regras& r = m[QStringLiteral("T01_USUA")];
        preenchido(r, "T01_Usuario");
        // Only a hash that this server writes is ever verified (a plain password, another kind or cost
        // of hash, an oversize text are not): never shown, it is a secret.
        r.push_back({"NOT SENHA_DESTE_SERVIDOR(T01_Senha)", "", QStringLiteral("T01_Senha não é uma senha cifrada por este servidor")});
        r.push_back({"T01_NumUsuario = 1 AND T01_Desativado <> 0", "",
                     QStringLiteral("o administrador do programa não pode estar desativado")});
    }
    m[QStringLiteral("T02_ACAO")].push_back(
        {"T02_NumUsuario = 1", "", QStringLiteral("o administrador do programa não pode ter restrições de acesso")});
    {
        Regras& r = m[QStringLiteral("T03_CONF")];
        r.push_back({"T03_Id <> 1", numero("T03_Id"), QStringLiteral("T03_Id (%1) deve ser 1")});
        faixa(r, "T03_MargemSup", "10", "90");
        faixa(r, "T03_CasasDecV", "0", "5");
        faixa(r, "T03_CasasDecQ", "0", "5");
        r.push_back({"length(T03_PastaBackup) > 250", "", QStringLiteral("T03_PastaBackup passa de 250 caracteres")});
        r.push_back({"length(T03_ArqFoto) > 250", "", QStringLiteral("T03_ArqFoto passa de 250 caracteres")});
    }
    {
        Regras& r = m[QStringLiteral("T04_MATE")];
        preenchido(r, "T04_Material");
        valor(r, "T04_EstqMinimo");
        valor(r, "T04_EstqIdeal");
        valor(r, "T04_Peso");
    }
    {
        Regras& r = m[QStringLiteral("T05_LOTE")];
        preenchido(r, "T05_Lote");
        r.push_back({"T05_Exclusao IS NULL AND EXISTS (SELECT 1 FROM T04_MATE WHERE T04_NumMaterial = T05_NumMaterial"
                     " AND T04_Exclusao IS NOT NULL)",
                     numero("T05_NumMaterial"), QStringLiteral("T05_NumMaterial (%1) é um material excluído, mas o lote está ativo")});
    }
    preenchido(m[QStringLiteral("T06_GRUP")], "T06_Grupo");
    preenchido(m[QStringLiteral("T07_CENC")], "T07_CentroCusto");
    preenchido(m[QStringLiteral("T08_FORN")], "T08_Fornecedor");
    preenchido(m[QStringLiteral("T09_SETO")], "T09_Setor");
    {
        Regras& r = m[QStringLiteral("T10_PED1")];
        dataDocumento(r, "T10_Data");
        referencia(r, "T10_VirouEntrada", "NULL", "T12_ENT1", "T12_NumEntrada");
    }
    {
        Regras& r = m[QStringLiteral("T11_PED2")];
        quantidade(r, "T11_Qtd");
        valor(r, "T11_Valor");
    }
    {
        Regras& r = m[QStringLiteral("T12_ENT1")];
        dataDocumento(r, "T12_Data");
        preenchido(r, "T12_NF");
        referencia(r, "T12_NumPedido", "NULL", "T10_PED1", "T10_NumPedido");
    }
    {
        Regras& r = m[QStringLiteral("T13_ENT2")];
        quantidade(r, "T13_Qtd");
        valor(r, "T13_Valor");
        itemAtivo(r, "T13_", "NumEntrada", "T12_ENT1", "T12_NumEntrada", "T12_Exclusao");
    }
    {
        Regras& r = m[QStringLiteral("T14_REQ1")];
        dataDocumento(r, "T14_Data");
        referencia(r, "T14_VirouSaida", "NULL", "T16_SAI1", "T16_NumSaida");
    }
    quantidade(m[QStringLiteral("T15_REQ2")], "T15_Qtd");
    {
        Regras& r = m[QStringLiteral("T16_SAI1")];
        dataDocumento(r, "T16_Data");
        // 0: a direct exit; a recording user 0 is what the exit report by user also lists.
        referencia(r, "T16_NumRequis", "0", "T14_REQ1", "T14_NumRequis");
        referencia(r, "T16_NumUsuario", "0", "T01_USUA", "T01_NumUsuario");
    }
    {
        Regras& r = m[QStringLiteral("T17_SAI2")];
        quantidade(r, "T17_Qtd");
        itemAtivo(r, "T17_", "NumSaida", "T16_SAI1", "T16_NumSaida", "T16_Exclusao");
        depoisDaEntrada(r, "T17_", "NumSaida", "T16_SAI1", "T16_NumSaida", "T16_Data", "a saída");
    }
    {
        Regras& r = m[QStringLiteral("T18_PER1")];
        dataDocumento(r, "T18_Data");
        r.push_back({"T18_Obs1 = ''", "", QStringLiteral("T18_Obs1 está vazio")});
    }
    {
        Regras& r = m[QStringLiteral("T19_PER2")];
        quantidade(r, "T19_Qtd");
        itemAtivo(r, "T19_", "NumPerda", "T18_PER1", "T18_NumPerda", "T18_Exclusao");
        depoisDaEntrada(r, "T19_", "NumPerda", "T18_PER1", "T18_NumPerda", "T18_Data", "a perda");
    }
    return m;
}

// The first row of a table, in key order, that breaks a rule: one pass over the table.
QString confereTabela(Conexao& c, const QString& tabela, const Regras& regras)
{
    std::vector<std::string> chave;
    {
        Comando info(c, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        info.liga(1, tabela);
        while (info.passo())
            chave.push_back(info.texto(0).toStdString());
    }
    if (chave.empty())
        chave.push_back("rowid");
    std::string rotulo, ordem;
    for (const std::string& k : chave) {
        rotulo += (rotulo.empty() ? "" : " || ' / ' || ") + k;
        ordem += (ordem.empty() ? "" : ", ") + k;
    }
    std::string casos, valores, onde;
    for (size_t i = 0; i < regras.size(); ++i) {
        const std::string cond = "(" + regras[i].condicao + ")";
        casos += " WHEN " + cond + " THEN " + std::to_string(i);
        valores += " WHEN " + cond + " THEN " + (regras[i].valor.empty() ? std::string("NULL") : regras[i].valor);
        onde += (i ? " OR " : "") + cond;
    }
    Comando linha(c, "SELECT " + rotulo + ", CASE" + casos + " END, CASE" + valores + " END FROM " + tabela.toStdString()
                         + " WHERE " + onde + " ORDER BY " + ordem + " LIMIT 1");
    if (!linha.passo())
        return QString();
    const Regra& r = regras[size_t(linha.inteiro(1))];
    const QString valor = r.figura ? Formatos::formataFigura(linha.texto(2)) : linha.texto(2);
    const QString texto = r.valor.empty() ? r.texto : r.texto.arg(valor);
    return QStringLiteral("%1, linha %2: %3").arg(tabela, linha.texto(0), texto);
}

// Each numbering counter (sqlite_sequence) lies between its table's largest number and the largest
// key: SQLite keeps it at least at the largest number ever used, and the server never uses a key the
// client cannot hold. A counter at the top would leave the table without numbers for new records.
QString confereContadores(Conexao& c, const std::vector<QString>& tabelas)
{
    const std::set<QString> conhecidas(tabelas.begin(), tabelas.end());
    {
        Comando s(c, "SELECT rowid, name FROM sqlite_sequence ORDER BY rowid");
        while (s.passo()) {
            if (!conhecidas.count(s.texto(1)))
                return QStringLiteral("sqlite_sequence, linha %1: o contador de \"%2\" não é de uma tabela do sistema")
                    .arg(s.texto(0), s.texto(1).left(40));
        }
    }
    for (const QString& tabela : tabelas) {
        Comando s(c, "SELECT count(*), max(seq), typeof(max(seq)) FROM sqlite_sequence WHERE name = ?");
        s.liga(1, tabela);
        s.passo();
        const qint64 maior = c.inteiro("SELECT max(rowid) FROM " + tabela.toStdString()).value_or(0);
        QString valor = QStringLiteral("0");   // no counter yet: SQLite counts from 0
        bool fora = maior > 0;
        if (s.inteiro(0) > 1)
            return QStringLiteral("%1: o contador de números (sqlite_sequence) aparece mais de uma vez").arg(tabela);
        if (s.inteiro(0) == 1) {
            if (s.texto(2) != QLatin1String("integer"))
                return QStringLiteral("%1: o contador de números (sqlite_sequence) não é um número inteiro").arg(tabela);
            const qint64 seq = s.inteiro(1);
            valor = QString::number(seq);
            fora = seq < maior || seq > maiorNumero;
        }
        if (fora)
            return QStringLiteral("%1: o contador de números (sqlite_sequence) é %2; deveria estar entre o maior número da"
                                  " tabela (%3) e %4")
                .arg(tabela, valor, QString::number(maior), QString::number(maiorNumero));
    }
    return QString();
}

// Exits and losses never pass a live lot's entries (the exact sums of the live items, as the saves
// compare them).
QString confereSaldos(Conexao& c)
{
    const auto acima = estoque::lotesAcimaDasEntradas(c);
    if (acima.empty())
        return QString();
    const estoque::LoteAcima& l = acima.front();
    return QStringLiteral("T05_LOTE, linha %1: as saídas e perdas do lote (%2) passam das suas entradas (%3)")
        .arg(QString::number(l.lote), Formatos::formataFigura(estoque::paraTexto(l.figuras.saidas)),
             Formatos::formataFigura(estoque::paraTexto(l.figuras.entradas)));
}

} // namespace

QString problemaDosDados(Conexao& c)
{
    static const std::map<QString, Regras> salvamentos = regrasDosSalvamentos();
    // The day of each lot's first live entry, gathered once for the rule of exits and losses dated
    // before it (a look-up per item instead of a search of the lot's entries).
    c.executa("DROP TABLE IF EXISTS temp.confere_primeira_entrada;"
              "CREATE TEMP TABLE confere_primeira_entrada (lote INTEGER, dia);"
              "CREATE UNIQUE INDEX temp.confere_primeira_entrada_lote ON confere_primeira_entrada (lote);"
              "INSERT INTO temp.confere_primeira_entrada SELECT T13_NumLote, min(T12_Data) FROM T13_ENT2"
              " JOIN T12_ENT1 ON T12_NumEntrada = T13_NumEntrada WHERE T13_Exclusao IS NULL AND T12_Exclusao IS NULL"
              " GROUP BY T13_NumLote");
    const struct Descarta {
        Conexao& c;
        ~Descarta() { sqlite3_exec(c.bruto(), "DROP TABLE IF EXISTS temp.confere_primeira_entrada", nullptr, nullptr, nullptr); }
    } descarta{c};
    sqlite3_create_function_v2(c.bruto(), "SENHA_DESTE_SERVIDOR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               funcaoSenha, nullptr, nullptr, nullptr);
    // The application's tables, the server's own (T00_*) aside: sessions are never restored and the
    // version was checked with the schema.
    std::vector<QString> tabelas, numeradas;
    {
        Comando t(c, "SELECT name, sql LIKE '%AUTOINCREMENT%' FROM sqlite_master WHERE type = 'table'"
                     " AND name GLOB 'T[0-9][0-9]_*' AND name NOT GLOB 'T00_*' ORDER BY name");
        while (t.passo()) {
            tabelas.push_back(t.texto(0));
            if (t.booleano(1))
                numeradas.push_back(t.texto(0));
        }
    }
    for (const QString& tabela : tabelas) {
        Regras regras = regrasDasColunas(c, tabela, std::find(numeradas.begin(), numeradas.end(), tabela) != numeradas.end());
        const auto it = salvamentos.find(tabela);
        if (it != salvamentos.end())
            regras.insert(regras.end(), it->second.begin(), it->second.end());
        const QString problema = confereTabela(c, tabela, regras);
        if (!problema.isEmpty())
            return problema;
        if (tabela == QLatin1String("T01_USUA") && !c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_NumUsuario = 1"))
            return QStringLiteral("T01_USUA: falta o usuário 1, o administrador do programa");
    }
    QString problema = confereContadores(c, numeradas);
    if (problema.isEmpty())
        problema = confereSaldos(c);
    return problema;
}

} // namespace servidor::confere
