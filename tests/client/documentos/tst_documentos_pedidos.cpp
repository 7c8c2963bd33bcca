// The purchase-order windows driven headless against the real server module: the browse window's
// period, filter and rights; the include panel's checks in order with their messages and focus (save
// checks, add-item checks, a code that matched no material, a repeated material), the proposed unit
// value, the line totals and the order's total, the item removal, the save and the next blank order;
// the edit panel (items read from the server, a change saved); the delete with its question (a refusal
// keeps the order; deleting the last one lists again); the print button and the convert button
// without a row.
#include "ApoioDocumentos.h"

#include "movements/T10_PEDI_Exclui.h"
#include "movements/T10_PEDI_Conver.h"
#include "movements/T10_PEDI_RelNot.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace doctest;

namespace {
// Expected both when the add button is pressed with no code typed and after a typed code matched
// no material.
const QString kSemMaterial = QStringLiteral("erro: É necessário informar o número ou o código de barras do material.");
}

// Each private slot is one QTest case, run in declaration order against one server environment.
// Orders saved by one case stay for the later ones unless that case deletes them. The ids kept in
// the fields below are created once in initTestCase.
class TstDocumentosPedidos : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Record ids created in initTestCase and shared by every case. Only the pencil has a stock
    // entry, so only it gets a non-zero proposed unit value.
    qint64 m_forn = 0, m_outroForn = 0, m_lapis = 0, m_caneta = 0, m_borracha = 0;

    // The window is made active and waited for because the focus checks read the focused widget's
    // name. A window that never becomes active only logs a warning; the focus checks then fail
    // where they run.
    std::unique_ptr<TFormT10_PEDI_Exclui> abreNavegador()
    {
        auto b = std::make_unique<TFormT10_PEDI_Exclui>();
        b->resize(1000, 760);
        b->show();
        b->activateWindow();
        if (!QTest::qWaitForWindowActive(b.get()))
            qWarning("browse window not active");
        return b;
    }

    // Lists the order's items as stored on the server, one "material quantity value" string per
    // item. They are ordered by T11_Seq, so comparisons also check the order of entry. The values
    // come from QVariant::toString, so they read like "4 1.5", with a dot and no grouping,
    // whatever the locale.
    QStringList itensNoServidor(qint64 pedido)
    {
        QStringList r;
        for (const teste::Linha& l :
             m_amb.cliente().sql(QStringLiteral("Select T11_NumMaterial, T11_Qtd, T11_Valor From T11_PED2 Where "
                                                "T11_NumPedido = %1 Order by T11_Seq")
                                     .arg(pedido)))
            r << QStringLiteral("%1 %2 %3")
                     .arg(l.value(QStringLiteral("T11_NumMaterial")).toString(), l.value(QStringLiteral("T11_Qtd")).toString(),
                          l.value(QStringLiteral("T11_Valor")).toString());
        return r;
    }

