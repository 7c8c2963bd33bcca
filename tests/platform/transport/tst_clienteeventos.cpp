// The event client against a scripted server: what travels (path, headers, typed body), the three
// outcomes, every transport failure with its message, sessions, and the parameter values.
#include "ServidorRoteiro.h"
#include "platform/transport/ClienteEventos.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

// Registers the scripted answer type with Qt's metatype system so that falhaDeTransporte_data can
// use it as a data column and falhaDeTransporte can read it back with QFETCH.
Q_DECLARE_METATYPE(ServidorRoteiro::Resposta)

namespace {

// Builds a small dataset: a name, an integer field and a text field sized 30, and two rows, the
// second with a null in its text column. Rows in several tests compare this object both as sent
// and as received, and each call with the same name yields an equal object.
QJsonObject tabelaExemplo(const QString& nome)
{
    return QJsonObject{{"name", nome},
                       {"fields", QJsonArray{QJsonObject{{"name", "T06_NumGrupo"}, {"type", "integer"}},
                                             QJsonObject{{"name", "T06_Grupo"}, {"type", "text"}, {"size", 30}}}},
                       {"rows", QJsonArray{QJsonArray{1, "LIMPEZA"}, QJsonArray{2, QJsonValue()}}}};
}

// Sets parameters from a JSON object by the value's kind: string, number, Boolean, object, null.
void aplica(ParametrosEvento& params, const QJsonObject& valores)
{
    // Each key names a parameter and is looked up with operator[], so a name the event does not
    // declare reaches that lookup. nomesDesconhecidos shows that such a lookup throws.
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        Parametro& p = params[it.key()];
        switch (it.value().type()) {
        case QJsonValue::String: p.defineTexto(it.value().toString()); break;
        // JSON has a single number kind. toInteger turns 123456 into 123456 and drops any
        // fraction, so every number in a data row goes through the integer setter and none through
        // a floating-point one.
        case QJsonValue::Double: p.defineInteiro(it.value().toInteger()); break;
        case QJsonValue::Bool: p.defineBooleano(it.value().toBool()); break;
        case QJsonValue::Object: p.defineTabela(it.value().toObject()); break;
        // Null, and any array, clears the parameter instead of giving it a value.
        default: p.limpa(); break;
        }
    }
}

// A loopback port that nobody listens on.
int portaFechada()
{
    // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads that port
    // back. The socket is closed without listen, so nothing accepts on the port and a connection
    // attempt there is refused.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    ::bind(s, reinterpret_cast<sockaddr*>(&end), sizeof end);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&end), &tam);
    ::close(s);
    // sin_port is in network byte order; ntohs turns it into the plain number that
    // ConfigTransporte::porta takes.
    return ntohs(end.sin_port);
}

// Builds a complete 200 answer. Content-Length counts corpo exactly as given, so for a gzip body
// it is the compressed size. Each extra header passed in must end in CRLF, and Connection: close
// tells the client the connection ends after this answer.
QByteArray respostaHttp(const QByteArray& corpo, const QByteArray& extras = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(corpo.size())
         + "\r\n" + extras + "Connection: close\r\n\r\n" + corpo;
}

// A gzip stream of `prefixo`, `n` copies of `byte` and `sufixo`, made a megabyte at a time.
QByteArray gzipRepetido(const QByteArray& prefixo, char byte, qint64 n, const QByteArray& sufixo)
{
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of a bare zlib
    // stream, which matches Content-Encoding: gzip. On failure the function returns an empty
    // array, and respostaGrandeDemaisMemoria checks for that with QVERIFY.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray saida;
    char buf[65536];
    // Feeds one piece of input to deflate and drains the output 64 KiB at a time. The loop repeats
    // while the output buffer came back completely full, because a full buffer means deflate may
    // still have output waiting. The last piece is passed with Z_FINISH, which flushes everything
    // and writes the trailer.
    const auto comprime = [&](const QByteArray& dados, int modo) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
        z.avail_in = uInt(dados.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, modo);
            saida.append(buf, qsizetype(sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    };
    comprime(prefixo, Z_NO_FLUSH);
    // One 1 MiB block is reused for every pass, so the uncompressed run never has to exist whole
    // in memory. For example, n of 2.5 MiB is sent as 1 MiB, then 1 MiB, then mega.left(512 KiB).
    const QByteArray mega(1 << 20, byte);
    for (qint64 feito = 0; feito < n; feito += mega.size())
        comprime(n - feito >= mega.size() ? mega : mega.left(qsizetype(n - feito)), Z_NO_FLUSH);
    comprime(sufixo, Z_FINISH);
    deflateEnd(&z);
    return saida;
}

// "VmRSS" or "VmHWM" (the peak) of this process, in kilobytes.
qint64 memoriaKb(const char* campo)
{
    // Reads procfs lines such as "VmRSS:    10240 kB". Callers pass the name with its colon; mid
    // skips that name plus one more character, trimmed and the first space-separated token then
    // leave "10240". The function returns -1 if the file cannot be opened or the field is not
    // found.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(qsizetype(qstrlen(campo)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A plain HTTP server for one connection that it keeps open: it answers each request with a kept
// connection and notes, once the client closes it, how long after the last answer that was.
class ServidorMantido {
public:
    // Binds to a free loopback port, listens with a backlog of 4 and reads the port back. The
    // serving thread starts last, so m_socket and m_porta are already set when atende first uses
    // them.
    ServidorMantido()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in end{};
        end.sin_family = AF_INET;
        end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tam = sizeof end;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&end), sizeof end);
        ::listen(m_socket, 4);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&end), &tam);
        m_porta = ntohs(end.sin_port);
        m_thread = std::thread([this] { atende(); });
    }
    // m_fim is set first so that both polling loops notice it within their 50 ms and 20 ms
    // timeouts and the thread can be joined. The listening socket is closed only after the join,
    // because the thread polls it until then.
    ~ServidorMantido()
    {
        m_fim = true;
        m_thread.join();
        ::close(m_socket);
    }
    int porta() const { return m_porta; }
    int conexoes() const { return m_conexoes; }
    int pedidos() const { return m_pedidos; }
    // Milliseconds from the last answer to the client's close; -1 while the connection is open.
    qint64 fechadaApos() const { return m_fechadaApos; }

private:
    // Waits up to 50 ms at a time for a connection and serves it until the client closes it or
    // m_fim is set, then closes it and goes back to accepting. The counters are atomic because the
    // test thread reads them while this thread runs.
    void atende()
    {
        while (!m_fim) {
            pollfd pfd{m_socket, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c < 0)
                continue;
            ++m_conexoes;
            // Reset for each new connection, so fechadaApos describes only the connection
            // currently being served.
            m_fechadaApos = -1;
            QByteArray dados;
            // Starts at accept time, so a client that closes before receiving any answer is timed
            // from when it was accepted.
            auto ultima = std::chrono::steady_clock::now();
            char buf[65536];
            while (!m_fim) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                // recv returns 0 when the client closes the connection and a negative value on an
                // error. Either case records the milliseconds since the last answer and ends this
                // connection.
                if (n <= 0) {
                    m_fechadaApos = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ultima).count();
                    break;
                }
                dados.append(buf, qsizetype(n));
                // A request is handled only after the blank line that ends its headers has
                // arrived; until then the loop keeps reading.
                const qsizetype fim = dados.indexOf("\r\n\r\n");
                if (fim < 0)
                    continue;
                qsizetype tamanho = 0;
                // The header block is split on LF, so each line keeps a trailing CR, which trimmed
                // removes. Lowercasing the line matches the header in any case, and
                // "content-length:" is 15 characters long, so mid(15) leaves only the value.
                for (const QByteArray& linha : dados.left(fim).split('\n'))
                    if (linha.toLower().startsWith("content-length:"))
                        tamanho = linha.mid(15).trimmed().toLongLong();
                // Waits until the whole body has arrived. For example, a header block ending at
                // fim = 120 with Content-Length 30 needs 120 + 4 + 30 = 154 bytes in dados.
                if (dados.size() < fim + 4 + tamanho)
                    continue;
                // Removes exactly one request from the buffer; any bytes after it stay in dados
                // for the next request.
                dados.remove(0, fim + 4 + tamanho);
                // Every request gets the same answer, with Resposta "1.5". The answer has no
                // Connection: close, so an HTTP/1.1 client may keep the connection open.
                const QByteArray corpo = R"({"ok":true,"params":{"Resposta":"1.5"}})";
                const QByteArray resposta = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                            + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
                // The counter and the time stamp are updated before send, so the idle time is
                // measured from just before the answer goes out. MSG_NOSIGNAL stops a send to a
                // client that has already left from raising SIGPIPE.
                ++m_pedidos;
                ultima = std::chrono::steady_clock::now();
                ::send(c, resposta.constData(), size_t(resposta.size()), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }
    // The listening socket; it stays open until the destructor has joined the thread.
    int m_socket = -1;
    int m_porta = 0;
    // Written by the test thread and read by the serving thread, which ends once it sees true.
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_conexoes{0}, m_pedidos{0};
    // -1 while a connection is open or none has been closed yet; otherwise the milliseconds
    // between the last answer and the client's close.
    std::atomic<qint64> m_fechadaApos{-1};
    std::thread m_thread;
};

