#include "server/ServidorHttp.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace servidor {

namespace {

constexpr size_t maxCabecalho = 64 * 1024;          // a head longer than this is refused (431)
constexpr size_t blocoSaida = 64 * 1024;            // buffered answer bytes sent once this many gather
constexpr size_t pedidoGrande = 256 * 1024;           // a request or answer this large gives its memory back
constexpr auto prazoEncerramento = std::chrono::seconds(2);   // lingering close: input read and dropped
constexpr auto intervaloVarredura = std::chrono::milliseconds(200);
constexpr auto esperaCurta = std::chrono::milliseconds(10);   // a worker waits this long for a head at most

thread_local bool t_fechaAposResposta = false;
thread_local std::chrono::milliseconds t_adiamento{0};
thread_local std::shared_ptr<ServidorHttp::RespostaAssumida> t_assumida;

const char* motivoStatus(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

int milissegundos(time_t seg, time_t useg) { return int(seg * 1000 + useg / 1000); }

// Acknowledges what has arrived at once. A peer that writes a request in two parts (head, then
// body) holds the second behind Nagle's algorithm until the first is acknowledged; on a kept-alive
// connection the acknowledgement would otherwise wait for the delayed-ACK timer (about 40 ms).
void confirmaJa(int fd)
{
    int um = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &um, sizeof um);
}

// Waits until the socket can be read (POLLIN) or written (POLLOUT); false after `ms` or on error.
bool espera(int fd, short evento, int ms)
{
    if (evento == POLLIN)
        confirmaJa(fd);
    pollfd p{fd, evento, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

void endereco(const sockaddr_storage& a, std::string& ip, int& porta)
{
    char texto[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto);
        porta = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, texto, sizeof texto);
        porta = ntohs(v6->sin6_port);
    }
    ip = texto;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// A connection: its socket, the bytes read and not yet consumed, the answer bytes not yet sent.

struct ServidorHttp::Conexao {
    enum class Estado { Cabecalho, Ociosa, Adiada, Encerrando };
    int fd = -1;
    SSL* ssl = nullptr;     // HTTPS: the connection's TLS state
    bool seguro = false;    // HTTPS: the handshake is done
    std::string entrada;
    size_t consumido = 0;
    std::string saida;
    Estado estado = Estado::Cabecalho;
    std::shared_ptr<RespostaAssumida> assumida;   // Adiada: the answer another thread finishes
    Relogio::time_point inicioCabecalho;   // the connection's start, or the first byte of its next request
    Relogio::time_point prazo;             // while waiting in the watcher
    size_t pedidos = 0;
    bool fecharAposEnvio = false;          // Adiada: the connection ends once the answer is sent
    std::string ipRemoto, ipLocal;
    int portaRemota = 0, portaLocal = 0;

    ~Conexao()
    {
        if (ssl)
            SSL_free(ssl);
    }

    size_t pendente() const { return entrada.size() - consumido; }
    // HTTPS: bytes already decrypted that a read would give without waiting for the socket.
    bool tlsPendente() const { return ssl && SSL_pending(ssl) > 0; }

    // Reads what is there without waiting: > 0 bytes; 0 the peer closed; -1 with errno EAGAIN when
    // nothing came yet, EINTR to try again, anything else a failure. Over TLS the handshake comes first.
    ssize_t recebe(char* buf, size_t n)
    {
        if (!ssl)
            return ::recv(fd, buf, n, 0);
        ERR_clear_error();
        if (!seguro) {
            const int r = SSL_accept(ssl);
            if (r != 1)
                return falhaTls(r);
            seguro = true;
        }
        const int r = SSL_read(ssl, buf, int(std::min<size_t>(n, INT_MAX)));
        return r > 0 ? r : falhaTls(r);
    }

    ssize_t falhaTls(int r)
    {
        switch (SSL_get_error(ssl, r)) {
        case SSL_ERROR_WANT_READ:
            errno = EAGAIN;
            return -1;
        case SSL_ERROR_WANT_WRITE:   // handshake bytes wait for room in the socket: a moment, then again
            errno = espera(fd, POLLOUT, 1000) ? EINTR : ETIMEDOUT;
            return -1;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        default:
            ERR_clear_error();
            errno = ECONNRESET;
            return -1;
        }
    }
    bool cabecalhoCompleto() const { return entrada.find("\r\n\r\n", consumido) != std::string::npos; }

    // Reads what has arrived, without waiting, until a whole head is in memory. false when the peer
    // closed or the socket failed.
    bool leDisponivel()
    {
        if (consumido > 0 && consumido == entrada.size()) {
            entrada.clear();
            consumido = 0;
        }
        char buf[16384];
        for (;;) {
            const ssize_t n = recebe(buf, sizeof buf);
            if (n > 0) {
                entrada.append(buf, size_t(n));
                if (cabecalhoCompleto() || pendente() > maxCabecalho)
                    return true;
                continue;
            }
            if (n == 0)
                return false;
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }

    // Sends every buffered answer byte, waiting at most `ms` each time the socket is full.
    bool envia(int ms)
    {
        if (!envia(saida.data(), saida.size(), ms))
            return false;
        saida.clear();
        return true;
    }

    // Sends those bytes, waiting at most `ms` each time the socket is full.
    bool envia(const char* dados, size_t n, int ms)
    {
        size_t feito = 0;
        while (feito < n) {
            if (ssl) {
                ERR_clear_error();
                const int r = SSL_write(ssl, dados + feito, int(std::min<size_t>(n - feito, INT_MAX)));
                const int e = r > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl, r);
                if (r > 0)
                    feito += size_t(r);
                else if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
                    if (!espera(fd, e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, ms))
                        return false;
                } else {
                    ERR_clear_error();
                    return false;
                }
                continue;
            }
            const ssize_t r = ::send(fd, dados + feito, n - feito, MSG_NOSIGNAL);
            if (r > 0) {
                feito += size_t(r);
            } else if (r < 0 && errno == EINTR) {
                continue;
            } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!espera(fd, POLLOUT, ms))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // A short answer of the connection layer itself, before closing (408, 431).
    void respondeEFecha(const char* status)
    {
        if (ssl && !seguro)
            return;   // no answer before the handshake is done
        saida = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        envia(0);   // a few bytes into an empty socket buffer: never waits
    }
};

// ------------------------------------------------------------------------------------------------
// The stream the library reads a request from and writes its answer to: the head comes from memory;
// a body is read with the read time-out; answer bytes gather and go out in one write at the end (or
// every 64 KB, or before the server waits for input, so an interim "100 Continue" is not held back).

class ServidorHttp::Fluxo : public httplib::Stream {
public:
    Fluxo(Conexao& c, int msLeitura, int msEscrita) : m_c(c), m_msLeitura(msLeitura), m_msEscrita(msEscrita) {}

    bool is_readable() const override
    {
        return m_c.pendente() > 0 || m_c.tlsPendente() || espera(m_c.fd, POLLIN, m_msLeitura);
    }
    bool is_writable() const override { return m_ok; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_c.pendente() == 0) {
            if (!esvazia())
                return -1;
            m_c.entrada.clear();
            m_c.consumido = 0;
            char buf[16384];
            for (;;) {
                const ssize_t n = m_c.recebe(buf, sizeof buf);
                if (n > 0) {
                    m_c.entrada.assign(buf, size_t(n));
                    break;
                }
                if (n == 0)
                    return 0;
                if (errno == EINTR)
                    continue;
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !espera(m_c.fd, POLLIN, m_msLeitura))
                    return -1;
            }
        }
        const size_t n = std::min(size, m_c.pendente());
        std::memcpy(ptr, m_c.entrada.data() + m_c.consumido, n);
        m_c.consumido += n;
        m_bytes += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!m_ok)
            return -1;
        if (size >= blocoSaida) {
            // A large body goes from the caller's buffer, after what is buffered: never copied.
            if (!esvazia())
                return -1;
            m_enviou = true;
            m_bytes += size;
            m_ok = m_c.envia(ptr, size, m_msEscrita);
            return m_ok ? ssize_t(size) : -1;
        }
        m_bytes += size;
        m_c.saida.append(ptr, size);
        if (m_c.saida.size() >= blocoSaida && !esvazia())
            return -1;
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& porta) const override
    {
        ip = m_c.ipRemoto;
        porta = m_c.portaRemota;
    }
    void get_local_ip_and_port(std::string& ip, int& porta) const override
    {
        ip = m_c.ipLocal;
        porta = m_c.portaLocal;
    }
    socket_t socket() const override { return m_c.fd; }

    bool esvazia()
    {
        m_enviou = m_enviou || !m_c.saida.empty();
        m_ok = m_ok && m_c.envia(m_msEscrita);
        return m_ok;
    }
    bool enviouAlgo() const { return m_enviou; }
    size_t bytes() const { return m_bytes; }   // read and written

