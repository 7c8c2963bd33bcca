// The server's HTTP layer against the real program: methods, credentials, encodings, body cap,
// malformed bodies, routing, sessions, the log, start-up and stop, and a small fuzz of the parser.
#include "ServidorTeste.h"
#include "platform/transport/Catalogo.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

} // namespace

class TstProtocolo : public QObject {
    Q_OBJECT
    ServidorTeste s;

    QByteArray caminhoConf() const { return "/TDM.DWServerEventsT03_CONF/Consulta"; }

private slots:
    void initTestCase() { QVERIFY2(s.inicia(), qPrintable(s.erro())); }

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
