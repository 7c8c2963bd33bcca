#pragma once
// SQLite access of the server module: thin RAII wrappers over the C API (connection, prepared
// statement) and the database manager that owns the one write connection, the pool of read
// connections, the pool of read-only connections of the dynamic query and the maintenance gate.
//
// Rules every event handler follows:
//  - every write runs inside Banco::escrita (one BEGIN IMMEDIATE transaction on the write connection,
//    committed when the function returns, rolled back when it throws);
//  - reads use a read connection (Contexto::leitura); each statement sees a committed snapshot;
//  - every value from a request is bound (Comando::liga), never concatenated into SQL text.
#include <QDate>
#include <QString>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace servidor {

// An SQLite failure the handler did not expect. The dispatcher answers it as HTTP 500 (or 503 when
// the database was busy) and logs SQLite's message, never the statement's values.
class ErroBanco : public std::exception {
public:
    ErroBanco(int codigo, std::string mensagem) : m_codigo(codigo), m_mensagem(std::move(mensagem)) {}
    int codigo() const noexcept { return m_codigo; }   // extended result code
    const char* what() const noexcept override { return m_mensagem.c_str(); }
    bool ocupado() const noexcept { return (m_codigo & 0xff) == SQLITE_BUSY || (m_codigo & 0xff) == SQLITE_LOCKED; }
private:
    int m_codigo;
    std::string m_mensagem;
};

class Conexao;

// A sum of quantities, exact: whole millionths (quantities have six fraction digits) in 128 bits, wide
// enough for any number of quantities up to 999,999,999.999999.
using Milionesimos = __int128;

// A prepared statement. Parameters are 1-based (or named ":nome"); columns are 0-based.
class Comando {
public:
    Comando(Conexao& conexao, std::string_view sql);
    // Prepares the first statement of `sql`; `resto` gets the text after it. A text with no statement
    // (blanks, comments) gives a Comando without statement (valido() false).
    Comando(Conexao& conexao, std::string_view sql, std::string_view& resto);
    ~Comando();
    bool valido() const { return m_stmt != nullptr; }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;
    Comando(Comando&& o) noexcept;

    Comando& liga(int indice, std::nullptr_t);
    Comando& liga(int indice, int valor) { return liga(indice, qint64(valor)); }
    Comando& liga(int indice, qint64 valor);
    Comando& liga(int indice, double valor);
    Comando& liga(int indice, bool valor) { return liga(indice, qint64(valor ? 1 : 0)); }
    Comando& liga(int indice, const QString& valor);       // UTF-8 text; a null QString binds NULL
    Comando& liga(int indice, std::string_view valor);     // UTF-8 text
    Comando& liga(int indice, const char* valor) { return liga(indice, std::string_view(valor)); }
    Comando& liga(int indice, const QDate& data);          // 'yyyy-mm-dd'; an invalid date binds NULL
    template <class T>
    Comando& liga(const char* nome, const T& valor) { return liga(indiceDe(nome), valor); }
    int indiceDe(const char* nome) const;                  // ":nome"; throws ErroBanco when missing

    // Steps once: true when a row is ready, false when the statement is done. Throws ErroBanco.
    bool passo();
    // Steps to the end (for writes); answers sqlite3_changes of the connection.
    int executa();
    void reinicia();   // reset + clear bindings

    int colunas() const;
    QString nomeColuna(int coluna) const;
    bool nulo(int coluna) const;
    qint64 inteiro(int coluna) const;
    double real(int coluna) const;
    QString texto(int coluna) const;      // NULL -> null QString
    QDate data(int coluna) const;         // 'yyyy-mm-dd' text -> date; invalid when NULL or unreadable
    Milionesimos milionesimos(int coluna) const;   // a SOMA_MILIONESIMOS (0 for NULL)
    bool booleano(int coluna) const { return inteiro(coluna) != 0; }

    sqlite3_stmt* bruto() const { return m_stmt; }
    Conexao& conexao() const { return *m_conexao; }

private:
    Conexao* m_conexao;
    sqlite3_stmt* m_stmt = nullptr;
};

// One SQLite connection (not shared between threads at the same time). Every connection has the SQL
// function MAIUSCULAS(texto) (upper case by Unicode rules); a write connection and the examining ones
// also the aggregate SOMA_MILIONESIMOS(quantidade): the exact sum of the values, each rounded half away
// from zero to six fraction digits, read with Comando::milionesimos.
//  - Exame: the file read-only, with what a -wal beside it adds (which SQLite reads without writing
//    the file or the -wal; it may create a -shm); never checkpoints. Temporary tables may be made.
//  - ExameSemWal: the database file alone, as it lies (SQLite's "immutable"): a -wal, -shm or
//    -journal beside it is neither read nor made. Temporary tables may be made.
class Conexao {
public:
    enum class Modo { Escrita, Leitura, Consulta, Exame, ExameSemWal };
    Conexao(const std::string& caminho, Modo modo);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Runs one or more statements without results (DDL, BEGIN/COMMIT). Throws ErroBanco.
    void executa(std::string_view sql);
    qint64 ultimoId() const;       // rowid of the last insert on this connection
    int alteracoes() const;        // rows changed by the last statement

    // Shortcuts for single values: the first column of the first row, std::nullopt when no row or NULL.
    template <class... A>
    std::optional<qint64> inteiro(std::string_view sql, const A&... args);
    template <class... A>
    std::optional<QString> texto(std::string_view sql, const A&... args);

