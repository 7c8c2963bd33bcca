// One look at what answers at an address (Sondagem.h).
#include "Sondagem.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sondagem {

namespace {

// Owns one socket descriptor and closes it when it goes out of scope, so every early return in the
// callers releases the connection; -1 means nothing is held.
struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits until the socket is ready for `eventos` or the time runs out.
bool espera(int fd, short eventos, int restanteMs)
{
    // A spent or negative budget answers "not ready" at once, so callers that subtract elapsed
    // time from `tempoMs` stop without another wait.
    if (restanteMs <= 0)
        return false;
    pollfd p{fd, eventos, 0};
    int r;
    // A signal that interrupts poll() restarts the wait; any other error or a timeout (r == 0)
    // answers false.
    do {
        r = ::poll(&p, 1, restanteMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// A non-blocking connection to the first address of host:porta that takes it.
bool conecta(const QString& host, int porta, int tempoMs, Socket& s)
{
    // Both IPv4 and IPv6 addresses are asked for; the port goes to getaddrinfo() as decimal text.
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (getaddrinfo(host.trimmed().toUtf8().constData(), QByteArray::number(porta).constData(), &dicas, &lista) != 0)
        return false;
    bool ok = false;
    // Addresses are tried in the resolver's order until one connects; each attempt gets the full
    // `tempoMs`, not a share of it.
    for (addrinfo* a = lista; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect normally answers EINPROGRESS; writability then only says the
        // attempt ended, and SO_ERROR tells whether it succeeded. An immediate success (r == 0)
        // skips the wait.
        if (r != 0 && errno == EINPROGRESS && espera(fd, POLLOUT, tempoMs)) {
            int erro = 0;
            socklen_t tam = sizeof erro;
            r = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam) == 0 && erro == 0 ? 0 : -1;
        }
        if (r == 0) {
            s.fd = fd;
            ok = true;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(lista);
    return ok;
}

bool enviaTudo(int fd, const QByteArray& dados, int tempoMs)
{
    qsizetype enviados = 0;
    QElapsedTimer relogio;
    relogio.start();
    while (enviados < dados.size()) {
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; the failed send()
        // then returns an error instead.
        const ssize_t n = ::send(fd, dados.constData() + enviados, size_t(dados.size() - enviados), MSG_NOSIGNAL);
        if (n > 0) {
            enviados += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The budget is shared by all waits of the loop, so a peer that keeps taking a few bytes
        // at a time cannot stretch the send past `tempoMs`. A send() of 0 bytes, or any other
        // error, gives up.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && espera(fd, POLLOUT, tempoMs - int(relogio.elapsed())))
            continue;
        return false;
    }
    return true;
}

// The beginning of the answer: up to the end of its head, 8 KB, the peer's close or the time.
QByteArray leInicio(int fd, int tempoMs, bool& fechou)
{
    QByteArray r;
    fechou = false;
    QElapsedTimer relogio;
    relogio.start();
    char bloco[4096];
    // The size is checked before each read, so one last block may take the result past 8192 bytes
    // by up to 4095.
    while (r.size() < 8192 && !r.contains("\r\n\r\n")) {
        const ssize_t n = ::recv(fd, bloco, sizeof bloco, 0);
        if (n > 0) {
            r.append(bloco, n);
            continue;
        }
        if (n == 0) {
            fechou = true;
            break;
        }
        if (errno == EINTR)
            continue;
        // Only a timeout or an empty poll leaves `fechou` false, which the caller takes as silence
        // rather than as a hang-up.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && espera(fd, POLLIN, tempoMs - int(relogio.elapsed())))
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            fechou = true;   // reset by the peer
        break;
    }
    return r;
}

// Whether the peer completes a TLS handshake (its certificate is not looked at: nothing is sent).
bool falaTls(const QString& host, int porta, int tempoMs)
{
    Socket s;
    if (!conecta(host, porta, tempoMs, s))
        return false;
    // The context and the SSL object are freed below on every path. The socket is closed by `s` on
    // return.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        return false;
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    SSL* ssl = SSL_new(ctx);
    bool ok = false;
    if (ssl && SSL_set_fd(ssl, s.fd) == 1) {
        const QByteArray nome = host.trimmed().toLower().toUtf8();
        // The trimmed, lower-cased host goes out as SNI, for servers that pick their certificate
        // or refuse the handshake by name.
        SSL_set_tlsext_host_name(ssl, nome.constData());
        QElapsedTimer relogio;
        relogio.start();
        for (;;) {
            const int r = SSL_connect(ssl);
            if (r == 1) {
                ok = true;
                break;
            }
            const int e = SSL_get_error(ssl, r);
            // One budget covers the whole handshake: each WANT_READ or WANT_WRITE waits only for
            // what is left of `tempoMs`. Any other error ends it as a failure.
            const int restante = tempoMs - int(relogio.elapsed());
            if (e == SSL_ERROR_WANT_READ && espera(s.fd, POLLIN, restante))
                continue;
            if (e == SSL_ERROR_WANT_WRITE && espera(s.fd, POLLOUT, restante))
                continue;
            break;
        }
    }
    if (ssl)
        SSL_free(ssl);
    SSL_CTX_free(ctx);
    // Clears this thread's OpenSSL error queue, so a failed handshake leaves no stale error for
    // later OpenSSL calls.
    ERR_clear_error();
    return ok;
}

// The status and whether the realm of its authentication is the server module's.
Resultado leHttp(const QByteArray& inicio)
{
    Resultado r;
    r.par = Par::OutroHttp;
    const QList<QByteArray> linhas = inicio.split('\n');
    // For "HTTP/1.1 401 Unauthorized" the second word gives 401. A status line without a second
    // word gives 0.
    const QList<QByteArray> partes = linhas.value(0).trimmed().split(' ');
    r.status = partes.value(1).toInt();
    bool reino = false;
    // Splitting on '\n' and trimming also drops the '\r' of each line. The first empty line ends
    // the head, so body text is never read as a header.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        if (l.isEmpty())
            break;
        const qsizetype dois = l.indexOf(':');
        // The header name is matched in any case, but the realm must appear exactly, quotes
        // included.
        if (dois > 0 && l.left(dois).trimmed().compare("WWW-Authenticate", Qt::CaseInsensitive) == 0
            && l.mid(dois + 1).contains("realm=\"Vorrelo\""))
            reino = true;
    }
    // A 401 from another realm, or one with no WWW-Authenticate at all, stays OutroHttp with its
    // status.
    if (r.status == 401 && reino)
        r.par = Par::Vorrelo;
    return r;
}

} // namespace

Resultado sonda(const QString& host, int porta, int tempoMs)
{
    Resultado r;
    Socket s;
    // No connection leaves the default result, Inacessivel.
    if (!conecta(host, porta, tempoMs, s))
        return r;
    // The event is sent without credentials: the body is an empty JSON object, whose two bytes
    // match Content-Length: 2. With Connection: close a plain HTTP server is expected to end the
    // connection after its answer.
    const QByteArray pedido = "POST /TDM.DWServerEventsFerramentas/Sobre HTTP/1.1\r\nHost: " + host.trimmed().toUtf8() + ':'
                              + QByteArray::number(porta)
                              + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
    if (!enviaTudo(s.fd, pedido, tempoMs)) {
        r.par = Par::Silencio;
        return r;
    }
    bool fechou = false;
    const QByteArray inicio = leInicio(s.fd, tempoMs, fechou);
    // Closing before the TLS attempt frees the first connection; setting -1 keeps `s` from closing
    // the descriptor a second time. Only a peer that hung up or reset without a byte gets the
    // handshake. A silent one within the time stays Silencio.
    if (inicio.isEmpty()) {
        ::close(s.fd);
        s.fd = -1;
        r.par = fechou && falaTls(host, porta, tempoMs) ? Par::Https : Par::Silencio;
        return r;
    }
    if (inicio.startsWith("HTTP/"))
        return leHttp(inicio);
    // A TLS record (handshake or alert) of versions 3.x.
    if (inicio.size() >= 2 && (inicio[0] == '\x15' || inicio[0] == '\x16') && inicio[1] == '\x03') {
        r.par = Par::Https;
        return r;
    }
    QByteArray texto = inicio;
    // A UTF-8 byte-order mark is stripped so that a page starting with one is still seen as
    // markup.
    if (texto.startsWith("\xEF\xBB\xBF"))
        texto.remove(0, 3);
    r.par = texto.trimmed().startsWith('<') ? Par::PaginaWeb : Par::NaoHttp;
    return r;
}

bool outroPrograma(const Resultado& r)
{
    // Vorrelo, Https, Silencio and Inacessivel all fall to the default and answer false.
    switch (r.par) {
    case Par::PaginaWeb:
    case Par::NaoHttp:
        return true;
    case Par::OutroHttp:
        return r.status != 503;   // the server module answers a busy moment so, before any check
    default:
        return false;
    }
}

} // namespace sondagem
