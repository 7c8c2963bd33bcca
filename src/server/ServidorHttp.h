#pragma once
// The server's connections: cpp-httplib parses requests and writes answers, this class keeps the
// connections themselves. A worker serves a connection only while a whole request (head and body) is
// in memory and never waits on its socket; a connection waiting for bytes, or for room to send them,
// waits in the watcher (one epoll thread, the one that calls escuta()) holding no worker.
//  - Accepting: the system hands a connection over only once its first bytes have arrived
//    (TCP_DEFER_ACCEPT, `prazoCabecalho`): one that sends nothing waits in the system's queue, holding
//    nothing of the server's, and comes in only after that time. The watcher accepts connections
//    itself and gathers their heads (plain HTTP) as the bytes arrive, so a connection costs no worker
//    before its head is whole. With `maxEsperando` connections waiting, or no file descriptor left,
//    a waiting connection gives way to each new one: one that lingers after its end, else the one
//    whose head (TLS handshake included) has been under way longest, whatever it sent of it, else,
//    when no head is under way at all, the kept-alive one idle longest; never one that came in (or
//    began to idle) less than 100 ms ago. With none, the listening socket rests for 100 ms instead
//    of being asked again at once, and new connections wait in the system's queue. A connection
//    with a whole head (its body, its answer, its login under way) never gives way. The rules are
//    in ServidorHttpAdmissao.cpp. After a burst of connections, the memory they took goes back to
//    the system once they are gone (devolveMemoriaSeSobra).
//  - Heads: a head must arrive whole within `prazoCabecalho` of the connection's start (or of the
//    first byte of a kept-alive connection's next request), or the connection is closed (408). A head
//    over 64 KB is refused (431), whole or not; one with a line ended by a bare LF is refused (400) as
//    soon as that line is there.
//  - Framing: this class reads the length of a request's body from its head, and the library sees
//    exactly that request and then the end of its input, never the socket. A head whose framing is
//    ambiguous or malformed (Content-Length together with Transfer-Encoding, two different lengths, a
//    length that is not all digits, a coding other than chunked, a malformed field line or chunk) is
//    refused with 400 and the connection closed, so no bytes of one request can pass for another.
//    Content codings are case-insensitive: a Content-Encoding value reaches the library in lower case.
//  - Admission: a request with a body is judged from its head (`admite`) before its body is
//    gathered further, read by a handler or inflated, and before "100 Continue" is sent, whether or
//    not the body came with the head; a refusal is answered at once, its body never read. A request
//    admitted with a `limiteCorpo` may carry at most that: one that declares more is refused here at
//    once (413), a chunked one as soon as it passes it.
//  - Bodies are gathered as they come while the connection waits in the watcher. A body must keep up
//    `taxaMinima` bytes a second: each one received earns 1/taxaMinima s of time, starting from
//    `prazoCabecalho` at the head's end, but the deadline never lies more than `prazoCabecalho`
//    ahead, so one that stops arriving is dropped within that (408) whatever it sent before. A
//    declared length over the library's payload limit is left to the pre-routing handler (413) and
//    never read; a chunked body over it is refused here (413). The memory bodies being gathered take
//    beyond 128 KB each, together with what compressed bodies inflate to beyond 128 KB each while a
//    handler reads them (contaCorpoLido), is bounded by `memoriaCorpos` (503 past it).
//  - Between requests a kept-alive connection waits in the watcher too, for at most the library's
//    keep-alive time-out (set_keep_alive_timeout), so an idle client holds no worker either.
//  - Answers go out in one write at the end of the request (TCP_NODELAY), never behind Nagle's delay,
//    and without waiting: what the socket does not take (the system keeps at most 128 KB of it unsent)
//    waits in the watcher, and no further request of that connection is read or served until it is
//    gone. A peer must take it under the body's rule: within `prazoEnvio`, then `taxaMinima` bytes a
//    second with at most `prazoEnvio` of credit; otherwise it is dropped. Answers take at most
//    `memoriaRespostas` together beyond 128 KB each, while a handler builds them (contaRespostaFeita)
//    and while they wait for their peers: past it, the connection whose answer has waited longest
//    for its peer is dropped (the newest never is), and an answer that finds no room even so is
//    refused busy while it is built. A large body is never copied on its way: it moves from the
//    answer into the connection's output whole and is sent, and freed, from its own buffer (the
//    post-routing handler is this class's own: it points Fluxo at the body about to be written).
//    After a request or answer of 256 KiB or more, the memory it took goes back to the system
//    (malloc_trim), again once its answer has gone when that had to wait.
//  - The connection of an answer another thread finishes (assumeResposta) waits in the watcher. That
//    is not the peer's delay: the body was read whole before, and the answer's own deadlines (above)
//    begin only when it is ready and offered to the socket. If the peer closes it meanwhile, the one
//    making the answer is told at once (RespostaAssumida::aoFechar). A peer that only ends its input
//    (a half-close: it still reads) still gets its answer: when its end arrives, an interim
//    "100 Continue" (which clients skip) goes to it, and only a peer that closed answers that with a
//    reset.
//  - A connection whose requests come one after another in memory (pipelining) gives its worker up
//    every few requests, so others get their turn.
//  - Requests refused here with a whole head are reported through `aoRecusar` (for the log). After a
//    refusal, what the peer still sends is read and dropped for 2 s (at most the payload limit), so
//    that it gets the answer rather than a reset.
//  - The listening backlog is the system's maximum, not the library's 5.
//  - HTTPS: with a TLS context every connection speaks TLS. Its handshake and reads are done by a
//    worker whenever bytes arrive (never waiting for more: one that is not done waits in the watcher,
//    holding no worker), not by the watcher, which never does cryptography; the client's hello is
//    taken up only once its first record is whole (the watcher counts its bytes). `prazoCabecalho`
//    covers the handshake and the first head together; bodies and answers go as above.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace servidor {

