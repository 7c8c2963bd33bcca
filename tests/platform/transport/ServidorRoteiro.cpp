/*
 * Runs loopback test servers and gzip helpers for checking an HTTP event transport.
 * ServidorRoteiro wraps a cpp-httplib server whose one handler serves POST, GET and PUT alike.
 * Under m_mutex it records each request and takes an answer from a scripted deque. It can hold an
 * answer until libera() sets m_liberado. ServidorBruto accepts one raw connection on its own
 * thread and keeps the request's head and body bytes; its accessors join that thread before
 * reading them. ServidorRepetido keeps accepting until its destructor sets m_fim, counting
 * connections and sending fixed bytes after each request head. The zlib helpers use the gzip
 * wrapper.
 */
#include "ServidorRoteiro.h"

#include <QJsonDocument>

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------

QString ServidorRoteiro::Pedido::cabecalho(const std::string& nome) const
{
    // Names are compared case-insensitively, so "content-type" finds "Content-Type". The first
    // match in the multimap's key order wins, and an absent name gives an empty QString.
    for (const auto& [n, v] : cabecalhos)
        if (QString::fromStdString(n).compare(QString::fromStdString(nome), Qt::CaseInsensitive) == 0)
            return QString::fromStdString(v);
    return {};
}

bool ServidorRoteiro::Pedido::temCabecalho(const std::string& nome) const
{
    for (const auto& [n, v] : cabecalhos)
        if (QString::fromStdString(n).compare(QString::fromStdString(nome), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QJsonObject ServidorRoteiro::Pedido::json() const
{
    // A body that is not JSON, or is a JSON array, gives an empty object, because object() is
    // empty for any document that does not hold an object.
    return QJsonDocument::fromJson(corpo).object();
}

ServidorRoteiro::Resposta ServidorRoteiro::sucesso(const QJsonObject& params)
{
    Resposta r;
    // Compact output with empty params is {"ok":true,"params":{}}. Status 200 and type
    // application/json come from the Resposta defaults.
    r.corpo = QJsonDocument(QJsonObject{{"ok", true}, {"params", params}}).toJson(QJsonDocument::Compact);
    return r;
}

ServidorRoteiro::Resposta ServidorRoteiro::falha(const QString& erro)
{
    Resposta r;
    r.corpo = QJsonDocument(QJsonObject{{"ok", false}, {"erro", erro}}).toJson(QJsonDocument::Compact);
    return r;
}

ServidorRoteiro::Resposta ServidorRoteiro::http(int status, const QString& texto)
{
    // Only this helper changes status and content type. An empty texto leaves an empty body, which
    // the handler then skips setting for any status other than 200.
    Resposta r;
    r.status = status;
    r.corpo = texto.toUtf8();
    r.tipo = "text/plain; charset=utf-8";
    return r;
}

ServidorRoteiro::ServidorRoteiro() : ServidorRoteiro(QString(), QString()) {}

// An empty certificate path selects plain HTTP. Otherwise both PEM paths go to SSLServer, and
// is_valid() rejects unusable files before any route is registered.
ServidorRoteiro::ServidorRoteiro(const QString& certificado, const QString& chave)
    : m_servidor(certificado.isEmpty() ? std::make_unique<httplib::Server>()
                                       : std::make_unique<httplib::SSLServer>(certificado.toUtf8().constData(),
                                                                               chave.toUtf8().constData()))
{
    if (!m_servidor->is_valid())
        throw std::runtime_error("ServidorRoteiro: the certificate or its key cannot be used");
    // All three methods share this handler, so every path is recorded and uses up the script in
    // the same way.
    auto trata = [this](const httplib::Request& req, httplib::Response& res) {
        Resposta r;
        {
            // The lock covers recording and the script pop together. Concurrent requests therefore
            // each take their own scripted answer, and pedidos() never sees a half-built Pedido.
            std::unique_lock<std::mutex> trava(m_mutex);
            Pedido p;
            p.metodo = req.method;
            p.caminho = req.path;
            for (const auto& h : req.headers)
                p.cabecalhos.emplace(h.first, h.second);
            p.corpo = QByteArray::fromStdString(req.body);
            m_pedidos.push_back(std::move(p));
            // The front answer is copied but popped only while more than one remains, so the last
            // answer repeats. Example: a script [500, 200] answers 500, 200, 200, and so on.
            if (!m_roteiro.empty()) {
                r = m_roteiro.front();
                if (m_roteiro.size() > 1)
                    m_roteiro.pop_front();
            } else {
                r = sucesso({});
            }
            // wait_for releases m_mutex while it waits, so libera() and other handlers can run;
            // after 30 seconds the answer goes anyway. m_liberado is only ever set to true, so
            // once libera() has run, no later answer is held.
            if (r.segura)
                m_cond.wait_for(trava, std::chrono::seconds(30), [this] { return m_liberado; });
        }
        // The reply is built outside the lock from the copied Resposta, so sending it does not
        // block recording of other requests.
        res.status = r.status;
        for (const auto& [n, v] : r.cabecalhos)
            res.set_header(n.c_str(), v);
        // Content is set for a non-empty body or a 200. For example, http(404) with no text leaves
        // the content unset, while an empty 200 still carries its declared type.
        if (!r.corpo.isEmpty() || r.status == 200)
            res.set_content(r.corpo.toStdString(), r.tipo.c_str());
    };
    m_servidor->Post(R"(.*)", trata);
    m_servidor->Get(R"(.*)", trata);
    m_servidor->Put(R"(.*)", trata);
    // Binding happens before the thread starts, so porta() is already valid when the constructor
    // returns. Zero or less means no port could be bound.
    m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta <= 0)
        throw std::runtime_error("ServidorRoteiro: no free loopback port");
    m_thread = std::thread([this] { m_servidor->listen_after_bind(); });
    // The socket already listens; wait until the accept loop runs, so that stop() reaches it.
    while (!m_servidor->is_running())
        std::this_thread::yield();
}

ServidorRoteiro::~ServidorRoteiro()
{
    // Waking held handlers first keeps stop() and join() from waiting up to 30 seconds on an
    // answer held by the script.
    libera();
    m_servidor->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void ServidorRoteiro::roteiro(std::vector<Resposta> respostas)
{
    std::lock_guard<std::mutex> trava(m_mutex);
    // Replaces the whole script and drops any unused answers. An empty vector returns to the
    // default success answer.
    m_roteiro.assign(respostas.begin(), respostas.end());
}

void ServidorRoteiro::libera()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_liberado = true;
    }
    m_cond.notify_all();
}

std::vector<ServidorRoteiro::Pedido> ServidorRoteiro::pedidos() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_pedidos;
}

