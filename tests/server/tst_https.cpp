// The server over HTTPS against the real program: with a certificate and key it speaks only HTTPS
// (login and queries through the event client, which verifies it); settings that cannot work stop it
// at start with one line; without them it speaks plain HTTP and warns once when it serves the network.
#include "ServidorTeste.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TstHttps : public QObject {
    Q_OBJECT

private slots:
    void loginEConsultaPorHttps()
    {
        ServidorTeste::Opcoes o;
        o.https = true;
        o.endereco = QStringLiteral("0.0.0.0");
        ServidorTeste s(o);
        QVERIFY2(s.inicia(), qPrintable(s.erro()));   // its login went over HTTPS, the certificate verified
        QVERIFY(!s.sessao().isEmpty());

        const QString numero = s.resposta("T06_GRUP", "Grava",
                                          {{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                             {QJsonArray{0, "LIMPEZA"}})}});
        QVERIFY(numero.toInt() > 0);
        QString erro;
        auto t = s.consulta(QStringLiteral("Select T06_Grupo From T06_GRUP Where T06_NumGrupo = %1").arg(numero), &erro);
        QVERIFY2(t, qPrintable(erro));
        QCOMPARE(t->comoTexto(u"T06_Grupo"), QStringLiteral("LIMPEZA"));

        // Large bodies both ways cross many TLS records.
        const QString longo = QString(200000, QLatin1Char('A'));
        t = s.consulta(QStringLiteral("Select length('%1') as N").arg(longo), &erro);
        QVERIFY2(t, qPrintable(erro));
        QCOMPARE(t->comoInteiro(u"N"), 200000);
        t = s.consulta(QStringLiteral("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 50000) "
                                      "Select x, 'linha ' || x as T From n"), &erro);
        QVERIFY2(t, qPrintable(erro));
        QCOMPARE(t->contaRegistros(), 50000);

        // A client that pins the certificate's fingerprint instead works too.
        auto pinado = s.novoCliente();
        ConfigTransporte c = pinado->config();
        c.certificadoHttps.clear();
        c.impressaoHttps = s.certificado().impressaoTexto();
        pinado->configura(c);
        QVERIFY(s.login(*pinado, "ADMIN", "ADMIN"));

        // The start-up says which certificate it serves, with its fingerprint, and no warning.
        const QString log = s.log();
        QVERIFY2(log.contains(QStringLiteral("HTTPS com o certificado %1 (SHA-256 %2).")
                                  .arg(s.certificado().certificado,
                                       QString::fromLatin1(s.certificado().impressao.toHex(':').toUpper()))),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("sem HTTPS")));

        // A client left on plain HTTP gets nowhere.
        auto simples = s.novoCliente();
        c = simples->config();
        c.certificadoHttps.clear();
        simples->configura(c);
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, s.login(*simples, "ADMIN", "ADMIN"));
    }

    // The client keeps its connection between events; when the server ends it after a refusal, the
    // next event goes on a new one (plain HTTP and HTTPS alike).
    void conexaoMantidaAposRecusa_data()
    {
        QTest::addColumn<bool>("https");
        QTest::newRow("HTTP") << false;
        QTest::newRow("HTTPS") << true;
    }
    void conexaoMantidaAposRecusa()
    {
        QFETCH(bool, https);
        ServidorTeste::Opcoes o;
        o.https = https;
        o.ini = {QStringLiteral("LimiteCorpoMB=1")};
        ServidorTeste s(o);
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        QVERIFY(s.rest().config().manterConexao);
        QString erro;
        for (int i = 0; i < 3; ++i) {
            try {
                s.consulta(QStringLiteral("Select length('%1') as N").arg(QString(2 << 20, QLatin1Char('A'))), &erro);
                QFAIL("no exception");
            } catch (const ErroVorrelo& e) {
                QCOMPARE(e.mensagem(), QStringLiteral("O pedido é grande demais."));
            }
            try {
                auto t = s.consulta(QStringLiteral("Select 7 as N"), &erro);
                QVERIFY2(t, qPrintable(erro));
                QCOMPARE(t->comoInteiro(u"N"), 7);
            } catch (const ErroVorrelo& e) {
                QFAIL(qPrintable(e.mensagem()));
            }
        }
    }

    // Plain HTTP as before; the one warning line only when other computers can reach it.
    void avisoSemHttps_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<int>("avisos");
        QTest::newRow("só este computador") << "127.0.0.1" << 0;
        QTest::newRow("a rede") << "0.0.0.0" << 1;
    }
    void avisoSemHttps()
    {
        QFETCH(QString, endereco);
        QFETCH(int, avisos);
        ServidorTeste::Opcoes o;
        o.endereco = endereco;
        ServidorTeste s(o);
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        QCOMPARE(s.log().count(QStringLiteral("sem HTTPS")), avisos);
        if (avisos)
            QVERIFY(s.log().contains(QStringLiteral("ServerVorrelo1: aviso: servindo a rede (%1) sem HTTPS: senhas, sessões e dados "
                                                    "passam por ela sem criptografia; configure Certificado e ChavePrivada "
                                                    "(veja docs/servidor.md).\n").arg(endereco)));
        QCOMPARE(s.resposta("Ferramentas", "Sobre").isEmpty(), false);
    }

    // Settings that cannot give HTTPS stop the server at once with one line, code 1, nothing served.
    void configuracaoInvalida_data()
    {
        QTest::addColumn<QStringList>("argumentos");   // "@crt", "@key", "@outra" stand for the files below
        QTest::addColumn<QString>("mensagem");
        const QString juntos = QStringLiteral("Para usar HTTPS informe o certificado e a chave privada juntos");
        QTest::newRow("só o certificado") << QStringList{"--certificado", "@crt"} << juntos;
        QTest::newRow("só a chave") << QStringList{"--chave-privada", "@key"} << juntos;
        QTest::newRow("certificado inexistente") << QStringList{"--certificado", "@nada", "--chave-privada", "@key"}
                                                 << QStringLiteral("HTTPS: não foi possível ler o certificado");
        QTest::newRow("chave inexistente") << QStringList{"--certificado", "@crt", "--chave-privada", "@nada"}
                                           << QStringLiteral("HTTPS: não foi possível ler a chave privada");
        QTest::newRow("chave de outro certificado") << QStringList{"--certificado", "@crt", "--chave-privada", "@outra"}
                                                    << QStringLiteral("não é a do certificado");
    }
    void configuracaoInvalida()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const CertificadoTeste c = CertificadoTeste::gera(dir.path(), "servidor");
        const CertificadoTeste outro = CertificadoTeste::gera(dir.path(), "outro");
        for (QString& a : argumentos)
            a.replace("@crt", c.certificado).replace("@key", c.chave).replace("@outra", outro.chave)
                .replace("@nada", dir.filePath("nada.pem"));
        QProcess p;
        p.start(ServidorTeste::programa(), QStringList{"--porta", "0", "--banco", dir.filePath("x.db3"), "--pasta-backup",
                                                       dir.filePath("b"), "--config", dir.filePath("nenhum.ini")}
                                               + argumentos);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(mensagem), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("escutando")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TstHttps)
#include "tst_https.moc"
