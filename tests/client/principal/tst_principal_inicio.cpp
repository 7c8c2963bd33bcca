// End to end: the real Vorrelo1 started from a temporary program folder starts its own server module,
// logs in by script and reports its state. First start, login and its attempts, an unreachable
// server, rights applied from the server, the daily backup, a second copy, the password tip.
#include "Execucao.h"
#include "ServidorRoteiro.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/GanchosTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds a field definition; tamanho stays 0 for types without a length.
DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

// Both messages are compared whole. kRecusa is followed by "\rTentativa n de 3" for each counted
// failure, and kTerceira takes its place at the third.
const QString kTerceira = QStringLiteral("Terceira tentativa inválida. Por segurança o programa será encerrado");
const QString kRecusa = QStringLiteral("Usuário não cadastrado, desativado e/ou senha incorreta.");

// Reads a state-dump array as strings; a missing key gives an empty list.
QStringList textos(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& x : v.toArray())
        r << x.toString();
    return r;
}

// True only when something accepts a connection on that loopback port.
bool portaOcupada(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    const bool ocupada = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ocupada;
}

} // namespace

// Most cases run the real client from a PastaPrograma and judge it by its exit code, its dialog
// log and its state dump.
class TstPrincipalInicio : public QObject {
    Q_OBJECT
    // One program folder with its server module, shared by the login cases.
    std::unique_ptr<PastaPrograma> m_comum;
    // The port written in the shared folder's Config1.ini; direitosAplicados also starts a server
    // on it by hand.
    int m_portaComum = 0;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(programaCliente()), qPrintable(programaCliente()));
        QVERIFY2(QFile::exists(programaServidor()), qPrintable(programaServidor()));
        GanchosTeste::ativaRegistro();   // nothing of this process may wait on a dialog
        // The login cases share this folder, so its database and pid file carry over from case to
        // case.
        m_comum = std::make_unique<PastaPrograma>();
        m_portaComum = portaLivre();
        // Any letter case of "localhost" starts the local server module.
        m_comum->escreveConfig(QStringLiteral("LocalHost"), m_portaComum, {QStringLiteral("MostraDicaSenha=0")});
    }
    // Resetting runs PastaPrograma's destructor, which stops the shared folder's modules before
    // the process ends.
    void cleanupTestCase() { m_comum.reset(); }

    // No Config1.ini and no server module: the file is written with its defaults, and the program
    // stops because the module it should start is missing.
    void primeiroInicioSemModulo()
    {
        // false means no module copy beside the program, and no Config1.ini is written.
        PastaPrograma pasta(false);
        // Brace initialisation fills the first option, login, so "ADMIN:ADMIN" is the login
        // script.
        const Execucao r = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
        QVERIFY(r.terminou);
        QCOMPARE(r.codigo, 1);
        // A dialog reads "tipo|titulo|texto", with \r where the text breaks a line.
        QCOMPARE(r.dialogos, QStringList{QStringLiteral("sistema|Atenção|O módulo do servidor não foi localizado para "
                                                        "ser acessado.\rVerifique a diretiva ModuloServidor no CONFIG1.INI")});
        const QString p = pasta.pastaComBarra();
        // The defaults written: localhost on port 7780, the module and database in the program
        // folder, foto1.jpg, skin 1 and the SMTP port, in this order.
        QCOMPARE(pasta.leArquivo(QStringLiteral("Config1.ini")),
                 QStringLiteral("[INDICE]\nHost=localhost\nModuloServidor=") + p +
                     QStringLiteral("ServerVorrelo1\nPorta=7780\nMostraDicaSenha=1\nLocalVorreloDB=") + p +
                     QStringLiteral("VorreloDB.db3\nFoto=foto1.jpg\nSkin=1\nSMTP=587\n"));
        // The module never ran, so no pid was recorded.
        QVERIFY(pasta.modulosIniciados().isEmpty());
    }

    // A module file that cannot be run stops the program too.
    void moduloNaoExecutavel()
    {
        PastaPrograma pasta(false);
        // The file is created without the execute bit and holds plain text, so it cannot be
        // started.
        QFile falso(pasta.caminho(QStringLiteral("ServerVorrelo1")));
        QVERIFY(falso.open(QIODevice::WriteOnly));
        falso.write("isto não é um programa\n");
        falso.close();
        pasta.escreveConfig(QStringLiteral("localhost"), portaLivre());
        const Execucao r = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.dialogos, QStringList{QStringLiteral("sistema|Atenção|Ocorreu um erro ao executar o módulo do servidor.")});
    }

    // A server module that ends while it starts (here its database file is not one it can open) stops
    // the program with the module's own reason, as soon as it ends.
    void moduloTerminaAoIniciar()
    {
        PastaPrograma pasta;
        QFile banco(pasta.caminho(QStringLiteral("VorreloDB.db3")));
        QVERIFY(banco.open(QIODevice::WriteOnly));
        // Repeated to give a file of some size that is still no database.
        banco.write(QByteArray("isto não é um banco de dados").repeated(100));
        banco.close();
        pasta.escreveConfig(QStringLiteral("localhost"), portaLivre());
        QElapsedTimer relogio;
        relogio.start();
        const Execucao r = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
        // The program stops when the module ends, well inside 8 seconds, instead of waiting the
        // whole time for the port.
        QVERIFY(relogio.elapsed() < 8000);   // not the whole wait for the port
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.dialogos.size(), 1);
        const QString esperado = QStringLiteral("sistema|Atenção|Ocorreu um erro ao executar o módulo do servidor.\r"
                                                "Não foi possível abrir o banco ") + pasta.caminho(QStringLiteral("VorreloDB.db3"));
        // The module's reason follows the fixed first line after a carriage return, and the whole
        // text ends with a period.
        QVERIFY2(r.dialogos[0].startsWith(esperado) && r.dialogos[0].endsWith(QLatin1Char('.')), qPrintable(r.dialogos[0]));
        // In the user's language, not SQLite's.
        QVERIFY2(r.dialogos[0].contains(QStringLiteral("não é um banco de dados")) && !r.dialogos[0].contains(QStringLiteral("file is")),
                 qPrintable(r.dialogos[0]));
    }

    // Another program holds the local port (here a web server): the module cannot take it, and the
    // program stops with the module's reason before any login is sent to that program.
    void outroProgramaNaPorta()
    {
        // Config1.ini below names this listener's port, so the client's module is asked to serve
        // on a port that is already taken.
        ServidorRepetido web("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 26\r\n\r\n"
                             "<html><body>oi</body></html>");
        PastaPrograma pasta;
        pasta.escreveConfig(QStringLiteral("localhost"), web.porta(), {QStringLiteral("MostraDicaSenha=0")});
        const Execucao r = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
        QCOMPARE(r.codigo, 1);
        // No state dump means the program ended before any login.
        QVERIFY(r.estado.isEmpty());
        QCOMPARE(r.dialogos.size(), 1);
        const QString d = r.dialogos.value(0);
        const QString porta = QString::number(web.porta());
        QVERIFY2(d.startsWith(QStringLiteral("sistema|Atenção|Ocorreu um erro ao executar o módulo do servidor.\r")), qPrintable(d));
        // The module's own words name the port and the loopback address.
        QVERIFY2(d.contains(QStringLiteral("porta ") + porta + QStringLiteral(" em 127.0.0.1")), qPrintable(d));   // the module's reason
        QVERIFY2(d.endsWith(QStringLiteral("\rO programa que atende na porta ") + porta
                            + QStringLiteral(" deste computador não é o servidor do Vorrelo.")),
                 qPrintable(d));
    }

    // The whole first start of a new installation: defaults written, the module started from the
    // program folder on the default port, the tip, the initial user, the first backup.
    void primeiroInicioCompleto()
    {
        // The first start writes port 7780 as its default, so a busy port would fail the case for
        // reasons outside the program; the case is skipped instead.
        if (portaOcupada(7780))
            QSKIP("A porta padrão 7780 já está em uso neste computador.");
        PastaPrograma pasta;
        // The default picture is foto1.jpg, so the built one is copied beside the program for the
        // picture checks.
        QFile::copy(QFileInfo(programaCliente()).absolutePath() + QStringLiteral("/foto1.jpg"),
                    pasta.caminho(QStringLiteral("foto1.jpg")));
        OpcoesExecucao o;
        o.login = QStringLiteral("ADMIN:ADMIN");
        // VORRELO_HOJE fixes the program's day, which names the backup file and fills the date in
        // the status bar.
        o.hoje = QStringLiteral("2031-03-04");
        const Execucao r = executa(pasta, o);
        QVERIFY2(r.terminou && r.codigo == 0, r.saidaErro.constData());
        // One start, so one module pid is recorded.
        QCOMPARE(pasta.modulosIniciados().size(), 1);
        QVERIFY(QFile::exists(pasta.caminho(QStringLiteral("VorreloDB.db3"))));
        const QStringList dicas = r.doTipo(QStringLiteral("dica"));
        QCOMPARE(dicas.size(), 1);
        // MostraDicaSenha defaults to 1, so the first start shows the initial-password tip once.
        QVERIFY(dicas[0].startsWith(QStringLiteral("Senha inicial\r")));
        QVERIFY(dicas[0].contains(QStringLiteral("ADMIN com a senha ADMIN")));
        QCOMPARE(r.doTipo(QStringLiteral("informacao")).size(), 1);
        QVERIFY(r.doTipo(QStringLiteral("informacao"))[0].startsWith(QStringLiteral("Backup gerado com sucesso")));
        QVERIFY(r.doTipo(QStringLiteral("erro")).isEmpty());
        QVERIFY(r.doTipo(QStringLiteral("sistema")).isEmpty());   // a 1280 x 800 screen is wide enough

        QCOMPARE(r.estado[QStringLiteral("caption")].toString(), QStringLiteral("Vorrelo 1.5"));
        QCOMPARE(r.estado[QStringLiteral("estilo")].toString(), QStringLiteral("Cyan Night"));   // Skin=1
        QCOMPARE(r.estado[QStringLiteral("vNumUsuario")].toInt(), 1);
        QCOMPARE(r.estado[QStringLiteral("vHost")].toString(), QStringLiteral("localhost"));
        QCOMPARE(r.estado[QStringLiteral("vPorta")].toString(), QStringLiteral("7780"));
        QVERIFY(textos(r.estado[QStringLiteral("acoesDesabilitadas")]).isEmpty());
        // The number of actions in the dump is fixed here, so it must follow any action added or
        // removed.
        QCOMPARE(r.estado[QStringLiteral("acoes")].toObject().size(), 104);
        // Status bar fields: the program folder with a slash, the program name, the day as
        // day/month/year, the user, the host as written in Config1.ini, and an empty last field.
        QCOMPARE(textos(r.estado[QStringLiteral("statusBar")]),
                 (QStringList{pasta.pastaComBarra(), QStringLiteral("Vorrelo1"), QStringLiteral("04/03/2031"),
                              QStringLiteral("ADMIN"), QStringLiteral("localhost"), QString()}));
        // The tab caption is compared with its trailing blanks.
        QCOMPARE(textos(r.estado[QStringLiteral("abas")]), QStringList{QStringLiteral("Home      ")});
        QVERIFY(r.estado[QStringLiteral("sessaoAberta")].toBool());
        // No picture is named on the first start: the built-in one shows.
        QVERIFY(r.estado[QStringLiteral("imagemVisivel")].toBool());
        // The first backup is named after the fixed day and goes into a Backups folder.
        QVERIFY(QFile::exists(pasta.caminho(QStringLiteral("Backups/BackupVorrelo1-2031-03-04.db3"))));

        // The second start finds Config1.ini ("foto1.jpg" now named); its module serves the same database.
        const Execucao r2 = executa(pasta, o);
        QCOMPARE(r2.codigo, 0);
        QVERIFY(r2.estado[QStringLiteral("imagemVisivel")].toBool());
        // A second start on the same day makes no new backup.
        QVERIFY(r2.doTipo(QStringLiteral("informacao")).isEmpty());   // today's backup is done
        // A picture that cannot be read hides the picture.
        QFile::remove(pasta.caminho(QStringLiteral("foto1.jpg")));
        const Execucao r3 = executa(pasta, o);
        QCOMPARE(r3.codigo, 0);
        QVERIFY(!r3.estado[QStringLiteral("imagemVisivel")].toBool());
    }

    // A script holds user:password attempts separated by ';', one per login window. When it runs
    // out, the program leaves with code 0 and no state dump, as the "desistiu" row shows.
    void tentativasDeLogin_data()
    {
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("erros");
        QTest::addColumn<bool>("entrou");
        QTest::newRow("certo de primeira") << QStringLiteral("ADMIN:ADMIN") << 0 << QStringList{} << true;
        // Lower-case letters are raised, so admin:admin logs in as ADMIN.
        QTest::newRow("letras pequenas viram grandes") << QStringLiteral("admin:admin") << 0 << QStringList{} << true;
        QTest::newRow("dois erros e o certo")
            << QStringLiteral("ZE:1;ZE:2;ADMIN:ADMIN") << 0
            << QStringList{kRecusa + QStringLiteral("\rTentativa 1 de 3"), kRecusa + QStringLiteral("\rTentativa 2 de 3")}
            << true;
        // A blank name or password is refused with its own message and is not counted, so
        // "Tentativa 1 de 3" first appears at the third entry.
        QTest::newRow("brancos nao contam")
            << QStringLiteral(" :X;ADMIN: ;LUIZ:1;LUIZ:2;ADMIN:ADMIN") << 0
            << QStringList{QStringLiteral("O nome do usuário precisa ser informado."),
                           QStringLiteral("A senha do usuário precisa ser informada."),
                           kRecusa + QStringLiteral("\rTentativa 1 de 3"), kRecusa + QStringLiteral("\rTentativa 2 de 3")}
            << true;
        // The third counted failure ends the program with code 3, and the fourth entry is never
        // read.
        QTest::newRow("terceira encerra")
            << QStringLiteral("ADMIN:X;ADMIN:Y;ADMIN:Z;ADMIN:ADMIN") << 3
            << QStringList{kRecusa + QStringLiteral("\rTentativa 1 de 3"), kRecusa + QStringLiteral("\rTentativa 2 de 3"),
                           kTerceira}
            << false;
        QTest::newRow("desistiu") << QStringLiteral("ANA:1") << 0
                                  << QStringList{kRecusa + QStringLiteral("\rTentativa 1 de 3")} << false;
    }
    void tentativasDeLogin()
    {
        QFETCH(QString, roteiro);
        QFETCH(int, codigo);
        QFETCH(QStringList, erros);
        QFETCH(bool, entrou);
        // Every row runs in the shared folder, whose module uses m_portaComum.
        const Execucao r = executa(*m_comum, {roteiro});
        QVERIFY(r.terminou);
        QCOMPARE(r.codigo, codigo);
        QCOMPARE(r.doTipo(QStringLiteral("erro")), erros);
        // A state dump exists exactly when the login succeeded.
        QCOMPARE(!r.estado.isEmpty(), entrou);
        if (entrou) {
            QCOMPARE(r.estado[QStringLiteral("vUsuario")].toString(), QStringLiteral("ADMIN"));
            // The host shows with the letter case written in Config1.ini.
            QCOMPARE(textos(r.estado[QStringLiteral("statusBar")]).value(4), QStringLiteral("LocalHost"));
        }
        QVERIFY(r.doTipo(QStringLiteral("dica")).isEmpty());   // MostraDicaSenha=0
        // Every run starts its module, which ends with it.
        QVERIFY(!m_comum->modulosIniciados().isEmpty());
    }

    // The server cannot be reached: each attempt says so and counts.
    void servidorInalcancavel_data()
    {
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<int>("codigo");
        // One unreachable attempt, then the script ends, so the code is 0. With three attempts,
        // the third ends the program with code 3.
        QTest::newRow("uma tentativa") << QStringLiteral("ADMIN:ADMIN") << 0;
        QTest::newRow("tres tentativas") << QStringLiteral("ADMIN:ADMIN;ADMIN:ADMIN;ADMIN:ADMIN") << 3;
    }
    void servidorInalcancavel()
    {
        QFETCH(QString, roteiro);
        QFETCH(int, codigo);
        PastaPrograma pasta;
        const int porta = portaLivre();
        pasta.escreveConfig(QStringLiteral("127.0.0.1"), porta, {QStringLiteral("MostraDicaSenha=0")});
        const Execucao r = executa(pasta, {roteiro});
        QCOMPARE(r.codigo, codigo);
        // The message names the host and port, and each attempt adds its count line.
        const QString semServidor = QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:%1.").arg(porta);
        const QStringList erros = r.doTipo(QStringLiteral("erro"));
        QCOMPARE(erros.value(0), semServidor + QStringLiteral("\rTentativa 1 de 3"));
        if (codigo == 3)
            QCOMPARE(erros, (QStringList{semServidor + QStringLiteral("\rTentativa 1 de 3"),
                                         semServidor + QStringLiteral("\rTentativa 2 de 3"), kTerceira}));
        QVERIFY(pasta.modulosIniciados().isEmpty());   // "127.0.0.1" is not started locally
        QVERIFY(r.estado.isEmpty());
    }

    // Screens narrower than 1024 pixels get a warning; the height plays no part.
    void telaEstreita_data()
    {
        QTest::addColumn<QSize>("tela");
        QTest::addColumn<bool>("aviso");
        // The bound is on the width alone: 1023 warns even with a height of 768, while 1024 does
        // not warn even with 600.
        QTest::newRow("1023 x 768") << QSize(1023, 768) << true;
        QTest::newRow("1024 x 600") << QSize(1024, 600) << false;
    }
    void telaEstreita()
    {
        QFETCH(QSize, tela);
        QFETCH(bool, aviso);
        PastaPrograma pasta(false);
        pasta.escreveConfig(QStringLiteral("127.0.0.1"), portaLivre(), {QStringLiteral("MostraDicaSenha=0")});
        OpcoesExecucao o;
        o.tela = tela;
        // One blank attempt is refused before any connection and the script ends, so the run exits
        // with 0 and only the screen check matters.
        o.login = QStringLiteral(" :");
        const Execucao r = executa(pasta, o);
        QCOMPARE(r.codigo, 0);
        const QStringList sistema = r.doTipo(QStringLiteral("sistema"));
        QCOMPARE(sistema.isEmpty(), !aviso);
        if (aviso)
            QCOMPARE(sistema[0], QStringLiteral("A resolução de vídeo mínima exigida pelo Vorrelo é 1024 x 768\r"
                                                "Este computador está com a resolução inferior ao necessário:\r"
                                                "Largura: 1023\rAltura: 768\rEsta diferença poderá provocar que "
                                                "parte das janelas não sejam exibidas corretamente."));
    }

    // A user's denied captions come from the server and disable exactly those actions.
    void direitosAplicados()
    {
        // The common folder's database served by a server module of its own, as on a server machine: the
        // test talks to it as the client's data module does, and the run below finds it serving (its own
        // module steps aside).
        QProcess servidor;
        servidor.setProgram(m_comum->caminho(QStringLiteral("ServerVorrelo1")));
        // The shared folder's module is started by hand on the shared port, working in that folder
        // so it serves that folder's database.
        servidor.setArguments({QStringLiteral("--porta"), QString::number(m_portaComum)});
        servidor.setWorkingDirectory(m_comum->caminho());
        servidor.setStandardOutputFile(QProcess::nullDevice());
        servidor.setStandardErrorFile(QProcess::nullDevice());
        servidor.start();
        QVERIFY(servidor.waitForStarted());
        // Para ends the server on every way out of this function, including a QVERIFY that returns
        // early.
        struct Para {
            QProcess& p;
            ~Para() { p.terminate(); p.waitForFinished(10000); }
        } para{servidor};
        // Waits up to 15 seconds for the server to listen before this process connects.
        QTRY_VERIFY_WITH_TIMEOUT(portaOcupada(m_portaComum), 15000);
        QTemporaryDir local;
        QFile ini(local.filePath(QStringLiteral("Config1.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[INDICE]\nHost=127.0.0.1\nPorta=%1\n").arg(m_portaComum).toUtf8());
        ini.close();
        qputenv("VORRELO_PASTA", local.path().toUtf8());
        TDM dm;
        // ADMIN is user number 1.
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        QCOMPARE(dm.vNumUsuario, 1);

        TabelaMemoria usuario;
        usuario.defineCampos({campo(QStringLiteral("T01_NumUsuario"), TipoCampo::Inteiro),
                              campo(QStringLiteral("T01_Usuario"), TipoCampo::Texto, 20),
                              campo(QStringLiteral("T01_Desativado"), TipoCampo::Booleano),
                              campo(QStringLiteral("T01_Senha"), TipoCampo::Texto, 20)});
        usuario.abre();
        usuario.adiciona();
        usuario.defineValor(u"T01_Usuario", QStringLiteral("MARIA"));
        usuario.defineValor(u"T01_Desativado", false);
        usuario.defineValor(u"T01_Senha", QStringLiteral("SEGREDO"));
        usuario.grava();
        // Valida_USUA checks the record before Grava_USUA writes it.
        FuncTAB_USUA::Valida_USUA(usuario);
        FuncTAB_USUA::Grava_USUA(usuario);

        TabelaMemoria lista;
        // Consulta_USUA looks up by the text "MAR"; MARIA is then located in that list and her
        // number read.
        FuncTAB_USUA::Consulta_USUA(lista, QStringLiteral("MAR"));
        QVERIFY(lista.localiza(QStringLiteral("T01_Usuario"), QStringLiteral("MARIA")));
        const qint64 maria = lista.comoInteiro(u"T01_NumUsuario");
        // Above 1, since the administrator is number 1.
        QVERIFY(maria > 1);

        TabelaMemoria direitos;
        direitos.defineCampos({campo(QStringLiteral("Check"), TipoCampo::Booleano),
                               campo(QStringLiteral("Categoria"), TipoCampo::Texto, 30),
                               campo(QStringLiteral("Opcao"), TipoCampo::Texto, 60),
                               campo(QStringLiteral("NumUsuario"), TipoCampo::Inteiro)});
        direitos.abre();
        // Checked captions deny access. As the disabled list below shows, "Por Grupo" covers two
        // actions, an unchecked caption denies nothing, and a caption matching no action is
        // ignored.
        const QList<QPair<QString, bool>> linhas{{QStringLiteral("Por Grupo"), true},
                                                 {QStringLiteral("Backup"), true},
                                                 {QStringLiteral("Configuração do Sistema"), true},
                                                 {QStringLiteral("Inclusão de Grupos"), false},
                                                 {QStringLiteral("Opção que não existe"), true}};
        for (const auto& [opcao, marcada] : linhas) {
            direitos.adiciona();
            direitos.defineValor(u"Check", marcada);
            direitos.defineValor(u"Categoria", QStringLiteral("teste"));
            direitos.defineValor(u"Opcao", opcao);
            direitos.defineValor(u"NumUsuario", maria);
            direitos.grava();
        }
        FuncTAB_USUA::GravaAcessos_USUA(direitos);
        TabelaMemoria lidas;
        QVERIFY(FuncTAB_USUA::ConsultaAcessos_USUA(maria, lidas));
        // Four of the five rows written come back for MARIA.
        QCOMPARE(lidas.contaRegistros(), 4);
        // The administrator has no rows, so the call returns false, yet it leaves the table open.
        QVERIFY(!FuncTAB_USUA::ConsultaAcessos_USUA(1, lidas));   // the administrator has none
        QVERIFY(lidas.aberta());

        // The settings ask for the desktop shortcut and give the decimal places.
        FuncTAB_CONF::Consulta_CONF(dm.MemConfig);
        // CriarAtalho makes the run write the desktop shortcut; the decimal places reappear in the
        // run's state dump.
        dm.MemConfig.defineValor(u"T03_CriarAtalho", true);
        dm.MemConfig.defineValor(u"T03_CasasDecQ", 3);
        dm.MemConfig.defineValor(u"T03_CasasDecV", 1);
        dm.MemConfig.grava();
        FuncTAB_CONF::Grava_CONF(dm.MemConfig);
        // The run's HOME is the shared program folder, so its desktop is this Desktop folder.
        QVERIFY(QDir().mkpath(m_comum->caminho(QStringLiteral("Desktop"))));

        // This run finds the server above already on the shared port.
        const Execucao r = executa(*m_comum, {QStringLiteral("MARIA:SEGREDO")});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.estado[QStringLiteral("vNumUsuario")].toInt(), int(maria));
        // Exactly the denied actions; "Por Grupo" accounts for both REL entries.
        QCOMPARE(textos(r.estado[QStringLiteral("acoesDesabilitadas")]),
                 (QStringList{QStringLiteral("FER_Backup"), QStringLiteral("FER_Configura"),
                              QStringLiteral("REL6_EntradasGrupos"), QStringLiteral("REL7_SaidasGrupos")}));
        // The category item bound to the settings action is greyed with it.
        bool achou = false;
        // The category item is looked up by its caption; if no item has it, achou stays false and
        // the case fails.
        for (const QJsonValue& c : r.estado[QStringLiteral("categorias")].toArray()) {
            const QJsonObject o = c.toObject();
            if (o[QStringLiteral("legenda")].toString() == QStringLiteral("Configuração")) {
                QVERIFY(!o[QStringLiteral("habilitado")].toBool());
                achou = true;
            }
        }
        QVERIFY(achou);
        QCOMPARE(r.estado[QStringLiteral("vCasasDecQtd")].toInt(), 3);
        QCOMPARE(r.estado[QStringLiteral("vCasasDecVal")].toInt(), 1);
        // The shortcut is named Vorrelo and runs the program from the shared folder.
        const QString atalho = m_comum->leArquivo(QStringLiteral("Desktop/Vorrelo.desktop"));
        QVERIFY2(atalho.contains(QStringLiteral("Exec=\"") + m_comum->pastaComBarra() + QStringLiteral("Vorrelo1\"")),
                 qPrintable(atalho));
        QVERIFY(atalho.contains(QStringLiteral("\nName=Vorrelo\n")));
        qunsetenv("VORRELO_PASTA");
    }

    // The daily backup runs once per day at the first activation, and sets the day on the server.
    void backupDiario()
    {
        PastaPrograma pasta;
        pasta.escreveConfig(QStringLiteral("localhost"), portaLivre(), {QStringLiteral("MostraDicaSenha=0")});
        OpcoesExecucao o;
        o.login = QStringLiteral("ADMIN:ADMIN");
        o.hoje = QStringLiteral("2030-01-15");
        const Execucao r1 = executa(pasta, o);
        QCOMPARE(r1.codigo, 0);
        const QStringList info = r1.doTipo(QStringLiteral("informacao"));
        QCOMPARE(info.size(), 1);
        QVERIFY(info[0].startsWith(QStringLiteral("Backup gerado com sucesso")));
        // The first activation of the day writes the backup.
        QVERIFY(QFile::exists(pasta.caminho(QStringLiteral("Backups/BackupVorrelo1-2030-01-15.db3"))));

        const Execucao r2 = executa(pasta, o);
        QCOMPARE(r2.codigo, 0);
        // Same day, same database: no second backup and no error.
        QVERIFY(r2.doTipo(QStringLiteral("informacao")).isEmpty());
        QVERIFY(r2.doTipo(QStringLiteral("erro")).isEmpty());
    }

    // A second copy in the same session refuses to run; the first is untouched.
    void segundaCopia()
    {
        PastaPrograma pasta;
        pasta.escreveConfig(QStringLiteral("localhost"), portaLivre(), {QStringLiteral("MostraDicaSenha=0")});
        QProcess primeira;
        OpcoesExecucao sem;
        // No state dump and no login script, so this copy stays at its login window.
        sem.estado = false;
        // A log file of its own keeps this copy's dialogs apart from the second copy's.
        primeira.setProcessEnvironment(ambienteExecucao(pasta, sem, pasta.caminho(QStringLiteral("primeira.log")), {}));
        primeira.setProgram(programaCliente());
        primeira.start();
        QVERIFY(primeira.waitForStarted());
        // It waits at its login window, holding the lock.
        const QString trava = pasta.pastaExecucao() + QStringLiteral("/SoftVorrelo1.OnlyOne.lock");
        // The lock in the private runtime folder shows the first copy is past its single-instance
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 20000);

        // Same folder, so the same runtime folder and the same lock: this copy finds the lock
        // held.
        const Execucao segunda = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
        // Exit code 2 marks the refusal.
        QCOMPARE(segunda.codigo, 2);
        QCOMPARE(segunda.dialogos, QStringList{QStringLiteral("sistema|Vorrelo|Este programa já está sendo executado "
                                                              "no seu computador.\rVeja na sua barra de tarefas.")});
        QVERIFY(segunda.estado.isEmpty());
        // The refusal leaves the first copy running; it is killed here, and its module stops when
        // the folder goes away.
        QCOMPARE(primeira.state(), QProcess::Running);
        primeira.kill();
        primeira.waitForFinished();
    }

    // The server module a run started ends with that run, however the run ends: a normal end, a kill, a
    // crash. Its port is free again for the next start.
    void moduloTerminaComOPrograma_data()
    {
        QTest::addColumn<int>("sinal");
        // 0 means an ordinary run through executa; the other signals are sent to a copy waiting at
        // its login window.
        QTest::newRow("fim normal") << 0;
        QTest::newRow("morto") << int(SIGKILL);
        QTest::newRow("falha") << int(SIGSEGV);
    }
    void moduloTerminaComOPrograma()
    {
        QFETCH(int, sinal);
        PastaPrograma pasta;
        const int porta = portaLivre();
        pasta.escreveConfig(QStringLiteral("localhost"), porta, {QStringLiteral("MostraDicaSenha=0")});
        if (sinal == 0) {
            const Execucao r = executa(pasta, {QStringLiteral("ADMIN:ADMIN")});
            QCOMPARE(r.codigo, 0);
        } else {
            QProcess programa;
            OpcoesExecucao sem;
            sem.estado = false;
            programa.setProcessEnvironment(ambienteExecucao(pasta, sem, pasta.caminho(QStringLiteral("dialogos.log")), {}));
            programa.setProgram(programaCliente());
            programa.start();
            QVERIFY(programa.waitForStarted());
            // At its login window, its module serving.
            QTRY_VERIFY_WITH_TIMEOUT(portaOcupada(porta), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pasta.pastaExecucao() + QStringLiteral("/SoftVorrelo1.OnlyOne.lock")), 20000);
            ::kill(pid_t(programa.processId()), sinal);
            QVERIFY(programa.waitForFinished(20000));
            // QProcess reports both SIGKILL and SIGSEGV as a crash exit.
            QCOMPARE(programa.exitStatus(), QProcess::CrashExit);
        }
        const QList<qint64> modulos = pasta.modulosIniciados();
        // Exactly one module was recorded for the run.
        QCOMPARE(modulos.size(), 1);
        // The module ends on its own once the program is gone; the folder's own stop only comes
        // later.
        QTRY_VERIFY_WITH_TIMEOUT(!processoVivo(modulos.first()), 20000);
        // Then the port no longer accepts connections.
        QTRY_VERIFY_WITH_TIMEOUT(!portaOcupada(porta), 5000);
    }

    // Rights that cannot be read end the program: it never runs without them.
    void direitosIlegiveis_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("causa");
        // Either a reported failure with status 200 or an HTTP error status must end the program.
        QTest::newRow("falha relatada") << 200 << QStringLiteral("Tabela de permissões indisponível.");
        QTest::newRow("erro do servidor") << 503 << QStringLiteral("O servidor respondeu com o erro HTTP 503.");
    }
    void direitosIlegiveis()
    {
        QFETCH(int, status);
        QFETCH(QString, causa);
        ServidorRoteiro roteiro;
        // The scripted login answers with user number 5 and a session header.
        ServidorRoteiro::Resposta login = ServidorRoteiro::sucesso({{QStringLiteral("Resposta"), QStringLiteral("5")}});
        login.cabecalhos.push_back({"X-Vorrelo-Sessao", "sessao-de-teste"});
        // The answers come in order: the login, a failed settings query, then the rights query
        // failing one way or the other.
        roteiro.roteiro({login, ServidorRoteiro::falha(QStringLiteral("Configuração indisponível.")),
                         status == 200 ? ServidorRoteiro::falha(causa) : ServidorRoteiro::http(status, causa)});
        // No module, so the client goes to the scripted server at 127.0.0.1.
        PastaPrograma pasta(false);
        pasta.escreveConfig(QStringLiteral("127.0.0.1"), roteiro.porta(), {QStringLiteral("MostraDicaSenha=0")});
        const Execucao r = executa(pasta, {QStringLiteral("ANA:1")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(r.estado.isEmpty());
        const QStringList erros = r.doTipo(QStringLiteral("erro"));
        // The settings failure is only reported, while the rights failure ends the program with
        // code 1.
        QCOMPARE(erros.size(), 2);
        QCOMPARE(erros[0], QStringLiteral("Não houve retorno de informações da tabela de configuração."));
        QVERIFY2(erros[1].startsWith(QStringLiteral("Não foi possível ler as permissões de acesso do usuário.\r")),
                 qPrintable(erros[1]));
        QVERIFY2(erros[1].endsWith(QStringLiteral("\rPor segurança o programa será encerrado.")), qPrintable(erros[1]));
        // For a reported failure, the server's cause is part of the message.
        if (status == 200)
            QVERIFY(erros[1].contains(causa));
        const auto pedidos = roteiro.pedidos();
        // Exactly three requests: the program sent nothing after the rights failed.
        QCOMPARE(int(pedidos.size()), 3);
        QCOMPARE(QString::fromStdString(pedidos[2].caminho), QStringLiteral("/TDM.DWServerEventsT01_USUA/ConsultaAcessos"));
        // The rights query carries the user number from the login answer, as text, and the session
        // header from the login.
        QCOMPARE(pedidos[2].json().value(QStringLiteral("NumUsuario")).toString(), QStringLiteral("5"));
        QCOMPARE(pedidos[2].cabecalho("X-Vorrelo-Sessao"), QStringLiteral("sessao-de-teste"));
    }

    // "Não mostrar mais essa informação" writes MostraDicaSenha=0 and the tip stays away next time.
    void dicaNaoMostrarMais()
    {
        PastaPrograma pasta(false);
        // Config1.ini has no MostraDicaSenha key, so the tip is shown.
        pasta.escreveConfig(QStringLiteral("127.0.0.1"), portaLivre());
        OpcoesExecucao o;
        // A blank attempt ends the run after the tip, so no server is needed.
        o.login = QStringLiteral(" :");
        const Execucao r1 = executa(pasta, o);
        QCOMPARE(r1.doTipo(QStringLiteral("dica")).size(), 1);
        QVERIFY(!pasta.leArquivo(QStringLiteral("Config1.ini")).contains(QStringLiteral("MostraDicaSenha")));
        // The answer "marcar" ticks the tip's "Não mostrar mais" box.
        o.respostas = {QStringLiteral("marcar")};
        const Execucao r2 = executa(pasta, o);
        QCOMPARE(r2.doTipo(QStringLiteral("dica")).size(), 1);
        const QString ini = pasta.leArquivo(QStringLiteral("Config1.ini"));
        // The key is added on a line of its own, and the lines before it stay as written.
        QVERIFY(ini.contains(QStringLiteral("\nMostraDicaSenha=0\n")));
        QVERIFY(ini.startsWith(QStringLiteral("[INDICE]\nHost=127.0.0.1\n")));
        o.respostas.clear();
        const Execucao r3 = executa(pasta, o);
        // With the key set to 0, the tip no longer shows.
        QVERIFY(r3.doTipo(QStringLiteral("dica")).isEmpty());
    }
};

// QTEST_MAIN provides main; initTestCase and cleanupTestCase run once, before and after all the
// other slots.
QTEST_MAIN(TstPrincipalInicio)
#include "tst_principal_inicio.moc"