ServidorRoteiro::Pedido ServidorRoteiro::ultimo() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_pedidos.empty() ? Pedido{} : m_pedidos.back();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Reads until `fim` holds `n` bytes or the peer stops; waits at most a few seconds in all.
bool leAte(int s, QByteArray& dados, const std::function<bool(const QByteArray&)>& basta)
{
    // One ten-second deadline covers all reads, and each poll waits only for the time left. It
    // returns false on timeout, peer close or recv error; bytes already read stay in dados.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[65536];
    while (!basta(dados)) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        if (resta.count() <= 0)
            return false;
        pollfd pfd{s, POLLIN, 0};
        if (::poll(&pfd, 1, int(resta.count())) <= 0)
            return false;
        const ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        dados.append(buf, qsizetype(n));
    }
    return true;
}

} // namespace

ServidorBruto::ServidorBruto(QByteArray resposta) : m_resposta(std::move(resposta))
{
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. The backlog is
    // 1 because only one client is expected.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    end.sin_port = 0;
    socklen_t tam = sizeof end;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0
        || ::listen(m_socket, 1) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&end), &tam) != 0)
        throw std::runtime_error("ServidorBruto: cannot listen");
    m_porta = ntohs(end.sin_port);
    m_thread = std::thread([this] {
        pollfd pfd{m_socket, POLLIN, 0};
        // Waits up to ten seconds for the one client; if none comes, headers and body stay empty.
        if (::poll(&pfd, 1, 10000) <= 0)
            return;
        const int c = ::accept(m_socket, nullptr, nullptr);
        // One connection only: nobody listens any more, as when a server has gone.
        ::close(m_socket);
        m_socket = -1;
        if (c < 0)
            return;
        QByteArray dados;
        // Reads until the blank line. Any body bytes that arrived in the same reads are kept after
        // fim + 4.
        leAte(c, dados, [](const QByteArray& d) { return d.contains("\r\n\r\n"); });
        const qsizetype fim = dados.indexOf("\r\n\r\n");
        if (fim >= 0) {
            // The head keeps the last header's CRLF but not the blank line.
            m_cabecalhos = dados.left(fim + 2);
            qsizetype tamanho = 0;
            for (const QByteArray& linha : m_cabecalhos.split('\n'))
                if (linha.toLower().startsWith("content-length:"))
                    tamanho = linha.mid(15).trimmed().toLongLong();
            QByteArray corpo = dados.mid(fim + 4);
            leAte(c, corpo, [tamanho](const QByteArray& d) { return d.size() >= tamanho; });
            m_corpo = corpo;
        }
        // An empty answer sends nothing, so the client just sees the connection close.
        if (!m_resposta.isEmpty())
            ::send(c, m_resposta.constData(), size_t(m_resposta.size()), MSG_NOSIGNAL);
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    });
}

