/*
 * Builds, checks and upgrades the SQLite schema of the server's database. esquemaBase creates the
 * version 1 tables, indexes and movement view, and migracoes lists the later steps in order.
 * prepara first runs confere, which accepts an empty file and otherwise requires
 * diferencaEstrutura to find no difference. It then creates the base schema when the version is 0,
 * applies each missing step in its own transaction, and makes sure the configuration row exists.
 * diferencaEstrutura replays esquemaBase and the steps up to the database's version on an
 * in-memory connection. It compares the result with sqlite_master by kind and name, and compares
 * each object's table and whitespace-collapsed CREATE text.
 */
#include "server/Esquema.h"
#include "server/Banco.h"

#include <map>

namespace servidor {
namespace {

// Dates are stored as 'yyyy-mm-dd' text, deletion stamps as 'yyyy-mm-dd hh:mm:ss', flags as 0/1,
// quantities, values and costs as REAL. No stored column is named like an alias of a report query
// (T04_Saldo, T05_Saldo, T11_Total, T13_Total, T12_TotalSaidas, MEM_*, q*).
#define DATA_OK(c) "CHECK (" c " IS NULL OR " c " GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]')"
// Expands to a whole column definition: FLAG("T06_Desativado") gives "T06_Desativado BOOLEAN NOT
// NULL DEFAULT 0 CHECK (T06_Desativado IN (0,1))". The comma that follows comes from the next raw
// string wherever another column comes after it.
#define FLAG(c) c " BOOLEAN NOT NULL DEFAULT 0 CHECK (" c " IN (0,1))"

// Runs both on a new file (prepara) and on the in-memory model that existing databases are
// compared against (esquemaDaVersao). Editing any text here, including through DATA_OK or FLAG,
// changes the expected CREATE text of version 1. Databases already written would then be reported
// as "não está como no sistema".
const char* const esquemaBase = R"SQL(
CREATE TABLE T00_VERSAO (
  T00_Versao      INTEGER NOT NULL
);
CREATE TABLE T01_USUA (
  T01_NumUsuario  INTEGER PRIMARY KEY AUTOINCREMENT,
  T01_Usuario     VARCHAR(20) NOT NULL,
  T01_Senha       TEXT        NOT NULL,
  )SQL" FLAG("T01_Desativado") R"SQL(
);
CREATE UNIQUE INDEX I01_Usuario ON T01_USUA (T01_Usuario);
CREATE TABLE T00_SESSAO (
  T00_TokenHash   TEXT PRIMARY KEY,
  T00_NumUsuario  INTEGER NOT NULL REFERENCES T01_USUA (T01_NumUsuario) ON DELETE CASCADE,
  T00_Criada      DATETIME NOT NULL,
  T00_UltimoUso   DATETIME NOT NULL
);
CREATE INDEX I00_SessaoUsuario ON T00_SESSAO (T00_NumUsuario);
CREATE TABLE T02_ACAO (
  T02_NumUsuario  INTEGER NOT NULL REFERENCES T01_USUA (T01_NumUsuario) ON DELETE CASCADE,
  T02_Acao        VARCHAR(60) NOT NULL,
  PRIMARY KEY (T02_NumUsuario, T02_Acao)
);
CREATE TABLE T03_CONF (
  T03_Id              INTEGER PRIMARY KEY CHECK (T03_Id = 1),
  T03_Rodape          VARCHAR(60) NOT NULL DEFAULT '',
  T03_MargemSup       INTEGER     NOT NULL DEFAULT 10 CHECK (T03_MargemSup BETWEEN 10 AND 90),
  )SQL" FLAG("T03_RelTelaParcial") R"SQL(,
  T03_PastaBackup     TEXT        NOT NULL DEFAULT '',
  T03_ArqFoto         TEXT        NOT NULL DEFAULT 'foto1.jpg',
  T03_CasasDecV       INTEGER     NOT NULL DEFAULT 2 CHECK (T03_CasasDecV BETWEEN 0 AND 5),
  T03_CasasDecQ       INTEGER     NOT NULL DEFAULT 2 CHECK (T03_CasasDecQ BETWEEN 0 AND 5),
  )SQL" FLAG("T03_CriarAtalho") R"SQL(,
  )SQL" FLAG("T03_AvisoEstqMin") R"SQL(,
  T03_UltimoBackup    DATE        NULL )SQL" DATA_OK("T03_UltimoBackup") R"SQL(
);
CREATE TABLE T06_GRUP (
  T06_NumGrupo    INTEGER PRIMARY KEY AUTOINCREMENT,
  T06_Grupo       VARCHAR(30) NOT NULL,
  )SQL" FLAG("T06_Desativado") R"SQL(
);
CREATE TABLE T07_CENC (
  T07_NumCC       INTEGER PRIMARY KEY AUTOINCREMENT,
  T07_CentroCusto VARCHAR(30) NOT NULL,
  )SQL" FLAG("T07_Desativado") R"SQL(
);
CREATE TABLE T08_FORN (
  T08_NumFornec   INTEGER PRIMARY KEY AUTOINCREMENT,
  T08_Fornecedor  VARCHAR(40) NOT NULL,
  T08_RazaoSocial VARCHAR(60), T08_Contato VARCHAR(40), T08_CNPJ VARCHAR(20), T08_Inscricao VARCHAR(20),
  T08_Email VARCHAR(40), T08_Site VARCHAR(40), T08_Telefone1 VARCHAR(20), T08_Telefone2 VARCHAR(20),
  T08_Endereco VARCHAR(40), T08_Bairro VARCHAR(30), T08_Cidade VARCHAR(30), T08_Estado VARCHAR(2),
  T08_CEP VARCHAR(10), T08_PontoRefer VARCHAR(40), T08_Obs1 VARCHAR(60), T08_Obs2 VARCHAR(60),
  )SQL" FLAG("T08_Desativado") R"SQL(
);
CREATE TABLE T09_SETO (
  T09_NumSetor    INTEGER PRIMARY KEY AUTOINCREMENT,
  T09_Setor       VARCHAR(30) NOT NULL,
  )SQL" FLAG("T09_Desativado") R"SQL(
);
CREATE TABLE T04_MATE (
  T04_NumMaterial INTEGER PRIMARY KEY AUTOINCREMENT,
  T04_Material    VARCHAR(60) NOT NULL,
  T04_NumGrupo    INTEGER NOT NULL REFERENCES T06_GRUP (T06_NumGrupo),
  T04_Unidade     VARCHAR(5),
  T04_CodBarra    VARCHAR(20),
  T04_NCM         VARCHAR(20),
  T04_Peso        REAL NOT NULL DEFAULT 0,
  T04_EstqMinimo  REAL NOT NULL DEFAULT 0,
  T04_EstqIdeal   REAL NOT NULL DEFAULT 0,
  T04_CustoMedio  REAL NOT NULL DEFAULT 0,
  )SQL" FLAG("T04_Desativado") R"SQL(,
  T04_Obs1        VARCHAR(60),
  T04_Obs2        VARCHAR(60),
  T04_Exclusao    DATETIME NULL
);
CREATE UNIQUE INDEX I04_CodBarra ON T04_MATE (T04_CodBarra)
  WHERE T04_Exclusao IS NULL AND T04_CodBarra IS NOT NULL AND T04_CodBarra <> '';
CREATE INDEX I04_Grupo ON T04_MATE (T04_NumGrupo);
CREATE TABLE T05_LOTE (
  T05_NumLote     INTEGER PRIMARY KEY AUTOINCREMENT,
  T05_NumMaterial INTEGER NOT NULL REFERENCES T04_MATE (T04_NumMaterial),
  T05_Lote        VARCHAR(20) NOT NULL,
  T05_Validade    DATE )SQL" DATA_OK("T05_Validade") R"SQL(,
  T05_Local       VARCHAR(20),
  T05_Custo       REAL NOT NULL DEFAULT 0,
  T05_Entradas    REAL NOT NULL DEFAULT 0,
  T05_Saidas      REAL NOT NULL DEFAULT 0,
  )SQL" FLAG("T05_Desativado") R"SQL(,
  T05_Obs1        VARCHAR(60),
  T05_Obs2        VARCHAR(60),
  T05_Exclusao    DATETIME NULL
);
CREATE UNIQUE INDEX I05_MaterialLote ON T05_LOTE (T05_NumMaterial, trim(T05_Lote)) WHERE T05_Exclusao IS NULL;
CREATE INDEX I05_Material ON T05_LOTE (T05_NumMaterial);
CREATE TABLE T10_PED1 (
  T10_NumPedido    INTEGER PRIMARY KEY AUTOINCREMENT,
  T10_NumFornec    INTEGER NOT NULL REFERENCES T08_FORN (T08_NumFornec),
  T10_Data         DATE NOT NULL )SQL" DATA_OK("T10_Data") R"SQL(,
  T10_Obs1         VARCHAR(60), T10_Obs2 VARCHAR(60),
  T10_VirouEntrada INTEGER NULL,
  T10_Exclusao     DATETIME NULL
);
CREATE INDEX I10_Data ON T10_PED1 (T10_Data);
CREATE INDEX I10_Fornec ON T10_PED1 (T10_NumFornec);
CREATE TABLE T11_PED2 (
  T11_Seq          INTEGER PRIMARY KEY AUTOINCREMENT,
  T11_NumPedido    INTEGER NOT NULL REFERENCES T10_PED1 (T10_NumPedido),
  T11_NumMaterial  INTEGER NOT NULL REFERENCES T04_MATE (T04_NumMaterial),
  T11_Qtd          REAL NOT NULL,
  T11_Valor        REAL NOT NULL DEFAULT 0
);
CREATE INDEX I11_Pedido ON T11_PED2 (T11_NumPedido);
CREATE INDEX I11_Material ON T11_PED2 (T11_NumMaterial);
CREATE TABLE T12_ENT1 (
  T12_NumEntrada  INTEGER PRIMARY KEY AUTOINCREMENT,
  T12_NumFornec   INTEGER NOT NULL REFERENCES T08_FORN (T08_NumFornec),
  T12_Data        DATE NOT NULL )SQL" DATA_OK("T12_Data") R"SQL(,
  T12_NF          VARCHAR(10),
  T12_NumPedido   INTEGER NULL,
  T12_Obs1        VARCHAR(60), T12_Obs2 VARCHAR(60),
  T12_Exclusao    DATETIME NULL
);
CREATE INDEX I12_Data ON T12_ENT1 (T12_Data);
CREATE INDEX I12_Fornec ON T12_ENT1 (T12_NumFornec);
CREATE TABLE T13_ENT2 (
  T13_Seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  T13_NumEntrada  INTEGER NOT NULL REFERENCES T12_ENT1 (T12_NumEntrada),
  T13_NumLote     INTEGER NOT NULL REFERENCES T05_LOTE (T05_NumLote),
  T13_Qtd         REAL NOT NULL,
  T13_Valor       REAL NOT NULL DEFAULT 0,
  T13_Exclusao    DATETIME NULL
);
CREATE INDEX I13_Entrada ON T13_ENT2 (T13_NumEntrada);
CREATE INDEX I13_Lote ON T13_ENT2 (T13_NumLote);
CREATE TABLE T14_REQ1 (
  T14_NumRequis   INTEGER PRIMARY KEY AUTOINCREMENT,
  T14_NumUsuario  INTEGER NOT NULL REFERENCES T01_USUA (T01_NumUsuario),
  T14_Data        DATE NOT NULL )SQL" DATA_OK("T14_Data") R"SQL(,
  T14_Obs1        VARCHAR(60), T14_Obs2 VARCHAR(60),
  T14_VirouSaida  INTEGER NULL,
  T14_Exclusao    DATETIME NULL
);
CREATE INDEX I14_Data ON T14_REQ1 (T14_Data);
CREATE INDEX I14_Usuario ON T14_REQ1 (T14_NumUsuario);
CREATE TABLE T15_REQ2 (
  T15_Seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  T15_NumRequis   INTEGER NOT NULL REFERENCES T14_REQ1 (T14_NumRequis),
  T15_NumMaterial INTEGER NOT NULL REFERENCES T04_MATE (T04_NumMaterial),
  T15_Qtd         REAL NOT NULL
);
CREATE INDEX I15_Requis ON T15_REQ2 (T15_NumRequis);
CREATE INDEX I15_Material ON T15_REQ2 (T15_NumMaterial);
CREATE TABLE T16_SAI1 (
  T16_NumSaida    INTEGER PRIMARY KEY AUTOINCREMENT,
  T16_NumCC       INTEGER NOT NULL REFERENCES T07_CENC (T07_NumCC),
  T16_Data        DATE NOT NULL )SQL" DATA_OK("T16_Data") R"SQL(,
  T16_NF          VARCHAR(10),
  T16_NumRequis   INTEGER NOT NULL DEFAULT 0,
  T16_NumUsuario  INTEGER NOT NULL DEFAULT 0,
  T16_Obs1        VARCHAR(60), T16_Obs2 VARCHAR(60),
  T16_Exclusao    DATETIME NULL
);
CREATE INDEX I16_Data ON T16_SAI1 (T16_Data);
CREATE INDEX I16_CC ON T16_SAI1 (T16_NumCC);
CREATE INDEX I16_Usuario ON T16_SAI1 (T16_NumUsuario);
CREATE TABLE T17_SAI2 (
  T17_Seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  T17_NumSaida    INTEGER NOT NULL REFERENCES T16_SAI1 (T16_NumSaida),
  T17_NumLote     INTEGER NOT NULL REFERENCES T05_LOTE (T05_NumLote),
  T17_Qtd         REAL NOT NULL,
  T17_Exclusao    DATETIME NULL
);
CREATE INDEX I17_Saida ON T17_SAI2 (T17_NumSaida);
CREATE INDEX I17_Lote ON T17_SAI2 (T17_NumLote);
CREATE TABLE T18_PER1 (
  T18_NumPerda    INTEGER PRIMARY KEY AUTOINCREMENT,
  T18_Data        DATE NOT NULL )SQL" DATA_OK("T18_Data") R"SQL(,
  T18_Obs1        VARCHAR(60) NOT NULL,
  T18_Obs2        VARCHAR(60),
  T18_Exclusao    DATETIME NULL
);
CREATE INDEX I18_Data ON T18_PER1 (T18_Data);
CREATE TABLE T19_PER2 (
  T19_Seq         INTEGER PRIMARY KEY AUTOINCREMENT,
  T19_NumPerda    INTEGER NOT NULL REFERENCES T18_PER1 (T18_NumPerda),
  T19_NumLote     INTEGER NOT NULL REFERENCES T05_LOTE (T05_NumLote),
  T19_Qtd         REAL NOT NULL,
  T19_Exclusao    DATETIME NULL
);
CREATE INDEX I19_Perda ON T19_PER2 (T19_NumPerda);
CREATE INDEX I19_Lote ON T19_PER2 (T19_NumLote);

-- One row per stock movement: entries positive, exits and losses negative, so that the sum of Qtd
-- over a live lot is its balance (T05_Entradas - T05_Saidas).
CREATE VIEW V04_MATE_Movimentacao AS
  SELECT T12_Data        AS Data,
         T05_NumMaterial AS NumMaterial,
         T04_Material    AS Material,
         'Entrada'       AS Operacao,
         T05_Lote        AS Lote,
         T05_NumLote     AS NumLote,
         T05_Validade    AS Validade,
         T13_Qtd         AS Qtd,
         T13_Valor       AS Valor,
         T12_NumEntrada  AS Numero,
         T12_NF          AS Documento,
         T08_Fornecedor  AS Nome
    FROM T12_ENT1
    JOIN T13_ENT2 ON T13_NumEntrada  = T12_NumEntrada
    JOIN T05_LOTE ON T05_NumLote     = T13_NumLote
    JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
    LEFT JOIN T08_FORN ON T08_NumFornec = T12_NumFornec
   WHERE T12_Exclusao IS NULL AND T13_Exclusao IS NULL AND T05_Exclusao IS NULL
  UNION ALL
  SELECT T16_Data, T05_NumMaterial, T04_Material, 'Saída', T05_Lote, T05_NumLote, T05_Validade,
         -T17_Qtd, T05_Custo, T16_NumSaida, T16_NF, T07_CentroCusto
    FROM T16_SAI1
    JOIN T17_SAI2 ON T17_NumSaida    = T16_NumSaida
    JOIN T05_LOTE ON T05_NumLote     = T17_NumLote
    JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
    LEFT JOIN T07_CENC ON T07_NumCC  = T16_NumCC
   WHERE T16_Exclusao IS NULL AND T17_Exclusao IS NULL AND T05_Exclusao IS NULL
  UNION ALL
  SELECT T18_Data, T05_NumMaterial, T04_Material, 'Perda', T05_Lote, T05_NumLote, T05_Validade,
         -T19_Qtd, T05_Custo, T18_NumPerda, '', T18_Obs1
    FROM T18_PER1
    JOIN T19_PER2 ON T19_NumPerda    = T18_NumPerda
    JOIN T05_LOTE ON T05_NumLote     = T19_NumLote
    JOIN T04_MATE ON T04_NumMaterial = T05_NumMaterial
   WHERE T18_Exclusao IS NULL AND T19_Exclusao IS NULL AND T05_Exclusao IS NULL;

INSERT INTO T00_VERSAO VALUES (1);
)SQL";

// One upgrade step. A null sql marks a version whose objects esquemaBase already creates, so
// prepara and esquemaDaVersao run nothing for it.
struct Migracao {
    int versao;          // the version the database has after this step
    const char* sql;
};

// Migration steps, oldest first. Append new steps at the end with the next version number; never
// change a step that has shipped.
const Migracao migracoes[] = {
    {1, nullptr},   // the base schema
    // The live items of a lot, with their quantities (and values): the lot figures recomputed on every
    // save, and the movement view, read them from the index alone, however long the lot's history.
    {2, "CREATE INDEX I13_LoteVivo ON T13_ENT2 (T13_NumLote, T13_Qtd, T13_Valor, T13_NumEntrada) WHERE T13_Exclusao IS NULL;"
        "CREATE INDEX I17_LoteVivo ON T17_SAI2 (T17_NumLote, T17_Qtd, T17_NumSaida) WHERE T17_Exclusao IS NULL;"
        "CREATE INDEX I19_LoteVivo ON T19_PER2 (T19_NumLote, T19_Qtd, T19_NumPerda) WHERE T19_Exclusao IS NULL;"},
    // The addresses each user logged in from (the newest 8 of the last 7 days, with the time of the
    // last login from each in Unix milliseconds), so that the login queue still knows them after a
    // restart (FilaLogins: lanes of known addresses).
    {3, "CREATE TABLE T00_ENDERECO ("
        "  T00_NumUsuario  INTEGER NOT NULL REFERENCES T01_USUA (T01_NumUsuario) ON DELETE CASCADE,"
        "  T00_Endereco    TEXT    NOT NULL,"
        "  T00_UltimoLogin INTEGER NOT NULL,"
        "  PRIMARY KEY (T00_NumUsuario, T00_Endereco)"
        ");"},
};

} // namespace

