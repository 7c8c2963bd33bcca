// The tools page and the tools that the server module does the work of, against the real server:
// backup, the list of backups with its title sort, restore (confirmation, refusal, restart),
// reorganisation (a failure shows the error and no success toast), the about box and the history.
#include "AmbienteFerramentas.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/GanchosTeste.h"
#include "shell/Ligacoes.h"
#include "shell/Prog000.h"
#include "shell/Programa.h"
#include "shell/T01_USUA_Login1.h"
#include "shell/tools/FormMenu_Ferramentas.h"
#include "shell/tools/SIS_FERR_Backup.h"
#include "shell/tools/SIS_FERR_Histor.h"
#include "shell/tools/SIS_FERR_Restor.h"
#include "shell/tools/SIS_FERR_Sobre1.h"

#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace AmbienteFerramentas;

namespace {

// objectName of the last modal window closed by fechaModalQueAbrir().
QString& modalFechada()
{
    // A function-local static, so the name survives between the call that arms the closer and the
    // check made after the window has gone.
    static QString nome;
    return nome;
}

// The modal window about to open is closed as soon as it runs its loop.
void fechaModalQueAbrir()
{
    // Cleared first, so a test whose window never opens reads an empty name rather than one left
    // over from an earlier test.
    modalFechada().clear();
    // A zero-delay timer fires on the next pass of whatever event loop runs. When the click opens
    // a modal window, that window's own loop runs the timer, so the active modal widget is the
    // window just opened. If no window opens, the timer fires at the next processEvents and finds
    // nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modalFechada() = w->objectName();
            // Closing the window ends its modal loop, so the click that opened it returns and the
            // test goes on.
            w->close();
        }
    });
}

// Writes one group row through the server's T06_GRUP "Grava" call: a one-row dataset with number
// 0, the given name and not deactivated.
void gravaGrupo(ServidorTeste& s, const QString& nome)
{
    QString erro;
    const QString r = s.resposta(
        QStringLiteral("T06_GRUP"), QStringLiteral("Grava"),
        {{QStringLiteral("Tabela"),
          ServidorTeste::dataset({QStringLiteral("T06_NumGrupo:integer"), QStringLiteral("T06_Grupo:text:30"),
                                  QStringLiteral("T06_Desativado:boolean")},
                                 {QJsonArray{0, nome, false}})}},
        &erro);
    // The answer must read as a positive integer. Otherwise the answer and the error text become
    // the failure message.
    QVERIFY2(r.toInt() > 0, qPrintable(r + erro));
}

// Reads the group names straight from the database, sorted by name. A failed query gives an empty
// list instead of failing here.
QStringList grupos(ServidorTeste& s)
{
    QStringList r;
    QString erro;
    auto t = s.consulta(QStringLiteral("SELECT T06_Grupo FROM T06_GRUP ORDER BY T06_Grupo"), &erro);
    if (t)
        for (t->primeiro(); !t->eof(); t->proximo())
            r << t->comoTexto(u"T06_Grupo");
    // The callers check membership, so the order of this list only helps the failure messages.
    return r;
}

// Takes the file names in the table's current row order, which is what the sort checks compare.
QStringList nomesDaLista(const TabelaMemoria& t)
{
    QStringList r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << t.valorEm(i, u"NomeArquivo").toString();
    return r;
}

// Takes the sizes in the table's current row order. These are the values of the "Tamanho" column,
// which the sort test finds to be in KB.
QList<qint64> tamanhosDaLista(const TabelaMemoria& t)
{
    QList<qint64> r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << t.valorEm(i, u"Tamanho").toLongLong();
    return r;
}

} // namespace

// One server module runs for the whole run. The main window and the tools page are built once in
// initTestCase and deleted in cleanupTestCase. init logs in as ADMIN before every test, so a test
// that switches user or points at a closed port does not carry that into the next one. The slots
// run in declaration order, and later tests depend on the backups that earlier ones leave in the
// server's folder.
class TstServidor : public QObject {
    Q_OBJECT
    ServidorTeste m_srv;
    // Owned by the test; created in initTestCase and deleted in cleanupTestCase.
    TForm000* m_principal = nullptr;

