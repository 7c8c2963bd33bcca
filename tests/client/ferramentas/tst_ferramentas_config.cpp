// The connection window and the system settings window against the real server module: what the
// connection window shows, writes and re-points; the settings round trip; a refused save leaving the
// settings in use as they were; the picture copied into the program folder and previewed.
#include "AmbienteFerramentas.h"

#include "shell/Client_Config.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/T03_CONF_Altera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace AmbienteFerramentas;

namespace {

// The settings row as the server holds it now.
std::unique_ptr<TabelaMemoria> linhaServidor(ServidorTeste& s)
{
    return ServidorTeste::tabelaDe(s.chama(QStringLiteral("T03_CONF"), QStringLiteral("Consulta")));
}

// Writes a 64 by 40 JPEG filled with one colour. If the save fails, QVERIFY records a failure for
// the running test but returns only from this helper, so the caller goes on.
void criaJpeg(const QString& caminho, const QColor& cor)
{
    QImage img(64, 40, QImage::Format_RGB32);
    img.fill(cor);
    QVERIFY(img.save(caminho, "JPEG"));
}

// Reads a whole file as bytes, so a copy can be checked byte for byte against its source.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty array, not an error; two missing files therefore
    // compare as equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests run in the order they are declared. initTestCase runs once and init runs before each test,
// so every test starts logged in as ADMIN unless it logs in again itself.
class TstConfig : public QObject {
    Q_OBJECT
    ServidorTeste m_srv;
    // Number returned when OPERADOR was created. It is only checked in initTestCase.
    int m_operador = 0;

    // Config1.ini back to the server, the data module re-read, logged in as that user.
    void apontaServidor(const QString& usuario = QStringLiteral("ADMIN"), const QString& senha = QStringLiteral("ADMIN"))
    {
        // The order matters: the file is written first, the connection is rebuilt from it next,
        // and only then does the login run against that address.
        configParaServidor(m_srv);
        DM->ConfiguraAcessoServidor();
        QVERIFY(entra(usuario, senha));
        // Dialogs left over from the login are cleared, so each test sees only the messages it
        // causes.
        limpaDialogos();
    }

private slots:
    void initTestCase()
    {
        prepara();
        // The server must be running before anything reads or writes Config1.ini or logs in; if it
        // fails to start, its error text is shown.
        QVERIFY2(m_srv.inicia(), qPrintable(m_srv.erro()));
        configParaServidor(m_srv);
        QVERIFY(dm());
        QString erro;
        // OPERADOR is given exactly one right, "Configuração do Sistema". A save made as this user
        // is still refused in configuracaoRecusada.
        m_operador = criaUsuarioRestrito(m_srv, QStringLiteral("OPERADOR"), QStringLiteral("SENHA1"),
                                         {QStringLiteral("Configuração do Sistema")}, &erro);
        QVERIFY2(m_operador > 1, qPrintable(erro));
        // Luna is the style most tests expect to find in use, and several tests set it back to
        // Luna after changing it.
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
        // The picture the program ships beside its program file.
        criaJpeg(pastaPrograma() + QStringLiteral("foto1.jpg"), QColor(0x40, 0x70, 0xA0));
    }
    // Repoints to the server and logs in as ADMIN before each test, undoing any Config1.ini or
    // login change the previous test left.
    void init() { apontaServidor(); }

    // ---- connection window ----