namespace Esquema {

// The version of the last step in migracoes, which is 3 with the steps as listed. Taking the last
// entry relies on the steps being in ascending order.
int versaoAtual()
{
    int v = 0;
    for (const auto& m : migracoes)
        v = m.versao;
    return v;
}

// Answers 0 when there is no T00_VERSAO table, and value_or(0) turns an absent maximum into 0 as
// well. The table name is matched exactly here, unlike the case-blind test of
// bancoDeOutroPrograma.
int versaoDe(Conexao& c)
{
    if (!c.inteiro("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='T00_VERSAO'").value_or(0))
        return 0;
    return int(c.inteiro("SELECT max(T00_Versao) FROM T00_VERSAO").value_or(0));
}

// True only when all ten listed tables exist. This checks only a subset of the schema, and the
// tables' structure is not examined.
bool temTabelasDoSistema(Conexao& c)
{
    static const char* const tabelas[] = {"T01_USUA", "T02_ACAO", "T03_CONF", "T04_MATE", "T05_LOTE",
                                          "T06_GRUP", "T07_CENC", "T08_FORN", "T12_ENT1", "T16_SAI1"};
    for (const char* t : tabelas) {
        if (!c.inteiro("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", t).value_or(0))
            return false;
    }
    return true;
}

namespace {

// The tbl_name and the whitespace-simplified CREATE text of one sqlite_master row.
struct Objeto {
    QString tabela, sql;
};
// Objects are told apart by kind and name: SQLite lets a trigger share its name with a table, a
// view or an index.
using ChaveObjeto = std::pair<QString, QString>;   // type, name

// What SQLite writes for its own bookkeeping tables (the AUTOINCREMENT counters, ANALYZE's
// statistics); a row that only carries one of these names is an object like any other.
bool tabelaInterna(const QString& tipo, const QString& nome, const QString& tabela, const QString& sql)
{
    // The exact CREATE text SQLite writes for these tables, compared after simplified() like every
    // other row.
    static const std::map<QString, QString> internas = {
        {QStringLiteral("sqlite_sequence"), QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)")},
        {QStringLiteral("sqlite_stat1"), QStringLiteral("CREATE TABLE sqlite_stat1(tbl,idx,stat)")},
        {QStringLiteral("sqlite_stat4"), QStringLiteral("CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)")},
    };
    // A row is skipped only when everything matches: kind table, a listed name, tbl_name equal to
    // the name, and exactly this text. A view named sqlite_stat1, for example, is kept and is then
    // reported as not part of the schema.
    const auto it = internas.find(nome);
    return tipo == QLatin1String("table") && it != internas.end() && tabela == nome && sql == it->second;
}

// The schema objects of a database by kind and name, SQLite's own bookkeeping tables left out.
std::map<ChaveObjeto, Objeto> objetosDe(Conexao& c)
{
    std::map<ChaveObjeto, Objeto> r;
    Comando q(c, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    while (q.passo()) {
        // simplified() collapses runs of whitespace and trims the ends. A CREATE text that differs
        // only in layout therefore matches, and any other difference counts.
        const QString tipo = q.texto(0), nome = q.texto(1), tabela = q.texto(2), sql = q.texto(3).simplified();
        if (tabelaInterna(tipo, nome, tabela, sql))
            continue;
        // Two rows of one kind and name cannot come from SQLite itself: the second one differs.
        if (!r.emplace(ChaveObjeto{tipo, nome}, Objeto{tabela, sql}).second)
            r[ChaveObjeto{tipo, nome}] = Objeto{QStringLiteral("?"), QStringLiteral("?")};
    }
    return r;
}

// The Portuguese phrase, with its article, used in the difference messages. For example, ("index",
// "I04_Grupo") gives "o índice I04_Grupo".
QString nomeDoTipo(const QString& tipo, const QString& nome)
{
    if (tipo == QLatin1String("table"))
        return QStringLiteral("a tabela %1").arg(nome);
    if (tipo == QLatin1String("view"))
        return QStringLiteral("a visão %1").arg(nome);
    if (tipo == QLatin1String("index"))
        return QStringLiteral("o índice %1").arg(nome);
    if (tipo == QLatin1String("trigger"))
        return QStringLiteral("o gatilho %1").arg(nome);
    return QStringLiteral("o objeto %1 (%2)").arg(nome, tipo);
}

// The schema this program gives a database of that version, built in memory.
std::map<ChaveObjeto, Objeto> esquemaDaVersao(int versao)
{
    // A fresh in-memory write connection, so that the model is built by the same statements
    // prepara runs on a real file.
    Conexao modelo(":memory:", Conexao::Modo::Escrita);
    modelo.executa(esquemaBase);
    // Only the steps up to the given version are replayed. For versao 2 the model has the base
    // schema and the three LoteVivo indexes, but no T00_ENDERECO. The model's T00_VERSAO row still
    // says 1, which does not matter because only schema rows are compared.
    for (const auto& m : migracoes) {
        if (m.sql && m.versao <= versao)
            modelo.executa(m.sql);
    }
    return objetosDe(modelo);
}

bool temTabelaDeVersao(Conexao& c)
{
    // has_value() is true as soon as any row comes back. The table counts as present even when it
    // holds no version, which versaoDe reads as 0.
    return c.inteiro("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'T00_VERSAO'").has_value();
}

// Whether the database has none of the tables of this system's schema (nor its version table): a
// database of another program. Table names are compared as SQLite compares them, without regard to case.
bool bancoDeOutroPrograma(Conexao& c)
{
    // A version table alone marks the file as this system's, however incomplete it is.
    if (temTabelaDeVersao(c))
        return false;
    // The current schema's table names are taken from the in-memory model. A file holding any one
    // of them, in any letter case, counts as this system's.
    for (const auto& [chave, objeto] : esquemaDaVersao(versaoAtual())) {
        if (chave.first == QLatin1String("table")
            && c.inteiro("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", chave.second))
            return false;
    }
    return true;
}

} // namespace

// Answers an empty string when the database has exactly the objects of its version. Otherwise it
// answers the first difference found as a Portuguese phrase. Expected objects are checked first,
// in map order (kind, then name), for absence or a different table or text. Objects the model
// lacks are checked after that.
QString diferencaEstrutura(Conexao& c)
{
    const int versao = versaoDe(c);
    // A version of 0 covers a missing table, an empty table or a stored 0. A version past
    // versaoAtual (for example 4 against 3) cannot be rebuilt in memory, so neither case is
    // compared object by object.
    if (versao < 1 || versao > versaoAtual()) {
        if (!temTabelaDeVersao(c))
            return bancoDeOutroPrograma(c) ? QStringLiteral("o arquivo não é um banco de dados do Vorrelo")
                                           : QStringLiteral("falta a tabela T00_VERSAO");
        return QStringLiteral("a versão do banco (%1) não é uma que este servidor conheça").arg(versao);
    }
    const auto esperados = esquemaDaVersao(versao);
    const auto presentes = objetosDe(c);
    for (const auto& [chave, e] : esperados) {
        auto it = presentes.find(chave);
        if (it == presentes.end())
            return QStringLiteral("falta %1").arg(nomeDoTipo(chave.first, chave.second));
        if (it->second.tabela != e.tabela || it->second.sql != e.sql)
            return QStringLiteral("%1 não está como no sistema").arg(nomeDoTipo(chave.first, chave.second));
    }
    for (const auto& [chave, p] : presentes) {
        if (!esperados.count(chave))
            return QStringLiteral("%1 não faz parte do banco do sistema").arg(nomeDoTipo(chave.first, chave.second));
    }
    return QString();
}

// Only reads, so it can run before anything is written. Refusals are thrown as ErroBanco with
// SQLITE_CORRUPT and say that nothing was changed.
void confere(Conexao& c)
{
    // A file with no schema row at all is a new database and is left for prepara to fill.
    if (c.inteiro("SELECT count(*) FROM sqlite_master").value_or(0) == 0)
        return;
    // Tested first for its own message. Otherwise diferencaEstrutura would describe such a file
    // only as missing T00_VERSAO.
    if (bancoDeOutroPrograma(c))
        throw ErroBanco(SQLITE_CORRUPT, "ele não é um banco de dados do Vorrelo (nenhuma das tabelas do sistema está nele);"
                                        " nada foi alterado nele");
    const QString diferenca = diferencaEstrutura(c);
    if (!diferenca.isEmpty())
        throw ErroBanco(SQLITE_CORRUPT, QStringLiteral("ele não está como este servidor o grava (%1); nada foi alterado nele")
                                            .arg(diferenca).toStdString());
}

void prepara(Conexao& c)
{
    // Before anything is written: a file with no object is a new database; any other must be one this
    // server writes, so that an object of its own never runs inside the server.
    confere(c);
    // The outer test avoids taking the write lock when the schema already exists.
    if (versaoDe(c) == 0) {
        c.executa("BEGIN IMMEDIATE");
        try {
            // Read again once BEGIN IMMEDIATE holds the write lock. If another connection created
            // the schema between the two reads, the base is not run twice, because its CREATE
            // TABLE statements would fail on existing tables.
            if (versaoDe(c) == 0)
                c.executa(esquemaBase);
            c.executa("COMMIT");
        } catch (...) {
            // The ROLLBACK's own result is ignored, so the exception rethrown is always the one
            // that interrupted the transaction.
            sqlite3_exec(c.bruto(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    for (const auto& m : migracoes) {
        // The version is read again before each step, so each step sees what the previous step
        // committed. Steps already applied, and entries without SQL, are skipped.
        if (!m.sql || versaoDe(c) >= m.versao)
            continue;
        // A step's SQL and its version number commit together. A failing step leaves the database
        // at the previous version without any of the step's objects, and the next prepara runs it
        // again.
        c.executa("BEGIN IMMEDIATE");
        try {
            c.executa(m.sql);
            // The UPDATE has no WHERE, so it sets every row. esquemaBase inserts exactly one row.
            Comando(c, "UPDATE T00_VERSAO SET T00_Versao = ?").liga(1, m.versao).executa();
            c.executa("COMMIT");
        } catch (...) {
            sqlite3_exec(c.bruto(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // T03_Id may only be 1, so this keeps a single configuration row. The row is created with the
    // column defaults when it is missing, and an existing row is left as it is. It runs on every
    // call, including on databases created earlier.
    c.executa("INSERT OR IGNORE INTO T03_CONF (T03_Id) VALUES (1)");
}

} // namespace Esquema
} // namespace servidor
