#pragma once
// The server's connections: cpp-httplib parses requests and writes answers, this class keeps the
// connections themselves. A worker serves a connection only while a whole request (head and body) is
// in memory and never waits on its socket; a connection waiting for bytes, or for room to send them,
// waits in the watcher (one epoll thread) holding no worker.
//  - Heads: bytes are read as they arrive, without waiting. A head must arrive whole within
//    `prazoCabecalho` of the connection's start (or of the first byte of a kept-alive connection's
//    next request), or the connection is closed (408). A head over 64 KB is refused (431), whole or not.
//  - Framing: this class reads the length of a request's body from its head, and the library sees
//    exactly that request and then the end of its input, never the socket. A head whose framing is
//    ambiguous or malformed (Content-Length together with Transfer-Encoding, two different lengths, a
//    length that is not all digits, a coding other than chunked, a malformed field line or chunk) is
//    refused with 400 and the connection closed, so no bytes of one request can pass for another.
//  - Bodies arrive under the head's rule: gathered as they come while the connection waits in the
//    watcher, within `prazoCabecalho` of the head's end plus one second for every `taxaMinima` bytes
//    received (408 otherwise). A declared length over the library's payload limit (or the smaller
//    one of its target, limiteCorpoDoAlvo) is left to the pre-routing handler (413) and never read;
//    a chunked body over it is refused here (413). The
//    memory bodies being gathered take beyond 128 KB each is bounded by `memoriaCorpos` (503 past it).
//  - Between requests a kept-alive connection waits in the watcher too, for at most the library's
//    keep-alive time-out (set_keep_alive_timeout), so an idle client holds no worker either.
//  - Answers go out in one write at the end of the request (TCP_NODELAY), never behind Nagle's delay,
//    and without waiting: what the socket does not take (the system keeps at most 128 KB of it unsent)
//    waits in the watcher, and no further request of that connection is read or served until it is
//    gone. A peer that makes room for none of it within `prazoEnvio`, or for less than `taxaMinima`
//    bytes a second after that, is dropped. A large body is never copied on its way: it moves from
//    the answer into the connection's output whole and is sent, and freed, from its own buffer (the
//    post-routing handler is this class's own: it points Fluxo at the body about to be written).
//    After a request or answer of 256 KiB or more, the memory it took goes back to the system
//    (malloc_trim), again once its answer has gone when that had to wait.
//  - The connection of an answer another thread finishes (assumeResposta) waits in the watcher. That
//    is not the peer's delay: the body was read whole before, and the answer's own deadlines (above)
//    begin only when it is ready and offered to the socket. If the peer closes it meanwhile, the one
//    making the answer is told at once (RespostaAssumida::aoFechar).
//  - A connection whose requests come one after another in memory (pipelining) gives its worker up
//    every few requests, so others get their turn.
//  - Requests refused here with a whole head are reported through `aoRecusar` (for the log).
//  - The listening backlog is the system's maximum, not the library's 5.
//  - HTTPS: with a TLS context every connection speaks TLS. Its handshake advances as bytes arrive,
//    like a head (one that is not done waits in the watcher, holding no worker), and `prazoCabecalho`
//    covers the handshake and the first head together; bodies and answers go as above.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servidor {

class ServidorHttp : public httplib::Server {
    struct Conexao;

public:
    struct Limites {
        size_t trabalhadores = 32;
        std::chrono::milliseconds prazoCabecalho{5000};
        size_t maxEsperando = 2000;   // connections waiting in the watcher; the nearest their deadline go beyond it
        size_t taxaMinima = 16 * 1024;                      // bytes a second a body or an answer must keep up
        std::chrono::milliseconds prazoEnvio{5000};         // a peer that takes no more of an answer, this long at most
        size_t memoriaCorpos = size_t(256) << 20;           // bodies being gathered, beyond each one's first 128 KB
    };
    // `tls`: the TLS context (taken over, freed with the server); nullptr for plain HTTP.
    explicit ServidorHttp(Limites limites, SSL_CTX* tls = nullptr);
    ~ServidorHttp() override;

