#include "server/Banco.h"
#include "server/ArquivoBanco.h"
#include "server/CustoMedio.h"
#include "server/Esquema.h"

#include "platform/dataset/Colacao_p.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace servidor {

// ------------------------------------------------------------------------------------------------
// Comando

Comando::Comando(Conexao& conexao, std::string_view sql) : m_conexao(&conexao)
{
    int rc = sqlite3_prepare_v2(conexao.bruto(), sql.data(), int(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        conexao.lancaErro(rc);
}

Comando::Comando(Conexao& conexao, std::string_view sql, std::string_view& resto) : m_conexao(&conexao)
{
    const char* fim = nullptr;
    int rc = sqlite3_prepare_v2(conexao.bruto(), sql.data(), int(sql.size()), &m_stmt, &fim);
    if (rc != SQLITE_OK)
        conexao.lancaErro(rc);
    resto = fim ? sql.substr(size_t(fim - sql.data())) : std::string_view();
}

Comando::Comando(Comando&& o) noexcept : m_conexao(o.m_conexao), m_stmt(o.m_stmt)
{
    o.m_stmt = nullptr;
}

Comando::~Comando()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

int Comando::indiceDe(const char* nome) const
{
    int i = sqlite3_bind_parameter_index(m_stmt, nome);
    if (i == 0)
        throw ErroBanco(SQLITE_RANGE, std::string("parâmetro inexistente: ") + nome);
    return i;
}

#define VERIFICA(expr)                                                                                 \
    do {                                                                                               \
        int rc_ = (expr);                                                                              \
        if (rc_ != SQLITE_OK)                                                                          \
            m_conexao->lancaErro(rc_);                                                                 \
    } while (0)

Comando& Comando::liga(int indice, std::nullptr_t)
{
    VERIFICA(sqlite3_bind_null(m_stmt, indice));
    return *this;
}

Comando& Comando::liga(int indice, qint64 valor)
{
    VERIFICA(sqlite3_bind_int64(m_stmt, indice, valor));
    return *this;
}

Comando& Comando::liga(int indice, double valor)
{
    VERIFICA(sqlite3_bind_double(m_stmt, indice, valor));
    return *this;
}

Comando& Comando::liga(int indice, const QString& valor)
{
    if (valor.isNull())
        return liga(indice, nullptr);
    const QByteArray u = valor.toUtf8();
    VERIFICA(sqlite3_bind_text(m_stmt, indice, u.constData(), int(u.size()), SQLITE_TRANSIENT));
    return *this;
}

Comando& Comando::liga(int indice, std::string_view valor)
{
    VERIFICA(sqlite3_bind_text(m_stmt, indice, valor.data(), int(valor.size()), SQLITE_TRANSIENT));
    return *this;
}

Comando& Comando::liga(int indice, const QDate& data)
{
    if (!data.isValid())
        return liga(indice, nullptr);
    return liga(indice, data.toString(QStringLiteral("yyyy-MM-dd")));
}

bool Comando::passo()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_conexao->lancaErro(rc);
}

int Comando::executa()
{
    while (passo()) {
    }
    return sqlite3_changes(m_conexao->bruto());
}

void Comando::reinicia()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Comando::colunas() const { return sqlite3_column_count(m_stmt); }

QString Comando::nomeColuna(int coluna) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, coluna));
}

bool Comando::nulo(int coluna) const { return sqlite3_column_type(m_stmt, coluna) == SQLITE_NULL; }
qint64 Comando::inteiro(int coluna) const { return sqlite3_column_int64(m_stmt, coluna); }
double Comando::real(int coluna) const { return sqlite3_column_double(m_stmt, coluna); }

QString Comando::texto(int coluna) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, coluna));
    if (!p)
        return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, coluna));
}