// The child process of respostaGrandeDemaisMemoria: one "Sobre" to the port in VORRELO_FILHO_MEMORIA
// with the product's settings; prints its resident memory before, its peak after, and the message.
int filhoMemoria(int argc, char** argv)
{
    // The child builds its own application and REST client. Only the host and port are set, so
    // every other setting keeps its ConfigTransporte default, including the cap on answer size
    // that the parent test measures.
    QCoreApplication app(argc, argv);
    ClienteREST rest;
    ConfigTransporte c;
    c.host = QStringLiteral("127.0.0.1");
    c.porta = qEnvironmentVariableIntValue("VORRELO_FILHO_MEMORIA");
    rest.configura(c);
    ClienteEventos cliente(rest, QStringLiteral("DWClientEventsFerramentas"));
    ParametrosEvento params = cliente.criaParametros("Sobre");
    QString erro, mensagem;
    // Resident memory is read just before the call and the peak, the high-water mark, just after
    // it. The difference bounds how far the refused answer made the process grow.
    const qint64 antes = memoriaKb("VmRSS:");
    // The answer is expected to pass the cap, so the ErroVorrelo message is what gets printed. If
    // no exception is thrown, the message printed is empty.
    try {
        cliente.enviaEvento("Sobre", params, erro);
    } catch (const ErroVorrelo& e) {
        mensagem = e.mensagem();
    }
    const qint64 pico = memoriaKb("VmHWM:");
    // Prints one line, "before peak message". The parent splits it at the first two spaces, so the
    // message may itself contain spaces.
    std::printf("%lld %lld %s\n", antes, pico, mensagem.toUtf8().constData());
    return 0;
}

} // namespace

// QTest runs each private slot as a test function in declaration order, calling init before and
// cleanup after each one. Each *_data slot supplies the rows for the slot of the same name.
class TestClienteEventos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void corpoDoPedido_data();
    void corpoDoPedido();
    void cabecalhosDoPedido();
    void credenciaisDaConfiguracao();
    void nomeDoHostLocal();
    void pedidoNoFio();
    void respostaCompactadaNoFio();
    void textosChegamIntactos();

    void eventoExecutado_data();
    void eventoExecutado();
    void falhaInformada_data();
    void falhaInformada();
    void falhaDeTransporte_data();
    void falhaDeTransporte();

    void sessao();
    void conexaoRecusada();
    void conexaoInterrompida();
    void outroProgramaNaPorta_data();
    void outroProgramaNaPorta();
    void tempoEsgotado();
    void respostaLimitada_data();
    void respostaLimitada();
    void respostaGrandeDemaisMemoria_data();
    void respostaGrandeDemaisMemoria();
    void conexaoOciosaFechada();
    void nomesDesconhecidos();
    void valoresDeParametro();
    void conversoesRecusadas_data();
    void conversoesRecusadas();

private:
    // One REST client shared by all tests. aponta points it at a new server and setting, and every
    // ClienteEventos in a test is built on top of it, so they all share its session and
    // connection.
    ClienteREST m_rest;
    // Recreated by init for every test, so the requests recorded and the answers scripted in one
    // test never carry into another.
    std::unique_ptr<ServidorRoteiro> m_servidor;
    void aponta(int porta, int tempoRequisicaoMs = 30000);
};

// Builds a fresh ConfigTransporte rather than editing the current one, so user, password, limits
// and idle time changed by an earlier test go back to their defaults. It then clears the session
// so a token left by an earlier test never rides on this test's requests.
void TestClienteEventos::aponta(int porta, int tempoRequisicaoMs)
{
    ConfigTransporte c;
    c.host = QStringLiteral("127.0.0.1");
    c.porta = porta;
    // 5 s to connect. The request timeout defaults to 30 s and is lowered only by tempoEsgotado.
    c.tempoConexaoMs = 5000;
    c.tempoRequisicaoMs = tempoRequisicaoMs;
    m_rest.configura(c);
    m_rest.limpaSessao();
}

void TestClienteEventos::init()
{
    // Every test starts on the scripted server. Tests that need raw bytes on the wire point the
    // client elsewhere with aponta and leave this server unused.
    m_servidor = std::make_unique<ServidorRoteiro>();
    aponta(m_servidor->porta());
}

void TestClienteEventos::cleanup()
{
    m_rest.desconecta();   // a kept connection would hold the scripted server\'s stop
    m_servidor.reset();
}

// ---------------------------------------------------------------------------------------------
// What travels

void TestClienteEventos::corpoDoPedido_data()
{
    // componente names the event client, evento the event, valores the parameters to set, and
    // esperado the JSON object the server must receive as the request body.
    QTest::addColumn<QString>("componente");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QJsonObject>("valores");
    QTest::addColumn<QJsonObject>("esperado");

    QTest::newRow("texto sem aparar e lógico") << "DWClientEventsT04_MATE" << "Consulta"
        << QJsonObject{{"Filtro", "  SAB "}, {"Desativados", true}}
        << QJsonObject{{"Filtro", "  SAB "}, {"Desativados", true}};
    // Resposta is set here but left out of esperado, so this row requires that parameter not to
    // travel with the request.
    QTest::newRow("inteiros de exclusão") << "DWClientEventsT04_MATE" << "Exclui"
        << QJsonObject{{"Flag", 4}, {"NumMaterial", 123456}, {"NumUsuario", 1}, {"Resposta", "ignorada"}}
        << QJsonObject{{"Flag", 4}, {"NumMaterial", 123456}, {"NumUsuario", 1}};
    QTest::newRow("NumFunc de usuário viaja") << "DWClientEventsT01_USUA" << "Exclui"
        << QJsonObject{{"Flag", 1}, {"NumUsuario", 1}, {"NumFunc", 7}}
        << QJsonObject{{"Flag", 1}, {"NumUsuario", 1}, {"NumFunc", 7}};
    // The integer 12 arrives as the text "12". The test expects the client to send NumUsuario of
    // this event as text, converting the integer that aplica set.
    QTest::newRow("número de usuário em texto") << "DWClientEventsT01_USUA" << "NovaSenha"
        << QJsonObject{{"NumUsuario", 12}, {"Senha1", "abc"}, {"Senha2", "abc"}}
        << QJsonObject{{"NumUsuario", "12"}, {"Senha1", "abc"}, {"Senha2", "abc"}};
    QTest::newRow("tabela de entrada e saída") << "DWClientEventsT05_LOTE" << "ConsultaLookLote2"
        << QJsonObject{{"Filtro", "1"}, {"Tabela", tabelaExemplo("MemTable")}, {"Desativados", "N"}}
        << QJsonObject{{"Filtro", "1"}, {"Tabela", tabelaExemplo("MemTable")}, {"Desativados", "N"}};
    QTest::newRow("lista de backups") << "DWClientEventsFerramentas" << "ListaArquivosBackups"
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}}
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}};
    QTest::newRow("mestre e itens") << "DWClientEventsT12_ENTR" << "Grava"
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}, {"TabelaDet", tabelaExemplo("MemTableDet")}}
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}, {"TabelaDet", tabelaExemplo("MemTableDet")}};
    QTest::newRow("sem parâmetros de entrada") << "DWClientEventsFerramentas" << "Reordena"
        << QJsonObject{} << QJsonObject{};
    // Rows with nothing set expect each input to travel with its type's empty value: empty text,
    // false, 0 or a null table.
    QTest::newRow("valores deixados vazios") << "DWClientEventsT06_GRUP" << "Consulta"
        << QJsonObject{} << QJsonObject{{"Filtro", ""}, {"Desativados", false}};
    QTest::newRow("inteiros deixados vazios") << "DWClientEventsT07_CENC" << "Exclui"
        << QJsonObject{} << QJsonObject{{"Flag", 0}, {"NumCC", 0}, {"NumUsuario", 0}};
    QTest::newRow("tabela deixada vazia") << "DWClientEventsT03_CONF" << "Grava"
        << QJsonObject{} << QJsonObject{{"Tabela", QJsonValue()}};
    QTest::newRow("datas em texto") << "DWClientEventsT14_REQU" << "ConsultaMaster"
        << QJsonObject{{"Filtro", ""}, {"Data1", "01/01/2024"}, {"Data2", "31/01/2024"}}
        << QJsonObject{{"Filtro", ""}, {"Data1", "01/01/2024"}, {"Data2", "31/01/2024"}};
    // A doubled quote inside the SQL must arrive unchanged, with no escaping added or removed.
    QTest::newRow("consulta SQL") << "DWClientEventsFerramentas" << "QueryDinamica"
        << QJsonObject{{"SQL", "SELECT * FROM T06_GRUP WHERE T06_Grupo = 'A''B'"}}
        << QJsonObject{{"SQL", "SELECT * FROM T06_GRUP WHERE T06_Grupo = 'A''B'"}};
}

