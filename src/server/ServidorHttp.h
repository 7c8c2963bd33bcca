#pragma once
// The server's connections: cpp-httplib parses requests and writes answers, this class keeps the
// connections themselves.
//  - A worker serves a connection only while a whole request head is in memory: bytes are read as
//    they arrive, without waiting, and a connection whose head is not complete waits in the watcher
//    (one epoll thread) holding no worker. A head must arrive whole within `prazoCabecalho` of the
//    connection's start (or of the first byte of a kept-alive connection's next request); then the
//    connection is closed. So peers that send half a head never hold a worker, however many.
//  - Between requests a kept-alive connection waits in the watcher too, for at most the library's
//    keep-alive time-out (set_keep_alive_timeout), so an idle client holds no worker either.
//  - Bodies are read and answers written by the worker with the library's read and write time-outs
//    (set_read_timeout, set_write_timeout), after the request head passed the pre-routing handler.
//  - An answer a handler postpones (adiaResposta) waits in memory while the connection waits in the
//    watcher; so does the connection of an answer another thread finishes (assumeResposta).
//  - Answers go out in one write at the end of the request (TCP_NODELAY), never behind Nagle's delay;
//    a large body goes straight from the answer, never copied. After a request or answer of 256 KiB
//    or more, the memory it took goes back to the system (malloc_trim).
//  - The listening backlog is the system's maximum, not the library's 5.
//  - HTTPS: with a TLS context every connection speaks TLS. Its handshake advances as bytes arrive,
//    like a head (one that is not done waits in the watcher, holding no worker), and `prazoCabecalho`
//    covers the handshake and the first head together.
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
        size_t maxEsperando = 2000;   // connections waiting for a head or idle; the oldest go beyond it
    };
    // `tls`: the TLS context (taken over, freed with the server); nullptr for plain HTTP.
    explicit ServidorHttp(Limites limites, SSL_CTX* tls = nullptr);
    ~ServidorHttp() override;

    // After bind_to_port: the listening backlog raised to the system's maximum.
    void ampliaFilaDeEscuta();
    // Called before each request is handed to the library (resets per-request state of the caller).
    std::function<void()> aoIniciarPedido;
    // From a handler: close the connection once this answer is written (its body was not read).
    static void fechaAposResposta();
    // From a handler: send this answer only after `atraso`; meanwhile the connection waits in the
    // watcher and the worker goes on to other requests.
    static void adiaResposta(std::chrono::milliseconds atraso);

    // An answer finished by another thread (a login waits for its password check in a queue of its
    // own). The handler takes it with assumeResposta(); the library's own answer to the request is
    // dropped, and the connection waits in the watcher, holding no worker, until `responde` is called
    // (from any thread, once) or until the time given to assumeResposta passes, when it answers 503
    // "O servidor está ocupado; tente novamente em instantes.".
    class RespostaAssumida {
    public:
        using Cabecalhos = std::vector<std::pair<std::string, std::string>>;
        void responde(int status, std::string tipoConteudo, std::string corpo, Cabecalhos cabecalhos = {});

    private:
        friend class ServidorHttp;
        std::string emBytes(bool fechar, const std::string& keepAlive) const;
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

private:
    class Fluxo;
    class Fila;
    using Relogio = std::chrono::steady_clock;

    bool process_and_close_socket(socket_t sock) override;
    void atende(std::shared_ptr<Conexao> c);
    bool concluiPedido(std::shared_ptr<Conexao>& c, bool enviado, bool fechar);
    void retoma(std::shared_ptr<Conexao> c);
    void desperta(const std::shared_ptr<Conexao>& c, int fd);   // an assumed answer is ready
    std::string keepAlive() const;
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
    Fila* m_fila = nullptr;
    bool m_parando = false;
    std::atomic<bool> m_parandoAtomico{false};
    std::thread m_vigia;
};

} // namespace servidor
