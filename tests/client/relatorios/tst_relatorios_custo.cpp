// The average-cost helpers against the real server: costs at the row's own day or at a fixed day,
// entries keeping their purchase value, rows of quantity 0, an empty table, and the failures (a cost
// the server cannot compute is raised, never costed as 0; an unreachable server stops the loop at
// its row).
#include "ApoioRelatorios.h"

#include "reports/CustoMedio.h"

using namespace apoio;

namespace {

DefCampo def(const char* nome, TipoCampo tipo)
{
    return DefCampo{QString::fromLatin1(nome), tipo, 0, {}, {}, {}};
}

// A table of exit item rows: (material, day, quantity).
void saidas(TabelaMemoria& t, const QList<std::tuple<qint64, QDate, double>>& linhas)
{
    t.fecha();
    t.defineCampos({def("T04_NumMaterial", TipoCampo::Inteiro), def("T16_Data", TipoCampo::Data),
                    def("T17_Qtd", TipoCampo::Decimal), def("qCusto", TipoCampo::Float), def("qTotal", TipoCampo::Float)});
    t.abre();
    for (const auto& [m, d, q] : linhas) {
        t.adiciona();
        t.defineValor(u"T04_NumMaterial", m);
        t.defineValor(u"T16_Data", d);
        t.defineValor(u"T17_Qtd", q);
        t.defineValor(u"qCusto", 0.0);
        t.defineValor(u"qTotal", 0.0);
        t.grava();
    }
}

// A table of movement rows: (operation, material, day, signed quantity, value).
void movimentos(TabelaMemoria& t, const QList<std::tuple<QString, qint64, QDate, double, double>>& linhas)
{
    t.fecha();
    t.defineCampos({def("Data", TipoCampo::Data), def("NumMaterial", TipoCampo::Inteiro), def("Operacao", TipoCampo::Texto),
                    def("Qtd", TipoCampo::Float), def("Valor", TipoCampo::Decimal), def("MEM_Custo", TipoCampo::Float)});
    t.abre();
    for (const auto& [op, m, d, q, v] : linhas) {
        t.adiciona();
        t.defineValor(u"Operacao", op);
        t.defineValor(u"NumMaterial", m);
        t.defineValor(u"Data", d);
        t.defineValor(u"Qtd", q);
        t.defineValor(u"Valor", v);
        t.defineValor(u"MEM_Custo", 0.0);
        t.grava();
    }
}

// A marker in DM->MemTable1: every cost request reloads that table, so the marker tells whether one was sent.
void marca()
{
    TabelaMemoria& t = DM->MemTable1;
    t.fecha();
    t.defineCampos({def("Marca", TipoCampo::Texto)});
    t.abre();
    t.adiciona();
    t.defineValor(u"Marca", QStringLiteral("intocada"));
    t.grava();
}
bool marcaIntacta()
{
    return DM->MemTable1.aberta() && DM->MemTable1.temCampo(u"Marca");
}

QList<double> valores(TabelaMemoria& t, const char* campo)
{
    QList<double> r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << qRound64(t.valorEm(i, QString::fromLatin1(campo)).toDouble() * 100000) / 100000.0;
    return r;
}

}

