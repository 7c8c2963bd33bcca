// The document list reports against the real server: the SQL text of the period, one line per
// document in number order with its party and observations (left out when empty, no leading blank),
// converted orders left out, the period checks, an empty period, the .xls with every column.
#include "ApoioRelatorios.h"

#include "reports/RelacaoNotas.h"

#include "platform/widgets/EditData.h"

using namespace apoio;

// Each test opens a report window with abre, sets its dates and reads the generated lines back
// with gera; the shared Ambiente is started once for the whole run.
class TstRelatoriosNotas : public QObject {
    Q_OBJECT
    Ambiente amb;
    // Holds the .xls written by planilhaComTodasAsColunas; QTemporaryDir removes the folder when
    // the fixture is destroyed.
    QTemporaryDir dir;
    // Filled in initTestCase with the numbers the server gave the converted order and its entry;
    // zero until then.
    qint64 pedidoConvertido = 0, entradaDoPedido = 0;

    // Record numbers known to the environment, used to build the expected report lines.
    const Historico& h() { return amb.h(); }

    // Period defaults to 01/01/2024–15/06/2024; both date edits are set before generating, and the
    // result is empty when the report finds nothing.
    template <class J>
    QStringList relacao(const QDate& d1 = QDate(2024, 1, 1), const QDate& d2 = QDate(2024, 6, 15))
    {
        auto j = abre<J>();
        j->frData1->defineData(d1);
        j->frData2->defineData(d2);
        return gera(*j);
    }

private slots:
    void initTestCase()
    {
        // A failed start aborts the run and shows the environment's own error text.
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        // an order turned into an entry: it leaves the order list, its entry is listed
        using namespace teste;
        // The order goes out with a null T10_NumPedido so the server numbers it; Estoque::numero
        // reads that number from the reply.
        pedidoConvertido = Estoque::numero(amb.cliente().grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                   {QVariant(), h().beta, QStringLiteral("2024-04-05")}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}}, {{h().caneta, 10, 0.5}})));
        // The last argument ties this entry to the order, which converts it: the BETA order leaves
        // the order list and this entry joins the entry list.
        entradaDoPedido = Estoque::numero(amb.estoque().gravaEntrada(
            0, h().beta, QStringLiteral("2024-04-06"), {{h().caneta, 10, 0.5, QStringLiteral("C1"), QStringLiteral("2026-01-31"), QStringLiteral("B2")}},
            QStringLiteral("NF 20"), pedidoConvertido));
    }
    void cleanupTestCase() { amb.encerra(); }
    // Clears the hooks' records before each test, so each dialogos() comparison sees only the
    // current test's messages.
    void init() { GanchosTeste::limpaRegistros(); }

    // The default period is the 30 days ending at frData2: 15/06/2024 minus 30 days gives
    // 16/05/2024.
    void textoEPadroes()
    {
        auto j = abre<TFormT10_PEDI_Relat1>();
        QCOMPARE(j->windowTitle(), QStringLiteral("Relação das Notas de Pedidos"));
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
        QCOMPARE(j->frData1->data(), QDate(2024, 5, 16));
        QCOMPARE(j->frData2->data(), QDate(2024, 6, 15));
        // The SQL text is compared with its exact spacing, so any whitespace change in the
        // report's query breaks these checks.
        QVERIFY(j->TextoSQL().startsWith(QStringLiteral("Select T10_NumPedido , T10_Data,        T10_NumFornec , T10_Obs1,")));
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T10_NumFornec = T08_NumFornec   and T10_Data >= '2024-05-16'  and "
                                                      "T10_Data <= '2024-06-15'")));
        // nothing in the last 30 days
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
    }

    // The order's observation goes on the line under it, and no BETA line appears because BETA's
    // only order was converted.
    void pedidos()
    {
        const QStringList l = relacao<TFormT10_PEDI_Relat1>();
        QVERIFY(l.contains(QStringLiteral("Pedido Data Fornecedor / Observações")));
        const int p = l.indexOf(QStringLiteral("%1 01/04/2024 ACME").arg(h().pedido));
        QVERIFY2(p > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(p + 1), QStringLiteral("URGENTE"));
        QVERIFY(com(l, QStringLiteral("BETA")).isEmpty());   // the converted order
        QVERIFY(l.contains(QStringLiteral("Relação das Notas de Pedidos de 01/01/2024 a 15/06/2024")));
    }

    void requisicoes()
    {
        const QStringList l = relacao<TFormT14_REQU_Relat1>();
        const int r = l.indexOf(QStringLiteral("%1 02/04/2024 ADMIN").arg(h().requisicao));
        QVERIFY2(r > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(r + 1), QStringLiteral("PARA A OFICINA"));   // only the second line: no leading blank
    }

    void perdas()
    {
        const QStringList l = relacao<TFormT18_PERD_Relat1>();
        QVERIFY(l.contains(QStringLiteral("Perda Data Observações")));
        QVERIFY(l.contains(QStringLiteral("%1 10/03/2024 QUEBRA CAIXA ABERTA").arg(h().p1)));
    }

    // Keeps the document lines, which hold a "dd/MM/2024 " date, and drops the title, which also
    // contains dates.
    void entradas()
    {
        const QStringList l = relacao<TFormT12_ENTR_Relat1>();
        QStringList numeros;
        for (const QString& x : l)
            if (x.contains(QStringLiteral("/2024 ")) && !x.contains(QStringLiteral("Relação")))
                numeros << x;
        // number order, the document under the date; the entry of the converted order is listed
        QCOMPARE(numeros, (QStringList{QStringLiteral("%1 10/01/2024 ACME").arg(h().e1), QStringLiteral("%1 01/03/2024 BETA").arg(h().e2),
                                       QStringLiteral("%1 01/06/2024 ACME").arg(h().e3),
                                       QStringLiteral("%1 06/04/2024 BETA").arg(entradaDoPedido)}));
        // The first entry's document text goes on the line under it.
        QCOMPARE(l.at(l.indexOf(numeros[0]) + 1), QStringLiteral("NF 10"));
    }

    void saidas()
    {
        const QStringList l = relacao<TFormT16_SAID_Relat1>();
        QVERIFY(l.contains(QStringLiteral("Saída Data/Doc. Centro de Custo / Observações")));
        const int s = l.indexOf(QStringLiteral("%1 20/05/2024 ADMINISTRACAO").arg(h().s2));
        QVERIFY2(s > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(s + 1), QStringLiteral("REQ 7"));
        QVERIFY(l.contains(QStringLiteral("%1 05/02/2024 OFICINA").arg(h().s1)));
    }

    // Each row holds two dates, the expected "kind|text" message (empty when accepted) and the
    // widget that should get focus.
    void periodos_data()
    {
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<QDate>("d2");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("foco");
        // 12/06/2023 to 15/06/2024 is 369 days (366 for the leap year plus 3) and is accepted; one
        // day earlier gives 370 and is refused.
        QTest::newRow("369 dias") << QDate(2023, 6, 12) << QDate(2024, 6, 15) << QString() << QString();
        QTest::newRow("370 dias") << QDate(2023, 6, 11) << QDate(2024, 6, 15)
                                  << QStringLiteral("erro|O intervalo entre as datas não pode ser superior a 1 ano.") << QStringLiteral("frData1");
        QTest::newRow("fim antes do início") << QDate(2024, 6, 15) << QDate(2024, 6, 14)
                                             << QStringLiteral("erro|A data final tem que ser igual ou posterior à inicial.")
                                             << QStringLiteral("frData2");
        // A loss is dated 10/03/2024, so a one-day period on that date returns lines, which shows
        // both ends are inclusive.
        QTest::newRow("um dia, nas pontas") << QDate(2024, 3, 10) << QDate(2024, 3, 10) << QString() << QString();
    }
    void periodos()
    {
        QFETCH(QDate, d1);
        QFETCH(QDate, d2);
        QFETCH(QString, dialogo);
        QFETCH(QString, foco);
        auto j = abre<TFormT18_PERD_Relat1>();
        j->frData1->defineData(d1);
        j->frData2->defineData(d2);
        const QStringList l = gera(*j);
        if (dialogo.isEmpty()) {
            QVERIFY(!l.isEmpty());
            QCOMPARE(dialogos(), QStringList());
        } else {
            QVERIFY(l.isEmpty());
            QCOMPARE(dialogos(), QStringList{dialogo});
            QCOMPARE(nomeDoFoco(j.get()), foco);
        }
    }

    // The spreadsheet writes every column of the select list, printed or not.
    void planilhaComTodasAsColunas()
    {
        auto j = abre<TFormT16_SAID_Relat1>();
        j->frData1->defineData(QDate(2024, 1, 1));
        const QString xls = dir.filePath(QStringLiteral("saidas.xls"));
        // The hook returns the temporary path instead of opening a dialog; it is reset afterwards
        // so later tests are not affected.
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return xls; });
        QTest::mouseClick(j->BotaoExcel, Qt::LeftButton);
        GanchosRelatorio::defineSaveDialog(nullptr);
        QCOMPARE(dialogos().size(), 1);
        QVERIFY(dialogos().first().startsWith(QStringLiteral("informacao|Arquivo gerado com sucesso.")));
        const QList<QStringList> p = planilha(xls);
        // Three leading rows (the title at 0 and the field names at 1) plus the two exits in the
        // period.
        QCOMPARE(p.size(), 3 + 2);
        QCOMPARE(p[0][0], QStringLiteral("Relação das Notas de Saídas"));
        // T16_Obs2 and T16_NF appear as columns even though the printed report does not show them
        // as columns.
        QCOMPARE(p[1], (QStringList{"T16_NumSaida", "T16_Data", "T16_NumUsuario", "T16_Obs1", "T07_CentroCusto", "T16_Obs2", "T16_NF"}));
        QCOMPARE(p[3].mid(0, 3), (QStringList{QString::number(h().s1), QStringLiteral("05/02/2024"), QStringLiteral("1")}));
        // Column 6 is T16_NF, so the second exit's document "REQ 7" sits there.
        QCOMPARE(p[4][6], QStringLiteral("REQ 7"));
    }
};

// QTEST_MAIN builds the application and runs the private slots; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstRelatoriosNotas)
#include "tst_relatorios_notas.moc"
