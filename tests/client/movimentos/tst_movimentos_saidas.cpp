// The stock exit and loss windows driven headless against the real server module: the include
// panel's add-item checks in order (material, quantity, the lot's balance, lot, the lot's first
// entry, the same lot twice) with their messages and focus, the date locked while there are items,
// the save checks' focus, what a new exit sends; the edit panel (items and lots loaded, a removed
// item, a failed save undone); the delete questions; the look-ups; the losses' own texts and
// focus rules; and the item boxes of the entry, exit and loss panels as a clerk uses them.
#include "ApoioMovimentos.h"

#include "movements/FuncTAB_LOTE.h"
#include "movements/FuncTAB_PERD.h"
#include "movements/FuncTAB_SAID.h"
#include "movements/T12_ENTR.h"
#include "movements/T16_SAID.h"
#include "movements/T16_SAID_Consul.h"
#include "movements/T18_PERD.h"
#include "movements/T18_PERD_Consul.h"

#include "registers/Frame_Material.h"

#include "shell/Prog000.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace movtest;

namespace {

// The expected records of the dialog hook. Each one is a prefix naming the kind of message
// ("erro", "toast", "confirmacao"), a colon, and the text exactly as the panel shows it, so any
// change of wording or punctuation in a panel fails the comparisons below.
const QString kMsgMaterial = QStringLiteral("erro: É necessário informar o número ou o código de barras do material.");
const QString kMsgQtd = QStringLiteral("erro: É necessário informar a quantidade.");
const QString kMsgSaldo = QStringLiteral("erro: A quantidade não pode ser superior ao saldo existente.");
const QString kMsgLote = QStringLiteral("erro: É necessário informar o lote do material.");
// The two toasts a panel raises after a save goes through: one for a new document, one for an
// edited one.
const QString kInclusao = QStringLiteral("toast: Inclusão realizada com sucesso.");
const QString kAlteracao = QStringLiteral("toast: Alteração realizada com sucesso.");
// Sixty characters: more than the name box shows.
const QString kNomeLongo = QStringLiteral("PAPEL HIGIÊNICO FOLHA DUPLA NEUTRO 30 METROS PACOTE 16 ROLOS");

// Gives the date as dd/MM/yyyy, the form the first-entry messages use, so the expected text is
// built the same way whatever the default locale.
QString br(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Picks in a look-up combo the row of its list whose field `campo` holds `texto`, as a user
// choosing it would. The list must already be open, for example loaded when a material is typed
// and left. A failure message names the field when the list is missing, or the text when no row
// holds it.
void escolhe(ComboLookup* combo, const QString& campo, const QString& texto)
{
    TabelaMemoria* lista = combo->lista()->tabela();
    QVERIFY2(lista && lista->aberta(), qPrintable(campo));
    // linhaDe gives a negative row when no row matches, which the next check turns into a failure.
    const int linha = linhaDe(*lista, campo, texto);
    QVERIFY2(linha >= 0, qPrintable(texto));
    combo->escolheLinha(linha);
}

}

// Runs the tests in the order they are declared, on one database kept by m_amb. saida_inclusao
// stores the exit that saida_alteracao and saida_exclusao reopen, and perda_inclusao stores the
// loss the two tests after it use. Lot balances also carry over from test to test. S-1 starts at
// 10, drops to 7 after the saved exit of 3, and returns to 10 when that exit is deleted. The loss
// of 1 then takes it to 9, and deleting the loss brings it back to 10.
class TstMovimentosSaidas : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Guarded pointers, so a window already destroyed becomes null. Deleting a null pointer in
    // cleanup() then does nothing.
    QList<QPointer<QWidget>> m_janelas;
    qint64 m_grupo = 0, m_fornec = 0;
    // m_sem (CAPACETE) never receives an entry, so it has no lots. m_longo carries the
    // sixty-character name used by caixasDoItem.
    qint64 m_luva = 0, m_sem = 0, m_bota = 0, m_longo = 0;
    // Set by saida_inclusao and perda_inclusao. The tests after them check these are above zero
    // before using them.
    qint64 m_saida = 0, m_perda = 0;

