// Display formats of numbers and dates, and the exact Decimal type.
#include "platform/dataset/Decimal.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TstFormatos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Decimal::registraConversoes(); }
    void numeroDouble_data();
    void numeroDouble();
    void numeroDecimal_data();
    void numeroDecimal();
    void formatoCasas();
    void valor_data();
    void valor();
    void datas();
    void leNumero_data();
    void leNumero();
    void decimalDeTexto_data();
    void decimalDeTexto();
    void decimalDeDouble_data();
    void decimalDeDouble();
    void decimalParaTexto_data();
    void decimalParaTexto();
    void decimalNoQVariant();
};

void TstFormatos::numeroDouble_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow(",0.00") << 1234.5 << ",0.00" << "1.234,50";
    QTest::newRow(",0. arredonda") << 1234.5 << ",0." << "1.235";
    QTest::newRow(",0.###") << 1234.5 << ",0.###" << "1.234,5";
    QTest::newRow(",0.### inteiro") << 12.0 << ",0.###" << "12";
    QTest::newRow(",0.### corta") << 0.12345 << ",0.###" << "0,123";
    QTest::newRow("000000") << 42.0 << "000000" << "000042";
    QTest::newRow("0.00 sem milhar") << 1234.5 << "0.00" << "1234,50";
    QTest::newRow("milhoes") << 1234567.891 << ",0.00" << "1.234.567,89";
    QTest::newRow(",0 inteiro") << 123456789.0 << ",0" << "123.456.789";
    QTest::newRow("vai-um nas casas e milhar") << 999.995 << ",0.00" << "1.000,00";
    QTest::newRow("negativo") << -1234.5 << ",0.00" << "-1.234,50";
    QTest::newRow("meio longe do zero") << 0.125 << "0.00" << "0,13";
    QTest::newRow("meio longe do zero negativo") << -0.125 << "0.00" << "-0,13";
    QTest::newRow("meio inteiro") << 0.5 << ",0." << "1";
    QTest::newRow("meio inteiro negativo") << -2.5 << ",0." << "-3";
    QTest::newRow("ruido binario 2,675") << 2.675 << "0.00" << "2,68";
    QTest::newRow("ruido binario 1,005") << 1.005 << "0.00" << "1,01";
    QTest::newRow("soma com ruido") << 0.1 + 0.2 << ",0.00" << "0,30";
    QTest::newRow("negativo que vira zero sem sinal") << -0.004 << "0.00" << "0,00";
    QTest::newRow("zero") << 0.0 << ",0.00" << "0,00";
    QTest::newRow("texto antes") << 1234.5 << "R$ ,0.00" << "R$ 1.234,50";
    QTest::newRow("texto depois entre aspas") << 12.0 << "0 'kg'" << "12 kg";
    QTest::newRow("secao negativa") << -5.0 << "0.00;(0.00)" << "(5,00)";
    QTest::newRow("secao zero") << 0.0 << "0.00;-0.00;zero" << "zero";
    QTest::newRow("secao positiva") << 5.0 << "0.00;-0.00;zero" << "5,00";
    QTest::newRow("sem formato") << 1234.5 << "" << "1234,5";
    QTest::newRow("sem formato soma") << 0.1 + 0.2 << "" << "0,3";
    QTest::newRow("sem formato inteiro") << -42.0 << "" << "-42";
    QTest::newRow("sem formato pequeno") << 0.0001 << "" << "0,0001";
    QTest::newRow("grande") << 1e15 << ",0.00" << "1.000.000.000.000.000,00";
}

void TstFormatos::numeroDouble()
{
    QFETCH(double, valor);
    QFETCH(QString, formato);
    QTEST(Formatos::formataNumero(valor, formato), "esperado");
}

void TstFormatos::numeroDecimal_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow(",0.00") << "1234.5" << ",0.00" << "1.234,50";
    QTest::newRow("5a casa") << "1234.5678" << ",0.000" << "1.234,568";
    QTest::newRow("meio longe do zero") << "-1234.565" << ",0.00" << "-1.234,57";
    QTest::newRow("decimo de milesimo") << "0.0005" << "0.000" << "0,001";
    QTest::newRow("maximo exato") << "9223372036854.775807" << ",0.000000" << "9.223.372.036.854,775807";
    QTest::newRow("minimo exato") << "-9223372036854.775807" << ",0.00" << "-9.223.372.036.854,78";
    QTest::newRow("cinco casas") << "12.34567" << ",0.00000" << "12,34567";
    QTest::newRow("sem formato") << "10.5" << "" << "10,5";
    QTest::newRow("sem formato pequeno") << "-0.0001" << "" << "-0,0001";
    QTest::newRow(",0.") << "2.5" << ",0." << "3";
    QTest::newRow("000000") << "42" << "000000" << "000042";
}