private:
    Conexao& m_c;
    int m_msLeitura, m_msEscrita;
    bool m_ok = true;
    bool m_enviou = false;
    size_t m_bytes = 0;
};

// ------------------------------------------------------------------------------------------------
// The library's task queue: a fixed pool of workers, and the watcher's life tied to the listening.

class ServidorHttp::Fila : public httplib::TaskQueue {
public:
    Fila(ServidorHttp& servidor, size_t n) : m_servidor(servidor), m_pool(n) { m_servidor.iniciaVigia(this); }
    void enqueue(std::function<void()> fn) override { m_pool.enqueue(std::move(fn)); }
    void shutdown() override
    {
        m_servidor.paraVigia();
        m_pool.shutdown();
    }

private:
    ServidorHttp& m_servidor;
    httplib::ThreadPool m_pool;
};

// ------------------------------------------------------------------------------------------------

ServidorHttp::ServidorHttp(Limites limites, SSL_CTX* tls) : m_limites(limites), m_tls(tls)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_aviso = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_aviso >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = m_aviso;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_aviso, &ev);
    }
    // Every waiting connection takes a file descriptor: the process's limit goes to its hard maximum,
    // and at most half of it waits.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        if (lim.rlim_cur < lim.rlim_max) {
            lim.rlim_cur = lim.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &lim);
            ::getrlimit(RLIMIT_NOFILE, &lim);
        }
        if (lim.rlim_cur != RLIM_INFINITY)
            m_limites.maxEsperando = std::max<size_t>(16, std::min<size_t>(m_limites.maxEsperando, size_t(lim.rlim_cur / 2)));
    }
    const size_t n = std::max<size_t>(1, m_limites.trabalhadores);
    new_task_queue = [this, n] { return new Fila(*this, n); };
}

