// The program's update from a local update source (an HTTP server on loopback): no source, a newer
// signed package installed, every kind of package that must be refused (bad signature, wrong digest,
// missing key, old version, no information file), an unreachable source, the login's silent check,
// and the server's own update refused. The server module is the real one.
#include "AmbienteFerramentas.h"

#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/Ligacoes.h"
#include "shell/T01_USUA_Login1.h"
#include "shell/tools/AtualizacaoCliente.h"
#include "shell/tools/SIS_FERR_Atuali.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QProcess>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <httplib.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

using namespace AmbienteFerramentas;

namespace {

// An update source: files served by path, and the paths asked for.
class FonteLocal {
public:
    FonteLocal()
    {
        m_srv.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            int atraso = 0;
            {
                std::lock_guard<std::mutex> trava(m_mutex);
                m_pedidos << QString::fromStdString(req.path);
                atraso = m_atrasos.value(QString::fromStdString(req.path));
            }
            if (atraso > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
            std::lock_guard<std::mutex> trava(m_mutex);
            const auto it = m_arquivos.constFind(QString::fromStdString(req.path));
            if (it == m_arquivos.constEnd()) {
                res.status = 404;
                return;
            }
            res.set_content(it->constData(), size_t(it->size()), "application/octet-stream");
        });
        m_porta = m_srv.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_srv.listen_after_bind(); });
    }
    ~FonteLocal()
    {
        m_srv.stop();
        m_thread.join();
    }
    QString url(const QString& caminho) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho); }
    void publica(const QString& caminho, const QByteArray& dados)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_arquivos[caminho] = dados;
    }
    // The answer to that path comes only after `ms` milliseconds.
    void atrasa(const QString& caminho, int ms)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_atrasos[caminho] = ms;
    }
    void limpa()
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_arquivos.clear();
        m_pedidos.clear();
        m_atrasos.clear();
    }
    QStringList pedidos()
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        return m_pedidos;
    }

private:
    httplib::Server m_srv;
    std::thread m_thread;
    int m_porta = 0;
    std::mutex m_mutex;
    QHash<QString, QByteArray> m_arquivos;
    QHash<QString, int> m_atrasos;
    QStringList m_pedidos;
};

