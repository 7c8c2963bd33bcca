// The exit item reports against the real server: draft mode (no cost asked, every value 0), costs at
// each exit's day or at the period's last day (worked out by hand), the unit cost under the quantity
// in all but the report by date, the filters' clauses, groups and totals, an exit stored with user 0
// listed once, the PDF read back.
#include "ApoioRelatorios.h"

#include "reports/T16_SAID_Itens.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>

using namespace apoio;

namespace {
// A marker in DM->MemTable1: a cost request of its own ("CalculaCusto") would reload that table.
void marca()
{
    TabelaMemoria& t = DM->MemTable1;
    t.fecha();
    t.defineCampos({DefCampo{QStringLiteral("Marca"), TipoCampo::Texto, 0, {}, {}, {}}});
    t.abre();
}
bool semPedidosDeCusto()
{
    return DM->MemTable1.aberta() && DM->MemTable1.temCampo(u"Marca");
}
}

class TstRelatoriosSaidas : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

    const Historico& h() { return amb.h(); }

    template <class J>
    std::unique_ptr<J> janela(bool rascunho = false)
    {
        auto j = abre<J>();
        j->frData1->defineData(QDate(2024, 1, 1));
        j->CheckRascunho->setChecked(rascunho);
        return j;
    }

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    void porData_data()
    {
        QTest::addColumn<bool>("rascunho");
        QTest::addColumn<bool>("ultimoDia");
        QTest::addColumn<QString>("s1");        // S1's second line: validity and line value
        QTest::addColumn<QString>("total");
        // draft: nothing asked, zeros
        QTest::newRow("rascunho") << true << false << QStringLiteral("30/06/2025 0,00") << QStringLiteral("Valor Total: 0,00");
        QTest::newRow("rascunho e último dia") << true << true << QStringLiteral("30/06/2025 0,00") << QStringLiteral("Valor Total: 0,00");
        // each line at its day: 4 x 2,00 + 30 x 0,50 + 2 x 2,66667
        QTest::newRow("dia de cada saída") << false << false << QStringLiteral("30/06/2025 8,00") << QStringLiteral("Valor Total: 28,33");
        // every line at 15/06: 4 x 2,66667 + 15 + 2 x 2,66667
        QTest::newRow("último dia do período") << false << true << QStringLiteral("30/06/2025 10,67")
                                               << QStringLiteral("Valor Total: 31,00");
    }
    void porData()
    {
        QFETCH(bool, rascunho);
        QFETCH(bool, ultimoDia);
        QFETCH(QString, s1);
        QFETCH(QString, total);
        auto j = abre<TFormT16_SAID_Datas1>();
        QVERIFY(j->CheckRascunho->isChecked());   // draft when the window opens
        QVERIFY(!j->CheckBox1->isChecked());
        j->frData1->defineData(QDate(2024, 1, 1));
        j->CheckRascunho->setChecked(rascunho);
        j->CheckBox1->setChecked(ultimoDia);
        marca();
        const QStringList l = gera(*j);
        // costed, the query itself brings the costs: no request of its own, row by row or otherwise;
        // in draft the query is the plain one
        QVERIFY(semPedidosDeCusto());
        QCOMPARE(j->TextoSQL().contains(QStringLiteral("0.00 as qCusto")), rascunho);
        QCOMPARE(j->TextoSQL().contains(ultimoDia ? QStringLiteral("CustoMedio(T04_NumMaterial, '2024-06-15') as qCusto")
                                                  : QStringLiteral("CustoMedio(T04_NumMaterial, T16_Data) as qCusto")),
                 !rascunho);
        QVERIFY(l.contains(QStringLiteral("Saída Documento Lote / Validade Qtd. / Valor Material")));
        const int i = l.indexOf(QStringLiteral("%1 L1 4,00 PREGO").arg(n6(h().s1)));
        QVERIFY2(i > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(i + 1), s1);
        QVERIFY(l.contains(QStringLiteral("%1 REQ 7 C1 30,00 CANETA").arg(n6(h().s2))));
        QCOMPARE(com(l, QStringLiteral("Valor Total:")), QStringList{total});
        QVERIFY(com(l, QStringLiteral("Total Geral")).isEmpty());
    }

    void porNumero()
    {
        auto j = janela<TFormT16_SAID_Numero>();
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        QCOMPARE(DM->RelMemTable.indiceCampos(), QStringLiteral("T16_NumSaida;T05_Lote:N"));
        // the unit cost under the quantity; the exit's value in its footer
        const int c = l.indexOf(QStringLiteral("20/05/2024 C1 30,00 CANETA"));
        QVERIFY2(c > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(c + 1), QStringLiteral("REQ 7 31/01/2026 0,50"));
        QCOMPARE(l.at(c + 2), QStringLiteral("20/05/2024 L2 2,00 PREGO"));
        QCOMPARE(l.at(c + 3), QStringLiteral("REQ 7 31/12/2024 2,67"));
        QCOMPARE(com(l, QStringLiteral("Valor Total:")),
                 (QStringList{QStringLiteral("Valor Total: 8,00"), QStringLiteral("Valor Total: 20,33")}));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 28,33")});
        const QStringList pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("saidas-numero.pdf")));
        QVERIFY(pdf.join(' ').contains(QStringLiteral("Relação das Saídas por No. Saída de 01/01/2024 a 15/06/2024")));
        QVERIFY(pdf.join(' ').simplified().contains(QStringLiteral("Total Geral: 28,33")));
    }

    void porCentroDeCusto()
    {
        auto j = janela<TFormT16_SAID_CCusto>();
        j->frLookupCenCusto->defineValorChave(h().oficina);
        const QStringList l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T16_Data <= '2024-06-15' and T16_NumCC = %1").arg(h().oficina)));
        QVERIFY(l.contains(QStringLiteral("OFICINA")));
        QVERIFY(com(l, QStringLiteral("CANETA")).isEmpty());
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 8,00")});
    }

    void porMaterial()
    {
        auto j = janela<TFormT16_SAID_Mater1>();
        j->Frame_Material1->frCodBarras->setText(QString::number(h().caneta));
        const QStringList l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T16_Data <= '2024-06-15' and T05_NumMaterial = %1").arg(h().caneta)));
        QVERIFY(l.contains(QStringLiteral("Saída Data/Doc. Lote / Validade Qtd. / Valor Centro de Custo")));
        QVERIFY(l.contains(QStringLiteral("%1 20/05/2024 C1 30,00 ADMINISTRACAO").arg(n6(h().s2))));
        const int t = l.indexOf(QStringLiteral("Total do Material: 30,00"));
        QVERIFY2(t > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(t + 1), QStringLiteral("15,00"));
    }

    void porGrupoELote()
    {
        auto j = janela<TFormT16_SAID_Grupos>();
        j->frLookupGrupo->defineValorChave(h().ferragens);
        QStringList l = gera(*j);
        // PREGO: 4 x 2,00 + 2 x 2,66667, the cost centre under the material
        const int t = l.indexOf(QStringLiteral("Total do Material: 6,00"));
        QVERIFY2(t > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(t + 1), QStringLiteral("13,33"));
        QVERIFY(l.contains(QStringLiteral("30/06/2025 2,00 OFICINA")));
        auto lotes = janela<TFormT16_SAID_Lotes1>();
        l = gera(*lotes);
        QCOMPARE(com(l, QStringLiteral("Total do Lote:")),
                 (QStringList{QStringLiteral("Total do Lote: 30,00"), QStringLiteral("Total do Lote: 4,00"),
                              QStringLiteral("Total do Lote: 2,00")}));
    }

    // Every exit once under its user; one stored with user 0 is listed once, under an empty name.
    void porUsuario()
    {
        QString erro;
        QVERIFY2(amb.servidor().executaSql(QStringLiteral("INSERT INTO T01_USUA (T01_Usuario, T01_Senha) VALUES ('MARIA', 'x')"), &erro),
                 qPrintable(erro));
        QVERIFY2(amb.servidor().executaSql(QStringLiteral("UPDATE T16_SAI1 SET T16_NumUsuario = 0 WHERE T16_NumSaida = %1").arg(h().s1), &erro),
                 qPrintable(erro));
        auto j = janela<TFormT16_SAID_Usuari>(true);
        const QStringList l = gera(*j);
        QCOMPARE(DM->RelMemTable.contaRegistros(), 3);
        QCOMPARE(com(l, QStringLiteral("%1 05/02/2024").arg(n6(h().s1))).size(), 1);
        QVERIFY(com(l, QStringLiteral("MARIA")).isEmpty());
        QVERIFY(l.contains(QStringLiteral("ADMIN")));
        const int t = l.indexOf(QStringLiteral("Total Geral: 36,00"));
        QVERIFY2(t > 0, qPrintable(l.join('\n')));
        // one user chosen
        j->frLookupUsuario->defineValorChave(1);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T16_Data <= '2024-06-15' and T16_NumUsuario = 1")));
        QVERIFY(!gera(*j).isEmpty());
        QCOMPARE(DM->RelMemTable.contaRegistros(), 2);
        QVERIFY2(amb.servidor().executaSql(QStringLiteral("UPDATE T16_SAI1 SET T16_NumUsuario = 1 WHERE T16_NumSaida = %1").arg(h().s1), &erro),
                 qPrintable(erro));
    }

    void periodoSemSaidas()
    {
        auto j = abre<TFormT16_SAID_Notas1>();
        j->frData1->defineData(QDate(2024, 6, 1));
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
    }
};

QTEST_MAIN(TstRelatoriosSaidas)
#include "tst_relatorios_saidas.moc"
