// The register windows driven headless against the real server module: each register's
// include -> list -> edit -> delete cycle through its browse window and panels, the checks in order
// with their messages and the focus on the failing field (materials and suppliers), a refused
// delete, the weight's decimals, and the rights on the buttons.
#include "ApoioRegistros.h"

#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/FuncTAB_MATE.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"

#include "shell/CatalogoAcoes.h"
#include "shell/Prog000.h"

#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace apoio;

namespace {

// Dialog texts compared with the entries of textosDialogos(), each of which carries a kind prefix
// such as "toast: ", "erro: " or "confirmacao: ".
const QString kConfirma = QStringLiteral("Confirma a exclusão ?");
const QString kInclusao = QStringLiteral("Inclusão realizada com sucesso.");
const QString kAlteracao = QStringLiteral("Alteração realizada com sucesso.");

// Builds a one-row memory table with the group number field and a 30-wide name field, sets the
// name, and returns whatever FuncTAB_GRUP::Grava_GRUP returns; the callers treat a value above
// zero as a saved group. It needs the environment started in initTestCase.
qint64 novoGrupo(const QString& nome)
{
    TabelaMemoria t;
    tabelaNome(t, QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30);
    t.defineValor(u"T06_Grupo", nome);
    // grava() is called on the row before the table is handed to the server function, the same
    // order novoMaterial and the seeding in material_inclusao follow.
    t.grava();
    return FuncTAB_GRUP::Grava_GRUP(t);
}

// Builds one material row from the field list camposMaterial() with only the name and group set,
// and returns the result of FuncTAB_MATE::Grava_MATE; used to make a group "in use" or to have a
// material to edit.
qint64 novoMaterial(const QString& nome, qint64 grupo)
{
    TabelaMemoria t;
    novaLinha(t, camposMaterial(), {{"T04_Material", nome}, {"T04_NumGrupo", grupo}});
    t.grava();
    return FuncTAB_MATE::Grava_MATE(t);
}

// Chooses an item of a drop-down list as the user does.
void escolheItem(QComboBox* combo, int indice)
{
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only on a user
    // choice, so the signal is emitted by hand to reach the handlers tied to it.
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
}

// The visible row of the list whose field holds the text; -1 when none.
int linhaDe(TabelaMemoria* t, const QString& campo, const QString& valor)
{
    // Linear scan that returns the first match; values are compared as text, and an empty or
    // unopened table gives -1.
    for (int i = 0; i < t->contaRegistros(); ++i)
        if (t->valorEm(i, campo).toString() == valor)
            return i;
    return -1;
}

// Chooses the group of that name in a group combo (its list reloaded first).
void escolheGrupo(ComboLookup* combo, QToolButton* reler, const QString& nome)
{
    // The list is reloaded first so a group created moments before by the test is in it; the name
    // is put in the failure message when it is not found.
    QTest::mouseClick(reler, Qt::LeftButton);
    TabelaMemoria* lista = combo->lista()->tabela();
    const int linha = linhaDe(lista, QStringLiteral("T06_Grupo"), nome);
    QVERIFY2(linha >= 0, qPrintable(nome));
    combo->escolheLinha(linha);
}

}