    // Opens a window of type J as its own top-level window at 1000 x 740 and keeps it for
    // cleanup(). It is activated because typed codes are looked up only as the focus leaves their
    // box. A window that does not become active gives only a warning; the later focus checks then
    // show the problem.
    template <class J>
    J* abre()
    {
        auto* j = new J;
        m_janelas << j;
        j->resize(1000, 740);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        return j;
    }

    // Types the text into the browse filter and clicks Filter, as a clerk would.
    void filtra(TModeloCadastro* j, const QString& texto)
    {
        digita(j->frFiltro, texto);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    // Returns the recorded dialogs and clears the record. Each comparison therefore sees only the
    // messages raised since the previous call. A bare call just discards a confirmation that has
    // already been answered.
    QStringList dialogos()
    {
        const QStringList r = textosDialogos();
        GanchosTeste::limpaRegistros();
        return r;
    }

    // The material typed and left with Tab (the picker looks it up and the lot list is loaded).
    static void material(TPainelBaixa* p, const QString& codigo)
    {
        digitaESai(p->Frame_Material1->frCodBarras, codigo);
    }

    // Clicks Add item. Every check the panel makes (material, quantity, lot, balance, first entry,
    // duplicate) runs from this click.
    static void adiciona(TPainelBaixa* p)
    {
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // The Brazilian locale makes the boxes read "1,5" as one and a half and show figures as
        // "3,00".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Dialogs are recorded from here on, so dialogos() can read them, and answers can be
        // supplied ahead of time with defineRespostas.
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        // Creates the main window (Form000), whose actions init() enables before each test.
        new TForm000;
        auto& e = m_amb.estoque();
        m_grupo = e.grupo(QStringLiteral("EPI"));
        m_fornec = e.fornecedor(QStringLiteral("SEGURA"));
        e.centro(QStringLiteral("OBRAS"));
        e.centro(QStringLiteral("ALMOXARIFADO"));
        m_luva = e.material(QStringLiteral("LUVA NITRILICA"), m_grupo);
        m_sem = e.material(QStringLiteral("CAPACETE"), m_grupo);
        m_bota = e.material(QStringLiteral("BOTA"), m_grupo);
        m_longo = e.material(kNomeLongo, m_grupo);
        // Both entries are dated ten days ago. That day is the "first entry" the date messages
        // quote: luva gets 10 in lot S-1 and, below, 4 in lot S-2, and bota gets 6 in lot B-1.
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-10).toString(Qt::ISODate),
                               {{m_luva, 10, 2.0, QStringLiteral("S-1"), QStringLiteral("2025-01-31")}}).toLongLong() > 0);
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-10).toString(Qt::ISODate),
                               {{m_luva, 4, 3.0, QStringLiteral("S-2"), QStringLiteral("2025-06-30")},
                                {m_bota, 6, 50.0, QStringLiteral("B-1")}}).toLongLong() > 0);
    }

    void cleanupTestCase()
    {
        delete Form000;
        m_amb.encerra();
    }

    // Runs before every test. It enables every action of the main window again and clears any
    // recorded dialogs or pending answers left by the previous test.
    void init()
    {
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
    }

    // Deletes the windows the test opened. Windows the test itself already destroyed are skipped,
    // because their guarded pointers are null.
    void cleanup()
    {
        for (const QPointer<QWidget>& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    // ---- exits ----

    void saida_inclusao()
    {
        auto* j = abre<TFormT16_SAID_Exclui>();
        QCOMPARE(j->Label1->text(), QStringLiteral("e as iniciais do centro de custo ou o número da saída (opcional)"));
        QCOMPARE(j->BotaoImprime->toolTip(), QStringLiteral("Imprime a nota de saída."));
        // The browse period starts thirty days before today by default.
        QCOMPARE(j->frData1->data(), hoje().addDays(-30));
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT16_SAID_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        // A new exit starts with the focus on the cost centre. The date comes set to today and is
        // still editable.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupCenCusto"));
        QCOMPARE(p->frData->data(), hoje());
        QVERIFY(p->frData->isEnabled());
        QVERIFY(DM->MemCenCusto_Inc.aberta());

        // Add with nothing typed: the material is checked first, and the focus goes to the
        // bar-code box.
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{kMsgMaterial});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));

        // A material without lots: an empty list, a balance of 0, so any quantity is too much.
        material(p, QString::number(m_sem));
        // The lot list is either not loaded at all or loaded empty. Either way the balance is
        // taken as 0, so a quantity of 1 already exceeds it.
        QVERIFY(!p->MemTableLote->aberta() || p->MemTableLote->vazia());
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{kMsgSaldo});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frQtd"));

        // The material's lots; no balance shows until a lot is chosen.
        material(p, QString::number(m_luva));
        // Reads the T05_Lote field of every row of the lot list, in order.
        QCOMPARE(coluna(*p->MemTableLote, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}));
        QCOMPARE(p->frLookupLote->texto(), QString());
        QVERIFY(p->frSaldo->vazio());
        QCOMPARE(p->frSaldo->text(), QString());
        // A quantity of 0 fails the quantity check before any lot or balance is looked at.
        digita(p->frQtd, QStringLiteral("0"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{kMsgQtd});
        // No lot chosen: no balance to compare, the lot is asked for.
        digita(p->frQtd, QStringLiteral("11"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{kMsgLote});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupLote"));
        digita(p->frQtd, QStringLiteral("10"));
        // The lot chosen gives the balance: the second lot holds 4.
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-2"));
        QCOMPARE(p->frLookupLote->texto(), QStringLiteral("S-2"));
        // The chosen lot S-2 holds 4, so the quantity of 10 typed above is too much.
        QCOMPARE(p->frSaldo->valor(), 4.0);
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{kMsgSaldo});
        // Equal to the balance passes; a date before the lot's first entry does not.
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        // Eleven days ago is one day before S-1's first entry, which was ten days ago.
        p->frData->defineData(hoje().addDays(-11));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral(
                                 "erro: A data da saída não pode ser anterior à primeira entrada de material desse lote, "
                                 "que foi em ") + br(hoje().addDays(-10)) + QLatin1Char('.')});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupLote"));
        p->frData->defineData(hoje().addDays(-10));   // the first entry's day passes
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(p->MemTableDet->contaRegistros(), 1);
        // Once an item exists the date box is disabled. The panel clears the material and quantity
        // and puts the focus back on the bar code, ready for the next item.
        QVERIFY(!p->frData->isEnabled());
        QCOMPARE(p->Frame_Material1->frCodBarras->text(), QString());
        QCOMPARE(p->frQtd->valor(), 0.0);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        // Both of luva's lots are still listed even though the material box was cleared.
        QCOMPARE(p->MemTableLote->contaRegistros(), 2);   // the list keeps its rows

        // The same lot again: refused; the other lot of the same material: a second item.
        material(p, QString::number(m_luva));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        // A second item with the same material and lot is refused. The same material with another
        // lot is accepted as a separate item.
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Este item/lote já foi incluído nesta nota de saída.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupLote"));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-2"));
        digita(p->frQtd, QStringLiteral("1,5"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}));
        // The stored quantities read "10" and "1.5": the typed "1,5" is kept with a dot, not with
        // the locale's comma.
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T17_Qtd")), (QStringList{QStringLiteral("10"), QStringLiteral("1.5")}));
        captura(j, QStringLiteral("saida_inclusao"));

        // Removing items: the last one gone frees the date.
        GanchosTeste::defineRespostas({QStringLiteral("6"), QStringLiteral("6")});
        clicaLinha(p->DBGrid2, 1);
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);
        QVERIFY(!p->frData->isEnabled());
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);
        QVERIFY(p->frData->isEnabled());
        const QString pergunta = QStringLiteral("confirmacao: Confirma a exclusão do item dessa saída ?");
        QCOMPARE(dialogos(), (QStringList{pergunta, pergunta}));

        // Saving: no item; then no cost centre.
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        // With neither a cost centre nor an item, the cost centre is asked for first. The item
        // check only comes once a cost centre is chosen.
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: O nome do centro de custo precisa ser informado.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupCenCusto"));
        escolhe(p->frLookupCenCusto, QStringLiteral("T07_CentroCusto"), QStringLiteral("OBRAS"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar pelo menos um item para gravar a nota de saída.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        material(p, QString::number(m_luva));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        digita(p->frQtd, QStringLiteral("3"));
        adiciona(p);
        material(p, QString::number(m_bota));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("B-1"));
        digita(p->frQtd, QStringLiteral("2"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        // Typed in lower case. The note number is read back further down as "REQ-77".
        digita(p->frNF, QStringLiteral("req-77"));
        digita(p->frNome, QStringLiteral("Equipe de campo"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        // The saved exit holds luva 3 from S-1 and bota 2 from B-1.
        QCOMPARE(dialogos(), QStringList{kInclusao});
        // The next exit: empty, the date free and kept, the focus on the cost centre.
        QVERIFY(p->MemTableDet->vazia());
        QVERIFY(p->frData->isEnabled());
        QCOMPARE(p->frData->data(), hoje().addDays(-10));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupCenCusto"));

        // What was sent: number by the server, requisition 0, the logged-in user, the date of the box.
        TabelaMemoria l;
        // Reads back the exit headers that match the cost centre's name. The two empty strings are
        // passed as shown.
        FuncTAB_SAID::ConsultaMaster_SAID({&l, QStringLiteral("OBRAS"), QString(), QString()});
        QCOMPARE(l.contaRegistros(), 1);
        m_saida = l.comoInteiro(u"T16_NumSaida");
        QCOMPARE(l.comoInteiro(u"T16_NumRequis"), 0);
        QCOMPARE(l.comoInteiro(u"T16_NumUsuario"), 1);
        QCOMPARE(l.comoData(u"T16_Data"), hoje().addDays(-10));
        QCOMPARE(l.comoTexto(u"T16_NF"), QStringLiteral("REQ-77"));
        // 10 minus 3 leaves 7 in S-1. For B-1, 6 minus 2 leaves 4.
        QCOMPARE(m_amb.estoque().lote(m_luva, QStringLiteral("S-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 7.0);
        QCOMPARE(m_amb.estoque().lote(m_bota, QStringLiteral("B-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 4.0);

        // A date more than 30 days ahead is refused only when saving; the focus goes to the date.
        p->frData->defineData(hoje().addDays(31));
        escolhe(p->frLookupCenCusto, QStringLiteral("T07_CentroCusto"), QStringLiteral("OBRAS"));
        material(p, QString::number(m_bota));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("B-1"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);   // no item left: the date is free again
        dialogos();
        material(p, QString::number(m_bota));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("B-1"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: A data informada não pode ser com mais de 30 dias à frente.")});
        // The disabled date box cannot take the focus, so the focus stays on the OK button.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("BotaoOK"));   // the date is locked: the focus stays
        QCOMPARE(p->MemTableDet->contaRegistros(), 1);         // nothing lost
    }

    void saida_alteracao()
    {
        QVERIFY(m_saida > 0);
        auto* j = abre<TFormT16_SAID_Exclui>();
        // Moves the browse period back to fifteen days ago, so the exit dated ten days ago is
        // listed.
        j->frData1->defineData(hoje().addDays(-15));
        filtra(j, QString::number(m_saida));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QCOMPARE(j->MemTable1->comoTexto(u"T07_CentroCusto"), QStringLiteral("OBRAS"));
        // A double click on the row opens the edit panel, with the focus on the note number.
        duploCliqueLinha(j->DBGrid1, 0);
        auto* p = qobject_cast<TFormT16_SAID_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNF"));
        QVERIFY(!p->frData->isEnabled());
        QCOMPARE(p->frData->data(), hoje().addDays(-10));
        // The number is shown as six digits padded with zeros, for example 42 as "000042".
        QCOMPARE(p->frNumMaterial->text(), QStringLiteral("%1").arg(m_saida, 6, 10, QLatin1Char('0')));
        QCOMPARE(p->frLookupCenCusto->texto(), QStringLiteral("OBRAS"));
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("S-1"), QStringLiteral("B-1")}));
        // Items loaded from the server also carry the lot number field.
        QVERIFY(p->MemTableDet->temCampo(u"T17_NumLote"));

        // The edit panel keeps what it added in the boxes; a second click is the duplicate.
        material(p, QString::number(m_luva));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-2"));
        digita(p->frQtd, QStringLiteral("2"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        // Unlike the include panel, the edit panel leaves the material in the box after adding. A
        // second click of Add therefore meets the duplicate check at once.
        QCOMPARE(p->Frame_Material1->frCodBarras->text(), QString::number(m_luva));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Este item/lote já foi incluído nesta nota de saída.")});
        // Remove the boots' item.
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        // Moves the current item to B-1, so the removal takes the boots' item.
        QVERIFY(p->MemTableDet->localiza(QStringLiteral("T05_Lote"), QStringLiteral("B-1")));
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);
        dialogos();
        digita(p->frNF, QStringLiteral("req-78"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        auto& e = m_amb.estoque();
        // B-1 gets back the 2 from the removed item (4 + 2 = 6). S-2 gives up the 2 just added (4
        // - 2 = 2).
        QCOMPARE(e.lote(m_bota, QStringLiteral("B-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 6.0);
        QCOMPARE(e.lote(m_luva, QStringLiteral("S-2")).value(QStringLiteral("T05_Saldo")).toDouble(), 2.0);
        TabelaMemoria l;
        FuncTAB_SAID::ConsultaMaster_SAID({&l, QString::number(m_saida), QString(), QString()});
        QCOMPARE(l.comoTexto(u"T16_NF"), QStringLiteral("REQ-78"));
        QCOMPARE(l.comoInteiro(u"T16_NumUsuario"), 1);

        // A failed save: the message, what was typed undone, the focus on the cost centre.
        p->frLookupCenCusto->limpa();
        digita(p->frNF, QStringLiteral("outro"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: O nome do centro de custo precisa ser informado.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupCenCusto"));
        QCOMPARE(j->MemTable1->comoTexto(u"T16_NF"), QStringLiteral("REQ-78"));
        QCOMPARE(p->frLookupCenCusto->texto(), QStringLiteral("OBRAS"));
        // The browse row keeps the saved note and stays in edit state.
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);

        // Closing the split leaves the browse positioned on the same exit.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QCOMPARE(j->MemTable1->comoInteiro(u"T16_NumSaida"), m_saida);
    }

    void saida_exclusao()
    {
        QVERIFY(m_saida > 0);
        auto* j = abre<TFormT16_SAID_Exclui>();
        j->frData1->defineData(hoje().addDays(-15));
        // An empty filter lists every exit in the period. Only the one saved by saida_inclusao is
        // found.
        filtra(j, QString());
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        // The first answer leaves the exit in place, as the unchanged count shows. The second
        // answer removes it.
        GanchosTeste::defineRespostas({QStringLiteral("7"), QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        const QString pergunta = QStringLiteral("confirmacao: Confirma a exclusão da nota de saída número %1 ?").arg(m_saida);
        QCOMPARE(dialogos(), (QStringList{pergunta, pergunta}));
        QVERIFY(j->LblPesq->isVisible());
        // Deleting the exit returns its 3 to S-1, taking it from 7 back to 10.
        QCOMPARE(m_amb.estoque().lote(m_luva, QStringLiteral("S-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 10.0);
    }

    // ---- losses ----

    void perda_inclusao()
    {
        auto& e = m_amb.estoque();
        // Lot S-3, with 3 units, first entered yesterday. A loss dated two days ago therefore
        // predates it.
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-1).toString(Qt::ISODate),
                               {{m_luva, 3, 2.0, QStringLiteral("S-3"), QStringLiteral("2025-08-31")}}).toLongLong() > 0);
        auto* j = abre<TFormT18_PERD_Exclui>();
        QCOMPARE(j->Label1->text(), QStringLiteral("e as iniciais do material ou o número da perda (opcional)"));
        QCOMPARE(j->BotaoImprime->toolTip(), QStringLiteral("Imprime a nota de perda."));
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT18_PERD_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(p->Label3->text(), QStringLiteral("Motivos e observações da perda"));
        QCOMPARE(p->BotaoAdicionaItem->toolTip(), QStringLiteral("Inclui o item informado na perda atual."));
        QCOMPARE(p->frData->data(), hoje());

        // The loss's own first-entry text, with the focus on the lot list.
        p->frData->defineData(hoje().addDays(-2));
        material(p, QString::number(m_luva));
        QCOMPARE(coluna(*p->MemTableLote, QStringLiteral("T05_Lote")),
                 (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2"), QStringLiteral("S-3")}));
        QCOMPARE(p->frSaldo->text(), QString());   // no balance before a lot is chosen
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-3"));
        // The balance shows with two decimals, since these tests do not change the default number
        // of places.
        QCOMPARE(p->frSaldo->text(), QStringLiteral("3,00"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral(
                                 "erro: A data da perda não pode ser anterior à primeira entrada de material desse lote, "
                                 "que foi em ") + br(hoje().addDays(-1)) + QLatin1Char('.')});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupLote"));
        // S-1 first entered ten days ago, so the loss's date two days ago passes for it.
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        QVERIFY(!p->frData->isEnabled());
        material(p, QString::number(m_luva));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Este item/lote já foi incluído nesta perda.")});
        // The refused duplicate left the list with its single S-1 item.
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T19_NumLote")).size(), 1);

        // The cause is required (blanks pass); its failure puts the focus in it.
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar o que ocasionou esta perda.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        // A single blank passes the cause check. It is later read back from the server as " ",
        // untrimmed.
        digita(p->frNome, QStringLiteral(" "));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kInclusao});
        QVERIFY(p->MemTableDet->vazia());
        QVERIFY(p->frData->isEnabled());
        // After a new loss is saved the list is empty and the date editable again. Unlike an exit,
        // no box takes the focus.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("BotaoOK"));   // a new loss moves no focus

        // A loss without items is refused with the exit's wording.
        digita(p->frNome, QStringLiteral("QUEBRA NO TRANSPORTE"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar pelo menos um item para gravar a nota de saída.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        // A date more than 30 days ahead: refused at saving, the focus stays.
        p->frData->defineData(hoje().addDays(31));
        material(p, QString::number(m_bota));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("B-1"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: A data informada não pode ser com mais de 30 dias à frente.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("BotaoOK"));

        TabelaMemoria l;
        // An empty filter finds only the loss saved above. The loss with the far date was refused,
        // so it was never stored.
        FuncTAB_PERD::ConsultaMaster_PERD({&l, QString(), QString(), QString()});
        QCOMPARE(l.contaRegistros(), 1);
        m_perda = l.comoInteiro(u"T18_NumPerda");
        QCOMPARE(l.comoTexto(u"T18_Obs1"), QStringLiteral(" "));
        // The saved loss of 1 takes S-1 from 10 to 9.
        QCOMPARE(e.lote(m_luva, QStringLiteral("S-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 9.0);
    }

    void perda_alteracao()
    {
        QVERIFY(m_perda > 0);
        auto* j = abre<TFormT18_PERD_Exclui>();
        filtra(j, QString::number(m_perda));
        QCOMPARE(j->MemTable1->comoTexto(u"T04_Material"), QStringLiteral("LUVA NITRILICA"));
        // Here the Edit button opens the panel, and the focus goes to the bar code rather than the
        // note.
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormT18_PERD_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        QVERIFY(!p->frData->isEnabled());
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T05_Lote")), QStringList{QStringLiteral("S-1")});
        // The first entry of a lot after the loss's day: refused, and the focus stays.
        material(p, QString::number(m_luva));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-3"));
        digita(p->frQtd, QStringLiteral("1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral(
                                 "erro: A data da perda não pode ser anterior à primeira entrada de material desse lote, "
                                 "que foi em ") + br(hoje().addDays(-1)) + QLatin1Char('.')});
        // In the edit panel this refusal leaves the focus on the Add button. The include panel
        // moves it to the lot list.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("BotaoAdicionaItem"));
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-1"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Este item/lote já foi incluído nesta perda.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupLote"));
        // S-2 first entered ten days ago, so it passes and becomes the second item of the loss.
        escolhe(p->frLookupLote, QStringLiteral("T05_Lote"), QStringLiteral("S-2"));
        adiciona(p);
        QCOMPARE(dialogos(), QStringList());
        digita(p->frNome, QStringLiteral("QUEBRA"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        TabelaMemoria det;
        // Reads back the loss's items from the server, in order.
        FuncTAB_PERD::ConsultaDetail_PERD({&det, QString::number(m_perda), QString(), QString()});
        QCOMPARE(coluna(det, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}));
        // A failed save (the cause emptied): the cause gets the focus and its text comes back.
        digita(p->frNome, QString());
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar o que ocasionou esta perda.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(p->frNome->text(), QStringLiteral("QUEBRA"));
    }

    void perda_exclusao()
    {
        QVERIFY(m_perda > 0);
        auto* j = abre<TFormT18_PERD_Exclui>();
        filtra(j, QString());
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        // The question has two lines, joined by a carriage return, and warns that every item of
        // the loss goes with it.
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao: Confirma a exclusão da perda número %1 ?\r"
                                                        "Atenção: Todos os itens dessa perda serão excluídos.")
                                             .arg(m_perda)});
        QVERIFY(j->LblPesq->isVisible());   // read again from the server
        // Deleting the loss returns its 1 to S-1, taking it from 9 back to 10.
        QCOMPARE(m_amb.estoque().lote(m_luva, QStringLiteral("S-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 10.0);
    }

    // ---- the item boxes ----

    void caixasDoItem_data()
    {
        QTest::addColumn<QString>("painel");
        QTest::newRow("entrada") << QStringLiteral("entrada");
        QTest::newRow("saída") << QStringLiteral("saída");
        QTest::newRow("perda") << QStringLiteral("perda");
    }

    // A long material name found by its code reads from its beginning; a click into the quantity box
    // that holds 0,00 and a typed 5 give 5 (not 50), while a click into a figure places the caret.
    void caixasDoItem()
    {
        QFETCH(QString, painel);
        // Entry panels and exit/loss panels are different types, but both have the material picker
        // and the quantity box the checks need.
        TModeloCadastro* j = nullptr;
        if (painel == QLatin1String("entrada"))
            j = abre<TFormT12_ENTR_Exclui>();
        else if (painel == QLatin1String("saída"))
            j = abre<TFormT16_SAID_Exclui>();
        else
            j = abre<TFormT18_PERD_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        TFrame_Material* picker = nullptr;
        EditNumero* qtd = nullptr;
        // dynamic_cast is used for both kinds. If the current panel is neither, both pointers stay
        // null and the check below fails.
        if (auto* p = dynamic_cast<TPainelEntrada*>(j->PainelAtual())) {
            picker = p->Frame_Material1;
            qtd = p->frQtd;
        } else if (auto* b = dynamic_cast<TPainelBaixa*>(j->PainelAtual())) {
            picker = b->Frame_Material1;
            qtd = b->frQtd;
        }
        QVERIFY(picker && qtd);

        digitaESai(picker->frCodBarras, QString::number(m_longo));
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(picker->frMaterial->text(), kNomeLongo);
        // The name is wider than its box, so a caret at 0 is what makes its beginning the part
        // that shows.
        QVERIFY(picker->frMaterial->fontMetrics().horizontalAdvance(kNomeLongo) > picker->frMaterial->width());
        QCOMPARE(picker->frMaterial->cursorPosition(), 0);

        // Six pixels from the left edge and halfway down, a point inside the box before the first
        // digit.
        const QPoint esquerda(6, qtd->height() / 2);
        QCOMPARE(qtd->text(), QStringLiteral("0,00"));
        QTest::mouseClick(qtd, Qt::LeftButton, {}, esquerda);
        QTest::keyClick(qtd, Qt::Key_5);
        QTest::keyClick(qtd, Qt::Key_Tab);
        // Clicking into "0,00" and typing 5 gives 5, so the figure is replaced rather than added
        // to.
        QCOMPARE(qtd->valor(), 5.0);
        QCOMPARE(qtd->text(), QStringLiteral("5,00"));
        QTest::mouseClick(qtd, Qt::LeftButton, {}, esquerda);
        QTest::keyClick(qtd, Qt::Key_1);
        QTest::keyClick(qtd, Qt::Key_Tab);
        // Clicking before the 5 of "5,00" places the caret there, so typing 1 gives "15,00", which
        // is 15.
        QCOMPARE(qtd->valor(), 15.0);
    }

    // ---- look-ups ----

    void consultas()
    {
        auto& e = m_amb.estoque();
        // Documents far older than the browse period: the look-ups list every date.
        const qint64 oculos = e.material(QStringLiteral("OCULOS"), m_grupo);
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-400).toString(Qt::ISODate),
                               {{oculos, 5, 9.0, QStringLiteral("O-1")}}).toLongLong() > 0);
        // The exit and loss need the lot's number, which is read from the lot's record.
        const qint64 lote = e.lote(oculos, QStringLiteral("O-1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 centro = e.centro(QStringLiteral("PINTURA"));
        const qint64 saida = e.gravaSaida(0, centro, hoje().addDays(-300).toString(Qt::ISODate), {{oculos, 1, lote}}).toLongLong();
        const qint64 perda = e.gravaPerda(0, hoje().addDays(-200).toString(Qt::ISODate), {{oculos, 1, lote}}).toLongLong();
        QVERIFY(saida > 0 && perda > 0);
        {
            TFormT16_SAID_Consul c;
            QCOMPARE(c.windowTitle(), QStringLiteral("Consulta Notas de Saídas"));
            QCOMPARE(c.Label1->text(), QStringLiteral("Informe o número da nota  ou as iniciais do centro de custo"));
            c.show();
            // The filter, with blanks around it and in lower case, still matches PINTURA. The only
            // exit found is this one, because the OBRAS exit was deleted in saida_exclusao.
            digita(c.frFiltro, QStringLiteral(" pin "));
            QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
            QCOMPARE(coluna(*c.MemTable1, QStringLiteral("T16_NumSaida")), QStringList{QString::number(saida)});
            c.close();
        }
        {
            TFormT18_PERD_Consul c;
            QCOMPARE(c.windowTitle(), QStringLiteral("Consulta Perdas"));
            QCOMPARE(c.Label1->text(), QStringLiteral("Informe o número da perda ou as iniciais do material"));
            c.show();
            // Losses are looked up by number. The earlier loss was deleted in perda_exclusao, so
            // only this one can match.
            digita(c.frFiltro, QString::number(perda));
            QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
            QCOMPARE(coluna(*c.MemTable1, QStringLiteral("T04_Material")), QStringList{QStringLiteral("OCULOS")});
            c.close();
        }
    }
};

// Builds the application and runs the private slots in declaration order. The later tests depend
// on that order.
QTEST_MAIN(TstMovimentosSaidas)
#include "tst_movimentos_saidas.moc"
