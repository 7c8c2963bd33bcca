// The window templates driven through a small register built on them: filter, title-click sort,
// include (validation failures, success), edit (save, refusal, cancel), delete, rights, Esc, the
// tab, the split page's panels, the movement panels' total and Tag focus, and the modal look-up.
#include "Captura.h"
#include "RegistroTeste.h"

#include "shell/CatalogoAcoes.h"
#include "shell/GanchosTeste.h"
#include "shell/Prog000.h"
#include "shell/Relogio.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Seeded in this order, the records get numbers 1 to 5 (ALFA 1, BETA 2, BRAVO 3, CHARLIE 4, DELTA
// 5), and the tests count on that. The names are already in ascending order, but the abbreviations
// are not: sorted by abbreviation (AA, BB, CC, DD, EE) the rows run BETA, CHARLIE, ALFA, DELTA,
// BRAVO. So a sort by name and a sort by abbreviation give different first rows.
QList<QPair<QString, QString>> semente()
{
    return {{"ALFA", "CC"}, {"BETA", "AA"}, {"BRAVO", "EE"}, {"CHARLIE", "BB"}, {"DELTA", "DD"}};
}

// Reads one column from every row, in the table's current order, so the result shows both the
// filter and the sort. A closed table gives an empty list, which lets a test compare it with {}
// before any filter has run.
QStringList nomes(TabelaMemoria* t, const char* campo = "T99_Nome")
{
    QStringList r;
    if (!t->aberta())
        return r;
    for (int i = 0; i < t->contaRegistros(); ++i)
        r << t->valorEm(i, QString::fromLatin1(campo)).toString();
    return r;
}

// Fetches the dialogs recorded by GanchosTeste afresh on each call, so a check made after a click
// sees what that click showed.
QList<GanchosTeste::RegistroDialogo> dialogos()
{
    return GanchosTeste::registros();
}

// Tests name fields by their objectName ("frNome", "DBGrid1"). An empty string means the window
// has no focus widget.
QString nomeDoFoco(QWidget* janela)
{
    QWidget* f = janela->focusWidget();
    return f ? f->objectName() : QString();
}

// sectionViewportPosition is in the header viewport's coordinates, so the click goes to the
// viewport. It lands in the middle of the section: a column starting at 0 and 200 pixels wide is
// clicked at x 100.
void clicaTitulo(GradeDados* grade, int coluna)
{
    QHeaderView* h = grade->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

// visualRect is in the grid viewport's coordinates, the same ones the clicks below use. Column 0
// is enough because any cell selects its row.
QPoint centroDaLinha(GradeDados* grade, int linha)
{
    return grade->visualRect(grade->model()->index(linha, 0)).center();
}

void clicaLinha(GradeDados* grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centroDaLinha(grade, linha));
}

// The single click first makes the row current, so the double click that follows acts on that row
// and not on the one that was current before.
void duploCliqueLinha(GradeDados* grade, int linha)
{
    const QPoint p = centroDaLinha(grade, linha);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

// Typing replaces what the edit holds, as a user who selects everything first.
void digita(QLineEdit* edit, const QString& texto)
{
    // Focus first, then Ctrl+A and Delete to empty the edit, then the text typed key by key. The
    // edit's own key handling (the upper-casing the tests check) therefore runs as it does for a
    // user. An empty texto just leaves the edit empty.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
}

// Holds the handler that was installed before filtraAvisos, so every other message still reaches
// it.
QtMessageHandler g_tratadorAnterior = nullptr;

// The offscreen platform says this for every top-level window it sizes: noise here.
void filtraAvisos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    // Only messages containing this text are dropped. All other messages go on to the previous
    // handler, if there was one.
    if (texto.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_tratadorAnterior)
        g_tratadorAnterior(tipo, contexto, texto);
}

