// The lot reports by validity against the real server: the order by validity, the material filter,
// the expiry period (its defaults, both ends included, its check) and the lots without balance left out.
#include "ApoioRelatorios.h"

#include "reports/T05_LOTE_Validade.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QSpinBox>

using namespace apoio;

class TstRelatoriosLotes : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

    const Historico& h() { return amb.h(); }

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    // ---- lots by validity ----

    void lotesPorValidade()
    {
        auto j = abre<TFormT05_LOTE_Relat2>();
        QStringList l = gera(*j);
        // by validity: X1 (its material deactivated), L2, L1, C1; the material's name under the validity
        QStringList lotes;
        for (const QString& x : l)
            if (x.size() > 11 && x.at(2) == QLatin1Char('/') && x.count(QLatin1Char('/')) == 2 && !x.contains(QStringLiteral("Página")))
                lotes << x;
        QCOMPARE(lotes, (QStringList{QStringLiteral("31/07/2024 X1 C3 2,00"), QStringLiteral("31/12/2024 L2 A2 2,00"),
                                     QStringLiteral("30/06/2025 L1 A1 6,00"), QStringLiteral("31/01/2026 C1 B2 70,00")}));
        QCOMPARE(l.at(l.indexOf(lotes[0]) + 1), QStringLiteral("LIXA"));
        QVERIFY(l.contains(QStringLiteral("Validade Lote Local Saldo")));
        j->Frame_Material1->frCodBarras->setText(QString::number(h().prego));
        l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and T04_NumMaterial = T05_NumMaterial and T05_NumMaterial = %1").arg(h().prego)));
        QCOMPARE(com(l, QStringLiteral("/20")).size(), 3);   // the print date and the two lots of PREGO
    }

    void vencimentoDosLotes()
    {
        auto j = abre<TFormT05_LOTE_Vencim>();
        QCOMPARE(j->frData1->data(), QDate(2024, 3, 17));   // today - 90
        QCOMPARE(j->frData2->data(), QDate(2024, 7, 15));   // today + 30
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        // both ends included; more than a year is fine
        j->frData1->defineData(QDate(2024, 7, 31));
        j->frData2->defineData(QDate(2025, 12, 31));
        QVERIFY(j->TextoSQL().contains(QStringLiteral("and T05_Validade >= '2024-07-31'  and T05_Validade <= '2025-12-31'  and "
                                                      "((T05_Entradas - T05_Saidas) > 0) ")));
        const QStringList l = gera(*j);
        QVERIFY(l.contains(QStringLiteral("31/07/2024 X1 C3 2,00")));
        QVERIFY(l.contains(QStringLiteral("30/06/2025 L1 A1 6,00")));
        QVERIFY(l.contains(QStringLiteral("Relatório de Vencimento dos Lotes")));
        QVERIFY(com(l, QStringLiteral("C1")).isEmpty());
        // end before start
        j->frData2->defineData(QDate(2024, 7, 30));
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|A data final tem que ser igual ou posterior à inicial.")});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData2"));
    }

};

QTEST_MAIN(TstRelatoriosLotes)
#include "tst_relatorios_lotes.moc"
