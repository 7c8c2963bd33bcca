// Display formats of numbers and dates, and the exact Decimal type.
#include "platform/dataset/Decimal.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Qt Test cases for Formatos and for Decimal. Formatos turns numbers, dates and QVariant values
// into text with a dot for thousands and a comma for decimals, and reads such text back. Decimal
// is a signed fixed-point number that is read and written with six fraction digits, while its
// products keep twelve. Each *_data slot builds a table, and the slot of the same name runs once
// per row, fetching the columns by name. initTestCase runs before every other slot, so the Decimal
// conversions it registers exist for all QVariant checks; refusals are expected as ErroVorrelo
// exceptions.
class TstFormatos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Decimal::registraConversoes(); }
    void numeroDouble_data();
    void numeroDouble();
    void numeroDecimal_data();
    void numeroDecimal();
    void cifrasHostis_data();
    void cifrasHostis();
    void decimalAritmetica();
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

// Pattern rules fixed by these rows: ',' turns on grouping, '.' marks where the fraction starts,
// '0' is a digit always shown and '#' one dropped when zero. Output uses '.' between groups and
// ',' before the fraction; an empty pattern gives the shortest text with no grouping.
void TstFormatos::numeroDouble_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow(",0.00") << 1234.5 << ",0.00" << "1.234,50";
    // A pattern ending in '.' with no digits after it rounds to a whole number: 1234.5 becomes
    // 1235, then grouping gives 1.235.
    QTest::newRow(",0. arredonda") << 1234.5 << ",0." << "1.235";
    QTest::newRow(",0.###") << 1234.5 << ",0.###" << "1.234,5";
    QTest::newRow(",0.### inteiro") << 12.0 << ",0.###" << "12";
    QTest::newRow(",0.### corta") << 0.12345 << ",0.###" << "0,123";
    QTest::newRow("000000") << 42.0 << "000000" << "000042";
    QTest::newRow("0.00 sem milhar") << 1234.5 << "0.00" << "1234,50";
    QTest::newRow("milhoes") << 1234567.891 << ",0.00" << "1.234.567,89";
    QTest::newRow(",0 inteiro") << 123456789.0 << ",0" << "123.456.789";
    // Rounding comes before grouping: 999.995 becomes 1000.00, so the carry creates a new group,
    // giving 1.000,00.
    QTest::newRow("vai-um nas casas e milhar") << 999.995 << ",0.00" << "1.000,00";
    QTest::newRow("negativo") << -1234.5 << ",0.00" << "-1.234,50";
    // Halves go away from zero in both signs, so 0.125 gives 0,13 and -0.125 gives -0,13, never
    // the even neighbour.
    QTest::newRow("meio longe do zero") << 0.125 << "0.00" << "0,13";
    QTest::newRow("meio longe do zero negativo") << -0.125 << "0.00" << "-0,13";
    QTest::newRow("meio inteiro") << 0.5 << ",0." << "1";
    QTest::newRow("meio inteiro negativo") << -2.5 << ",0." << "-3";
    // The nearest double to 2.675 lies just below it, yet 2,68 is expected; the rounding must
    // follow the decimal reading of the value, not its binary excess. The same holds for 1.005 on
    // the next row.
    QTest::newRow("ruido binario 2,675") << 2.675 << "0.00" << "2,68";
    QTest::newRow("ruido binario 1,005") << 1.005 << "0.00" << "1,01";
    QTest::newRow("soma com ruido") << 0.1 + 0.2 << ",0.00" << "0,30";
    // -0.004 rounds to zero at two places, and the minus sign is dropped rather than printed as
    // -0,00.
    QTest::newRow("negativo que vira zero sem sinal") << -0.004 << "0.00" << "0,00";
    QTest::newRow("zero") << 0.0 << ",0.00" << "0,00";
    QTest::newRow("texto antes") << 1234.5 << "R$ ,0.00" << "R$ 1.234,50";
    QTest::newRow("texto depois entre aspas") << 12.0 << "0 'kg'" << "12 kg";
    // With a second section, a negative value is printed by that section using its magnitude, so
    // -5 becomes (5,00) with no minus; a third section is used only for zero.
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

// The value column is text read by Decimal::deTexto, so these rows format exact decimals with no
// double in between.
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
    // Rounded to two places, the magnitude .775807 becomes .78, and the carry stays exact at
    // thirteen whole digits.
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