class ServidorHttp : public httplib::Server {
    struct Conexao;

public:
    struct Limites {
        size_t trabalhadores = 32;
        std::chrono::milliseconds prazoCabecalho{5000};
        size_t maxEsperando = 2000;   // connections waiting in the watcher; a new one beyond it waits to be let in
        size_t taxaMinima = 16 * 1024;                      // bytes a second a body or an answer must keep up
        std::chrono::milliseconds prazoEnvio{5000};         // a peer that takes no more of an answer, this long at most
        size_t memoriaCorpos = size_t(256) << 20;           // bodies being gathered or inflated, beyond each one's first 128 KB
        size_t memoriaRespostas = size_t(256) << 20;        // answers waiting for their peers, beyond each one's first 128 KB
    };
    // `tls`: the TLS context (taken over, freed with the server); nullptr for plain HTTP.
    explicit ServidorHttp(Limites limites, SSL_CTX* tls = nullptr);
    ~ServidorHttp() override;

    // After bind_to_port: the listening backlog raised to the system's maximum.
    void ampliaFilaDeEscuta();
    // Serves the bound port until para(), on the calling thread (the watcher); the library's own
    // listening loop (listen_after_bind) is not used. false when nothing is bound.
    bool escuta();
    // Stops escuta() (from any thread; also before it began, which it then does not).
    void para();

    // A request's head as it came, for `admite`.
    class CabecalhoPedido {
    public:
        CabecalhoPedido(const char* p, size_t n) : m_p(p), m_n(n) {}
        std::string metodo() const;
        std::string alvo() const;                    // the request target without its query
        std::string campo(const char* nome) const;   // the first field of that name, trimmed; "" when none
    private:
        const char* m_p;
        size_t m_n;
    };
    struct Admissao {
        int status = 0;                 // 0: admitted; otherwise refused with this status and text
        std::string texto;
        std::vector<std::pair<std::string, std::string>> cabecalhos;   // of the refusal
        uint64_t limiteCorpo = 0;       // admitted with a body of at most this many bytes (0: the payload limit)
    };
    // From the head of a request whose body is not whole in memory yet, before any more of it is
    // gathered or "100 Continue" is sent (on a worker). Unset: every request is admitted.
    std::function<Admissao(const CabecalhoPedido&)> admite;
    // Called before each request is handed to the library (resets per-request state of the caller).
    std::function<void()> aoIniciarPedido;
    // A request refused by this class once its head was whole (framing, size, `admite`, a body that
    // did not arrive): its target, the status answered and how long it had taken.
    std::function<void(const std::string& alvo, int status, std::chrono::milliseconds duracao)> aoRecusar;
    // From a handler: close the connection once this answer is written (its body was not read).
    static void fechaAposResposta();
    // From a handler reading its request's body: `lidos`, the body's bytes read so far (decompressed).
    // Those of a compressed body count against `memoriaCorpos` until the request is done; false when
    // they would pass it: the handler stops reading and answers 503 with textoMemoriaCheia.
    static bool contaCorpoLido(size_t lidos);
    static const char* const textoMemoriaCheia;
    // From a handler building a large answer: `bytes`, what the answer takes so far. Beyond 128 KB they
    // count against `memoriaRespostas`, with the answers waiting for their peers, until the request is
    // done; to make room, the answers that have waited longest for their peers are dropped. false when
    // there is no room even so: the handler stops and answers 503 with textoRespostasCheias.
    static bool contaRespostaFeita(size_t bytes);
    static const char* const textoRespostasCheias;
    // The answers' memory (Limites::memoriaRespostas), before escuta(); the test build's seam wins.
    void defineMemoriaRespostas(size_t bytes);