void TstFormatos::numeroDecimal()
{
    QFETCH(QString, valor);
    QFETCH(QString, formato);
    QTEST(Formatos::formataNumero(Decimal::deTexto(valor), formato), "esperado");
}

void TstFormatos::formatoCasas()
{
    QCOMPARE(Formatos::formatoCasas(0), QString(",0."));
    QCOMPARE(Formatos::formatoCasas(2), QString(",0.00"));
    QCOMPARE(Formatos::formatoCasas(4), QString(",0.0000"));
    QCOMPARE(Formatos::formataNumero(1234.56789, Formatos::formatoCasas(3)), QString("1.234,568"));
}

void TstFormatos::valor_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("nulo") << QVariant() << ",0.00" << "";
    QTest::newRow("inteiro") << QVariant(qlonglong(1234567)) << "" << "1234567";
    QTest::newRow("inteiro com formato") << QVariant(qlonglong(42)) << "000000" << "000042";
    QTest::newRow("inteiro grande com formato exato") << QVariant(qlonglong(123456789012345)) << ",0" << "123.456.789.012.345";
    QTest::newRow("decimal") << QVariant::fromValue(Decimal::deTexto(u"10.5")) << "" << "10,5";
    QTest::newRow("decimal com formato") << QVariant::fromValue(Decimal::deTexto(u"1234.5")) << ",0.00" << "1.234,50";
    QTest::newRow("double") << QVariant(0.5) << ",0.00" << "0,50";
    QTest::newRow("booleano") << QVariant(true) << "" << "True";
    QTest::newRow("data") << QVariant(QDate(2025, 1, 31)) << "" << "31/01/2025";
    QTest::newRow("data com formato") << QVariant(QDate(2025, 1, 31)) << "mm/yyyy" << "01/2025";
    QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2025, 1, 31), QTime(13, 45, 0))) << "" << "31/01/2025 13:45:00";
    QTest::newRow("hora com nn") << QVariant(QDateTime(QDate(2025, 1, 31), QTime(13, 5, 0))) << "dd/mm/yy hh:nn" << "31/01/25 13:05";
    QTest::newRow("texto") << QVariant("ÁGUA") << "" << "ÁGUA";
}

void TstFormatos::valor()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, formato);
    QTEST(Formatos::formataValor(valor, formato), "esperado");
}

void TstFormatos::datas()
{
    QCOMPARE(Formatos::formataData(QDate(2024, 2, 29)), QString("29/02/2024"));
    QCOMPARE(Formatos::formataData(QDate()), QString());
    QCOMPARE(Formatos::formataDataHora(QDateTime()), QString());
    QCOMPARE(Formatos::leData("29/02/2024"), QDate(2024, 2, 29));
    QCOMPARE(Formatos::leData(" 1/2/2025 "), QDate(2025, 2, 1));
    QVERIFY(!Formatos::leData("29/02/2025").isValid());
    QVERIFY(!Formatos::leData("  /  /    ").isValid());
    QVERIFY(!Formatos::leData("2025-01-31").isValid());
    QCOMPARE(Formatos::dataSql(QDate(2025, 1, 5)), QString("2025-01-05"));
    QCOMPARE(Formatos::dataSql(QDate()), QString());
}

void TstFormatos::leNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("valor");
    QTest::newRow("milhar e virgula") << "1.234,5" << true << 1234.5;
    QTest::newRow("negativo") << "-3" << true << -3.0;
    QTest::newRow("virgula") << "0,125" << true << 0.125;
    QTest::newRow("espacos") << " 12 " << true << 12.0;
    QTest::newRow("milhares sem virgula") << "1.234.567" << true << 1234567.0;
    QTest::newRow("ponto decimal") << "1.5" << true << 1.5;
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("letras") << "abc" << false << 0.0;
    QTest::newRow("duas virgulas") << "1,2,3" << false << 0.0;
    QTest::newRow("lixo no fim") << "12a" << false << 0.0;
    QTest::newRow("so sinal") << "-" << false << 0.0;
}

void TstFormatos::leNumero()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    bool lido = !ok;   // must be set either way
    const double v = Formatos::leNumero(texto, &lido);
    QCOMPARE(lido, ok);
    QTEST(v, "valor");
}

