// Reports over figures whose products carry seven decimals and more, in the users' locale (CTest runs
// it under pt_BR.UTF-8, whose printf writes a decimal comma), through the real server at 5 places: an
// entry of 2,5 x 3,33333, 1,23456 x 12,34567 and 1.000 x 987.654,321987, a loss of 0,77778 of the first
// lot and an exit of 0,66667 of the second. The stock card, the entries by invoice and the losses chart by
// value open and print the exact figures rounded once.
#include "ApoioRelatorios.h"

#include "reports/T04_MATE_Estoque.h"
#include "reports/T12_ENTR_Itens.h"
#include "reports/T18_PERD_Grafic.h"

#include "platform/widgets/EditData.h"

#include <QSpinBox>

using namespace apoio;

class TstRelatoriosDecimais : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;
    qint64 m_material = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(amb.inicia(false), qPrintable(amb.erro()));
        DM->vCasasDecQtd = 5;
        DM->vCasasDecVal = 5;
        teste::Estoque& e = amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("RESINAS"));
        const qint64 fornec = e.fornecedor(QStringLiteral("QUIMICA SUL"));
        m_material = e.material(QStringLiteral("RESINA EPOXI"), grupo);
        QVERIFY(teste::Estoque::numero(e.gravaEntrada(0, fornec, QStringLiteral("2024-03-05"),
                                                      {{m_material, 2.5, 3.33333, QStringLiteral("L-A")},
                                                       {m_material, 1.23456, 12.34567, QStringLiteral("L-B")},
                                                       {m_material, 1000, 987654.321987, QStringLiteral("L-C")}},
                                                      QStringLiteral("NF 77")))
                > 0);
        const qint64 loteA = e.lote(m_material, QStringLiteral("L-A")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(teste::Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-03-20"), {{m_material, 0.77778, loteA}})) > 0);
        const qint64 loteB = e.lote(m_material, QStringLiteral("L-B")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 centro = e.centro(QStringLiteral("LABORATORIO"));
        QVERIFY(teste::Estoque::numero(e.gravaSaida(0, centro, QStringLiteral("2024-04-02"), {{m_material, 0.66667, loteB}})) > 0);
    }
    void cleanupTestCase() { amb.encerra(); }

    // Each lot's entries, exits, balance and cost; the material's sums and its average cost
    // (987.654.345,5617953552 / 1.003,73456).
    void fichaDoMaterial()
    {
        auto j = abre<TFormT04_MATE_Ficha1>();
        escolheMaterial(j->Frame_Material1, QString::number(m_material));
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        QCOMPARE(dialogos(), QStringList());
        const int inicio = l.indexOf(QStringLiteral("L-A 31/12/2030 A1 2,50000 1,72222"));
        QVERIFY2(inicio >= 0, qPrintable(l.join('\n')));
        QCOMPARE(l.mid(inicio, 9), (QStringList{QStringLiteral("L-A 31/12/2030 A1 2,50000 1,72222"),
                                                QStringLiteral("0,77778 3,33333"),
                                                QStringLiteral("L-B 31/12/2030 A1 1,23456 0,56789"),
                                                QStringLiteral("0,66667 12,34567"),
                                                QStringLiteral("L-C 31/12/2030 A1 1.000,00000 1.000,00000"),
                                                QStringLiteral("0,00000 987.654,32199"),
                                                QStringLiteral("-------------------- --------------------"),
                                                QStringLiteral("1.003,73456 1.002,29011"),
                                                QStringLiteral("1,44445 983.979,61465")}));
        // and so on paper
        const QString pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("ficha-casas-longas.pdf"))).join(QLatin1Char('\n'));
        QVERIFY2(pdf.simplified().contains(QStringLiteral("1.003,73456 1.002,29011 1,44445 983.979,61465")), qPrintable(pdf));
    }

    // The entries by invoice: each item's plain product and the invoice's total.
    void entradasPorNota()
    {
        auto j = abre<TFormT12_ENTR_Notas1>();
        j->frData1->defineData(QDate(2024, 3, 1));
        j->frData2->defineData(QDate(2024, 3, 31));
        const QStringList l = gera(*j);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(com(l, QStringLiteral("31/12/2030")),
                 (QStringList{QStringLiteral("31/12/2030 3,33333 RESINA EPOXI"), QStringLiteral("31/12/2030 12,34567 RESINA EPOXI"),
                              QStringLiteral("31/12/2030 987.654,32199 RESINA EPOXI")}));
        QCOMPARE(com(l, QStringLiteral("Total")), (QStringList{QStringLiteral("Valor Total: 987.654.345,56180"),
                                                                 QStringLiteral("Total Geral: 987.654.345,56180")}));
    }

    // The losses chart by value: the loss valued at its lot's cost, 3,33333 x 0,77778 = 2,5925974074, drawn
    // as 3.
    void perdasPeloValor()
    {
        auto p = std::make_unique<TFormT18_PERD_Grafic>();
        p->show();
        p->defineItemIndex(1);
        p->frAno->setValue(2024);
        p->frMes->setValue(1);
        GanchosTeste::limpaRegistros();
        QVERIFY(p->MontaGrafico());
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(p->valoresSerie(0), (QList<double>{0, 0, 3, 0, 0, 0}));
        QCOMPARE(p->Titulo(), QStringLiteral("Valor das Perdas Ocorridas no 1º Semestre de 2024"));
    }
};

QTEST_MAIN(TstRelatoriosDecimais)
#include "tst_relatorios_decimais.moc"