    // An answer finished by another thread (a login waits for its password check in a queue of its
    // own). The handler takes it with assumeResposta(); the library's own answer to the request is
    // dropped, and the connection waits in the watcher, holding no worker, until `responde` is called
    // (from any thread, once) or until the time given to assumeResposta passes, when it answers 503
    // "O servidor está ocupado; tente novamente em instantes.". When the peer closes the connection
    // before the answer is ready, `aoFechar` is called once, at once, and the answer goes nowhere (a
    // connection waiting for its answer never gives way to new ones).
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
    using Relogio = std::chrono::steady_clock;

    void atende(std::shared_ptr<Conexao> c);
    bool despacha(std::shared_ptr<Conexao>& c, bool fechar);
    bool concluiPedido(std::shared_ptr<Conexao>& c, bool fechar);
    void continuaEnvio(std::shared_ptr<Conexao> c);
    void retoma(std::shared_ptr<Conexao> c);
    void desperta(const std::shared_ptr<Conexao>& c, int fd);   // an assumed answer is ready
    std::string keepAlive() const;
    void recusa(std::shared_ptr<Conexao> c, int status, const std::string& texto,
                const RespostaAssumida::Cabecalhos& cabecalhos = {});
    bool admiteCorpo(std::shared_ptr<Conexao>& c);
    bool enfileira(std::shared_ptr<Conexao> c);
    Relogio::time_point prazoDe(const Conexao& c) const;   // while its head, body or answer is under way
    void avanca(Conexao& c, size_t bytes) const;           // body or answer bytes moved: the deadline moves
    void aguarda(std::shared_ptr<Conexao> c);   // into the watcher
    void encerra(std::shared_ptr<Conexao> c);   // answer sent; the connection ends
    void fecha(Conexao& c);
    bool ativo() const;
    void sonda(std::shared_ptr<Conexao> c);     // an assumed answer's peer ended its input
    size_t limiteMemoriaCorpos() const;
    void contaResposta(Conexao& c);             // its answer's bytes waiting for the peer

    // The watcher's own work.
    void vigia();
    void aceita();
    void recebeCabecalho(std::shared_ptr<Conexao> c);
    void descarta(std::shared_ptr<Conexao> c);
    bool saudacaoIncompleta(Conexao& c);
    // Under m_mutex: a waiting connection that gives way to a new one leaves the watcher (nullptr: none).
    std::shared_ptr<Conexao> cedeLugar();
    // Under m_mutex, `c` just waiting: the classes of waiting connections that may give way.
    void marcaCedente(Conexao& c);
    // Under m_mutex: answers waiting for their peers dropped, the one waiting longest first (never the
    // one on `poupada`), while the answers' memory passes memoriaRespostas; they leave the watcher and
    // are returned to be closed.
    std::vector<std::shared_ptr<Conexao>> cedeRespostas(int poupada);
    bool reservaResposta(Conexao& c, size_t bytes);   // contaRespostaFeita
    void tiraDaEspera(std::map<int, std::shared_ptr<Conexao>>::iterator it);   // under m_mutex
    void devolveMemoriaSeSobra(Relogio::time_point agora);   // the watcher, after a burst

    Limites m_limites;
    SSL_CTX* m_tls = nullptr;
    int m_epoll = -1;
    int m_aviso = -1;   // eventfd that wakes the watcher
    std::mutex m_mutex;
    std::map<int, std::shared_ptr<Conexao>> m_esperando;   // fd -> connection in the watcher
    std::set<std::pair<Relogio::time_point, int>> m_prazos;   // the same, by deadline
    // Waiting connections that may give way to a new one: (class, since, fd); class 0 lingers after
    // its end, 1 has its head under way, 2 is kept alive and idle.
    std::set<std::tuple<int, Relogio::time_point, int>> m_cedentes;
    std::set<std::pair<Relogio::time_point, int>> m_respostas;   // waiting with an answer, by when it began to wait
    std::atomic<size_t> m_memoriaCorpos{0};                // bytes counted against Limites::memoriaCorpos
    std::atomic<size_t> m_memoriaRespostas{0};             // bytes counted against Limites::memoriaRespostas
    bool m_memoriaCorposFixa = false;                      // the test build's seam set memoriaCorpos as it is
    bool m_memoriaRespostasFixa = false;                   // and memoriaRespostas
    // Memory given back after bursts: connections ended and what their buffers held since the last time.
    std::atomic<size_t> m_liberados{0}, m_encerradas{0};
    size_t m_picoEsperando = 0;
    Relogio::time_point m_ultimaDevolucao{};

    httplib::ThreadPool* m_fila = nullptr;                 // the workers, while escuta() runs
    bool m_parando = false;
    std::atomic<bool> m_parandoAtomico{false};
    Relogio::time_point m_retomaEscuta{};                  // the listening socket rests until then (none: epoch)
};

} // namespace servidor
