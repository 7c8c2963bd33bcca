// The server's HTTP layer against the real program: methods, credentials, encodings, body cap,
// malformed bodies, routing, sessions, the log, start-up and stop, a small fuzz of the parser, the
// framing of requests, and hostile peers (half-sent heads, slow or missing bodies, unread answers).
#include "ServidorTeste.h"
#include "platform/transport/Catalogo.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using Pedido = ServidorTeste::PedidoHttp;

namespace {

// A plain TCP connection to the server (-1 when it fails).
int conecta(int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Whether the server ended the connection within `ms` (anything it sent before the end is read and dropped).
bool encerradaPeloServidor(int fd, int ms)
{
    QElapsedTimer t;
    t.start();
    char buf[4096];
    while (t.elapsed() < ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(ms - t.elapsed())) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return true;
    }
    return false;
}

// A raw connection of a hostile peer, plain or over TLS (the server is not verified: what is tested is
// its connection layer). Non-blocking once connected.
class Bruta {
public:
    Bruta(int porta, SSL_CTX* tls) : m_fd(conecta(porta))
    {
        if (m_fd < 0 || !tls)
            return;
        timeval cinco{5, 0};   // a server that does not answer fails the test instead of hanging it
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &cinco, sizeof cinco);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &cinco, sizeof cinco);
        m_ssl = SSL_new(tls);
        SSL_set_fd(m_ssl, m_fd);
        if (SSL_connect(m_ssl) != 1) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Bruta()
    {
        if (m_ssl)
            SSL_free(m_ssl);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Bruta(const Bruta&) = delete;
    Bruta& operator=(const Bruta&) = delete;

    bool ok() const { return m_fd >= 0; }
    // Plain HTTP: the peer sends nothing more (half-close); the server may still answer.
    void fechaEscrita() { ::shutdown(m_fd, SHUT_WR); }

    // Sends what the socket takes at once; answers how many bytes went.
    qsizetype enviaSemEsperar(const QByteArray& dados)
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        qsizetype feito = 0;
        while (feito < dados.size()) {
            const qsizetype resta = dados.size() - feito;
            const ssize_t n = m_ssl ? SSL_write(m_ssl, dados.constData() + feito, int(std::min<qsizetype>(resta, 16384)))
                                    : ::send(m_fd, dados.constData() + feito, size_t(resta), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            feito += n;
        }
        return feito;
    }

    // Reads until the server ends the connection (true) or `ms` pass (false); `lido` gets what came.
    // With `basta`, stops early (false) once what came satisfies it.
    bool ateOFim(int ms, QByteArray* lido = nullptr, const std::function<bool(const QByteArray&)>& basta = {})
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        QElapsedTimer t;
        t.start();
        char buf[16384];
        for (;;) {
            const ssize_t n = m_ssl ? SSL_read(m_ssl, buf, sizeof buf) : ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0) {
                if (lido)
                    lido->append(buf, n);
                if (basta && lido && basta(*lido))
                    return false;
                continue;
            }
            const bool espera = m_ssl ? SSL_get_error(m_ssl, int(n)) == SSL_ERROR_WANT_READ
                                      : n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            ERR_clear_error();
            if (!espera)
                return true;
            if (t.elapsed() >= ms)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, int(std::min<qint64>(100, ms - t.elapsed())));
        }
    }

private:
    int m_fd = -1;
    SSL* m_ssl = nullptr;
};

// A logged-in client on its own kept-alive connection, with a short time-out: a server that holds it
// up fails the test instead of hanging it. Each call's time is kept.
class Vitima {
public:
    Vitima(const ServidorTeste& s, bool https)
        : m_cliente((https ? "https://" : "http://") + s.host().toStdString() + ":" + std::to_string(s.porta()))
    {
        m_cliente.set_keep_alive(true);
        m_cliente.enable_server_certificate_verification(false);
        m_cliente.set_basic_auth("vorrelo", "pomvak5063");
        m_cliente.set_default_headers({{"X-Vorrelo-Sessao", s.sessao().toStdString()}});
        m_cliente.set_read_timeout(std::chrono::seconds(3));
        m_cliente.set_write_timeout(std::chrono::seconds(3));
    }
    // One event; false when it failed or was not answered within the time-out.
    bool chama()
    {
        QElapsedTimer t;
        t.start();
        const auto r = m_cliente.Post("/TDM.DWServerEventsT03_CONF/Consulta", "{}", "application/json");
        m_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        return r && r->status == 200;
    }
    double percentil(double p) const
    {
        std::vector<double> v = m_ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
    }
    QString resumo() const
    {
        return QStringLiteral("%1 chamadas, p50 %2 ms, p99 %3 ms, máximo %4 ms")
            .arg(m_ms.size())
            .arg(percentil(0.5), 0, 'f', 2)
            .arg(percentil(0.99), 0, 'f', 2)
            .arg(percentil(1.0), 0, 'f', 1);
    }

private:
    httplib::Client m_cliente;
    std::vector<double> m_ms;
};

// Enough hostile connections to take every worker of the server (its pool: 4 per processor, at least 32).
int maisQueTrabalhadores()
{
    return std::max(32, 4 * int(std::max(1u, std::thread::hardware_concurrency()))) + 8;
}

QByteArray autorizacao()
{
    return "Authorization: Basic " + QByteArray("vorrelo:pomvak5063").toBase64() + "\r\n";
}

// A whole request in raw form: its head (the request line, Host, `campos` and Content-Length) and body.
QByteArray pedidoBruto(const QByteArray& caminho, const QByteArray& campos, const QByteArray& corpo)
{
    return "POST " + caminho + " HTTP/1.1\r\nHost: x\r\n" + campos + "Content-Type: application/json\r\nContent-Length: "
           + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

// How a hostile peer of `Gotejador` holds its connection.
enum class Gota {
    Cabecalho,   // a request head, one byte a second (over TLS, after the handshake)
    Saudacao,    // over TLS: the client's hello itself, one byte a second
    Silencio,    // over TLS: the handshake, then nothing
};

// Hostile peers, each on a thread of its own: it connects, then sends one byte a second in the way of
// its `Gota`; once the server ends it, it waits a second and connects again. No credentials at all.
class Gotejador {
public:
    Gotejador(int porta, SSL_CTX* tls, Gota gota, int conexoes) : m_porta(porta), m_tls(tls), m_gota(gota)
    {
        for (int i = 0; i < conexoes; ++i)
            m_fios.emplace_back([this] { roda(); });
    }
    ~Gotejador()
    {
        m_fim = true;
        for (auto& f : m_fios)
            f.join();
    }
    int encerradas() const { return m_encerradas.load(); }

private:
    // Waits `ms` unless the end came first; false then.
    bool espera(int ms)
    {
        for (int i = 0; i < ms / 20 && !m_fim; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !m_fim;
    }
    void roda()
    {
        const QByteArray cabecalho = "POST /TDM.DWServerEventsT03_CONF/Consulta HTTP/1.1\r\nHost: x\r\n"
                                     "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        while (!m_fim) {
            const int fd = conecta(m_porta);
            if (fd < 0) {
                espera(100);
                continue;
            }
            timeval dois{2, 0};   // a handshake the server does not take up yet fails here and is made again
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &dois, sizeof dois);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &dois, sizeof dois);
            SSL* ssl = nullptr;
            QByteArray gotas = m_gota == Gota::Saudacao ? CertificadoTeste::saudacaoCliente(m_tls) : m_gota == Gota::Cabecalho ? cabecalho : QByteArray();
            bool viva = true;
            if (m_tls && m_gota != Gota::Saudacao) {
                ssl = SSL_new(m_tls);
                SSL_set_fd(ssl, fd);
                viva = SSL_connect(ssl) == 1;
                ERR_clear_error();
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            }
            // Whether the server ended it: anything from it but TLS session tickets, or its end.
            auto terminou = [&] {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) == 0)
                    return false;
                if (!ssl)
                    return true;
                char b[4096];
                const int r = SSL_read(ssl, b, sizeof b);
                const bool soBilhetes = r <= 0 && SSL_get_error(ssl, r) == SSL_ERROR_WANT_READ;
                ERR_clear_error();
                return !soBilhetes;
            };
            for (qsizetype i = 0; viva && !m_fim; ++i) {
                if (i < gotas.size()) {
                    viva = ssl ? SSL_write(ssl, gotas.constData() + i, 1) == 1 : ::send(fd, gotas.constData() + i, 1, MSG_NOSIGNAL) == 1;
                    ERR_clear_error();
                }
                for (int t = 0; viva && t < 50 && !m_fim; ++t)   // a second, watching for the server's end
                    viva = !terminou();
            }
            if (!m_fim)
                ++m_encerradas;
            if (ssl)
                SSL_free(ssl);
            ::close(fd);
            espera(1000);
        }
    }

    int m_porta;
    SSL_CTX* m_tls;
    Gota m_gota;
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_encerradas{0};
    std::vector<std::thread> m_fios;
};

} // namespace