// One test object for all register windows: the Ambiente is started once in initTestCase and kept
// for every test, so records saved by one test or data row stay on the server for the next, while
// the windows each test opens are deleted in cleanup.
class TstRegistrosJanelas : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // QPointer reads as null once its window is destroyed, so cleanup's delete of data() does
    // nothing for a window that is already gone.
    QList<QPointer<QWidget>> m_janelas;

    // Creates a window of type J, records it for cleanup and shows it at one fixed size; it waits
    // for activation because the focus checks and key clicks need an active window, and a timeout
    // only warns, leaving the following checks to fail on their own.
    template <class J>
    J* abre()
    {
        auto* j = new J;
        m_janelas << j;
        j->resize(1000, 680);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        return j;
    }

    // Types the text in the filter field and clicks Filtrar; an empty text lists every record, as
    // the cycle test uses to find its second row.
    void filtra(TModeloCadastro* j, const QString& texto)
    {
        digita(j->frFiltro, texto);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    // Turns action names into their captions through CatalogoAcoes and passes the captions to
    // Form000->AplicaDireitos; init enables every action again, so a denial lasts one test only.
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
        // Brazilian locale so typed numbers such as "1,250" use the comma and read-only values
        // show as "0,00".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        new TForm000;   // the actions that carry the rights; never shown
        // The constructor is expected to set the global Form000; that is checked here because nega
        // and init both go through it.
        QVERIFY(Form000);
    }

    void cleanupTestCase()
    {
        // Torn down in reverse of initTestCase: the action holder first, then the environment.
        delete Form000;
        m_amb.encerra();
    }

    void init()
    {
        // Undoes any rights denied by the previous test or data row before the next window reads
        // them.
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        GanchosTeste::limpaRegistros();
        // An empty answer list, so each test queues its own confirmation answers.
        GanchosTeste::defineRespostas({});
        // Both decimal counts are reset to 2; material_inclusao checks two decimals on the stock
        // field and material_alteracao the ",0.00" balance format.
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
    }

    void cleanup()
    {
        for (const QPointer<QWidget>& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    // ---- groups and cost centres ----

    void registroNome_ciclo_data()
    {
        // Runs the same cycle on groups and on cost centres, which share the name-only panels and
        // differ by their DefRegistroNome.
        QTest::addColumn<int>("qual");
        QTest::newRow("grupos") << 0;
        QTest::newRow("centros de custo") << 1;
    }

    void registroNome_ciclo()
    {
        QFETCH(int, qual);
        // def supplies the labels the window must show, the field names, and the server query used
        // to check what was saved.
        const DefRegistroNome& def = qual == 0 ? T06_GRUP::definicao() : T07_CENC::definicao();
        TModeloCadastro* j = qual == 0 ? static_cast<TModeloCadastro*>(abre<TFormT06_GRUP_Exclui>())
                                       : static_cast<TModeloCadastro*>(abre<TFormT07_CENC_Exclui>());
        // The suffix marks the names of each row; names typed in small letters come back in
        // capitals, e.g. "material de limpeza g" is listed as "MATERIAL DE LIMPEZA G".
        const QString sufixo = qual == 0 ? QStringLiteral(" G") : QStringLiteral(" C");
        QCOMPARE(j->Label1->text(), def.rotuloFiltro);
        QCOMPARE(j->BotaoImprime->toolTip(), def.dicaImprime);
        QVERIFY(j->BotaoImprime->isVisible());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));
        QVERIFY(!j->MemTable1->aberta());   // nothing listed before the first filter

        // Include: a blank name is refused, then two records are saved from the same panel.
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->TextoSplit(), QStringLiteral("Inclusão"));
        auto* inc = qobject_cast<TRegistroNome_Inclui*>(j->PainelAtual());
        QVERIFY(inc);
        QCOMPARE(inc->Label3->text(), def.rotuloNome);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        // A name of spaces only counts as blank.
        digita(inc->frNome, QStringLiteral("   "));
        QTest::mouseClick(inc->BotaoOK, Qt::LeftButton);
        const QString vazio = qual == 0 ? QStringLiteral("É necessário informar o nome do grupo.")
                                        : QStringLiteral("É necessário informar o nome do centro de custo.");
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: ") + vazio});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        // After the refusal the record stays in edit with focus on the name, so the user can
        // correct it.
        QCOMPARE(inc->MemTable1->estado(), TabelaMemoria::Estado::Edicao);

        // Records are cleared so the next comparison sees only the two saves below.
        GanchosTeste::limpaRegistros();
        digita(inc->frNome, QStringLiteral("material de limpeza") + sufixo.toLower());
        QTest::mouseClick(inc->BotaoOK, Qt::LeftButton);
        digita(inc->frNome, QStringLiteral("escritorio") + sufixo);
        // The first record is saved by clicking OK, the second by keyboard alone: Enter in the
        // name moves to OK and Enter on OK saves.
        QTest::keyClick(inc->frNome, Qt::Key_Return);   // Enter moves on to OK
        QCOMPARE(nomeDoFoco(j), QStringLiteral("BotaoOK"));
        QTest::keyClick(inc->BotaoOK, Qt::Key_Return);
        QCOMPARE(textosDialogos(), (QStringList{QStringLiteral("toast: ") + kInclusao, QStringLiteral("toast: ") + kInclusao}));
        // After each save the panel is back in insert with a blank name, ready for the next
        // record.
        QCOMPARE(inc->MemTable1->estado(), TabelaMemoria::Estado::Insercao);
        QCOMPARE(inc->frNome->text(), QString());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        // A name is at most 30 characters.
        digita(inc->frNome, QString(35, QLatin1Char('W')));
        // Of 35 characters typed only 30 are kept, the width novoGrupo also gives the name field.
        QCOMPARE(inc->frNome->text().size(), 30);

        // List.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(!j->SplitAberto());
        // The lower-case filter finds the upper-case name, so matching does not depend on case;
        // only one of the two saved names starts with it.
        filtra(j, QStringLiteral("material de"));
        QCOMPARE(coluna(*j->MemTable1, def.campoNome), QStringList{QStringLiteral("MATERIAL DE LIMPEZA") + sufixo});
        filtra(j, QString());
        const int linha = linhaDe(j->MemTable1, def.campoNome, QStringLiteral("ESCRITORIO") + sufixo);
        QVERIFY(linha >= 0);
        // After a filter that finds rows the focus moves to the grid.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("DBGrid1"));
        captura(j, qual == 0 ? QStringLiteral("grupos-lista") : QStringLiteral("centros-lista"));

        // Edit: a double click opens the record; the new name shows in the list at once.
        GanchosTeste::limpaRegistros();
        // A double click on the row opens the edit panel on that record.
        duploCliqueLinha(j->DBGrid1, linha);
        QCOMPARE(j->TextoSplit(), QStringLiteral("Alteração"));
        auto* alt = qobject_cast<TRegistroNome_Altera*>(j->PainelAtual());
        QVERIFY(alt);
        QCOMPARE(alt->frNome->text(), QStringLiteral("ESCRITORIO") + sufixo);
        // While editing, the list table holds only the chosen record, whose key also fills
        // frNumero.
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        const qint64 numero = j->MemTable1->comoInteiro(def.campoChave);
        QCOMPARE(qint64(alt->frNumero->valor()), numero);
        // ClickFocus keeps the deactivated box out of keyboard focus, so only the click below
        // reaches it.
        QCOMPARE(alt->frDesativado->focusPolicy(), Qt::ClickFocus);
        digita(alt->frNome, QStringLiteral("escritorio central") + sufixo);
        QTest::mouseClick(alt->frDesativado, Qt::LeftButton);
        QTest::mouseClick(alt->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: ") + kAlteracao});
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);   // ready for more changes
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        // On closing the panel the grid shows the new name and stays on the same key without
        // running the filter again.
        QCOMPARE(j->MemTable1->comoTexto(def.campoNome), QStringLiteral("ESCRITORIO CENTRAL") + sufixo);
        QCOMPARE(j->MemTable1->comoInteiro(def.campoChave), numero);   // the grid stays on it
        QVERIFY(!j->MemTable1->filtrado());

        // On the server: changed and deactivated (kept by the browse list, out of the look-up lists).
        TabelaMemoria servidor;
        // The third argument decides whether deactivated records are included: with true the
        // changed record is found (1), with false it is not (0).
        def.consulta(servidor, QStringLiteral("ESCRITORIO CENTRAL"), true);
        QCOMPARE(servidor.contaRegistros(), 1);
        QCOMPARE(servidor.comoBooleano(def.campoDesativado), true);
        def.consulta(servidor, QStringLiteral("ESCRITORIO CENTRAL"), false);
        QCOMPARE(servidor.contaRegistros(), 0);

        // Delete: No keeps the row, Yes deletes it on the server and in the list.
        GanchosTeste::limpaRegistros();
        // The two queued answers are used in order, one per confirmation: the first delete click
        // keeps the row, the second deletes it.
        GanchosTeste::defineRespostas({QStringLiteral("7"), QStringLiteral("6")});
        const int antes = j->MemTable1->contaRegistros();
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(j->MemTable1->contaRegistros(), antes);
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        // Both clicks asked the same confirmation before acting.
        QCOMPARE(textosDialogos(), (QStringList{QStringLiteral("confirmacao: ") + kConfirma,
                                                QStringLiteral("confirmacao: ") + kConfirma}));
        QCOMPARE(j->MemTable1->contaRegistros(), antes - 1);
        def.consulta(servidor, QStringLiteral("ESCRITORIO CENTRAL"), true);
        QCOMPARE(servidor.contaRegistros(), 0);

        // Deleting the only row of the list runs the filter again: the empty-result label shows.
        filtra(j, QStringLiteral("MATERIAL DE LIMPEZA"));
        // The filter leaves exactly one row, so its deletion empties the list.
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        // With the list empty, the empty-result label replaces the grid and the focus returns to
        // the filter field.
        QVERIFY(j->LblPesq->isVisible());
        QVERIFY(!j->DBGrid1->isVisible());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));

        // Nothing selected.
        GanchosTeste::limpaRegistros();
        // With no row, both buttons give an error and no confirmation is asked, since only these
        // two texts are recorded.
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QCOMPARE(textosDialogos(), (QStringList{QStringLiteral("erro: Não há item selecionado para ser excluído."),
                                                QStringLiteral("erro: Não há item selecionado para ser alterado.")}));
    }

    void grupo_emUso_exclusaoRecusada()
    {
        const qint64 g = novoGrupo(QStringLiteral("HIDRAULICA"));
        // A material that points at the group makes the group in use.
        QVERIFY(novoMaterial(QStringLiteral("REGISTRO 3/4"), g) > 0);
        auto* j = abre<TFormT06_GRUP_Exclui>();
        filtra(j, QStringLiteral("HIDRAULICA"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        // The confirmation comes first; the refusal comes after the user confirms.
        QCOMPARE(textosDialogos(),
                 (QStringList{QStringLiteral("confirmacao: ") + kConfirma,
                              QStringLiteral("erro: Este grupo possui materiais cadastrados e não pode ser excluído.")}));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);   // the row is kept
        QCOMPARE(j->MemTable1->comoTexto(u"T06_Grupo"), QStringLiteral("HIDRAULICA"));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));
    }

    // ---- materials ----

    void material_inclusao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("ideal");
        // The focus column for the saved row is the name, where focus goes after a successful
        // save.
        QTest::addColumn<QString>("mensagem");   // empty: saved
        QTest::addColumn<QString>("foco");
        QTest::newRow("nome vazio") << "" << "" << "9" << "1" << "É necessário informar o nome do material." << "frNome";
        QTest::newRow("sem grupo") << "LUVA LATEX" << "" << "9" << "1" << "O grupo precisa ser informado." << "frLookupGrupo";
        // The checks run in the order of the rows: the name first, then the group, then the
        // stocks; 4,99 under a minimum of 5 is refused, while the last row shows that an ideal
        // equal to the minimum (5 and 5) is accepted.
        QTest::newRow("minimo acima do ideal") << "LUVA LATEX" << "EPI" << "5" << "4,99"
                                               << "O estoque ideal não pode ser inferior ao estoque mínimo." << "frEstqIdeal";
        // This row passes every local check (minimum 1, ideal 2) and types the bar code seeded
        // below, so the refusal comes from the server.
        QTest::newRow("recusa do servidor") << "LUVA LATEX" << "EPI" << "1" << "2"
                                            << "Este código de barras já está cadastrado para outro material." << "frNome";
        QTest::newRow("minimo igual ao ideal") << "LUVA LATEX" << "EPI" << "5" << "5" << "" << "frNome";
    }

    void material_inclusao()
    {
        QFETCH(QString, nome);
        QFETCH(QString, grupo);
        QFETCH(QString, minimo);
        QFETCH(QString, ideal);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Static because the server keeps records across data rows: the "EPI" group and the
        // material holding the repeated bar code are created once, on the first row.
        static qint64 grupoEpi = novoGrupo(QStringLiteral("EPI"));
        static bool comCodigo = false;
        if (!comCodigo) {   // the bar code the refusal case repeats
            TabelaMemoria t;
            novaLinha(t, camposMaterial(), {{"T04_Material", QStringLiteral("MASCARA PFF2")}, {"T04_NumGrupo", grupoEpi},
                                            {"T04_CodBarra", QStringLiteral("7891000100103")}});
            t.grava();
            FuncTAB_MATE::Grava_MATE(t);
            comCodigo = true;
        }
        auto* j = abre<TFormT04_MATE_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT04_MATE_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(p->frEstqMinimo->casasDecimais(), 2);
        // A new row starts with the ideal stock at "0".
        QCOMPARE(p->MemTable1->comoTexto(u"T04_EstqIdeal"), QStringLiteral("0"));

        digita(p->frNome, nome);
        if (!grupo.isEmpty())
            escolheGrupo(p->frLookupGrupo, p->BotaoRefreshGrupo, grupo);
        // The bar code is typed only in the row whose expected message mentions it; every other
        // row leaves it empty.
        digita(p->frCodBarras, mensagem.contains(QStringLiteral("código de barras")) ? QStringLiteral("7891000100103")
                                                                                     : QString());
        digita(p->frUnidade, QStringLiteral("PAR"));
        // Typed with three decimals in the Brazilian form; the row keeps it as "1,25" and the
        // server as 1.25.
        digita(p->frPeso, QStringLiteral("1,250"));
        digita(p->frNCM, QStringLiteral("4015.19.00"));
        digita(p->frEstqMinimo, minimo);
        digita(p->frEstqIdeal, ideal);
        digita(p->frObs1, QStringLiteral("Tamanho M"));
        if (mensagem.isEmpty())
            captura(j, QStringLiteral("materiais-inclusao"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);

        // A refused save shows a single error, puts the focus on the row's field and keeps
        // everything typed.
        if (!mensagem.isEmpty()) {
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: ") + mensagem});
            QCOMPARE(nomeDoFoco(j), foco);
            // What was typed is kept, back in edit.
            QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
            QCOMPARE(p->MemTable1->comoTexto(u"T04_Material"), nome);
            QCOMPARE(p->MemTable1->comoTexto(u"T04_Peso"), QStringLiteral("1,25"));
            return;
        }
        // The saved material is read back from the server by its name, deactivated records
        // included.
        TabelaMemoria salvo;
        FuncTAB_MATE::Consulta_MATE(salvo, QStringLiteral("LUVA LATEX"), true);
        QCOMPARE(salvo.contaRegistros(), 1);
        const qint64 numero = salvo.comoInteiro(u"T04_NumMaterial");
        // The message uses \r as its line break and pads the number to six digits, e.g. number 42
        // gives "000042".
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("informacao: Inclusão realizada com sucesso.\rEste material recebeu o número ")
                             + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'))});
        // Every field reached the server; the weight with its three decimals.
        QCOMPARE(salvo.comoTexto(u"T06_Grupo"), QStringLiteral("EPI"));
        QCOMPARE(salvo.comoTexto(u"T04_Unidade"), QStringLiteral("PAR"));
        QCOMPARE(salvo.comoTexto(u"T04_NCM"), QStringLiteral("4015.19.00"));
        QCOMPARE(salvo.comoDecimal(u"T04_Peso"), Decimal::deTexto(u"1.25"));
        QCOMPARE(salvo.comoDecimal(u"T04_EstqMinimo"), Decimal::deInteiro(5));
        QCOMPARE(salvo.comoTexto(u"T04_Obs1"), QStringLiteral("Tamanho M"));
        // A fresh row for the next material.
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Insercao);
        QCOMPARE(p->frNome->text(), QString());
        // The weight of the fresh row is back to "0".
        QCOMPARE(p->MemTable1->comoTexto(u"T04_Peso"), QStringLiteral("0"));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
    }

    void material_alteracao()
    {
        const qint64 g = novoGrupo(QStringLiteral("PAPELARIA"));
        const qint64 n = novoMaterial(QStringLiteral("CANETA AZUL"), g);
        auto* j = abre<TFormT04_MATE_Exclui>();
        // Filtering by the material's number as text finds exactly that one record.
        filtra(j, QString::number(n));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        // With both decimal counts set to 2 in init, the balance column carries two decimals, and
        // the edit panel shows a zero balance as "0,00".
        QCOMPARE(j->MemTable1->campo(u"T04_Saldo").formato, QStringLiteral(",0.00"));
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormT04_MATE_Altera*>(j->PainelAtual());
        QVERIFY(p);
        // The number is shown padded to six digits, and neither it nor the balance can be edited.
        QCOMPARE(p->frNumMaterial->text(), QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
        QVERIFY(!p->frNumMaterial->isEnabled());
        QVERIFY(!p->frSaldo->isEnabled());
        QCOMPARE(p->frSaldo->text(), QStringLiteral("0,00"));
        QCOMPARE(p->frLookupGrupo->texto(), QStringLiteral("PAPELARIA"));
        // The edit panel's group combo is fed by DM->MemGrupo_Alt.
        QCOMPARE(p->frLookupGrupo->lista()->tabela(), &DM->MemGrupo_Alt);
        captura(j, QStringLiteral("materiais-alteracao"));

        // Any failed check puts the focus on the name.
        digita(p->frEstqMinimo, QStringLiteral("10"));
        digita(p->frEstqIdeal, QStringLiteral("3"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("erro: O estoque ideal não pode ser inferior ao estoque mínimo.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));

        GanchosTeste::limpaRegistros();
        digita(p->frEstqIdeal, QStringLiteral("30"));
        // A weight of three decimals, 0,015, is stored whole as 0.015.
        digita(p->frPeso, QStringLiteral("0,015"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: ") + kAlteracao});
        TabelaMemoria salvo;
        FuncTAB_MATE::Consulta_MATE(salvo, QString::number(n), true);
        QCOMPARE(salvo.comoDecimal(u"T04_EstqIdeal"), Decimal::deInteiro(30));
        QCOMPARE(salvo.comoDecimal(u"T04_Peso"), Decimal::deTexto(u"0.015"));

        // Deleted.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        FuncTAB_MATE::Consulta_MATE(salvo, QString::number(n), true);
        QCOMPARE(salvo.contaRegistros(), 0);
        QVERIFY(j->LblPesq->isVisible());
    }

    // ---- suppliers ----

    void fornecedor_validacao_data()
    {
        // Each check runs once in the include panel and once in the edit panel, with a row name
        // prefix per mode.
        QTest::addColumn<bool>("alteracao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString nome = QStringLiteral("É necessário informar o nome do fornecedor.");
        const QString cnpj = QStringLiteral("O CNPJ (ou CPF) informado não é válido.");
        const QString email = QStringLiteral("O email informado não é válido.");
        for (bool alt : {false, true}) {
            const char* p = alt ? "alteracao: " : "inclusao: ";
            // Name, CNPJ and e-mail are all invalid here, yet only the name message appears, so
            // the name is checked first.
            QTest::addRow("%snome vazio", p) << alt << " " << "1" << "x" << nome << "frNome";
            // The invalid CNPJ is reported before the invalid e-mail "x", so the CNPJ comes
            // second; this value and the one in the e-mail row differ only in the last digit, and
            // that one passes.
            QTest::addRow("%scnpj invalido", p) << alt << "ACME" << "11.222.333/0001-80" << "x" << cnpj << "frCNPJ";
            // A CPF-shaped value in the same field gets the same CNPJ message.
            QTest::addRow("%scpf invalido", p) << alt << "ACME" << "111.444.777-36" << "" << cnpj << "frCNPJ";
            QTest::addRow("%semail invalido", p) << alt << "ACME" << "11.222.333/0001-81" << "vendas@a.com" << email << "frEmail";
        }
        // A save refused by the server (the record was deleted meanwhile) puts the focus on the e-mail.
        QTest::addRow("alteracao: recusa do servidor") << true << "ACME" << "" << "" << "Registro não encontrado." << "frEmail";
    }

    void fornecedor_validacao()
    {
        QFETCH(bool, alteracao);
        QFETCH(QString, nome);
        QFETCH(QString, cnpj);
        QFETCH(QString, email);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The refusal row is told apart by its expected message.
        const bool recusa = mensagem == QStringLiteral("Registro não encontrado.");
        auto* j = abre<TFormT08_FORN_Exclui>();
        TModeloPainel* p = nullptr;
        TPainelFornecedor* campos = nullptr;
        qint64 numero = 0;
        if (alteracao) {
            // Static counter gives each edit row its own supplier name, e.g. "FORNECEDOR EM
            // ALTERACAO 1" then "... 2", since records stay on the server between rows and the
            // filter must find one.
            static int vez = 0;
            const QString nomeOriginal = QStringLiteral("FORNECEDOR EM ALTERACAO %1").arg(++vez);
            TabelaMemoria t;
            novaLinha(t, camposFornecedor(), {{"T08_Fornecedor", nomeOriginal}});
            t.grava();
            numero = FuncTAB_FORN::Grava_FORN(t);
            filtra(j, nomeOriginal);
            QCOMPARE(j->MemTable1->contaRegistros(), 1);
            QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
            // The one panel is held through two base types: p for the name and OK button, campos
            // for the supplier fields.
            auto* a = qobject_cast<TFormT08_FORN_Altera*>(j->PainelAtual());
            p = a;
            campos = a;
        } else {
            QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
            auto* i = qobject_cast<TFormT08_FORN_Inclui*>(j->PainelAtual());
            p = i;
            campos = i;
        }
        // Both pointers are null when the cast fails in either branch, so checking p covers both.
        QVERIFY(p);
        digita(p->frNome, nome);
        digita(campos->frCNPJ, cnpj);
        digita(campos->frEmail, email);
        if (recusa)   // the record was deleted meanwhile by another user
            FuncTAB_FORN::Exclui_FORN(numero);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: ") + mensagem});
        QCOMPARE(nomeDoFoco(j), foco);
        // Include rows leave numero at 0, and the refusal row already deleted its supplier; any
        // other edit row removes its supplier here.
        if (numero && !recusa)
            FuncTAB_FORN::Exclui_FORN(numero);
    }

    void fornecedor_ciclo()
    {
        auto* j = abre<TFormT08_FORN_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT08_FORN_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        // The state list starts with an empty entry, which lets the state be left blank.
        QCOMPARE(TPainelFornecedor::Estados().first(), QString());
        QCOMPARE(p->DBComboBox1->count(), 29);
        QCOMPARE(p->DBComboBox1->itemText(1), QStringLiteral("SP"));

        // Enter moves through the fields in their order.
        const QStringList ordem{"frNome", "frRazaoSocial", "frContato", "frEmail", "frSite", "frTelefone1", "frTelefone2",
                                "frCNPJ", "frInscricao", "frEndereco", "frBairro", "frCidade", "DBComboBox1", "frCEP",
                                "frPontoRefer", "frObs1", "frObs2", "BotaoOK"};
        // From the name, each Tab press goes to the widget holding the focus, and the name of each
        // focused widget is collected in turn until OK.
        p->frNome->setFocus();
        QStringList percorrido{nomeDoFoco(j)};
        for (int i = 1; i < ordem.size(); ++i) {
            QTest::keyClick(j->focusWidget(), Qt::Key_Tab);
            percorrido << nomeDoFoco(j);
        }
        QCOMPARE(percorrido, ordem);

        digita(p->frNome, QStringLiteral("papelaria modelo"));
        digita(p->frRazaoSocial, QStringLiteral("Papelaria Modelo Ltda"));
        digita(p->frContato, QStringLiteral("João"));
        // E-mail and site are typed in mixed case to show they are saved in small letters.
        digita(p->frEmail, QStringLiteral("Vendas@Modelo.COM.br"));
        digita(p->frSite, QStringLiteral("WWW.MODELO.COM.BR"));
        digita(p->frTelefone1, QStringLiteral("(11) 3333-4444"));
        digita(p->frCNPJ, QStringLiteral("11.222.333/0001-81"));
        digita(p->frCidade, QStringLiteral("Campinas"));
        // Index 1 is "SP", as checked above.
        escolheItem(p->DBComboBox1, 1);
        digita(p->frCEP, QStringLiteral("13000-000"));
        captura(j, QStringLiteral("fornecedores-inclusao"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: ") + kInclusao});

        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        // The name was typed in small letters; the upper-case filter still finds it.
        filtra(j, QStringLiteral("PAPELARIA MOD"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        // The e-mail and site are kept in small letters; the state is the one chosen.
        QCOMPARE(j->MemTable1->comoTexto(u"T08_Email"), QStringLiteral("vendas@modelo.com.br"));
        QCOMPARE(j->MemTable1->comoTexto(u"T08_Site"), QStringLiteral("www.modelo.com.br"));
        QCOMPARE(j->MemTable1->comoTexto(u"T08_Estado"), QStringLiteral("SP"));
        QCOMPARE(j->MemTable1->comoTexto(u"T08_Contato"), QStringLiteral("João"));

        // Edit: the state can be cleared; deactivated.
        GanchosTeste::limpaRegistros();
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* a = qobject_cast<TFormT08_FORN_Altera*>(j->PainelAtual());
        QVERIFY(a);
        QCOMPARE(a->frRazaoSocial->text(), QStringLiteral("Papelaria Modelo Ltda"));
        QCOMPARE(a->DBComboBox1->currentText(), QStringLiteral("SP"));
        // 18 is the length of a formatted CNPJ such as "11.222.333/0001-81".
        QCOMPARE(a->frCNPJ->maxLength(), 18);
        // Index 0 is the empty entry, which clears the state on the server.
        escolheItem(a->DBComboBox1, 0);
        QTest::mouseClick(a->frDesativado, Qt::LeftButton);
        QTest::mouseClick(a->BotaoOK, Qt::LeftButton);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: ") + kAlteracao});
        TabelaMemoria salvo;
        // As with def.consulta, true includes deactivated records and false leaves them out.
        FuncTAB_FORN::Consulta_FORN(salvo, QStringLiteral("PAPELARIA MOD"), true);
        QCOMPARE(salvo.comoTexto(u"T08_Estado"), QString());
        QCOMPARE(salvo.comoBooleano(u"T08_Desativado"), true);
        FuncTAB_FORN::Consulta_FORN(salvo, QStringLiteral("PAPELARIA MOD"), false);
        QCOMPARE(salvo.contaRegistros(), 0);

        // The grid stays on the edited record, so the delete below removes it and, as the only
        // row, leaves the empty label.
        QTest::keyClick(a->frNome, Qt::Key_Escape);   // Esc: back to the list
        QVERIFY(!j->SplitAberto());
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QVERIFY(j->LblPesq->isVisible());
        FuncTAB_FORN::Consulta_FORN(salvo, QStringLiteral("PAPELARIA MOD"), true);
        QCOMPARE(salvo.contaRegistros(), 0);
    }

    // ---- rights ----

    void direitos_data()
    {
        QTest::addColumn<QStringList>("negadas");
        // Read together: Exclui follows CAD_Materiais_Exc and Imprime follows
        // REL4_RelacaoMateriais; denying CAD_Materiais_Con leaves Filtrar enabled in both rows
        // that deny it, and Filtrar goes off only in the row denying all five.
        QTest::addColumn<QString>("estado");   // Inclui Altera Exclui Filtrar Imprime: 1 enabled, 0 disabled
        QTest::newRow("todas") << QStringList{} << "11111";
        QTest::newRow("so exclui e consulta negadas")
            << QStringList{"CAD_Materiais_Exc", "CAD_Materiais_Con"} << "11011";
        QTest::newRow("sem consulta mas altera") << QStringList{"CAD_Materiais_Con", "REL4_RelacaoMateriais"} << "11110";
        QTest::newRow("nenhuma") << QStringList{"CAD_Materiais_Inc", "CAD_Materiais_Alt", "CAD_Materiais_Exc",
                                                "CAD_Materiais_Con", "REL4_RelacaoMateriais"}
                                 << "00000";
    }

    void direitos()
    {
        QFETCH(QStringList, negadas);
        QFETCH(QString, estado);
        // Rights are denied before the window opens, so the window reads them when it is built.
        nega(negadas);
        auto* j = abre<TFormT04_MATE_Exclui>();
        // The order here must match the order of the characters in the estado column.
        const QPushButton* botoes[] = {j->BotaoInclui, j->BotaoAltera, j->BotaoExclui, j->BotaoFiltrar, j->BotaoImprime};
        QString real;
        for (const QPushButton* b : botoes)
            real += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(real, estado);
    }

    // With the group's change right denied, a double click on a row opens no panel and shows no
    // dialog.
    void direitos_duploCliqueSemAlteracao()
    {
        const qint64 g = novoGrupo(QStringLiteral("ELETRICA"));
        // The group must exist so the filter has a row to double click.
        QVERIFY(g > 0);
        nega({QStringLiteral("CAD_Grupos_Alt")});
        auto* j = abre<TFormT06_GRUP_Exclui>();
        filtra(j, QStringLiteral("ELETRICA"));
        duploCliqueLinha(j->DBGrid1, 0);
        QVERIFY(!j->SplitAberto());
        QVERIFY(dialogos().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstRegistrosJanelas)
#include "tst_registros_janelas.moc"