    // Rewrites the client settings to reach the running server, makes the data module take them,
    // and logs in. The dialogs the login recorded are then cleared, so each test sees only its
    // own.
    void apontaServidor(const QString& usuario = QStringLiteral("ADMIN"), const QString& senha = QStringLiteral("ADMIN"))
    {
        configParaServidor(m_srv);
        DM->ConfiguraAcessoServidor();
        QVERIFY(entra(usuario, senha));
        limpaDialogos();
    }
    void semServidor()
    {
        escreveConfig({QStringLiteral("Host=127.0.0.1"), QStringLiteral("Porta=%1").arg(portaFechada())});
        DM->ConfiguraAcessoServidor();
        limpaDialogos();
    }

private slots:
    void initTestCase()
    {
        prepara();
        // Fixes the program's "today". The proposed backup name checked later,
        // BackupVorrelo1-2025-01-09.db3, comes from this date and not from the clock. It is set
        // before the server module starts.
        qputenv("VORRELO_HOJE", "2025-01-09");
        QVERIFY2(m_srv.inicia(), qPrintable(m_srv.erro()));
        configParaServidor(m_srv);
        QVERIFY(dm());
        QString erro;
        // The result must be greater than 1. The two rights named here are the ones OPERADOR is
        // later refused: "Acesso negado: Restore." and "Acesso negado: Otimiza Acesso.".
        QVERIFY2(criaUsuarioRestrito(m_srv, QStringLiteral("OPERADOR"), QStringLiteral("SENHA1"),
                                     {QStringLiteral("Otimiza Acesso"), QStringLiteral("Restore")}, &erro)
                     > 1,
                 qPrintable(erro));
        // The main window must exist before the tools page, which is shown inside it and takes its
        // buttons' state from the main window's actions.
        m_principal = new TForm000;
        MenuFerramentas = new TMenuFerramentas;
        // The picture the program ships beside its program file (the settings window shows it).
        QImage foto(32, 24, QImage::Format_RGB32);
        // Any small valid picture will do; only its presence beside the program matters.
        foto.fill(Qt::darkCyan);
        QVERIFY(foto.save(pastaPrograma() + QStringLiteral("foto1.jpg"), "JPEG"));
    }
    void cleanupTestCase()
    {
        // Deleted in reverse order of creation, and the global is reset to null so nothing reaches
        // a deleted page.
        delete MenuFerramentas;
        MenuFerramentas = nullptr;
        delete m_principal;
    }
    // Runs before every test slot, undoing semServidor or an OPERADOR login left by the previous
    // test.
    void init() { apontaServidor(); }

    // ---- tools page ----