void TestClienteEventos::corpoDoPedido()
{
    QFETCH(QString, componente);
    QFETCH(QString, evento);
    QFETCH(QJsonObject, valores);
    QFETCH(QJsonObject, esperado);

    ClienteEventos cliente(m_rest, componente);
    ParametrosEvento params = cliente.criaParametros(evento);
    aplica(params, valores);
    // erro starts out non-empty so the QCOMPARE below proves that a successful call clears it,
    // rather than just leaving it untouched.
    QString erro = "antes";
    cliente.enviaEvento(evento, params, erro);
    QCOMPARE(erro, QString());

    const auto pedidos = m_servidor->pedidos();
    // Exactly one request per call; a retry or an extra request would show up here.
    QCOMPARE(pedidos.size(), size_t(1));
    const auto& p = pedidos.front();
    QCOMPARE(QString::fromStdString(p.metodo), QString("POST"));
    // The path is "/", the server-event object's name, "/", then the event name. pedidoNoFio shows
    // that this object name differs from the client name given to the constructor.
    QCOMPARE(QString::fromStdString(p.caminho), "/" + cliente.objeto().objeto + "/" + evento);
    QCOMPARE(p.json(), esperado);
    // Integers travel as numbers without fraction.
    QVERIFY2(!p.corpo.contains(".0"), p.corpo.constData());
}

void TestClienteEventos::cabecalhosDoPedido()
{
    ClienteEventos cliente(m_rest, "DWClientEventsT06_GRUP");
    ParametrosEvento params = cliente.criaParametros("Consulta");
    QString erro;
    // erro is not checked here; the test is about the headers the scripted server recorded.
    cliente.enviaEvento("Consulta", params, erro);

    const auto p = m_servidor->ultimo();
    QCOMPARE(p.cabecalho("Content-Type"), QString("application/json"));
    QCOMPARE(p.cabecalho("Content-Encoding"), QString("gzip"));
    QCOMPARE(p.cabecalho("Accept-Encoding"), QString("gzip"));
    // With no user or password changed, the client must send the configuration's default
    // credentials as Basic authentication.
    QCOMPARE(p.cabecalho("Authorization"), "Basic " + QByteArray("vorrelo:pomvak5063").toBase64());
    // aponta cleared the session, so no session header may be sent.
    QVERIFY(!p.temCabecalho("X-Vorrelo-Sessao"));
}

void TestClienteEventos::credenciaisDaConfiguracao()
{
    ConfigTransporte c = m_rest.config();
    c.usuario = "outro";
    // The password contains a colon and a non-ASCII letter. The header must be "user:password"
    // encoded as UTF-8 and then as base64, with the colon left as it is.
    c.senha = "s3nh@:ç";
    m_rest.configura(c);
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("Sobre");
    QString erro;
    cliente.enviaEvento("Sobre", params, erro);
    QCOMPARE(m_servidor->ultimo().cabecalho("Authorization"), "Basic " + QString("outro:s3nh@:ç").toUtf8().toBase64());
}

void TestClienteEventos::nomeDoHostLocal()
{
    // The default host "localhost" (in any case) reaches a server that listens on 127.0.0.1 only.
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("LOCALHOST")}) {
        ConfigTransporte c = m_rest.config();
        c.host = host;
        m_rest.configura(c);
        ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
        ParametrosEvento params = cliente.criaParametros("Sobre");
        QString erro = "anterior";
        cliente.enviaEvento("Sobre", params, erro);
        QCOMPARE(erro, QString());
    }
    // One request for each spelling of the host, both received by the scripted server.
    QCOMPARE(m_servidor->pedidos().size(), size_t(2));
}

void TestClienteEventos::pedidoNoFio()
{
    // The body leaves gzip-compressed, and gzip is the only encoding offered for the answer.
    ServidorBruto bruto(respostaHttp(R"({"ok":true,"params":{"Tabela":null}})"));
    // ServidorBruto answers with the fixed bytes built above and exposes the raw headers and body
    // it received. The client is moved to its port, so the scripted server from init gets nothing
    // in this test.
    aponta(bruto.porta());
    ClienteEventos cliente(m_rest, "DWClientEventsT04_MATE");
    ParametrosEvento params = cliente.criaParametros("Consulta");
    // 2,000 identical letters compress well, which lets the test tell a compressed body from an
    // uncompressed one by its size.
    params["Filtro"].defineTexto(QString(2000, QLatin1Char('A')));
    params["Desativados"].defineBooleano(false);
    QString erro;
    cliente.enviaEvento("Consulta", params, erro);
    QCOMPARE(erro, QString());

    const QByteArray cab = bruto.cabecalhos();
    // The request line carries the object name, not the client name given to the constructor, and
    // uses HTTP/1.1.
    QVERIFY2(cab.startsWith("POST /TDM.DWServerEventsT04_MATE/Consulta HTTP/1.1\r\n"), cab.constData());
    QVERIFY2(cab.contains("\r\nContent-Type: application/json\r\n"), cab.constData());
    QVERIFY2(cab.contains("\r\nContent-Encoding: gzip\r\n"), cab.constData());
    QVERIFY2(cab.contains("\r\nAccept-Encoding: gzip\r\n"), cab.constData());
    QCOMPARE(cab.count("Accept-Encoding"), 1);   // gzip only, never br
    const QByteArray corpo = bruto.corpo();
    QVERIFY(corpo.size() < 500);   // 2,000 letters compressed
    // The body on the wire must be gzip; once decompressed it must hold exactly the two input
    // parameters.
    const QByteArray json = gzipDescompacta(corpo);
    QCOMPARE(QJsonDocument::fromJson(json).object(),
             (QJsonObject{{"Filtro", QString(2000, QLatin1Char('A'))}, {"Desativados", false}}));
}

void TestClienteEventos::respostaCompactadaNoFio()
{
    const QJsonObject tabela = tabelaExemplo("Tabela");
    const QByteArray envelope = QJsonDocument(QJsonObject{{"ok", true}, {"params", QJsonObject{{"Tabela", tabela}}}})
                                    .toJson(QJsonDocument::Compact);
    // The answer is gzip-compressed and marked with Content-Encoding, and respostaHttp's
    // Content-Length counts the compressed bytes. The client must inflate it to find Tabela.
    ServidorBruto bruto(respostaHttp(gzipCompacta(envelope), "Content-Encoding: gzip\r\n"));
    aponta(bruto.porta());
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("QueryDinamica");
    params["SQL"].defineTexto("SELECT 1");
    QString erro;
    cliente.enviaEvento("QueryDinamica", params, erro);
    QCOMPARE(erro, QString());
    // The output parameter must equal the dataset the server sent, field for field and row for
    // row.
    QCOMPARE(params["Tabela"].comoTabela(), tabela);
}

