#pragma once
// The logins (and password changes) waiting for their password check, and the brake on failures.
//
// A login waits here holding no worker (its connection waits in the watcher: ServidorHttp::
// assumeResposta); a few threads of its own check the passwords, as many as may run at once
// (Senhas::simultaneas, 64 MiB each), and one more answers those whose time ran out, whatever the
// checkers are doing. A login whose connection closes leaves the queue at once (abandona).
//
// Lanes. A login's lane is its name (trimmed, upper-cased) together with its address when the name
// logged in from that address before (a "known" address), or the name alone otherwise. Failures are
// counted by lane and by address, and forgotten 15 minutes after the last one:
//  - a lane with failures has one check at a time, and from its third failure its next check starts
//    0.25 s after the last failure, doubling up to 3 s: guesses against one name from elsewhere stay
//    that slow however many addresses send them, and they never touch the lanes of the addresses
//    where that name logged in before;
//  - an address, from its sixth failure, likewise has one check at a time started that long after its
//    last failure, for its logins in lanes of the name alone (never those of its known names);
//  - lanes of the name alone with failures (guesses from unknown addresses, over any number of names)
//    start at most one check every 0.5 s in the whole server.
// A success clears the failures of its lane and makes its address known for the name (the last 8
// addresses of each name, for 7 days).
//
// Order. A login whose lane has no failures goes first; then lanes with failures, those of known
// addresses before those of a name alone. Among equals, the address whose last check started longest
// ago goes first, then the first to arrive: so one address's logins do not hold up another's. One
// name has at most two checks under way, over all its lanes: a user logging in from many addresses
// at once leaves the other checkers to the others.
//
// Shares. Waiting at most: `maxPorRaia` logins of one lane, `maxPorEndereco` logins of one address in
// lanes of the name alone, `maxNaFila` in all; a login past its lane's or address's share is answered
// Ocupado at once, and with the queue full a newcomer takes the place of the youngest login of the
// address that holds the most (or is answered Ocupado when that is its own).
//
// A login that cannot be checked within `esperaMaxima` is answered Ocupado: never as a wrong password,
// since its password was not looked at. What the brake remembers is bounded (names are at most 20
// characters by then, addresses at most 45): at most 20,000 lanes, 20,000 addresses and 20,000 names
// with their known addresses, some 20 MB at most; past that the records that matter least go first
// (no recent failure, then names that are nobody's, then the oldest).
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
    void lembraConhecido(const QString& nome, const std::string& endereco, Relogio::time_point agora);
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
    std::map<QString, int> m_conferindo;   // checks under way by name
    Relogio::time_point m_proximaGeral{};   // next start of a failing lane of a name alone
    std::vector<std::thread> m_threads;
};

} // namespace servidor