    sqlite3* bruto() const { return m_db; }
    Modo modo() const { return m_modo; }
    const std::string& caminho() const { return m_caminho; }
    [[noreturn]] void lancaErro(int codigo) const;   // throws ErroBanco with the connection's message

private:
    sqlite3* m_db = nullptr;
    Modo m_modo;
    std::string m_caminho;
};

template <class... A>
std::optional<qint64> Conexao::inteiro(std::string_view sql, const A&... args)
{
    Comando c(*this, sql);
    int i = 0;
    (c.liga(++i, args), ...);
    if (!c.passo() || c.nulo(0))
        return std::nullopt;
    return c.inteiro(0);
}

template <class... A>
std::optional<QString> Conexao::texto(std::string_view sql, const A&... args)
{
    Comando c(*this, sql);
    int i = 0;
    (c.liga(++i, args), ...);
    if (!c.passo() || c.nulo(0))
        return std::nullopt;
    return c.texto(0);
}

// The maintenance gate: every event passes it shared; restore and reorganisation pass it exclusive.
// While an exclusive holder waits or works, new shared passes wait (up to a limit, then the event
// answers 503), so maintenance is never starved by a stream of events.
class Portao {
public:
    // false when the gate stayed closed for the whole wait.
    bool entraCompartilhado(std::chrono::milliseconds espera);
    void saiCompartilhado();
    bool entraExclusivo(std::chrono::milliseconds espera);
    void saiExclusivo();
private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_compartilhados = 0;
    int m_exclusivosEsperando = 0;
    bool m_exclusivo = false;
};

// The database of the server module.
class Banco {
public:
    explicit Banco(std::string caminho);
    ~Banco();

    // Opens (creating on first start): schema, migrations, the settings row, WAL; before anything is
    // written, the checks of arquivoBanco::confereAntesDeAbrir. Throws ErroBanco.
    void abre();
    // Closes every connection (checkpoint of the WAL first).
    void fecha();
    const std::string& caminho() const { return m_caminho; }

    // Runs f(conexao) inside BEGIN IMMEDIATE on the write connection, serialised with every other
    // write; COMMIT when f returns, ROLLBACK when it throws (the exception goes on). Not reentrant.
    template <class F>
    auto escrita(F&& f) -> decltype(f(std::declval<Conexao&>()));

    // A pooled connection, handed back when the handle goes.
    class Emprestimo {
    public:
        Emprestimo() = default;
        Emprestimo(Banco* banco, std::unique_ptr<Conexao> c) : m_banco(banco), m_c(std::move(c)) {}
        Emprestimo(Emprestimo&&) noexcept = default;
        Emprestimo& operator=(Emprestimo&& o) noexcept;
        ~Emprestimo();
        Conexao& operator*() const { return *m_c; }
        Conexao* operator->() const { return m_c.get(); }
        explicit operator bool() const { return bool(m_c); }
    private:
        Banco* m_banco = nullptr;
        std::unique_ptr<Conexao> m_c;
    };
    Emprestimo leitura();    // read connection (writes refused by query_only)
    Emprestimo consulta();   // read-only connection with the dynamic query's authorizer and memory limits
    // Largest single value (text or blob) a dynamic query may build.
    static constexpr int limiteValorConsulta = 16 << 20;
    // The dynamic query's authorizer: reads and functions only; T01_USUA.T01_Senha reads as NULL; the
    // server's own tables (T00_*) and SQLite's internal, pragma and page tables cannot be read.
    static void instalaAutorizadorConsulta(sqlite3* db);

    Portao& portao() { return m_portao; }

    // Maintenance, called only while the gate is held exclusive and with no connection on loan
    // (a handler drops its own first: Contexto::devolveLeitura).
    // Replaces the database file by `novoArquivo` (a complete database file in the same folder):
    // closes every connection, swaps the files atomically, reopens and migrates.
    void substituiArquivo(const std::string& novoArquivo);
    // Runs f on the write connection outside any transaction (VACUUM, ANALYZE, checks).
    void manutencao(const std::function<void(Conexao&)>& f);

private:
    friend class Emprestimo;
    void devolve(std::unique_ptr<Conexao> c);
    void fechaTudo();
    void abreEscrita();

    std::string m_caminho;
    std::unique_ptr<Conexao> m_escrita;
    std::mutex m_mutexEscrita;
    std::mutex m_mutexPool;
    std::vector<std::unique_ptr<Conexao>> m_leituras;
    std::vector<std::unique_ptr<Conexao>> m_consultas;
    int m_emprestados = 0;    // connections on loan
    Portao m_portao;
};

template <class F>
auto Banco::escrita(F&& f) -> decltype(f(std::declval<Conexao&>()))
{
    std::lock_guard<std::mutex> trava(m_mutexEscrita);
    Conexao& c = *m_escrita;
    c.executa("BEGIN IMMEDIATE");
    try {
        if constexpr (std::is_void_v<decltype(f(c))>) {
            f(c);
            c.executa("COMMIT");
        } else {
            auto r = f(c);
            c.executa("COMMIT");
            return r;
        }
    } catch (...) {
        sqlite3_exec(c.bruto(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Today's date of the server (the test build honours VORRELO_HOJE=yyyy-mm-dd).
QDate hoje();
// 'yyyy-mm-dd hh:mm:ss' of now, local time (deletion stamps, session times).
QString agoraSql();

} // namespace servidor
