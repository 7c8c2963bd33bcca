// The watcher: one epoll thread (the one in escuta()) that accepts connections, gathers plain heads,
// and keeps every connection that waits for bytes, or for room to send them, with its deadline.
#include "server/ServidorHttpConexao.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace servidor {

using namespace http;

namespace {

constexpr auto intervaloVarredura = std::chrono::milliseconds(200);
constexpr int aceitesPorVez = 64;                   // connections the watcher accepts before it looks at the others
constexpr size_t descartePorVez = 256 * 1024;       // input of a closing connection dropped before the others' turn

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

// How long a connection may take over its head (Cabecalho), its body (Corpo) or the peer over its
// answer (Enviando). A head has its fixed time; a body or an answer has what its bytes earned (avanca).
ServidorHttp::Relogio::time_point ServidorHttp::prazoDe(const Conexao& c) const
{
    switch (c.estado) {
    case Conexao::Estado::Cabecalho: return c.inicioCabecalho + m_limites.prazoCabecalho;
    case Conexao::Estado::Corpo:
    case Conexao::Estado::Enviando: return c.prazoFase;
    default: return c.prazo;
    }
}

// `bytes` of a body came, or of an answer went: each earns 1/taxaMinima s, but the deadline never lies
// more than the phase's own time ahead, so what moved fast earns no long silence afterwards: the rate
// is judged over the last few seconds, not from the start.
void ServidorHttp::avanca(Conexao& c, size_t bytes) const
{
    const auto janela = c.estado == Conexao::Estado::Enviando ? m_limites.prazoEnvio : m_limites.prazoCabecalho;
    const auto ganho = std::chrono::nanoseconds(std::chrono::seconds(1)) * double(bytes) / double(std::max<size_t>(1, m_limites.taxaMinima));
    c.prazoFase = std::min(c.prazoFase + std::chrono::duration_cast<Relogio::duration>(ganho), Relogio::now() + janela);
}

void ServidorHttp::aguarda(std::shared_ptr<Conexao> c)
{
    uint32_t eventos = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    switch (c->estado) {
    case Conexao::Estado::Cabecalho:
    case Conexao::Estado::Corpo: c->prazo = prazoDe(*c); break;
    case Conexao::Estado::Ociosa: c->prazo = Relogio::now() + std::chrono::seconds(keep_alive_timeout_sec_); break;
    case Conexao::Estado::Enviando:
        c->prazo = prazoDe(*c);
        eventos = (c->querLer ? EPOLLIN : EPOLLOUT) | EPOLLONESHOT;
        break;
    case Conexao::Estado::Adiada:
        // Only the peer's end of input (sonda), or once it was sent "100 Continue", only its reset.
        eventos = (c->sondada ? 0u : uint32_t(EPOLLRDHUP)) | EPOLLONESHOT;
        break;
    case Conexao::Estado::Encerrando: break;   // set by the one who put it there
    }
    std::vector<std::shared_ptr<Conexao>> cedidas;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (!m_parando) {
            const int fd = c->fd;
            epoll_event ev{};
            ev.events = eventos;
            ev.data.fd = fd;
            if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0) {
                m_prazos.emplace(c->prazo, fd);
                marcaCedente(*c);
                if (c->estado == Conexao::Estado::Enviando) {
                    m_respostas.emplace(c->inicioEspera, fd);
                    c->esperaResposta = true;
                    if (m_memoriaRespostas.load() > m_limites.memoriaRespostas)
                        cedidas = cedeRespostas(c->fd);
                }
                m_esperando[fd] = std::move(c);
                m_picoEsperando = std::max(m_picoEsperando, m_esperando.size());
            }
        }
    }
    if (c)
        fecha(*c);
    for (auto& d : cedidas) {
        d->descartaSaida();
        fecha(*d);
    }
}