class TstProtocolo : public QObject {
    Q_OBJECT
    ServidorTeste s;
    std::unique_ptr<ServidorTeste> seguro;   // the same server over HTTPS, for the hostile peers
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls{nullptr, SSL_CTX_free};

    QByteArray caminhoConf() const { return "/TDM.DWServerEventsT03_CONF/Consulta"; }

    void transportes()
    {
        QTest::addColumn<bool>("https");
        QTest::newRow("HTTP") << false;
        QTest::newRow("HTTPS") << true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        ServidorTeste::Opcoes o;
        o.https = true;
        seguro = std::make_unique<ServidorTeste>(o);
        QVERIFY2(seguro->inicia(), qPrintable(seguro->erro()));
        tls.reset(SSL_CTX_new(TLS_client_method()));
        SSL_CTX_set_verify(tls.get(), SSL_VERIFY_NONE, nullptr);
    }

    void statusDeTransporte_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("credenciais");
        QTest::addColumn<QByteArray>("autorizacao");   // replaces the right credentials when not empty
        QTest::addColumn<QByteArray>("codificacao");   // Content-Encoding sent (body not compressed)
        QTest::addColumn<int>("status");

        const QByteArray conf = "/TDM.DWServerEventsT03_CONF/Consulta";
        QTest::newRow("GET") << QByteArray("GET") << conf << QByteArray() << true << QByteArray() << QByteArray() << 405;
        QTest::newRow("PUT") << QByteArray("PUT") << conf << QByteArray("{}") << true << QByteArray() << QByteArray() << 405;
        QTest::newRow("sem credenciais") << QByteArray("POST") << conf << QByteArray("{}") << false << QByteArray()
                                         << QByteArray() << 401;
        QTest::newRow("senha errada") << QByteArray("POST") << conf << QByteArray("{}") << true
                                      << QByteArray("Basic " + QByteArray("vorrelo:errada").toBase64()) << QByteArray() << 401;
        QTest::newRow("usuario errado") << QByteArray("POST") << conf << QByteArray("{}") << true
                                        << QByteArray("Basic " + QByteArray("outro:pomvak5063").toBase64()) << QByteArray() << 401;
        QTest::newRow("br") << QByteArray("POST") << conf << QByteArray("{}") << true << QByteArray() << QByteArray("br") << 415;
        QTest::newRow("deflate") << QByteArray("POST") << conf << QByteArray("{}") << true << QByteArray()
                                 << QByteArray("deflate") << 415;
        QTest::newRow("objeto desconhecido") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT99_XXXX/Consulta")
                                             << QByteArray("{}") << true << QByteArray() << QByteArray() << 404;
        QTest::newRow("evento desconhecido") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT03_CONF/Apaga")
                                             << QByteArray("{}") << true << QByteArray() << QByteArray() << 404;
        QTest::newRow("caminho sem evento") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT03_CONF")
                                            << QByteArray("{}") << true << QByteArray() << QByteArray() << 404;
        QTest::newRow("caminho longo") << QByteArray("POST") << QByteArray("/a/b/c") << QByteArray("{}") << true
                                       << QByteArray() << QByteArray() << 404;
        QTest::newRow("JSON quebrado") << QByteArray("POST") << conf << QByteArray("{\"a\":") << true << QByteArray()
                                       << QByteArray() << 400;
        QTest::newRow("corpo vazio") << QByteArray("POST") << conf << QByteArray() << true << QByteArray() << QByteArray() << 400;
        QTest::newRow("array") << QByteArray("POST") << conf << QByteArray("[1,2]") << true << QByteArray() << QByteArray() << 400;
        QTest::newRow("parametro faltando") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT01_USUA/Consulta")
                                            << QByteArray("{}") << true << QByteArray() << QByteArray() << 400;
        QTest::newRow("texto como numero") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT01_USUA/Consulta")
                                           << QByteArray("{\"Filtro\": 12}") << true << QByteArray() << QByteArray() << 400;
        QTest::newRow("inteiro com fracao") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT01_USUA/Exclui")
                                            << QByteArray("{\"Flag\": 1.5, \"NumUsuario\": 1, \"NumFunc\": 2}") << true
                                            << QByteArray() << QByteArray() << 400;
        QTest::newRow("tabela como numero") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT03_CONF/Grava")
                                            << QByteArray("{\"Tabela\": 3}") << true << QByteArray() << QByteArray() << 400;
        QTest::newRow("tabela ilegivel") << QByteArray("POST") << QByteArray("/TDM.DWServerEventsT03_CONF/Grava")
                                         << QByteArray("{\"Tabela\": {\"fields\": 7}}") << true << QByteArray()
                                         << QByteArray() << 400;
    }
    void statusDeTransporte()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, credenciais);
        QFETCH(QByteArray, autorizacao);
        QFETCH(QByteArray, codificacao);
        QFETCH(int, status);
        Pedido p;
        p.metodo = metodo;
        p.caminho = caminho;
        p.corpo = corpo;
        p.credenciais = credenciais && autorizacao.isEmpty();
        if (!autorizacao.isEmpty())
            p.cabecalhos.append({"Authorization", autorizacao});
        if (!codificacao.isEmpty())
            p.cabecalhos.append({"Content-Encoding", codificacao});
        const auto r = s.http(p);
        QCOMPARE(r.status, status);
        QVERIFY(r.tipoConteudo.startsWith("text/plain"));
        QVERIFY2(!r.corpo.trimmed().isEmpty(), "every refusal carries a Portuguese sentence");
        if (status == 401)
            QVERIFY(r.cabecalho("WWW-Authenticate").startsWith("Basic"));
    }

    // The three outcomes and the answer's form.
    void respostaExecutada()
    {
        const auto r = s.post("T03_CONF", "Consulta", "{}");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.tipoConteudo, QByteArray("application/json"));
        const QJsonObject o = r.json();
        QCOMPARE(o.value("ok").toBool(), true);
        QVERIFY(o.value("params").toObject().value("Tabela").isObject());
        // A parameter the client sends but does not need is ignored.
        QCOMPARE(s.post("T03_CONF", "Consulta", "{\"Extra\": [1,2,3]}").status, 200);
    }

    void gzipNosDoisSentidos()
    {
        Pedido p;
        p.caminho = caminhoConf();
        p.corpo = "{}";
        p.gzip = true;
        p.aceitaGzip = true;
        const auto r = s.http(p);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.codificacao, QByteArray("gzip"));
        QCOMPARE(r.json().value("ok").toBool(), true);
    }

    // The cap is on the decompressed size: a small gzip body that inflates past it is refused.
    void corpoGrandeDemais()
    {
        ServidorTeste::Opcoes o;
        o.ini = {"LimiteCorpoMB=1"};
        ServidorTeste pequeno(o);
        QVERIFY2(pequeno.inicia(), qPrintable(pequeno.erro()));
        QByteArray corpo = "{\"Filtro\": \"" + QByteArray(2 << 20, 'A') + "\"}";
        Pedido p;
        p.caminho = "/TDM.DWServerEventsT01_USUA/Consulta";
        p.corpo = corpo;
        p.gzip = true;
        const auto grande = pequeno.http(p);
        QCOMPARE(grande.status, 413);
        // Uncompressed, the declared length is refused before the body is read.
        p.gzip = false;
        QCOMPARE(pequeno.http(p).status, 413);
        // Just under the cap still works, both ways.
        p.corpo = "{\"Filtro\": \"" + QByteArray(1000000, 'A') + "\"}";
        QCOMPARE(pequeno.http(p).status, 200);
        p.gzip = true;
        QCOMPARE(pequeno.http(p).status, 200);
        QVERIFY(pequeno.rodando());
    }

    // A large answer (a report's dynamic query) is compressed by the server at its fastest level for a
    // client on another computer, and sent as it is to one on this computer.
    void respostaGrande()
    {
        ServidorTeste::Opcoes o;
        o.endereco = "0.0.0.0";
        ServidorTeste t(o);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        Pedido p;
        p.caminho = "/TDM.DWServerEventsFerramentas/QueryDinamica";
        p.corpo = R"({"SQL": "With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 20000) Select x, 'linha ' || x as T From n"})";
        p.aceitaGzip = true;
        auto confere = [](const ServidorTeste::RespostaHttp& r) {
            QCOMPARE(r.status, 200);
            QVERIFY(r.tipoConteudo.startsWith("application/json"));
            QCOMPARE(r.json()["params"].toObject()["Tabela"].toObject()["rows"].toArray().size(), 20000);
        };
        const auto local = t.http(p);
        confere(local);
        QVERIFY(local.codificacao.isEmpty());

        QString outro;
        ifaddrs* lista = nullptr;
        if (getifaddrs(&lista) == 0) {
            for (ifaddrs* i = lista; i && outro.isEmpty(); i = i->ifa_next) {
                if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && !(i->ifa_flags & IFF_LOOPBACK)) {
                    char texto[INET_ADDRSTRLEN] = {};
                    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, texto, sizeof texto);
                    outro = QString::fromLatin1(texto);
                }
            }
            freeifaddrs(lista);
        }
        if (outro.isEmpty())
            QSKIP("este computador não tem outro endereço IPv4");
        p.host = outro;
        const auto remota = t.http(p);
        confere(remota);
        QCOMPARE(remota.codificacao, QByteArray("gzip"));
        // Without Accept-Encoding it goes plain.
        p.aceitaGzip = false;
        const auto simples = t.http(p);
        confere(simples);
        QVERIFY(simples.codificacao.isEmpty());
    }

    void sessoes()
    {
        Pedido p;
        p.caminho = caminhoConf();
        p.corpo = "{}";
        p.comSessao = false;
        auto r = s.http(p);
        QCOMPARE(r.status, 401);
        QCOMPARE(QString::fromUtf8(r.corpo), QStringLiteral("Sessão inválida ou expirada. Entre novamente no programa."));
        p.cabecalhos.append(qMakePair(QByteArray("X-Vorrelo-Sessao"), QByteArray("inventado")));
        QCOMPARE(s.http(p).status, 401);

        // A login answers a fresh 256-bit token; the old one keeps working (two windows, two sessions).
        const QByteArray antes = s.sessao();
        Pedido login;
        login.caminho = "/TDM.DWServerEventsT01_USUA/ValidaUsuario";
        login.corpo = R"({"Usuario": "ADMIN", "Senha": "ADMIN"})";
        login.comSessao = false;
        r = s.http(login);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json().value("params").toObject().value("Resposta").toString(), QStringLiteral("1"));
        const QByteArray token = r.cabecalho("X-Vorrelo-Sessao");
        QVERIFY(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size() == 32);
        QVERIFY(token != antes);
        Pedido com = p;
        com.cabecalhos = {qMakePair(QByteArray("X-Vorrelo-Sessao"), token)};
        QCOMPARE(s.http(com).status, 200);
        com.cabecalhos = {qMakePair(QByteArray("X-Vorrelo-Sessao"), antes)};
        QCOMPARE(s.http(com).status, 200);

        // A refused login gives no token.
        login.corpo = R"({"Usuario": "ADMIN", "Senha": "errada"})";
        r = s.http(login);
        QCOMPARE(r.json().value("params").toObject().value("Resposta").toString(), QStringLiteral("0"));
        QVERIFY(r.cabecalho("X-Vorrelo-Sessao").isEmpty());
    }

    // Sessions survive a restart of the server (they are kept hashed in the database) and expire when idle.
    void sessaoSobreviveReinicio()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(t.post("T03_CONF", "Consulta", "{}").status, 200);
        // The database holds only the hash.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(t.caminhoBanco().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT T00_TokenHash FROM T00_SESSAO", -1, &st, nullptr);
        bool achou = false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray h(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            QVERIFY(h != t.sessao());
            QCOMPARE(h.size(), 64);
            achou = true;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        QVERIFY(achou);

        // A session idle for longer than SessaoHoras (12) has expired.
        const QByteArray antigo = t.sessao();
        QCOMPARE(t.para(), 0);
        QCOMPARE(sqlite3_open(t.caminhoBanco().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE T00_SESSAO SET T00_UltimoUso = datetime('now', 'localtime', '-13 hours')",
                              nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));   // logs in anew
        Pedido p;
        p.caminho = caminhoConf();
        p.corpo = "{}";
        p.comSessao = false;
        p.cabecalhos.append(qMakePair(QByteArray("X-Vorrelo-Sessao"), antigo));
        QCOMPARE(t.http(p).status, 401);
        QCOMPARE(t.post("T03_CONF", "Consulta", "{}").status, 200);
    }

    // Every event of the catalogue answers with one of the protocol's outcomes (never 404 or 500),
    // even with every parameter empty.
    void catalogoCompleto()
    {
        for (const DefObjetoEventos& o : Catalogo::objetos()) {
            for (const DefEvento& e : o.eventos) {
                if (e.nome == QLatin1String("Restore") || e.nome == QLatin1String("Reordena"))
                    continue;   // maintenance, tested on its own
                QString erro;
                try {
                    s.chama(o.objeto, e.nome, {}, &erro);
                } catch (const ErroVorrelo& x) {
                    QFAIL(qPrintable(o.objeto + "/" + e.nome + ": " + x.mensagem()));
                }
            }
        }
        QVERIFY(s.rodando());
    }

    // One line per request with object, event, status and time; never credentials, tokens or passwords.
    // A request refused before any handler ran is never logged as "ok".
    void log()
    {
        for (int i = 0; i < 40; ++i) {
            s.post("T03_CONF", "Consulta", "{}");
            const int fd = conecta(s.porta());
            QVERIFY(fd >= 0);
            const QByteArray lixo = "ISTO NAO E HTTP\r\n\r\n";
            ::send(fd, lixo.constData(), size_t(lixo.size()), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            QVERIFY(encerradaPeloServidor(fd, 5000));
            ::close(fd);
        }
        const QString log = s.log();
        QVERIFY(!log.contains(QRegularExpression(" [45][0-9][0-9] ok ")));
        QVERIFY(log.contains(QRegularExpression(" 400 recusado [0-9]+ ms")));
        QVERIFY(log.contains(QRegularExpression("T03_CONF\\.Consulta 200 ok [0-9]+ ms")));
        QVERIFY(log.contains(QRegularExpression("T03_CONF\\.Consulta 401 ")));
        QVERIFY(!log.contains(QString::fromUtf8(s.sessao())));
        QVERIFY(!log.contains("pomvak5063"));
        QVERIFY(!log.contains("errada"));
        QVERIFY(!log.contains(QString::fromLatin1(QByteArray("vorrelo:pomvak5063").toBase64())));
    }

    void esquemaCriado()
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(s.caminhoBanco().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto existe = [&](const char* tipo, const char* nome) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, tipo, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, nome, -1, SQLITE_STATIC);
            sqlite3_step(st);
            const int n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            return n == 1;
        };
        for (const char* t : {"T00_VERSAO", "T00_SESSAO", "T01_USUA", "T02_ACAO", "T03_CONF", "T04_MATE", "T05_LOTE",
                              "T06_GRUP", "T07_CENC", "T08_FORN", "T09_SETO", "T10_PED1", "T11_PED2", "T12_ENT1",
                              "T13_ENT2", "T14_REQ1", "T15_REQ2", "T16_SAI1", "T17_SAI2", "T18_PER1", "T19_PER2"})
            QVERIFY2(existe("table", t), t);
        QVERIFY(existe("view", "V04_MATE_Movimentacao"));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
        sqlite3_step(st);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), QByteArray("wal"));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // Peers that open connections and send half a request head (no credentials) hold no worker: a
    // logged-in client is answered at once while they wait, and the server ends them within a few
    // seconds.
    void conexoesLentas()
    {
        std::vector<int> lentas;
        for (int i = 0; i < 80; ++i) {
            const int fd = conecta(s.porta());
            QVERIFY(fd >= 0);
            const QByteArray meio = "POST /TDM.DWServerEventsT03_CONF/Consulta HTTP/1.1\r\nHost: x\r\n";
            QCOMPARE(::send(fd, meio.constData(), size_t(meio.size()), MSG_NOSIGNAL), ssize_t(meio.size()));
            lentas.push_back(fd);
        }
        QElapsedTimer t;
        t.start();
        auto conf = ServidorTeste::tabelaDe(s.chama("T03_CONF", "Consulta"));
        QVERIFY(conf && conf->contaRegistros() == 1);
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed()) + " ms"));
        for (int fd : lentas) {
            QVERIFY(encerradaPeloServidor(fd, 15000));
            ::close(fd);
        }
        QVERIFY(s.rodando());
    }

    // Peers that send a whole request head (with only the transport credentials: a login needs no
    // session) and then trickle its body at 1 byte a second, or never send it, hold no worker: a
    // logged-in client is answered at once while they wait, and the server ends them within seconds
    // (408), however they keep trickling. Plain HTTP and HTTPS alike.
    void corposLentos_data() { transportes(); }
    void corposLentos()
    {
        QFETCH(bool, https);
        ServidorTeste& srv = https ? *seguro : s;
        const QByteArray cabecalho = "POST /TDM.DWServerEventsT01_USUA/ValidaUsuario HTTP/1.1\r\nHost: x\r\n" + autorizacao()
                                     + "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
        QElapsedTimer t;
        t.start();
        std::vector<std::unique_ptr<Bruta>> lentas;
        for (int i = 0; i < maisQueTrabalhadores(); ++i) {
            lentas.push_back(std::make_unique<Bruta>(srv.porta(), https ? tls.get() : nullptr));
            QVERIFY(lentas.back()->ok());
            QCOMPARE(lentas.back()->enviaSemEsperar(cabecalho + "{\"Usuario\""), cabecalho.size() + 10);
        }
        Vitima vitima(srv, https);
        std::vector<bool> encerrada(lentas.size(), false);
        std::vector<QByteArray> lidos(lentas.size());   // what came so far: the answer may come a pass before the end
        qint64 proximoByte = 1000;
        while (t.elapsed() < 12000 && std::count(encerrada.begin(), encerrada.end(), false) > 0) {
            if (t.elapsed() >= proximoByte) {
                // Half of them trickle; the other half never send more.
                for (size_t i = 0; i < lentas.size(); i += 2)
                    if (!encerrada[i])
                        lentas[i]->enviaSemEsperar(":");
                proximoByte += 1000;
            }
            QVERIFY2(vitima.chama(), qPrintable(vitima.resumo()));
            for (size_t i = 0; i < lentas.size(); ++i) {
                QByteArray& lido = lidos[i];
                if (!encerrada[i] && lentas[i]->ateOFim(0, &lido)) {
                    encerrada[i] = true;
                    QVERIFY2(lido.startsWith("HTTP/1.1 408"), lido.constData());
                    QVERIFY2(t.elapsed() >= 4500, "the body has the head's 5 s");
                }
            }
            QTest::qWait(50);
        }
        qInfo("%s", qPrintable(vitima.resumo()));
        QVERIFY2(vitima.percentil(1.0) < 3000, qPrintable(vitima.resumo()));
        QCOMPARE(std::count(encerrada.begin(), encerrada.end(), false), 0);
        QVERIFY(srv.log().contains(QRegularExpression("T01_USUA\\.ValidaUsuario 408 recusado [0-9]+ ms")));
        QVERIFY(srv.rodando());
    }

    // Bodies pushed fast and then stalled. Nobody without the transport credentials (or, but for a
    // login, a session) makes the server gather a body or gets "100 Continue": each is answered from
    // its head at once, and a logged-in client's 3 MB save goes through meanwhile (before, 320 such
    // peers pushing 1 MB each took all the memory the server lets bodies take, and the save got 503).
    // A login's body past 64 KB is refused too. A logged-in body that stops arriving is dropped
    // within seconds, whatever it sent before.
    void corposParados()
    {
        const QByteArray dados(4 << 20, 'x');
        const QByteArray grava = "/TDM.DWServerEventsT06_GRUP/Grava";
        auto cabecalho = [&](const QByteArray& caminho, const QByteArray& campos) {   // of a 60 MB body
            return "POST " + caminho + " HTTP/1.1\r\nHost: x\r\n" + campos
                   + "Content-Type: application/json\r\nContent-Length: 62914560\r\n\r\n";
        };
        struct Par {
            QByteArray cabecalho;
            qsizetype corpo;        // how much of its body it pushes before it stalls
            QByteArray resposta;    // the status line's start it must get
            std::unique_ptr<Bruta> b;
            qsizetype enviado = 0;
            QByteArray lido;
            qint64 respondido = -1, ultimoByte = 0;   // ms from the start
        };
        std::vector<Par> pares;
        for (int i = 0; i < 320; ++i)
            pares.push_back({cabecalho(grava, {}), 1 << 20, "HTTP/1.1 401"});
        pares.push_back({cabecalho("/TDM.DWServerEventsT01_USUA/ValidaUsuario", autorizacao()), 1 << 20, "HTTP/1.1 413"});
        pares.push_back({cabecalho(grava, autorizacao() + "X-Vorrelo-Sessao: inventada\r\n"), 1 << 20, "HTTP/1.1 401"});
        pares.push_back({cabecalho(grava, "Expect: 100-continue\r\n"), 0, "HTTP/1.1 401"});
        pares.push_back({cabecalho(grava, autorizacao() + "X-Vorrelo-Sessao: " + s.sessao() + "\r\n"), dados.size(), "HTTP/1.1 408"});
        QElapsedTimer t;
        t.start();
        for (Par& p : pares) {
            p.b = std::make_unique<Bruta>(s.porta(), nullptr);
            QVERIFY(p.b->ok());
            QCOMPARE(p.b->enviaSemEsperar(p.cabecalho), p.cabecalho.size());
        }
        // Each pushes its body until it has pushed it or is answered.
        auto passo = [&] {
            bool empurrando = false;
            for (Par& p : pares) {
                if (p.respondido < 0) {
                    p.b->ateOFim(0, &p.lido);
                    if (p.lido.contains("\r\n\r\n"))
                        p.respondido = t.elapsed();
                }
                if (p.respondido < 0 && p.enviado < p.corpo) {
                    p.enviado += p.b->enviaSemEsperar(QByteArray::fromRawData(dados.constData() + p.enviado, p.corpo - p.enviado));
                    p.ultimoByte = t.elapsed();
                    empurrando = true;
                }
            }
            return empurrando;
        };
        while (passo() && t.elapsed() < 10000)
            QTest::qWait(5);
        // The save, while they stall.
        const QJsonObject tabela = ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"}, {QJsonArray{0, "SALVO NO ATAQUE"}});
        Pedido salva;
        salva.caminho = grava;
        salva.corpo = QJsonDocument(QJsonObject{{"Tabela", tabela}, {"Preenchimento", QString(3 << 20, QLatin1Char('x'))}})
                          .toJson(QJsonDocument::Compact);
        const auto r = s.http(salva);
        QCOMPARE(r.status, 200);
        QVERIFY2(r.json()["params"].toObject()["Resposta"].toString().toInt() > 0, r.corpo.constData());
        while (t.elapsed() < 15000 && std::any_of(pares.begin(), pares.end(), [](const Par& p) { return p.respondido < 0; })) {
            passo();
            QTest::qWait(20);
        }
        for (const Par& p : pares) {
            QVERIFY2(p.lido.startsWith(p.resposta), p.lido.left(200).constData());
            if (p.resposta == "HTTP/1.1 408")   // within seconds of its last byte, not 5 s plus a second per 16 KB sent
                QVERIFY2(p.respondido - p.ultimoByte < 9000, qPrintable(QString::number(p.respondido - p.ultimoByte) + " ms"));
            else   // from the head, the body not awaited
                QVERIFY2(p.respondido < 3000, qPrintable(QString::number(p.respondido) + " ms"));
        }
        QVERIFY(s.rodando());
    }

    // A request is judged from its head before its body is read, also when the body came in the same
    // packet as the head: without a live session it gets 401, never an answer about its body, so
    // nobody with the transport password alone makes the server inflate a gzip body (before, 2 MB
    // inflated from 9 KB got 413, and a broken one 400).
    void admissaoAntesDoCorpo_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");   // sent gzip-encoded, whole with its head
        QTest::newRow("gzip que passa do limite") << QByteArray("/TDM.DWServerEventsT01_USUA/NovaSenha")
                                                  << ServidorTeste::gzip("{\"x\": \"" + QByteArray(2 << 20, 'x') + "\"}");
        QTest::newRow("gzip quebrado") << QByteArray("/TDM.DWServerEventsT06_GRUP/Grava") << QByteArray("isto não é gzip");
    }
    void admissaoAntesDoCorpo()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);
        QVERIFY(corpo.size() < 12000);   // head and body arrive in one read of the server
        Bruta b(s.porta(), nullptr);
        QVERIFY(b.ok());
        const QByteArray pedido = pedidoBruto(caminho, autorizacao() + "X-Vorrelo-Sessao: inventada\r\nContent-Encoding: gzip\r\n", corpo);
        QCOMPARE(b.enviaSemEsperar(pedido), pedido.size());
        QByteArray lido;
        b.ateOFim(10000, &lido);
        QVERIFY2(lido.startsWith("HTTP/1.1 401"), lido.left(300).constData());
        QVERIFY(lido.contains("Sessão inválida ou expirada"));
    }

    // Out of file descriptors (its limit lowered to what it has open plus 100, against 300 idle
    // connections that come back as soon as they are ended), the server still answers a logged-in
    // client at once, on a kept connection and on new ones: a waiting connection gives way to a new one.
    // The idle ones send one byte each: the system hands the server a connection only once something
    // has arrived on it, so wholly silent ones would never reach its descriptors.
    void descritoresEsgotados()
    {
        ServidorTeste t;   // a server of its own: the limit is not raised again
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        Vitima mantida(t, false);
        QVERIFY(mantida.chama());
        httplib::Client nova(t.host().toStdString(), t.porta());
        nova.set_keep_alive(false);
        nova.set_basic_auth("vorrelo", "pomvak5063");
        nova.set_default_headers({{"X-Vorrelo-Sessao", t.sessao().toStdString()}});
        nova.set_read_timeout(std::chrono::seconds(3));
        const int abertos = int(QDir(QStringLiteral("/proc/%1/fd").arg(t.pid())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
        rlimit lim{};
        QVERIFY(::prlimit(pid_t(t.pid()), RLIMIT_NOFILE, nullptr, &lim) == 0);
        lim.rlim_cur = rlim_t(abertos + 100);
        if (::prlimit(pid_t(t.pid()), RLIMIT_NOFILE, &lim, nullptr) != 0)
            QSKIP("o limite de descritores do servidor não pôde ser baixado");
        std::atomic<bool> fim{false};
        std::thread ociosas([&] {
            auto ociosa = [&] {
                const int fd = conecta(t.porta());
                if (fd >= 0)
                    ::send(fd, "P", 1, MSG_NOSIGNAL);
                return fd;
            };
            std::vector<pollfd> fds;
            for (int i = 0; i < 300; ++i)
                fds.push_back({ociosa(), POLLIN, 0});
            char buf[4096];
            while (!fim) {
                ::poll(fds.data(), fds.size(), 50);
                for (pollfd& p : fds) {
                    if (p.fd >= 0 && p.revents != 0 && ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) {
                        ::close(p.fd);
                        p.fd = ociosa();
                    }
                    p.revents = 0;
                }
            }
            for (pollfd& p : fds)
                ::close(p.fd);
        });
        const auto termina = qScopeGuard([&] {
            fim = true;
            ociosas.join();
        });
        QTest::qWait(1000);
        QElapsedTimer relogio;
        relogio.start();
        int novas = 0;
        while (relogio.elapsed() < 4000) {
            QVERIFY2(mantida.chama(), qPrintable(mantida.resumo()));
            const auto r = nova.Post("/TDM.DWServerEventsT03_CONF/Consulta", "{}", "application/json");
            QVERIFY2(r && r->status == 200, qPrintable(QStringLiteral("nova conexão %1 sem resposta").arg(novas)));
            ++novas;
            QTest::qWait(50);
        }
        qInfo("conexão mantida: %s; %d novas conexões", qPrintable(mantida.resumo()), novas);
        QVERIFY(t.rodando());
    }

    // Peers that trickle a byte a second (a request head, a TLS hello, or nothing after a TLS
    // handshake), more of them than the server has room for (its descriptor limit lowered), hold up
    // no new connection: the oldest of them gives way to each newcomer, so an honest client on a new
    // connection per call is answered while they go on (before, it waited until their heads' 5 s ran
    // out).
    void gotejamento_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<int>("gota");
        QTest::newRow("HTTP, cabeçalho gota a gota") << false << int(Gota::Cabecalho);
        QTest::newRow("HTTPS, saudação gota a gota") << true << int(Gota::Saudacao);
        QTest::newRow("HTTPS, handshake e silêncio") << true << int(Gota::Silencio);
    }
    void gotejamento()
    {
        QFETCH(bool, https);
        QFETCH(int, gota);
        ServidorTeste::Opcoes o;
        o.https = https;
        ServidorTeste t(o);   // a server of its own: its descriptor limit is lowered
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        httplib::Client cliente((https ? "https://" : "http://") + t.host().toStdString() + ":" + std::to_string(t.porta()));
        cliente.set_keep_alive(false);
        cliente.enable_server_certificate_verification(false);
        cliente.set_basic_auth("vorrelo", "pomvak5063");
        cliente.set_default_headers({{"X-Vorrelo-Sessao", t.sessao().toStdString()}});
        cliente.set_connection_timeout(std::chrono::seconds(5));
        cliente.set_read_timeout(std::chrono::seconds(5));
        const int abertos = int(QDir(QStringLiteral("/proc/%1/fd").arg(t.pid())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
        rlimit lim{};
        QVERIFY(::prlimit(pid_t(t.pid()), RLIMIT_NOFILE, nullptr, &lim) == 0);
        lim.rlim_cur = rlim_t(abertos + 40);
        if (::prlimit(pid_t(t.pid()), RLIMIT_NOFILE, &lim, nullptr) != 0)
            QSKIP("o limite de descritores do servidor não pôde ser baixado");
        Gotejador gotejador(t.porta(), https ? tls.get() : nullptr, Gota(gota), 80);
        QTest::qWait(2000);   // they take the room, and are older than a newcomer's first moments
        std::vector<qint64> ms;
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 6000) {
            QElapsedTimer c;
            c.start();
            const auto r = cliente.Post("/TDM.DWServerEventsT03_CONF/Consulta", "{}", "application/json");
            ms.push_back(c.elapsed());
            QVERIFY2(r && r->status == 200, qPrintable(QStringLiteral("chamada %1 sem resposta em %2 ms").arg(ms.size()).arg(ms.back())));
            QTest::qWait(200);
        }
        std::sort(ms.begin(), ms.end());
        qInfo("%d chamadas, mediana %lld ms, máximo %lld ms; %d conexões do ataque encerradas", int(ms.size()),
              static_cast<long long>(ms[ms.size() / 2]), static_cast<long long>(ms.back()), gotejador.encerradas());
        QVERIFY2(ms.back() < 2500, qPrintable(QStringLiteral("máximo %1 ms").arg(ms.back())));
        QVERIFY(t.rodando());
    }

    // A request sent whole by a client that then half-closes its connection (it will send nothing
    // more) is answered like any other, a login too: its answer waits for its password check, and
    // the half-close is not the peer's going away (before, the login was dropped unanswered). An
    // interim "100 Continue" may come first: it is how the server tells a half-close from a close.
    void meioFechada_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("resposta");   // what the answer's body holds
        QTest::newRow("login") << QByteArray("/TDM.DWServerEventsT01_USUA/ValidaUsuario") << QByteArray()
                               << QByteArray("{\"Usuario\": \"ADMIN\", \"Senha\": \"ADMIN\"}") << QByteArray("\"Resposta\":\"1\"");
        QTest::newRow("consulta") << QByteArray("/TDM.DWServerEventsT03_CONF/Consulta") << QByteArray("X-Vorrelo-Sessao: @\r\n")
                                  << QByteArray("{}") << QByteArray("\"ok\":true");
    }
    void meioFechada()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, campos);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, resposta);
        Bruta b(s.porta(), nullptr);
        QVERIFY(b.ok());
        const QByteArray pedido = pedidoBruto(caminho, autorizacao() + QByteArray(campos).replace("@", s.sessao()), corpo);
        QCOMPARE(b.enviaSemEsperar(pedido), pedido.size());
        b.fechaEscrita();
        QByteArray lido;
        QVERIFY2(b.ateOFim(20000, &lido), "the server ends the connection once it answered");
        while (lido.startsWith("HTTP/1.1 100 Continue\r\n\r\n"))   // interim answers, which clients skip
            lido.remove(0, 25);
        QVERIFY2(lido.startsWith("HTTP/1.1 200"), lido.left(300).constData());
        QVERIFY2(lido.contains(resposta), lido.left(600).constData());
    }

    // A logged-in peer cannot take the server's memory either. A gzip body's inflated bytes count
    // against the memory that bodies may take together, so one that would pass it is refused busy
    // (503) while it is read; and answers, while built and while they wait for readers that do not
    // take them, hold at most a budget of their own, past which the answer that has waited longest
    // is dropped with its connection, and one that finds no room even so is refused busy. Both
    // budgets are lowered to 8 MB for the test through the test build's seams (before, the 20 MB
    // body was inflated whole, both unread 6 MB answers were kept, and the 13 MB one was served).
    void memoriaDeQuemEstaLogado()
    {
        qputenv("VORRELO_MEMORIA_CORPOS_MB", "8");
        qputenv("VORRELO_MEMORIA_RESPOSTAS_MB", "8");
        ServidorTeste t;
        const bool iniciou = t.inicia();
        qunsetenv("VORRELO_MEMORIA_CORPOS_MB");
        qunsetenv("VORRELO_MEMORIA_RESPOSTAS_MB");
        QVERIFY2(iniciou, qPrintable(t.erro()));

        Pedido p;
        p.caminho = caminhoConf();
        p.gzip = true;
        p.corpo = "{\"Preenchimento\": \"" + QByteArray(20 << 20, 'x') + "\"}";   // 92 KB sent
        auto r = t.http(p);
        QCOMPARE(r.status, 503);
        QCOMPARE(QString::fromUtf8(r.corpo),
                 QStringLiteral("O servidor está recebendo muitos pedidos grandes neste momento; tente novamente em instantes."));
        p.corpo = "{\"Preenchimento\": \"" + QByteArray(4 << 20, 'x') + "\"}";
        QCOMPARE(t.http(p).status, 200);

        // Two answers of about 6.6 MB that nobody reads (a small receive buffer: the system takes
        // little of them); then the second is read whole, and the first was dropped part-way.
        const QByteArray corpo = "{\"SQL\": \"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
                                 " SELECT i AS N, printf('%090d', i) AS T FROM n\"}";
        const QByteArray pedido = pedidoBruto("/TDM.DWServerEventsFerramentas/QueryDinamica",
                                              autorizacao() + "X-Vorrelo-Sessao: " + t.sessao() + "\r\n", corpo);
        auto surda = [&] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            int pequeno = 32 * 1024;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(quint16(t.porta()));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
                || ::send(fd, pedido.constData(), size_t(pedido.size()), MSG_NOSIGNAL) != pedido.size()) {
                ::close(fd);
                return -1;
            }
            return fd;
        };
        auto respondidas = [&] { return int(t.log().count(QStringLiteral("Ferramentas.QueryDinamica 200"))); };
        auto leTudo = [](int fd) {   // until the answer's length is in, or the end
            QByteArray lido;
            char buf[65536];
            qint64 esperado = -1;
            QElapsedTimer relogio;
            relogio.start();
            while (relogio.elapsed() < 20000) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    continue;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                lido.append(buf, n);
                const qsizetype fim = lido.indexOf("\r\n\r\n");
                if (esperado < 0 && fim > 0) {
                    const QRegularExpression re(QStringLiteral("Content-Length: ([0-9]+)"));
                    const auto m = re.match(QString::fromLatin1(lido.left(fim)));
                    if (m.hasMatch())
                        esperado = fim + 4 + m.captured(1).toLongLong();
                }
                if (esperado > 0 && lido.size() >= esperado)
                    break;
            }
            return std::make_pair(lido, esperado);
        };
        const int antes = respondidas();
        const int primeira = surda();
        QVERIFY(primeira >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(respondidas(), antes + 1, 20000);
        QTest::qWait(300);
        const int segunda = surda();
        QVERIFY(segunda >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(respondidas(), antes + 2, 20000);
        QTest::qWait(300);
        const auto [lida, tamanho] = leTudo(segunda);
        const auto [parte, tamanhoParte] = leTudo(primeira);
        ::close(primeira);
        ::close(segunda);
        QVERIFY2(lida.startsWith("HTTP/1.1 200") && tamanho > 6000000 && lida.size() == tamanho,
                 qPrintable(QStringLiteral("%1 de %2 bytes").arg(lida.size()).arg(tamanho)));
        QVERIFY2(parte.startsWith("HTTP/1.1 200") && parte.size() < tamanhoParte,
                 qPrintable(QStringLiteral("%1 de %2 bytes").arg(parte.size()).arg(tamanhoParte)));

        // An answer counts while it is built, too: one of about 13 MB has no room and is refused busy.
        const auto grande = t.post("Ferramentas", "QueryDinamica", QByteArray(corpo).replace("60000", "120000"));
        QCOMPARE(grande.status, 503);
        QCOMPARE(QString::fromUtf8(grande.corpo),
                 QStringLiteral("O servidor está enviando muitas respostas grandes neste momento; tente novamente em instantes."));
        QCOMPARE(t.post("T03_CONF", "Consulta", "{}").status, 200);
    }

    // Peers that pipeline requests with large answers and never read them hold no worker: a
    // logged-in client is answered at once, and each of them is dropped within seconds, with only the
    // few answers that fit the network's buffers ever served.
    void respostasNaoLidas_data() { transportes(); }
    void respostasNaoLidas()
    {
        QFETCH(bool, https);
        ServidorTeste& srv = https ? *seguro : s;
        const QByteArray corpo = R"({"SQL": "Select hex(zeroblob(32768)) as X"})";   // a 64 KB answer
        const QByteArray pedido = "POST /TDM.DWServerEventsFerramentas/QueryDinamica HTTP/1.1\r\nHost: x\r\n" + autorizacao()
                                  + "X-Vorrelo-Sessao: " + srv.sessao() + "\r\nContent-Type: application/json\r\n"
                                  + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
        const int pedidos = 200;
        std::vector<std::unique_ptr<Bruta>> surdas;
        for (int i = 0; i < maisQueTrabalhadores(); ++i) {
            surdas.push_back(std::make_unique<Bruta>(srv.porta(), https ? tls.get() : nullptr));
            QVERIFY(surdas.back()->ok());
            QVERIFY(surdas.back()->enviaSemEsperar(pedido.repeated(pedidos)) > 0);
        }
        QElapsedTimer t;
        t.start();
        Vitima vitima(srv, https);
        while (t.elapsed() < 6500) {
            QVERIFY2(vitima.chama(), qPrintable(vitima.resumo()));
            QTest::qWait(50);
        }
        qInfo("%s", qPrintable(vitima.resumo()));
        QVERIFY2(vitima.percentil(1.0) < 3000, qPrintable(vitima.resumo()));
        // By now the server has dropped them: reading gives what the buffers held, then the end. Had it
        // not, reading would let it go on through all their requests and keep the connection.
        for (auto& b : surdas) {
            QByteArray lido;
            QVERIFY(b->ateOFim(4000, &lido));
            QVERIFY2(lido.count("HTTP/1.1 200") < pedidos / 2, qPrintable(QString::number(lido.count("HTTP/1.1 200"))));
        }
        QVERIFY(srv.rodando());
    }

    // A request's framing must be unambiguous (RFC 9112, 6.3), its lines end in CRLF and its head be
    // at most 64 KB, whole or not: otherwise 400 (or 431, 413) with a Portuguese sentence, at once,
    // the connection ends, and nothing after the head runs, such as a request smuggled in as a body.
    // Forms that are only unusual (a coding in capitals among them) still work, and so does the
    // request pipelined after them.
    void enquadramento_data()
    {
        QTest::addColumn<QByteArray>("campos");   // header lines after the fixed ones
        QTest::addColumn<QByteArray>("corpo");    // what follows the head; "@" stands for the smuggled request
        QTest::addColumn<int>("status");
        QTest::newRow("Content-Length e Transfer-Encoding") << QByteArray("Content-Length: @@\r\nTransfer-Encoding: chunked\r\n")
                                                            << QByteArray("0\r\n\r\n@") << 400;
        QTest::newRow("Transfer-Encoding e Content-Length") << QByteArray("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n")
                                                            << QByteArray("0\r\n\r\n@") << 400;
        QTest::newRow("dois Content-Length diferentes") << QByteArray("Content-Length: 2\r\nContent-Length: @@\r\n")
                                                        << QByteArray("{}@") << 400;
        QTest::newRow("Content-Length 2x") << QByteArray("Content-Length: 2x\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("Content-Length +2") << QByteArray("Content-Length: +2\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("Content-Length -1") << QByteArray("Content-Length: -1\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("Content-Length vazio") << QByteArray("Content-Length: \r\n") << QByteArray("{}@") << 400;
        QTest::newRow("Content-Length em %") << QByteArray("Content-Length: %32\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("Transfer-Encoding em %") << QByteArray("Transfer-Encoding: %63hunked\r\n")
                                                << QByteArray("2\r\n{}\r\n0\r\n\r\n@") << 400;
        QTest::newRow("Transfer-Encoding gzip, chunked") << QByteArray("Transfer-Encoding: gzip, chunked\r\n")
                                                         << QByteArray("0\r\n\r\n@") << 400;
        QTest::newRow("dois Transfer-Encoding") << QByteArray("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n")
                                                << QByteArray("0\r\n\r\n@") << 400;
        QTest::newRow("espaço antes dos dois-pontos") << QByteArray("Content-Length : @@\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("linha dobrada") << QByteArray("Content-Length: 2\r\n @@\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("LF sem CR") << QByteArray("X-Nada: 1\nContent-Length: 2\r\n") << QByteArray("{}@") << 400;
        QTest::newRow("cabeçalho terminado em LF sem CR") << QByteArray("Content-Length: 2\n\n") << QByteArray("{}") << 400;
        QTest::newRow("parte sem CRLF depois dos dados") << QByteArray("Transfer-Encoding: chunked\r\n")
                                                         << QByteArray("2\r\n{}XX0\r\n\r\n@") << 400;
        QTest::newRow("parte com sinal") << QByteArray("Transfer-Encoding: chunked\r\n") << QByteArray("+2\r\n{}\r\n0\r\n\r\n@")
                                         << 400;
        QTest::newRow("parte maior que o limite") << QByteArray("Transfer-Encoding: chunked\r\n")
                                                  << QByteArray("5000000\r\n{}@") << 413;
        QTest::newRow("partes terminadas em LF sem CR") << QByteArray("Transfer-Encoding: chunked\r\n")
                                                        << QByteArray("2\n{}\n0\n\n") << 400;
        QTest::newRow("última parte terminada em LF sem CR") << QByteArray("Transfer-Encoding: chunked\r\n")
                                                             << QByteArray("2\r\n{}\r\n0\r\n\n") << 400;
        QByteArray linhas;   // 1,100 short lines: a whole head of about 70 KB
        for (int i = 0; i < 1100; ++i)
            linhas += "X-Linha-" + QByteArray::number(i).rightJustified(4, '0') + ": " + QByteArray(50, 'a') + "\r\n";
        QTest::newRow("cabeçalho inteiro de 70 KB") << linhas + "Content-Length: 2\r\n" << QByteArray("{}@") << 431;
        // Unusual but unambiguous: served, and the request after them too.
        QTest::newRow("Content-Length repetido igual") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n")
                                                       << QByteArray("{}") << 200;
        QTest::newRow("Content-Length com zeros") << QByteArray("Content-Length: 0002\r\n") << QByteArray("{}") << 200;
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: Chunked\r\n") << QByteArray("1;x=y\r\n{\r\n1\r\n}\r\n0\r\n\r\n")
                                 << 200;
        QTest::newRow("Content-Encoding em maiúsculas") << QByteArray("Content-Encoding: GZIP\r\nContent-Length: @@\r\n")
                                                        << ServidorTeste::gzip("{}") << 200;
        QTest::newRow("cabeçalho inteiro de 59 KB") << linhas.left(66 * 900) + "Content-Length: 2\r\n"
                                                    << QByteArray("{}") << 200;
    }
    void enquadramento()
    {
        QFETCH(QByteArray, campos);
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        const QByteArray fixos = "Host: x\r\n" + autorizacao() + "X-Vorrelo-Sessao: " + s.sessao() + "\r\n";
        const QByteArray grava = QJsonDocument(QJsonObject{{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                                                {QJsonArray{0, "CONTRABANDO"}})}})
                                     .toJson(QJsonDocument::Compact);
        const QByteArray contrabando = "POST /TDM.DWServerEventsT06_GRUP/Grava HTTP/1.1\r\n" + fixos + "Content-Length: "
                                       + QByteArray::number(grava.size()) + "\r\n\r\n" + grava;
        const QByteArray resto = QByteArray(corpo).replace("@", contrabando);
        const QByteArray seguinte = "POST " + caminhoConf() + " HTTP/1.1\r\n" + fixos + "Content-Length: 2\r\n\r\n{}";
        QByteArray pedido = "POST " + caminhoConf() + " HTTP/1.1\r\n" + fixos
                            + QByteArray(campos).replace("@@", QByteArray::number(resto.size())) + "\r\n" + resto;
        if (status == 200)
            pedido += seguinte;
        Bruta b(s.porta(), nullptr);
        QVERIFY(b.ok());
        QCOMPARE(b.enviaSemEsperar(pedido), pedido.size());
        QByteArray lido;
        const bool fim = b.ateOFim(5000, &lido, [&](const QByteArray& l) {
            return status == 200 && l.count("HTTP/1.1 ") == 2 && l.endsWith("}}");
        });
        QVERIFY2(lido.startsWith("HTTP/1.1 " + QByteArray::number(status)), lido.left(300).constData());
        if (status == 200) {
            QCOMPARE(lido.count("HTTP/1.1 200 OK"), 2);   // the pipelined request too
            QVERIFY(!fim);
        } else {
            QVERIFY2(fim, "the connection ends after a refused framing");
            QCOMPARE(lido.count("HTTP/1.1 "), 1);
            QVERIFY(lido.contains("Connection: close\r\n"));
            QVERIFY(lido.contains("Content-Type: text/plain; charset=utf-8\r\n"));
            const QByteArray texto = lido.mid(lido.indexOf("\r\n\r\n") + 4);
            QVERIFY2(texto.startsWith("Pedido recusado: ") || texto.startsWith("O "), texto.constData());
            QVERIFY(s.log().contains(QRegularExpression(QStringLiteral("T03_CONF\\.Consulta %1 recusado [0-9]+ ms").arg(status))));
        }
        auto grupos = s.consulta("Select count(*) as N From T06_GRUP Where T06_Grupo = 'CONTRABANDO'");
        QVERIFY(grupos);
        QCOMPARE(grupos->comoInteiro(u"N"), 0);
    }

    // A kept-alive connection is answered at once (not after Nagle's delay), and idle kept-alive
    // connections, however many, hold no worker.
    void conexaoMantida()
    {
        auto cliente = [&] {
            auto c = std::make_unique<httplib::Client>(s.host().toStdString(), s.porta());
            c->set_keep_alive(true);
            c->set_basic_auth("vorrelo", "pomvak5063");
            c->set_default_headers({{"X-Vorrelo-Sessao", s.sessao().toStdString()}});
            return c;
        };
        auto chama = [](httplib::Client& c) {
            const auto r = c.Post("/TDM.DWServerEventsT03_CONF/Consulta", "{}", "application/json");
            return r && r->status == 200;
        };
        auto mantido = cliente();
        std::vector<double> ms;
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer t;
            t.start();
            QVERIFY(chama(*mantido));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        QVERIFY2(ms[ms.size() / 2] < 25, qPrintable(QStringLiteral("mediana %1 ms").arg(ms[ms.size() / 2])));

        std::vector<std::unique_ptr<httplib::Client>> ociosos;
        for (int i = 0; i < 60; ++i) {
            ociosos.push_back(cliente());
            QVERIFY(chama(*ociosos.back()));
        }
        QElapsedTimer t;
        t.start();
        QVERIFY(chama(*cliente()));
        QVERIFY(chama(*mantido));
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed()) + " ms"));
    }

    // A second server on the same database (under its own name, a hard link or a symbolic link) or on
    // a port in use ends at once with one line naming what failed and a non-zero code, touching
    // nothing; the first one goes on. A start that fails for any other reason says why.
    void segundaCopia_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mesmo banco") << "mesmo" << 3 << "já está em uso por outro servidor";
        QTest::newRow("link fisico") << "link" << 3 << "já está em uso por outro servidor";
        QTest::newRow("link simbolico") << "simbolico" << 3 << "já está em uso por outro servidor";
        QTest::newRow("porta em uso") << "porta" << 2 << "não foi possível usar a porta";
        QTest::newRow("banco ilegivel") << "lixo" << 1 << "não foi possível abrir o banco";
        QTest::newRow("pasta impossivel") << "sob arquivo" << 1 << "não foi possível abrir o arquivo do banco";
    }
    void segundaCopia()
    {
        QFETCH(QString, caso);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QTemporaryDir outra;
        QString banco = outra.filePath("x.db3");
        QString porta = "0";
        if (caso == "mesmo") {
            banco = s.caminhoBanco();
        } else if (caso == "link") {
            QCOMPARE(::link(QFile::encodeName(s.caminhoBanco()).constData(), QFile::encodeName(banco).constData()), 0);
        } else if (caso == "simbolico") {
            QVERIFY(QFile::link(s.caminhoBanco(), banco));
        } else if (caso == "porta") {
            porta = QString::number(s.porta());
        } else if (caso == "lixo") {
            QFile f(banco);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("isto não é um banco de dados").repeated(100));
        } else if (caso == "sob arquivo") {
            QFile f(outra.filePath("arquivo"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            banco = outra.filePath("arquivo/x.db3");
        }
        const QStringList antes = QDir(outra.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QByteArray conteudo = [&] {
            QFile f(banco);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QProcess p;
        p.start(ServidorTeste::programa(), {"--porta", porta, "--banco", banco, "--pasta-backup", outra.filePath("b"),
                                            "--config", s.arquivoConfig()});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), codigo);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(mensagem), qPrintable(err));
        QCOMPARE(err.count('\n'), 1);
        // Nothing was touched: no new file, no backup folder, the database as it was.
        QCOMPARE(QDir(outra.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), antes);
        if (caso != "mesmo" && caso != "porta" && caso != "sob arquivo") {
            QFile f(banco);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), conteudo);
        }
        QVERIFY(!QFile::exists(s.caminhoBanco() + ".lock"));
        QCOMPARE(s.post("T03_CONF", "Consulta", "{}").status, 200);
    }

    void opcaoInvalida()
    {
        QProcess p;
        p.start(ServidorTeste::programa(), {"--inexistente"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
    }

    void sigtermEncerraLimpo()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(t.para(), 0);
        QVERIFY(t.log().contains("encerrado"));
        // The lock is released: the same database opens again.
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        // A stop right after the start-up line, before any request, ends it cleanly too.
        ServidorTeste::Opcoes o;
        o.login = false;
        for (int i = 0; i < 5; ++i) {
            ServidorTeste u(o);
            QVERIFY2(u.inicia(), qPrintable(u.erro()));
            QCOMPARE(u.para(), 0);
        }
    }

    // Random damage to valid requests: every answer is a protocol status, and the server stays up.
    void fuzzDoParser()
    {
        const QList<QByteArray> bases = {
            R"({"Filtro": "A"})", R"({"Tabela": {"name":"MemTable","fields":[{"name":"T03_Rodape","type":"text"}],"rows":[["x"]]}})",
            R"({"SQL": "Select 1"})", R"({"Flag": 1, "NumUsuario": 1, "NumFunc": 5})"};
        const QList<QByteArray> caminhos = {"/TDM.DWServerEventsT01_USUA/Consulta", "/TDM.DWServerEventsT03_CONF/Grava",
                                            "/TDM.DWServerEventsFerramentas/QueryDinamica", "/TDM.DWServerEventsT01_USUA/Exclui"};
        QRandomGenerator rnd(20240131);
        for (int i = 0; i < 400; ++i) {
            const int k = int(rnd.bounded(bases.size()));
            QByteArray corpo = bases[k];
            const int mudancas = 1 + int(rnd.bounded(4));
            for (int m = 0; m < mudancas && !corpo.isEmpty(); ++m) {
                const int pos = int(rnd.bounded(corpo.size()));
                switch (rnd.bounded(4)) {
                case 0: corpo[pos] = char(rnd.bounded(256)); break;
                case 1: corpo.remove(pos, 1 + int(rnd.bounded(5))); break;
                case 2: corpo.insert(pos, "{[\"\\u00"[rnd.bounded(7)]); break;
                default: corpo.insert(pos, QByteArray(int(rnd.bounded(3)), char(rnd.bounded(256)))); break;
                }
            }
            Pedido p;
            p.caminho = caminhos[k];
            p.corpo = corpo;
            p.gzip = rnd.bounded(2) == 0;
            const auto r = s.http(p);
            QVERIFY2(r.status == 200 || r.status == 400, qPrintable(QString::number(r.status) + " " + corpo));
        }
        QVERIFY(s.rodando());
        QCOMPARE(s.post("T03_CONF", "Consulta", "{}").status, 200);
    }
};

QTEST_GUILESS_MAIN(TstProtocolo)
#include "tst_protocolo.moc"
