// The server over HTTPS against the real program: with a certificate and key it speaks only HTTPS
// (login and queries through the event client, which verifies it), also with a certificate issued by
// a company's own authority (root -> intermediate -> server); settings that cannot work stop it at
// start with one line (a key with a passphrase too, without ever asking for it); a certificate that
// has ended or ends in 30 days or fewer is told at start; without them it speaks plain HTTP and warns once
// when it serves the network.
#include "ServidorTeste.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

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

    // A certificate issued by the company's intermediate authority, served with its chain: a client
    // that trusts the root, the intermediate or the server's own certificate logs in; one that trusts
    // another authority is refused before anything reaches the server.
    void autoridadeDaEmpresa()
    {
        QTemporaryDir dir;
        const CertificadoTeste raiz = CertificadoTeste::gera(dir.path(), "Raiz", {}, 3650);
        const CertificadoTeste inter = CertificadoTeste::emite(raiz, dir.path(), "Intermediaria", {}, 1825, true);
        const CertificadoTeste folha = CertificadoTeste::emite(inter, dir.path(), "servidor");
        const CertificadoTeste outra = CertificadoTeste::gera(dir.path(), "OutraRaiz", {}, 3650);
        const QString cadeia = dir.filePath("cadeia.pem");
        QVERIFY(CertificadoTeste::juntaArquivos(cadeia, {folha, inter}));
        ServidorTeste::Opcoes o;
        o.login = false;
        o.ini = {QStringLiteral("Certificado=") + cadeia, QStringLiteral("ChavePrivada=") + folha.chave};
        ServidorTeste s(o);
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        QVERIFY2(!s.log().contains(QStringLiteral("aviso: o certificado")), qPrintable(s.log()));
        for (const CertificadoTeste* confia : {&raiz, &inter, &folha}) {
            auto cliente = s.novoCliente();
            ConfigTransporte c = cliente->config();
            c.certificadoHttps = confia->certificado;
            cliente->configura(c);
            try {
                QVERIFY2(s.login(*cliente, "ADMIN", "ADMIN"), qPrintable(confia->certificado));
            } catch (const ErroVorrelo& e) {
                QFAIL(qPrintable(confia->certificado + ": " + e.mensagem()));
            }
        }
        // A login's log line is written just after its answer is sent: waited for.
        auto pedidos = [&] { return int(s.log().count(QStringLiteral("T01_USUA.ValidaUsuario"))); };
        QTRY_COMPARE(pedidos(), 3);
        auto estranho = s.novoCliente();
        ConfigTransporte c = estranho->config();
        c.certificadoHttps = outra.certificado;
        estranho->configura(c);
        try {
            s.login(*estranho, "ADMIN", "ADMIN");
            QFAIL("no exception");
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("O servidor 127.0.0.1:%1 não passou na verificação da conexão segura (HTTPS): "
                                                  "o certificado dele não é o indicado em CertificadoHTTPS nem foi emitido por "
                                                  "uma autoridade indicada ali (ele vem da autoridade \"Raiz\", que não está "
                                                  "no arquivo). Nada foi enviado a ele.").arg(s.porta()));
        }
        // Nothing reached the server: once the line of one more trusted login is written, there are 4.
        auto confiado = s.novoCliente();
        ConfigTransporte cc = confiado->config();
        cc.certificadoHttps = raiz.certificado;
        confiado->configura(cc);
        QVERIFY(s.login(*confiado, "ADMIN", "ADMIN"));
        QTRY_VERIFY(pedidos() >= 4);
        QCOMPARE(pedidos(), 4);
    }

    // A certificate of the served chain that has ended, or ends in 30 days or fewer, is told at start in
    // one line with its date; the server still starts (the clients are the ones that refuse it).
    void avisoDeValidade_data()
    {
        QTest::addColumn<int>("dias");          // the server's certificate: ends in that many days (< 0: ended)
        QTest::addColumn<int>("diasAutoridade"); // 0: self-signed; else issued by an intermediate that ends then
        QTest::addColumn<QString>("aviso");     // "" when none; "@data" stands for the date
        QTest::newRow("vale por mais de 30 dias") << 60 << 0 << "";
        QTest::newRow("vence em 31 dias") << 31 << 0 << "";
        QTest::newRow("vence em 30 dias")
            << 30 << 0 << "aviso: o certificado @crt vence em @data (daqui a 30 dias): troque-o antes disso, ou os clientes "
                          "passam a recusar a conexão (veja docs/servidor.md).";
        QTest::newRow("vence em 10 dias")
            << 10 << 0 << "aviso: o certificado @crt vence em @data (daqui a 10 dias): troque-o antes disso, ou os clientes "
                          "passam a recusar a conexão (veja docs/servidor.md).";
        QTest::newRow("venceu") << -3 << 0
                                << "aviso: o certificado @crt venceu em @data: os clientes recusam a conexão até que ele seja "
                                   "trocado (veja docs/servidor.md).";
        QTest::newRow("a autoridade da cadeia vence em 20 dias")
            << 400 << 20 << "aviso: o certificado da autoridade \"Intermediaria\" na cadeia de @crt vence em @data (daqui a "
                            "20 dias): troque-o antes disso, ou os clientes passam a recusar a conexão (veja docs/servidor.md).";
    }
    void avisoDeValidade()
    {
        QFETCH(int, dias);
        QFETCH(int, diasAutoridade);
        QFETCH(QString, aviso);
        QTemporaryDir dir;
        CertificadoTeste c;
        QString arquivo;
        if (diasAutoridade == 0) {
            c = CertificadoTeste::gera(dir.path(), "servidor", {"DNS:localhost", "IP:127.0.0.1"}, dias);
            arquivo = c.certificado;
        } else {
            const CertificadoTeste raiz = CertificadoTeste::gera(dir.path(), "Raiz", {}, 3650);
            const CertificadoTeste inter = CertificadoTeste::emite(raiz, dir.path(), "Intermediaria", {}, diasAutoridade, true);
            c = CertificadoTeste::emite(inter, dir.path(), "servidor", {"DNS:localhost"}, dias);
            arquivo = dir.filePath("cadeia.pem");
            QVERIFY(CertificadoTeste::juntaArquivos(arquivo, {c, inter}));
        }
        ServidorTeste::Opcoes o;
        o.login = false;
        o.ini = {QStringLiteral("Certificado=") + arquivo, QStringLiteral("ChavePrivada=") + c.chave};
        ServidorTeste s(o);
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        const QStringList avisos = s.log().split(QLatin1Char('\n')).filter(QStringLiteral("certificado")).filter(QStringLiteral("vence"));
        if (aviso.isEmpty()) {
            QVERIFY2(avisos.isEmpty(), qPrintable(s.log()));
            return;
        }
        const QDate data = QDateTime::currentDateTime().addDays(diasAutoridade ? diasAutoridade : dias).date();
        QCOMPARE(avisos, QStringList{QStringLiteral("ServerVorrelo1: ")
                                     + QString(aviso).replace("@crt", arquivo).replace("@data", data.toString("dd/MM/yyyy"))});
    }

    // A private key protected by a passphrase: the server never asks for it (not even with a terminal
    // at hand); it stops at once with one line that says so and how to write the key without it.
    void chaveComSenha()
    {
        QTemporaryDir dir;
        const CertificadoTeste c = CertificadoTeste::gera(dir.path(), "servidor");
        const QString chave = dir.filePath("com-senha.key");
        QVERIFY(c.gravaChaveComSenha(chave, "segredo"));
        QProcess p;
        p.setChildProcessModifier([] { ::setsid(); });   // no terminal to prompt on, whoever runs the test
        p.start(ServidorTeste::programa(), QStringList{"--porta", "0", "--banco", dir.filePath("x.db3"), "--pasta-backup",
                                                       dir.filePath("b"), "--config", dir.filePath("nenhum.ini"),
                                                       "--certificado", c.certificado, "--chave-privada", chave});
        QVERIFY(p.waitForStarted(5000));
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(err, QStringLiteral("ServerVorrelo1: HTTPS: a chave privada %1 está protegida por senha, e o servidor precisa de "
                                     "uma chave sem senha: grave-a sem a senha com \"openssl pkey -in %1 -out "
                                     "chave-sem-senha.pem\" e indique o novo arquivo em ChavePrivada.\n").arg(chave));
        QVERIFY(!QFile::exists(dir.filePath("x.db3")));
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
