// Config1.ini: first run, reading with missing keys, a bad port, and the INI writer's layout rules.
#include "shell/ArquivoIni.h"
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty array, so the
// comparisons below see a missing Config1.ini as empty content rather than erroring here.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the file's contents with the given bytes. If the open fails, QVERIFY returns from this
// helper only, so the caller goes on and fails later on its own comparisons.
void escreve(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Flattens every message recorded by GanchosTeste into "tipo|texto" strings, so a test can compare
// the whole list of reports at once. For example, a bad port shows up as "erro|Valor inválido para
// a diretiva Porta ...".
QStringList textosRegistrados()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QLatin1Char('|') + d.texto;
    return r;
}

}

// Each test runs against its own temporary folder, named through VORRELO_PASTA, and that is where
// TDM reads and writes Config1.ini.
class TstConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder path ends with a slash because the expected ModuloServidor and LocalVorreloDB
    // values and dm.vPasta are built by appending a name straight to it.
    QString pasta() const { return m_dir->path() + QLatin1Char('/'); }
    QString ini() const { return pasta() + QStringLiteral("Config1.ini"); }

private slots:
    // Runs before every test, so each test starts with an empty folder and an empty list of
    // recorded reports.
    void init()
    {
        // Assigning a new directory destroys the previous QTemporaryDir, which removes the folder
        // and the Config1.ini the last test left.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This must happen before any TDM is built, since TDM takes its folder from this variable,
        // as the vPasta check below shows.
        qputenv("VORRELO_PASTA", m_dir->path().toUtf8());
        GanchosTeste::ativaRegistro();
    }

    // With no file present, constructing TDM writes the eight defaults under [INDICE] in exactly
    // this order with "\n" line ends, and reports nothing. The folder-based paths depend on the
    // temporary folder.
    void primeiraExecucaoGravaOsOitoValoresNaOrdem()
    {
        TDM dm;
        const QByteArray esperado = "[INDICE]\n"
                                    "Host=localhost\n"
                                    "ModuloServidor=" + pasta().toUtf8() + "ServerVorrelo1\n"
                                    "Porta=7780\n"
                                    "MostraDicaSenha=1\n"
                                    "LocalVorreloDB=" + pasta().toUtf8() + "VorreloDB.db3\n"
                                    "Foto=foto1.jpg\n"
                                    "Skin=1\n"
                                    "SMTP=587\n";
        QCOMPARE(le(ini()), esperado);
        QVERIFY(GanchosTeste::registros().isEmpty());
        QCOMPARE(dm.vPasta, pasta());
        QCOMPARE(dm.vHost, QStringLiteral("localhost"));
        QCOMPARE(dm.vPorta, QStringLiteral("7780"));
        QCOMPARE(dm.vModuloServer, pasta() + QStringLiteral("ServerVorrelo1"));
        QCOMPARE(dm.vFoto, QString());   // the picture takes effect at the next start
        QCOMPARE(dm.vSkin, 1);
        QCOMPARE(dm.vSMTP, 587);
        QVERIFY(dm.vDicaSenha);
        // The REST client takes host and port from the values just written, with "7780" parsed to
        // the integer 7780. User and password stay at ConfigTransporte's defaults because the file
        // has no credential keys.
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("localhost"));
        QCOMPARE(dm.RESTClientPooler1.config().porta, 7780);
        QCOMPARE(dm.RESTClientPooler1.config().usuario, ConfigTransporte().usuario);
        QCOMPARE(dm.RESTClientPooler1.config().senha, ConfigTransporte().senha);
        // Constructing a TDM makes it the global DM.
        QCOMPARE(DM, &dm);
        // The shared tables start closed, without fields; each look-up list has its data source.
        for (TabelaMemoria* t : {&dm.MemConfig, &dm.MemTable1, &dm.RelMemTable, &dm.MemGrupo_Inc, &dm.MemCenCusto_Alt})
            QVERIFY(!t->aberta() && t->contaCampos() == 0);
        QCOMPARE(dm.DSconfig.tabela(), &dm.MemConfig);
        QCOMPARE(dm.DSMemFornec_Alt.tabela(), &dm.MemFornec_Alt);

        // The next start reads the file it wrote, and writes nothing.
        TDM segundo;
        QCOMPARE(segundo.vFoto, QStringLiteral("foto1.jpg"));
        QCOMPARE(segundo.vHost, QStringLiteral("localhost"));
        QCOMPARE(le(ini()), esperado);
    }

    // Each row gives a file's content and the values TDM must end up with. Missing keys give an
    // empty host and module, MostraDicaSenha true, Skin 1, SMTP 587 and an empty picture.
    // portaRest is the parsed port handed to the REST client.
    void leituraComChavesAusentes_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<bool>("dica");
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("smtp");
        QTest::addColumn<QString>("foto");
        QTest::addColumn<int>("portaRest");

        QTest::newRow("sem Host: host vazio")
            << QByteArray("[INDICE]\nPorta=7781\n") << "" << "7781" << "" << true << 1 << 587 << "" << 7781;
        QTest::newRow("todas as chaves")
            << QByteArray("[INDICE]\nHost=servidor\nModuloServidor=/opt/v/ServerVorrelo1\nPorta=8000\n"
                          "MostraDicaSenha=0\nLocalVorreloDB=x\nFoto=casa.jpg\nSkin=4\nSMTP=25\n")
            << "servidor" << "8000" << "/opt/v/ServerVorrelo1" << false << 4 << 25 << "casa.jpg" << 8000;
        // Section and key names match regardless of case. Blanks around keys and values are
        // trimmed, but the inner blank of "srv 1" is kept. CRLF line ends and ';' comment lines
        // are accepted.
        QTest::newRow("letras e brancos não importam")
            << QByteArray("; comentário\r\n[indice]\r\n  HOST =  srv 1  \r\nporta= 9000\r\nmostradicasenha = 1\r\n")
            << "srv 1" << "9000" << "" << true << 1 << 587 << "" << 9000;
        // Unreadable Skin and SMTP fall back to 1 and 587. "sim" for MostraDicaSenha is not read
        // as false; it gives the default true.
        QTest::newRow("números ilegíveis tomam o padrão")
            << QByteArray("[INDICE]\nPorta=7780\nSkin=abc\nSMTP=\nMostraDicaSenha=sim\n")
            << "" << "7780" << "" << true << 1 << 587 << "" << 7780;
        // A Host key under [OUTRA] is ignored; only the one under [INDICE] is read.
        QTest::newRow("outra seção não conta")
            << QByteArray("[OUTRA]\nHost=errado\n[INDICE]\nHost=certo\nPorta=7780\n")
            << "certo" << "7780" << "" << true << 1 << 587 << "" << 7780;
        // A byte that is not valid UTF-8 is read as Latin-1, so 0xE3 becomes 'ã' in the picture
        // name.
        QTest::newRow("Latin-1 de outro sistema")
            << QByteArray("[INDICE]\nPorta=7780\nFoto=sal\xE3o.jpg\n")
            << "" << "7780" << "" << true << 1 << 587 << QString::fromUtf8("salão.jpg") << 7780;
    }

    // The file is written before TDM is built, so its reader runs instead of the first-run writer.
    // No report may be recorded, since every row has a valid port.
    void leituraComChavesAusentes()
    {
        QFETCH(QByteArray, arquivo);
        escreve(ini(), arquivo);
        TDM dm;
        QCOMPARE(textosRegistrados(), QStringList());
        QTEST(dm.vHost, "host");
        QTEST(dm.vPorta, "porta");
        QTEST(dm.vModuloServer, "modulo");
        QTEST(dm.vDicaSenha, "dica");
        QTEST(dm.vSkin, "skin");
        QTEST(dm.vSMTP, "smtp");
        QTEST(dm.vFoto, "foto");
        QTEST(dm.RESTClientPooler1.config().porta, "portaRest");
        QTEST(dm.RESTClientPooler1.config().host, "host");
        QCOMPARE(le(ini()), arquivo);   // reading never rewrites the file
    }

    // Port texts that must be rejected: non-numeric, empty, zero, above 65535, and fractional.
    void portaInvalidaRelatadaEClienteMantemHostEPorta_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::newRow("texto") << "abc";
        QTest::newRow("vazia") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("acima de 65535") << "70000";
        QTest::newRow("com fração") << "7780.5";
    }

    // A bad port is reported once, as an error titled "Atenção" that quotes the raw value. vHost
    // and vPorta still take the file's texts. The REST client is not reconfigured and stays at
    // localhost:7780, not the file's "outro".
    void portaInvalidaRelatadaEClienteMantemHostEPorta()
    {
        QFETCH(QString, porta);
        escreve(ini(), "[INDICE]\nHost=outro\nPorta=" + porta.toUtf8() + "\n");
        TDM dm;   // start-up goes on
        QCOMPARE(textosRegistrados(),
                 QStringList{QStringLiteral("erro|Valor inválido para a diretiva Porta no CONFIG1.INI: '%1'").arg(porta)});
        QCOMPARE(GanchosTeste::registros().first().titulo, QStringLiteral("Atenção"));
        QCOMPARE(dm.vHost, QStringLiteral("outro"));
        QCOMPARE(dm.vPorta, porta);
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("localhost"));
        QCOMPARE(dm.RESTClientPooler1.config().porta, 7780);
    }

    // ConfiguraAcessoServidor rereads the file. With a bad port it throws ErroVorrelo and the
    // client keeps the host and port of the last successful call. A later valid file is applied in
    // full.
    void reconfiguracaoComPortaInvalidaMantemAConfiguracaoAnterior()
    {
        escreve(ini(), "[INDICE]\nHost=primeiro\nPorta=8100\n");
        TDM dm;
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("primeiro"));
        escreve(ini(), "[INDICE]\nHost=segundo\nPorta=x\n");
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, dm.ConfiguraAcessoServidor());
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("primeiro"));
        QCOMPARE(dm.RESTClientPooler1.config().porta, 8100);
        escreve(ini(), "[INDICE]\nHost=segundo\nPorta=8200\n");
        dm.ConfiguraAcessoServidor();
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("segundo"));
        QCOMPARE(dm.RESTClientPooler1.config().porta, 8200);
    }

    // VORRELO_PASTA is redirected to a folder that does not exist, so the first-run write fails.
    // The failure is reported with the full path, start-up continues, and the client gets the
    // defaults.
    void pastaSemEscritaRelataOErroEContinua()
    {
        const QString inexistente = m_dir->path() + QStringLiteral("/nao/existe");
        qputenv("VORRELO_PASTA", inexistente.toUtf8());
        TDM dm;
        QCOMPARE(textosRegistrados(),
                 QStringList{QStringLiteral("erro|Não foi possível gravar o arquivo %1/Config1.ini.").arg(inexistente)});
        QCOMPARE(dm.RESTClientPooler1.config().host, QStringLiteral("localhost"));
        QCOMPARE(dm.RESTClientPooler1.config().porta, 7780);
    }

    void credenciaisDoTransporte()
    {
        // Read when present, never written unless set.
        const QByteArray arquivo = "[INDICE]\nHost=h\nPorta=7780\nUsuarioHTTP=outro\nSenhaHTTP=segredo\n";
        escreve(ini(), arquivo);
        {
            // This scope destroys the first TDM before the second one below is built.
            TDM dm;
            QCOMPARE(dm.RESTClientPooler1.config().usuario, QStringLiteral("outro"));
            QCOMPARE(dm.RESTClientPooler1.config().senha, QStringLiteral("segredo"));
        }
        // Without the two keys, the user falls back to ConfigTransporte's default, and reading
        // adds no HTTP keys to the file.
        escreve(ini(), "[INDICE]\nHost=h\nPorta=7780\n");
        TDM dm;
        QCOMPARE(dm.RESTClientPooler1.config().usuario, ConfigTransporte().usuario);
        QVERIFY(!le(ini()).contains("HTTP"));
        // Both keys are appended at the end of [INDICE] in the order user then password, and the
        // client takes them at once without another ConfiguraAcessoServidor.
        dm.GravaCredenciaisHTTP(QStringLiteral("u2"), QStringLiteral("s2"));
        QCOMPARE(le(ini()), QByteArray("[INDICE]\nHost=h\nPorta=7780\nUsuarioHTTP=u2\nSenhaHTTP=s2\n"));
        QCOMPARE(dm.RESTClientPooler1.config().usuario, QStringLiteral("u2"));
        QCOMPARE(dm.RESTClientPooler1.config().senha, QStringLiteral("s2"));
    }

    // GravaConfig matches "host" to the existing Host line and replaces only its value, keeping
    // the stored spelling. Unknown keys are appended in the given order after the last key line of
    // [INDICE], before the blank line. The comment, the blank lines and [OUTRA] are kept, and CRLF
    // is rewritten as LF.
    void gravaConfigMantemLinhasEOrdem()
    {
        escreve(ini(), "; feito à mão\r\n[INDICE]\r\nHost=a\r\n\r\nPorta=7780\r\n\r\n[OUTRA]\r\nX=1\r\n");
        TDM dm;
        dm.GravaConfig({{QStringLiteral("host"), QStringLiteral("b")},
                        {QStringLiteral("Foto"), QStringLiteral("f.jpg")},
                        {QStringLiteral("MostraDicaSenha"), QStringLiteral("0")}});
        QCOMPARE(le(ini()), QByteArray("; feito à mão\n[INDICE]\nHost=b\n\nPorta=7780\nFoto=f.jpg\nMostraDicaSenha=0\n"
                                       "\n[OUTRA]\nX=1\n"));
    }

    // ArquivoIni used directly: values set with define* stay in memory until salva. Sections are
    // written in creation order with a blank line between them, booleans as 0 and 1, and a value
    // holding '=' and blanks is stored verbatim.
    void arquivoIni()
    {
        const QString caminho = pasta() + QStringLiteral("x.ini");
        ArquivoIni a(caminho);
        QVERIFY(!a.existe());
        QVERIFY(!a.temSecao(QStringLiteral("S")));
        a.defineInteiro(QStringLiteral("S"), QStringLiteral("N"), 5);
        a.defineBooleano(QStringLiteral("S"), QStringLiteral("B"), false);
        a.defineTexto(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("ção = 1"));
        a.salva();
        QCOMPARE(le(caminho), QByteArray("[S]\nN=5\nB=0\n\n[T]\nK=ção = 1\n"));

        // A second instance reads the saved file. Section and key look-ups ignore case, and a
        // missing key returns the default passed in.
        ArquivoIni b(caminho);
        QVERIFY(b.existe());
        QCOMPARE(b.leInteiro(QStringLiteral("s"), QStringLiteral("n"), 0), 5);
        QCOMPARE(b.leBooleano(QStringLiteral("S"), QStringLiteral("B"), true), false);
        QCOMPARE(b.leTexto(QStringLiteral("T"), QStringLiteral("K")), QStringLiteral("ção = 1"));
        QCOMPARE(b.leTexto(QStringLiteral("T"), QStringLiteral("Falta"), QStringLiteral("p")), QStringLiteral("p"));
        QVERIFY(b.temChave(QStringLiteral("t"), QStringLiteral("k")));
        // temChave is per section: K exists only under [T], not under [S].
        QVERIFY(!b.temChave(QStringLiteral("S"), QStringLiteral("K")));

        // A line break would inject another key: refused, file untouched.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo,
                                 b.gravaTexto(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("1\nHost=mal")));
        // A fresh instance rereads the disk, proving that both the parsed value and the raw bytes
        // are unchanged after the refused write.
        QCOMPARE(ArquivoIni(caminho).leInteiro(QStringLiteral("S"), QStringLiteral("N"), 0), 5);
        QCOMPARE(le(caminho), QByteArray("[S]\nN=5\nB=0\n\n[T]\nK=ção = 1\n"));
    }
};

// QTEST_MAIN supplies main() and runs each private slot as a test, with init before each one.
QTEST_MAIN(TstConfig)
#include "tst_config.moc"
