#pragma once
// Hostile peers for the server benchmarks: a swarm of connections on one epoll thread of the benchmark.
// Each connection connects (plain, or over TLS with its handshake done first, non-blocking), sends
// `inicio` at once, then one byte of `gotas` every `intervaloMs` (none: it stays silent); when the
// server ends it, it is counted and, with `reconecta`, connects again at once. The server's end is
// anything it sends but TLS session tickets, or the connection's end.
//   Enxame e({porta, 3000});                                  // 3,000 idle connections, reconnecting
//   Enxame::Opcoes o{porta, 40}; o.gotas = cabecalho; o.intervaloMs = 3000; Enxame t(o);   // trickle
#include <QByteArray>
#include <QElapsedTimer>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <queue>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

class Enxame {
public:
    struct Opcoes {
        int porta = 0;
        int conexoes = 0;
        QByteArray inicio;           // sent at once once connected (and past the handshake)
        QByteArray gotas;            // then one byte of it every intervaloMs
        int intervaloMs = 0;
        SSL_CTX* tls = nullptr;      // the handshake first, then `inicio` and `gotas` over TLS
        bool reconecta = true;
        const char* endereco = "127.0.0.1";
    };

    explicit Enxame(Opcoes o) : m_o(std::move(o)), m_epoll(::epoll_create1(0))
    {
        m_inicio.start();
        for (int i = 0; i < m_o.conexoes; ++i)
            abre();
        m_fio = std::thread([this] { roda(); });
    }
    ~Enxame()
    {
        m_fim = true;
        m_fio.join();
        for (auto& [fd, c] : m_conexoes) {
            if (c.ssl)
                SSL_free(c.ssl);
            ::close(fd);
        }
        ::close(m_epoll);
    }
    long conexoes() const { return m_conectadas.load(); }
    long encerradas() const { return m_encerradas.load(); }
    long falhas() const { return m_falhas.load(); }
    // Milliseconds from the start to each end the server made, in order.
    std::vector<qint64> finais() const
    {
        std::lock_guard<std::mutex> t(m_mutex);
        return m_finais;
    }
    QByteArray primeiraResposta() const
    {
        std::lock_guard<std::mutex> t(m_mutex);
        return m_resposta;
    }
    // The start of what the server sent on each connection it ended (with `reconecta` off).
    std::vector<QByteArray> respostas() const
    {
        std::lock_guard<std::mutex> t(m_mutex);
        return m_respostas;
    }

    // A TLS client context that does not verify the server (what is measured is the server's load).
    static std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> contextoCliente()
    {
        std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
        SSL_CTX_set_verify(tls.get(), SSL_VERIFY_NONE, nullptr);
        return tls;
    }

private:
    struct Conexao {
        SSL* ssl = nullptr;
        bool conectada = false, pronta = false;
        qsizetype enviado = 0;   // of inicio
        qsizetype gota = 0;      // of gotas
        unsigned geracao = 0;
        QByteArray lido;
    };