void TstFormatos::decimalDeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("escalado");
    QTest::newRow("milionesimo") << "0.000001" << true << 1LL;
    QTest::newRow("decimo de milesimo") << "0.0001" << true << 100LL;
    QTest::newRow("quinta casa") << "12.34567" << true << 12345670LL;
    QTest::newRow("simples") << "1234.5" << true << 1234500000LL;
    QTest::newRow("negativo") << "-0.125" << true << -125000LL;
    QTest::newRow("expoente") << "1e3" << true << 1000000000LL;
    QTest::newRow("expoente negativo") << "1E-6" << true << 1LL;
    QTest::newRow("7a casa meio sobe") << "0.0000005" << true << 1LL;
    QTest::newRow("7a casa meio negativo") << "-0.0000005" << true << -1LL;
    QTest::newRow("7a casa abaixo do meio") << "0.0000004999" << true << 0LL;
    QTest::newRow("1.2345675 exato sobe") << "1.2345675" << true << 1234568LL;
    QTest::newRow("1.234567499 desce") << "1.234567499" << true << 1234567LL;
    QTest::newRow("grande exato") << "1234567890123.456789" << true << 1234567890123456789LL;
    QTest::newRow("maximo") << "9223372036854.775807" << true << std::numeric_limits<qlonglong>::max();
    QTest::newRow("acima do maximo") << "9223372036854.775808" << false << 0LL;
    QTest::newRow("muito grande") << "1e20" << false << 0LL;
    QTest::newRow("muito pequeno") << "1e-400" << true << 0LL;
    QTest::newRow("zeros a esquerda") << "000012.50" << true << 12500000LL;
    QTest::newRow("sinal mais") << "+5" << true << 5000000LL;
    QTest::newRow("espacos") << "  7 " << true << 7000000LL;
    QTest::newRow("vazio") << "" << false << 0LL;
    QTest::newRow("letras") << "abc" << false << 0LL;
    QTest::newRow("dois pontos") << "1.2.3" << false << 0LL;
    QTest::newRow("virgula") << "1,5" << false << 0LL;
    QTest::newRow("so ponto") << "." << false << 0LL;
}

void TstFormatos::decimalDeTexto()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(qlonglong, escalado);
    if (!ok) {
        try {
            Decimal::deTexto(texto);
            QFAIL("must refuse");
        } catch (const ErroVorrelo& e) {
            QVERIFY(!e.mensagem().isEmpty());
        }
        return;
    }
    QCOMPARE(Decimal::deTexto(texto).escalado(), escalado);
}

void TstFormatos::decimalDeDouble_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<qlonglong>("escalado");
    QTest::newRow("0.1") << 0.1 << 100000LL;
    QTest::newRow("cinco casas") << 12.34567 << 12345670LL;
    QTest::newRow("meio na 7a casa") << 1.0000005 << 1000001LL;
    QTest::newRow("meio na 7a casa negativo") << -1.0000005 << -1000001LL;
    QTest::newRow("soma com ruido") << 0.1 + 0.2 << 300000LL;
    QTest::newRow("abaixo do meio") << 0.00000049 << 0LL;
    QTest::newRow("grande") << 123456789.12345 << 123456789123450LL;
    QTest::newRow("muito grande fica exato") << 5000000000.5 << 5000000000500000LL;
}

void TstFormatos::decimalDeDouble()
{
    QFETCH(double, valor);
    QTEST(qlonglong(Decimal::deDouble(valor).escalado()), "escalado");
}

void TstFormatos::decimalParaTexto_data()
{
    QTest::addColumn<qlonglong>("escalado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("12.5") << 12500000LL << "12.5";
    QTest::newRow("-3") << -3000000LL << "-3";
    QTest::newRow("0.000001") << 1LL << "0.000001";
    QTest::newRow("-0.000001") << -1LL << "-0.000001";
    QTest::newRow("12.34567") << 12345670LL << "12.34567";
    QTest::newRow("0") << 0LL << "0";
    QTest::newRow("minimo") << std::numeric_limits<qlonglong>::min() << "-9223372036854.775808";
}

void TstFormatos::decimalParaTexto()
{
    QFETCH(qlonglong, escalado);
    QTEST(Decimal::deEscalado(escalado).paraTexto(), "texto");
}

void TstFormatos::decimalNoQVariant()
{
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, Decimal::deDouble(1e20));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, Decimal::deDouble(std::nan("")));
    const QVariant v = QVariant::fromValue(Decimal::deTexto(u"1.5"));
    QCOMPARE(v.toDouble(), 1.5);
    QCOMPARE(v.toString(), QString("1.5"));
    QCOMPARE(v, QVariant::fromValue(Decimal::deEscalado(1500000)));
    QVERIFY(v != QVariant::fromValue(Decimal::deEscalado(1500001)));
    QCOMPARE(QVariant(2.5).value<Decimal>().escalado(), 2500000);
    QCOMPARE(QVariant(qlonglong(3)).value<Decimal>().escalado(), 3000000);
    QVERIFY(Decimal::deTexto(u"0.1") + Decimal::deTexto(u"0.2") == Decimal::deTexto(u"0.3"));
    QVERIFY(Decimal::deTexto(u"-1") < Decimal::deTexto(u"0.0001"));
}

QTEST_GUILESS_MAIN(TstFormatos)
#include "tst_formatos.moc"
