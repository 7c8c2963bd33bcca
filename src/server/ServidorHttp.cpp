// The server's connections (ServidorHttp.h): construction and the listening socket. The head parser,
// the connection's state machine, the admission rules and the watcher have files of their own
// (ServidorHttpConexao.h says which).
#include "server/ServidorHttpConexao.h"

#include <QByteArray>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace servidor {

using namespace http;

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
#ifdef VORRELO_TEST_HOOKS
    // Test seams: the bodies' and the answers' memory, in MB, for tests that fill them.
    if (const QByteArray v = qgetenv("VORRELO_MEMORIA_CORPOS_MB"); !v.isEmpty()) {
        m_limites.memoriaCorpos = size_t(v.toULongLong()) << 20;
        m_memoriaCorposFixa = true;
    }
    if (const QByteArray v = qgetenv("VORRELO_MEMORIA_RESPOSTAS_MB"); !v.isEmpty()) {
        m_limites.memoriaRespostas = size_t(v.toULongLong()) << 20;
        m_memoriaRespostasFixa = true;
    }
#endif
    // The library calls this just before it writes an answer: the body it is about to write is the
    // one Fluxo::write may take over instead of copying.
    httplib::Server::set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { t_corpoResposta = &res.body; });
}

ServidorHttp::~ServidorHttp()
{
    para();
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
    if (s == INVALID_SOCKET)
        return;
    ::listen(s, SOMAXCONN);   // on a listening socket this only changes the backlog
    // A connection is handed over once its first bytes (a head, a TLS hello) have arrived: one that
    // sends nothing waits in the system, not among the connections the server keeps, and comes in
    // only after about the head's time.
    const int segundos = int(std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::seconds>(m_limites.prazoCabecalho).count()));
    ::setsockopt(s, IPPROTO_TCP, TCP_DEFER_ACCEPT, &segundos, sizeof segundos);
}

} // namespace servidor