QDate Comando::data(int coluna) const
{
    const QString t = texto(coluna);
    if (t.isNull())
        return QDate();
    return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

#undef VERIFICA

// ------------------------------------------------------------------------------------------------
// Conexao

namespace {

// MAIUSCULAS(texto): upper case by Unicode rules (SQLite's upper() knows only ASCII).
void funcaoMaiusculas(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray u = QString::fromUtf8(p, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// SOMA_MILIONESIMOS(quantidade): the values in whole millionths, summed in 128 bits; answered as the
// 16 bytes of the sum (Comando::milionesimos). A value too large for 64-bit millionths is an error.
struct SomaMilionesimos {
    Milionesimos soma = 0;
    bool foraDoIntervalo = false;
};

void passoSomaMilionesimos(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SomaMilionesimos*>(sqlite3_aggregate_context(ctx, sizeof(SomaMilionesimos)));
    if (!s || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const double m = sqlite3_value_double(argv[0]) * 1e6;
    if (!(std::fabs(m) < 9.2e18))
        s->foraDoIntervalo = true;
    else
        s->soma += std::llround(m);
}

void fimSomaMilionesimos(sqlite3_context* ctx)
{
    auto* s = static_cast<SomaMilionesimos*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->foraDoIntervalo) {
        sqlite3_result_error(ctx, "SOMA_MILIONESIMOS: valor fora do intervalo", -1);
        return;
    }
    const Milionesimos soma = s ? s->soma : 0;
    sqlite3_result_blob(ctx, &soma, int(sizeof soma), SQLITE_TRANSIENT);
}

// SQLite's own text of a failure, but in Portuguese where the user is the one to act on it: a file that
// is not a database (the administrator named the wrong file, or it was overwritten).
std::string textoErro(int codigo, const char* textoSqlite)
{
    if ((codigo & 0xff) == SQLITE_NOTADB)
        return "o arquivo não é um banco de dados do SQLite";
    return textoSqlite ? textoSqlite : "";
}

// PORTUGUES: names in the order of the client's lists and reports (Colacao): accents with their base
// letter, letter case ignored. Each connection has its own collator, made at its first comparison.
struct ColacaoConexao {
    std::unique_ptr<Colacao> colacao;
};

int comparaPortugues(void* dados, int tamanhoA, const void* a, int tamanhoB, const void* b)
{
    auto* c = static_cast<ColacaoConexao*>(dados);
    if (!c->colacao)
        c->colacao = std::make_unique<Colacao>(true);
    return c->colacao->comparaUtf8(static_cast<const char*>(a), tamanhoA, static_cast<const char*>(b), tamanhoB);
}

void liberaColacao(void* dados)
{
    delete static_cast<ColacaoConexao*>(dados);
}

} // namespace

Milionesimos Comando::milionesimos(int coluna) const
{
    Milionesimos m = 0;
    if (sqlite3_column_bytes(m_stmt, coluna) == int(sizeof m))
        std::memcpy(&m, sqlite3_column_blob(m_stmt, coluna), sizeof m);
    return m;
}

namespace {

// "file:" URI of a path read-only ("mode=ro") or as it lies ("immutable=1"): '%', '?', '#' and
// control or non-ASCII bytes written as %XX.
std::string uriExame(const std::string& caminho, bool semWal)
{
    // An absolute path goes after an empty authority ("file:///..."), so that one beginning with "//"
    // is never read as a host.
    std::string u = caminho.size() > 0 && caminho[0] == '/' ? "file://" : "file:";
    for (const unsigned char c : caminho) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
            static const char hex[] = "0123456789ABCDEF";
            u += '%';
            u += hex[c >> 4];
            u += hex[c & 15];
        } else {
            u += char(c);
        }
    }
    return u + (semWal ? "?immutable=1" : "?mode=ro");
}

} // namespace

Conexao::Conexao(const std::string& caminho, Modo modo) : m_modo(modo), m_caminho(caminho)
{
    // Read connections open read-write but run with query_only; the dynamic query's connections are
    // read-only at the file level too, and so are the examining ones (through a URI).
    const bool exame = modo == Modo::Exame || modo == Modo::ExameSemWal;
    const int flags = (modo == Modo::Escrita    ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                       : modo == Modo::Leitura ? SQLITE_OPEN_READWRITE
                       : exame                 ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                               : SQLITE_OPEN_READONLY)
                      | SQLITE_OPEN_NOMUTEX;
    const std::string nome = exame ? uriExame(caminho, modo == Modo::ExameSemWal) : caminho;
    int rc = sqlite3_open_v2(nome.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = m_db ? textoErro(rc, sqlite3_errmsg(m_db)) : "sem memória";
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw ErroBanco(rc, msg);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_create_function_v2(m_db, "MAIUSCULAS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, funcaoMaiusculas, nullptr, nullptr, nullptr);
    auto* colacao = new ColacaoConexao;
    if (sqlite3_create_collation_v2(m_db, "PORTUGUES", SQLITE_UTF8, colacao, comparaPortugues, liberaColacao) != SQLITE_OK)
        delete colacao;
    executa("PRAGMA foreign_keys = ON");
    if (modo == Modo::Escrita || exame)
        sqlite3_create_function_v2(m_db, "SOMA_MILIONESIMOS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   passoSomaMilionesimos, fimSomaMilionesimos, nullptr);
    if (modo == Modo::Escrita) {
        executa("PRAGMA journal_mode = WAL");
        executa("PRAGMA synchronous = NORMAL");
    } else if (exame) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else {
        executa("PRAGMA query_only = 1");
        custo::registra(m_db);
    }
}

Conexao::~Conexao()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Conexao::lancaErro(int codigo) const
{
    throw ErroBanco(codigo, textoErro(codigo, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(codigo)));
}

void Conexao::executa(std::string_view sql)
{
    std::string s(sql);
    char* erro = nullptr;
    int rc = sqlite3_exec(m_db, s.c_str(), nullptr, nullptr, &erro);
    if (rc != SQLITE_OK) {
        std::string msg = textoErro(rc, erro ? erro : sqlite3_errstr(rc));
        sqlite3_free(erro);
        throw ErroBanco(sqlite3_extended_errcode(m_db), msg);
    }
}

qint64 Conexao::ultimoId() const { return sqlite3_last_insert_rowid(m_db); }
int Conexao::alteracoes() const { return sqlite3_changes(m_db); }

// ------------------------------------------------------------------------------------------------
// Portao

bool Portao::entraCompartilhado(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> t(m_mutex);
    if (!m_cv.wait_for(t, espera, [this] { return !m_exclusivo && m_exclusivosEsperando == 0; }))
        return false;
    ++m_compartilhados;
    return true;
}

void Portao::saiCompartilhado()
{
    std::lock_guard<std::mutex> t(m_mutex);
    if (--m_compartilhados == 0)
        m_cv.notify_all();
}

bool Portao::entraExclusivo(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> t(m_mutex);
    ++m_exclusivosEsperando;
    const bool ok = m_cv.wait_for(t, espera, [this] { return !m_exclusivo && m_compartilhados == 0; });
    --m_exclusivosEsperando;
    if (ok)
        m_exclusivo = true;
    else
        m_cv.notify_all();   // shared passes waiting behind this one may go on
    return ok;
}

void Portao::saiExclusivo()
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_exclusivo = false;
    m_cv.notify_all();
}

// ------------------------------------------------------------------------------------------------
// Banco

Banco::Banco(std::string caminho) : m_caminho(std::move(caminho)) {}

Banco::~Banco() { fecha(); }

void Banco::abreEscrita()
{
    m_escrita = std::make_unique<Conexao>(m_caminho, Conexao::Modo::Escrita);
    Esquema::prepara(*m_escrita);
}

void Banco::abre()
{
    std::lock_guard<std::mutex> t(m_mutexEscrita);
    // The file, its -wal and its schema are checked read-only first: a refused start writes nothing
    // (opening for writing switches a rollback-journal file to WAL and adds a -wal's commits to it).
    arquivoBanco::confereAntesDeAbrir(m_caminho);
    abreEscrita();
}

void Banco::fechaTudo()
{
    {
        std::lock_guard<std::mutex> t(m_mutexPool);
        m_leituras.clear();
        m_consultas.clear();
    }
    if (m_escrita) {
        sqlite3_exec(m_escrita->bruto(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        m_escrita.reset();
    }
}

void Banco::fecha()
{
    std::lock_guard<std::mutex> t(m_mutexEscrita);
    fechaTudo();
}

Banco::Emprestimo& Banco::Emprestimo::operator=(Emprestimo&& o) noexcept
{
    if (this != &o) {
        if (m_banco && m_c)
            m_banco->devolve(std::move(m_c));
        m_banco = o.m_banco;
        m_c = std::move(o.m_c);
        o.m_banco = nullptr;
    }
    return *this;
}

Banco::Emprestimo::~Emprestimo()
{
    if (m_banco && m_c)
        m_banco->devolve(std::move(m_c));
}

Banco::Emprestimo Banco::leitura()
{
    {
        std::lock_guard<std::mutex> t(m_mutexPool);
        ++m_emprestados;
        if (!m_leituras.empty()) {
            auto c = std::move(m_leituras.back());
            m_leituras.pop_back();
            return Emprestimo(this, std::move(c));
        }
    }
    try {
        return Emprestimo(this, std::make_unique<Conexao>(m_caminho, Conexao::Modo::Leitura));
    } catch (...) {
        std::lock_guard<std::mutex> t(m_mutexPool);
        --m_emprestados;
        throw;
    }
}

namespace {
int autorizadorConsulta(void* dados, int acao, const char* a, const char* b, const char*, const char*);
}

Banco::Emprestimo Banco::consulta()
{
    {
        std::lock_guard<std::mutex> t(m_mutexPool);
        ++m_emprestados;
        if (!m_consultas.empty()) {
            auto c = std::move(m_consultas.back());
            m_consultas.pop_back();
            return Emprestimo(this, std::move(c));
        }
    }
    try {
        auto c = std::make_unique<Conexao>(m_caminho, Conexao::Modo::Consulta);
        sqlite3_db_config(c->bruto(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // What one query may hold in memory: no single value (text, blob, group_concat, printf)
        // above the limit, a bounded page cache, and sorts and temporary tables spilled to files.
        sqlite3_limit(c->bruto(), SQLITE_LIMIT_LENGTH, limiteValorConsulta);
        c->executa("PRAGMA cache_size = -8192");
        c->executa("PRAGMA temp_store = FILE");
        instalaAutorizadorConsulta(c->bruto());
        return Emprestimo(this, std::move(c));
    } catch (...) {
        std::lock_guard<std::mutex> t(m_mutexPool);
        --m_emprestados;
        throw;
    }
}

void Banco::devolve(std::unique_ptr<Conexao> c)
{
    std::lock_guard<std::mutex> t(m_mutexPool);
    --m_emprestados;
    // A connection returned with a statement still running (a handler that threw mid-step) is
    // reset by finalising its statements in Comando's destructor; pool it again.
    if (c->caminho() != m_caminho)
        return;
    auto& pool = c->modo() == Conexao::Modo::Consulta ? m_consultas : m_leituras;
    if (pool.size() < 64)
        pool.push_back(std::move(c));
}

void Banco::manutencao(const std::function<void(Conexao&)>& f)
{
    std::lock_guard<std::mutex> t(m_mutexEscrita);
    f(*m_escrita);
}

void Banco::substituiArquivo(const std::string& novoArquivo)
{
    std::lock_guard<std::mutex> t(m_mutexEscrita);
    {
        std::lock_guard<std::mutex> tp(m_mutexPool);
        if (m_emprestados != 0)
            throw std::logic_error("substituiArquivo com conexões emprestadas");
    }
    fechaTudo();
    // With every connection closed the WAL has been checkpointed and removed; a stale -wal or -shm
    // left beside the file would be replayed over the new one, so they go too.
    std::error_code ec;
    std::filesystem::remove(m_caminho + "-wal", ec);
    std::filesystem::remove(m_caminho + "-shm", ec);
    std::filesystem::rename(novoArquivo, m_caminho, ec);
    if (!ec) {
        const std::string pasta = std::filesystem::path(m_caminho).parent_path().string();
        int fd = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    abreEscrita();   // the old file again when the rename failed
    if (ec)
        throw ErroBanco(SQLITE_IOERR, "não foi possível substituir o arquivo do banco: " + ec.message());
}

// ------------------------------------------------------------------------------------------------
// The dynamic query's authorizer: reads and functions only; the password column reads as NULL; the
// server's own tables (T00_*) and SQLite's internal or raw-page tables cannot be read.

namespace {

bool comeca(const char* s, const char* prefixo)
{
    return s && sqlite3_strnicmp(s, prefixo, int(strlen(prefixo))) == 0;
}

int autorizadorConsulta(void*, int acao, const char* a, const char* b, const char*, const char*)
{
    switch (acao) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // a = table, b = column
        if (!a)
            return SQLITE_DENY;
        if (comeca(a, "T00_") || comeca(a, "sqlite_") || comeca(a, "pragma_") || sqlite3_stricmp(a, "dbstat") == 0)
            return SQLITE_DENY;
        if (sqlite3_stricmp(a, "T01_USUA") == 0 && b && sqlite3_stricmp(b, "T01_Senha") == 0)
            return SQLITE_IGNORE;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // b = function name
        if (b && (sqlite3_stricmp(b, "load_extension") == 0 || sqlite3_stricmp(b, "fts3_tokenizer") == 0
                  || sqlite3_stricmp(b, "readfile") == 0 || sqlite3_stricmp(b, "writefile") == 0))
            return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

void Banco::instalaAutorizadorConsulta(sqlite3* db)
{
    sqlite3_set_authorizer(db, autorizadorConsulta, nullptr);
}

// ------------------------------------------------------------------------------------------------

QDate hoje()
{
#ifdef VORRELO_TEST_HOOKS
    static const QDate fixo = [] {
        const QByteArray v = qgetenv("VORRELO_HOJE");
        return v.isEmpty() ? QDate() : QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyy-MM-dd"));
    }();
    if (fixo.isValid())
        return fixo;
#endif
    return QDate::currentDate();
}

QString agoraSql()
{
    return QDateTime(hoje(), QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace servidor
