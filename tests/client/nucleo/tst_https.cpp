// The client on another computer over HTTPS, as an installation sets it: Config1.ini names the
// server's certificate (a file in the program folder) or its SHA-256 fingerprint; the login and the
// settings row go over HTTPS to the real server module; a forged server is refused before the
// password leaves (the server logs every request it gets, and gets none).
#include "ServidorTeste.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/FuncTAB_USUA.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstHttpsCliente : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;   // the client's program folder (Config1.ini, the certificate)
    std::unique_ptr<ServidorTeste> m_servidor;

    void configura(const QByteArray& chaves)
    {
        QFile f(m_programa.filePath("Config1.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[INDICE]\nHost=127.0.0.1\nPorta=" + QByteArray::number(m_servidor->porta()) + "\n" + chaves);
    }

    static QString mensagemDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ErroVorrelo& e) {
            return e.mensagem();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programa.isValid());
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        ServidorTeste::Opcoes o;
        o.https = true;
        o.endereco = QStringLiteral("0.0.0.0");
        o.login = false;   // so that every ValidaUsuario in its log is one of this test's
        m_servidor = std::make_unique<ServidorTeste>(o);
        QVERIFY2(m_servidor->inicia(), qPrintable(m_servidor->erro()));
        QVERIFY(QFile::copy(m_servidor->certificado().certificado, m_programa.filePath("servidor.crt")));
    }

    // First, while the server's log holds no login at all.
    void servidorForjadoRecusado()
    {
        // The client expects another certificate than the one this server presents.
        QTemporaryDir outra;
        const CertificadoTeste legitimo = CertificadoTeste::gera(outra.path(), "legitimo");
        configura("ImpressaoDigitalHTTPS=" + legitimo.impressaoTexto().toUtf8() + "\n");
        TDM dm;
        const QString erro = mensagemDe([] { FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")); });
        QVERIFY2(erro.startsWith(QStringLiteral("O servidor 127.0.0.1:%1 não passou na verificação da conexão segura (HTTPS): "
                                                "a impressão digital SHA-256 do certificado dele").arg(m_servidor->porta())),
                 qPrintable(erro));
        QVERIFY(erro.endsWith(QStringLiteral("Nada foi enviado a ele.")));
        QCOMPARE(dm.vNumUsuario, 0);
        QVERIFY(!m_servidor->log().contains(QStringLiteral("T01_USUA.ValidaUsuario")));
    }

    void loginPorHttps_data()
    {
        QTest::addColumn<QByteArray>("chaves");
        QTest::newRow("certificado no Config1.ini") << QByteArray("CertificadoHTTPS=servidor.crt\n");
        QTest::newRow("impressão digital no Config1.ini")
            << ("ImpressaoDigitalHTTPS=" + m_servidor->certificado().impressaoTexto().toUtf8() + "\n");
    }
    void loginPorHttps()
    {
        QFETCH(QByteArray, chaves);
        configura(chaves);
        TDM dm;
        QVERIFY(dm.RESTClientPooler1.config().https());
        QCOMPARE(mensagemDe([] { FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")); }), QString());
        QCOMPARE(dm.vNumUsuario, 1);
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Consulta_CONF(dm.MemConfig); }), QString());
        QCOMPARE(dm.MemConfig.contaRegistros(), 1);
    }
};

QTEST_MAIN(TstHttpsCliente)
#include "tst_https.moc"