    void abre()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            ++m_falhas;
            return;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_o.porta));
        ::inet_pton(AF_INET, m_o.endereco, &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            ++m_falhas;
            return;
        }
        ++m_conectadas;
        Conexao& c = m_conexoes[fd];
        c = Conexao{};
        c.geracao = ++m_geracao;
        arma(fd, EPOLLOUT, true);
    }

    void arma(int fd, uint32_t eventos, bool novo = false)
    {
        epoll_event ev{};
        ev.events = eventos | EPOLLRDHUP;
        ev.data.fd = fd;
        ::epoll_ctl(m_epoll, novo ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev);
    }

    // Moves the connection on; false when it ended (the server ended it, or it failed).
    bool avanca(int fd, Conexao& c, uint32_t eventos)
    {
        if (eventos & (EPOLLERR | EPOLLHUP))
            return false;
        if (!c.conectada) {
            int erro = 0;
            socklen_t n = sizeof erro;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n);
            if (erro != 0)
                return false;
            c.conectada = true;
            if (m_o.tls) {
                c.ssl = SSL_new(m_o.tls);
                SSL_set_fd(c.ssl, fd);
                SSL_set_connect_state(c.ssl);
            } else {
                c.pronta = true;
            }
        }
        if (!c.pronta) {
            const int r = SSL_do_handshake(c.ssl);
            if (r == 1) {
                c.pronta = true;
            } else {
                const int e = SSL_get_error(c.ssl, r);
                ERR_clear_error();
                if (e == SSL_ERROR_WANT_READ) {
                    arma(fd, EPOLLIN);
                    return true;
                }
                if (e == SSL_ERROR_WANT_WRITE) {
                    arma(fd, EPOLLOUT);
                    return true;
                }
                return false;
            }
        }
        if ((eventos & (EPOLLIN | EPOLLRDHUP)) && !le(fd, c))
            return false;
        while (c.enviado < m_o.inicio.size()) {
            const ssize_t k = escreve(c, fd, m_o.inicio.constData() + c.enviado, size_t(m_o.inicio.size() - c.enviado));
            if (k < 0)
                return false;
            if (k == 0) {
                arma(fd, EPOLLOUT | EPOLLIN);
                return true;
            }
            c.enviado += k;
        }
        if (c.gota == 0 && !m_o.gotas.isEmpty() && m_o.intervaloMs > 0)
            agenda(fd, c, 0);
        arma(fd, EPOLLIN);
        return true;
    }

    // What the server sent: nothing ends the connection but its answer or its end (TLS session
    // tickets are taken as they come). false: ended.
    bool le(int fd, Conexao& c)
    {
        char buf[16384];
        for (;;) {
            if (c.ssl) {
                const int k = SSL_read(c.ssl, buf, sizeof buf);
                if (k > 0) {
                    guarda(c, buf, k);
                    return false;
                }
                const int e = SSL_get_error(c.ssl, k);
                ERR_clear_error();
                return e == SSL_ERROR_WANT_READ;
            }
            const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
            if (k > 0) {
                guarda(c, buf, int(k));
                return false;
            }
            return k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    void guarda(Conexao& c, const char* p, int n)
    {
        if (c.lido.size() < 4096)
            c.lido.append(p, n);
    }

    ssize_t escreve(Conexao& c, int fd, const char* p, size_t n)
    {
        if (c.ssl) {
            const int k = SSL_write(c.ssl, p, int(n));
            if (k > 0)
                return k;
            const int e = SSL_get_error(c.ssl, k);
            ERR_clear_error();
            return e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ ? 0 : -1;
        }
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k >= 0)
            return k;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }

    void agenda(int fd, const Conexao& c, int ms)
    {
        m_agenda.push({m_inicio.elapsed() + ms, fd, c.geracao});
    }

    void encerra(int fd)
    {
        Conexao& c = m_conexoes[fd];
        ++m_encerradas;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            m_finais.push_back(m_inicio.elapsed());
            if (m_resposta.isEmpty())
                m_resposta = c.lido.left(200);
            if (!m_o.reconecta)
                m_respostas.push_back(c.lido.left(200));
        }
        if (c.ssl)
            SSL_free(c.ssl);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        m_conexoes.erase(fd);
        if (m_o.reconecta && !m_fim)
            abre();
    }

    void roda()
    {
        epoll_event eventos[256];
        while (!m_fim) {
            const int n = ::epoll_wait(m_epoll, eventos, 256, 20);
            for (int i = 0; i < n; ++i) {
                const int fd = eventos[i].data.fd;
                auto it = m_conexoes.find(fd);
                if (it == m_conexoes.end())
                    continue;
                if (!avanca(fd, it->second, eventos[i].events))
                    encerra(fd);
            }
            // The drips that are due.
            const qint64 agora = m_inicio.elapsed();
            while (!m_agenda.empty() && m_agenda.top().quando <= agora) {
                const Gota g = m_agenda.top();
                m_agenda.pop();
                auto it = m_conexoes.find(g.fd);
                if (it == m_conexoes.end() || it->second.geracao != g.geracao)
                    continue;
                Conexao& c = it->second;
                const char* b = m_o.gotas.constData() + (c.gota % m_o.gotas.size());
                const ssize_t k = escreve(c, g.fd, b, 1);
                if (k < 0) {
                    encerra(g.fd);
                    continue;
                }
                c.gota += k;
                agenda(g.fd, c, m_o.intervaloMs);
            }
        }
    }

    struct Gota {
        qint64 quando;
        int fd;
        unsigned geracao;
        bool operator<(const Gota& o) const { return quando > o.quando; }   // earliest first
    };

    Opcoes m_o;
    int m_epoll;
    QElapsedTimer m_inicio;
    std::unordered_map<int, Conexao> m_conexoes;
    std::priority_queue<Gota> m_agenda;
    unsigned m_geracao = 0;
    std::atomic<bool> m_fim{false};
    std::atomic<long> m_conectadas{0}, m_encerradas{0}, m_falhas{0};
    mutable std::mutex m_mutex;
    std::vector<qint64> m_finais;
    QByteArray m_resposta;
    std::vector<QByteArray> m_respostas;
    std::thread m_fio;
};
