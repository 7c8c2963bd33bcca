// The inventories at a day against the real server: balances rebuilt from the items dated up to the
// day (per material and per lot, worked out by hand), a day with no exit yet, the include, group,
// blank-first-page and print-date options.
#include "ApoioRelatorios.h"

#include "reports/T04_MATE_Inventario.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QSpinBox>

using namespace apoio;

class TstRelatoriosInventario : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

    const Historico& h() { return amb.h(); }

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    // ---- inventories ----

    void inventarioPorMaterial_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<bool>("todos");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("total");
        // 31/03: PREGO 15 in (average 2,66667), 4 out, 1 lost; CANETA 100 in at 0,50
        QTest::newRow("31/03") << QDate(2024, 3, 31) << false
                               << QStringList{"CANETA 100,00 0,50 50,00", "PREGO 10,00 2,67 26,67"}
                               << QStringLiteral("Total Geral: 110,00 76,67");
        // 31/01: nothing has left yet (no exit and no loss up to the day)
        QTest::newRow("31/01 sem saídas") << QDate(2024, 1, 31) << false
                                          << QStringList{"CANETA 100,00 0,50 50,00", "PREGO 10,00 2,00 20,00"}
                                          << QStringLiteral("Total Geral: 110,00 70,00");
        // with the include option: ARAME (never moved) and LIXA (deactivated, entered later) at 0
        QTest::newRow("31/03 com todos") << QDate(2024, 3, 31) << true
                                         << QStringList{"ARAME 0,00 0,00 0,00", "CANETA 100,00 0,50 50,00", "LIXA 0,00 0,00 0,00",
                                                        "PREGO 10,00 2,67 26,67"}
                                         << QStringLiteral("Total Geral: 110,00 76,67");
        QTest::newRow("antes de tudo") << QDate(2023, 12, 31) << false << QStringList{} << QStringLiteral("Total Geral: 0,00 0,00");
    }
    void inventarioPorMaterial()
    {
        QFETCH(QDate, dia);
        QFETCH(bool, todos);
        QFETCH(QStringList, linhas);
        QFETCH(QString, total);
        auto j = abre<TFormT04_MATE_InvMat>();
        QCOMPARE(j->frData1->data(), QDate(2024, 6, 15));
        j->frData1->defineData(dia);
        j->CheckBox4->setChecked(todos);
        QCOMPARE(j->TextoSQL().endsWith(QStringLiteral("and not T04_Desativado ")), !todos);
        QVERIFY(j->TextoEntradas().contains(QStringLiteral("and T12_Data       <=                  '%1'    and T12_Exclusao is Null").arg(dia.toString(Qt::ISODate))));
        const QStringList l = gera(*j);
        QVERIFY2(dialogos().isEmpty(), qPrintable(dialogos().join('\n')));
        QStringList materiais;
        for (const QString& x : l)
            for (const char* m : {"ARAME", "CANETA", "LIXA", "PREGO"})
                if (x.startsWith(QString::fromLatin1(m) + QLatin1Char(' ')))
                    materiais << x.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + x.section(QLatin1Char(' '), 2);
        QCOMPARE(materiais, linhas);
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{total});
        QVERIFY(l.contains(QStringLiteral("Registro do Inventário do Saldo do Estoque Apurado em ") + dia.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(l.contains(QStringLiteral("Nome do Material Número Qtd. Estoque Custo Médio Custo Total")));
    }

    void inventarioOpcoes()
    {
        auto j = abre<TFormT04_MATE_InvMat>();
        j->frData1->defineData(QDate(2024, 3, 31));
        j->CheckBox5->setChecked(true);   // by group
        j->CheckBox3->setChecked(true);   // a blank first page
        j->CheckBox2->setChecked(false);  // no print date
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        QCOMPARE(DM->RelMemTable.indiceCampos(), QStringLiteral("T06_Grupo;T04_Material:N"));
        QCOMPARE(doc->contaPaginas(), 2);
        QVERIFY(!doc->textoDaPagina(0).join(' ').contains(QStringLiteral("PREGO")));
        const QString p2 = doc->textoDaPagina(1).join('\n');
        QVERIFY(p2.indexOf(QStringLiteral("ESCRITORIO")) < p2.indexOf(QStringLiteral("FERRAGENS")));
        QCOMPARE(com(l, QStringLiteral("Total do Grupo:")),
                 (QStringList{QStringLiteral("Total do Grupo: 100,00 50,00"), QStringLiteral("Total do Grupo: 10,00 26,67")}));
        QVERIFY(!l.join(' ').contains(QStringLiteral("15/06/2024")));   // the print date left out
        // the headings follow each group instead of the page header
        QCOMPARE(com(l, QStringLiteral("Qtd. Estoque Custo Médio")).size(), 2);
    }

    // Each lot with its own figures up to the day.
    void inventarioPorLote()
    {
        auto j = abre<TFormT04_MATE_InvLot>();
        QCOMPARE(j->CheckBox4->text(), QStringLiteral("Incluir itens desativados e/ou sem estoque."));
        j->frData1->defineData(QDate(2024, 3, 31));
        const QStringList l = gera(*j);
        QVERIFY2(dialogos().isEmpty(), qPrintable(dialogos().join('\n')));
        // the balance and the value on the lot's line, the average value under the balance, by the name
        const int l1 = l.indexOf(QStringLiteral("L1 30/06/2025 6,00 12,00"));
        QVERIFY2(l1 >= 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(l1 + 1), QStringLiteral("PREGO %1 2,00").arg(n6(h().prego)));
        const int l2 = l.indexOf(QStringLiteral("L2 31/12/2024 4,00 16,00"));
        QVERIFY(l2 >= 0);
        QCOMPARE(l.at(l2 + 1), QStringLiteral("PREGO %1 4,00").arg(n6(h().prego)));
        const int c1 = l.indexOf(QStringLiteral("C1 31/01/2026 100,00 50,00"));
        QVERIFY(c1 >= 0);
        QCOMPARE(l.at(c1 + 1), QStringLiteral("CANETA %1 0,50").arg(n6(h().caneta)));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 110,00 78,00")});
        QVERIFY(l.contains(QStringLiteral("Lote / Nome do Material Validade Número Qtd./Custo Médio Custo Total")));
    }
};

QTEST_MAIN(TstRelatoriosInventario)
#include "tst_relatorios_inventario.moc"