void TestClienteEventos::textosChegamIntactos()
{
    // Accents, quotes, line breaks and blanks survive both ways.
    const QString texto = QStringLiteral("  AÇÚCAR \"CRISTAL\"\r\n\tçãõ € ");
    // The scripted server answers success with Resposta set to the same text, so one call checks
    // both directions.
    m_servidor->responde(ServidorRoteiro::sucesso({{"Resposta", texto}}));
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("Backup");
    params["Destino1"].defineTexto(texto);
    // An empty Destino2 is sent alongside the text, so the request carries a blank value next to a
    // full one.
    params["Destino2"].defineTexto(QString());
    QString erro;
    cliente.enviaEvento("Backup", params, erro);
    QCOMPARE(m_servidor->ultimo().json().value("Destino1").toString(), texto);
    QCOMPARE(params["Resposta"].comoTexto(), texto);
}

// ---------------------------------------------------------------------------------------------
// The three outcomes

void TestClienteEventos::eventoExecutado_data()
{
    // enviados are set before the call, respondidos form the server's "params" in a success
    // answer, and depois is the value of every parameter afterwards.
    QTest::addColumn<QString>("componente");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QJsonObject>("enviados");
    QTest::addColumn<QJsonObject>("respondidos");
    QTest::addColumn<QJsonObject>("depois");   // every parameter's value after the call

    QTest::newRow("resposta de gravação") << "DWClientEventsT04_MATE" << "Grava"
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}, {"Resposta", "antes"}}
        << QJsonObject{{"Resposta", "17"}}
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}, {"Resposta", "17"}};
    QTest::newRow("tabela respondida") << "DWClientEventsT06_GRUP" << "Consulta"
        << QJsonObject{{"Filtro", "L"}, {"Desativados", false}}
        << QJsonObject{{"Tabela", tabelaExemplo("Tabela")}}
        << QJsonObject{{"Filtro", "L"}, {"Tabela", tabelaExemplo("Tabela")}, {"Desativados", false}};
    // A parameter that is both input and output takes the server's value: the MemTable that was
    // sent becomes the Tabela that came back.
    QTest::newRow("tabela de entrada e saída trocada") << "DWClientEventsFerramentas" << "ListaArquivosBackups"
        << QJsonObject{{"Tabela", tabelaExemplo("MemTable")}}
        << QJsonObject{{"Tabela", tabelaExemplo("Tabela")}}
        << QJsonObject{{"Tabela", tabelaExemplo("Tabela")}};
    QTest::newRow("inteiro e texto de saída") << "DWClientEventsT01_USUA" << "Exclui"
        << QJsonObject{{"Flag", 1}, {"NumUsuario", 1}, {"NumFunc", 9}}
        << QJsonObject{{"NumFunc", 9}, {"Resposta", "OK"}}
        << QJsonObject{{"Flag", 1}, {"NumUsuario", 1}, {"NumFunc", 9}, {"Resposta", "OK"}};
    // The server's date-time text is stored as the parameter's JSON value in the same form.
    QTest::newRow("data e hora") << "DWClientEventsT03_CONF" << "ServerTime"
        << QJsonObject{} << QJsonObject{{"Resultado", "2024-01-31T23:59:58"}}
        << QJsonObject{{"Resultado", "2024-01-31T23:59:58"}};
    QTest::newRow("saída nula") << "DWClientEventsT06_GRUP" << "Consulta"
        << QJsonObject{{"Filtro", "L"}, {"Desativados", true}}
        << QJsonObject{{"Tabela", QJsonValue()}}
        << QJsonObject{{"Filtro", "L"}, {"Tabela", QJsonValue()}, {"Desativados", true}};
    // An output left out of the answer becomes null, even one that held "antes" before the call.
    QTest::newRow("saída ausente fica nula") << "DWClientEventsT04_MATE" << "Grava"
        << QJsonObject{{"Resposta", "antes"}}
        << QJsonObject{}
        << QJsonObject{{"Tabela", QJsonValue()}, {"Resposta", QJsonValue()}};
    // Input parameters that the answer also mentions keep the values the client sent; only Tabela,
    // the output, is taken from the answer.
    QTest::newRow("entrada respondida é ignorada") << "DWClientEventsT04_MATE" << "Consulta2"
        << QJsonObject{{"Filtro", "X"}, {"Desativados", false}}
        << QJsonObject{{"Filtro", "Y"}, {"Desativados", true}, {"Tabela", tabelaExemplo("Tabela")}}
        << QJsonObject{{"Filtro", "X"}, {"Tabela", tabelaExemplo("Tabela")}, {"Desativados", false}};
}

void TestClienteEventos::eventoExecutado()
{
    QFETCH(QString, componente);
    QFETCH(QString, evento);
    QFETCH(QJsonObject, enviados);
    QFETCH(QJsonObject, respondidos);
    QFETCH(QJsonObject, depois);

    // sucesso wraps respondidos in a success answer for the next request.
    m_servidor->responde(ServidorRoteiro::sucesso(respondidos));
    ClienteEventos cliente(m_rest, componente);
    ParametrosEvento params = cliente.criaParametros(evento);
    aplica(params, enviados);
    // erro starts out non-empty so the comparison below proves success clears it.
    QString erro = "erro da chamada anterior";
    cliente.enviaEvento(evento, params, erro);
    QCOMPARE(erro, QString());
    QJsonObject valores;
    for (const Parametro& p : params.todos())
        valores.insert(p.nome(), p.valorJson());
    QCOMPARE(valores, depois);
}