ServidorHttp::~ServidorHttp()
{
    paraVigia();
    if (m_aviso >= 0)
        ::close(m_aviso);
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_tls)
        SSL_CTX_free(m_tls);
}

void ServidorHttp::ampliaFilaDeEscuta()
{
    const socket_t s = svr_sock_;
    if (s != INVALID_SOCKET)
        ::listen(s, SOMAXCONN);   // on a listening socket this only changes the backlog
}

void ServidorHttp::fechaAposResposta() { t_fechaAposResposta = true; }
void ServidorHttp::adiaResposta(std::chrono::milliseconds atraso) { t_adiamento = atraso; }

std::shared_ptr<ServidorHttp::RespostaAssumida> ServidorHttp::assumeResposta(std::chrono::milliseconds prazo)
{
    t_assumida = std::make_shared<RespostaAssumida>();
    t_assumida->m_prazo = prazo;
    return t_assumida;
}

bool ServidorHttp::respostaAssumida() { return bool(t_assumida); }

void ServidorHttp::RespostaAssumida::responde(int status, std::string tipoConteudo, std::string corpo, Cabecalhos cabecalhos)
{
    std::shared_ptr<Conexao> c;
    ServidorHttp* servidor = nullptr;
    int fd = -1;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (m_pronta)
            return;
        m_pronta = true;
        m_status = status;
        m_tipo = std::move(tipoConteudo);
        m_corpo = std::move(corpo);
        m_cabecalhos = std::move(cabecalhos);
        c = m_conexao.lock();
        m_conexao.reset();
        servidor = m_servidor;
        fd = m_fd;
    }
    if (c && servidor)
        servidor->desperta(c, fd);
}

std::string ServidorHttp::RespostaAssumida::emBytes(bool fechar, const std::string& keepAlive) const
{
    std::string s = "HTTP/1.1 " + std::to_string(m_status) + " " + motivoStatus(m_status) + "\r\n";
    for (const auto& [nome, valor] : m_cabecalhos)
        s += nome + ": " + valor + "\r\n";
    s += "Content-Type: " + m_tipo + "\r\nContent-Length: " + std::to_string(m_corpo.size()) + "\r\n";
    s += fechar ? std::string("Connection: close\r\n") : "Keep-Alive: " + keepAlive + "\r\n";
    s += "\r\n";
    s += m_corpo;
    return s;
}