private slots:
    // Runs once before all cases: it starts the environment and creates the supplier, group and
    // material records the cases use.
    void initTestCase()
    {
        // Brazilian Portuguese is set before any widget is built, so money boxes read like "0,00"
        // and "7,50", with a comma for decimals and a dot for thousands.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        // Any failure to start stops the whole run, with the environment's own message.
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        teste::Estoque& e = m_amb.estoque();
        teste::Cliente& c = m_amb.cliente();
        const qint64 grupo = e.grupo(QStringLiteral("ESCRITORIO"));
        m_forn = e.fornecedor(QStringLiteral("PAPELARIA CENTRAL"));
        m_outroForn = e.fornecedor(QStringLiteral("ATACADO SUL"));
        m_lapis = material(c, QStringLiteral("LAPIS"), grupo, QStringLiteral("UN"));
        m_caneta = material(c, QStringLiteral("CANETA"), grupo, QStringLiteral("UN"));
        m_borracha = material(c, QStringLiteral("BORRACHA"), grupo, QStringLiteral("UN"));
        // The pencil's average cost is 1,50: the value proposed for it.
        QVERIFY(e.gravaEntrada(0, m_forn, QStringLiteral("2024-06-01"), {{m_lapis, 10, 1.5, QStringLiteral("L1")}})
                    .toLongLong()
                > 0);
    }

    // Stops the environment started in initTestCase.
    void cleanupTestCase()
    {
        m_amb.encerra();
    }

    // Runs before every case. Recorded dialog texts are cleared so each case's textosDialogos()
    // starts empty, and queued replies are cleared so no answer leaks into the next case.
    void init()
    {
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
    }

    // This case runs first, so no order exists yet when it filters.
    void navegador_inicio()
    {
        auto b = abreNavegador();
        QCOMPARE(b->objectName(), QStringLiteral("FormT10_PEDI_Exclui"));
        // The default period is the last 30 days ending today.
        QCOMPARE(b->frData1->data(), hoje().addDays(-30));
        QCOMPARE(b->frData2->data(), hoje());
        QCOMPARE(nomeDoFoco(b.get()), QStringLiteral("frData1"));
        // Nothing is listed until the filter button is pressed.
        QVERIFY(!b->MemTable1->aberta());
        QCOMPARE(b->Label1->text(), QStringLiteral("e as iniciais do fornecedor ou o número do pedido (opcional)"));
        QVERIFY(b->BotaoImprime->isVisible());
        QCOMPARE(b->BotaoImprime->toolTip(), QStringLiteral("Imprime a nota de pedido."));
        QVERIFY(b->BotaoConverte->isVisible());
        QVERIFY(b->BotaoConverte->isEnabled());

        // A period whose end comes first is refused before any query.
        b->frData2->defineData(hoje().addDays(-40));
        // The end date is 40 days back and the start date 30 days back, so the period check fails.
        // The table stays closed, which shows no query was made.
        b->BotaoFiltrar->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: A data final tem que ser igual ou posterior à inicial.")});
        QVERIFY(!b->MemTable1->aberta());

        // Print and convert without a row.
        b->frData2->defineData(hoje());
        b->BotaoFiltrar->click();
        // With no order yet, the filter opens an empty list and shows this label.
        QVERIFY(b->LblPesq->isVisible());
        // Only the messages of the two buttons below are left to compare, in click order.
        GanchosTeste::limpaRegistros();
        b->BotaoImprime->click();
        b->BotaoConverte->click();
        QCOMPARE(textosDialogos(), (QStringList{QStringLiteral("erro: Não há nota selecionada para ser impressa."),
                                                QStringLiteral("erro: Não há item selecionado para essa operação.")}));
    }

    // The rights are the main window's actions.
    void navegador_direitos()
    {
        // The rights are the main window's actions, looked up by name.
        QAction* converte = Form000->acao(QStringLiteral("MOV_Pedidos_Conv"));
        QAction* altera = Form000->acao(QStringLiteral("MOV_Pedidos_Alt"));
        QAction* consulta = Form000->acao(QStringLiteral("MOV_Pedidos_Con"));
        QVERIFY(converte && altera && consulta);
        // The actions are disabled only while the window is built and re-enabled right after. The
        // window therefore reads them when it opens, and later cases are left with every right.
        converte->setEnabled(false);
        consulta->setEnabled(false);
        auto b = abreNavegador();
        converte->setEnabled(true);
        consulta->setEnabled(true);
        // The convert button follows the convert right.
        QVERIFY(!b->BotaoConverte->isEnabled());
        // Whoever may alter may list.
        QVERIFY(b->BotaoFiltrar->isEnabled());
        QVERIFY(b->BotaoInclui->isEnabled());

        // Without the alter right a double click on a row does nothing.
        const qint64 pedido = gravaPedido(m_amb.cliente(), m_forn, hoje(), {{m_caneta, 1, 2}});
        altera->setEnabled(false);
        auto c = abreNavegador();
        altera->setEnabled(true);
        // The list is filtered before the right is needed: c was built without the alter right.
        c->BotaoFiltrar->click();
        QVERIFY(c->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedido));
        // The grid is moved to the table's current row so the double click below lands on the
        // located order.
        c->DBGrid1->sincronizaComTabela();
        duploCliqueLinha(c->DBGrid1, c->MemTable1->linhaAtual());
        QVERIFY(!c->SplitAberto());
        // The order is removed again through the server so later listings do not include it; the
        // call must answer "OK".
        QVERIFY(m_amb.cliente().exclui(QStringLiteral("T10_PEDI"), 10, QStringLiteral("NumPedido"), pedido, 1) == "OK");
    }

    void inclusao()
    {
        auto b = abreNavegador();
        b->BotaoInclui->click();
        QVERIFY(b->SplitAberto());
        QCOMPARE(b->TextoSplit(), QStringLiteral("Inclusão"));
        // The include panel is the widget shown in the split; a failed cast stops the case here.
        auto* p = qobject_cast<TFormT10_PEDI_Inclui*>(b->PainelAtual());
        QVERIFY(p);
        // The item boxes and the material picker live in this sub-panel, shared by the include and
        // edit panels.
        ItensPedRequ* it = p->Itens;
        TFrame_Material* picker = it->Frame_Material1;
        captura(b.get(), QStringLiteral("pedido-inclusao"));
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frLookupFornec"));
        // A new order starts with no date, and the date box is empty to match.
        QVERIFY(p->MemTable1->nulo(u"T10_Data"));
        QVERIFY(it->frData->vazia());
        QCOMPARE(p->Label3->text(), QStringLiteral("Observações do pedido de compra"));
        // The item boxes read as they do after every item added.
        QCOMPARE(it->frQtd->text(), QStringLiteral("0,00"));
        QCOMPARE(it->frValor->text(), QStringLiteral("0,00"));

        // Save checks, in order, with their focus.
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: O fornecedor precisa ser informado.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frLookupFornec"));
        p->frLookupFornec->defineValorChave(m_forn);
        // Setting the key fills the lookup's text from the supplier record.
        QCOMPARE(p->frLookupFornec->texto(), QStringLiteral("PAPELARIA CENTRAL"));
        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: A data precisa ser informada.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frData"));
        // One day past the limit is refused; exactly 30 days ahead, on the next step, passes, so
        // the limit is inclusive.
        it->frData->defineData(hoje().addDays(31));
        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("erro: A data informada não pode ser com mais de 30 dias à frente.")});
        it->frData->defineData(hoje().addDays(30));
        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("erro: É necessário informar pelo menos um item para gravar o pedido.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frCodBarras"));

        // Add-item checks.
        GanchosTeste::limpaRegistros();
        // With no code typed, the add check refuses and keeps focus on the code box.
        it->BotaoAdicionaItem->click();
        QCOMPARE(textosDialogos(), QStringList{kSemMaterial});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frCodBarras"));
        // A code that matched no material is no material either.
        GanchosTeste::limpaRegistros();
        // Leaving the code box runs the lookup. "99999" is expected to match no material, so the
        // lookup's own error comes first. The add check then finds no material and gives
        // kSemMaterial.
        digitaESai(picker->frCodBarras, QStringLiteral("99999"));
        it->frQtd->defineValor(2.0);
        it->BotaoAdicionaItem->click();
        QCOMPARE(textosDialogos(),
                 (QStringList{QStringLiteral("erro: Código de barras/número do material inexistente ou desativado."),
                              kSemMaterial}));
        QCOMPARE(p->MemTableDet->contaRegistros(), 0);

        // The pencil: its average cost is proposed as the unit value; a quantity is required.
        GanchosTeste::limpaRegistros();
        digitaESai(picker->frCodBarras, QString::number(m_lapis));
        QCOMPARE(picker->frMaterial->text(), QStringLiteral("LAPIS"));
        // The proposed value comes from the stock entry made in initTestCase.
        QCOMPARE(it->frValor->valor(), 1.5);
        // A quantity of zero is refused even with a material and a value set.
        it->frQtd->defineValor(0.0);
        it->BotaoAdicionaItem->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: É necessário informar a quantidade.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frQtd"));
        it->frQtd->defineValor(4.0);
        GanchosTeste::limpaRegistros();
        it->BotaoAdicionaItem->click();
        QVERIFY2(textosDialogos().isEmpty(), qPrintable(textosDialogos().join('\n')));
        QCOMPARE(p->MemTableDet->contaRegistros(), 1);
        // Line total = quantity x unit value = 4 x 1,50 = 6,00.
        QCOMPARE(p->MemTableDet->valorEm(0, u"T11_Total").toDouble(), 6.0);
        // The boxes are emptied for the next item.
        QCOMPARE(picker->frCodBarras->text(), QString());
        QCOMPARE(picker->frNumMaterial->value(), 0);
        QCOMPARE(it->frQtd->text(), QStringLiteral("0,00"));
        QCOMPARE(it->frValor->text(), QStringLiteral("0,00"));
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frCodBarras"));

        // The same material again is refused and the first item stays as it was.
        digitaESai(picker->frCodBarras, QString::number(m_lapis));
        it->frQtd->defineValor(9.0);
        GanchosTeste::limpaRegistros();
        it->BotaoAdicionaItem->click();
        // The repeated material is refused; its quantity of 9 is never applied.
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: Este item já foi incluído neste pedido.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frCodBarras"));
        // The first line keeps the quantity 4 it was added with.
        QCOMPARE(p->MemTableDet->valorEm(0, u"T11_Qtd").toString(), QStringLiteral("4"));

        // A unit value of 0 is accepted (the pen has no cost yet); the order's total is the sum.
        digitaESai(picker->frCodBarras, QString::number(m_caneta));
        // The pen has no stock entry, so its proposed value is 0.
        QCOMPARE(it->frValor->valor(), 0.0);
        it->frQtd->defineValor(10.0);
        it->BotaoAdicionaItem->click();
        digitaESai(picker->frCodBarras, QString::number(m_borracha));
        it->frQtd->defineValor(3.0);
        it->frValor->defineValor(0.5);
        it->BotaoAdicionaItem->click();
        QCOMPARE(p->MemTableDet->contaRegistros(), 3);
        // Row 1 is the pen, 10 x 0 = 0. The order's total is 6,00 + 0 + 3 x 0,50 = 7,50, shown in
        // the total box in the Brazilian format.
        QCOMPARE(p->MemTableDet->valorEm(1, u"T11_Total").toDouble(), 0.0);
        QCOMPARE(p->MemTableDet->agregado(QStringLiteral("TotalNota")).toDouble(), 7.5);
        QCOMPARE(it->frTotalNota->text(), QStringLiteral("7,50"));

        // Removing an item asks first.
        p->MemTableDet->vaiPara(1);
        GanchosTeste::limpaRegistros();
        // With this reply queued the question is asked and the row count stays at 3. With the next
        // reply the current row is removed.
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        it->BotaoExcluiItem->click();
        QCOMPARE(p->MemTableDet->contaRegistros(), 3);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        it->BotaoExcluiItem->click();
        // The question is asked on both clicks, so two confirmation texts are recorded.
        QCOMPARE(textosDialogos(), (QStringList{QStringLiteral("confirmacao: Confirma a exclusão do item desse pedido ?"),
                                                QStringLiteral("confirmacao: Confirma a exclusão do item desse pedido ?")}));
        // The pen is gone; the pencil and the eraser keep their order.
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T11_NumMaterial")),
                 (QStringList{QString::number(m_lapis), QString::number(m_borracha)}));

        // Saved: the toast and a new blank order.
        digita(p->frNome, QStringLiteral("Entregar na portaria"));
        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        // After a save the panel is not closed. It is reset for the next order: no items, no
        // supplier, no date, focus back on the supplier.
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Inclusão realizada com sucesso.")});
        QCOMPARE(p->MemTableDet->contaRegistros(), 0);
        QVERIFY(p->MemTable1->nulo(u"T10_NumFornec"));
        QVERIFY(it->frData->vazia());
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frLookupFornec"));
        // The saved order is found by its observation text, which no other case uses.
        const QList<teste::Linha> pedidos = m_amb.cliente().sql(QStringLiteral(
            "Select T10_NumPedido, T10_NumFornec, T10_Data, T10_Obs1 From T10_PED1 Where T10_Obs1 = 'Entregar na portaria'"));
        QCOMPARE(pedidos.size(), 1);
        const qint64 pedido = pedidos.first().value(QStringLiteral("T10_NumPedido")).toLongLong();
        QCOMPARE(pedidos.first().value(QStringLiteral("T10_NumFornec")).toLongLong(), m_forn);
        // The date is stored as ISO text and must be the 30-days-ahead date typed before.
        QCOMPARE(pedidos.first().value(QStringLiteral("T10_Data")).toString(), iso(hoje().addDays(30)));
        QCOMPARE(itensNoServidor(pedido), (QStringList{QStringLiteral("%1 4 1.5").arg(m_lapis),
                                                       QStringLiteral("%1 3 0.5").arg(m_borracha)}));

        // "Retorna"; a new order is listed by the next filter; the edit panel shows it.
        b->BotaoFecharSplit->click();
        QVERIFY(!b->SplitAberto());
        // The order is dated 30 days ahead. The end date is widened so the default period, which
        // ends today, does not leave it out.
        b->frData2->defineData(hoje().addDays(30));
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedido));
        b->DBGrid1->sincronizaComTabela();
        duploCliqueLinha(b->DBGrid1, b->MemTable1->linhaAtual());
        // A double click with the alter right opens the edit panel for the current row.
        QCOMPARE(b->TextoSplit(), QStringLiteral("Alteração"));
        auto* a = qobject_cast<TFormT10_PEDI_Altera*>(b->PainelAtual());
        QVERIFY(a);
        captura(b.get(), QStringLiteral("pedido-alteracao"));
        QCOMPARE(a->vNumero, QString::number(pedido));
        // The number box shows the order number padded to six digits, e.g. 42 reads "000042".
        QCOMPARE(a->frNumMaterial->text(), QStringLiteral("%1").arg(pedido, 6, 10, QLatin1Char('0')));
        QCOMPARE(a->frLookupFornec->texto(), QStringLiteral("PAPELARIA CENTRAL"));
        QCOMPARE(a->frNome->text(), QStringLiteral("Entregar na portaria"));
        // The edit panel, unlike the include panel, starts with focus on the date.
        QCOMPARE(nomeDoFoco(a), QStringLiteral("frData"));
        QCOMPARE(a->MemTableDet->contaRegistros(), 2);
        QCOMPARE(a->Itens->frTotalNota->text(), QStringLiteral("7,50"));

        // Another supplier, one more item (the boxes keep the item's values), saved.
        a->frLookupFornec->defineValorChave(m_outroForn);
        ItensPedRequ* ia = a->Itens;
        digitaESai(ia->Frame_Material1->frCodBarras, QString::number(m_caneta));
        ia->frQtd->defineValor(2.0);
        ia->frValor->defineValor(3.0);
        ia->BotaoAdicionaItem->click();
        QCOMPARE(ia->Frame_Material1->frCodBarras->text(), QString::number(m_caneta));
        // 7,50 + 2 x 3,00 = 13,50.
        QCOMPARE(a->MemTableDet->agregado(QStringLiteral("TotalNota")).toDouble(), 13.5);
        GanchosTeste::limpaRegistros();
        // The edit save sends both the new supplier and the added item, then keeps the panel open
        // with focus on the observation box.
        a->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QCOMPARE(nomeDoFoco(a), QStringLiteral("frNome"));
        // The pen added in the edit comes last, after the two items saved at inclusion.
        QCOMPARE(itensNoServidor(pedido),
                 (QStringList{QStringLiteral("%1 4 1.5").arg(m_lapis), QStringLiteral("%1 3 0.5").arg(m_borracha),
                              QStringLiteral("%1 2 3").arg(m_caneta)}));
        QCOMPARE(m_amb.cliente()
                     .sql(QStringLiteral("Select T10_NumFornec From T10_PED1 Where T10_NumPedido = %1").arg(pedido))
                     .value(0)
                     .value(QStringLiteral("T10_NumFornec"))
                     .toLongLong(),
                 m_outroForn);

        // A refused edit (an item is removed, the last one too) keeps the panel for correction.
        GanchosTeste::defineRespostas({QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("6")});
        // Each pass goes to the first row before removing, so the three removals empty the grid
        // whatever row was current.
        for (int i = 0; i < 3; ++i) {
            a->MemTableDet->primeiro();
            ia->BotaoExcluiItem->click();
        }
        GanchosTeste::limpaRegistros();
        a->BotaoOK->click();
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("erro: É necessário informar pelo menos um item para gravar o pedido.")});
        QCOMPARE(nomeDoFoco(a), QStringLiteral("frCodBarras"));
        // The refused save leaves the server's three items untouched.
        QCOMPARE(itensNoServidor(pedido).size(), 3);

        // Back to the list: the print button previews the note of the selected order.
        b->BotaoFecharSplit->click();
        // Closing the split returns to the list, with the current row still on this order.
        QCOMPARE(b->MemTable1->comoInteiro(u"T10_NumPedido"), pedido);
        // The last document record is cleared so the wait below can only be met by the document
        // this print produces.
        m_amb.esqueceDocumento();
        bool viu = false;
        // The callback receives the note window once it is shown modally. It checks the order
        // number and waits for the document, then closes the window so the click below can return.
        quandoModal<TFormT10_PEDI_RelNota>([&](TFormT10_PEDI_RelNota* n) {
            QCOMPARE(n->frNumNota->text(), QString::number(pedido));
            QTRY_VERIFY(m_amb.documento() != nullptr);
            viu = true;
            n->BotaoFechar->click();
        });
        b->BotaoImprime->click();
        QVERIFY(viu);
        // The window recorded as previewed is the note window.
        QCOMPARE(m_amb.janelaVisualizada(), QStringLiteral("FormT10_PEDI_RelNota"));

        // Delete: No keeps it; Yes deletes it and, the list being empty, lists again.
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        // With the first reply the question is asked and the order stays listed.
        b->BotaoExclui->click();
        QCOMPARE(b->MemTable1->contaRegistros(), 1);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        b->BotaoExclui->click();
        const QString pergunta =
            QStringLiteral("confirmacao: Confirma a exclusão da nota de pedido número %1 ?").arg(pedido);
        QCOMPARE(textosDialogos(), (QStringList{pergunta, pergunta}));
        // After the delete the list is empty, so it is listed again and shows the empty-list
        // label.
        QVERIFY(b->LblPesq->isVisible());
        // The order counts as gone when no row for it with a null T10_Exclusao is left.
        QVERIFY(m_amb.cliente()
                    .sql(QStringLiteral("Select 1 From T10_PED1 Where T10_NumPedido = %1 and T10_Exclusao is Null").arg(pedido))
                    .isEmpty());
    }

    // Line totals of 10^14 and 10^18 and "Total da Nota" are exact, rounded once to the 5 places shown: in
    // the include panel, and in the edit panel, worked out again from the quantities and unit values kept.
    void totaisExatos()
    {
        // The destructor puts the decimal places back to 2 even when a failing QCOMPARE returns
        // early, so later cases see the usual two places.
        struct Restaura {
            ~Restaura() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
        } restaura;
        DM->vCasasDecQtd = 5;
        DM->vCasasDecVal = 5;
        auto b = abreNavegador();
        b->BotaoInclui->click();
        auto* p = qobject_cast<TFormT10_PEDI_Inclui*>(b->PainelAtual());
        QVERIFY(p);
        ItensPedRequ* it = p->Itens;
        p->frLookupFornec->defineValorChave(m_outroForn);
        it->frData->defineData(hoje());
        // Each item gets a quantity of 999999999. 999999999 x 123456,78901 = 123456788886543,21099
        // and 999999999 x 999999999 = 999999998000000001. Their sum, 1000123454788886544,21099, is
        // the order's total.
        const std::pair<qint64, double> itens[] = {{m_lapis, 123456.78901}, {m_caneta, 999999999}};
        for (const auto& [material, valor] : itens) {
            digitaESai(it->Frame_Material1->frCodBarras, QString::number(material));
            it->frQtd->defineValor(999999999.0);
            it->frValor->defineValor(valor);
            it->BotaoAdicionaItem->click();
        }
        QVERIFY2(textosDialogos().isEmpty(), qPrintable(textosDialogos().join('\n')));
        // Column 4 of the item grid is the line total, shown with thousands dots and five
        // decimals. A failing QCOMPARE inside this lambda only leaves the lambda; QTest still
        // records the failure.
        auto confere = [](TModeloPainel* painel, ItensPedRequ* i) {
            QCOMPARE(i->DBGrid2->model()->index(0, 4).data().toString(), QStringLiteral("123.456.788.886.543,21099"));
            QCOMPARE(i->DBGrid2->model()->index(1, 4).data().toString(), QStringLiteral("999.999.998.000.000.001,00000"));
            QCOMPARE(i->frTotalNota->text(), QStringLiteral("1.000.123.454.788.886.544,21099"));
            // The aggregate is a Decimal; its text has a dot for decimals and no grouping, so
            // exactness is checked apart from display.
            QCOMPARE(painel->MemTableDet->agregado(QStringLiteral("TotalNota")).value<Decimal>().paraTexto(),
                     QStringLiteral("1000123454788886544.21099"));
        };
        confere(p, it);
        digita(p->frNome, QStringLiteral("Pedido grande"));
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Inclusão realizada com sucesso.")});

        b->BotaoFecharSplit->click();
        // Filtering again before looking up picks up the order just saved; it is dated today,
        // inside the default period.
        b->BotaoFiltrar->click();
        const QList<teste::Linha> pedidos =
            m_amb.cliente().sql(QStringLiteral("Select T10_NumPedido From T10_PED1 Where T10_Obs1 = 'Pedido grande'"));
        QCOMPARE(pedidos.size(), 1);
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedidos.first().value(QStringLiteral("T10_NumPedido"))));
        b->DBGrid1->sincronizaComTabela();
        duploCliqueLinha(b->DBGrid1, b->MemTable1->linhaAtual());
        auto* a = qobject_cast<TFormT10_PEDI_Altera*>(b->PainelAtual());
        QVERIFY(a);
        // The same figures must come out of the edit panel, which works them out again from what
        // was saved.
        confere(a, a->Itens);
    }

    // An order whose line totals carry seven decimals and more (2,5 x 3,33333 and 1,23456 x 12,34567),
    // reopened with "Alterar" at five places in the users' locale: the panel is filled (supplier, date,
    // observation, items), the line totals and the order's are the exact products rounded once, and it
    // saves again as it was.
    void alteracaoDeFigurasLongas()
    {
        struct Restaura {
            ~Restaura() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
        } restaura;
        DM->vCasasDecQtd = 5;
        DM->vCasasDecVal = 5;
        // Exact products: 2,5 x 3,33333 = 8,333325 and 1,23456 x 12,34567 = 15,2414703552. At five
        // places they read 8,33333 and 15,24147, and their exact sum 23,5747953552 reads 23,57480.
        const qint64 pedido = gravaPedido(m_amb.cliente(), m_forn, hoje(), {{m_lapis, 2.5, 3.33333}, {m_caneta, 1.23456, 12.34567}},
                                          QStringLiteral("Casas longas"));
        QVERIFY(pedido > 0);
        auto b = abreNavegador();
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedido));
        b->DBGrid1->sincronizaComTabela();
        GanchosTeste::limpaRegistros();
        duploCliqueLinha(b->DBGrid1, b->MemTable1->linhaAtual());
        // Opening the edit panel must give no message.
        QCOMPARE(textosDialogos(), QStringList());
        auto* a = qobject_cast<TFormT10_PEDI_Altera*>(b->PainelAtual());
        QVERIFY(a);
        captura(b.get(), QStringLiteral("pedido-alteracao-casas-longas"));
        QCOMPARE(a->frNumMaterial->text(), QStringLiteral("%1").arg(pedido, 6, 10, QLatin1Char('0')));
        QCOMPARE(a->frLookupFornec->texto(), QStringLiteral("PAPELARIA CENTRAL"));
        QCOMPARE(a->Itens->frData->data(), hoje());
        QCOMPARE(a->frNome->text(), QStringLiteral("Casas longas"));
        const QAbstractItemModel* grade = a->Itens->DBGrid2->model();
        QCOMPARE(grade->rowCount(), 2);
        QCOMPARE(grade->index(0, 4).data().toString(), QStringLiteral("8,33333"));
        QCOMPARE(grade->index(1, 4).data().toString(), QStringLiteral("15,24147"));
        QCOMPARE(a->Itens->frTotalNota->text(), QStringLiteral("23,57480"));
        // Saving without changes must keep the long quantities and values exactly as written.
        a->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QCOMPARE(itensNoServidor(pedido), (QStringList{QStringLiteral("%1 2.5 3.33333").arg(m_lapis),
                                                       QStringLiteral("%1 1.23456 12.34567").arg(m_caneta)}));
    }

    // The order's items cannot be read (the server is out of reach): neither the edit panel nor the
    // conversion window stays open half-filled for the clerk to save; the list is as it was, and once
    // the server answers again the order opens whole.
    void cargaQueFalhaNaoDeixaJanelaPelaMetade()
    {
        const qint64 pedido = gravaPedido(m_amb.cliente(), m_forn, hoje(), {{m_lapis, 1, 2}}, QStringLiteral("Sem servidor"));
        auto b = abreNavegador();
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedido));
        b->DBGrid1->sincronizaComTabela();
        // The row is kept before the transport changes; the double click below uses it.
        const int linha = b->MemTable1->linhaAtual();
        // The transport settings are put back when the case ends, also on an early return from a
        // failed check, so later cases reach the server.
        struct Reconecta {
            ServidorTeste& s;
            ~Reconecta() { DM->RESTClientPooler1.configura(s.configTransporte()); }
        } reconecta{m_amb.servidor()};
        ConfigTransporte fora = m_amb.servidor().configTransporte();
        // Only the port is changed, so the requests that follow fail to connect, as the checks
        // below expect.
        fora.porta = 1;
        DM->RESTClientPooler1.configura(fora);

        GanchosTeste::limpaRegistros();
        duploCliqueLinha(b->DBGrid1, linha);
        const QStringList erros = textosDialogos();
        // Exactly one message is expected; its text is checked only by its start.
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().startsWith(QStringLiteral("erro: Não foi possível conectar")), qPrintable(erros.first()));
        // No split and no panel are left open after the failed load.
        QVERIFY(!b->SplitAberto());
        QVERIFY(!b->PainelAtual());
        // The list is left browsing, unfiltered and still on the order.
        QCOMPARE(b->MemTable1->estado(), TabelaMemoria::Estado::Navegacao);
        QVERIFY(!b->MemTable1->filtrado());
        QCOMPARE(b->MemTable1->comoInteiro(u"T10_NumPedido"), pedido);

        // The conversion window shows the failure and closes by itself.
        bool ficouAberta = false;
        // If the conversion window is still the active modal after 3 s, it is rejected so the
        // click returns, and the flag records that it stayed open.
        QTimer::singleShot(3000, [&] {
            if (auto* c = qobject_cast<TFormT10_PEDI_Conver*>(QApplication::activeModalWidget())) {
                ficouAberta = true;
                c->reject();
            }
        });
        GanchosTeste::limpaRegistros();
        b->BotaoConverte->click();
        // The conversion window closed by itself before the timer fired.
        QVERIFY(!ficouAberta);
        QVERIFY(!textosDialogos().isEmpty());
        QVERIFY(textosDialogos().first().startsWith(QStringLiteral("erro: Não foi possível conectar")));

        // The transport is restored here and not only at scope end, so the steps below run against
        // the server.
        DM->RESTClientPooler1.configura(m_amb.servidor().configTransporte());
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T10_NumPedido"), pedido));
        b->DBGrid1->sincronizaComTabela();
        GanchosTeste::limpaRegistros();
        duploCliqueLinha(b->DBGrid1, b->MemTable1->linhaAtual());
        QCOMPARE(textosDialogos(), QStringList());
        auto* a = qobject_cast<TFormT10_PEDI_Altera*>(b->PainelAtual());
        QVERIFY(a);
        // With the server answering, the panel opens with the one saved item and the observation
        // text.
        QCOMPARE(a->MemTableDet->contaRegistros(), 1);
        QCOMPARE(a->frNome->text(), QStringLiteral("Sem servidor"));
    }
};

// Creates the application and runs the slots in order. The .moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstDocumentosPedidos)
#include "tst_documentos_pedidos.moc"