void TestClienteEventos::falhaInformada_data()
{
    QTest::addColumn<QString>("erroServidor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("com texto") << "Texto SQL inválido: near \"FROMM\"." << "Texto SQL inválido: near \"FROMM\".";
    // A bare CR in the server's text must reach erro unchanged.
    QTest::newRow("com quebra de linha") << "Linha 1\rLinha 2" << "Linha 1\rLinha 2";
    // An empty text would read as success to the caller.
    QTest::newRow("sem texto") << "" << "O servidor informou uma falha no evento \"Grava\" sem descrevê-la.";
}

void TestClienteEventos::falhaInformada()
{
    QFETCH(QString, erroServidor);
    // falha scripts an answer that reports the event as failed, with that text.
    m_servidor->responde(ServidorRoteiro::falha(erroServidor));
    ClienteEventos cliente(m_rest, "DWClientEventsT08_FORN");
    ParametrosEvento params = cliente.criaParametros("Grava");
    params["Tabela"].defineTabela(tabelaExemplo("MemTable"));
    params["Resposta"].defineTexto("do cliente");
    QString erro;
    cliente.enviaEvento("Grava", params, erro);   // no exception
    // QTEST compares erro with the row's "esperado" column.
    QTEST(erro, "esperado");
    // A failure reported by the server leaves every parameter as the client set it: neither the
    // table nor the output text is touched.
    QCOMPARE(params["Tabela"].comoTabela(), tabelaExemplo("MemTable"));
    QCOMPARE(params["Resposta"].comoTexto(), QString("do cliente"));
}

void TestClienteEventos::falhaDeTransporte_data()
{
    QTest::addColumn<ServidorRoteiro::Resposta>("resposta");
    QTest::addColumn<QString>("mensagem");

    using S = ServidorRoteiro;
    // Prefix shared by every message about a malformed answer. %1 is the port, which
    // falhaDeTransporte fills in because it is known only once init has created the server.
    const QString nv = "A resposta do servidor 127.0.0.1:%1 ao evento \"Grava\" não está no formato esperado: ";
    // When an error status comes with a text body, that text becomes the message; the 401 row
    // below shows that its trailing newline is dropped.
    QTest::newRow("400 com texto") << S::http(400, "Parâmetro \"Tabela\" ausente.") << "Parâmetro \"Tabela\" ausente.";
    QTest::newRow("400") << S::http(400) << "O servidor recusou o pedido do evento \"Grava\" por estar malformado (HTTP 400).";
    QTest::newRow("401 de sessão") << S::http(401, "Sessão inválida ou expirada. Entre novamente no programa.\n")
                                   << "Sessão inválida ou expirada. Entre novamente no programa.";
    QTest::newRow("401") << S::http(401) << "O servidor recusou o acesso: credenciais ou sessão inválidas (HTTP 401).";
    // A bare 404 is another program's (a web server): no names of the program's insides.
    QTest::newRow("404") << S::http(404)
                         << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: ele não conhece o endereço "
                            "dos eventos (HTTP 404). Confira o Host e a Porta no Config1.ini.";
    // A 404 with an HTML body gets the same "another program" message as a bare 404.
    S::Resposta naoEncontrada = S::http(404, "<html><body><h1>404 Not Found</h1></body></html>");
    naoEncontrada.tipo = "text/html";
    QTest::newRow("404 em html")
        << naoEncontrada << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: ele não conhece o endereço "
                            "dos eventos (HTTP 404). Confira o Host e a Porta no Config1.ini.";
    QTest::newRow("405") << S::http(405) << "O servidor não aceitou o método do pedido (HTTP 405).";
    QTest::newRow("413") << S::http(413) << "O pedido do evento \"Grava\" é grande demais para o servidor (HTTP 413).";
    QTest::newRow("415") << S::http(415) << "O servidor não aceitou a compressão do pedido (HTTP 415).";
    QTest::newRow("500") << S::http(500) << "Erro interno do servidor ao executar o evento \"Grava\" (HTTP 500).";
    QTest::newRow("503 com texto") << S::http(503, "Banco de dados em restauração.") << "Banco de dados em restauração.";
    QTest::newRow("503") << S::http(503) << "O servidor está ocupado ou em restauração; tente novamente (HTTP 503).";
    // Statuses outside the ones named above, including 302 and even 204, get the generic message
    // with their number.
    QTest::newRow("302") << S::http(302) << "O servidor respondeu ao evento \"Grava\" com o erro HTTP 302.";
    QTest::newRow("204") << S::http(204) << "O servidor respondeu ao evento \"Grava\" com o erro HTTP 204.";
    S::Resposta html = S::http(500, "<html><body>erro</body></html>");
    html.tipo = "text/html";
    // An HTML body on a 500 is not shown; the generic 500 message is used instead.
    QTest::newRow("500 em html") << html << "Erro interno do servidor ao executar o evento \"Grava\" (HTTP 500).";

    S::Resposta pagina;
    pagina.tipo = "text/html; charset=utf-8";
    pagina.corpo = "<!DOCTYPE html><html><body>Bem-vindo ao servidor web</body></html>";
    // A 200 answer whose type is HTML is taken as a web page, not as a malformed event answer.
    QTest::newRow("200 página da web") << pagina
                                       << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: ele respondeu "
                                          "com uma página da web. Confira o Host e a Porta no Config1.ini.";

    // r is reused: only its body changes from row to row, and each row keeps its own copy.
    S::Resposta r;
    r.corpo = "não é JSON";
    QTest::newRow("200 sem JSON") << r << nv + "não é um JSON válido.";
    r.corpo = "";
    // An empty body counts as invalid JSON, not as an empty object.
    QTest::newRow("200 vazio") << r << nv + "não é um JSON válido.";
    r.corpo = "[true]";
    QTest::newRow("200 lista") << r << nv + "não é um objeto JSON.";
    r.corpo = R"({"params":{"Resposta":"1"}})";
    QTest::newRow("200 sem ok") << r << nv + "falta o indicador \"ok\".";
    r.corpo = R"({"ok":true})";
    QTest::newRow("200 sem params") << r << nv + "faltam os parâmetros \"params\".";
    r.corpo = R"({"ok":false,"erro":3})";
    // An error field that is a number counts as missing text.
    QTest::newRow("200 erro não texto") << r << nv + "falta o texto \"erro\".";
    r.corpo = R"({"ok":true,"params":{"Resposta":17}})";
    // A number where a text output is declared makes the whole answer malformed, not a converted
    // value.
    QTest::newRow("200 texto como número") << r << nv + "o parâmetro \"Resposta\" não é do tipo texto.";
}

void TestClienteEventos::falhaDeTransporte()
{
    QFETCH(ServidorRoteiro::Resposta, resposta);
    QFETCH(QString, mensagem);
    // Message templates in the rows carry %1 where the port goes.
    mensagem.replace("%1", QString::number(m_servidor->porta()));

    m_servidor->responde(resposta);
    ClienteEventos cliente(m_rest, "DWClientEventsT06_GRUP");
    ParametrosEvento params = cliente.criaParametros("Grava");
    params["Resposta"].defineTexto("do cliente");
    QString erro = "anterior";
    try {
        cliente.enviaEvento("Grava", params, erro);
        // Reached only if no exception was thrown.
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        QCOMPARE(e.mensagem(), mensagem);
    }
    // A transport failure must leave the parameters and erro exactly as they were. That is what
    // tells it apart from a failure reported by the server, which sets erro without an exception.
    QCOMPARE(params["Resposta"].comoTexto(), QString("do cliente"));
    QCOMPARE(erro, QString("anterior"));
}

// ---------------------------------------------------------------------------------------------

void TestClienteEventos::sessao()
{
    // Both clients are built on m_rest, so they share its session token and its connection.
    ClienteEventos usuarios(m_rest, "DWClientEventsT01_USUA");
    ClienteEventos grupos(m_rest, "DWClientEventsT06_GRUP");
    ServidorRoteiro::Resposta aceito = ServidorRoteiro::sucesso({{"Resposta", "1"}});
    aceito.cabecalhos.emplace_back("X-Vorrelo-Sessao", "c2Vzc2FvLWRlLXRlc3Rl");
    ServidorRoteiro::Resposta recusado = ServidorRoteiro::sucesso({{"Resposta", "Senha inválida."}});
    ServidorRoteiro::Resposta consulta = ServidorRoteiro::sucesso({{"Tabela", QJsonValue()}});
    // The scripted answers are used in order: a refused login, an accepted login that carries a
    // session header, a query, another accepted login, another query.
    m_servidor->roteiro({recusado, aceito, consulta, aceito, consulta});

    QString erro;
    auto login = [&] {
        ParametrosEvento p = usuarios.criaParametros("ValidaUsuario");
        p["Usuario"].defineTexto("ADMIN");
        p["Senha"].defineTexto("ADMIN");
        usuarios.enviaEvento("ValidaUsuario", p, erro);
        return p["Resposta"].comoTexto();
    };
    auto consultaGrupos = [&] {
        ParametrosEvento p = grupos.criaParametros("Consulta");
        grupos.enviaEvento("Consulta", p, erro);
    };

    QCOMPARE(login(), QString("Senha inválida."));
    // A refused login returns its text in Resposta and stores no session.
    QVERIFY(m_rest.sessao().isEmpty());
    QCOMPARE(login(), QString("1"));
    // The session header's value is stored exactly as received.
    QCOMPARE(m_rest.sessao(), QByteArray("c2Vzc2FvLWRlLXRlc3Rl"));
    consultaGrupos();
    // Plants another token to show that the next login does not send whatever token is stored.
    m_rest.defineSessao("antiga");
    login();   // a new login never carries the old token
    consultaGrupos();

    const auto pedidos = m_servidor->pedidos();
    QCOMPARE(pedidos.size(), size_t(5));
    // Requests 0, 1 and 3 are logins and carry no session. Request 2 carries the token from the
    // first accepted login, and request 4 the token from the second accepted login, not the
    // planted "antiga".
    QVERIFY(!pedidos[0].temCabecalho("X-Vorrelo-Sessao"));
    QVERIFY(!pedidos[1].temCabecalho("X-Vorrelo-Sessao"));
    QCOMPARE(pedidos[2].cabecalho("X-Vorrelo-Sessao"), QString("c2Vzc2FvLWRlLXRlc3Rl"));
    QVERIFY(!pedidos[3].temCabecalho("X-Vorrelo-Sessao"));
    QCOMPARE(pedidos[4].cabecalho("X-Vorrelo-Sessao"), QString("c2Vzc2FvLWRlLXRlc3Rl"));
    for (const auto& p : pedidos)   // Basic authentication rides on every request
        QVERIFY(p.cabecalho("Authorization").startsWith("Basic "));

    // Once the session is cleared, the next query goes out without a session header.
    m_rest.limpaSessao();
    consultaGrupos();
    QVERIFY(!m_servidor->ultimo().temCabecalho("X-Vorrelo-Sessao"));
}

// A stopped server and a host name this computer does not know are told apart.
void TestClienteEventos::conexaoRecusada()
{
    // Both cases use the same closed port; only the host differs.
    const int porta = portaFechada();
    const QList<QPair<QString, QString>> casos{
        {QStringLiteral("127.0.0.1"), QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:%1.").arg(porta)},
        {QStringLiteral("SERVIDOR-VORRELO.INVALID"),
         QStringLiteral("O nome do servidor \"SERVIDOR-VORRELO.INVALID\" não foi encontrado: este computador não sabe a que "
                        "endereço ele corresponde. Confira o Host no Config1.ini; o nome precisa ser conhecido aqui, pelo DNS "
                        "ou por uma linha em /etc/hosts, ou use o endereço IP do servidor.")},
    };
    // aponta resets the configuration on every pass, and the host is then replaced. A name under
    // the reserved .invalid domain never resolves, so the second case reaches the name-lookup
    // message rather than a refused connection.
    for (const auto& [host, mensagem] : casos) {
        aponta(porta);
        ConfigTransporte c = m_rest.config();
        c.host = host;
        m_rest.configura(c);
        ClienteEventos cliente(m_rest, "DWClientEventsT06_GRUP");
        ParametrosEvento params = cliente.criaParametros("Exclui");
        params["NumGrupo"].defineInteiro(3);
        QString erro = "anterior";
        try {
            cliente.enviaEvento("Exclui", params, erro);
            QFAIL("no exception");
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // The call failed before any answer arrived, so erro and the input parameter keep their
        // values.
        QCOMPARE(erro, QString("anterior"));
        QCOMPARE(params["NumGrupo"].comoInteiro(), 3);
    }
}

void TestClienteEventos::conexaoInterrompida()
{
    // The server reads the request and hangs up without a word; then one that cuts its answer short.
    const QByteArray cortada = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"ok\":tr";
    // The empty answer comes first: the server reads the request and sends nothing back.
    for (const QByteArray& resposta : {QByteArray(), cortada}) {
        ServidorBruto bruto(resposta);
        aponta(bruto.porta());
        ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
        ParametrosEvento params = cliente.criaParametros("Reordena");
        QString erro;
        try {
            cliente.enviaEvento("Reordena", params, erro);
            QFAIL("no exception");
        } catch (const ErroVorrelo& e) {
            // Silence and a short body must both produce the same "interrupted" message with the
            // port.
            QCOMPARE(e.mensagem(), QStringLiteral("A conexão com o servidor 127.0.0.1:%1 foi interrompida durante o evento \"Reordena\".")
                                       .arg(bruto.porta()));
        }
    }
}

// A program that is not the server, found where the server should be, is named as such; a server that
// hangs up stays "interrompida" (conexaoInterrompida).
void TestClienteEventos::outroProgramaNaPorta_data()
{
    // Each row holds the raw bytes that a program which is not the server sends back, and the
    // message the client must report.
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("outro protocolo") << QByteArray("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")
                                     << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: a resposta dele "
                                        "não é a de um servidor HTTP. Confira o Host e a Porta no Config1.ini.";
    // The explicit length keeps the leading NUL byte and everything after it; the char*
    // constructor alone would stop at that first NUL.
    QTest::newRow("bytes sem sentido") << QByteArray("\x00\x01\x02\xff\xfe lixo\n", 12)
                                       << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: a resposta dele "
                                          "não é a de um servidor HTTP. Confira o Host e a Porta no Config1.ini.";
    QTest::newRow("página sem HTTP") << QByteArray("<!DOCTYPE html>\n<html><body>Bem-vindo</body></html>\n")
                                     << "O programa que atende em 127.0.0.1:%1 não é o servidor do Vorrelo: ele respondeu com "
                                        "uma página da web. Confira o Host e a Porta no Config1.ini.";
}

void TestClienteEventos::outroProgramaNaPorta()
{
    QFETCH(QByteArray, resposta);
    QFETCH(QString, mensagem);
    // The client is pointed at this program's port instead of the scripted server.
    ServidorRepetido outro(resposta);
    aponta(outro.porta());
    ClienteEventos cliente(m_rest, "DWClientEventsT01_USUA");
    ParametrosEvento params = cliente.criaParametros("ValidaUsuario");
    params["Usuario"].defineTexto("ADMIN");
    params["Senha"].defineTexto("ADMIN");
    QString erro;
    try {
        cliente.enviaEvento("ValidaUsuario", params, erro);
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        // mensagem is a template, and arg puts in the port, which is known only now.
        QCOMPARE(e.mensagem(), mensagem.arg(outro.porta()));
    }
}

void TestClienteEventos::tempoEsgotado()
{
    ServidorRoteiro::Resposta demorada = ServidorRoteiro::sucesso({{"Resposta", "OK"}});
    // The test expects this answer to be held past the 300 ms request timeout that aponta sets
    // next.
    demorada.segura = true;
    m_servidor->responde(demorada);
    aponta(m_servidor->porta(), 300);
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("Restore");
    params["Origem"].defineTexto("BackupVorrelo1-2024-01-31.db3");
    QString erro;
    QElapsedTimer relogio;
    relogio.start();
    try {
        cliente.enviaEvento("Restore", params, erro);
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        QCOMPARE(e.mensagem(), QStringLiteral("Tempo de espera esgotado: o servidor 127.0.0.1:%1 não respondeu ao evento \"Restore\" em 300 milissegundos.")
                                   .arg(m_servidor->porta()));
    }
    // Ten seconds is far above 300 ms, so only a call that hangs fails this check. The message
    // itself must name the configured 300 milliseconds.
    QVERIFY(relogio.elapsed() < 10000);
    // The output keeps its null value after the timeout.
    QVERIFY(params["Resposta"].nulo());
    // The held answer is released before cleanup tears the server down.
    m_servidor->libera();
}

// The answer is read through a cap on its size after decompression: a small gzip that inflates past
// it (a "bomb") is dropped as soon as the cap is passed, and so is a plain answer that is too large.
void TestClienteEventos::respostaLimitada_data()
{
    // tamanho counts the whole JSON envelope, not just the letters inside it. gzip selects a
    // compressed answer, and aceita tells whether the client must take it.
    QTest::addColumn<int>("tamanho");    // bytes of the answer's JSON
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<bool>("aceita");
    // 1 MiB; respostaLimitada sets the same value as limiteRespostaBytes.
    const int limite = 1 << 20;
    QTest::newRow("no limite") << limite << true << true;
    QTest::newRow("no limite, sem compressão") << limite << false << true;
    // Exactly at the cap is accepted; one byte more is refused, so the check is "greater than",
    // not "greater or equal".
    QTest::newRow("um byte além") << limite + 1 << true << false;
    QTest::newRow("compactada, 64 vezes o limite") << 64 * limite << true << false;
    QTest::newRow("sem compressão, 4 vezes o limite") << 4 * limite << false << false;
}

void TestClienteEventos::respostaLimitada()
{
    QFETCH(int, tamanho);
    QFETCH(bool, gzip);
    QFETCH(bool, aceita);
    const QByteArray inicio = R"({"ok":true,"params":{"Resposta":")", fim = R"("}})";
    // inicio is 33 characters and fim 3, so the run of letters fills the rest. For 1,048,576 bytes
    // that run is 1,048,540 letters.
    const QByteArray envelope = inicio + QByteArray(tamanho - inicio.size() - fim.size(), 'A') + fim;
    // Compressed or plain, the cap applies to the decompressed size. A 64 MiB run of one letter
    // compresses far below the cap, yet it must still be refused.
    ServidorBruto bruto(gzip ? respostaHttp(gzipCompacta(envelope), "Content-Encoding: gzip\r\n") : respostaHttp(envelope));
    aponta(bruto.porta());
    ConfigTransporte c = m_rest.config();
    c.limiteRespostaBytes = 1 << 20;
    m_rest.configura(c);
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("Sobre");
    QString erro;
    try {
        cliente.enviaEvento("Sobre", params, erro);
        // Reaching this line means the call succeeded, which is allowed only for accepted rows.
        QVERIFY(aceita);
        // In the "no limite" row, Resposta holds all 1,048,540 letters.
        QCOMPARE(params["Resposta"].comoTexto().size(), tamanho - inicio.size() - fim.size());
    } catch (const ErroVorrelo& e) {
        QVERIFY2(!aceita, qPrintable(e.mensagem()));
        // The cap is reported in MB: 1 << 20 bytes shows as 1 MB.
        QCOMPARE(e.mensagem(), QStringLiteral("A resposta do servidor 127.0.0.1:%1 ao evento \"Sobre\" passou do limite de 1 MB e foi descartada.")
                                   .arg(bruto.porta()));
        // A refused answer leaves the output null.
        QVERIFY(params["Resposta"].nulo());
    }
}

// An answer past the product's cap (264 MB once decompressed), compressed or not, is refused while
// the client's memory stays within the cap and a small margin: the body is read into one buffer that
// never grows past the cap, and the reading stops there. Measured in a child process (its peak
// resident memory), the server being this one.
void TestClienteEventos::respostaGrandeDemaisMemoria_data()
{
    QTest::addColumn<bool>("gzip");
    QTest::newRow("compactada") << true;
    QTest::newRow("sem compressão") << false;
}

void TestClienteEventos::respostaGrandeDemaisMemoria()
{
    QFETCH(bool, gzip);
    // The product's default cap; the expected message below calls it 264 MB. The answer goes 32
    // MiB past it.
    const qint64 limite = ConfigTransporte().limiteRespostaBytes;
    const qint64 tamanho = limite + (32 << 20);
    const QByteArray inicio = R"({"ok":true,"params":{"Resposta":")", fim = R"("}})";
    // The compressed body is built piece by piece, so the inflated text never exists whole. The
    // plain body does exist whole in this process, which is why memory is measured in a separate
    // child.
    QByteArray corpo = gzip ? gzipRepetido(inicio, 'A', tamanho, fim) : inicio + QByteArray(qsizetype(tamanho), 'A') + fim;
    QVERIFY(!corpo.isEmpty());
    std::unique_ptr<ServidorBruto> bruto(new ServidorBruto(gzip ? respostaHttp(corpo, "Content-Encoding: gzip\r\n")
                                                                : respostaHttp(corpo)));
    // corpo is cleared once the answer has been built from it, so this process keeps no second
    // copy of its own.
    corpo.clear();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORRELO_FILHO_MEMORIA"), QString::number(bruto->porta()));
    filho.setProcessEnvironment(env);
    // The child is this same test program with no arguments. main sees VORRELO_FILHO_MEMORIA and
    // runs filhoMemoria instead of the tests.
    filho.start(QCoreApplication::applicationFilePath(), {});
    // Allows up to two minutes for the child to receive and refuse some 300 MB.
    QVERIFY(filho.waitForFinished(120000));
    QCOMPARE(filho.exitCode(), 0);
    const QString saida = QString::fromUtf8(filho.readAllStandardOutput()).trimmed();
    const QStringList partes = saida.split(QLatin1Char(' '));
    QVERIFY2(partes.size() > 2, qPrintable(saida));
    // The child prints kilobytes, and dividing by 1024 gives megabytes. For example, 40960 and
    // 307200 give 40 and 300.
    const qint64 antesMb = partes[0].toLongLong() / 1024, picoMb = partes[1].toLongLong() / 1024;
    qInfo().noquote() << QStringLiteral("memória do cliente: %1 MB antes, pico %2 MB (+%3 MB; limite %4 MB)")
                             .arg(antesMb).arg(picoMb).arg(picoMb - antesMb).arg(limite >> 20);
    // section from index 2 takes everything after the second space, which is the message, spaces
    // and all.
    QCOMPARE(saida.section(QLatin1Char(' '), 2),
             QStringLiteral("A resposta do servidor 127.0.0.1:%1 ao evento \"Sobre\" passou do limite de 264 MB e foi descartada.")
                 .arg(bruto->porta()));
    // Peak growth may be at most the cap plus 16 MB. A body read whole, or a buffer growing past
    // the cap, would go well beyond that.
    QVERIFY2(picoMb - antesMb <= (limite >> 20) + 16, qPrintable(saida));
    bruto.reset();   // the client dropped the connection: the server's send has ended
}

// A kept connection is closed by the client once it has been idle for tempoOciosoMs (10 s in the
// product), by the program's event loop; the next event opens a new one. The server here never
// closes a connection itself.
void TestClienteEventos::conexaoOciosaFechada()
{
    // Checks the product default before lowering it for the test.
    QCOMPARE(ConfigTransporte().tempoOciosoMs, 10000);
    ServidorMantido servidor;
    ConfigTransporte c = m_rest.config();
    c.porta = servidor.porta();
    // 400 ms keeps the test short, while staying long enough for the 200 ms check below.
    c.tempoOciosoMs = 400;
    m_rest.configura(c);
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    QString erro;
    for (int i = 0; i < 3; ++i) {   // three events in a row share one connection
        ParametrosEvento params = cliente.criaParametros("Sobre");
        cliente.enviaEvento("Sobre", params, erro);
        QCOMPARE(params["Resposta"].comoTexto(), QStringLiteral("1.5"));
    }
    // Three events must share a single connection.
    QCOMPARE(servidor.conexoes(), 1);
    // qWait keeps processing events while it waits, so the idle close could happen here if it came
    // too early.
    QTest::qWait(200);
    QCOMPARE(servidor.fechadaApos(), qint64(-1));   // not idle long enough yet
    // QTRY_VERIFY_WITH_TIMEOUT also processes events while polling for up to 3 s, and the idle
    // close runs from the program's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(servidor.fechadaApos() >= 0, 3000);
    // The close must come no sooner than 380 ms, which leaves 20 ms for timer slack, and before
    // 1000 ms.
    QVERIFY2(servidor.fechadaApos() >= 380 && servidor.fechadaApos() < 1000, qPrintable(QString::number(servidor.fechadaApos())));

    ParametrosEvento params = cliente.criaParametros("Sobre");
    cliente.enviaEvento("Sobre", params, erro);
    QCOMPARE(params["Resposta"].comoTexto(), QStringLiteral("1.5"));
    // After the idle close, the next event opens a second connection; the four requests span both
    // connections.
    QCOMPARE(servidor.conexoes(), 2);
    QCOMPARE(servidor.pedidos(), 4);
}

void TestClienteEventos::nomesDesconhecidos()
{
    // Runs f and returns the ErroVorrelo message, or "sem exceção" if nothing was thrown.
    auto mensagemDe = [](const std::function<void()>& f) -> QString {
        try {
            f();
        } catch (const ErroVorrelo& e) {
            return e.mensagem();
        }
        return "sem exceção";
    };
    // An unknown client name throws already in the constructor.
    QCOMPARE(mensagemDe([&] { ClienteEventos c(m_rest, "DWClientEventsT02_ACAO"); }),
             QString("Cliente de eventos desconhecido: \"DWClientEventsT02_ACAO\"."));
    ClienteEventos cliente(m_rest, "DWClientEventsT04_MATE");
    QCOMPARE(mensagemDe([&] { cliente.criaParametros("ConsultaMaster"); }),
             QString("O evento \"ConsultaMaster\" não existe em \"TDM.DWServerEventsT04_MATE\"."));
    // Event names must match exactly: "consulta" is rejected, although parameter names ignore case
    // (see busca below).
    QCOMPARE(mensagemDe([&] { cliente.criaParametros("consulta"); }),
             QString("O evento \"consulta\" não existe em \"TDM.DWServerEventsT04_MATE\"."));
    ParametrosEvento params = cliente.criaParametros("Consulta");
    // operator[] with a name the event lacks throws, naming the event and the parameter.
    QCOMPARE(mensagemDe([&] { params["NumMaterial"].defineInteiro(1); }),
             QString("O evento \"Consulta\" não tem o parâmetro \"NumMaterial\"."));
    // busca returns a null pointer for an unknown name instead of throwing.
    QVERIFY(!params.busca("NumMaterial"));
    QCOMPARE(params.busca("filtro"), &params["Filtro"]);   // names without regard to case
    QString erro;
    QCOMPARE(mensagemDe([&] { cliente.enviaEvento("Apaga", params, erro); }),
             QString("O evento \"Apaga\" não existe em \"TDM.DWServerEventsT04_MATE\"."));
    // Parameters made for one event are rejected by another event of the same client, before
    // anything is sent.
    QCOMPARE(mensagemDe([&] { cliente.enviaEvento("Grava", params, erro); }),
             QString("Os parâmetros do evento \"Consulta\" não servem para o evento \"Grava\"."));
    QVERIFY(m_servidor->pedidos().empty());   // nothing reached the server

    // The server-event object's name also names the client.
    ClienteEventos porObjeto(m_rest, "TDM.DWServerEventsT04_MATE");
    // Both names resolve to the same object, so its address is identical.
    QCOMPARE(&porObjeto.objeto(), &cliente.objeto());
}

void TestClienteEventos::valoresDeParametro()
{
    // A separate client that is never configured: this test only converts values and never sends a
    // request.
    ClienteREST rest;
    ClienteEventos usuarios(rest, "DWClientEventsT01_USUA");
    ParametrosEvento exclui = usuarios.criaParametros("Exclui");
    Parametro& flag = exclui["Flag"];
    // An unset parameter is null, reads as empty text and as 0.
    QVERIFY(flag.nulo());
    QCOMPARE(flag.comoTexto(), QString());
    QCOMPARE(flag.comoInteiro(), 0);
    // A text given to an integer parameter is trimmed and stored as the number 18, not as text.
    flag.defineTexto(" 18 ");
    QCOMPARE(flag.valorJson(), QJsonValue(18));
    QCOMPARE(flag.comoTexto(), QString("18"));
    // 9,000,000,000 does not fit in 32 bits; it must come back exactly.
    flag.defineInteiro(9000000000LL);
    QCOMPARE(flag.comoInteiro(), 9000000000LL);
    // true in an integer parameter reads as 1.
    flag.defineBooleano(true);
    QCOMPARE(flag.comoInteiro(), 1);
    flag.limpa();
    QVERIFY(flag.nulo());

    Parametro& resposta = exclui["Resposta"];
    resposta.defineTexto("OK");
    QCOMPARE(resposta.comoInteiro(), 0);   // a text that is not a number counts as zero
    resposta.defineTexto("-5");
    QCOMPARE(resposta.comoInteiro(), -5);
    resposta.defineBooleano(true);
    // A Boolean in a text parameter reads back as "true".
    QCOMPARE(resposta.comoTexto(), QString("true"));
    QVERIFY(resposta.comoBooleano());
    // A date in a text parameter is kept as dd/MM/yyyy text, with the midnight time dropped, and
    // still reads back as the same date-time.
    resposta.defineDataHora(QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    QCOMPARE(resposta.comoTexto(), QString("31/01/2024"));
    QCOMPARE(resposta.comoDataHora(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    // A text parameter also takes a dataset and returns it unchanged.
    resposta.defineTabela(tabelaExemplo("MemTable"));
    QCOMPARE(resposta.comoTabela(), tabelaExemplo("MemTable"));

    ParametrosEvento grava = usuarios.criaParametros("Grava");
    Parametro& tabela = grava["Tabela"];
    // An unset table reads as an empty object.
    QCOMPARE(tabela.comoTabela(), QJsonObject());
    const QByteArray texto = QJsonDocument(tabelaExemplo("MemTable")).toJson();
    tabela.defineTexto(QString::fromUtf8(texto));   // dataset text given as text
    QCOMPARE(tabela.valorJson(), QJsonValue(tabelaExemplo("MemTable")));
    QCOMPARE(QJsonDocument::fromJson(tabela.comoTexto().toUtf8()).object(), tabelaExemplo("MemTable"));
    // Empty text given to a table parameter makes it null.
    tabela.defineTexto("");
    QVERIFY(tabela.nulo());

    ClienteEventos conf(rest, "DWClientEventsT03_CONF");
    ParametrosEvento hora = conf.criaParametros("ServerTime");
    Parametro& resultado = hora["Resultado"];
    // A date-time parameter's JSON value is ISO text without a time zone.
    resultado.defineDataHora(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    QCOMPARE(resultado.valorJson(), QJsonValue("2024-02-29T13:05:09"));
    // Text in dd/MM/yyyy HH:mm:ss form is parsed into a date-time.
    resultado.defineTexto("01/03/2024 08:00:00");
    QCOMPARE(resultado.comoDataHora(), QDateTime(QDate(2024, 3, 1), QTime(8, 0)));

    ClienteEventos materiais(rest, "DWClientEventsT04_MATE");
    ParametrosEvento consulta = materiais.criaParametros("Consulta");
    // "TRUE" in capitals becomes true, and the integer 0 becomes false.
    consulta["Desativados"].defineTexto("TRUE");
    QCOMPARE(consulta["Desativados"].valorJson(), QJsonValue(true));
    consulta["Desativados"].defineInteiro(0);
    QCOMPARE(consulta["Desativados"].valorJson(), QJsonValue(false));
}

void TestClienteEventos::conversoesRecusadas_data()
{
    QTest::addColumn<QString>("componente");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<int>("como");   // 0 text "x1", 1 integer, 2 Boolean, 3 date-time, 4 table
    // The exact message the refused setter must throw.
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("texto em inteiro") << "DWClientEventsT04_MATE" << "Exclui" << "Flag" << 0
                                      << "Valor \"x1\" inválido para o parâmetro inteiro \"Flag\".";
    QTest::newRow("texto em lógico") << "DWClientEventsT04_MATE" << "Consulta" << "Desativados" << 0
                                     << "Valor \"x1\" inválido para o parâmetro lógico \"Desativados\".";
    QTest::newRow("texto em data e hora") << "DWClientEventsT03_CONF" << "ServerTime" << "Resultado" << 0
                                          << "Valor \"x1\" inválido para o parâmetro data e hora \"Resultado\".";
    // A text that is not a valid dataset is refused with its own message.
    QTest::newRow("texto em tabela") << "DWClientEventsT03_CONF" << "Grava" << "Tabela" << 0
                                     << "O parâmetro \"Tabela\" não recebeu um texto de tabela válido.";
    QTest::newRow("inteiro em tabela") << "DWClientEventsT03_CONF" << "Grava" << "Tabela" << 1
                                       << "O parâmetro tabela \"Tabela\" não aceita um valor inteiro.";
    QTest::newRow("lógico em data e hora") << "DWClientEventsT03_CONF" << "ServerTime" << "Resultado" << 2
                                           << "O parâmetro data e hora \"Resultado\" não aceita um valor lógico.";
    QTest::newRow("data em inteiro") << "DWClientEventsT04_MATE" << "Exclui" << "Flag" << 3
                                     << "O parâmetro inteiro \"Flag\" não aceita um valor de data e hora.";
    QTest::newRow("tabela em lógico") << "DWClientEventsT04_MATE" << "Consulta" << "Desativados" << 4
                                      << "O parâmetro lógico \"Desativados\" não aceita um valor de tabela.";
}

void TestClienteEventos::conversoesRecusadas()
{
    QFETCH(QString, componente);
    QFETCH(QString, evento);
    QFETCH(QString, parametro);
    QFETCH(int, como);
    ClienteEventos cliente(m_rest, componente);
    ParametrosEvento params = cliente.criaParametros(evento);
    Parametro& p = params[parametro];
    // Each case tries one setter, as chosen by the row's "como" column.
    try {
        switch (como) {
        case 0: p.defineTexto("x1"); break;
        case 1: p.defineInteiro(1); break;
        case 2: p.defineBooleano(true); break;
        case 3: p.defineDataHora(QDateTime(QDate(2024, 1, 1), QTime(0, 0))); break;
        default: p.defineTabela(tabelaExemplo("MemTable")); break;
        }
        // Reached only if the setter accepted the value.
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        QTEST(e.mensagem(), "mensagem");
    }
    QVERIFY(p.nulo());   // the refused value left nothing behind
}

int main(int argc, char** argv)
{
    // Checked before any QCoreApplication exists, because filhoMemoria builds its own.
    if (qEnvironmentVariableIsSet("VORRELO_FILHO_MEMORIA"))
        return filhoMemoria(argc, argv);
    QCoreApplication app(argc, argv);
    TestClienteEventos t;
    // Records this source file's path for QTest, which uses it to find test data next to the
    // source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_clienteeventos.moc"