class TstRelatoriosCusto : public QObject {
    Q_OBJECT
    Ambiente amb;
    TabelaMemoria t;

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }

    // Each exit row costed at its own day, or every row at one fixed day.
    void calculaCusto_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QList<double>>("custos");
        QTest::addColumn<QList<double>>("totais");
        // PREGO on 05/02 (average 2,00) and on 20/05 (40/15, which the server answers as a decimal of four
        // places: 2,6667); CANETA on 20/05 (0,50); ARAME never entered.
        QTest::newRow("dia de cada linha") << QString() << QList<double>{2, 2.6667, 0.5, 0}
                                           << QList<double>{8, 5.3334, 15, 0};
        QTest::newRow("dia fixo 31/01/2024") << QStringLiteral("31/01/2024") << QList<double>{2, 2, 0.5, 0}
                                             << QList<double>{8, 4, 15, 0};
        QTest::newRow("último dia do período") << QStringLiteral("15/06/2024") << QList<double>{2.6667, 2.6667, 0.5, 0}
                                               << QList<double>{10.6668, 5.3334, 15, 0};
    }
    void calculaCusto()
    {
        QFETCH(QString, dia);
        QFETCH(QList<double>, custos);
        QFETCH(QList<double>, totais);
        const Historico& h = amb.h();
        saidas(t, {{h.prego, QDate(2024, 2, 5), 4}, {h.prego, QDate(2024, 5, 20), 2}, {h.caneta, QDate(2024, 5, 20), 30},
                   {h.arame, QDate(2024, 5, 20), 1}});
        t.ultimo();
        CustoMedio::CalculaCusto(t, dia, false);
        QCOMPARE(valores(t, "qCusto"), custos);
        QCOMPARE(valores(t, "qTotal"), totais);
        QCOMPARE(t.linhaAtual(), 0);   // left on the first row
    }

    // Entries keep their purchase value; a zero quantity keeps its own value; the rest are costed at their day.
    void calculaCustoMov()
    {
        const Historico& h = amb.h();
        movimentos(t, {{QStringLiteral("Entrada"), h.prego, QDate(2024, 3, 1), 5, 12.5},
                       {QStringLiteral("Saída"), h.prego, QDate(2024, 3, 5), 0, 7.25}});
        marca();
        CustoMedio::CalculaCustoMov(t);
        QCOMPARE(valores(t, "MEM_Custo"), (QList<double>{12.5, 7.25}));
        QVERIFY(marcaIntacta());   // no request for either row
        movimentos(t, {{QStringLiteral("Saída"), h.prego, QDate(2024, 2, 5), -4, 0},
                       {QStringLiteral("Perda"), h.prego, QDate(2024, 3, 10), -1, 0},
                       {QStringLiteral("Entrada"), h.prego, QDate(2024, 3, 1), 5, 4}});
        CustoMedio::CalculaCustoMov(t);
        QCOMPARE(valores(t, "MEM_Custo"), (QList<double>{2, 2.6667, 4}));
    }

    void tabelaVaziaNaoPedeNada()
    {
        saidas(t, {});
        marca();
        CustoMedio::CalculaCusto(t, QString(), false);
        CustoMedio::CalculaCustoMov(t);   // fields missing do not matter when there is no row
        QVERIFY(marcaIntacta());
        QCOMPARE(t.contaRegistros(), 0);
    }

    // A row the server cannot cost (no day) raises the server's text instead of printing 0.
    void falhaRelatadaNaoViraZero()
    {
        const Historico& h = amb.h();
        saidas(t, {{h.prego, QDate(2024, 2, 5), 4}, {h.prego, QDate(), 2}});
        QString erro;
        try {
            CustoMedio::CalculaCusto(t, QString(), false);
        } catch (const ErroVorrelo& e) {
            erro = e.mensagem();
        }
        QVERIFY2(erro.contains(QStringLiteral("Data inválida.")), qPrintable(erro));
        QCOMPARE(valores(t, "qCusto"), (QList<double>{2, 0}));   // the first row kept its cost
    }

    // An unreachable server: the transport's text is raised at the first row that needs the server.
    void servidorInalcancavel()
    {
        const Historico& h = amb.h();
        movimentos(t, {{QStringLiteral("Entrada"), h.prego, QDate(2024, 3, 1), 5, 4},
                       {QStringLiteral("Saída"), h.prego, QDate(2024, 3, 5), -1, 0}});
        const ConfigTransporte antes = DM->RESTClientPooler1.config();
        ConfigTransporte fora = antes;
        fora.porta = 1;
        DM->RESTClientPooler1.configura(fora);
        QString erro;
        try {
            CustoMedio::CalculaCustoMov(t);
        } catch (const ErroVorrelo& e) {
            erro = e.mensagem();
        }
        DM->RESTClientPooler1.configura(antes);
        QVERIFY2(erro.contains(QStringLiteral("conectar")), qPrintable(erro));
        QCOMPARE(valores(t, "MEM_Custo"), (QList<double>{4, 0}));
    }
};

QTEST_MAIN(TstRelatoriosCusto)
#include "tst_relatorios_custo.moc"
