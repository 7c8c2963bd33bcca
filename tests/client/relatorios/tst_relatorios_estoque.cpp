// The material stock reports against the real server with the history of ApoioRelatorios.h: the SQL
// texts their filters build, the figures worked out by hand (stock card with its average cost, minimum
// stock, suggestion, cost of the stock, materials without stock), the refusals, the PDF and the .xls.
#include "ApoioRelatorios.h"

#include "reports/T04_MATE_Estoque.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QSpinBox>

using namespace apoio;

// The slots only read the history set up by Ambiente; dir keeps the PDF and .xls files they write
// until the test ends.
class TstRelatoriosEstoque : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

    const Historico& h() { return amb.h(); }

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }
    // Clears the recorded dialogs, so each test's dialogos() sees only its own.
    void init() { GanchosTeste::limpaRegistros(); }

    // ---- stock card ----

    void fichaDoMaterial()
    {
        auto j = abre<TFormT04_MATE_Ficha1>();
        // The window opens with the focus on the bar code field.
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frCodBarras"));
        j->Frame_Material1->frCodBarras->setText(QStringLiteral("7890001"));   // PREGO by its bar code
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        // The bar code is resolved to PREGO's number before the query is built.
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T04_NumMaterial = T05_NumMaterial and T04_NumMaterial = %1").arg(h().prego)));
        QCOMPARE(com(l, QStringLiteral("Material:")), QStringList{QStringLiteral("Material: PREGO")});
        QCOMPARE(com(l, QStringLiteral("Número .:")),
                 QStringList{QStringLiteral("Número .: %1 Cód. Barras: 7890001").arg(n6(h().prego))});
        QCOMPARE(com(l, QStringLiteral("Unidade :")), QStringList{QStringLiteral("Unidade : KG Grupo .....: FERRAGENS")});
        QCOMPARE(com(l, QStringLiteral("Obs ....:")), QStringList{QStringLiteral("Obs ....: CAIXA COM 1 KG")});
        // two lines per lot, in lot order; entries/balance then exits/unit cost
        const int l1 = l.indexOf(QStringLiteral("L1 30/06/2025 A1 10,00 6,00"));
        QVERIFY2(l1 > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(l1 + 1), QStringLiteral("4,00 2,00"));
        const int l2 = l.indexOf(QStringLiteral("L2 31/12/2024 A2 5,00 2,00"));
        QVERIFY(l2 > l1);
        // L2: 5 in, 3 out and 2 left, at a unit cost of 4,00.
        QCOMPARE(l.at(l2 + 1), QStringLiteral("3,00 4,00"));
        // footer: Σ entries 15, Σ balance 8; Σ exits 7, average 40 / 15
        QVERIFY(QRegularExpression(QStringLiteral("^-+ -+$")).match(l.at(l2 + 2)).hasMatch());
        QCOMPARE(l.at(l2 + 3), QStringLiteral("15,00 8,00"));
        QCOMPARE(l.at(l2 + 4), QStringLiteral("7,00 2,67"));
        QVERIFY(!doc->textoDaPagina(0).join(' ').contains(QStringLiteral("Ficha do Material Ficha")));
        // the PDF says the same
        const QStringList pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("ficha.pdf")));
        // The whole card fits on one page, which the page footer confirms.
        QCOMPARE(pdf.size(), 1);
        QVERIFY(pdf[0].contains(QStringLiteral("Ficha do Material")));
        QVERIFY(pdf[0].simplified().contains(QStringLiteral("7,00 2,67")));
        QVERIFY(pdf[0].contains(QStringLiteral("Página 1 de 1")));
        QVERIFY(pdf[0].contains(QStringLiteral("Almoxarifado Central")));
    }

    void fichaDeTodosOsMateriais()
    {
        auto j = abre<TFormT04_MATE_Ficha1>();
        // DM is shared by every slot, so the value places are set back to 2 right after gera; the
        // later tests expect two decimals.
        DM->vCasasDecVal = 0;   // unit costs without decimals
        const QStringList l = gera(*j);
        DM->vCasasDecVal = 2;
        // materials with lots, by name (ARAME has none; the deactivated LIXA has one)
        QCOMPARE(com(l, QStringLiteral("Material:")), (QStringList{QStringLiteral("Material: CANETA"), QStringLiteral("Material: LIXA"),
                                                                   QStringLiteral("Material: PREGO")}));
        // The deactivated LIXA still gets a card because it has a lot.
        QVERIFY(l.contains(QStringLiteral("30,00 1")));   // CANETA: exits 30, unit cost 0,50 printed as 1
        QVERIFY(l.contains(QStringLiteral("7,00 3")));    // PREGO's average 2,67 without decimals
        QCOMPARE(DM->RelMemTable.contaCampos(), 29);      // every column of the query goes to the export
    }

    void fichaRecusas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("foco");
        // ARAME exists but has no lot: the no-records dialog, focus on the preview button; an
        // unknown code gets the error dialog with the focus back on the code.
        QTest::newRow("material sem lotes") << QStringLiteral("ARAME") << semRegistros() << QStringLiteral("BotaoVisualiza");
        QTest::newRow("código inexistente")
            << QStringLiteral("999999")
            << QStringLiteral("erro|Código de barras/número do material inexistente ou desativado.") << QStringLiteral("frCodBarras");
    }
    void fichaRecusas()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, dialogo);
        QFETCH(QString, foco);
        // ARAME's number is only known at run time, so its row carries the name and the number
        // replaces it here.
        if (codigo == QLatin1String("ARAME"))
            codigo = QString::number(h().arame);
        auto j = abre<TFormT04_MATE_Ficha1>();
        j->Frame_Material1->frCodBarras->setText(codigo);
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{dialogo});
        QCOMPARE(nomeDoFoco(j.get()), foco);
    }

    // A code that is not found after a material was found does not report the earlier material.
    void materialAntigoNaoFica()
    {
        auto j = abre<TFormT04_MATE_Ficha1>();
        EditTexto* codigo = j->Frame_Material1->frCodBarras;
        codigo->setText(QString::number(h().prego));
        QVERIFY(!gera(*j).isEmpty());
        codigo->setText(QStringLiteral("123456"));
        // Without this line the number field would hold nothing from PREGO and the test would not
        // show that the stale number is ignored.
        j->Frame_Material1->frNumMaterial->setValue(int(h().prego));   // what a failed lookup would leave
        // The unknown code must win over the stale number: nothing is generated and the error
        // dialog shows.
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|Código de barras/número do material inexistente ou desativado.")});
    }

    // ---- reports by group ----

    void textosComGrupo_data()
    {
        QTest::addColumn<int>("relatorio");
        QTest::addColumn<QString>("fimSemGrupo");
        // endsWith compares exactly, so the trailing spaces matter: four after the group join for
        // the minimum and suggestion reports, one for the cost and no-stock reports.
        QTest::newRow("estoque mínimo") << 0 << QStringLiteral("and T04_NumGrupo = T06_NumGrupo    ");
        QTest::newRow("sugestão") << 1 << QStringLiteral("and T04_NumGrupo = T06_NumGrupo    ");
        QTest::newRow("custo") << 2 << QStringLiteral("and T04_NumGrupo = T06_NumGrupo ");
        QTest::newRow("sem estoque") << 3 << QStringLiteral("and T04_NumGrupo = T06_NumGrupo ");
    }
    void textosComGrupo()
    {
        QFETCH(int, relatorio);
        QFETCH(QString, fimSemGrupo);
        // All four windows share the TRelatorioMateriaisGrupo base, so one pointer serves every
        // row.
        std::unique_ptr<TRelatorioMateriaisGrupo> j;
        switch (relatorio) {
        case 0: j = abre<TFormT04_MATE_EtqMin>(); break;
        case 1: j = abre<TFormT04_MATE_Sugest>(); break;
        case 2: j = abre<TFormT04_MATE_Custo1>(); break;
        default: j = abre<TFormT04_MATE_SemEtq>(); break;
        }
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frLookupGrupo"));
        QVERIFY(j->TextoSQL().startsWith(QStringLiteral("Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,")));
        QVERIFY(j->TextoSQL().endsWith(fimSemGrupo));
        j->frLookupGrupo->defineValorChave(h().ferragens);
        QCOMPARE(j->frLookupGrupo->texto(), QStringLiteral("FERRAGENS"));
        // The group clause is appended straight after those trailing spaces.
        QVERIFY(j->TextoSQL().endsWith(fimSemGrupo + QStringLiteral("and T04_NumGrupo = %1").arg(h().ferragens)));
        j->frLookupGrupo->limpa();
        // Clearing the lookup must remove the clause and restore the bare text.
        QVERIFY(j->TextoSQL().endsWith(fimSemGrupo));
    }

    void estoqueMinimo()
    {
        auto j = abre<TFormT04_MATE_EtqMin>();
        const QStringList l = gera(*j);
        // balance strictly below the minimum; the deactivated LIXA too; CANETA (minimum 0) not
        QCOMPARE(com(l, QStringLiteral("ARAME")), QStringList{QStringLiteral("ARAME %1 0,00 5,00").arg(n6(h().arame))});
        QCOMPARE(com(l, QStringLiteral("LIXA")), QStringList{QStringLiteral("LIXA %1 2,00 10,00").arg(n6(h().lixa))});
        QCOMPARE(com(l, QStringLiteral("PREGO")), QStringList{QStringLiteral("PREGO %1 7890001 8,00 20,00").arg(n6(h().prego))});
        QVERIFY(com(l, QStringLiteral("CANETA")).isEmpty());
        QVERIFY(l.contains(QStringLiteral("KG")));   // the unit under the number
        // the page header carries the group of the page's first line and the headings
        const int g = l.indexOf(QStringLiteral("FERRAGENS"));
        QVERIFY(g > 0);
        // The headings follow right after the group line.
        QCOMPARE(l.at(g + 1), QStringLiteral("Nome do Material No/Unid Cód. Barras Saldo Estoq.Mínimo"));
        j->frLookupGrupo->defineValorChave(h().escritorio);
        // ESCRITORIO holds only CANETA, whose minimum 0 is never above its balance, so the
        // filtered report is empty.
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("BotaoVisualiza"));
    }

    void sugestaoDeCompra()
    {
        auto j = abre<TFormT04_MATE_Sugest>();
        // The window title is compared as it stands, apart from the printed title checked two
        // lines down.
        QCOMPARE(j->windowTitle(), QStringLiteral("Sugstão de Compra"));
        const QStringList l = gera(*j);
        QVERIFY(l.contains(QStringLiteral("Sugestão de Compra")));
        // ideal over the minimum, suggestion (ideal - balance) under the balance
        const int p = l.indexOf(QStringLiteral("PREGO %1 KG 20,00 8,00").arg(n6(h().prego)));
        QVERIFY2(p > 0, qPrintable(l.join('\n')));
        // PREGO's ideal of 50,00 minus its balance of 8,00 gives the suggestion of 42,00.
        QCOMPARE(l.at(p + 1), QStringLiteral("50,00 42,00"));
        const int a = l.indexOf(QStringLiteral("ARAME %1 RL 5,00 0,00").arg(n6(h().arame)));
        // ARAME: ideal 8,00 against a balance of 0,00 suggests 8,00.
        QCOMPARE(l.at(a + 1), QStringLiteral("8,00 8,00"));
        QVERIFY(!DM->RelMemTable.temCampo(u"ppSugestao"));   // a label, not a column
    }

    void custoTotal_data()
    {
        QTest::addColumn<bool>("analitico");
        QTest::newRow("analítico") << true;
        QTest::newRow("sintético") << false;
    }
    void custoTotal()
    {
        QFETCH(bool, analitico);
        auto j = abre<TFormT04_MATE_Custo1>();
        // The window opens in the analytic mode; each row then sets the mode it tests.
        QVERIFY(j->CheckBox1->isChecked());
        j->CheckBox1->setChecked(analitico);
        const QStringList l = gera(*j);
        // PREGO 8 x 2,66667; ARAME 0; CANETA 70 x 0,50; the deactivated LIXA is left out
        QCOMPARE(com(l, QStringLiteral("PREGO")).size(), analitico ? 1 : 0);
        if (analitico) {
            QCOMPARE(com(l, QStringLiteral("PREGO")), QStringList{QStringLiteral("PREGO %1 8,00 2,67 21,33").arg(n6(h().prego))});
            QCOMPARE(com(l, QStringLiteral("CANETA")), QStringList{QStringLiteral("CANETA %1 70,00 0,50 35,00").arg(n6(h().caneta))});
            QVERIFY(l.contains(QStringLiteral("Nome do Material Número Qtd. Estoque Custo Médio Custo Total")));
        } else {
            QVERIFY(l.contains(QStringLiteral("Qtd. Estoque Custo Médio Custo Total")));
        }
        QVERIFY(com(l, QStringLiteral("LIXA")).isEmpty());
        // ESCRITORIO: 70 x 0,50 = 35,00; FERRAGENS: 8 x 2,66667 = 21,33336, printed 21,33;
        // together 78,00 and 56,33.
        QCOMPARE(com(l, QStringLiteral("Total do Grupo:")),
                 (QStringList{QStringLiteral("Total do Grupo: 70,00 35,00"), QStringLiteral("Total do Grupo: 8,00 21,33")}));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 78,00 56,33")});
        // the spreadsheet keeps every material with its computed total
        const QString xls = dir.filePath(QStringLiteral("custo%1.xls").arg(analitico));
        // The hook takes the place of the save dialog and returns the path; it is reset afterwards
        // so later tests do not pick it up.
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return xls; });
        QTest::mouseClick(j->BotaoExcel, Qt::LeftButton);
        GanchosRelatorio::defineSaveDialog(nullptr);
        // Row 0 holds the title and row 1 the column names; the material rows are read from row 3
        // on.
        const QList<QStringList> p = planilha(xls);
        QCOMPARE(p.value(0).value(0), QStringLiteral("Relatório do Custo Total do Estoque"));
        const QStringList titulos = p.value(1);
        const int total = titulos.indexOf(QStringLiteral("T04_Total")), nome = titulos.indexOf(QStringLiteral("T04_Material"));
        QVERIFY(total >= 0 && nome >= 0);
        QMap<QString, QString> totais;
        // The map orders the names alphabetically; if a name repeated, its last row would win.
        for (int i = 3; i < p.size(); ++i)
            totais.insert(p[i][nome], p[i][total]);
        // The spreadsheet keeps ARAME at a total of 0 and leaves out the deactivated LIXA.
        QCOMPARE(totais.keys(), (QStringList{QStringLiteral("ARAME"), QStringLiteral("CANETA"), QStringLiteral("PREGO")}));
        QCOMPARE(totais.value(QStringLiteral("CANETA")), QStringLiteral("35"));
        // The spreadsheet holds the unrounded product with a dot, 8 x 2,666… = 21,333…, so only
        // its first six characters are compared.
        QCOMPARE(totais.value(QStringLiteral("PREGO")).left(6), QStringLiteral("21.333"));
    }

    void semEstoque()
    {
        auto j = abre<TFormT04_MATE_SemEtq>();
        const QStringList l = gera(*j);
        // ARAME is the only material without stock and is listed with just its name, number and
        // unit.
        QCOMPARE(com(l, QStringLiteral("%1").arg(n6(h().arame))), QStringList{QStringLiteral("ARAME %1 RL").arg(n6(h().arame))});
        QVERIFY(com(l, QStringLiteral("PREGO")).isEmpty());
        QVERIFY(com(l, QStringLiteral("LIXA")).isEmpty());
        QVERIFY(l.contains(QStringLiteral("Relação dos Materiais Sem Estoque")));
    }

};

QTEST_MAIN(TstRelatoriosEstoque)
#include "tst_relatorios_estoque.moc"
