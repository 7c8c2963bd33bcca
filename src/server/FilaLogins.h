#pragma once
// The logins waiting for their password check, and the brake on failed logins.
//
// A login waits here holding no worker (its connection waits in the watcher: ServidorHttp::
// assumeResposta); a few threads of its own check the passwords, as many as may run at once
// (Senhas::simultaneas, 64 MiB each). Failures slow down what follows them, counted by user name
// (trimmed, upper-cased) and by the peer's address, and forgotten 15 minutes after the last one:
//  - a name with recent failures has one check at a time, and from its third failure its next check
//    starts 0.25 s after the last failure, doubling up to 3 s: guesses against one name stay that slow
//    however many addresses send them;
//  - an address, from its sixth failure, likewise has one check at a time started that long after its
//    last failure, except for the names that logged in from it before: several people work behind one
//    address (a shared network, a terminal server), and another's guesses must not hold them up.
// A success clears the failures of its name. The next login checked is the first to have arrived of
// those that may start, a name with failures counting as arrived later (0.25 s for its first failure,
// doubling up to 3 s), so a user goes before the guesses against another name queued just before
// him, and nobody waits behind others for ever. A login that
// cannot be checked within `esperaMaxima` is answered "busy" (Ocupado): never as a wrong password,
// since its password was not looked at.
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
#include <vector>

namespace servidor {

class FilaLogins {
public:
    enum class Resultado {
        Aceito,     // the right password of an active user
        Recusado,   // checked and refused (counts as a failure)
        Ocupado,    // not checked in time, or the server could not check it now
        Erro,       // the check failed (the exception goes with it)
    };
    // Checks one login, on a thread of the queue: Aceito, Recusado or Ocupado; it may throw.
    using Confere = std::function<Resultado()>;
    // The outcome of a login, on a thread of the queue (or on the caller's, when the queue is full).
    using Responde = std::function<void(Resultado, std::exception_ptr)>;

    struct Limites {
        int conferentes = 4;                                  // threads that check passwords
        std::chrono::milliseconds esperaMaxima{10000};        // from arrival to the start of its check
        size_t maxNaFila = 512;                               // logins waiting, in all
        size_t maxPorEndereco = 64;                           // logins of one address waiting
    };
    explicit FilaLogins(Limites limites);
    ~FilaLogins();   // para()
    FilaLogins(const FilaLogins&) = delete;
    FilaLogins& operator=(const FilaLogins&) = delete;

    // Queues a login; never waits. A full queue answers Ocupado at once.
    void entra(const QString& nome, const std::string& endereco, Confere confere, Responde responde);
    // Stops the threads; the logins still waiting are answered Ocupado.
    void para();

private:
    using Relogio = std::chrono::steady_clock;
    struct Freio {
        int falhas = 0;
        Relogio::time_point ultimaFalha{};
        int emCurso = 0;   // checks under way
    };
    struct Pedido {
        QString nome;        // trimmed, upper-cased
        std::string endereco;
        Relogio::time_point chegada;
        Confere confere;
        Responde responde;
    };

    void trabalha();
    // The best waiting login that may start now; end() when none. `proxima` gets the moment the
    // first of those that may not start yet will be allowed to.
    std::list<Pedido>::iterator escolhe(Relogio::time_point agora, Relogio::time_point& proxima);
    int falhasRecentes(const Freio& f, Relogio::time_point agora) const;
    bool conhecido(const Pedido& p, Relogio::time_point agora) const;
    void apara(Relogio::time_point agora);   // keeps the maps bounded

    Limites m_limites;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_parando = false;
    std::list<Pedido> m_fila;
    std::map<QString, Freio> m_nomes;
    std::map<std::string, Freio> m_enderecos;
    std::map<std::string, Relogio::time_point> m_conhecidos;   // "name\naddress" -> last success there
    std::vector<std::thread> m_threads;
};

} // namespace servidor