// An update source that accepts connections and never answers a byte: it only tells how many
// connections it took and how many of them the client still keeps open.
class FonteMuda {
public:
    FonteMuda()
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in end{};
        end.sin_family = AF_INET;
        end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tam = sizeof end;
        ::bind(m_escuta, reinterpret_cast<sockaddr*>(&end), sizeof end);
        ::listen(m_escuta, 8);
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&end), &tam);
        m_porta = ntohs(end.sin_port);
    }
    ~FonteMuda()
    {
        for (int s : m_conexoes)
            ::close(s);
        ::close(m_escuta);
    }
    QString url(const QString& esquema = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/Vorrelo1.inf").arg(esquema).arg(m_porta);
    }
    int aceitas()
    {
        for (int s; (s = ::accept4(m_escuta, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            m_conexoes << s;
        return int(m_conexoes.size());
    }
    // Connections the client has not closed (what it sent is read and left unanswered).
    int abertas()
    {
        aceitas();
        int n = 0;
        for (int s : m_conexoes) {
            char lixo[4096];
            ssize_t lido;
            while ((lido = ::recv(s, lixo, sizeof lixo, 0)) > 0) {
            }
            if (lido < 0 && errno == EAGAIN)
                ++n;
        }
        return n;
    }

private:
    int m_escuta = -1;
    int m_porta = 0;
    QList<int> m_conexoes;
};

struct Chaves {
    QByteArray publica, secreta;
    Chaves()
    {
        publica.resize(crypto_sign_PUBLICKEYBYTES);
        secreta.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publica.data()), reinterpret_cast<unsigned char*>(secreta.data()));
    }
    QByteArray assina(const QByteArray& mensagem) const
    {
        QByteArray s(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(s.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(mensagem.constData()), quint64(mensagem.size()),
                             reinterpret_cast<const unsigned char*>(secreta.constData()));
        return s;
    }
};

// A .tar.gz of these files (relative path -> contents).
QByteArray empacota(const QList<QPair<QString, QByteArray>>& arquivos)
{
    QTemporaryDir dir;
    for (const auto& [nome, dados] : arquivos) {
        const QString caminho = dir.filePath(nome);
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(dados);
    }
    const QString pacote = dir.filePath(QStringLiteral("pacote.tar.gz"));
    QProcess tar;
    QStringList args{QStringLiteral("-czf"), pacote, QStringLiteral("-C"), dir.path()};
    for (const auto& a : arquivos)
        args << a.first;
    tar.start(QStringLiteral("tar"), args);
    tar.waitForFinished();
    QFile f(pacote);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray info(int versao, const QString& pacote, const QByteArray& sha256, const QByteArray& assinatura)
{
    return QStringLiteral("; Vorrelo\n[Atualizacao]\nVersao=%1\nPacote=%2\nSHA256=%3\nAssinatura=%4\n")
        .arg(versao)
        .arg(pacote, QString::fromLatin1(sha256.toHex()), QString::fromLatin1(assinatura.toBase64()))
        .toUtf8();
}

QByteArray sha(const QByteArray& d)
{
    return QCryptographicHash::hash(d, QCryptographicHash::Sha256);
}

// Every file under the program folder, but the settings and the fake program.
QStringList arquivosDoPrograma()
{
    QStringList r;
    QDirIterator it(pastaPrograma(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pastaPrograma()).relativeFilePath(it.next());
    r.removeAll(QStringLiteral("Config1.ini"));
    r.sort();
    return r;
}

// The login's silent check, waited for: true when it found a newer version.
bool haAtualizacao()
{
    bool ha = false;
    QObject dono;
    QPointer<QObject> verificacao = Ligacoes::VerificaAtualizacao(&dono, [&ha] { ha = true; });
    if (verificacao && !QTest::qWaitFor([&] { return verificacao.isNull(); }, 20000))
        qWarning("the update check did not end");
    return ha;
}

// Types one key into whatever has the keyboard focus, as the user's keyboard would ("\r": Enter). When
// a dialog has just closed, the keyboard goes back to the window left on top, as a desktop gives it
// (the test platform leaves no window active then).
void teclaNoFoco(QChar c)
{
    if (!QApplication::activeWindow())
        if (QWidget* topo = QApplication::activeModalWidget()) {
            topo->activateWindow();
            QTest::qWaitForWindowActive(topo, 1000);
        }
    QWidget* foco = QApplication::focusWidget();
    if (!foco)
        foco = QApplication::activeWindow();
    if (!foco)
        return;
    if (c == QLatin1Char('\r'))
        QTest::keyClick(foco, Qt::Key_Return);
    else
        QTest::keyClick(foco, c.toLatin1());
}

} // namespace

class TstAtualizacao : public QObject {
    Q_OBJECT
    ServidorTeste m_srv;
    std::unique_ptr<FonteLocal> m_fonte;
    Chaves m_chaves;
    Chaves m_outras;
    QByteArray m_pacote;

    // Config1.ini pointing at the server and at this update source (empty: no source).
    void configura(const QString& fonte, const QByteArray& chave, const QString& usuario = QStringLiteral("ADMIN"),
                   const QString& senha = QStringLiteral("ADMIN"))
    {
        QStringList extras;
        if (!fonte.isEmpty())
            extras << QStringLiteral("FonteAtualizacao=") + fonte;
        if (!chave.isEmpty())
            extras << QStringLiteral("ChaveAtualizacao=") + QString::fromLatin1(chave.toBase64());
        configParaServidor(m_srv, extras);
        DM->ConfiguraAcessoServidor();
        QVERIFY(entra(usuario, senha));
        limpaDialogos();
    }
    // A newer signed version (28) at the update source.
    void publicaVersao28()
    {
        const QString nome = QStringLiteral("Vorrelo1-28.tar.gz");
        m_fonte->publica(QStringLiteral("/") + nome, m_pacote);
        m_fonte->publica(QStringLiteral("/Vorrelo1.inf"),
                         info(28, nome, sha(m_pacote), m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(28, nome, sha(m_pacote)))));
    }
    // Runs the update window's OK and answers the restart question with No.
    QStringList atualiza()
    {
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        TFormSIS_FERR_Atuali janela;
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela))
            return {QStringLiteral("janela não apareceu")};
        janela.BotaoOK->click();
        if (janela.isVisible())
            return dialogos() << QStringLiteral("janela continua aberta");
        return dialogos();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sodium_init() >= 0);
        prepara();
        QVERIFY2(m_srv.inicia(), qPrintable(m_srv.erro()));
        configParaServidor(m_srv);
        QVERIFY(dm());
        QString erro;
        QVERIFY2(criaUsuarioRestrito(m_srv, QStringLiteral("OPERADOR"), QStringLiteral("SENHA1"),
                                     {QStringLiteral("Atualização")}, &erro)
                     > 1,
                 qPrintable(erro));
        m_fonte = std::make_unique<FonteLocal>();
        m_pacote = empacota({{QStringLiteral("NOVIDADES-28.txt"), QByteArray("versão 28\n")},
                             {QStringLiteral("dados/modelo.txt"), QByteArray("modelo novo\n")},
                             {QStringLiteral("Config1.ini"), QByteArray("[INDICE]\nHost=intruso\n")}});
        QVERIFY(m_pacote.size() > 0);
    }
    void init()
    {
        m_fonte->limpa();
        for (const QString& f : arquivosDoPrograma())
            QFile::remove(pastaPrograma() + f);
        QDir(pastaPrograma() + QStringLiteral("dados")).removeRecursively();
        QDir(pastaPrograma() + QStringLiteral("Atualizacoes")).removeRecursively();
    }

    void semFonte()
    {
        configura(QString(), m_chaves.publica);
        QCOMPARE(atualiza(), QStringList{QStringLiteral("informacao|Não existe atualização disponível no momento.")});
        QVERIFY(!haAtualizacao());
        QVERIFY(!Ligacoes::VerificaAtualizacao(this, [] {}));   // nothing to check: no thread is started
    }

    void novaVersaoInstalada()
    {
        m_fonte->publica(QStringLiteral("/vorrelo/Vorrelo1-28.tar.gz"), m_pacote);
        m_fonte->publica(QStringLiteral("/vorrelo/Vorrelo1.inf"),
                         info(28, QStringLiteral("Vorrelo1-28.tar.gz"), sha(m_pacote),
                              m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(28, QStringLiteral("Vorrelo1-28.tar.gz"),
                                                                                        sha(m_pacote)))));
        configura(m_fonte->url(QStringLiteral("/vorrelo/Vorrelo1.inf")), m_chaves.publica);
        const QString iniAntes = leConfig();

        // The login's silent check sees it.
        QVERIFY(haAtualizacao());
        QVERIFY(dialogos().isEmpty());

        const QStringList d = atualiza();
        QCOMPARE(d.size(), 2);
        QVERIFY2(d[0].startsWith(QStringLiteral("informacao|Existe uma nova versão do Vorrelo (atualização 28).")),
                 qPrintable(d[0]));
        QVERIFY(d[0].contains(QStringLiteral("Após completar a atualização, execute a opção \"Reordenar Arquivos\" do menu Ferramentas.")));
        QCOMPARE(d[1], QStringLiteral("confirmacao|A atualização foi instalada.\rDeseja reiniciar o programa agora ?"));

        // The package's files are in the program folder; its Config1.ini is not; nothing is left behind
        // but the number of the update installed.
        QCOMPARE(arquivosDoPrograma(), (QStringList{QStringLiteral("Atualizacoes/instalada"), QStringLiteral("NOVIDADES-28.txt"),
                                                    QStringLiteral("dados/modelo.txt")}));
        QFile novidades(pastaPrograma() + QStringLiteral("NOVIDADES-28.txt"));
        QVERIFY(novidades.open(QIODevice::ReadOnly));
        QCOMPARE(novidades.readAll(), QByteArray("versão 28\n"));
        QCOMPARE(leConfig(), iniAntes);
        QCOMPARE(m_fonte->pedidos(), (QStringList{QStringLiteral("/vorrelo/Vorrelo1.inf"), QStringLiteral("/vorrelo/Vorrelo1.inf"),
                                                  QStringLiteral("/vorrelo/Vorrelo1-28.tar.gz")}));

        // Installed, it is no longer offered (the package did not replace the program file itself):
        // neither at the login nor by the window; a greater one is.
        QVERIFY(!haAtualizacao());
        limpaDialogos();
        QCOMPARE(atualiza(), QStringList{QStringLiteral("informacao|Não existe atualização disponível no momento.")});
        m_fonte->publica(QStringLiteral("/vorrelo/Vorrelo1.inf"),
                         info(29, QStringLiteral("Vorrelo1-28.tar.gz"), sha(m_pacote),
                              m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(29, QStringLiteral("Vorrelo1-28.tar.gz"),
                                                                                        sha(m_pacote)))));
        QVERIFY(haAtualizacao());
    }

    void recusadas_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("pedePacote");
        const QString naoVerificada = QStringLiteral("erro|A atualização obtida não pôde ser verificada e foi descartada.");
        const QString nenhuma = QStringLiteral("informacao|Não existe atualização disponível no momento.");
        QTest::newRow("assinatura de outra chave") << 28 << QStringLiteral("outraChave") << naoVerificada << false;
        QTest::newRow("versão alterada após a assinatura") << 29 << QStringLiteral("versaoAlterada") << naoVerificada << false;
        QTest::newRow("SHA-256 que não confere") << 28 << QStringLiteral("shaErrado") << naoVerificada << true;
        QTest::newRow("sem chave pública") << 28 << QStringLiteral("semChave") << naoVerificada << false;
        QTest::newRow("informação ilegível") << 28 << QStringLiteral("lixo") << naoVerificada << false;
        QTest::newRow("pacote fora da pasta") << 28 << QStringLiteral("caminho") << naoVerificada << false;
        QTest::newRow("mesma versão") << 27 << QStringLiteral("normal") << nenhuma << false;
        QTest::newRow("sem arquivo de informações") << 28 << QStringLiteral("semInfo") << nenhuma << false;
    }
    // Nothing that fails a check is unpacked or installed.
    void recusadas()
    {
        QFETCH(int, versao);
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(bool, pedePacote);
        const QString nomePacote = caso == QLatin1String("caminho") ? QStringLiteral("../Vorrelo1.tar.gz")
                                                                     : QStringLiteral("Vorrelo1.tar.gz");
        QByteArray digesto = sha(m_pacote);
        if (caso == QLatin1String("shaErrado"))
            digesto = sha("outro pacote");
        const Chaves& quemAssina = caso == QLatin1String("outraChave") ? m_outras : m_chaves;
        const int versaoAssinada = caso == QLatin1String("versaoAlterada") ? 28 : versao;
        const QByteArray assinatura =
            quemAssina.assina(VerificadorAtualizacao::MensagemAssinada(versaoAssinada, nomePacote, digesto));
        QByteArray texto = info(versao, nomePacote, digesto, assinatura);
        if (caso == QLatin1String("lixo"))
            texto = "<html>não encontrado</html>";
        m_fonte->publica(QStringLiteral("/Vorrelo1.tar.gz"), m_pacote);
        if (caso != QLatin1String("semInfo"))
            m_fonte->publica(QStringLiteral("/Vorrelo1.inf"), texto);
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")),
                  caso == QLatin1String("semChave") ? QByteArray() : m_chaves.publica);

        // Only a package with a valid signed statement is announced at login; its digest is checked
        // when it has been downloaded.
        QCOMPARE(haAtualizacao(), caso == QLatin1String("shaErrado"));
        m_fonte->limpa();
        m_fonte->publica(QStringLiteral("/Vorrelo1.tar.gz"), m_pacote);
        if (caso != QLatin1String("semInfo"))
            m_fonte->publica(QStringLiteral("/Vorrelo1.inf"), texto);

        const QStringList d = atualiza();
        QCOMPARE(d.value(d.size() - 1), mensagem);
        // The digest is known wrong only after the download: the new version was announced before.
        QCOMPARE(d.size(), caso == QLatin1String("shaErrado") ? 2 : 1);
        QCOMPARE(m_fonte->pedidos().contains(QStringLiteral("/Vorrelo1.tar.gz")), pedePacote);
        QVERIFY2(arquivosDoPrograma().isEmpty(), qPrintable(arquivosDoPrograma().join(QLatin1Char(','))));
    }

    void fonteInacessivel()
    {
        configura(QStringLiteral("http://127.0.0.1:%1/Vorrelo1.inf").arg(portaFechada()), m_chaves.publica);
        QVERIFY(!haAtualizacao());
        QCOMPARE(atualiza(), QStringList{QStringLiteral("erro|Ocorreu um erro na atualização.\rCausas possíveis:\r"
                                                        "Houve um problema na conexão com a internet.")});
    }

    // The server refuses its own update: its answer, then what became of the program's own update
    // (from the tools menu, with a session); the window closes.
    void servidorRecusa()
    {
        configura(QString(), m_chaves.publica, QStringLiteral("OPERADOR"), QStringLiteral("SENHA1"));
        QCOMPARE(atualiza(), (QStringList{QStringLiteral("erro|Acesso negado: Atualização."),
                                          QStringLiteral("informacao|Não existe atualização disponível no momento.")}));

        // A newer version installed while the server refuses its step: both are told, the
        // installation last with its restart question.
        m_fonte->publica(QStringLiteral("/Vorrelo1-28.tar.gz"), m_pacote);
        m_fonte->publica(QStringLiteral("/Vorrelo1.inf"),
                         info(28, QStringLiteral("Vorrelo1-28.tar.gz"), sha(m_pacote),
                              m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(28, QStringLiteral("Vorrelo1-28.tar.gz"),
                                                                                        sha(m_pacote)))));
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")), m_chaves.publica, QStringLiteral("OPERADOR"),
                  QStringLiteral("SENHA1"));
        const QStringList d = atualiza();
        QCOMPARE(d.size(), 3);
        QVERIFY(d[0].startsWith(QStringLiteral("informacao|Existe uma nova versão do Vorrelo (atualização 28).")));
        QCOMPARE(d.mid(1), (QStringList{QStringLiteral("erro|Acesso negado: Atualização."),
                                        QStringLiteral("confirmacao|A atualização foi instalada.\rDeseja reiniciar o programa agora ?")}));
        QCOMPARE(arquivosDoPrograma(), (QStringList{QStringLiteral("Atualizacoes/instalada"), QStringLiteral("NOVIDADES-28.txt"),
                                                    QStringLiteral("dados/modelo.txt")}));
    }

    // The update offered by the login window, before anybody logged in: the user takes it and sees
    // what became of it; the server's own step is not asked for without a session (it would only be
    // refused), so its refusal never hides the outcome.
    void loginOfereceEAtualiza_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("esperado");   // the dialogs after the offer and the update window's notice
        QTest::newRow("instalada") << "normal"
                                   << QStringList{QStringLiteral("confirmacao|A atualização foi instalada.\rDeseja reiniciar o programa agora ?")};
        QTest::newRow("pacote adulterado") << "shaErrado"
                                           << QStringList{QStringLiteral("erro|A atualização obtida não pôde ser verificada e foi descartada.")};
    }
    void loginOfereceEAtualiza()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, esperado);
        const QString nome = QStringLiteral("Vorrelo1-28.tar.gz");
        m_fonte->publica(QStringLiteral("/") + nome, caso == QLatin1String("shaErrado") ? m_pacote + "adulterado" : m_pacote);
        m_fonte->publica(QStringLiteral("/Vorrelo1.inf"),
                         info(28, nome, sha(m_pacote), m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(28, nome, sha(m_pacote)))));
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")), m_chaves.publica);
        DM->RESTClientPooler1.limpaSessao();   // at the login window nobody has logged in yet
        DM->vDicaSenha = false;
        const QString logAntes = m_srv.log();
        GanchosTeste::defineRespostas({QStringLiteral("7")});   // no restart now
        // The update window opens over the login window: press its button.
        bool atualizou = false;
        QTimer clica;
        connect(&clica, &QTimer::timeout, this, [&] {
            if (auto* janela = qobject_cast<TFormSIS_FERR_Atuali*>(QApplication::activeModalWidget()); janela && !atualizou) {
                atualizou = true;
                janela->BotaoOK->click();
            }
        });
        clica.start(20);
        TFormT01_USUA_Login1 login;
        login.show();
        // The offer shows in the login window; the user takes it.
        QTRY_VERIFY_WITH_TIMEOUT(login.PainelAtualizacao->isVisible(), 20000);
        login.BotaoAceitaAtualizacao->click();
        QTRY_VERIFY_WITH_TIMEOUT(atualizou && !qobject_cast<TFormSIS_FERR_Atuali*>(QApplication::activeModalWidget()), 20000);
        QTRY_VERIFY(dialogos().size() >= 1 + esperado.size());
        const QStringList d = dialogos();
        QVERIFY2(d.value(0).startsWith(QStringLiteral("informacao|Existe uma nova versão do Vorrelo (atualização 28).")),
                 qPrintable(d.value(0)));
        QCOMPARE(d.mid(1), esperado);
        QVERIFY(!login.PainelAtualizacao->isVisible());
        QCOMPARE(arquivosDoPrograma().contains(QStringLiteral("NOVIDADES-28.txt")), caso == QLatin1String("normal"));
        QCOMPARE(arquivosDoPrograma().isEmpty(), caso != QLatin1String("normal"));
        // Nothing was asked of the server without a session.
        QCOMPARE(m_srv.log().mid(logAntes.size()).count(QStringLiteral("AtualizaServidor")), 0);
    }

    // The login window offers an update it found.
    void loginOferece()
    {
        m_fonte->publica(QStringLiteral("/Vorrelo1.tar.gz"), m_pacote);
        m_fonte->publica(QStringLiteral("/Vorrelo1.inf"),
                         info(30, QStringLiteral("Vorrelo1.tar.gz"), sha(m_pacote),
                              m_chaves.assina(VerificadorAtualizacao::MensagemAssinada(30, QStringLiteral("Vorrelo1.tar.gz"),
                                                                                        sha(m_pacote)))));
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")), m_chaves.publica);
        DM->vDicaSenha = false;
        TFormT01_USUA_Login1 login;
        login.show();
        QTRY_VERIFY(login.PainelAtualizacao->isVisible());
        auto* texto = login.PainelAtualizacao->findChild<QLabel*>(QStringLiteral("TextoAtualizacao"));
        QVERIFY(texto);
        QCOMPARE(texto->text(), QStringLiteral("Já se encontra disponível uma nova atualização para esta versão.\n"
                                               "Deseja realizar a atualização ?"));
        QVERIFY(dialogos().isEmpty());
        // Declined: the notice goes, nothing is installed.
        login.BotaoRecusaAtualizacao->click();
        QVERIFY(!login.PainelAtualizacao->isVisible());
        QVERIFY(arquivosDoPrograma().isEmpty());
    }

    // The offer never takes a key meant for the login: whether it comes while the user types his
    // name, or while an error of a wrong password is up (and he closes it and types again), what he
    // types goes into the name; a typed "N" declines nothing. Real dialogs, real focus.
    void ofertaNaoTomaOTeclado_data()
    {
        QTest::addColumn<bool>("aposErro");
        QTest::newRow("enquanto digita o nome") << false;
        QTest::newRow("ao fechar o erro de senha") << true;
    }
    void ofertaNaoTomaOTeclado()
    {
        QFETCH(bool, aposErro);
        publicaVersao28();
        if (aposErro)   // the answer comes while the error is up
            m_fonte->atrasa(QStringLiteral("/Vorrelo1.inf"), 1500);
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")), m_chaves.publica);
        DM->RESTClientPooler1.limpaSessao();
        DM->vDicaSenha = false;
        DM->vLogin = false;
        GanchosTeste::desativaRegistro();
        TFormT01_USUA_Login1 login;
        // The user's keys, one at a time, to whatever has the focus. They come from a timer: a modal
        // dialog runs a loop of its own. After a wrong password, Enter closes the error once the
        // answer has come meanwhile, and he types the name again at once; otherwise he types the
        // name as the offer comes.
        const QString teclas = aposErro ? QStringLiteral("\rNUNES") : QStringLiteral("NUNES");
        int proxima = 0;
        bool digitando = false;
        QElapsedTimer desdeResposta;
        QTimer teclado;
        connect(&teclado, &QTimer::timeout, this, [&] {
            if (proxima >= teclas.size() || digitando)
                return;
            QWidget* modal = QApplication::activeModalWidget();
            if (aposErro && proxima == 0) {
                auto* erro = qobject_cast<QMessageBox*>(modal);
                if (!erro || !erro->text().contains(QStringLiteral("Tentativa 1 de 3"))
                    || !m_fonte->pedidos().contains(QStringLiteral("/Vorrelo1.inf")))
                    return;
                if (!desdeResposta.isValid())
                    desdeResposta.start();
                if (desdeResposta.elapsed() < 2500)
                    return;
            } else if (!aposErro && proxima == 0 && !login.PainelAtualizacao->isVisible() && (!modal || modal == &login)) {
                return;
            }
            digitando = true;
            teclaNoFoco(teclas.at(proxima++));
            digitando = false;
        });
        teclado.start(60);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        if (aposErro) {
            login.frNome->setText(QStringLiteral("ADMIN"));
            login.frSenha->setText(QStringLiteral("ERRADA"));
            QTimer::singleShot(0, &login, &TFormT01_USUA_Login1::BotaoOKClick);
        } else {
            login.frNome->setFocus();
        }
        QTRY_VERIFY_WITH_TIMEOUT(proxima >= teclas.size(), 20000);
        QTest::qWait(300);
        teclado.stop();
        for (int i = 0; i < 5; ++i) {   // whatever is still up over the login window
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == &login)
                break;
            m->close();
            QTest::qWait(50);
        }
        GanchosTeste::ativaRegistro();
        QCOMPARE(login.frNome->text(), (aposErro ? QStringLiteral("ADMIN") : QString()) + QStringLiteral("NUNES"));
        QTRY_VERIFY_WITH_TIMEOUT(login.PainelAtualizacao->isVisible(), 10000);   // still offered: nothing declined it
    }

    // An answer that takes 11.5 s still comes within the check's 15 s.
    void respostaDemoradaAindaConta()
    {
        publicaVersao28();
        m_fonte->atrasa(QStringLiteral("/Vorrelo1.inf"), 11500);
        configura(m_fonte->url(QStringLiteral("/Vorrelo1.inf")), m_chaves.publica);
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(haAtualizacao());
        QVERIFY(relogio.elapsed() >= 11000);
    }

    // A source that takes the connection and never answers holds nothing up: the login window is in
    // use while the check still waits (the user logs in before the source has said a word), no offer
    // comes, and the window goes at once, stopping the check.
    void fonteMudaNaoPrendeOLogin_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::newRow("http") << "http";
        // The secure connection is never completed: the handshake waits for the source.
        QTest::newRow("https") << "https";
    }
    void fonteMudaNaoPrendeOLogin()
    {
        QFETCH(QString, esquema);
        FonteMuda muda;
        configura(muda.url(esquema), m_chaves.publica);
        DM->RESTClientPooler1.limpaSessao();
        DM->vDicaSenha = false;
        DM->vLogin = false;
        auto* login = new TFormT01_USUA_Login1;
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QTRY_COMPARE(muda.aceitas(), 1);
        QTest::keyClicks(login->frNome, QStringLiteral("ADMIN"));
        QTest::keyClicks(login->frSenha, QStringLiteral("ADMIN"));
        login->PngSpeedButton1->click();
        QVERIFY(DM->vLogin);
        QTest::qWait(50);
        QCOMPARE(muda.abertas(), 1);   // the check still waits for the source
        QVERIFY(dialogos().isEmpty());

        // The window goes at once: nothing waits for the check (a handshake under way included).
        QElapsedTimer relogio;
        relogio.start();
        delete login;
        QVERIFY2(relogio.elapsed() < 1000, qPrintable(QString::number(relogio.elapsed())));
        if (esquema == QLatin1String("http"))   // a transfer under way is stopped at once
            QTRY_COMPARE(muda.abertas(), 0);
        QTest::qWait(50);
        QVERIFY(dialogos().isEmpty());
    }

    void formato()
    {
        VerificadorAtualizacao::Info i;
        QString erro;
        QVERIFY(!VerificadorAtualizacao::LeInfo("Versao=28\nPacote=a.tar.gz\n", i, &erro));
        QVERIFY(!erro.isEmpty());
        for (const char* nome : {"a/b.tar.gz", "../x", ".oculto", "a b.tar.gz", "pacote.tar.gz\r"})
            QVERIFY2(!VerificadorAtualizacao::NomePacoteValido(QString::fromUtf8(nome)), nome);
        QVERIFY(VerificadorAtualizacao::NomePacoteValido(QStringLiteral("Vorrelo1-28_linux.tar.gz")));
        QCOMPARE(VerificadorAtualizacao::LeChave(QString::fromLatin1(m_chaves.publica.toHex())), m_chaves.publica);
        QCOMPARE(VerificadorAtualizacao::LeChave(QString::fromLatin1(m_chaves.publica.toBase64())), m_chaves.publica);
        QVERIFY(VerificadorAtualizacao::LeChave(QStringLiteral("curta")).isEmpty());
        QCOMPARE(VerificadorAtualizacao::VersaoAtual, 27);
    }
};

QTEST_MAIN(TstAtualizacao)
#include "tst_ferramentas_atualizacao.moc"