// A line's total (quantity x unit value, each with up to 6 fraction digits) shown with 2 and with 5 decimal
// places: the exact product rounded once, half away from zero, whatever its size up to 10^18.
void TstFormatos::cifrasHostis_data()
{
    QTest::addColumn<QString>("qtd");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("duas");
    QTest::addColumn<QString>("cinco");
    QTest::newRow("10^14: 999999999 x 123456.78901") << "999999999" << "123456.78901" << "123.456.788.886.543,21" << "123.456.788.886.543,21099";
    QTest::newRow("10^8: 170.056773 x 2340209.116212") << "170.056773" << "2340209.116212" << "397.968.410,45" << "397.968.410,44819";
    QTest::newRow("10^8: 126.229881 x 1964886.747051") << "126.229881" << "1964886.747051" << "248.027.420,26" << "248.027.420,25872";
    QTest::newRow("10^11: 295333681.871888 x 3226.921764") << "295333681.871888" << "3226.921764" << "953.018.685.674,65" << "953.018.685.674,64765";
    QTest::newRow("10^17: 123456789.123456 x 987654321.987654") << "123456789.123456" << "987654321.987654" << "121.932.631.356.499.712,46" << "121.932.631.356.499.712,45831";
    QTest::newRow("10^18: 999999999 x 999999999") << "999999999" << "999999999" << "999.999.998.000.000.001,00" << "999.999.998.000.000.001,00000";
    QTest::newRow("10^18: maximos") << "999999999.999999" << "999999999.999999" << "999.999.999.999.998.000,00" << "999.999.999.999.998.000,00000";
    QTest::newRow("10^18: negativo") << "-999999999.999999" << "999999999.999995" << "-999.999.999.999.994.000,00" << "-999.999.999.999.994.000,00000";
    QTest::newRow("meio na 5a casa") << "3" << "0.333335" << "1,00" << "1,00001";
    QTest::newRow("meio na 5a casa negativo") << "-3" << "0.333335" << "-1,00" << "-1,00001";
    QTest::newRow("meio na 7a casa nao sobe") << "1.5" << "0.666667" << "1,00" << "1,00000";
    QTest::newRow("meio na 6a casa") << "0.5" << "0.00001" << "0,00" << "0,00001";
    QTest::newRow("meio na 3a casa") << "0.5" << "0.01" << "0,01" << "0,00500";
    QTest::newRow("meio na 3a casa negativo") << "1" << "-0.125" << "-0,13" << "-0,12500";
    QTest::newRow("2,675") << "2.675" << "1" << "2,68" << "2,67500";
    QTest::newRow("1,005") << "1.005" << "1" << "1,01" << "1,00500";
    // 999999999.5 x 0.00001 = 9999.999995: the half at the sixth digit carries all the way up,
    // giving 10.000,00000 and a new thousands group.
    QTest::newRow("vai-um ate o milhar") << "999999999.5" << "0.00001" << "10.000,00" << "10.000,00000";
    QTest::newRow("12a casa") << "0.000001" << "0.000005" << "0,00" << "0,00000";
    QTest::newRow("negativo que vira zero") << "-0.000001" << "1" << "0,00" << "0,00000";
    // 4.999999 x 0.001 = 0.004999999: at two places this must give 0,00, whereas rounding first to
    // 0,005 and then again would wrongly give 0,01.
    QTest::newRow("abaixo do meio") << "4.999999" << "0.001" << "0,00" << "0,00500";
}

void TstFormatos::cifrasHostis()
{
    QFETCH(QString, qtd);
    QFETCH(QString, valor);
    const Decimal total = Decimal::deTexto(qtd) * Decimal::deTexto(valor);
    QTEST(Formatos::formataNumero(total, Formatos::formatoCasas(2)), "duas");
    QTEST(Formatos::formataNumero(total, Formatos::formatoCasas(5)), "cinco");
    // The same five-place text is expected when the total travels inside a QVariant, so
    // formataValor must reach the Decimal path and not convert through double.
    QTEST(Formatos::formataValor(QVariant::fromValue(total), Formatos::formatoCasas(5)), "cinco");
}