    void conexaoMostraOndeEstaOServidor_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("mostrado");
        // A lowercase "localhost" still selects item 0 and is shown in capitals, the same as
        // "LOCALHOST".
        QTest::newRow("primeira execução") << QStringLiteral("localhost") << 0 << QStringLiteral("LOCALHOST");
        QTest::newRow("local") << QStringLiteral("LOCALHOST") << 0 << QStringLiteral("LOCALHOST");
        QTest::newRow("outro computador") << QStringLiteral("servidor.empresa") << 1 << QStringLiteral("SERVIDOR.EMPRESA");
        // An empty host is treated as remote (item 1) and the host box stays empty.
        QTest::newRow("vazio") << QString() << 1 << QString();
    }
    void conexaoMostraOndeEstaOServidor()
    {
        QFETCH(QString, host);
        QFETCH(int, item);
        QFETCH(QString, mostrado);
        // Only these three keys are written, and the connection is rebuilt from them before the
        // window opens.
        escreveConfig({QStringLiteral("Host=") + host, QStringLiteral("Porta=8123"),
                       QStringLiteral("ModuloServidor=/opt/vorrelo/ServerVorrelo1")});
        DM->ConfiguraAcessoServidor();
        TFormClient_Config janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.windowTitle(), QStringLiteral("Configuração da Comunicação com o Servidor do Banco de Dados"));
        // Item 0 means this computer and item 1 means another one. Each check below is paired with
        // that index.
        QCOMPARE(janela.ItemIndex(), item);
        QCOMPARE(janela.frHost->text(), mostrado);
        QCOMPARE(janela.frPorta->value(), 8123);
        QCOMPARE(janela.frArquivo->text(), QStringLiteral("/opt/vorrelo/ServerVorrelo1"));
        // The host can be edited only for a remote server, and the module's box is shown only for
        // a local one.
        QCOMPARE(janela.frHost->isEnabled(), item == 1);
        QCOMPARE(janela.GroupBox2->isVisible(), item == 0);
        // Focus starts on the port when the server is local and on the host when it is remote.
        QCOMPARE(janela.focusWidget(), item == 0 ? static_cast<QWidget*>(janela.frPorta) : janela.frHost);
        QCOMPARE(janela.GroupBoxHost->title(),
                 item == 1 ? QStringLiteral(" Informe o nome ou endereço IP onde está o módulo servidor ") : QString());

        // To another computer and back: "LOCALHOST" again and the module's box back.
        janela.RadioRemoto->click();
        QVERIFY(janela.frHost->isEnabled());
        QVERIFY(!janela.GroupBox2->isVisible());
        // Going back to local overwrites whatever host was there with "LOCALHOST".
        janela.RadioLocal->click();
        QCOMPARE(janela.frHost->text(), QStringLiteral("LOCALHOST"));
        QVERIFY(!janela.frHost->isEnabled());
        QVERIFY(janela.GroupBox2->isVisible());
        QVERIFY(janela.GroupBoxHost->title().isEmpty());