std::string ServidorHttp::keepAlive() const
{
    return "timeout=" + std::to_string(keep_alive_timeout_sec_) + ", max=" + std::to_string(keep_alive_max_count_);
}

bool ServidorHttp::ativo() const
{
    return svr_sock_ != INVALID_SOCKET && !m_parandoAtomico.load();
}

bool ServidorHttp::process_and_close_socket(socket_t sock)
{
    auto c = std::make_shared<Conexao>();
    c->fd = sock;
    int sim = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        endereco(a, c->ipRemoto, c->portaRemota);
    n = sizeof a;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        endereco(a, c->ipLocal, c->portaLocal);
    if (m_tls) {
        c->ssl = SSL_new(m_tls);
        if (!c->ssl || SSL_set_fd(c->ssl, sock) != 1) {
            fecha(*c);
            return true;
        }
        SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    c->inicioCabecalho = Relogio::now();
    atende(std::move(c));
    return true;
}

// Serves the connection's requests while whole heads are in memory; otherwise hands it to the watcher.
void ServidorHttp::atende(std::shared_ptr<Conexao> c)
{
    bool esperou = false;
    for (;;) {
        if (!ativo()) {
            fecha(*c);
            return;
        }
        const bool aberta = c->leDisponivel();
        if (c->estado == Conexao::Estado::Ociosa && c->pendente() > 0) {
            c->estado = Conexao::Estado::Cabecalho;
            c->inicioCabecalho = Relogio::now();
        }
        if (!c->cabecalhoCompleto()) {
            if (!aberta) {
                fecha(*c);
            } else if (c->pendente() > maxCabecalho) {
                c->respondeEFecha("431 Request Header Fields Too Large");
                fecha(*c);
            } else if (c->estado == Conexao::Estado::Cabecalho
                       && Relogio::now() >= c->inicioCabecalho + m_limites.prazoCabecalho) {
                if (c->pendente() > 0)
                    c->respondeEFecha("408 Request Timeout");
                fecha(*c);
            } else if (c->estado == Conexao::Estado::Cabecalho && !esperou) {
                // A head usually follows the connection (or its own first part) at once: a short
                // wait here saves the trip through the watcher.
                esperou = true;
                if (espera(c->fd, POLLIN, int(esperaCurta.count())))
                    continue;
                aguarda(std::move(c));
            } else {
                if (c->pendente() > 0)
                    confirmaJa(c->fd);
                aguarda(std::move(c));
            }
            return;
        }

        ++c->pedidos;
        const bool ultimo = c->pedidos >= keep_alive_max_count_ || !ativo();
        bool encerrada = false;
        bool cabecalhoAceito = false;   // a head the library could not read ends the connection
        t_fechaAposResposta = false;
        t_adiamento = std::chrono::milliseconds(0);
        t_assumida.reset();
        if (aoIniciarPedido)
            aoIniciarPedido();
        Fluxo fluxo(*c, milissegundos(read_timeout_sec_, read_timeout_usec_),
                    milissegundos(write_timeout_sec_, write_timeout_usec_));
        const bool ok = process_request(fluxo, ultimo, encerrada, [&](httplib::Request&) { cabecalhoAceito = true; });
        const bool fechar = !ok || encerrada || ultimo || !cabecalhoAceito || t_fechaAposResposta || !aberta;
        if (auto a = std::move(t_assumida); a && ok) {
            // The library's answer goes; the connection waits for the real one holding no worker.
            c->saida.clear();
            c->fecharAposEnvio = fechar;
            c->estado = Conexao::Estado::Adiada;
            c->prazo = Relogio::now() + a->m_prazo;
            std::unique_lock<std::mutex> t(a->m_mutex);
            if (!a->m_pronta) {
                a->m_servidor = this;
                a->m_conexao = c;
                a->m_fd = c->fd;
                c->assumida = std::move(a);
                // Under the answer's lock: the answer cannot look for the connection before it waits.
                aguarda(std::move(c));
                return;
            }
            c->saida = a->emBytes(fechar, keepAlive());
            t.unlock();
            if (!concluiPedido(c, c->envia(milissegundos(write_timeout_sec_, write_timeout_usec_)), fechar))
                return;
            continue;
        }
        if (ok && t_adiamento.count() > 0 && !fluxo.enviouAlgo()) {
            // The answer waits in memory, and the connection in the watcher, holding no worker.
            c->fecharAposEnvio = fechar;
            c->estado = Conexao::Estado::Adiada;
            c->prazo = Relogio::now() + t_adiamento;
            aguarda(std::move(c));
            return;
        }
        const bool enviado = fluxo.esvazia();
        if (fluxo.bytes() >= pedidoGrande)
            malloc_trim(0);   // what the request and its answer took goes back to the system (about 1 ms)
        if (!concluiPedido(c, enviado, fechar))
            return;
    }
}

// After an answer was sent (or failed to go): ends the connection, or lets it wait for its next
// request; true when the next request is already here and the caller goes on serving it.
bool ServidorHttp::concluiPedido(std::shared_ptr<Conexao>& c, bool enviado, bool fechar)
{
    if (!enviado) {
        fecha(*c);
        return false;
    }
    if (fechar) {
        encerra(std::move(c));
        return false;
    }
    c->inicioCabecalho = Relogio::now();
    if (c->pendente() == 0 && !c->tlsPendente()) {
        c->estado = Conexao::Estado::Ociosa;
        c->entrada.clear();
        c->entrada.shrink_to_fit();
        c->consumido = 0;
        aguarda(std::move(c));
        return false;
    }
    c->estado = Conexao::Estado::Cabecalho;   // the next request is already here (pipelining)
    return true;
}

// A postponed answer whose time has come, or an assumed one that is ready or whose time ran out.
void ServidorHttp::retoma(std::shared_ptr<Conexao> c)
{
    if (auto a = std::move(c->assumida)) {
        std::lock_guard<std::mutex> t(a->m_mutex);
        if (!a->m_pronta) {
            a->m_pronta = true;   // an answer that comes later finds nobody waiting
            a->m_status = 503;
            a->m_tipo = "text/plain; charset=utf-8";
            a->m_corpo = "O servidor está ocupado; tente novamente em instantes.";
            a->m_cabecalhos.clear();
        }
        a->m_conexao.reset();
        c->saida = a->emBytes(c->fecharAposEnvio, keepAlive());
    }
    const bool enviado = c->envia(milissegundos(write_timeout_sec_, write_timeout_usec_));
    if (concluiPedido(c, enviado, c->fecharAposEnvio))
        atende(std::move(c));
}

void ServidorHttp::desperta(const std::shared_ptr<Conexao>& c, int fd)
{
    std::lock_guard<std::mutex> t(m_mutex);
    auto it = m_esperando.find(fd);
    if (m_parando || !m_fila || it == m_esperando.end() || it->second != c)
        return;   // gone meanwhile (closed, stopped), or its time ran out and it is answered already
    m_esperando.erase(it);
    m_fila->enqueue([this, c] { retoma(c); });
}

// After an answer that ends the connection: no more writes (the peer reads the answer and an end),
// and whatever the peer still sends is read and dropped for a moment, so the answer is not lost to
// a reset while the peer is still sending a body the server did not read.
void ServidorHttp::encerra(std::shared_ptr<Conexao> c)
{
    // Over TLS no close_notify goes first: the answer's length frames it, and a peer that keeps
    // connections sees the bare end at once (pending alert bytes would make the connection look alive).
    ::shutdown(c->fd, SHUT_WR);
    c->estado = Conexao::Estado::Encerrando;
    c->prazo = Relogio::now() + prazoEncerramento;
    c->entrada.clear();
    c->consumido = 0;
    aguarda(std::move(c));
}

void ServidorHttp::fecha(Conexao& c)
{
    if (c.fd >= 0) {
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.fd = -1;
    }
}

// ------------------------------------------------------------------------------------------------
// The watcher: connections waiting for bytes, each with its deadline.

void ServidorHttp::aguarda(std::shared_ptr<Conexao> c)
{
    const auto agora = Relogio::now();
    switch (c->estado) {
    case Conexao::Estado::Cabecalho: c->prazo = c->inicioCabecalho + m_limites.prazoCabecalho; break;
    case Conexao::Estado::Ociosa: c->prazo = agora + std::chrono::seconds(keep_alive_timeout_sec_); break;
    case Conexao::Estado::Adiada:
    case Conexao::Estado::Encerrando: break;   // set by the one who put it there
    }
    std::shared_ptr<Conexao> excedente;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (!m_parando && m_esperando.size() >= m_limites.maxEsperando) {
            // The one nearest its deadline gives way.
            auto menor = m_esperando.begin();
            for (auto it = m_esperando.begin(); it != m_esperando.end(); ++it) {
                if (it->second->prazo < menor->second->prazo)
                    menor = it;
            }
            excedente = menor->second;
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, menor->first, nullptr);
            m_esperando.erase(menor);
        }
        if (!m_parando && c->estado == Conexao::Estado::Adiada) {
            m_esperando[c->fd] = c;   // its deadline alone brings it back
            c.reset();
        } else if (!m_parando) {
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
            ev.data.fd = c->fd;
            m_esperando[c->fd] = c;
            if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, c->fd, &ev) == 0)
                c.reset();
            else
                m_esperando.erase(c->fd);
        }
    }
    if (excedente)
        fecha(*excedente);
    if (c)
        fecha(*c);
}

