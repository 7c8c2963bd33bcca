// The exit summary and the loss item report against the real server: the current balance printed
// once per material beside what left in the period (whatever the period), materials without exits
// left out, the group filter; every loss costed at its day, the observation memo as it stands, the
// material clause glued to the end date, the .xls read back.
#include "ApoioRelatorios.h"

#include "reports/T16_SAID_Resumo.h"
#include "reports/T18_PERD_Relat2.h"

#include "registers/Frame_Material.h"

#include "platform/report/Relatorio.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

using namespace apoio;

class TstRelatoriosResumo : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;
    qint64 p2 = 0;

    const Historico& h() { return amb.h(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        // a loss of CANETA whose second observation line is empty
        using namespace teste;
        p2 = Estoque::numero(amb.cliente().grava(
            QStringLiteral("T18_PERD"),
            mestre({{"T18_NumPerda", "integer"}, {"T18_Obs1", "text"}, {"T18_Obs2", "text"}, {"T18_Data", "date"}},
                   {QVariant(), QStringLiteral("VENCIDO"), QString(), QStringLiteral("2024-05-25")}),
            Estoque::itensBaixa(QStringLiteral("T19"), {{h().caneta, 10, h().c1}})));
    }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    void resumoDasSaidas_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("materiais");
        // the balance is today's (CANETA 60 after the loss, PREGO 8), the exits those of the period
        QTest::newRow("semestre") << QDate(2024, 1, 1) << QDate(2024, 6, 15)
                                  << QStringList{QStringLiteral("CANETA %1 UN 60,00 30,00"), QStringLiteral("PREGO %2 KG 8,00 6,00")};
        QTest::newRow("só fevereiro") << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                      << QStringList{QStringLiteral("PREGO %2 KG 8,00 4,00")};
    }
    void resumoDasSaidas()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, materiais);
        auto j = abre<TFormT16_SAID_Resumo>();
        j->frData1->defineData(inicio);
        j->frData2->defineData(fim);
        const QStringList l = gera(*j);
        QStringList linhas;
        for (const QString& x : l)
            if (x.startsWith(QLatin1String("CANETA ")) || x.startsWith(QLatin1String("PREGO ")) || x.startsWith(QLatin1String("LIXA ")))
                linhas << x;
        for (QString& m : materiais)
            m = m.replace(QStringLiteral("%1"), n6(h().caneta)).replace(QStringLiteral("%2"), n6(h().prego));
        QCOMPARE(linhas, materiais);
        QVERIFY(l.contains(QStringLiteral("Resumo das Saídas por Grupo de %1 a %2")
                               .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")))));
        QVERIFY(com(l, QStringLiteral("Total")).isEmpty());   // no grand total
        // PREGO's balance stands on one of its rows only
        double saldos = 0;
        TabelaMemoria& t = DM->RelMemTable;
        for (int i = 0; i < t.contaRegistros(); ++i)
            if (t.valorEm(i, QStringLiteral("T04_NumMaterial")).toLongLong() == h().prego)
                saldos += t.valorEm(i, QStringLiteral("qSaldoAtual")).toDouble();
        QCOMPARE(saldos, 8.0);
    }

    void resumoDeUmGrupo()
    {
        auto j = abre<TFormT16_SAID_Resumo>();
        j->frData1->defineData(QDate(2024, 1, 1));
        j->frLookupGrupo->defineValorChave(h().escritorio);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T16_Data >= '2024-01-01'  and T16_Data <= '2024-06-15' and T04_NumGrupo = %1")
                                           .arg(h().escritorio)));
        const QStringList l = gera(*j);
        QVERIFY(l.contains(QStringLiteral("Grupo: ESCRITORIO")));
        QVERIFY(com(l, QStringLiteral("FERRAGENS")).isEmpty());
        QVERIFY(l.contains(QStringLiteral("Material No. Unid. Saldo Atual Qtd. Saídas")));
        // the spreadsheet: the balance on one row per material
        const QString xls = dir.filePath(QStringLiteral("resumo.xls"));
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return xls; });
        QTest::mouseClick(j->BotaoExcel, Qt::LeftButton);
        GanchosRelatorio::defineSaveDialog(nullptr);
        const QList<QStringList> p = planilha(xls);
        QCOMPARE(p.value(0).value(0), QStringLiteral("Resumo das Saídas"));
        const int saldo = p.value(1).indexOf(QStringLiteral("qSaldoAtual"));
        QVERIFY(saldo >= 0);
        QCOMPARE(p.size(), 3 + 1);
        QCOMPARE(p[3][saldo], QStringLiteral("60"));
    }

    void perdasPorMaterial()
    {
        auto j = abre<TFormT18_PERD_Relat2>();
        j->frData1->defineData(QDate(2024, 1, 1));
        std::shared_ptr<const Relatorios::Documento> doc;
        QStringList l = gera(*j, &doc);
        QVERIFY(l.contains(QStringLiteral("Perda Data Lote / Validade Qtd./V.Total Observações")));
        // each loss at its day's average: PREGO 1 x 2,66667, CANETA 10 x 0,50
        const int p = l.indexOf(QStringLiteral("%1 10/03/2024 L2 1,00 QUEBRA CAIXA ABERTA").arg(n6(h().p1)));
        QVERIFY2(p > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(p + 1), QStringLiteral("31/12/2024 2,67"));
        QVERIFY(l.contains(QStringLiteral("%1 25/05/2024 C1 10,00 VENCIDO").arg(n6(p2))));
        QCOMPARE(l.at(p + 2), QStringLiteral("7,67"));   // after the last item: the sum, without a label
        QVERIFY(l.indexOf(QStringLiteral("CANETA")) < l.indexOf(QStringLiteral("PREGO")));
        // the memo takes the cause and one blank when the second line is empty
        DM->RelMemTable.localiza(QStringLiteral("T18_NumPerda"), p2);
        j->ppReport1DetailBand1BeforePrint();
        QCOMPARE(j->ppReport1.item<Relatorios::Memo>(QStringLiteral("ppMemoObs"))->texto, QStringLiteral("VENCIDO "));
        const QStringList pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("perdas.pdf")));
        QVERIFY(pdf.join(' ').contains(QStringLiteral("Relação das Perdas por Material de 01/01/2024 a 15/06/2024")));
        // one material; the clause follows the end date's quote directly
        j->Frame_Material1->frCodBarras->setText(QString::number(h().prego));
        l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("T18_Data <= '2024-06-15'and T05_NumMaterial = %1").arg(h().prego)));
        QVERIFY(com(l, QStringLiteral("CANETA")).isEmpty());
    }

    void semPerdasNoPeriodo()
    {
        auto j = abre<TFormT18_PERD_Relat2>();
        j->frData1->defineData(QDate(2024, 6, 1));
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
    }
};

QTEST_MAIN(TstRelatoriosResumo)
#include "tst_relatorios_resumo.moc"