// Products beyond 12 fraction digits, quotients, rounding and the range.
void TstFormatos::decimalAritmetica()
{
    // Builds a Decimal from a literal so each check below reads as text in, text out.
    const auto d = [](const char* t) { return Decimal::deTexto(QString::fromLatin1(t)); };
    // a product of figures that were themselves products: rounded half away from zero at the 12th digit
    QCOMPARE((d("0.000001") * d("0.000001") * d("0.5")).paraTexto(), QString("0.000000000001"));
    QCOMPARE((d("0.000001") * d("0.000001") * d("-0.5")).paraTexto(), QString("-0.000000000001"));
    QCOMPARE((d("0.000001") * d("0.000001") * d("0.499999")).paraTexto(), QString("0"));
    // quotients: the 12th digit made odd when inexact, so that a second rounding is the quotient's own
    QCOMPARE(d("1").dividido(d("3")).paraTexto(), QString("0.333333333333"));
    // 2/3 truncated to 12 digits is 0.666666666666; being inexact, its last digit is made odd,
    // giving ...667.
    QCOMPARE(d("2").dividido(d("3")).paraTexto(), QString("0.666666666667"));
    QCOMPARE(d("0.00003").dividido(d("2")).arredondado(5).paraTexto(), QString("0.00002"));   // exactly a half
    // 0.0000149999996666...: rounded at the 12th digit first it would read 0.000015000000 and then 0.00002
    QCOMPARE((d("0.000001") * d("44.999999")).dividido(d("3")).arredondado(5).paraTexto(), QString("0.00001"));
    QCOMPARE(d("-7").dividido(d("2")).paraTexto(), QString("-3.5"));
    // The divisor 0.000001 x 0.5 = 0.0000005 carries 7 fraction digits, and the quotient is still
    // the exact 2000000.
    QCOMPARE(d("1").dividido(d("0.000001") * d("0.5")).paraTexto(), QString("2000000"));   // a divisor of 12 places
    QCOMPARE(d("200000000000000").dividido(d("300000000000000")).paraTexto(), QString("0.666666666667"));
    QCOMPARE(d("100000000000000").dividido(d("300000000000000")).paraTexto(), QString("0.333333333333"));
    // A default-constructed Decimal as divisor must raise ErroVorrelo instead of returning a
    // value.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, d("1").dividido(Decimal()));
    // Rounding to zero places is also half away from zero: -2.5 becomes -3.
    QCOMPARE(d("-2.5").arredondado(0), d("-3"));
    QCOMPARE(d("2.4999995").arredondado(6), d("2.5"));   // read at 6 digits: 2.5
    // the range: 10^26 holds; past it a sum or a product refuses instead of wrapping around
    const Decimal grande = d("100000000000000000000000000");
    QCOMPARE(grande.paraTexto(), QString("100000000000000000000000000"));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, grande * d("2"));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, grande + grande);
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, (grande * d("-1")) - grande);
    // 10^26 fits as a Decimal, but its six-place scaled integer would be 10^32, far past
    // qlonglong, so escalado() must throw rather than truncate.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, grande.escalado());
    // the nearest double, also for a value with 12 fraction digits and for whole parts past 2^53
    QCOMPARE((d("0.1") * d("0.3")).paraDouble(), 0.03);
    // 999999998000000001 is past 2^53, so only the nearest representable double is expected, equal
    // to the literal's own rounding.
    QCOMPARE((d("999999999") * d("999999999")).paraDouble(), 999999998000000001.0);
    QCOMPARE(d("123456789.123456").paraDouble(), 123456789.123456);
}

// formatoCasas(n) is ",0." followed by n zeros, so it always groups thousands; with 0 the pattern
// still ends in '.' and rounds to whole numbers.
void TstFormatos::formatoCasas()
{
    QCOMPARE(Formatos::formatoCasas(0), QString(",0."));
    QCOMPARE(Formatos::formatoCasas(2), QString(",0.00"));
    QCOMPARE(Formatos::formatoCasas(4), QString(",0.0000"));
    QCOMPARE(Formatos::formataNumero(1234.56789, Formatos::formatoCasas(3)), QString("1.234,568"));
}

// formataValor picks the rendering from the variant's type: null gives empty text, integers and
// Decimal stay exact, bool gives True, and dates use dd/mm/yyyy.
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
    // In date patterns mm is the month, and nn (next row) is the minute, so hh:nn reads 13:05.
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