void ServidorHttp::iniciaVigia(Fila* fila)
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_fila = fila;
    m_parando = false;
    m_parandoAtomico = false;
    if (!m_vigia.joinable())
        m_vigia = std::thread([this] { vigia(); });
}

void ServidorHttp::paraVigia()
{
    {
        std::lock_guard<std::mutex> t(m_mutex);
        m_parando = true;
        m_parandoAtomico = true;
        if (m_aviso >= 0) {
            const uint64_t um = 1;
            [[maybe_unused]] const auto r = ::write(m_aviso, &um, sizeof um);
        }
    }
    if (m_vigia.joinable())
        m_vigia.join();
    std::map<int, std::shared_ptr<Conexao>> restantes;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        restantes.swap(m_esperando);
        m_fila = nullptr;
    }
    for (auto& [fd, c] : restantes) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        fecha(*c);
    }
}

void ServidorHttp::vigia()
{
    epoll_event eventos[64];
    auto varredura = Relogio::now();
    for (;;) {
        const int n = ::epoll_wait(m_epoll, eventos, 64, int(intervaloVarredura.count()));
        std::vector<std::shared_ptr<Conexao>> prontas, vencidas, retomadas;
        Fila* fila = nullptr;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            if (m_parando)
                return;
            fila = m_fila;
            for (int i = 0; i < n; ++i) {
                const int fd = eventos[i].data.fd;
                if (fd == m_aviso) {
                    uint64_t v;
                    [[maybe_unused]] const auto r = ::read(m_aviso, &v, sizeof v);
                    continue;
                }
                auto it = m_esperando.find(fd);
                if (it == m_esperando.end())
                    continue;
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                prontas.push_back(std::move(it->second));
                m_esperando.erase(it);
            }
            const auto agora = Relogio::now();
            if (agora - varredura >= intervaloVarredura) {
                varredura = agora;
                for (auto it = m_esperando.begin(); it != m_esperando.end();) {
                    if (it->second->prazo <= agora) {
                        if (it->second->estado == Conexao::Estado::Adiada) {
                            retomadas.push_back(std::move(it->second));
                        } else {
                            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
                            vencidas.push_back(std::move(it->second));
                        }
                        it = m_esperando.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
        }
        for (auto& c : prontas) {
            if (c->estado == Conexao::Estado::Encerrando) {
                // Read and drop; the end of input, or an error, ends the connection.
                char buf[16384];
                ssize_t r;
                while ((r = ::recv(c->fd, buf, sizeof buf, 0)) > 0) {
                }
                if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Relogio::now() < c->prazo)
                    aguarda(std::move(c));
                else
                    fecha(*c);
                continue;
            }
            fila->enqueue([this, c] { atende(c); });
        }
        for (auto& c : retomadas)
            fila->enqueue([this, c] { retoma(c); });
        for (auto& c : vencidas) {
            if (c->estado == Conexao::Estado::Cabecalho && c->pendente() > 0)
                c->respondeEFecha("408 Request Timeout");
            fecha(*c);
        }
    }
}

} // namespace servidor