void ServidorHttp::tiraDaEspera(std::map<int, std::shared_ptr<Conexao>>::iterator it)
{
    Conexao& c = *it->second;
    m_prazos.erase({c.prazo, it->first});
    if (c.classeCedente >= 0)
        m_cedentes.erase({c.classeCedente, c.desdeCedente, it->first});
    c.classeCedente = -1;
    if (c.esperaResposta)
        m_respostas.erase({c.inicioEspera, it->first});
    c.esperaResposta = false;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
    m_esperando.erase(it);
}

bool ServidorHttp::escuta()
{
    const socket_t ouvinte = svr_sock_;
    if (ouvinte == INVALID_SOCKET || m_epoll < 0 || m_aviso < 0)
        return false;
    ::fcntl(ouvinte, F_SETFL, ::fcntl(ouvinte, F_GETFL) | O_NONBLOCK);
    httplib::ThreadPool trabalhadores(std::max<size_t>(1, m_limites.trabalhadores));
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (!m_parando) {
            m_fila = &trabalhadores;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = ouvinte;
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, ouvinte, &ev);
        }
    }
    if (m_fila)
        vigia();
    // No new connection; the waiting ones close, and the workers finish what they hold (what they
    // would hand back to the watcher closes).
    svr_sock_ = INVALID_SOCKET;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, ouvinte, nullptr);
    ::close(ouvinte);
    std::map<int, std::shared_ptr<Conexao>> restantes;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        restantes.swap(m_esperando);
        m_prazos.clear();
        m_cedentes.clear();
        m_respostas.clear();
    }
    for (auto& [fd, c] : restantes) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        fecha(*c);
    }
    trabalhadores.shutdown();
    std::lock_guard<std::mutex> t(m_mutex);
    m_fila = nullptr;
    return true;
}

void ServidorHttp::para()
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_parando = true;
    m_parandoAtomico = true;
    if (m_aviso >= 0) {
        const uint64_t um = 1;
        [[maybe_unused]] const auto r = ::write(m_aviso, &um, sizeof um);
    }
}

// New connections, as many as wait (up to aceitesPorVez, then the others get their turn). With the
// watcher full, or no descriptor left, a waiting connection that has sent nothing for a moment gives
// way to each; with none, the listening socket rests for that moment and the new ones wait in the
// system's queue, where their first bytes gather meanwhile.
void ServidorHttp::aceita()
{
    for (int i = 0; i < aceitesPorVez; ++i) {
        bool cheio = false;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            cheio = m_esperando.size() >= m_limites.maxEsperando;
        }
        if (cheio) {
            pollfd p{svr_sock_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return;   // nobody is waiting to be let in
        }
        int fd = -1;
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        if (!cheio)
            fd = ::accept4(svr_sock_, reinterpret_cast<sockaddr*>(&a), &n, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (!cheio && (errno == EINTR || errno == ECONNABORTED))
                continue;
            if (!cheio && errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM)
                return;   // none waiting
            std::shared_ptr<Conexao> cedida;
            {
                std::lock_guard<std::mutex> t(m_mutex);
                cedida = cedeLugar();
                if (!cedida) {
                    m_retomaEscuta = Relogio::now() + graca;
                    epoll_event ev{};
                    ev.data.fd = svr_sock_;
                    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, svr_sock_, &ev);
                    return;
                }
            }
            fecha(*cedida);
            continue;
        }
        auto c = std::make_shared<Conexao>();
        c->fd = fd;
        c->memoriaTotal = &m_memoriaCorpos;
        c->respostasTotal = &m_memoriaRespostas;
        c->liberados = &m_liberados;
        c->encerradas = &m_encerradas;
        c->inicioCabecalho = Relogio::now();
        int sim = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        // The system queues at most this much of an answer the peer has no room for; the rest waits
        // here, where it counts as the connection's pending answer.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &naoEnviadoMax, sizeof naoEnviadoMax);
        endereco(a, c->ipRemoto, c->portaRemota);
        n = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            endereco(a, c->ipLocal, c->portaLocal);
        if (m_tls) {
            c->tls = true;   // its TLS state is made by the worker that takes up its hello
            aguarda(std::move(c));
        } else {
            recebeCabecalho(std::move(c));   // its head may be here already
        }
    }
}

