// The event client over HTTPS against a scripted TLS server that records every request that reaches
// it: a server that proves itself (by the certificate or CA file with its name, or by the pinned
// SHA-256) gets the event; one that does not is refused with the reason before anything is sent, so
// the server never sees a request. A company's own authority (root -> intermediate -> server) is
// trusted through any of its certificates in the file. Bad HTTPS settings never fall back to plain HTTP.
#include "CertificadoTeste.h"
#include "ServidorRoteiro.h"
#include "platform/transport/Certificados.h"
#include "platform/transport/ClienteEventos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <map>
#include <memory>

class TstHttps : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::map<QString, CertificadoTeste> m_cert;   // by name: what servers present and clients trust

    QString pasta() const { return m_dir.path(); }

    // Sends "Sobre" with these HTTPS settings; answers "" when it ran, else the failure's message.
    static QString envia(int porta, const QString& host, const QString& certificado, const QString& impressao,
                         QString* resposta = nullptr)
    {
        ClienteREST rest;
        ConfigTransporte c;
        c.host = host;
        c.porta = porta;
        c.tempoConexaoMs = 5000;
        c.tempoRequisicaoMs = 10000;
        c.certificadoHttps = certificado;
        c.impressaoHttps = impressao;
        rest.configura(c);
        rest.defineSessao("token-de-teste");
        ClienteEventos cliente(rest, QStringLiteral("DWClientEventsFerramentas"));
        ParametrosEvento params = cliente.criaParametros("Sobre");
        QString erro;
        try {
            cliente.enviaEvento("Sobre", params, erro);
        } catch (const ErroVorrelo& e) {
            return e.mensagem();
        }
        if (resposta)
            *resposta = params["Resposta"].comoTexto();
        return erro;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_cert["servidor"] = CertificadoTeste::gera(pasta(), "servidor");
        m_cert["outro"] = CertificadoTeste::gera(pasta(), "outro");                      // same names, other key
        m_cert["outroNome"] = CertificadoTeste::gera(pasta(), "outroNome", {"DNS:outro.exemplo"});
        m_cert["vencido"] = CertificadoTeste::gera(pasta(), "vencido", {"DNS:localhost", "IP:127.0.0.1"}, -10);

        // A company's authority: a root, an intermediate issued by it, the server's certificates
        // issued by the intermediate; files with the chain the server presents (its certificate, then
        // the intermediate's) and a bundle of both authorities.
        m_cert["raiz"] = CertificadoTeste::gera(pasta(), "Raiz", {}, 3650);
        m_cert["inter"] = CertificadoTeste::emite(m_cert["raiz"], pasta(), "Intermediaria", {}, 1825, true);
        m_cert["folha"] = CertificadoTeste::emite(m_cert["inter"], pasta(), "folha");
        m_cert["folhaOutroNome"] = CertificadoTeste::emite(m_cert["inter"], pasta(), "folhaOutroNome", {"DNS:outro.exemplo", "IP:10.0.0.9"});
        m_cert["folhaVencida"] = CertificadoTeste::emite(m_cert["inter"], pasta(), "folhaVencida", {"DNS:localhost", "IP:127.0.0.1"}, -5);
        m_cert["folhaVencidaOutroNome"] = CertificadoTeste::emite(m_cert["inter"], pasta(), "folhaVencidaOutroNome", {"DNS:outro.exemplo"}, -5);
        m_cert["interVencida"] = CertificadoTeste::emite(m_cert["raiz"], pasta(), "IntermediariaVencida", {}, -3, true);
        m_cert["folhaDeVencida"] = CertificadoTeste::emite(m_cert["interVencida"], pasta(), "folhaDeVencida");
        m_cert["outraRaiz"] = CertificadoTeste::gera(pasta(), "OutraRaiz", {}, 3650);
        // An authority that takes the intermediate's name with a key of its own.
        QVERIFY(QDir(pasta()).mkpath("falsa"));
        m_cert["interFalsa"] = CertificadoTeste::emite(m_cert["outraRaiz"], pasta() + "/falsa", "Intermediaria", {}, 1825, true);
        // A forgery that copies the company's names: a root "Raiz" and an intermediate "Intermediaria"
        // with keys of their own, and a server's certificate issued by that intermediate.
        QVERIFY(QDir(pasta()).mkpath("copia"));
        m_cert["raizCopia"] = CertificadoTeste::gera(pasta() + "/copia", "Raiz", {}, 3650);
        m_cert["interCopia"] = CertificadoTeste::emite(m_cert["raizCopia"], pasta() + "/copia", "Intermediaria", {}, 1825, true);
        m_cert["folhaCopia"] = CertificadoTeste::emite(m_cert["interCopia"], pasta() + "/copia", "folha");
        for (const auto& [nome, c] : m_cert)
            QVERIFY2(QFile::exists(c.certificado), qPrintable(nome));
        const auto cadeia = [&](const QString& nome, const QList<CertificadoTeste>& certificados) {
            CertificadoTeste c = certificados.front();
            c.certificado = pasta() + "/" + nome + ".pem";
            QVERIFY(CertificadoTeste::juntaArquivos(c.certificado, certificados));
            m_cert[nome] = c;
        };
        cadeia("cadeia", {m_cert["folha"], m_cert["inter"]});
        cadeia("cadeiaOutroNome", {m_cert["folhaOutroNome"], m_cert["inter"]});
        cadeia("cadeiaVencida", {m_cert["folhaVencida"], m_cert["inter"]});
        cadeia("cadeiaVencidaOutroNome", {m_cert["folhaVencidaOutroNome"], m_cert["inter"]});
        cadeia("cadeiaInterVencida", {m_cert["folhaDeVencida"], m_cert["interVencida"]});
        cadeia("autoridades", {m_cert["raiz"], m_cert["inter"]});
        cadeia("cadeiaCopia", {m_cert["folhaCopia"], m_cert["interCopia"]});
        cadeia("cadeiaCopiaComRaiz", {m_cert["folhaCopia"], m_cert["interCopia"], m_cert["raizCopia"]});
    }

    void verificacao_data()
    {
        QTest::addColumn<QString>("apresentado");   // the certificate the server presents
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("confia");        // CertificadoHTTPS: the certificate the client trusts
        QTest::addColumn<QString>("impressao");     // ImpressaoDigitalHTTPS
        QTest::addColumn<QString>("motivo");        // "" when the event must go through

        const QString fpServidor = m_cert["servidor"].impressaoTexto();
        const QString fpOutro = m_cert["outro"].impressaoTexto();
        const QString naoConfia = QStringLiteral("o certificado dele não é o indicado em CertificadoHTTPS nem foi emitido por uma autoridade indicada ali");
        const QString vencidoEm = QDateTime::currentDateTime().addDays(-5).date().toString("dd/MM/yyyy");
        const QString impressaoErrada = QStringLiteral("a impressão digital SHA-256 do certificado dele (%1) não é a indicada em ImpressaoDigitalHTTPS")
                                            .arg(QString::fromLatin1(m_cert["servidor"].impressao.toHex(':').toUpper()));

        QTest::newRow("o próprio certificado") << "servidor" << "127.0.0.1" << "servidor" << "" << "";
        QTest::newRow("pelo nome, em capitais") << "servidor" << "LOCALHOST" << "servidor" << "" << "";
        QTest::newRow("impressão digital") << "servidor" << "127.0.0.1" << "" << fpServidor << "";
        QTest::newRow("impressão em minúsculas, sem separadores")
            << "servidor" << "127.0.0.1" << "" << QString::fromLatin1(m_cert["servidor"].impressao.toHex()) << "";
        QTest::newRow("impressão de um certificado de outro nome")
            << "outroNome" << "127.0.0.1" << "" << m_cert["outroNome"].impressaoTexto() << "";
        QTest::newRow("certificado e impressão") << "servidor" << "localhost" << "servidor" << fpServidor << "";

        QTest::newRow("outro certificado") << "servidor" << "127.0.0.1" << "outro" << "" << naoConfia;
        QTest::newRow("outra impressão") << "servidor" << "127.0.0.1" << "" << fpOutro << impressaoErrada;
        QTest::newRow("certificado certo, impressão errada") << "servidor" << "127.0.0.1" << "servidor" << fpOutro << impressaoErrada;
        QTest::newRow("certificado de outro endereço")
            << "outroNome" << "127.0.0.1" << "outroNome" << "" << "o certificado dele não é do endereço 127.0.0.1 (é de outro.exemplo)";
        QTest::newRow("certificado vencido") << "vencido" << "127.0.0.1" << "vencido" << ""
                                             << "o certificado dele venceu em " + QDateTime::currentDateTime().addDays(-10).date().toString("dd/MM/yyyy");

        // The company's authority: the root, the intermediate, both, or the server's own certificate.
        QTest::newRow("autoridade: a raiz") << "cadeia" << "localhost" << "raiz" << "" << "";
        QTest::newRow("autoridade: a intermediária") << "cadeia" << "127.0.0.1" << "inter" << "" << "";
        QTest::newRow("autoridade: as duas") << "cadeia" << "127.0.0.1" << "autoridades" << "" << "";
        QTest::newRow("autoridade: o certificado do servidor") << "cadeia" << "127.0.0.1" << "folha" << "" << "";
        QTest::newRow("autoridade: servidor sem a cadeia, a intermediária") << "folha" << "127.0.0.1" << "inter" << "" << "";
        QTest::newRow("autoridade: e a impressão digital") << "cadeia" << "127.0.0.1" << "raiz" << m_cert["folha"].impressaoTexto() << "";
        QTest::newRow("autoridade: servidor sem a cadeia, a raiz")
            << "folha" << "127.0.0.1" << "raiz" << ""
            << naoConfia + " (ele vem da autoridade \"Intermediaria\", que não está no arquivo)";
        QTest::newRow("autoridade: outra raiz")
            << "cadeia" << "127.0.0.1" << "outraRaiz" << ""
            << naoConfia + " (ele vem da autoridade \"Raiz\", que não está no arquivo)";
        // An authority of the file's name that is not the file's: said so, not "missing from the file".
        const auto homonima = [&](const QString& nome) {
            return naoConfia + QStringLiteral(" (ele diz vir da autoridade \"%1\": o arquivo tem uma autoridade com esse nome, "
                                              "mas com outra chave)").arg(nome);
        };
        QTest::newRow("autoridade: outra com o nome da intermediária")
            << "cadeia" << "127.0.0.1" << "interFalsa" << "" << homonima("Intermediaria");
        QTest::newRow("autoridade copiada, o arquivo com a raiz") << "cadeiaCopia" << "127.0.0.1" << "raiz" << "" << homonima("Raiz");
        QTest::newRow("autoridade copiada com a raiz, o arquivo com a raiz")
            << "cadeiaCopiaComRaiz" << "127.0.0.1" << "raiz" << "" << homonima("Raiz");
        QTest::newRow("autoridade copiada, o arquivo com a intermediária")
            << "cadeiaCopia" << "127.0.0.1" << "inter" << "" << homonima("Intermediaria");
        QTest::newRow("autoridade copiada, o arquivo com as duas")
            << "cadeiaCopia" << "127.0.0.1" << "autoridades" << "" << homonima("Intermediaria");
        QTest::newRow("autoridade copiada, sem a cadeia, o arquivo com a intermediária")
            << "folhaCopia" << "127.0.0.1" << "inter" << "" << homonima("Intermediaria");
        QTest::newRow("autoridade: certificado de outro endereço")
            << "cadeiaOutroNome" << "127.0.0.1" << "raiz" << ""
            << "o certificado dele não é do endereço 127.0.0.1 (é de outro.exemplo, 10.0.0.9)";
        QTest::newRow("autoridade: o certificado do servidor, de outro endereço")
            << "cadeiaOutroNome" << "localhost" << "folhaOutroNome" << ""
            << "o certificado dele não é do endereço localhost (é de outro.exemplo, 10.0.0.9)";
        QTest::newRow("autoridade: certificado vencido")
            << "cadeiaVencida" << "127.0.0.1" << "inter" << "" << "o certificado dele venceu em " + vencidoEm;
        QTest::newRow("autoridade: vencido e de outro endereço")
            << "cadeiaVencidaOutroNome" << "127.0.0.1" << "raiz" << ""
            << "o certificado dele não é do endereço 127.0.0.1 (é de outro.exemplo); o certificado dele venceu em " + vencidoEm;
        QTest::newRow("autoridade: intermediária vencida")
            << "cadeiaInterVencida" << "127.0.0.1" << "raiz" << ""
            << "o certificado da autoridade \"IntermediariaVencida\", da cadeia dele, venceu em "
                   + QDateTime::currentDateTime().addDays(-3).date().toString("dd/MM/yyyy");
        QTest::newRow("autoridade: a impressão errada")
            << "cadeia" << "127.0.0.1" << "raiz" << fpOutro
            << QStringLiteral("a impressão digital SHA-256 do certificado dele (%1) não é a indicada em ImpressaoDigitalHTTPS")
                   .arg(QString::fromLatin1(m_cert["folha"].impressao.toHex(':').toUpper()));
    }
    void verificacao()
    {
        QFETCH(QString, apresentado);
        QFETCH(QString, host);
        QFETCH(QString, confia);
        QFETCH(QString, impressao);
        QFETCH(QString, motivo);
        const CertificadoTeste& c = m_cert[apresentado];
        ServidorRoteiro servidor(c.certificado, c.chave);
        servidor.responde(ServidorRoteiro::sucesso({{"Resposta", "1.5"}}));
        QString resposta;
        const QString erro = envia(servidor.porta(), host, confia.isEmpty() ? QString() : m_cert[confia].certificado,
                                   impressao, &resposta);
        if (motivo.isEmpty()) {
            QCOMPARE(erro, QString());
            QCOMPARE(resposta, QStringLiteral("1.5"));
            QCOMPARE(servidor.pedidos().size(), size_t(1));
            QVERIFY(servidor.ultimo().cabecalho("Authorization").startsWith("Basic "));
            QCOMPARE(servidor.ultimo().cabecalho("X-Vorrelo-Sessao"), QStringLiteral("token-de-teste"));
        } else {
            QCOMPARE(erro, QStringLiteral("O servidor %1:%2 não passou na verificação da conexão segura (HTTPS): %3. "
                                          "Nada foi enviado a ele.").arg(host).arg(servidor.porta()).arg(motivo));
            QVERIFY(servidor.pedidos().empty());   // not a byte of the request reached it
        }
    }

    // HTTPS settings that cannot be used stop the call before it connects; never plain HTTP instead.
    void configuracaoInvalida_data()
    {
        QTest::addColumn<QString>("confia");
        QTest::addColumn<QString>("impressao");
        QTest::addColumn<QString>("mensagem");
        QFile lixo(pasta() + "/lixo.crt");
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("isto não é um certificado\n");
        lixo.close();
        QTest::newRow("arquivo inexistente")
            << pasta() + "/nada.crt" << ""
            << QStringLiteral("O arquivo de certificado \"%1/nada.crt\" indicado em CertificadoHTTPS no Config1.ini não foi encontrado.").arg(pasta());
        QTest::newRow("arquivo sem certificado")
            << lixo.fileName() << ""
            << QStringLiteral("O arquivo \"%1\" indicado em CertificadoHTTPS no Config1.ini não pôde ser lido ou não contém um certificado (PEM).")
                   .arg(lixo.fileName());
        const QString impressao = QStringLiteral("A impressão digital indicada em ImpressaoDigitalHTTPS no Config1.ini não é um SHA-256 (64 dígitos hexadecimais).");
        QTest::newRow("impressão curta") << "" << "AB:CD" << impressao;
        QTest::newRow("impressão com letra que não é hexadecimal") << "" << QString(63, 'A') + "G" << impressao;
    }
    void configuracaoInvalida()
    {
        QFETCH(QString, confia);
        QFETCH(QString, impressao);
        QFETCH(QString, mensagem);
        for (bool https : {true, false}) {   // a TLS server and a plain one: neither hears anything
            const CertificadoTeste& c = m_cert["servidor"];
            auto servidor = https ? std::make_unique<ServidorRoteiro>(c.certificado, c.chave)
                                  : std::make_unique<ServidorRoteiro>();
            QCOMPARE(envia(servidor->porta(), "127.0.0.1", confia, impressao),
                     mensagem + QStringLiteral(" Nada foi enviado ao servidor 127.0.0.1:%1.").arg(servidor->porta()));
            QVERIFY(servidor->pedidos().empty());
        }
    }

    // A client set for HTTPS meets a server that speaks plain HTTP: refused, nothing sent in the clear.
    void servidorSemHttps()
    {
        ServidorRoteiro servidor;
        QCOMPARE(envia(servidor.porta(), "127.0.0.1", m_cert["servidor"].certificado, QString()),
                 QStringLiteral("Não foi possível estabelecer a conexão segura (HTTPS) com o servidor 127.0.0.1:%1: confira se "
                                "ele usa HTTPS (certificado configurado) nessa porta. Nada foi enviado a ele.")
                     .arg(servidor.porta()));
        QVERIFY(servidor.pedidos().empty());
    }

    // The reverse: a client left without HTTPS meets a server that speaks it. It is told what to set,
    // not that the connection was interrupted.
    void clienteSemHttps()
    {
        ServidorRoteiro servidor(m_cert["servidor"].certificado, m_cert["servidor"].chave);
        QCOMPARE(envia(servidor.porta(), "127.0.0.1", QString(), QString()),
                 QStringLiteral("O servidor 127.0.0.1:%1 usa conexão segura (HTTPS), e este computador está configurado para "
                                "falar com ele sem ela: indique o certificado dele em CertificadoHTTPS (ou a impressão digital "
                                "em ImpressaoDigitalHTTPS) no Config1.ini (veja docs/servidor.md).")
                     .arg(servidor.porta()));
        QVERIFY(servidor.pedidos().empty());
    }

    // A host name this computer does not know is told as such over HTTPS too, not as a stopped server.
    void nomeDesconhecido()
    {
        QCOMPARE(envia(7780, "servidor-vorrelo.invalid", m_cert["servidor"].certificado, QString()),
                 QStringLiteral("O nome do servidor \"servidor-vorrelo.invalid\" não foi encontrado: este computador não sabe "
                                "a que endereço ele corresponde. Confira o Host no Config1.ini; o nome precisa ser conhecido "
                                "aqui, pelo DNS ou por uma linha em /etc/hosts, ou use o endereço IP do servidor."));
    }

    // A certificate's end is a moment in UTC; its day and the days left to it are those of this
    // computer's calendar. In Brazil (UTC-3) a certificate that ends at 22:30 tonight ends "hoje"
    // (01:30 of tomorrow in UTC), one that ends at 00:30 of the day after tomorrow in UTC ends tomorrow.
    void diasAteOFimNoFusoLocal_data()
    {
        QTest::addColumn<QString>("agora");   // local time of Sao Paulo
        QTest::addColumn<QString>("fim");     // the certificate's end, UTC
        QTest::addColumn<QString>("dia");     // its day, local
        QTest::addColumn<int>("dias");
        QTest::newRow("hoje às 22:30") << "2024-06-13T10:00:00" << "2024-06-14T01:30:00Z" << "13/06/2024" << 0;
        QTest::newRow("hoje às 23:59, visto às 21:30") << "2024-06-13T21:30:00" << "2024-06-14T02:59:00Z" << "13/06/2024" << 0;
        QTest::newRow("amanhã às 21:30") << "2024-06-13T10:00:00" << "2024-06-15T00:30:00Z" << "14/06/2024" << 1;
        QTest::newRow("amanhã às 00:30, visto às 23:00") << "2024-06-13T23:00:00" << "2024-06-14T03:30:00Z" << "14/06/2024" << 1;
        QTest::newRow("daqui a 30 dias, à noite") << "2024-06-13T08:00:00" << "2024-07-14T02:00:00Z" << "13/07/2024" << 30;
    }
    void diasAteOFimNoFusoLocal()
    {
        QFETCH(QString, agora);
        QFETCH(QString, fim);
        QFETCH(QString, dia);
        QFETCH(int, dias);
        const QByteArray tzAntes = qgetenv("TZ");
        const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        const QDateTime fimUtc = QDateTime::fromString(fim, Qt::ISODate);
        ASN1_TIME* t = ASN1_TIME_set(nullptr, time_t(fimUtc.toSecsSinceEpoch()));
        const QDateTime local = QDateTime::fromString(agora, Qt::ISODate);   // read in the local zone
        const QDate dataLida = certificados::data(t);
        const qint64 diasLidos = certificados::diasAte(t, local);
        const qint64 deslocamento = local.offsetFromUtc();
        ASN1_TIME_free(t);
        if (tinhaTz)
            qputenv("TZ", tzAntes);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(deslocamento, qint64(-3 * 3600));
        QCOMPARE(dataLida.toString(QStringLiteral("dd/MM/yyyy")), dia);
        QCOMPARE(diasLidos, qint64(dias));
    }
};

QTEST_GUILESS_MAIN(TstHttps)
#include "tst_https.moc"
