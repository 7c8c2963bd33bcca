// The entry item reports against the real server: the SQL text of each window with its optional
// clause, its order and groups (a new page per supplier), the item lines and totals worked out by
// hand, the item total the exact product in every report (0,0015 x 3,3333 = 0,00499995, rounded only
// when printed), deleted entries left out, the observation lines, an empty period.
#include "ApoioRelatorios.h"

#include "reports/T12_ENTR_Itens.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>

using namespace apoio;

// Every slot works on the one Ambiente started in initTestCase, so the two entries recorded there
// are seen by every report below; e4 is looked up again by totalDoItem, observacoes and porNumero,
// and e5 is only needed to delete its entry.
class TstRelatoriosEntradas : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;
    qint64 e4 = 0, e5 = 0;

    // The ids of suppliers, materials and entries that the environment's history recorded; the
    // expected lines are built from them rather than from fixed numbers.
    const Historico& h() { return amb.h(); }

    // Opens a report window and moves only its start date to 01/01/2024; the end date stays as the
    // window opens it, which the SQL checks below show as 15/06/2024, so the period takes in both
    // entries recorded in initTestCase.
    template <class J>
    std::unique_ptr<J> janela()
    {
        auto j = abre<J>();
        j->frData1->defineData(QDate(2024, 1, 1));
        return j;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        using namespace teste;
        // an entry whose only observation is its second line, with an item of 0,0015 x 3,3333 = 0,00499995
        // (values travel with four decimals)
        QJsonObject m = Estoque::mestreEntrada(0, h().beta, QStringLiteral("2024-06-10"), QStringLiteral("NF 30"));
        // QJsonArray and QJsonObject are values, so the edited row has to be written back into
        // linhas and linhas back into m; changing l alone would leave the master sent to the
        // server untouched.
        QJsonArray linhas = m.value(QStringLiteral("rows")).toArray();
        QJsonArray l = linhas.at(0).toArray();
        l[5] = QStringLiteral("SEGUNDA LINHA");
        linhas[0] = l;
        m.insert(QStringLiteral("rows"), linhas);
        // The master goes out with a single item of 0,0015 x 3,3333; numero pulls the new entry's
        // number out of the server's reply.
        e4 = Estoque::numero(amb.cliente().grava(
            QStringLiteral("T12_ENTR"), m,
            Estoque::itensEntrada({{h().caneta, 0.0015, 3.3333, QStringLiteral("C4"), QStringLiteral("2026-02-28"), QStringLiteral("B4")}})));
        // a deleted entry: neither it nor its items are listed
        e5 = Estoque::numero(amb.estoque().gravaEntrada(0, h().acme, QStringLiteral("2024-06-11"),
                                                        {{h().arame, 7, 1, QStringLiteral("A9")}}, QStringLiteral("NF 99")));
        // The entry is recorded first and then deleted, so the reports must filter deleted rows
        // rather than simply never seeing them.
        QCOMPARE(amb.cliente().exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), e5, 1), QStringLiteral("OK"));
    }
    void cleanupTestCase() { amb.encerra(); }
    // Clears the dialogs recorded so far, so dialogos() in each test reports only what that test
    // raised.
    void init() { GanchosTeste::limpaRegistros(); }

    void porData()
    {
        auto j = janela<TFormT12_ENTR_Datas1>();
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
        QVERIFY(!j->CheckObs->isChecked());
        const QStringList l = gera(*j);
        // Both date bounds reach the SQL as ISO dates, after the join of lot and material.
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T05_NumMaterial = T04_NumMaterial   and T12_Data >= '2024-01-01'  and T12_Data <= '2024-06-15'")));
        QCOMPARE(DM->RelMemTable.indiceCampos(), QStringLiteral("T12_Data;T12_NumEntrada:N"));
        QVERIFY(l.contains(QStringLiteral("Relação das Entradas por Data de 01/01/2024 a 15/06/2024")));
        QVERIFY(l.contains(QStringLiteral("Entrada Documento Lote / Validade Qtd. / Valor Material")));
        // g > 0 requires the date group heading to exist and not be the first line of the report.
        const int g = l.indexOf(QStringLiteral("10/01/2024"));
        QVERIFY2(g > 0, qPrintable(l.join('\n')));
        QVERIFY(l.contains(QStringLiteral("%1 NF 10 L1 10,00 PREGO").arg(n6(h().e1))));
        // Each item takes two lines: the entry, document, lot, quantity and material, then the
        // validity and the value.
        QCOMPARE(l.at(l.indexOf(QStringLiteral("%1 NF 10 L1 10,00 PREGO").arg(n6(h().e1))) + 1), QStringLiteral("30/06/2025 2,00"));
        QVERIFY(com(l, QStringLiteral("ARAME")).isEmpty());   // the deleted entry
        // 20 + 50 + 20 + 6 + 0,00499995
        QCOMPARE(com(l, QStringLiteral("Valor Total:")), QStringList{QStringLiteral("Valor Total: 96,00")});
        // Grouped by date, the report prints a single "Valor Total:" and no "Total Geral:" line.
        QVERIFY(com(l, QStringLiteral("Total Geral")).isEmpty());
        QVERIFY(com(l, QStringLiteral("SEGUNDA LINHA")).isEmpty());   // observations only when asked
    }

    void totalDoItem_data()
    {
        QTest::addColumn<bool>("porNota");
        QTest::newRow("por lote") << false;
        QTest::newRow("por nota") << true;
    }
    // Runs once per data row, so the lot and invoice windows, which share the TRelatorioItens
    // base, face the same check.
    void totalDoItem()
    {
        QFETCH(bool, porNota);
        std::unique_ptr<TRelatorioItens> j;
        if (porNota)
            j = janela<TFormT12_ENTR_Notas1>();
        else
            j = janela<TFormT12_ENTR_Lotes1>();
        // gera fills DM->RelMemTable, which is searched next.
        QVERIFY(!gera(*j).isEmpty());
        TabelaMemoria& t = DM->RelMemTable;
        QVERIFY(t.localiza(QStringLiteral("T12_NumEntrada"), e4));
        // The item total keeps the full product 0,0015 x 3,3333 = 0,00499995 in the table, written
        // with a dot, though the values went to the server with four decimals.
        QCOMPARE(t.comoDecimal(u"qTotal").paraTexto(), QStringLiteral("0.00499995"));
    }

    void observacoes()
    {
        auto j = janela<TFormT12_ENTR_Datas1>();
        j->CheckObs->setChecked(true);
        const QStringList l = gera(*j);
        // At two places the value 0,0015 prints as 0,00, and the next line shows 3,3333 as 3,33.
        const int i = l.indexOf(QStringLiteral("%1 NF 30 C4 0,00 CANETA").arg(n6(e4)));
        QVERIFY2(i > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(i + 1), QStringLiteral("28/02/2026 3,33"));
        QCOMPARE(l.at(i + 2), QStringLiteral("SEGUNDA LINHA"));   // the empty first line is left out
    }

    void porNumero()
    {
        auto j = janela<TFormT12_ENTR_Numero>();
        j->CheckObs->setChecked(true);
        const QStringList l = gera(*j);
        QVERIFY(l.contains(QStringLiteral("Data/Doc. Lote / Validade Qtd. / Valor Material")));
        // The entry number stands alone on a line; the item lines of that entry follow three lines
        // below it.
        const int e = l.indexOf(QStringLiteral("%1").arg(n6(h().e1)));
        QVERIFY2(e > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(e + 3), QStringLiteral("10/01/2024 C1 100,00 CANETA"));   // by lot within the entry
        QCOMPARE(l.at(e + 4), QStringLiteral("NF 10 31/01/2026 0,50"));
        // Entry e1 holds CANETA 100 x 0,50 and PREGO 10 x 2,00, so 50,00 + 20,00 = 70,00.
        QCOMPARE(com(l, QStringLiteral("Valor Total:")).first(), QStringLiteral("Valor Total: 70,00"));
        QCOMPARE(com(l, QStringLiteral("============")).size(), 4);
        // Either layout of the observation line is accepted.
        QVERIFY(l.contains(QStringLiteral("%1 SEGUNDA LINHA").arg(n6(e4))) || l.contains(QStringLiteral("SEGUNDA LINHA")));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 96,00")});
    }

    void porFornecedor()
    {
        auto j = janela<TFormT12_ENTR_Fornec>();
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        // The document must hold exactly two pages, one for each supplier with entries.
        QCOMPARE(doc->contaPaginas(), 2);   // every supplier on a new page
        QVERIFY(doc->textoDaPagina(0).contains(QStringLiteral("ACME")));
        QVERIFY(doc->textoDaPagina(1).contains(QStringLiteral("BETA")));
        // ACME 76,00 and BETA 20,00 (really 20,00499995) add up to the general total of 96,00.
        QCOMPARE(com(l, QStringLiteral("Valor Total:")), (QStringList{QStringLiteral("Valor Total: 76,00"), QStringLiteral("Valor Total: 20,00")}));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 96,00")});
        const QStringList pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("entradas-fornecedor.pdf")));
        // textoPdf returns one string per page of the PDF.
        QCOMPARE(pdf.size(), 2);
        QVERIFY(pdf[0].contains(QStringLiteral("Relação das Entradas por Fornecedor de 01/01/2024 a 15/06/2024")));
        QVERIFY(pdf[0].simplified().contains(QStringLiteral("Valor Total: 76,00")));
        QVERIFY(pdf[1].contains(QStringLiteral("Página 2 de 2")));
        // one supplier
        j->frLookupFornec->defineValorChave(h().beta);
        // Picking a supplier appends its clause right after the end date.
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T12_Data <= '2024-06-15' and T12_NumFornec = %1").arg(h().beta)));
        const QStringList b = gera(*j);
        QVERIFY(com(b, QStringLiteral("ACME")).isEmpty());
        QCOMPARE(com(b, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 20,00")});
    }

    void porMaterial()
    {
        auto j = janela<TFormT12_ENTR_Mater1>();
        // The bar code of PREGO; the SQL check shows it reaching the query as PREGO's number.
        j->Frame_Material1->frCodBarras->setText(QStringLiteral("7890001"));
        const QStringList l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T12_Data <= '2024-06-15' and T05_NumMaterial = %1").arg(h().prego)));
        QVERIFY(l.contains(QStringLiteral("Entrada Data/Doc. Lote / Validade Qtd. / Valor Fornecedor")));
        QVERIFY(l.contains(QStringLiteral("%1 10/01/2024 L1 10,00 ACME").arg(n6(h().e1))));
        const int t = l.indexOf(QStringLiteral("Total do Material: 15,00"));
        QVERIFY2(t > 0, qPrintable(l.join('\n')));
        // The line under the quantity carries the value: 10 x 2,00 + 5 x 4,00 = 40,00.
        QCOMPARE(l.at(t + 1), QStringLiteral("40,00"));
        const int g = l.indexOf(QStringLiteral("Total Geral: 15,00"));
        // The general total must come after the material's total.
        QVERIFY(g > t);
        QCOMPARE(l.at(g + 1), QStringLiteral("40,00"));
    }

    void porGrupo()
    {
        auto j = janela<TFormT12_ENTR_Grupos>();
        j->frLookupGrupo->defineValorChave(h().ferragens);
        const QStringList l = gera(*j);
        // PREGO 10 + 5, LIXA 2 (its group's sums under the report's "Total do Material:")
        const int t = l.indexOf(QStringLiteral("Total do Material: 17,00"));
        QVERIFY2(t > 0, qPrintable(l.join('\n')));
        // PREGO's 40,00 plus 6,00 from LIXA's entry gives 46,00.
        QCOMPARE(l.at(t + 1), QStringLiteral("46,00"));
        QVERIFY(l.contains(QStringLiteral("NF 11 31/12/2024 4,00 BETA")));   // the supplier under the material
        // CANETA belongs to another group, so the group filter leaves it out.
        QVERIFY(com(l, QStringLiteral("CANETA")).isEmpty());
    }

    void semEntradasNoPeriodo()
    {
        auto j = abre<TFormT12_ENTR_Lotes1>();   // the last 30 days: only the entries of June
        // With the window's default start and the end moved to 31/05 the period holds no entry, so
        // gera returns nothing, the no-records dialog shows and the focus goes back to frData1.
        j->frData2->defineData(QDate(2024, 5, 31));
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
    }
};

QTEST_MAIN(TstRelatoriosEntradas)
#include "tst_relatorios_entradas.moc"