// Delivers pending deleteLater deletions at once, without running the event loop. After this, a
// QPointer to a panel or window that closed itself reads null.
void apagaAdiados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TesteModelos : public QObject {
    Q_OBJECT

private:
    // QPointer, because a window can delete itself (a second Esc, for one). Its entry then turns
    // null, and deleting that null pointer in cleanup does nothing.
    QList<QPointer<QWidget>> m_janelas;

    // `antes` runs before the window is shown (what a subclass does in its constructor).
    TFormTeste_Exclui* novaJanela(const std::function<void(TFormTeste_Exclui*)>& antes = {})
    {
        // The window is registered before `antes` runs, so cleanup also deletes it if a check
        // later fails. Resizing before show gives every test the same geometry. Waiting for
        // activation lets the focus checks see the real focus widget; a window that never
        // activates only logs a warning and does not fail the test.
        auto* j = new TFormTeste_Exclui;
        m_janelas << j;
        if (antes)
            antes(j);
        j->resize(1000, 640);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        return j;
    }

    // Types the text and then clicks the button rather than pressing Enter, which is how the
    // filter runs in every test.
    void filtra(TFormTeste_Exclui* j, const QString& texto)
    {
        digita(j->frFiltro, texto);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    // AplicaDireitos takes action captions, not names, so each name is looked up in the action
    // catalogue first.
    void nega(const QStringList& nomesAcoes)
    {
        QStringList legendas;
        for (const QString& n : nomesAcoes)
            legendas << CatalogoAcoes::porNome(n)->legenda;
        Form000->AplicaDireitos(legendas);
    }

private slots:
    void initTestCase()
    {
        // Installed first, so the size-hint noise of the windows created below is already
        // filtered.
        g_tratadorAnterior = qInstallMessageHandler(filtraAvisos);
        // The pt_BR locale makes the number fields show "30,50" and "1.234,50", as the movement
        // test expects.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        // The instance is not kept here; the check that follows verifies that constructing it set
        // the global Form000.
        new TForm000;   // the actions that carry the rights; never shown
        QVERIFY(Form000);
    }

    void cleanupTestCase()
    {
        // Form000 is restored after each use in the tests, so this deletes the same main window
        // created in initTestCase.
        delete Form000;
    }

    // Each test starts from the same five records, with counters reset, every action enabled again
    // (so rights denied by an earlier test do not carry over), no recorded dialogs, no scripted
    // answers and no field-error index.
    void init()
    {
        servidorTeste().semeia(semente());
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
        FuncTAB_TESTE::vCampoErro = 0;
    }

    // Deletes the windows that are still alive, then flushes deferred deletions, so panels from
    // this test are gone before the next one starts.
    void cleanup()
    {
        for (const QPointer<QWidget>& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    // ---- filter ----

    void filtro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperados");
        // The empty filter lists all five records, in name order.
        QTest::newRow("vazio lista todos") << "" << QStringList{"ALFA", "BETA", "BRAVO", "CHARLIE", "DELTA"};
        // The lower-case "b" is upper-cased and matched as a prefix of the name, giving BETA and
        // BRAVO.
        QTest::newRow("iniciais em minusculas viram capitais") << "b" << QStringList{"BETA", "BRAVO"};
        QTest::newRow("nada encontrado") << "Z" << QStringList{};
    }

    // Each row runs twice: first the given filter, then "XYZ", which finds nothing, to show the
    // label replacing a grid that had rows.
    void filtro()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperados);
        auto* j = novaJanela();
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
        QVERIFY(!j->MemTable1->aberta());   // nothing is listed before the first filter
        QVERIFY(!j->DBGrid1->isVisible());

        filtra(j, texto);
        // The edit holds the upper-cased text, so the comparison uses toUpper().
        QCOMPARE(j->frFiltro->text(), texto.toUpper());
        QCOMPARE(nomes(j->MemTable1), esperados);
        QCOMPARE(j->DBGrid1->isVisible(), !esperados.isEmpty());
        QCOMPARE(j->LblPesq->isVisible(), esperados.isEmpty());
        // The label text is checked even in rows where the label is hidden.
        QCOMPARE(j->LblPesq->text(), QString("Não existem registros que atendam ao filtro solicitado."));
        QCOMPARE(nomeDoFoco(j), esperados.isEmpty() ? QString("frFiltro") : QString("DBGrid1"));
        QVERIFY(dialogos().isEmpty());

        // A filter that finds nothing after one that found rows: the label replaces the grid.
        filtra(j, "XYZ");
        QVERIFY(!j->DBGrid1->isVisible());
        QVERIFY(j->LblPesq->isVisible());
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // A filter that fails after one that succeeded shows exactly one error dialog, with the
    // transport's text, and hides the grid instead of leaving the old rows on screen.
    void filtro_servidorForaDoAr()
    {
        auto* j = novaJanela();
        filtra(j, "");
        QVERIFY(j->DBGrid1->isVisible());
        servidorTeste().foraDoAr = true;
        filtra(j, "B");
        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("erro"));
        QCOMPARE(dialogos().at(0).titulo, QString("Atenção"));
        QCOMPARE(dialogos().at(0).texto, ServidorFalso::erroConexao());
        QVERIFY(!j->DBGrid1->isVisible());
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // ---- title-click sort: the direction belongs to the window ----

    void ordenacao_porTitulo()
    {
        auto* j = novaJanela();
        filtra(j, "");
        clicaLinha(j->DBGrid1, 3);
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("CHARLIE"));

        // The list starts in ascending name order, so the first click on the name column gives
        // DESC. vDirecaoIndice holds "DESC" for descending and an empty string for ascending.
        clicaTitulo(j->DBGrid1, 0);   // name: descending
        QCOMPARE(nomes(j->MemTable1), (QStringList{"DELTA", "CHARLIE", "BRAVO", "BETA", "ALFA"}));
        QCOMPARE(j->vDirecaoIndice, QString("DESC"));
        QCOMPARE(j->MemTable1->linhaAtual(), 0);    // the first row after a sort
        QCOMPARE(j->DBGrid1->currentIndex().row(), 0);
        QCOMPARE(j->DBGrid1->model()->index(0, 0).data().toString(), QString("DELTA"));

        // A click on a different column starts that column ascending.
        clicaTitulo(j->DBGrid1, 1);   // abbreviation next: ascending
        QCOMPARE(nomes(j->MemTable1, "T99_Sigla"), (QStringList{"AA", "BB", "CC", "DD", "EE"}));
        QCOMPARE(j->vDirecaoIndice, QString());

        // In descending abbreviation order, EE (BRAVO) comes first.
        clicaTitulo(j->DBGrid1, 1);   // the same again: descending
        QCOMPARE(nomes(j->MemTable1, "T99_Sigla"), (QStringList{"EE", "DD", "CC", "BB", "AA"}));
        QCOMPARE(j->DBGrid1->model()->index(0, 0).data().toString(), QString("BRAVO"));
        captura(j, "lista");

        // A new filter keeps the window's sort.
        filtra(j, "B");
        // The window keeps its sort across filters: "B" gives BRAVO (EE) before BETA (AA).
        QCOMPARE(nomes(j->MemTable1), (QStringList{"BRAVO", "BETA"}));
    }

    // With no listing open, a title click changes no direction and shows no dialog.
    void ordenacao_listaFechadaNadaFaz()
    {
        auto* j = novaJanela();
        clicaTitulo(j->DBGrid1, 0);
        QCOMPARE(j->vDirecaoIndice, QString());
        QVERIFY(dialogos().isEmpty());
    }

    // ---- include ----

    void inclusao_falhaFocaOCampo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // A name made only of blanks fails in the same way as an empty one.
        QTest::newRow("nome vazio") << "" << "XY" << "É necessário informar o nome." << "frNome";
        QTest::newRow("nome so de brancos") << "   " << "XY" << "É necessário informar o nome." << "frNome";
        QTest::newRow("sigla vazia") << "NOVO" << "" << "É necessário informar a sigla." << "frSigla";
        // A valid name and abbreviation reach the server, which refuses the name "RECUSADO"; the
        // expected focus then is the abbreviation field.
        QTest::newRow("recusa do servidor") << "RECUSADO" << "RC" << ServidorFalso::recusaGravacao() << "frSigla";
    }

    // Each row fills the new record, fails one check, and then verifies the panel: the error
    // dialog, the focused field, and the row back in edit still holding what was typed. No record
    // reaches the server, which keeps its five.
    void inclusao_falhaFocaOCampo()
    {
        QFETCH(QString, nome);
        QFETCH(QString, sigla);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto* j = novaJanela();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->TextoSplit(), QString("Inclusão"));
        auto* p = qobject_cast<TFormTeste_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(p->parentWidget(), j->PanelBox);
        // The include panel sits in PanelBox at a fixed 460 by 200.
        QCOMPARE(j->PanelBox->size(), QSize(460, 200));
        QCOMPARE(nomeDoFoco(j), QString("frNome"));
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Insercao);

        digita(p->frNome, nome);
        QTest::keyClick(p->frNome, Qt::Key_Return);   // Enter moves on
        QCOMPARE(nomeDoFoco(j), QString("frSigla"));
        digita(p->frSigla, sigla);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);

        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("erro"));
        QCOMPARE(dialogos().at(0).texto, mensagem);
        QCOMPARE(nomeDoFoco(j), foco);
        // The row is back in edit with what was typed; nothing reached the list or the server.
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QCOMPARE(p->MemTable1->contaRegistros(), 1);
        QCOMPARE(p->MemTable1->comoTexto(u"T99_Nome"), nome);
        QCOMPARE(p->MemTable1->comoTexto(u"T99_Sigla"), sigla);
        QCOMPARE(servidorTeste().contaRegistros(), 5);
        // The screenshot is taken only for the rows whose failure is on the name.
        if (foco == "frNome")
            captura(j, "inclusao-erro");
    }

    // Saves two records from one include panel. After each save the panel gets a blank row for the
    // next record, and the browse list is not read again.
    void inclusao_sucesso()
    {
        auto* j = novaJanela();
        filtra(j, "");
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormTeste_Inclui*>(j->PainelAtual());
        QVERIFY(p);

        // First a failure, then the correction: the same panel saves.
        digita(p->frNome, "novo registro");
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos().size(), 1);
        digita(p->frSigla, "nr");
        p->BotaoOK->setFocus();
        QTest::keyClick(p->BotaoOK, Qt::Key_Return);   // Enter on the button presses it

        QCOMPARE(dialogos().size(), 2);
        QCOMPARE(dialogos().at(1).tipo, QString("toast"));
        QCOMPARE(dialogos().at(1).texto, QString("Inclusão realizada com sucesso."));
        const int numero = servidorTeste().numeroDe("NOVO REGISTRO");
        // Five seeded records, so the first record saved here gets number 6, the next one 7.
        QCOMPARE(numero, 6);
        QCOMPARE(servidorTeste().siglaDe(numero), QString("NR"));
        // A fresh blank row for the next record; the focus back on the name.
        QCOMPARE(p->MemTable1->contaRegistros(), 1);
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Insercao);
        QVERIFY(p->MemTable1->nulo(u"T99_Nome"));
        QCOMPARE(p->frNome->text(), QString());
        QCOMPARE(nomeDoFoco(j), QString("frNome"));
        // The list is not read again: the new record shows after the next filter.
        QCOMPARE(servidorTeste().consultas, 1);
        QCOMPARE(j->MemTable1->contaRegistros(), 5);

        digita(p->frNome, "outro");
        digita(p->frSigla, "ot");
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos().last().tipo, QString("toast"));
        QCOMPARE(servidorTeste().contaRegistros(), 7);
        QCOMPARE(servidorTeste().numeroDe("OUTRO"), 7);

        // Only a new filter, after the split page is closed, brings the two saved records into the
        // list.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        filtra(j, "");
        QCOMPARE(j->MemTable1->contaRegistros(), 7);
    }

    // ---- edit ----

    void alteracao_cancelarRestauraALinha_data()
    {
        QTest::addColumn<bool>("porEsc");
        QTest::newRow("Retorna") << false;
        QTest::newRow("Esc") << true;
    }

    // Runs once with the Retorna button and once with Esc. Either way, the edit is dropped, the
    // list row gets its old values back, and the server is never written to.
    void alteracao_cancelarRestauraALinha()
    {
        QFETCH(bool, porEsc);
        auto* j = novaJanela();
        filtra(j, "");
        // Row 2 in name order is BRAVO, record 3.
        clicaLinha(j->DBGrid1, 2);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->TextoSplit(), QString("Alteração"));
        QPointer<TFormTeste_Altera> p = qobject_cast<TFormTeste_Altera*>(j->PainelAtual());
        QVERIFY(p);
        // The list shows only the record, in edit; the panel shows it.
        QVERIFY(j->MemTable1->filtrado());
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QCOMPARE(p->frNome->text(), QString("BRAVO"));
        QCOMPARE(p->frSigla->text(), QString("EE"));
        QCOMPARE(p->frNumero->valor(), 3.0);
        QCOMPARE(nomeDoFoco(j), QString("frNome"));
        captura(j, "alteracao");

        digita(p->frNome, "bravissimo");
        // The panel writes straight into the list row, already upper-cased, which is why
        // cancelling has to restore the row.
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("BRAVISSIMO"));   // written through

        if (porEsc)
            QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);

        QVERIFY(!j->SplitAberto());
        // The record filter is lifted and the row leaves edit mode, so all five records show
        // again.
        QVERIFY(!j->MemTable1->filtrado());
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Navegacao);
        QCOMPARE(nomes(j->MemTable1), (QStringList{"ALFA", "BETA", "BRAVO", "CHARLIE", "DELTA"}));
        // The grid stays on the same record.
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("BRAVO"));
        QCOMPARE(j->DBGrid1->currentIndex().row(), 2);
        QCOMPARE(servidorTeste().nomeDe(3), QString("BRAVO"));
        QCOMPARE(servidorTeste().gravacoes, 0);
        // The panel is deleted later, so the QPointer turns null only after deferred deletions are
        // delivered.
        apagaAdiados();
        QVERIFY(!p);   // the panel went with the split page
        QVERIFY(dialogos().isEmpty());
        QVERIFY(j->isVisible());   // the first Esc closes only the split page
    }

    // Two saves from one open panel: name and deactivation first, then the abbreviation. The
    // server counts two writes, and the list row keeps everything that was saved.
    void alteracao_grava()
    {
        auto* j = novaJanela();
        filtra(j, "");
        // Row 3 in name order is CHARLIE, record 4.
        clicaLinha(j->DBGrid1, 3);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormTeste_Altera*>(j->PainelAtual());
        QVERIFY(p);
        digita(p->frNome, "charles");
        // Clicking the check box flips T99_Desativado, which the end of the test reads back as
        // true.
        QTest::mouseClick(p->frDesativado, Qt::LeftButton);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);

        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("toast"));
        QCOMPARE(dialogos().at(0).texto, QString("Alteração realizada com sucesso."));
        QCOMPARE(servidorTeste().nomeDe(4), QString("CHARLES"));
        // The panel stays open, the row in edit again for further changes.
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QCOMPARE(nomeDoFoco(j), QString("frNome"));

        digita(p->frSigla, "cs");
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(servidorTeste().siglaDe(4), QString("CS"));
        QCOMPARE(servidorTeste().gravacoes, 2);

        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        // What was saved stays in the list row.
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("CHARLES"));
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Sigla"), QString("CS"));
        QVERIFY(j->MemTable1->comoBooleano(u"T99_Desativado"));
    }

    void alteracao_falha_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("nome vazio") << "frNome" << "" << "É necessário informar o nome." << "frNome";
        QTest::newRow("sigla vazia") << "frSigla" << "" << "É necessário informar a sigla." << "frSigla";
        QTest::newRow("recusa do servidor") << "frNome" << "RECUSADO" << ServidorFalso::recusaGravacao() << "frSigla";
    }

    // Row 1 is BETA, record 2. The field under test is found by its object name, so one row can
    // target either edit. After the failure the server still holds the old values, and a corrected
    // save from the same panel succeeds.
    void alteracao_falha()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto* j = novaJanela();
        filtra(j, "");
        clicaLinha(j->DBGrid1, 1);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormTeste_Altera*>(j->PainelAtual());
        QVERIFY(p);
        digita(p->findChild<QLineEdit*>(campo), valor);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);

        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("erro"));
        QCOMPARE(dialogos().at(0).texto, mensagem);
        QCOMPARE(nomeDoFoco(j), foco);
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QVERIFY(j->SplitAberto());
        QCOMPARE(servidorTeste().nomeDe(2), QString("BETA"));
        QCOMPARE(servidorTeste().siglaDe(2), QString("AA"));
        // The user corrects and saves from the same panel.
        digita(p->frNome, "BETA NOVO");
        digita(p->frSigla, "BN");
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos().last().tipo, QString("toast"));
        QCOMPARE(servidorTeste().nomeDe(2), QString("BETA NOVO"));
    }

    // A double click on row 4 (DELTA) opens the edit panel just as the Altera button does.
    void alteracao_duploCliqueAbre()
    {
        auto* j = novaJanela();
        filtra(j, "");
        duploCliqueLinha(j->DBGrid1, 4);
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->TextoSplit(), QString("Alteração"));
        auto* p = qobject_cast<TFormTeste_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(p->frNome->text(), QString("DELTA"));
    }

    // ---- delete ----

    void exclusao_confirmacao_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("exclui");
        // The answer codes are queued for the confirmation dialog. The row named Sim expects the
        // record to be deleted; the row named Nao expects it to stay.
        QTest::newRow("Sim") << "6" << true;
        QTest::newRow("Nao") << "7" << false;
    }

    // Deletes BETA (row 1, record 2). On deletion the row is removed from the list in place and
    // the next row, BRAVO, becomes current, with no new query.
    void exclusao_confirmacao()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, exclui);
        auto* j = novaJanela();
        filtra(j, "");
        clicaLinha(j->DBGrid1, 1);
        GanchosTeste::defineRespostas({resposta});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);

        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("confirmacao"));
        QCOMPARE(dialogos().at(0).texto, QString("Confirma a exclusão ?"));
        QCOMPARE(servidorTeste().existe(2), !exclui);
        QCOMPARE(servidorTeste().exclusoes, exclui ? 1 : 0);
        if (exclui) {
            QCOMPARE(nomes(j->MemTable1), (QStringList{"ALFA", "BRAVO", "CHARLIE", "DELTA"}));
            QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("BRAVO"));   // the row that took its place
            QCOMPARE(servidorTeste().consultas, 1);                              // no new filter
        } else {
            QCOMPARE(j->MemTable1->contaRegistros(), 5);
            QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("BETA"));
        }
    }

    // Deleting the only listed row runs the filter again, so the count reaches 2 and the
    // empty-result label shows.
    void exclusao_ultimaLinhaRefiltra()
    {
        auto* j = novaJanela();
        filtra(j, "C");
        QCOMPARE(nomes(j->MemTable1), QStringList{"CHARLIE"});
        GanchosTeste::defineRespostas({"6"});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QVERIFY(!servidorTeste().existe(4));
        QCOMPARE(servidorTeste().consultas, 2);   // the filter ran again
        QVERIFY(j->LblPesq->isVisible());
        QVERIFY(!j->DBGrid1->isVisible());
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // The server refuses the delete. After the confirmation comes a second dialog with the refusal
    // text, the list keeps all five rows with DELTA current, and the focus returns to the filter.
    void exclusao_recusadaMantemALinha()
    {
        auto* j = novaJanela();
        filtra(j, "");
        clicaLinha(j->DBGrid1, 4);
        const QString recusa = "Este registro possui movimentos e não pode ser excluído.";
        servidorTeste().recusaExclusao = recusa;
        GanchosTeste::defineRespostas({"6"});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos().size(), 2);
        QCOMPARE(dialogos().at(1).tipo, QString("erro"));
        QCOMPARE(dialogos().at(1).texto, recusa);
        QCOMPARE(j->MemTable1->contaRegistros(), 5);
        QCOMPARE(j->MemTable1->comoTexto(u"T99_Nome"), QString("DELTA"));
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // ---- no current row ----

    void semLinhaAtual_data()
    {
        QTest::addColumn<bool>("filtrar");
        QTest::newRow("antes de filtrar") << false;
        QTest::newRow("filtro sem resultado") << true;
    }

    // Covers two cases: no filter run yet, and a filter that found nothing. The records are
    // cleared after filtering, so only the two dialogs from the buttons are counted.
    void semLinhaAtual()
    {
        QFETCH(bool, filtrar);
        auto* j = novaJanela();
        if (filtrar)
            filtra(j, "Z");
        GanchosTeste::limpaRegistros();
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos().size(), 2);
        QCOMPARE(dialogos().at(0).tipo, QString("erro"));
        QCOMPARE(dialogos().at(0).texto, QString("Não há item selecionado para ser alterado."));
        QCOMPARE(dialogos().at(1).texto, QString("Não há item selecionado para ser excluído."));
        QVERIFY(!j->SplitAberto());
        QCOMPARE(servidorTeste().exclusoes, 0);
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // ---- rights ----

    void direitos_data()
    {
        QTest::addColumn<QStringList>("negadas");
        // With consultation denied, Filtrar stays enabled while alteration or deletion is still
        // allowed, and is disabled only when all three are denied. Inclusion follows
        // CAD_Grupos_Inc, and Imprime follows REL4_RelacaoGrupos.
        QTest::addColumn<QList<bool>>("habilitados");   // inclui, altera, exclui, filtrar, imprime
        QTest::newRow("todas") << QStringList{} << QList<bool>{true, true, true, true, true};
        QTest::newRow("sem consulta, com alteracao")
            << QStringList{"CAD_Grupos_Con", "CAD_Grupos_Exc"} << QList<bool>{true, true, false, true, true};
        QTest::newRow("sem consulta, com exclusao")
            << QStringList{"CAD_Grupos_Con", "CAD_Grupos_Alt"} << QList<bool>{true, false, true, true, true};
        QTest::newRow("sem consulta, alteracao e exclusao")
            << QStringList{"CAD_Grupos_Con", "CAD_Grupos_Alt", "CAD_Grupos_Exc"}
            << QList<bool>{true, false, false, false, true};
        QTest::newRow("sem inclusao e impressao")
            << QStringList{"CAD_Grupos_Inc", "REL4_RelacaoGrupos"} << QList<bool>{false, true, true, true, false};
    }

    void direitos()
    {
        QFETCH(QStringList, negadas);
        QFETCH(QList<bool>, habilitados);
        // Rights are denied before the window is created, so the window reads them when it is
        // built and shown.
        nega(negadas);
        auto* j = novaJanela();
        const QList<bool> reais{j->BotaoInclui->isEnabled(), j->BotaoAltera->isEnabled(), j->BotaoExclui->isEnabled(),
                                j->BotaoFiltrar->isEnabled(), j->BotaoImprime->isEnabled()};
        QCOMPARE(reais, habilitados);
    }

    // With alteration denied, a double click on a row opens no panel and shows no dialog.
    void direitos_duploCliqueSemAlteracao()
    {
        nega({"CAD_Grupos_Alt"});
        auto* j = novaJanela();
        QVERIFY(!j->BotaoAltera->isEnabled());
        filtra(j, "");
        duploCliqueLinha(j->DBGrid1, 1);
        QVERIFY(!j->SplitAberto());
        QVERIFY(!j->PainelAtual());
        QVERIFY(dialogos().isEmpty());
    }

    void direitos_semJanelaPrincipalTudoNegado()
    {
        // Rights fail closed: without the main window's actions nothing is allowed.
        TForm000* principal = Form000;
        // Form000 is restored before any check below. A failing QVERIFY returns at once, and it
        // would otherwise leave the global null for later tests and for cleanupTestCase.
        Form000 = nullptr;
        auto* j = novaJanela();
        Form000 = principal;
        QVERIFY(!j->BotaoInclui->isEnabled());
        QVERIFY(!j->BotaoAltera->isEnabled());
        QVERIFY(!j->BotaoExclui->isEnabled());
        QVERIFY(!j->BotaoFiltrar->isEnabled());
    }

    // ---- split page, Esc, tab ----

    void painel_anteriorDestruido()
    {
        auto* j = novaJanela();
        filtra(j, "");
        j->BotaoIncluiClick();
        QPointer<TModeloPainel> primeiro = j->PainelAtual();
        QVERIFY(primeiro);
        j->BotaoIncluiClick();
        QPointer<TModeloPainel> segundo = j->PainelAtual();
        QVERIFY(segundo && segundo != primeiro);
        QVERIFY(primeiro->isHidden());
        apagaAdiados();
        QVERIFY(!primeiro);
        QCOMPARE(j->PanelBox->findChildren<TModeloPainel*>().size(), 1);

        // An edit panel replaced by another is unbound from the list first.
        j->BotaoFecharSplitClick();
        clicaLinha(j->DBGrid1, 0);
        j->BotaoAlteraClick();
        QPointer<TFormTeste_Altera> alt = qobject_cast<TFormTeste_Altera*>(j->PainelAtual());
        QVERIFY(alt);
        j->BotaoFecharSplitClick();
        QVERIFY(alt->DSaltera->tabela() == nullptr);
        apagaAdiados();
        QVERIFY(!alt);
        QVERIFY(!j->PainelAtual());
    }

    // PanelSplit is a 40-pixel bar across the full width. PanelBox is centred horizontally and
    // placed vertically at (height - 200 - 92) / 2 + 40: for an area of 1000 by 600 its corner is
    // at x 270 and y 194.
    void painel_centrado()
    {
        auto* j = novaJanela();
        j->BotaoIncluiClick();
        const QSize area = j->SplitView1->size();
        QCOMPARE(j->PanelSplit->height(), 40);
        QCOMPARE(j->PanelSplit->width(), area.width());
        const QPoint canto = j->PanelBox->mapTo(j->SplitView1, QPoint());
        QCOMPARE(canto.x(), area.width() / 2 - 460 / 2);
        QCOMPARE(canto.y(), (area.height() - 200 - 92) / 2 + 40);
        QCOMPARE(j->BotaoFecharSplit->toolTip(), QString("Retorna"));
    }

    // The first Esc drops the typed include and closes only the split page, putting the focus back
    // on the grid. The second Esc closes the window, which deletes itself, so the QPointer turns
    // null. Nothing is ever written to the server.
    void esc_fechaSplitDepoisAJanela()
    {
        QPointer<TFormTeste_Exclui> j = novaJanela();
        filtra(j, "");
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormTeste_Inclui*>(j->PainelAtual());
        digita(p->frNome, "descartado");
        QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
        QVERIFY(!j->SplitAberto());
        apagaAdiados();
        QVERIFY(j);
        QCOMPARE(nomeDoFoco(j), QString("DBGrid1"));   // back on the list
        QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
        apagaAdiados();
        QVERIFY(!j);
        QCOMPARE(servidorTeste().gravacoes, 0);
    }

    // AbreForm opens a tab once: a second call with the same caption returns the same window. The
    // tab title is the caption followed by three spaces.
    void aba_abreUmaVezEFecha()
    {
        auto* j = Form000->AbreForm<TFormTeste_Exclui>(QStringLiteral("Registros de Teste"));
        QVERIFY(j);
        QPointer<TFormTeste_Exclui> guarda = j;
        QVERIFY(Form000->TitulosAbas().contains(QStringLiteral("Registros de Teste   ")));
        QCOMPARE(Form000->AbreForm<TFormTeste_Exclui>(QStringLiteral("Registros de Teste")), j);

        // The minimum size follows the main window's tab area.
        Form000->AdvPageControl1->resize(1000, 700);
        j->testeFormShow();
        // For a tab area of 1000 by 700, the expected minimum is 8 pixels narrower and 40 pixels
        // shorter.
        QCOMPARE(j->minimumSize(), QSize(992, 660));

        // Closing with the button deletes the window and removes its tab.
        j->BotaoFechar->click();
        apagaAdiados();
        QVERIFY(!guarda);
        QVERIFY(!Form000->TitulosAbas().contains(QStringLiteral("Registros de Teste   ")));
    }

    // The period is added before show, as a subclass would do in its constructor. The period group
    // is placed left of the filter panel, covers the last 30 days up to today, and Enter moves the
    // focus from frData1 to frData2 and then to the filter.
    void periodo_antesDoFiltro()
    {
        auto* j = novaJanela([](TFormTeste_Exclui* janela) { janela->testeAdicionaPeriodo(); });
        QVERIFY(j->GroupPeriodo);
        QCOMPARE(j->GroupPeriodo->title(), QString(" Informe o período "));
        QCOMPARE(j->frData1->data(), Relogio::hoje().addDays(-30));
        QCOMPARE(j->frData2->data(), Relogio::hoje());
        QVERIFY(j->GroupPeriodo->x() < j->PanelFiltro1->x());
        j->frData1->setFocus();
        QTest::keyClick(j->frData1, Qt::Key_Return);
        QCOMPARE(nomeDoFoco(j), QString("frData2"));
        QTest::keyClick(j->frData2, Qt::Key_Return);
        QCOMPARE(nomeDoFoco(j), QString("frFiltro"));
    }

    // ---- movement panels: the items' total and focus by Tag ----

    void movimento_totalEFocoPorTag()
    {
        TFormTeste_Movimento m;
        m.resize(700, 300);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // Builds the items' JSON text with one row per total, numbering the materials from 1.
        auto itens = [](const QList<double>& totais) {
            TabelaMemoria t;
            t.defineCampos({defCampo("T05_NumMaterial", TipoCampo::Inteiro), defCampo("T13_Total", TipoCampo::Float)});
            t.abre();
            int n = 1;
            for (double v : totais) {
                t.adiciona();
                t.defineValor(u"T05_NumMaterial", n++);
                t.defineValor(u"T13_Total", v);
                t.grava();
            }
            return t.paraJson(QStringLiteral("Tabela"));
        };
        m.MemTableDet->carregaJson(itens({10.5, 20}));
        // 10.5 + 20 = 30.5, shown with a decimal comma because of the pt_BR locale.
        QCOMPARE(m.MemTableDet->agregado("TotalNota").toDouble(), 30.5);
        QCOMPARE(m.frTotalNota->text(), QString("30,50"));
        // Every reload of the items keeps the total.
        m.MemTableDet->fecha();
        QCOMPARE(m.frTotalNota->text(), QString());
        m.MemTableDet->carregaJson(itens({1234.5}));
        QCOMPARE(m.frTotalNota->text(), QString("1.234,50"));

        // Checks run in Tag order: first the quantity (Tag 1) fails and takes the focus; with
        // quantity 5 set, the lot check (Tag 2) fails and leaves Tag at 2.
        m.BotaoAdicionaItemClick();
        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).texto, QString("É necessário informar a quantidade."));
        QCOMPARE(nomeDoFoco(&m), QString("frQtd"));
        m.frQtd->defineValor(5.0);
        m.BotaoAdicionaItemClick();
        QCOMPARE(dialogos().size(), 2);
        QCOMPARE(dialogos().at(1).texto, QString("É necessário informar o lote do material."));
        QCOMPARE(m.Tag, 2);
        QCOMPARE(nomeDoFoco(&m), QString("frLote"));
    }

    // ---- guarded handlers ----

    void protegido_mostraEFoca()
    {
        QWidget w;
        auto* a = new QLineEdit(&w);
        auto* b = new QLineEdit(&w);
        b->setObjectName("alvo");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        a->setFocus();
        QVERIFY(Protegido::executa(&w, b, [] {}));
        QVERIFY(dialogos().isEmpty());
        QVERIFY(!Protegido::executa(&w, b, [] { throw ErroVorrelo("Falhou aqui.\rSegunda linha."); }));
        QVERIFY(!Protegido::executa(&w, b, [] { throw std::runtime_error("falha interna"); }));
        QVERIFY(!Protegido::executa(&w, b, [] { throw 42; }));
        QCOMPARE(dialogos().size(), 3);
        QCOMPARE(dialogos().at(0).texto, QString("Falhou aqui.\rSegunda linha."));
        QCOMPARE(dialogos().at(1).texto, QString("falha interna"));
        QCOMPARE(dialogos().at(2).texto, QString("Ocorreu um erro inesperado."));
        QCOMPARE(nomeDoFoco(&w), QString("alvo"));
        // A recovery that fails does not escape either.
        QVERIFY(!Protegido::executa(&w, [] { throw ErroVorrelo("x"); },
                                    [](const QString&) { throw ErroVorrelo("y"); }));
        QCOMPARE(dialogos().size(), 4);
    }

    // ---- look-up ----

    void consulta_escolha_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("linha");
        QTest::newRow("OK") << "ok" << 2;
        QTest::newRow("duplo clique") << "duplo" << 3;
        QTest::newRow("Enter na grade") << "enter" << 1;
    }

    // Opening the look-up asks for the overlay through vFlagModal and parents the dialog to the
    // main window. OK stays hidden until a filter lists rows. Any of the three ways to choose
    // accepts the dialog with the chosen row current, and closing clears the flag.
    void consulta_escolha()
    {
        QFETCH(QString, modo);
        QFETCH(int, linha);
        TFormTeste_Consul c;
        QVERIFY(Form000->vFlagModal);   // the overlay is asked for
        QCOMPARE(c.parentWidget(), static_cast<QWidget*>(Form000));
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QVERIFY(!c.BotaoOK->isVisible());
        QCOMPARE(nomeDoFoco(&c), QString("frFiltro"));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QVERIFY(c.BotaoOK->isVisible());
        QVERIFY(c.DBGrid1->isVisible());
        QCOMPARE(nomeDoFoco(&c), QString("DBGrid1"));
        captura(&c, "consulta");

        if (modo == "ok") {
            clicaLinha(c.DBGrid1, linha);
            QTest::mouseClick(c.BotaoOK, Qt::LeftButton);
        } else if (modo == "duplo") {
            duploCliqueLinha(c.DBGrid1, linha);
        } else {
            clicaLinha(c.DBGrid1, linha);
            QTest::keyClick(c.DBGrid1, Qt::Key_Return);
        }
        QVERIFY(!c.isVisible());
        QCOMPARE(c.result(), int(QDialog::Accepted));
        QVERIFY(c.TemEscolha());
        // In name order row n holds record n + 1; for example, row 2 is BRAVO, record 3.
        QCOMPARE(c.MemTable1->comoInteiro(u"T99_Numero"), qint64(linha + 1));
        QVERIFY(!Form000->vFlagModal);
        QVERIFY(dialogos().isEmpty());
    }

    // Esc rejects the dialog even with a row selected: no choice is kept, the table is closed, and
    // the overlay flag is cleared.
    void consulta_escNaoEscolhe()
    {
        TFormTeste_Consul c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        clicaLinha(c.DBGrid1, 2);
        QTest::keyClick(c.DBGrid1, Qt::Key_Escape);
        QVERIFY(!c.isVisible());
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QVERIFY(!c.TemEscolha());
        QVERIFY(!c.MemTable1->aberta());
        QVERIFY(!Form000->vFlagModal);
    }

    // A second filter that finds nothing hides OK and the grid again. Neither a double click nor
    // Enter in the filter accepts the dialog; only Esc closes it, without a choice.
    void consulta_segundoFiltroVazio()
    {
        TFormTeste_Consul c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QVERIFY(c.BotaoOK->isVisible());
        digita(c.frFiltro, "z");
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QVERIFY(!c.BotaoOK->isVisible());
        QVERIFY(!c.DBGrid1->isVisible());
        QVERIFY(c.LblPesq->isVisible());
        QCOMPARE(nomeDoFoco(&c), QString("frFiltro"));
        c.DBGrid1DblClick();   // nothing to choose
        QVERIFY(c.isVisible());
        QTest::keyClick(c.frFiltro, Qt::Key_Return);   // Enter moves on; no hidden OK is pressed
        QVERIFY(c.isVisible());
        QTest::keyClick(c.focusWidget(), Qt::Key_Escape);
        QVERIFY(!c.isVisible());
        QVERIFY(!c.TemEscolha());
    }

    // A failing filter shows the connection error and keeps the dialog open with the focus on the
    // filter.
    void consulta_falhaDoFiltro()
    {
        TFormTeste_Consul c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        servidorTeste().foraDoAr = true;
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QCOMPARE(dialogos().size(), 1);
        QCOMPARE(dialogos().at(0).tipo, QString("erro"));
        QCOMPARE(dialogos().at(0).texto, ServidorFalso::erroConexao());
        QCOMPARE(nomeDoFoco(&c), QString("frFiltro"));
        QVERIFY(c.isVisible());
    }

    // exec() blocks, so the single shot runs inside the dialog's own event loop. There it checks
    // the modal state and the overlay flag while the dialog is open, then filters, sorts and
    // accepts.
    void consulta_modal()
    {
        TFormTeste_Consul c;
        bool modalDurante = false;
        bool bandeiraDurante = false;
        QTimer::singleShot(0, &c, [&] {
            modalDurante = QApplication::activeModalWidget() == &c;
            bandeiraDurante = Form000->vFlagModal;
            QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
            clicaTitulo(c.DBGrid1, 1);   // name, descending: DELTA first
            QTest::mouseClick(c.BotaoOK, Qt::LeftButton);
        });
        c.exec();
        QVERIFY(modalDurante);
        QVERIFY(bandeiraDurante);
        QVERIFY(c.TemEscolha());
        QCOMPARE(c.MemTable1->comoTexto(u"T99_Nome"), QString("DELTA"));
        QVERIFY(!Form000->vFlagModal);
    }
};

// Creates the application and runs every private slot as a test, with init and cleanup around each
// one. The class is declared in this file, so its moc output is included below.
QTEST_MAIN(TesteModelos)
#include "tst_modelos.moc"
