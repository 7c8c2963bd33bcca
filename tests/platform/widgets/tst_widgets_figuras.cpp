// Figures read one way, in the users' locale (CTest runs it under pt_BR.UTF-8, whose LC_NUMERIC writes
// and reads a decimal comma): a text of a figure is read as the program shows figures and as people type
// and paste them ("72.982" is 72982, "1.234,5", "1.5" is no figure) by the number boxes, a grid cell and
// the table's decimal and float fields alike; a variant's own conversions read and write the data form
// ("72.982" is 72,982) and never pass a failure off as 0: Decimal::deVariant raises, QVariant::convert
// answers false.
#include "Apoio.h"
#include "platform/dataset/Decimal.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/ModeloTabela.h"
#include "platform/widgets/TextoNumero.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

Q_DECLARE_METATYPE(std::optional<Decimal>)

namespace {

std::optional<Decimal> figura(const char* plano) { return Decimal::deTexto(QString::fromLatin1(plano)); }
const std::optional<Decimal> kRecusa;

QString descreve(const std::optional<Decimal>& d) { return d ? d->paraTexto() : QStringLiteral("recusa"); }

// What the table's field of that kind makes of the value: its figure, or nothing when it refuses it.
std::optional<Decimal> pelaTabela(TipoCampo tipo, const QVariant& entrada)
{
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("C"), tipo, 0, {}, {}, {}}});
    t.abre();
    t.adiciona();
    try {
        t.defineValor(u"C", entrada);
    } catch (const ErroVorrelo&) {
        return kRecusa;
    }
    return tipo == TipoCampo::Float ? Decimal::deDouble(t.comoFloat(u"C")) : t.comoDecimal(u"C");
}

// Typed into a decimal cell of a grid, as the entry edit panel's unit values are.
std::optional<Decimal> pelaGrade(const QString& texto)
{
    Mensagens msgs;
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("V"), TipoCampo::Decimal, 0, {}, {}, {}}});
    t.abre();
    adicionaLinha(t, {QVariant::fromValue(Decimal::deInteiro(1))});
    FonteDados fonte(&t);
    ModeloTabela m;
    m.defineFonte(&fonte);
    m.defineColunas({ColunaGrade(QStringLiteral("V"), QStringLiteral("Valor")).comEdicao()});
    if (!m.setData(m.index(0, 0), texto))
        return kRecusa;
    return t.comoDecimal(u"V");
}

} // namespace

class TstWidgetsFiguras : public QObject {
    Q_OBJECT
private slots:
    void umaLeitura_data();
    void umaLeitura();
};

// One row per value given; `comoFigura` is what the table's decimal field and, for a text, every reader of
// shown and typed figures make of it (the number box, a grid cell, the table's float field), `comoDado`
// what the variant's own conversion makes of it (QVariant::convert, Decimal::deVariant).
void TstWidgetsFiguras::umaLeitura_data()
{
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<std::optional<Decimal>>("comoFigura");
    QTest::addColumn<std::optional<Decimal>>("comoDado");
    const auto texto = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
    QTest::newRow("milhar sem virgula") << texto("72.982") << figura("72982") << figura("72.982");
    QTest::newRow("milhar e virgula") << texto("1.234,5") << figura("1234.5") << kRecusa;
    QTest::newRow("colado de uma planilha") << texto(" 1.500,43329\n") << figura("1500.43329") << kRecusa;
    QTest::newRow("sem milhar") << texto("1234567,891234") << figura("1234567.891234") << kRecusa;
    QTest::newRow("negativo") << texto("-0,125") << figura("-0.125") << kRecusa;
    QTest::newRow("ponto fora dos milhares") << texto("1.5") << kRecusa << figura("1.5");
    QTest::newRow("milhar com zero a esquerda") << texto("0.250") << kRecusa << figura("0.25");
    QTest::newRow("grupo curto") << texto("1.23.456") << kRecusa << kRecusa;
    QTest::newRow("duas virgulas") << texto("1,2,3") << kRecusa << kRecusa;
    QTest::newRow("espaco dentro") << texto("1 234") << kRecusa << kRecusa;
    QTest::newRow("letras") << texto("abc") << kRecusa << kRecusa;
    QTest::newRow("expoente da forma exibida") << texto("1,5E+3") << figura("1500") << kRecusa;
    QTest::newRow("double fora das 6 casas") << QVariant(23.5747953552) << figura("23.574795") << figura("23.574795");
    QTest::newRow("double de 5 casas") << QVariant(15.2414102752) << figura("15.24141") << figura("15.24141");
    QTest::newRow("NaN") << QVariant(std::nan("")) << kRecusa << kRecusa;
    QTest::newRow("infinito") << QVariant(std::numeric_limits<double>::infinity()) << kRecusa << kRecusa;
    QTest::newRow("1e30") << QVariant(1e30) << kRecusa << kRecusa;
    QTest::newRow("float") << QVariant(1.5f) << figura("1.5") << figura("1.5");
    QTest::newRow("qulonglong") << QVariant(qulonglong(18446744073709551615ull)) << figura("18446744073709551615")
                                << figura("18446744073709551615");
    QTest::newRow("uint") << QVariant(uint(7)) << figura("7") << figura("7");
}

void TstWidgetsFiguras::umaLeitura()
{
    QFETCH(QVariant, entrada);
    QFETCH(std::optional<Decimal>, comoFigura);
    QFETCH(std::optional<Decimal>, comoDado);

    QCOMPARE(descreve(pelaTabela(TipoCampo::Decimal, entrada)), descreve(comoFigura));
    if (entrada.metaType().id() == QMetaType::QString) {
        Decimal caixa;
        const bool leu = TextoNumero::le(entrada.toString(), &caixa);
        QCOMPARE(descreve(leu ? std::optional(caixa) : kRecusa), descreve(comoFigura));
        QCOMPARE(descreve(pelaGrade(entrada.toString())), descreve(comoFigura));
        // A float field holds any double it is given, but reads a text as the others do.
        QCOMPARE(descreve(pelaTabela(TipoCampo::Float, entrada)), descreve(comoFigura));
    }

    QVariant v = entrada;
    const bool converteu = v.convert(QMetaType::fromType<Decimal>());
    QCOMPARE(descreve(converteu ? std::optional(v.value<Decimal>()) : kRecusa), descreve(comoDado));
    if (!converteu)
        QCOMPARE(v.value<Decimal>(), Decimal());
    std::optional<Decimal> lido;
    try {
        lido = Decimal::deVariant(entrada);
    } catch (const ErroVorrelo& e) {
        QVERIFY(!e.mensagem().isEmpty());
    }
    QCOMPARE(descreve(lido), descreve(comoDado));
}

QTEST_MAIN(TstWidgetsFiguras)
#include "tst_widgets_figuras.moc"