        // Typed host names turn into capitals; the port keeps to 1..9000 and 4 digits.
        janela.RadioRemoto->click();
        // After the return to local the box holds "LOCALHOST", so it is cleared before typing.
        janela.frHost->clear();
        QTest::keyClicks(janela.frHost, QStringLiteral("srv-b"));
        QCOMPARE(janela.frHost->text(), QStringLiteral("SRV-B"));
        QCOMPARE(janela.frPorta->minimum(), 1);
        QCOMPARE(janela.frPorta->maximum(), 9000);
        // Setting 12345 is clamped to the maximum, giving 9000.
        janela.frPorta->setValue(12345);
        QCOMPARE(janela.frPorta->value(), 9000);
        // Editing and clicking without pressing OK does not count as a save.
        QVERIFY(!janela.gravou());
    }

    // The window writes the three keys, and the very next event goes to the new address.
    void conexaoGravaERedireciona()
    {
        // The data module first points at an address where nobody answers.
        configParaServidor(m_srv);
        QString ini = leConfig().replace(QStringLiteral("Host=127.0.0.1"), QStringLiteral("Host=127.0.0.2"));
        // For a text with n newlines, split gives n + 1 pieces and mid(1, n - 1) keeps pieces 1 to
        // n - 1. With 4 newlines, for example, 5 pieces come out and pieces 1 to 3 are written
        // back.
        escreveConfig(ini.split(QLatin1Char('\n')).mid(1, ini.count(QLatin1Char('\n')) - 1));
        DM->ConfiguraAcessoServidor();
        // Shows that the query really fails at the bad address before the window fixes it.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, FuncTAB_CONF::Consulta_CONF(DM->MemConfig));

        TFormClient_Config janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.ItemIndex(), 1);
        // A configured port above the edit's limit is kept, not cut down to 9000.
        QCOMPARE(janela.frPorta->value(), m_srv.porta());
        janela.frHost->clear();
        QTest::keyClicks(janela.frHost, QStringLiteral("127.0.0.1"));
        janela.BotaoOK->click();
        // OK closes the window as accepted and raises no error dialog.
        QVERIFY(janela.gravou());
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QVERIFY(dialogos().isEmpty());

        const QString gravado = leConfig();
        QVERIFY2(gravado.contains(QStringLiteral("\nHost=127.0.0.1\n")), qPrintable(gravado));
        QVERIFY(gravado.contains(QStringLiteral("\nPorta=%1\n").arg(m_srv.porta())));
        // The module path written is the program folder followed by ServerVorrelo1.
        QVERIFY(gravado.contains(QStringLiteral("\nModuloServidor=%1ServerVorrelo1\n").arg(pastaPrograma())));
        // Other keys keep their place and value.
        QVERIFY(gravado.contains(QStringLiteral("\nSkin=3\n")));
        // The new host takes effect in vHost and in the REST client's settings without a restart.
        QCOMPARE(DM->vHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(DM->RESTClientPooler1.config().host, QStringLiteral("127.0.0.1"));
        // This query no longer throws, which proves the connection was pointed at the working
        // address.
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
        QCOMPARE(DM->MemConfig.contaRegistros(), 1);

        // Now the port: the next event goes to port 9, where nobody answers.
        TFormClient_Config outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outra));
        // Port 9 is taken to be closed; the check below relies on the query failing there.
        outra.frPorta->setValue(9);
        outra.BotaoOK->click();
        QVERIFY(leConfig().contains(QStringLiteral("\nPorta=9\n")));
        QCOMPARE(DM->vPorta, QStringLiteral("9"));
        try {
            FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
            QFAIL("the event went to the old port");
        } catch (const ErroVorrelo& e) {
            // The error text names host:port, so it shows which address the failed call really
            // used.
            QVERIFY2(e.mensagem().contains(QStringLiteral("127.0.0.1:9")), qPrintable(e.mensagem()));
        }
    }

    void conexaoFecharNaoGrava()
    {
        // Config1.ini is kept as text so it can be compared whole at the end.
        const QString antes = leConfig();
        TFormClient_Config janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.frPorta->setValue(1234);
        // Escape hides the window. It is then shown again so the close button can also be tried on
        // the same window.
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
        janela.show();
        janela.BotaoFechar->click();
        // Neither Escape nor the close button writes the 1234 port.
        QVERIFY(!janela.gravou());
        QCOMPARE(leConfig(), antes);
    }

    // Config1.ini cannot be written: the error is shown, the data module keeps its address and the
    // window stays open.
    void conexaoArquivoQueNaoGrava()
    {
        // The address in use is noted before the failed save so it can be compared afterwards.
        const QString hostAntes = DM->vHost;
        const int portaAntes = DM->RESTClientPooler1.config().porta;
        QVERIFY(QFile::remove(arquivoConfig()));
        // A folder with the same name as Config1.ini makes writing the file fail.
        QVERIFY(QDir().mkdir(arquivoConfig()));   // a folder where the file should be
        TFormClient_Config janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.frPorta->setValue(4321);
        janela.BotaoOK->click();
        // The folder is removed before any check, because a failing QVERIFY returns at once and
        // would leave it behind for later tests.
        QVERIFY(QDir().rmdir(arquivoConfig()));
        QVERIFY(janela.isVisible());
        QVERIFY(!janela.gravou());
        const QStringList d = dialogos();
        // Exactly one dialog appears: the write error, naming Config1.ini.
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|Não foi possível")) && d.first().contains(QStringLiteral("Config1.ini")),
                 qPrintable(d.first()));
        QCOMPARE(DM->vHost, hostAntes);
        QCOMPARE(DM->RESTClientPooler1.config().porta, portaAntes);
    }

    // ---- settings window ----

    void configuracaoIdaEVolta()
    {
        {
            TFormT03_CONF_Altera janela;
            janela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&janela));
            QCOMPARE(janela.windowTitle(), QStringLiteral("Configuração do Sistema"));
            // The server's first row, and the picture name of Config1.ini.
            QCOMPARE(janela.frMargem->value(), 10);
            QCOMPARE(janela.frArquivo->text(), QStringLiteral("foto1.jpg"));
            QVERIFY(janela.Image1->isVisible());
            QVERIFY(dialogos().isEmpty());
            QCOMPARE(janela.ComboBox1->currentText(), QStringLiteral("Luna"));
            // The combo lists 8 styles; GerenciadorEstilos::Indice gives each style's position in
            // it.
            QCOMPARE(janela.ComboBox1->count(), 8);
            QCOMPARE(janela.focusWidget(), static_cast<QWidget*>(janela.frRodape));
            QCOMPARE(janela.frRodape->maxLength(), 60);
            QCOMPARE(janela.frMargem->minimum(), 10);
            QCOMPARE(janela.frMargem->maximum(), 90);
            QCOMPARE(janela.frDecimaisVal->maximum(), 5);
            QCOMPARE(janela.frDecimaisQtd->minimum(), 0);
            // The shortcut check box cannot be reached with Tab.
            QCOMPARE(janela.frCriarAtalho->focusPolicy() & Qt::TabFocus, 0);

            janela.frRodape->setText(QStringLiteral("ALMOXARIFADO CENTRAL"));
            janela.frMargem->setValue(25);
            janela.CheckRelat->setChecked(true);
            janela.frDecimaisVal->setValue(3);
            janela.frDecimaisQtd->setValue(0);
            janela.frAvisoEstoq->setChecked(true);
            janela.frBackup2->setText(QStringLiteral("/srv/copias"));
            // The combo is moved by the index of the style's name, so the test does not depend on
            // where Silver sits in the list.
            janela.ComboBox1->setCurrentIndex(GerenciadorEstilos::Indice(QStringLiteral("Silver")));
            janela.BotaoOK->click();
            // A save that succeeds closes the window as accepted and shows one success toast, with
            // no error dialog.
            QCOMPARE(janela.result(), int(QDialog::Accepted));
            QCOMPARE(dialogos(), QStringList{QStringLiteral("toast|Alteração realizada com sucesso.")});
        }
        // On the server.
        auto linha = linhaServidor(m_srv);
        QVERIFY(linha);
        // Each field is read back from the server's row, not from the window, so these checks show
        // what was really stored.
        QCOMPARE(linha->comoTexto(u"T03_Rodape"), QStringLiteral("ALMOXARIFADO CENTRAL"));
        QCOMPARE(linha->comoInteiro(u"T03_MargemSup"), 25);
        QVERIFY(linha->comoBooleano(u"T03_RelTelaParcial"));
        QCOMPARE(linha->comoInteiro(u"T03_CasasDecV"), 3);
        QCOMPARE(linha->comoInteiro(u"T03_CasasDecQ"), 0);
        QVERIFY(linha->comoBooleano(u"T03_AvisoEstqMin"));
        // The shortcut box was never changed in this test, so it stays false.
        QVERIFY(!linha->comoBooleano(u"T03_CriarAtalho"));
        QCOMPARE(linha->comoTexto(u"T03_PastaBackup"), QStringLiteral("/srv/copias"));
        QCOMPARE(linha->comoTexto(u"T03_ArqFoto"), QStringLiteral("foto1.jpg"));
        // In use: decimal places, style and picture; Config1.ini keeps the style and picture.
        QCOMPARE(DM->vCasasDecVal, 3);
        QCOMPARE(DM->vCasasDecQtd, 0);
        // vSkin follows the chosen style: 4 after Silver here, while Luna goes with 3 in the
        // settings set up earlier.
        QCOMPARE(DM->vSkin, 4);
        QCOMPARE(DM->vFoto, QStringLiteral("foto1.jpg"));
        QCOMPARE(GerenciadorEstilos::Atual(), QStringLiteral("Silver"));
        QVERIFY(leConfig().contains(QStringLiteral("\nSkin=4\n")));
        QVERIFY(leConfig().contains(QStringLiteral("\nFoto=foto1.jpg\n")));

        // Opened again, it shows what was saved.
        DM->ConfiguraAcessoServidor();
        TFormT03_CONF_Altera outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outra));
        QCOMPARE(outra.frRodape->text(), QStringLiteral("ALMOXARIFADO CENTRAL"));
        QCOMPARE(outra.frMargem->value(), 25);
        QVERIFY(outra.CheckRelat->isChecked());
        QCOMPARE(outra.frDecimaisVal->value(), 3);
        QCOMPARE(outra.frDecimaisQtd->value(), 0);
        QVERIFY(outra.frAvisoEstoq->isChecked());
        QCOMPARE(outra.frBackup2->text(), QStringLiteral("/srv/copias"));
        QCOMPARE(outra.ComboBox1->currentText(), QStringLiteral("Silver"));
        outra.BotaoCancela->click();
        // Cancel leaves the saved values alone. The style is set back to Luna because later tests
        // expect it.
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }

    void configuracaoRecusada_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("pastaBackup");
        // OPERADOR lacks the right needed to save, even though it holds "Configuração do Sistema".
        QTest::newRow("usuário sem o direito") << QStringLiteral("OPERADOR") << QStringLiteral("SENHA1")
                                               << QStringLiteral("/srv/outra");
        // "/" followed by 300 letters gives a 301-character folder name, which the server refuses
        // even for ADMIN.
        QTest::newRow("pasta longa demais") << QStringLiteral("ADMIN") << QStringLiteral("ADMIN")
                                            << QStringLiteral("/") + QString(300, QLatin1Char('p'));
    }
    // The server refuses: the message, and nothing in use changes; the window keeps what was typed.
    void configuracaoRecusada()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, pastaBackup);
        // Logs in again as the row's user, replacing the ADMIN login made by init.
        apontaServidor(usuario, senha);
        auto antes = linhaServidor(m_srv);
        const QString iniAntes = leConfig();
        // Known values are put in use on purpose, so the checks after the refused save can show
        // they were kept.
        DM->vCasasDecVal = 2;
        DM->vCasasDecQtd = 2;
        DM->vSkin = 3;
        DM->vFoto = QStringLiteral("foto1.jpg");
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));

        TFormT03_CONF_Altera janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QString rodapeAntes = DM->MemConfig.comoTexto(u"T03_Rodape");
        // The footer, decimal places, backup folder and style are all changed, so that a partial
        // write would show up in the checks below.
        janela.frRodape->setText(QStringLiteral("NAO DEVE FICAR"));
        janela.frDecimaisVal->setValue(5);
        janela.frDecimaisQtd->setValue(4);
        janela.frBackup2->setText(pastaBackup);
        janela.ComboBox1->setCurrentIndex(GerenciadorEstilos::Indice(QStringLiteral("TabletDark")));
        // Dialogs are cleared just before OK, so only the messages from the save are counted.
        limpaDialogos();
        janela.BotaoOK->click();

        // Both kinds of refusal, a missing right and a folder name that is too long, give the same
        // generic message.
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|Ocorreu um erro na gravação dos dados. Tente novamente.")});
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.frRodape->text(), QStringLiteral("NAO DEVE FICAR"));
        // The settings row in use is the one the server holds.
        QCOMPARE(DM->MemConfig.comoTexto(u"T03_Rodape"), rodapeAntes);
        QCOMPARE(DM->MemConfig.comoTexto(u"T03_PastaBackup"), antes->comoTexto(u"T03_PastaBackup"));
        QCOMPARE(DM->MemConfig.comoInteiro(u"T03_CasasDecV"), antes->comoInteiro(u"T03_CasasDecV"));
        // The in-use row is back in browsing state with the server's values, so nothing typed is
        // still held in it.
        QCOMPARE(DM->MemConfig.estado(), TabelaMemoria::Estado::Navegacao);
        QCOMPARE(DM->vCasasDecVal, 2);
        QCOMPARE(DM->vCasasDecQtd, 2);
        QCOMPARE(DM->vSkin, 3);
        QCOMPARE(GerenciadorEstilos::Atual(), QStringLiteral("Luna"));
        // A refused save does not write the style or the picture to Config1.ini.
        QCOMPARE(leConfig(), iniAntes);
        auto depois = linhaServidor(m_srv);
        QCOMPARE(depois->comoTexto(u"T03_Rodape"), antes->comoTexto(u"T03_Rodape"));
        QCOMPARE(depois->comoInteiro(u"T03_CasasDecV"), antes->comoInteiro(u"T03_CasasDecV"));
    }

    // The settings row cannot be read: the failure is shown and the window stays with its design values.
    void configuracaoSemServidor()
    {
        // Only host and port are written, and the port is one where nothing is listening, so
        // reading the row fails when the window opens.
        escreveConfig({QStringLiteral("Host=127.0.0.1"), QStringLiteral("Porta=%1").arg(portaFechada())});
        DM->ConfiguraAcessoServidor();
        TFormT03_CONF_Altera janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        // The failure is reported once, as a connection error, and the window is not closed.
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|Não foi possível conectar ao servidor")), qPrintable(d.first()));
        QVERIFY(janela.isVisible());
        // The margin is still its design value because no row was loaded.
        QCOMPARE(janela.frMargem->value(), 10);
    }

    // Without Config1.ini the server row is saved all the same; the file is not created.
    void configuracaoSemArquivoIni()
    {
        TFormT03_CONF_Altera janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Config1.ini is removed after the window has loaded, so only the save runs without it.
        QVERIFY(QFile::remove(arquivoConfig()));
        janela.frRodape->setText(QStringLiteral("SEM INI"));
        janela.BotaoOK->click();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast|Alteração realizada com sucesso.")});
        // The save does not create a new Config1.ini.
        QVERIFY(!QFileInfo::exists(arquivoConfig()));
        QCOMPARE(linhaServidor(m_srv)->comoTexto(u"T03_Rodape"), QStringLiteral("SEM INI"));
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }

    // ---- the main window's picture ----

    void foto()
    {
        // Everything created under this temporary folder is deleted when it goes out of scope at
        // the end of the test.
        QTemporaryDir fora;
        const QString pasta = pastaPrograma();
        TFormT03_CONF_Altera janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        limpaDialogos();

        // From another folder: copied into the program folder and shown.
        const QString nova = fora.filePath(QStringLiteral("deposito.jpg"));
        criaJpeg(nova, Qt::darkGreen);
        // Called the way the file dialog's result would be, with the full path of the chosen file.
        janela.frArquivoAfterDialog(nova);
        QVERIFY(dialogos().isEmpty());
        QCOMPARE(janela.frArquivo->text(), QStringLiteral("deposito.jpg"));
        // The copy in the program folder has the same bytes as its source.
        QCOMPARE(conteudo(pasta + QStringLiteral("deposito.jpg")), conteudo(nova));
        QVERIFY(janela.Image1->isVisible());

        // A file of that name already in the program folder stays, and is the one shown.
        const QString outra = fora.filePath(QStringLiteral("sub/deposito.jpg"));
        QDir().mkpath(fora.filePath(QStringLiteral("sub")));
        criaJpeg(outra, Qt::red);
        // The bytes of the dark green copy are kept so it can be shown that the red file did not
        // overwrite it.
        const QByteArray existente = conteudo(pasta + QStringLiteral("deposito.jpg"));
        // Showing a file with the same name as one already in the program folder raises no dialog
        // and leaves the existing copy unchanged.
        janela.ExibeFoto(outra);
        QVERIFY(dialogos().isEmpty());
        QCOMPARE(conteudo(pasta + QStringLiteral("deposito.jpg")), existente);
        QVERIFY(janela.Image1->isVisible());

        // Chosen from the program folder itself: no copy, no complaint.
        janela.ExibeFoto(pasta + QStringLiteral("deposito.jpg"));
        // A file that is already in the program folder is not copied onto itself, so no error is
        // raised.
        QVERIFY(dialogos().isEmpty());

        // Not a JPEG: the message, and no preview.
        const QString png = fora.filePath(QStringLiteral("figura.png"));
        // A PNG is made so the preview refuses a file that is not a JPEG.
        QImage(10, 10, QImage::Format_RGB32).save(png, "PNG");
        janela.ExibeFoto(png);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|") + TFormT03_CONF_Altera::MensagemFoto()});
        QVERIFY(!janela.Image1->isVisible());
        // Cleared so the next check sees only the messages from the missing file.
        limpaDialogos();

        // A file that is not there: the copy and the picture both fail.
        janela.ExibeFoto(fora.filePath(QStringLiteral("sumiu.jpg")));
        // The messages come in a fixed order: first the copy error, then the picture error.
        QCOMPARE(dialogos(),
                 (QStringList{QStringLiteral("erro|Não foi possível copiar o arquivo para a pasta de instalação do programa."),
                              QStringLiteral("erro|") + TFormT03_CONF_Altera::MensagemFoto()}));
        // The text keeps its carriage return and the trailing space.
        QCOMPARE(TFormT03_CONF_Altera::MensagemFoto(),
                 QStringLiteral("Não foi possível exibir a foto selecionada. É possível que o arquivo não exista.\r"
                                "ou não esteja no formato válido(JPG). Verifique e tente novamente. "));

        // The picture's bare name is what the save keeps (vFoto, Foto, T03_ArqFoto).
        janela.ExibeFoto(nova);
        // Dialogs from the preview are cleared so only the save's messages are compared.
        limpaDialogos();
        janela.BotaoOK->click();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast|Alteração realizada com sucesso.")});
        // Only the file name is saved, never the path of the temporary folder.
        QCOMPARE(DM->vFoto, QStringLiteral("deposito.jpg"));
        QVERIFY(leConfig().contains(QStringLiteral("\nFoto=deposito.jpg\n")));
        QCOMPARE(linhaServidor(m_srv)->comoTexto(u"T03_ArqFoto"), QStringLiteral("deposito.jpg"));
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }

    // An empty picture name becomes "foto1.jpg" when the window loads.
    void fotoVazia()
    {
        // Starts again from the server's Config1.ini before its Foto key is emptied.
        configParaServidor(m_srv, {});
        // Turns the line Foto=foto1.jpg into Foto= so the picture name is empty.
        QString ini = leConfig().replace(QStringLiteral("Foto=foto1.jpg"), QStringLiteral("Foto="));
        escreveConfig(ini.split(QLatin1Char('\n')).mid(1, ini.count(QLatin1Char('\n')) - 1));
        DM->ConfiguraAcessoServidor();
        // An empty key in the file gives an empty vFoto before the window opens.
        QVERIFY(DM->vFoto.isEmpty());
        TFormT03_CONF_Altera janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The window fills the empty name with foto1.jpg when it loads.
        QCOMPARE(janela.frArquivo->text(), QStringLiteral("foto1.jpg"));
    }
};

// Creates the application object that the windows and the event loop need, then runs every private
// slot as a test.
QTEST_MAIN(TstConfig)
#include "tst_ferramentas_config.moc"