ServidorRepetido::ServidorRepetido(QByteArray resposta) : m_resposta(std::move(resposta))
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0
        || ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&end), &tam) != 0)
        throw std::runtime_error("ServidorRepetido: cannot listen");
    m_porta = ntohs(end.sin_port);
    m_thread = std::thread([this] {
        while (!m_fim) {
            pollfd pfd{m_socket, POLLIN, 0};
            // The 50 ms poll bounds how long the loop takes to notice m_fim.
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c < 0)
                continue;
            // Counted before reading, so a client that sends nothing still counts.
            ++m_conexoes;
            QByteArray dados;
            // Only the head is awaited, capped at 4096 bytes; the body is not read.
            leAte(c, dados, [](const QByteArray& d) { return d.contains("\r\n\r\n") || d.size() > 4096; });
            if (!m_resposta.isEmpty())
                ::send(c, m_resposta.constData(), size_t(m_resposta.size()), MSG_NOSIGNAL);
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        }
    });
}

ServidorRepetido::~ServidorRepetido()
{
    // The thread polls m_socket, so it must be stopped and joined before the socket is closed.
    m_fim = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

ServidorBruto::~ServidorBruto()
{
    espera();
    if (m_socket >= 0)
        ::close(m_socket);
}

void ServidorBruto::espera()
{
    // Joining orders every access to m_cabecalhos and m_corpo after the thread has written them.
    // Later calls do nothing, since the thread is no longer joinable.
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray ServidorBruto::cabecalhos()
{
    espera();
    return m_cabecalhos;
}

QByteArray ServidorBruto::corpo()
{
    espera();
    return m_corpo;
}

// ---------------------------------------------------------------------------------------------

QByteArray gzipCompacta(const QByteArray& dados)
{
    z_stream z{};
    // 16 + MAX_WBITS asks for a gzip header and trailer rather than a zlib wrapper.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The buffer is sized from deflateBound plus a margin, so one Z_FINISH call can finish the
    // stream. Anything short of Z_STREAM_END returns an empty array.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

QByteArray gzipDescompacta(const QByteArray& dados)
{
    // 0x1f 0x8b is the gzip magic number; input without it is rejected before zlib sees it.
    if (dados.size() < 2 || uchar(dados[0]) != 0x1f || uchar(dados[1]) != 0x8b)
        return {};
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char buf[65536];
    int r = Z_OK;
    // Inflates in 64 KiB chunks while zlib reports Z_OK. Truncated or corrupt input stops with
    // another code and yields an empty array.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}