    // After bind_to_port: the listening backlog raised to the system's maximum.
    void ampliaFilaDeEscuta();
    // Called before each request is handed to the library (resets per-request state of the caller).
    std::function<void()> aoIniciarPedido;
    // A request refused by this class once its head was whole (framing, size, a body that did not
    // arrive): its target, the status answered and how long it had taken.
    std::function<void(const std::string& alvo, int status, std::chrono::milliseconds duracao)> aoRecusar;
    // The largest body a request for `alvo` (its path) may carry when that is less than the library's
    // payload limit; 0 for that limit. A declared length over it is never read (the pre-routing handler
    // must refuse it, as one over the payload limit), a chunked body over it is refused here (413).
    std::function<uint64_t(const std::string& alvo)> limiteCorpoDoAlvo;
    // From a handler: close the connection once this answer is written (its body was not read).
    static void fechaAposResposta();

    // An answer finished by another thread (a login waits for its password check in a queue of its
    // own). The handler takes it with assumeResposta(); the library's own answer to the request is
    // dropped, and the connection waits in the watcher, holding no worker, until `responde` is called
    // (from any thread, once) or until the time given to assumeResposta passes, when it answers 503
    // "O servidor está ocupado; tente novamente em instantes.". When the peer closes the connection
    // (or the connection must give way to others) before the answer is ready, `aoFechar` is called
    // once, at once, and the answer goes nowhere.
    class RespostaAssumida {
    public:
        using Cabecalhos = std::vector<std::pair<std::string, std::string>>;
        void responde(int status, std::string tipoConteudo, std::string corpo, Cabecalhos cabecalhos = {});
        void aoFechar(std::function<void()> f);

    private:
        friend class ServidorHttp;
        std::string emBytes(bool fechar, const std::string& keepAlive) const;
        void abandonada();
        std::function<void()> m_aoFechar;
        std::mutex m_mutex;
        bool m_pronta = false;
        int m_status = 0;
        std::string m_tipo, m_corpo;
        Cabecalhos m_cabecalhos;
        std::chrono::milliseconds m_prazo{0};
        ServidorHttp* m_servidor = nullptr;        // set when its connection waits
        std::weak_ptr<Conexao> m_conexao;
        int m_fd = -1;
    };
    static std::shared_ptr<RespostaAssumida> assumeResposta(std::chrono::milliseconds prazo);
    // Whether the handler of the request under way on this thread took its answer (for the log).
    static bool respostaAssumida();

    // Taken by this class (see above): another handler would let large answers be copied.
    Server& set_post_routing_handler(Handler) = delete;

private:
    class Fluxo;
    class Fila;
    using Relogio = std::chrono::steady_clock;

    bool process_and_close_socket(socket_t sock) override;
    void atende(std::shared_ptr<Conexao> c);
    bool despacha(std::shared_ptr<Conexao>& c, bool fechar);
    bool concluiPedido(std::shared_ptr<Conexao>& c, bool fechar);
    void continuaEnvio(std::shared_ptr<Conexao> c);
    void retoma(std::shared_ptr<Conexao> c);
    void desperta(const std::shared_ptr<Conexao>& c, int fd);   // an assumed answer is ready
    std::string keepAlive() const;
    void recusa(std::shared_ptr<Conexao> c, int status, const char* texto);
    bool enfileira(std::shared_ptr<Conexao> c);
    Relogio::time_point prazoDe(const Conexao& c) const;   // while its head, body or answer is under way
    void aguarda(std::shared_ptr<Conexao> c);   // into the watcher
    void encerra(std::shared_ptr<Conexao> c);   // answer sent; the connection ends
    void fecha(Conexao& c);
    bool ativo() const;

    void iniciaVigia(Fila* fila);
    void paraVigia();
    void vigia();

    Limites m_limites;
    SSL_CTX* m_tls = nullptr;
    int m_epoll = -1;
    int m_aviso = -1;   // eventfd that wakes the watcher
    std::mutex m_mutex;
    std::map<int, std::shared_ptr<Conexao>> m_esperando;   // fd -> connection in the watcher
    std::atomic<size_t> m_memoriaCorpos{0};                // bytes counted against Limites::memoriaCorpos
    Fila* m_fila = nullptr;
    bool m_parando = false;
    std::atomic<bool> m_parandoAtomico{false};
    std::thread m_vigia;
};

} // namespace servidor