// A plain connection's head, gathered by the watcher as its bytes come: a worker gets the connection
// only once there is something to serve or refuse (or the peer closed after sending something).
void ServidorHttp::recebeCabecalho(std::shared_ptr<Conexao> c)
{
    const bool aberta = c->leCabecalho();
    if (!aberta && c->pendente() == 0) {
        fecha(*c);
    } else if (!aberta || c->fimCabecalho() != 0 || c->pendente() > maxCabecalho) {
        if (!enfileira(c))
            fecha(*c);
    } else {
        if (c->pendente() > 0)
            confirmaJa(c->fd);
        aguarda(std::move(c));
    }
}

// HTTPS: a worker takes up the client's hello only once its first record is whole. The watcher, which
// does no cryptography, looks at the record's 5-byte header without taking it and has the system wake
// it only when the rest is there (SO_RCVLOWAT), so a hello sent a byte at a time costs no worker and
// no wake-up until then. true while the hello is not whole (the connection goes on waiting).
bool ServidorHttp::saudacaoIncompleta(Conexao& c)
{
    if (c.estado != Conexao::Estado::Cabecalho || c.ssl)
        return false;
    constexpr size_t maiorRegistro = 5 + 16384 + 2048;   // a TLS record with its header, at most
    unsigned char h[5];
    const ssize_t n = ::recv(c.fd, h, sizeof h, MSG_PEEK);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    size_t falta = 0;   // bytes the first record needs; 0: let TLS see it (its end, a failure, no handshake)
    if (n > 0 && h[0] == 0x16)
        falta = n < 5 ? 5 : 5 + ((size_t(h[3]) << 8) | h[4]);
    int tem = 0;
    if (falta > 0 && falta <= maiorRegistro && ::ioctl(c.fd, FIONREAD, &tem) == 0 && size_t(tem) < falta) {
        const int marca = int(falta);
        ::setsockopt(c.fd, SOL_SOCKET, SO_RCVLOWAT, &marca, sizeof marca);
        c.marcaLeitura = true;
        return true;
    }
    if (c.marcaLeitura) {
        const int um = 1;
        ::setsockopt(c.fd, SOL_SOCKET, SO_RCVLOWAT, &um, sizeof um);
        c.marcaLeitura = false;
    }
    return false;
}