    void paginaFerramentas()
    {
        TMenuFerramentas* pagina = MenuFerramentas;
        const QList<QPushButton*> botoes = pagina->catMenuItems->botoes();
        // The pairs are listed in button order: each index is compared with the button at the same
        // position.
        const QList<QPair<QString, QString>> esperados{
            {QStringLiteral("Altera Senha"), QStringLiteral("Altera a senha do usuário atual.")},
            {QStringLiteral("Backup"), QStringLiteral("Gera um arquivo contendo a cópia do banco de dados.")},
            {QStringLiteral("Restore"), QStringLiteral("Restaura backup do banco de dados gerado anteriormente.")},
            {QStringLiteral("Otimiza Acesso"), QStringLiteral("Otimiza o acesso ao banco de dados.")},
            {QStringLiteral("Histórico"), QStringLiteral("Histórico das correções e implementações.")}};
        QCOMPARE(botoes.size(), esperados.size());
        for (int i = 0; i < botoes.size(); ++i) {
            QCOMPARE(BotoesCategoria::legenda(botoes[i]), esperados[i].first);
            QCOMPARE(botoes[i]->toolTip(), esperados[i].second);
            // Every button on the page has a fixed height of 40 pixels.
            QCOMPARE(botoes[i]->height(), 40);
        }

        // Without a user the password button is out of sight; with one, all five show.
        DM->vNumUsuario = 0;
        m_principal->show();
        // The page is shown while no user is set (number 0), so the password button must be
        // hidden.
        m_principal->MostraSubMenu(pagina);
        QVERIFY(QTest::qWaitForWindowExposed(m_principal));
        QVERIFY(!pagina->BotaoAlteraSenha->isVisible());
        QVERIFY(pagina->BotaoBackup->isVisible());
        // The page is hidden and shown again after setting the user, so the visibility of its
        // buttons is worked out once more for user 1.
        m_principal->EscondeSubMenu();
        DM->vNumUsuario = 1;
        m_principal->MostraSubMenu(pagina);
        for (QPushButton* b : botoes)
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));

        // The buttons follow their actions' rights.
        QAction* backup = m_principal->acao(QStringLiteral("FER_Backup"));
        // Disabling the action must disable the button at once. This is a change while the page is
        // shown, not a state read once when the page is built.
        backup->setEnabled(false);
        QVERIFY(!pagina->BotaoBackup->isEnabled());
        backup->setEnabled(true);
        QVERIFY(pagina->BotaoBackup->isEnabled());

        // "Histórico" opens the history window.
        fechaModalQueAbrir();
        // The closer was armed just before the click. The click returns only after the history
        // window's modal loop has been closed, and the closer has recorded that window's name.
        pagina->BotaoHistorico->click();
        QCOMPARE(modalFechada(), QStringLiteral("FormSIS_FERR_Histor"));
        m_principal->EscondeSubMenu();
        m_principal->hide();
    }

    // Every way in opens its window: the tools page's buttons, the main window's actions and menu,
    // the login's configuration button.
    void abreJanelas_data()
    {
        // Each origin reads "kind:name". The kind picks how the window is reached, and the name is
        // a button or action name.
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("janela");
        QTest::newRow("página: Backup") << QStringLiteral("pagina:BotaoBackup") << QStringLiteral("FormSIS_FERR_Backup");
        QTest::newRow("página: Restore") << QStringLiteral("pagina:BotaoRestore") << QStringLiteral("FormSIS_FERR_Restor");
        QTest::newRow("ação FER_Configura") << QStringLiteral("acao:FER_Configura") << QStringLiteral("FormT03_CONF_Altera");
        QTest::newRow("ação FER_Atualiza") << QStringLiteral("acao:FER_Atualiza") << QStringLiteral("FormSIS_FERR_Atuali");
        QTest::newRow("menu Sobre...") << QStringLiteral("menu:catMenuItems_Sobre") << QStringLiteral("FormSIS_FERR_Sobre1");
        QTest::newRow("login: Configuração") << QStringLiteral("login") << QStringLiteral("FormClient_Config");
    }
    void abreJanelas()
    {
        QFETCH(QString, origem);
        QFETCH(QString, janela);
        // "pagina:BotaoBackup" splits into "pagina" and "BotaoBackup". section(..., 1) keeps
        // everything after the first colon.
        const QString tipo = origem.section(QLatin1Char(':'), 0, 0);
        const QString nome = origem.section(QLatin1Char(':'), 1);
        fechaModalQueAbrir();
        if (tipo == QLatin1String("pagina")) {
            // mid(5) drops the five letters of "Botao": "BotaoRestore" gives "Restore", so the
            // button found is "catMenuItems_FER_Restore".
            QPushButton* b = MenuFerramentas->findChild<QPushButton*>(QStringLiteral("catMenuItems_FER_") + nome.mid(5));
            QVERIFY(b);
            b->click();
        } else if (tipo == QLatin1String("acao")) {
            m_principal->acao(nome)->trigger();
        } else if (tipo == QLatin1String("menu")) {
            QPushButton* b = m_principal->catMenuItems->botao(nome);
            QVERIFY(b);
            b->click();
        } else {
            // The login window is built here with the main window as parent, and its configuration
            // handler is called directly.
            TFormT01_USUA_Login1 login(m_principal);
            login.BotaoConfigClick();
        }
        QCOMPARE(modalFechada(), janela);
        // No error or message may appear on the way in; the window itself is the only thing that
        // opened.
        QVERIFY2(dialogos().isEmpty(), qPrintable(dialogos().join(QLatin1Char(';'))));
        // Some of these windows leave the main window's modal flag set. It is cleared so the next
        // row starts the same way.
        m_principal->vFlagModal = false;
    }

    void historico()
    {
        // Tests the static text, one entry per line, before the window that shows it.
        const QStringList linhas = TFormSIS_FERR_Histor::Texto().split(QLatin1Char('\n'));
        QCOMPARE(linhas.first(), QStringLiteral("1.5    - 02/Jan/2024 - Adicionado relatório de vencimento dos lotes."));
        const QStringList versoes{"1.5", "1.4.2", "1.4.1", "1.4", "1.3.5", "1.3.4", "1.3.3", "1.3.2",
                                  "1.3.1", "1.3", "1.2.2", "1.2.1", "1.2", "1.1"};
        const QStringList datas{"02/Jan/2024", "21/Out/2023", "25/Set/2023", "08/Mai/2023", "26/Out/2021",
                                "26/Ago/2021", "06/Ago/2021", "20/Mai/2021", "22/Dez/2020", "07/Dez/2020",
                                "24/Out/2020", "07/Out/2020", "24/Set/2020", "24/Mai/2020"};
        // A version, padding, "- ", a date like 02/Jan/2024, " - " and a first non-blank character
        // of the note.
        static const QRegularExpression inicio(QStringLiteral("^(\\S+) *- (\\d\\d/[A-Z][a-z]{2}/\\d{4}) - \\S"));
        QStringList achadas, dataAchadas;
        int tabela = -1;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString& l = linhas[i];
            // The versions list ends at the table header; the table rows below it are not checked
            // line by line.
            if (l.startsWith(QStringLiteral("Versão    Conclusão"))) {
                tabela = i;
                break;
            }
            // Blank lines and the 1.0 line are skipped: the 1.0 line has no date and its own
            // layout, and is checked separately.
            if (l.isEmpty() || l == QStringLiteral("1.0 - Versão inicial"))
                continue;
            const auto m = inicio.match(l);
            if (m.hasMatch()) {
                // Fixed columns: "1.5" padded to 7 characters puts "- " at index 7, the
                // 11-character date at 9 to 19, " - " at 20 to 22 and the note from index 23.
                QCOMPARE(l.mid(7, 2), QStringLiteral("- "));
                QCOMPARE(l.mid(20, 3), QStringLiteral(" - "));
                achadas << m.captured(1);
                dataAchadas << m.captured(2);
            } else {
                // Further notes and wrapped text line up under the first note.
                QVERIFY2(l.startsWith(QString(21, QLatin1Char(' ')) + QStringLiteral("- "))
                             || (l.startsWith(QString(23, QLatin1Char(' '))) && l.at(23) != QLatin1Char(' ')),
                         qPrintable(l));
            }
        }
        QCOMPARE(achadas, versoes);
        QCOMPARE(dataAchadas, datas);
        QVERIFY(linhas.contains(QStringLiteral("1.0 - Versão inicial")));
        // Greater than 0 shows the header was found and that at least one line comes before it.
        QVERIFY(tabela > 0);
        QCOMPARE(linhas[tabela],
                 QStringLiteral("Versão    Conclusão  Rotinas  Linhas  Tamanho do programa executável (Kbytes)"));

        TFormSIS_FERR_Histor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.windowTitle(), QStringLiteral("Histórico das Últimas Versões do Vorrelo"));
        QVERIFY(janela.Memo1->isReadOnly());
        // The text box gets the focus when the window opens.
        QCOMPARE(janela.focusWidget(), static_cast<QWidget*>(janela.Memo1));
        // Esc closes the history window.
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
    }

    // ---- backup ----

    void backupNomeProposto()
    {
        // The proposed name is built from the date given: 5 March 2024 gives ...-2024-03-05.db3,
        // with month and day padded to two digits.
        QCOMPARE(TFormSIS_FERR_Backup::NomeProposto(QDate(2024, 3, 5)), QStringLiteral("BackupVorrelo1-2024-03-05.db3"));
        TFormSIS_FERR_Backup janela;
        QCOMPARE(janela.windowTitle(), QStringLiteral("Realiza Cópia de Segurança (Backup)"));
        QCOMPARE(janela.frArquivo->text(), QStringLiteral("BackupVorrelo1-2025-01-09.db3"));
        // Building the window, even without showing it, sets the main window's modal flag. The
        // flag is cleared by hand because this window never runs or closes.
        QVERIFY(m_principal->vFlagModal);
        m_principal->vFlagModal = false;
    }

    void backupSemNome_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("vazio") << QString();
        QTest::newRow("só brancos") << QStringLiteral("    ");
    }
    void backupSemNome()
    {
        QFETCH(QString, nome);
        // The backup folder's file list before the attempt. It must be the same afterwards, so a
        // blank name writes nothing.
        const QStringList antes = QDir(m_srv.pastaBackup()).entryList(QDir::Files);
        TFormSIS_FERR_Backup janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.frArquivo->setText(nome);
        // Focus is put on OK before the click, so finding it back on the name field shows the
        // window moved it there after the error.
        janela.BotaoOK->setFocus();
        janela.BotaoOK->click();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|É necessário informar o nome do backup a ser gerado.")});
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.focusWidget(), static_cast<QWidget*>(janela.frArquivo));
        QCOMPARE(QDir(m_srv.pastaBackup()).entryList(QDir::Files), antes);
    }

    void backupGera()
    {
        // A second copy goes to the settings' alternative folder.
        QTemporaryDir segunda;
        QString erro;
        // Sets the alternative backup folder in the settings through the server; the server
        // answers "OK".
        const QString r = m_srv.resposta(
            QStringLiteral("T03_CONF"), QStringLiteral("Grava"),
            {{QStringLiteral("Tabela"), ServidorTeste::dataset({QStringLiteral("T03_PastaBackup:text")},
                                                               {QJsonArray{segunda.path()}})}},
            &erro);
        QCOMPARE(r, QStringLiteral("OK"));
        // Reloads the client's copy of the settings. Without it the window would still see the old
        // folder and make no second copy.
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);

        TFormSIS_FERR_Backup janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.BotaoOK->click();
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        // Only the start is compared: the success text goes on after it.
        QVERIFY2(d.first().startsWith(QStringLiteral("informacao|Backup gerado com sucesso")), qPrintable(d.first()));
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(m_srv.pastaBackup() + QStringLiteral("/BackupVorrelo1-2025-01-09.db3")));
        QVERIFY(QFileInfo::exists(segunda.filePath(QStringLiteral("BackupVorrelo1-2025-01-09.db3"))));
        // The alternative folder is emptied again in the settings and reloaded. The temporary
        // folder is deleted when this test ends, and later backups must not aim at it.
        m_srv.resposta(QStringLiteral("T03_CONF"), QStringLiteral("Grava"),
                       {{QStringLiteral("Tabela"), ServidorTeste::dataset({QStringLiteral("T03_PastaBackup:text")},
                                                                          {QJsonArray{QString()}})}});
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
    }

    void backupFalha_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        // A name that climbs out of the backup folder must be refused by the server with its own
        // message.
        QTest::newRow("nome recusado") << true << QStringLiteral("../fora.db3") << QStringLiteral("erro|Nome de backup inválido.");
        QTest::newRow("servidor fora do ar") << false << QStringLiteral("X.db3")
                                             << QStringLiteral("erro|Não foi possível conectar ao servidor");
    }
    void backupFalha()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        // Only the row without a server changes the settings; init points the client back at the
        // server for the next test.
        if (!servidor)
            semServidor();
        TFormSIS_FERR_Backup janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.frArquivo->setText(nome);
        janela.BotaoOK->click();
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(mensagem), qPrintable(d.first()));
        QVERIFY(janela.isVisible());
        // The refused "../fora.db3" must not appear in the server's folder.
        QVERIFY(!QFileInfo::exists(m_srv.pasta() + QStringLiteral("/fora.db3")));
    }

    // ---- restore ----

    void restoreListaEOrdena()
    {
        // Three backups of different sizes.
        for (const QString& n : {QStringLiteral("A1.db3"), QStringLiteral("B2.db3")})
            QVERIFY(m_srv.resposta(QStringLiteral("Ferramentas"), QStringLiteral("Backup"),
                                   {{QStringLiteral("Destino1"), n}, {QStringLiteral("Destino2"), QString()}})
                        .startsWith(QStringLiteral("Backup gerado com sucesso")));
        {
            // 900 × 1024 bytes is 900 in the KB column, so this file is the largest. The inner
            // scope closes it before the window reads the list.
            QFile grande(m_srv.pastaBackup() + QStringLiteral("/C3.db3"));
            QVERIFY(grande.open(QIODevice::WriteOnly));
            grande.write(QByteArray(900 * 1024, 'x'));
        }
        // The window asks the server for the list when it is built and shown; the list is not
        // refreshed later.
        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(dialogos().isEmpty());
        QVERIFY(janela.DBGrid1->isVisible());
        QCOMPARE(janela.focusWidget(), static_cast<QWidget*>(janela.DBGrid1));
        const QStringList nomes = nomesDaLista(janela.MemTable1);
        for (const QString& n : {QStringLiteral("A1.db3"), QStringLiteral("B2.db3"), QStringLiteral("C3.db3")})
            QVERIFY2(nomes.contains(n), qPrintable(nomes.join(QLatin1Char(','))));
        QCOMPARE(janela.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Selecione o backup a ser restaurado"));
        QCOMPARE(janela.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tamanho (em KB)"));
        QVERIFY(janela.DBGrid1->columnWidth(0) >= 250);   // the names take the grid's spare width
        QVERIFY(janela.DBGrid1->columnWidth(1) >= 130);
        // The two columns together fill the viewport exactly, so there is no horizontal scrolling
        // and no empty strip.
        QCOMPARE(janela.DBGrid1->columnWidth(0) + janela.DBGrid1->columnWidth(1), janela.DBGrid1->viewport()->width());

        // "Tamanho (em KB)" twice: descending, then ascending.
        QHeaderView* titulos = janela.DBGrid1->horizontalHeader();
        // Emitting the header's signal stands in for a click on the "Tamanho" title.
        emit titulos->sectionClicked(1);
        QList<qint64> t = tamanhosDaLista(janela.MemTable1);
        // The first click on a column sorts it descending: 921600 bytes show as 900 and come
        // first.
        QCOMPARE(janela.vDirecaoIndice(), QStringLiteral("DESC"));
        QVERIFY(std::is_sorted(t.rbegin(), t.rend()));
        QCOMPARE(t.first(), 900);
        // Each new sort moves the current row back to the first one.
        QCOMPARE(janela.MemTable1.linhaAtual(), 0);
        // A second click on the same column turns the order back to ascending, shown by an empty
        // direction.
        emit titulos->sectionClicked(1);
        t = tamanhosDaLista(janela.MemTable1);
        QVERIFY(std::is_sorted(t.begin(), t.end()));
        QVERIFY(janela.vDirecaoIndice().isEmpty());
        // Another column after one click: that column ascending.
        emit titulos->sectionClicked(1);
        // The extra click on column 1 first makes it descending again; clicking the name column
        // then sorts names ascending.
        emit titulos->sectionClicked(0);
        const QStringList ordenados = nomesDaLista(janela.MemTable1);
        QVERIFY(std::is_sorted(ordenados.begin(), ordenados.end()));
    }

    void restoreSoComSim()
    {
        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The group is written after the window has read its list. If a restore happened, the
        // group would vanish.
        gravaGrupo(m_srv, QStringLiteral("NAO RESTAURADO"));
        // The queued answer is what the confirmation will get. With this one, the confirmation is
        // the only dialog and nothing is sent to the server.
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        janela.BotaoOKClick();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao|Confirma a restauração do backup ?\r"
                                                        "Esta operação não poderá ser desfeita.")});
        QVERIFY(grupos(m_srv).contains(QStringLiteral("NAO RESTAURADO")));
        QVERIFY(janela.isVisible());
    }

    void restoreRecusado()
    {
        apontaServidor(QStringLiteral("OPERADOR"), QStringLiteral("SENHA1"));
        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Earlier tests left backups in the server's folder, so there is a row to restore.
        QVERIFY(janela.MemTable1.contaRegistros() > 0);
        // The confirmation gets the answer used for a real restore, so the refusal must come from
        // the server's rights for OPERADOR. The second dialog is that refusal.
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        janela.BotaoOK->click();
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[1], QStringLiteral("erro|Acesso negado: Restore."));
        QCOMPARE(janela.focusWidget(), static_cast<QWidget*>(janela.DBGrid1));
        QVERIFY(janela.isVisible());
        // The marker is written only by the restart script of the last test, so its absence shows
        // no restart was attempted.
        QVERIFY(!QFileInfo::exists(pastaPrograma() + QStringLiteral("reiniciado")));
    }

    void restoreSemLista()
    {
        semServidor();
        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|Não foi possível conectar ao servidor")), qPrintable(d.first()));
        QVERIFY(!janela.DBGrid1->isVisible());
        // The connection error is cleared so that the empty check below covers only the click.
        limpaDialogos();
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        // With no list, OK does nothing at all: not even the confirmation appears, although an
        // answer is queued.
        janela.BotaoOK->click();
        QVERIFY(dialogos().isEmpty());
    }

    // ---- reorganisation ----

    void reorganizacao_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("feita") << QStringLiteral("ADMIN") << QStringLiteral("ADMIN")
                               << QStringLiteral("toast|Verificação de integridade realizada com sucesso.");
        QTest::newRow("recusada") << QStringLiteral("OPERADOR") << QStringLiteral("SENHA1")
                                  << QStringLiteral("erro|Acesso negado: Otimiza Acesso.");
    }
    void reorganizacao()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, esperado);
        apontaServidor(usuario, senha);
        // The same button as in the page test; the recorded dialog decides the outcome for each
        // user.
        MenuFerramentas->BotaoReordena->click();   // the tools page's button runs FER_Reordena
        // Exactly one dialog. For ADMIN it is a toast and no error; for OPERADOR it is the refusal
        // and no toast.
        QCOMPARE(dialogos(), QStringList{esperado});
    }

    void reorganizacaoSemServidor()
    {
        semServidor();
        // The action's handler is called directly; without a server it must stop at the connection
        // error.
        m_principal->FER_ReordenaExecute();
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|Não foi possível conectar ao servidor")), qPrintable(d.first()));
    }

    // ---- about ----

    void sobre()
    {
        DM->vCabecalho = QStringLiteral("Vorrelo 1.5");
        DM->vDataVersao = QStringLiteral("Jan/2024");
        // Set beforehand so the check below shows that building the about box clears the flag.
        m_principal->vFlagModal = true;
        TFormSIS_FERR_Sobre1 janela;
        QVERIFY(!m_principal->vFlagModal);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Apresentação"));
        QCOMPARE(janela.frTitulo->text(), QStringLiteral("Vorrelo 1.5 - Jan/2024"));
        // The server's version line is asked from the server while the box is built, which is why
        // the box cannot open without one.
        QCOMPARE(janela.frServidor->text(), QStringLiteral("Versão do Servidor: 1.5 - Jan/2024"));
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(janela.isVisible());   // no Esc in the about box
        janela.BotaoFechar->click();
        QVERIFY(!janela.isVisible());
    }

    void sobreSemServidor()
    {
        semServidor();
        fechaModalQueAbrir();
        // Opens the about box through the same call the menu uses, with the server unreachable.
        Ligacoes::AbreSobre(m_principal);
        QCoreApplication::processEvents();   // the closer runs now, with no window to close
        QVERIFY(modalFechada().isEmpty());   // the box did not open
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|Não foi possível conectar ao servidor")), qPrintable(d.first()));
    }

    // Last: the restart leaves the event loops of this process finished.
    void backupListaRestauraReinicia()
    {
        // The new copy of the program records that it was started.
        const QString marca = pastaPrograma() + QStringLiteral("reiniciado");
        {
            // A shell script stands in for the program file in the program folder. When run, it
            // writes its argument count to the marker file, so a non-empty marker shows the
            // restart ran.
            QFile script(pastaPrograma() + QStringLiteral("Vorrelo1"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marca).toUtf8());
        }
        // The owner needs execute permission, or the restart cannot start the script.
        QFile::setPermissions(pastaPrograma() + QStringLiteral("Vorrelo1"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Takes the single-instance lock, so the test can check below that the restore releases it
        // before starting the new copy.
        QVERIFY(Programa::travaInstancia());

        // One group goes in before the backup and one after. After the restore only the first may
        // remain.
        gravaGrupo(m_srv, QStringLiteral("ANTES DO BACKUP"));
        {
            TFormSIS_FERR_Backup janela;
            janela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&janela));
            janela.frArquivo->setText(QStringLiteral("PONTO.db3"));
            janela.BotaoOK->click();
            // value(0) gives an empty string when no dialog was recorded, so the check fails with
            // the joined list instead of reading past the end.
            QVERIFY2(dialogos().value(0).startsWith(QStringLiteral("informacao|Backup gerado com sucesso")),
                     qPrintable(dialogos().join(QLatin1Char(';'))));
        }
        gravaGrupo(m_srv, QStringLiteral("DEPOIS DO BACKUP"));
        limpaDialogos();

        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Selecting the PONTO.db3 row makes it the backup that OK restores. The list also holds
        // the earlier tests' files.
        QVERIFY(janela.MemTable1.localiza(QStringLiteral("NomeArquivo"), QStringLiteral("PONTO.db3")));
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        janela.BotaoOK->click();
        QCOMPARE(dialogos(),
                 (QStringList{QStringLiteral("confirmacao|Confirma a restauração do backup ?\rEsta operação não poderá ser desfeita."),
                              QStringLiteral("informacao|Operação realizada com sucesso. Será necessário reiniciar o programa.")}));
        // The program started again, with the single-instance lock released first.
        QVERIFY(!Programa::instanciaTravada());
        // The script runs as a separate process, so the check retries until the marker shows up
        // with content or the wait runs out.
        QTRY_VERIFY(QFileInfo::exists(marca) && QFileInfo(marca).size() > 0);

        // The database is the backup's: what came after it is gone.
        QVERIFY(m_srv.login(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")));
        const QStringList g = grupos(m_srv);
        QVERIFY2(g.contains(QStringLiteral("ANTES DO BACKUP")), qPrintable(g.join(QLatin1Char(','))));
        QVERIFY(!g.contains(QStringLiteral("DEPOIS DO BACKUP")));
    }
};

// Creates the application object and runs the slots in the order they are declared, which these
// tests rely on.
QTEST_MAIN(TstServidor)
#include "tst_ferramentas_servidor.moc"