// Invalid dates format as empty text, and dataSql pads to yyyy-MM-dd.
void TstFormatos::datas()
{
    QCOMPARE(Formatos::formataData(QDate(2024, 2, 29)), QString("29/02/2024"));
    QCOMPARE(Formatos::formataData(QDate()), QString());
    QCOMPARE(Formatos::formataDataHora(QDateTime()), QString());
    QCOMPARE(Formatos::leData("29/02/2024"), QDate(2024, 2, 29));
    // Surrounding spaces are trimmed and one-digit day or month is accepted.
    QCOMPARE(Formatos::leData(" 1/2/2025 "), QDate(2025, 2, 1));
    // 2025 is not a leap year, so 29/02/2025 gives an invalid QDate rather than rolling over to
    // March.
    QVERIFY(!Formatos::leData("29/02/2025").isValid());
    // An empty input mask of spaces and slashes also reads as no date.
    QVERIFY(!Formatos::leData("  /  /    ").isValid());
    QVERIFY(!Formatos::leData("2025-01-31").isValid());
    QCOMPARE(Formatos::dataSql(QDate(2025, 1, 5)), QString("2025-01-05"));
    QCOMPARE(Formatos::dataSql(QDate()), QString());
}

// A dot is accepted only as a thousands separator between groups of three, so 1.5 is refused while
// 1.234.567 is read; the comma is the only decimal mark.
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
    QTest::newRow("ponto fora dos milhares") << "1.5" << false << 0.0;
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
    // Starting from the opposite of the expected flag means the row only passes if leNumero
    // actually writes the flag.
    bool lido = !ok;   // must be set either way
    const double v = Formatos::leNumero(texto, &lido);
    QCOMPARE(lido, ok);
    QTEST(v, "valor");
}

// escalado is the value times 10^6 as qlonglong. Parsing rounds half away from zero at the seventh
// digit: 0.0000005 gives 1 and 1.2345675 gives 1234568. Exponents are read, a comma is refused,
// and an underflow such as 1e-400 gives 0.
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
    // Values past the Decimal range are refused, not wrapped.
    QTest::newRow("acima do maximo") << "170141183460469231731687303.715885" << false << 0LL;
    QTest::newRow("muito grande") << "1e27" << false << 0LL;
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
    // Refusing rows must throw ErroVorrelo carrying a non-empty message; returning any value at
    // all fails the row.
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
    // 5000000000.5 needs 16 significant digits and still converts to the exact scaled value.
    QTest::newRow("muito grande fica exato") << 5000000000.5 << 5000000000500000LL;
    QTest::newRow("maximo dos campos") << 999999999.999999 << 999999999999999LL;
    QTest::newRow("um quarto na 7a casa") << 1.00000025 << 1000000LL;
    QTest::newRow("tres quartos na 7a casa") << -1.00000075 << -1000001LL;
}

void TstFormatos::decimalDeDouble()
{
    QFETCH(double, valor);
    QTEST(qlonglong(Decimal::deDouble(valor).escalado()), "escalado");
}

// paraTexto uses '.' and drops trailing zeros and a bare point: 12500000 gives 12.5 and 0 gives 0.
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
    // The smallest qlonglong has no positive counterpart, and the conversion must still print its
    // full magnitude.
    QTest::newRow("minimo") << std::numeric_limits<qlonglong>::min() << "-9223372036854.775808";
}

void TstFormatos::decimalParaTexto()
{
    QFETCH(qlonglong, escalado);
    QTEST(Decimal::deEscalado(escalado).paraTexto(), "texto");
}

void TstFormatos::decimalNoQVariant()
{
    // A double beyond the range, or a NaN, is refused with ErroVorrelo instead of giving a
    // Decimal.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, Decimal::deDouble(1e27));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, Decimal::deDouble(std::nan("")));
    const QVariant v = QVariant::fromValue(Decimal::deTexto(u"1.5"));
    QCOMPARE(v.toDouble(), 1.5);
    QCOMPARE(v.toString(), QString("1.5"));
    // QVariant equality compares Decimal values, so a difference of one millionth makes the
    // variants unequal.
    QCOMPARE(v, QVariant::fromValue(Decimal::deEscalado(1500000)));
    QVERIFY(v != QVariant::fromValue(Decimal::deEscalado(1500001)));
    QCOMPARE(QVariant(2.5).value<Decimal>().escalado(), 2500000);
    QCOMPARE(QVariant(qlonglong(3)).value<Decimal>().escalado(), 3000000);
    // Unlike doubles, the Decimal sum 0.1 + 0.2 compares equal to 0.3.
    QVERIFY(Decimal::deTexto(u"0.1") + Decimal::deTexto(u"0.2") == Decimal::deTexto(u"0.3"));
    QVERIFY(Decimal::deTexto(u"-1") < Decimal::deTexto(u"0.0001"));
}

// Builds a QCoreApplication without a GUI and runs the private slots in their declared order.
QTEST_GUILESS_MAIN(TstFormatos)
#include "tst_formatos.moc"