// A connection that ends after a refusal: what the peer still sends is read and dropped (a little at a
// time, so the others get their turn), and the end of its input, an error, or the payload limit's worth
// of input ends it.
void ServidorHttp::descarta(std::shared_ptr<Conexao> c)
{
    char buf[16384];
    size_t agora = 0;
    ssize_t r = 0;
    while (agora < descartePorVez && (r = ::recv(c->fd, buf, sizeof buf, 0)) > 0)
        agora += size_t(r);
    c->descartado += agora;
    const bool espera = agora >= descartePorVez || (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    if (espera && c->descartado <= payload_max_length_ && Relogio::now() < c->prazo)
        aguarda(std::move(c));
    else
        fecha(*c);
}

// Under m_mutex, at each sweep. A burst of connections (a flood of heads or handshakes, a thousand
// logins waiting) leaves the memory they took in the allocator's arenas once they are gone: it goes
// back to the system (malloc_trim, on a worker) once enough has ended since the last time and the
// connections waiting are down to half their peak, or after 10 s of such endings, whatever the count.
void ServidorHttp::devolveMemoriaSeSobra(Relogio::time_point agora)
{
    constexpr size_t bastante = size_t(16) << 20;   // bytes of ended connections' input and TLS state
    constexpr size_t muitas = 512;                  // ended connections
    const bool sobra = m_liberados.load() >= bastante || m_encerradas.load() >= muitas;
    if (!sobra || !m_fila)
        return;
    if (m_esperando.size() > m_picoEsperando / 2 && agora - m_ultimaDevolucao < std::chrono::seconds(10))
        return;
    m_liberados = 0;
    m_encerradas = 0;
    m_picoEsperando = m_esperando.size();
    m_ultimaDevolucao = agora;
    m_fila->enqueue([] { malloc_trim(0); });
}

void ServidorHttp::vigia()
{
    epoll_event eventos[64];
    auto varredura = Relogio::now();
    for (;;) {
        auto espera = intervaloVarredura;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            if (m_retomaEscuta != Relogio::time_point{})
                espera = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(m_retomaEscuta - Relogio::now()),
                                    std::chrono::milliseconds(0), intervaloVarredura);
        }
        const int n = ::epoll_wait(m_epoll, eventos, 64, int(espera.count()));
        std::vector<std::pair<std::shared_ptr<Conexao>, uint32_t>> prontas;
        std::vector<std::shared_ptr<Conexao>> vencidas, retomadas;
        bool novas = false;
        httplib::ThreadPool* fila = nullptr;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            if (m_parando)
                return;
            fila = m_fila;
            if (m_retomaEscuta != Relogio::time_point{} && Relogio::now() >= m_retomaEscuta) {
                m_retomaEscuta = {};
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.fd = svr_sock_;
                ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, svr_sock_, &ev);
            }
            for (int i = 0; i < n; ++i) {
                const int fd = eventos[i].data.fd;
                if (fd == m_aviso) {
                    uint64_t v;
                    [[maybe_unused]] const auto r = ::read(m_aviso, &v, sizeof v);
                    continue;
                }
                if (fd == svr_sock_) {
                    novas = true;
                    continue;
                }
                auto it = m_esperando.find(fd);
                if (it == m_esperando.end())
                    continue;
                prontas.emplace_back(it->second, uint32_t(eventos[i].events));
                tiraDaEspera(it);
            }
            const auto agora = Relogio::now();
            if (agora - varredura >= intervaloVarredura) {
                varredura = agora;
                devolveMemoriaSeSobra(agora);
                while (!m_prazos.empty() && m_prazos.begin()->first <= agora) {
                    auto it = m_esperando.find(m_prazos.begin()->second);
                    auto& destino = it->second->estado == Conexao::Estado::Adiada ? retomadas : vencidas;
                    destino.push_back(it->second);
                    tiraDaEspera(it);
                }
            }
        }
        for (auto& [c, ev] : prontas) {
            switch (c->estado) {
            case Conexao::Estado::Adiada:
                if (!c->sondada && !(ev & (EPOLLERR | EPOLLHUP))) {
                    // The peer ended its input: half-closed, or closed (sonda tells which).
                    if (c->tls)
                        fila->enqueue([this, c = c] { sonda(c); });
                    else
                        sonda(std::move(c));
                    break;
                }
                // The peer closed while its answer was being made: nobody is left to take it.
                if (auto a = std::move(c->assumida))
                    a->abandonada();
                fecha(*c);
                break;
            case Conexao::Estado::Encerrando: descarta(std::move(c)); break;
            case Conexao::Estado::Enviando: fila->enqueue([this, c] { continuaEnvio(c); }); break;
            case Conexao::Estado::Cabecalho:
            case Conexao::Estado::Ociosa:
                if (!c->tls) {
                    recebeCabecalho(std::move(c));
                    break;
                }
                if (saudacaoIncompleta(*c)) {
                    aguarda(std::move(c));
                    break;
                }
                [[fallthrough]];
            default: fila->enqueue([this, c] { atende(c); }); break;
            }
        }
        if (novas)
            aceita();
        for (auto& c : retomadas)
            fila->enqueue([this, c] { retoma(c); });
        for (auto& c : vencidas) {
            switch (c->estado) {
            case Conexao::Estado::Cabecalho:
                if (c->pendente() > 0)
                    c->responde(408);
                fecha(*c);
                break;
            case Conexao::Estado::Corpo:
                recusa(std::move(c), 408, textoCorpoLento);
                break;
            default:   // an idle connection, an answer the peer does not take, a lingering close
                fecha(*c);
                break;
            }
        }
    }
}

} // namespace servidor
