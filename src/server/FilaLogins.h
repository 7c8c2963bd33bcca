#pragma once
// The logins (and password changes) waiting for their password check, and the brake on failures.
// The hashes of the passwords that the users register saves wait here too, as checks that are neither
// a success nor a failure (Feito), so that no request computes Argon2 outside these threads.
//
// A login waits here holding no worker (its connection waits in the watcher: ServidorHttp::
// assumeResposta); a few threads of its own check the passwords, as many as may run at once
// (Senhas::simultaneas, 64 MiB each), and one more answers those whose time ran out, whatever the
// checkers are doing. A login whose connection closes leaves the queue at once (abandona).
//
// Lanes. A login's lane is its name (trimmed, upper-cased) together with its address when the name
// logged in from that address before (a "known" address), or the name alone otherwise. The known
// addresses are the last 8 of each name, for 7 days; the server keeps them in its database too
// (T00_ENDERECO) and hands them over at start (conhece), so that a restart forgets none. Failures are
// counted by lane and by address, and forgotten 15 minutes after the last one:
//  - a lane with failures has one check at a time, and from its third failure its next check starts
//    0.25 s after the last failure, doubling up to 3 s: guesses against one name from elsewhere stay
//    that slow however many addresses send them, and they never touch the lanes of the addresses
//    where that name logged in before;
//  - an address, from its sixth failure, likewise has one check at a time started that long after its
//    last failure, for its logins in lanes of the name alone (never those of its known names);
//  - lanes of the name alone with failures (guesses from unknown addresses, over any number of names)
//    start at most one check every 0.5 s in the whole server.
// A success clears the failures of its lane and makes its address known for the name.
//
// Order. First the logins nothing makes suspect: at a known address whose lane has no failures, or in
// a lane of a name alone without failures from an address without failures when the name logged in
// somewhere before (a user at a new computer) or someone logged in from that address before (a new
// user at the office). Then those at a known address whose lane has failures; then the other lanes of
// a name alone without failures: names never seen from addresses nobody logged in from, or from
// addresses with failures (made-up names); last, lanes of a name alone with failures (guesses). Among
// equals, an address without failures goes first, then the address whose last check started longest
// ago, then the first to arrive: so one address's logins do not hold up another's. One name has at
// most two checks under way, over all its lanes: a user logging in from many addresses at once, or
// saving users in a loop, leaves the other checkers to the others.
//
// Shares. Nobody is refused for a burst: people behind one address (an office network, a terminal
// server) or sharing one name wait their turn. Only guesses are: an address from its sixth failure may
// have at most `maxPorEndereco` logins waiting in lanes of the name alone, and a lane may have at most
// `maxPorRaia` waiting once it is full of logins from addresses with failures: a newcomer from an
// address with failures is then answered Ocupado at once, while one from an address without failures
// (the user at a new computer) takes the place of the youngest login of the lane that comes from an
// address with failures. `maxNaFila` in all: with the queue full a newcomer takes the place of the
// youngest login of the address that holds the most (or is answered Ocupado when that is its own).
//
// A login that cannot be checked within `esperaMaxima` is answered Ocupado: never as a wrong password,
// since its password was not looked at. What the brake remembers is bounded (names are at most 20
// characters by then, addresses at most 45): at most 20,000 lanes, 20,000 addresses and 20,000 names
// with their known addresses, and 20,000 addresses someone logged in from, some 20 MB at most; past that
// the records that matter least go first (no recent failure, then names that are nobody's, then the
// oldest).
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servidor {

class FilaLogins {
public:
    enum class Resultado {
        Aceito,       // the right password of an active user
        Recusado,     // checked and refused (a failure)
        Inexistente,  // refused: the name is nobody's (a failure, remembered as such)
        Ocupado,      // not checked in time, or the server could not check it now
        Erro,         // the check failed (the exception goes with it)
        Abandonado,   // its connection closed before the check began: nobody to answer
        Feito,        // work that checked no password (a save's hash): neither a success nor a failure
    };
    // Checks one login, on a thread of the queue; it may throw.
    using Confere = std::function<Resultado()>;
    // The outcome of a login, on a thread of the queue (or on the caller's when it is answered at once).
    using Responde = std::function<void(Resultado, std::exception_ptr)>;

    struct Limites {
        int conferentes = 4;                                  // threads that check passwords
        std::chrono::milliseconds esperaMaxima{10000};        // from arrival to the start of its check
        size_t maxNaFila = 1024;                              // logins waiting, in all
        size_t maxPorEndereco = 16;                           // of one address, in lanes of the name alone
        size_t maxPorRaia = 8;                                // of one lane
    };
    explicit FilaLogins(Limites limites);
    ~FilaLogins();   // para()
    FilaLogins(const FilaLogins&) = delete;
    FilaLogins& operator=(const FilaLogins&) = delete;

    // Queues a login; never waits. Answers its number for abandona(), or 0 when it was answered
    // Ocupado at once (past its share, or stopping).
    uint64_t entra(const QString& nome, const std::string& endereco, Confere confere, Responde responde);
    // The login's connection closed: it leaves the queue (answered Abandonado) unless its check began.
    void abandona(uint64_t numero);
    // Stops the threads; the logins still waiting are answered Ocupado.
    void para();

    // Addresses where names logged in before (what the server kept of them): each is known for its
    // name as if it had logged in from there `idade` ago, among the name's newest 8 of the last 7 days.
    struct Conhecido {
        QString nome;
        std::string endereco;
        std::chrono::milliseconds idade;
    };
    void conhece(const std::vector<Conhecido>& conhecidos);

private:
    using Relogio = std::chrono::steady_clock;
    struct Freio {
        int falhas = 0;
        Relogio::time_point ultimaFalha{};
        int emCurso = 0;                // checks under way
        bool deAlguem = true;           // lane: its name is a user's (its last failure said so)
        Relogio::time_point ultimaVez{};   // address: when its last check started
    };
    struct Pedido {
        uint64_t numero;
        QString nome;        // trimmed, upper-cased
        std::string endereco;
        std::string raia;
        bool conhecido;      // the name logged in from this address before
        bool familiar;       // the name logged in before from some address, or some name from this one
        Relogio::time_point chegada;
        Confere confere;
        Responde responde;
    };

    void confereLogins();        // a checker's loop
    void venceLogins();          // answers the logins whose time ran out
    // The best waiting login that may start now; end() when none. `proxima` gets the moment the
    // first of those that may not start yet will be allowed to.
    std::list<Pedido>::iterator escolhe(Relogio::time_point agora, Relogio::time_point& proxima);
    bool conhecido(const QString& nome, const std::string& endereco, Relogio::time_point agora) const;
    bool visto(const QString& nome, Relogio::time_point agora) const;
    bool enderecoDeAlguem(const std::string& endereco, Relogio::time_point agora) const;
    bool comFalhas(const std::string& endereco, Relogio::time_point agora) const;
    void lembraConhecido(const QString& nome, const std::string& endereco, Relogio::time_point quando);
    void apara(Relogio::time_point agora);   // keeps the records bounded

    Limites m_limites;
    std::mutex m_mutex;
    std::condition_variable m_cv;          // checkers: a login arrived, or a lane or address became free
    std::condition_variable m_cvPrazos;    // the deadline thread: the queue was empty
    bool m_parando = false;
    uint64_t m_ultimoNumero = 0;
    std::list<Pedido> m_fila;              // in order of arrival
    std::map<std::string, Freio> m_raias;
    std::map<std::string, Freio> m_enderecos;
    std::map<QString, std::vector<std::pair<std::string, Relogio::time_point>>> m_conhecidos;   // newest first
    std::map<std::string, Relogio::time_point> m_enderecosDeAlguem;   // an address: the last login from it
    std::map<QString, int> m_conferindo;   // checks under way by name
    Relogio::time_point m_proximaGeral{};   // next start of a failing lane of a name alone
    std::vector<std::thread> m_threads;
};

} // namespace servidor
