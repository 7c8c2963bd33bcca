// JSON dataset text: the exact wire form, round trips of every type, and refusal of malformed text.
#include "platform/dataset/TabelaMemoria.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <limits>

namespace {

// The example of the wire protocol, with its line breaks and blanks.
const QByteArray exemplo = R"({"name": "MemTable",
 "fields": [{"name": "T04_NumMaterial", "type": "integer"},
            {"name": "T04_Material", "type": "text", "size": 60},
            {"name": "T04_EstqMinimo", "type": "decimal"},
            {"name": "T05_Validade", "type": "date"},
            {"name": "T04_Desativado", "type": "boolean"},
            {"name": "qTotal", "type": "float"}],
 "rows": [[1, "SABAO LIQUIDO", 10.5, "2025-01-31", false, 0],
          [2, "PAPEL A4", 0, null, false, 0]]}
)";

// The same table as exemplo with every blank and line break dropped. This is the exact byte string
// paraJson is expected to write. The integer field carries no "size" key, the text field keeps
// "size":60, and the null date is written as a bare null.
const QByteArray exemploCompacto =
    R"({"name":"MemTable","fields":[{"name":"T04_NumMaterial","type":"integer"},{"name":"T04_Material","type":"text","size":60},)"
    R"({"name":"T04_EstqMinimo","type":"decimal"},{"name":"T05_Validade","type":"date"},{"name":"T04_Desativado","type":"boolean"},)"
    R"({"name":"qTotal","type":"float"}],"rows":[[1,"SABAO LIQUIDO",10.5,"2025-01-31",false,0],[2,"PAPEL A4",0,null,false,0]]})";

// Reads row 0, field 0. In idaEVolta each table has one field and one row, so this is the only
// value there is.
QVariant umValor(const TabelaMemoria& t) { return t.valorEm(0, 0); }

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data builds a table of rows, and the slot
// of the same name runs once per row and reads its columns with QFETCH.
class TstJson : public QObject {
    Q_OBJECT
private slots:
    void formaExataDoExemplo();
    void idaEVolta_data();
    void idaEVolta();
    void decimaisArredondamNa7aCasa();
    void zeroLinhasENome();
    void ordemDasChavesEChavesDesconhecidas();
    void textoComEscapes();
    void muitasLinhasAleatorias();
    void rejeita_data();
    void rejeita();
    void textoAlteradoNuncaDerruba();
};

// The pretty-printed example must load and then be written back as exemploCompacto byte for byte.
// So blanks and line breaks in the input leave no trace, and key order and number forms are fixed
// by the writer, not copied from the input.
void TstJson::formaExataDoExemplo()
{
    TabelaMemoria t;
    t.carregaJson(exemplo);
    QVERIFY(t.aberta());
    QCOMPARE(t.contaRegistros(), 2);
    // The lower-case name finds T04_Material, so field lookup ignores letter case.
    QCOMPARE(t.campo(u"t04_material").tamanho, 60);
    QCOMPARE(t.campo(u"T04_EstqMinimo").tipo, TipoCampo::Decimal);
    // Decimals are kept scaled by 10^6: 10.5 × 1,000,000 = 10,500,000.
    QCOMPARE(t.comoDecimal(u"T04_ESTQMINIMO").escalado(), 10500000);
    QCOMPARE(t.comoData(u"T05_Validade"), QDate(2025, 1, 31));
    QCOMPARE(t.paraJson(), exemploCompacto);
    // The object form says the same.
    const QJsonObject o = t.paraJsonObjeto();
    QCOMPARE(o.value("name").toString(), QString("MemTable"));
    QCOMPARE(o.value("fields").toArray().at(1).toObject().value("size").toInt(), 60);
    // Only a field with a size set gets a "size" key; the integer field has none.
    QVERIFY(!o.value("fields").toArray().at(0).toObject().contains("size"));
    QCOMPARE(o.value("rows").toArray().at(1).toArray().at(3), QJsonValue(QJsonValue::Null));
    // Comparing with what QJsonDocument parses from the compact text shows that the object form
    // and the text form carry the same keys and values.
    QCOMPARE(o, QJsonDocument::fromJson(exemploCompacto).object());
    // Reading the object form back and writing text must give the compact bytes again, which
    // closes the loop object → table → text.
    TabelaMemoria u;
    u.carregaJsonObjeto(o);
    QCOMPARE(u.paraJson(), exemploCompacto);
}

void TstJson::idaEVolta_data()
{
    // Each row is one field type, one value, the exact text the wire gives that value in a
    // one-field, one-row table, and whether the value also survives the object form unchanged.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QByteArray>("texto");   // the value as the wire writes it
    QTest::addColumn<bool>("viaObjeto");     // also survives the QJsonObject form exactly
    // The enum values travel as int because the test column is typed int; idaEVolta turns them
    // back with TipoCampo(tipo).
    const int I = int(TipoCampo::Inteiro), T = int(TipoCampo::Texto), D = int(TipoCampo::Decimal),
              F = int(TipoCampo::Float), B = int(TipoCampo::Booleano), DT = int(TipoCampo::Data),
              DH = int(TipoCampo::DataHora);
    // Builds a Decimal from its scaled integer: dec(1) is 0.000001 and dec(12345670) is 12.34567.
    auto dec = [](qint64 e) { return QVariant::fromValue(Decimal::deEscalado(e)); };
    QTest::newRow("inteiro") << I << QVariant(qlonglong(-42)) << QByteArray("-42") << true;
    QTest::newRow("inteiro 64 bits") << I << QVariant(std::numeric_limits<qlonglong>::max()) << QByteArray("9223372036854775807") << true;
    QTest::newRow("decimal 0.000001") << D << dec(1) << QByteArray("0.000001") << true;
    QTest::newRow("decimal negativo") << D << dec(-1) << QByteArray("-0.000001") << true;
    // Trailing zeros of the fraction are dropped: 12345670 is 12.345670, written "12.34567".
    QTest::newRow("decimal cinco casas") << D << dec(12345670) << QByteArray("12.34567") << true;
    // A whole decimal is written with no point: 3000000 gives "3".
    QTest::newRow("decimal inteiro") << D << dec(3000000) << QByteArray("3") << true;
    // 123456789012.345678 has 18 significant digits, more than a double holds exactly, so the
    // object form, where a decimal passes through a double, is not expected to keep it.
    QTest::newRow("decimal grande") << D << dec(123456789012345678) << QByteArray("123456789012.345678") << false;
    // The largest decimal, qint64 max 9223372036854775807 divided by 10^6, is written in full as
    // 9223372036854.775807.
    QTest::newRow("decimal maximo") << D << dec(std::numeric_limits<qint64>::max()) << QByteArray("9223372036854.775807") << false;
    QTest::newRow("float") << F << QVariant(0.1) << QByteArray("0.1") << true;
    // A tiny float is written in its short exponent form, not as a long run of zeros.
    QTest::newRow("float pequeno") << F << QVariant(1e-300) << QByteArray("1e-300") << true;
    QTest::newRow("float negativo") << F << QVariant(-123.456) << QByteArray("-123.456") << true;
    QTest::newRow("texto vazio") << T << QVariant(QString("")) << QByteArray(R"("")") << true;
    QTest::newRow("texto acentuado") << T << QVariant(QString("AÇÃO ÁGUA é")) << QByteArray("\"AÇÃO ÁGUA é\"") << true;
    // The quote and the backslash are escaped; the slash is written as it is.
    QTest::newRow("texto aspas e barras") << T << QVariant(QString("a \"b\" \\ c / d")) << QByteArray(R"("a \"b\" \\ c / d")") << true;
    QTest::newRow("texto com controles") << T << QVariant(QString("l1\r\nl2\tx\x01\b\f")) << QByteArray(R"("l1\r\nl2\tx\u0001\b\f")") << true;
    QTest::newRow("texto fora do BMP") << T << QVariant(QString::fromUtf8("caixa 📦")) << QByteArray("\"caixa 📦\"") << true;
    QTest::newRow("verdadeiro") << B << QVariant(true) << QByteArray("true") << true;
    QTest::newRow("falso") << B << QVariant(false) << QByteArray("false") << true;
    QTest::newRow("data") << DT << QVariant(QDate(2025, 1, 31)) << QByteArray(R"("2025-01-31")") << true;
    // Year 1 is padded to four digits.
    QTest::newRow("data antiga") << DT << QVariant(QDate(1, 2, 3)) << QByteArray(R"("0001-02-03")") << true;
    // A date and time is written with a T and whole seconds, and no fraction or zone when the
    // milliseconds are zero.
    QTest::newRow("data e hora") << DH << QVariant(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 58))) << QByteArray(R"("2025-01-31T23:59:58")") << true;
    for (int tipo : {I, T, D, F, B, DT, DH})
        QTest::addRow("nulo %d", tipo) << tipo << QVariant() << QByteArray("null") << true;
}

void TstJson::idaEVolta()
{
    // Builds the one-field table by hand in the order defineCampos, abre, adiciona, defineValor,
    // grava. It writes the table under a given name, checks the value's text and the header, reads
    // the text back and compares.
    QFETCH(int, tipo);
    QFETCH(QVariant, valor);
    QFETCH(QByteArray, texto);
    QFETCH(bool, viaObjeto);
    TabelaMemoria t;
    DefCampo c;
    c.nome = "C";
    c.tipo = TipoCampo(tipo);
    t.defineCampos({c});
    t.abre();
    t.adiciona();
    t.defineValor(u"C", valor);
    t.grava();
    const QByteArray json = t.paraJson("MemTableDet");
    // endsWith checks that the only row holds only this value. On failure the whole text is
    // printed.
    QVERIFY2(json.endsWith("\"rows\":[[" + texto + "]]}"), json.constData());
    QVERIFY(json.startsWith(R"({"name":"MemTableDet","fields":[{"name":"C","type":")"));

    TabelaMemoria u;
    u.carregaJson(json);
    QCOMPARE(u.contaRegistros(), 1);
    // A null must come back as null, not as a default such as 0 or "".
    QCOMPARE(umValor(u).isValid(), valor.isValid());
    if (valor.isValid()) QCOMPARE(umValor(u), valor);
    // Writing the reread table gives the same bytes, so text → table → text is a fixed point for
    // every row.
    QCOMPARE(u.paraJson("MemTableDet"), json);

    // The object form is checked only where viaObjeto says the value fits it exactly.
    if (viaObjeto) {
        TabelaMemoria w;
        w.carregaJsonObjeto(t.paraJsonObjeto());
        if (valor.isValid()) QCOMPARE(umValor(w), valor);
        else QVERIFY(!umValor(w).isValid());
    }
}

void TstJson::decimaisArredondamNa7aCasa()
{
    TabelaMemoria t;
    t.carregaJson(R"({"fields":[{"name":"D","type":"decimal"}],
        "rows":[[1.0000005],[1.0000004],[-1.0000005],[0.123456789],[2.9999995],[1e2],[-0.0],[1.5E-3],[12.34567],[2.666667]]})");
    QStringList r;
    // paraTexto writes the decimal with its trailing zeros dropped, as the wire does.
    for (int i = 0; i < t.contaRegistros(); ++i) r << t.valorEm(i, 0).value<Decimal>().paraTexto();
    QCOMPARE(r.join(" "), QString("1.000001 1 -1.000001 0.123457 3 100 0 0.0015 12.34567 2.666667"));
    // Through the object form a decimal is a double: rounded to 6 places, half away from zero.
    QJsonObject o = QJsonDocument::fromJson(R"({"fields":[{"name":"D","type":"decimal"}],"rows":[[0.30000000000000004],[2.0000005]]})").object();
    t.carregaJsonObjeto(o);
    // The double 0.30000000000000004 rounds at the sixth place to 0.3, scaled 300000.
    QCOMPARE(t.valorEm(0, 0).value<Decimal>().escalado(), 300000);
    // 2.0000005 read as a double is expected to come out as 2.000001, scaled 2000001.
    QCOMPARE(t.valorEm(1, 0).value<Decimal>().escalado(), 2000001);
}

void TstJson::zeroLinhasENome()
{
    // An empty "rows" leaves the table open with its two fields and no row.
    TabelaMemoria t;
    t.carregaJson(R"({"name":"Tabela","fields":[{"name":"A","type":"integer"},{"name":"B","type":"text"}],"rows":[]})");
    QVERIFY(t.aberta());
    QVERIFY(t.vazia());
    QCOMPARE(t.contaCampos(), 2);
    // The loaded name "Tabela" is not written back: without an argument paraJson writes
    // "MemTable". A field with no size gets no "size" key.
    QCOMPARE(t.paraJson(), QByteArray(R"({"name":"MemTable","fields":[{"name":"A","type":"integer"},{"name":"B","type":"text"}],"rows":[]})"));
    // A closed table still says its fields, with no row.
    t.fecha();
    // fecha keeps the field list, so a closed table still writes its fields and an empty rows
    // list.
    QCOMPARE(t.paraJson("X"), QByteArray(R"({"name":"X","fields":[{"name":"A","type":"integer"},{"name":"B","type":"text"}],"rows":[]})"));
    QCOMPARE(t.paraJsonObjeto().value("rows").toArray().size(), 0);
    // No field at all.
    TabelaMemoria v;
    // An empty "fields" list is valid too: the table opens with no field.
    v.carregaJson(R"({"fields":[],"rows":[]})");
    QVERIFY(v.aberta());
    QCOMPARE(v.contaCampos(), 0);
}

void TstJson::ordemDasChavesEChavesDesconhecidas()
{
    // Top-level keys may come in any order, and unknown keys such as "extra" and "comentario" are
    // skipped whatever they hold. A null "size" is accepted, and the type name "TEXT" is matched
    // without regard to case.
    TabelaMemoria t;
    t.carregaJson(R"({"rows":[[1,"x"]],"extra":{"a":[1,2,{"b":null}]},"fields":[{"type":"integer","name":"A","size":null},
        {"name":"B","type":"TEXT","comentario":"ignorado"}],"name":"Tabela"})");
    QCOMPARE(t.contaRegistros(), 1);
    // "b" finds field B: lookups ignore case here too.
    QCOMPARE(t.comoTexto(u"b"), QString("x"));
    QCOMPARE(t.campo(u"B").tipo, TipoCampo::Texto);
    // Integers written with a fraction of zero or an exponent are integers; dates and times in the accepted variants.
    t.carregaJson(R"({"fields":[{"name":"I","type":"integer"},{"name":"H","type":"datetime"}],
        "rows":[[3.0,"2025-01-31 10:11:12"],[1e3,"2025-01-31T10:11:12.5"],[-0,"2025-01-31"]]})");
    // 3.0 is read as the integer 3, 1e3 as 1000, and -0 as 0.
    QCOMPARE(t.valorEm(0, 0), QVariant(qlonglong(3)));
    QCOMPARE(t.valorEm(1, 0), QVariant(qlonglong(1000)));
    // A datetime may use a blank instead of T. A fraction .5 becomes 500 ms, and a bare date means
    // midnight.
    QCOMPARE(t.valorEm(0, 1).toDateTime(), QDateTime(QDate(2025, 1, 31), QTime(10, 11, 12)));
    QCOMPARE(t.valorEm(1, 1).toDateTime(), QDateTime(QDate(2025, 1, 31), QTime(10, 11, 12, 500)));
    QCOMPARE(t.valorEm(2, 1).toDateTime(), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
}

void TstJson::textoComEscapes()
{
    TabelaMemoria t;
    t.carregaJson(R"({"fields":[{"name":"T","type":"text"}],
        "rows":[["\u00c1GUA \"x\" \/ \\"],["\ud83d\udce6"],["\ud83d"],["tab\there"]]})");
    QCOMPARE(t.valorEm(0, 0).toString(), QString("ÁGUA \"x\" / \\"));
    QCOMPARE(t.valorEm(1, 0).toString(), QString::fromUtf8("📦"));
    QCOMPARE(t.valorEm(2, 0).toString(), QString(QChar(0xFFFD)));   // a lone surrogate is replaced
    QCOMPARE(t.valorEm(3, 0).toString(), QString("tab\there"));
}

void TstJson::muitasLinhasAleatorias()
{
    // A fixed seed of 7 makes every run build the same 2000 rows.
    QRandomGenerator rnd(7);
    TabelaMemoria t;
    t.carregaJson(R"({"fields":[{"name":"I","type":"integer"},{"name":"T","type":"text","size":30},{"name":"D","type":"decimal"},
        {"name":"F","type":"float"},{"name":"B","type":"boolean"},{"name":"Dt","type":"date"},{"name":"Dh","type":"datetime"}],"rows":[]})");
    // The rows are added inside a batch. sinaisEAtualizacaoEmLote shows that signals are held
    // until terminaAtualizacao.
    t.iniciaAtualizacao();
    for (int i = 0; i < 2000; ++i) {
        t.adiciona();
        // bounded(6) == 0 makes about one value in six null, in every column.
        auto talvez = [&](const QVariant& v) { return rnd.bounded(6) == 0 ? QVariant() : v; };
        // generate64 covers the whole qint64 range, negatives and extremes included.
        t.defineValor(u"I", talvez(qlonglong(rnd.generate64())));
        QString s;
        // Texts of 0 to 11 characters, with code points 1 to 0x2FE. These include control
        // characters and accented Latin letters, so the escaping rules are exercised.
        for (int k = 0, n = rnd.bounded(12); k < n; ++k) s += QChar(char16_t(rnd.bounded(1, 0x2FF)));
        t.defineValor(u"T", talvez(s));
        // generate64() >> 2 gives 0 to 2^62-1. Subtracting 2^61 gives -2^61 to 2^61-1 scaled
        // units, which is decimals of both signs up to about 2.3e12.
        t.defineValor(u"D", talvez(QVariant::fromValue(Decimal::deEscalado(qint64(rnd.generate64() >> 2) - (qint64(1) << 61)))));
        // generateDouble() lies in [0, 1), so F lies in [-5e5, 5e5).
        t.defineValor(u"F", talvez(rnd.generateDouble() * 1e6 - 5e5));
        t.defineValor(u"B", talvez(rnd.bounded(2) == 1));
        // Dates from 2000-01-01 up to 19999 days later.
        t.defineValor(u"Dt", talvez(QDate(2000, 1, 1).addDays(rnd.bounded(20000))));
        t.defineValor(u"Dh", talvez(QDateTime(QDate(2000, 1, 1).addDays(rnd.bounded(20000)), QTime(rnd.bounded(24), rnd.bounded(60), rnd.bounded(60)))));
        t.grava();
    }
    t.terminaAtualizacao();
    const QByteArray json = t.paraJson();
    // Qt's own reader must parse the output, not only TabelaMemoria.
    QVERIFY(!QJsonDocument::fromJson(json).isNull());   // a standard reader accepts it
    TabelaMemoria u;
    u.carregaJson(json);
    // Equal output after a reread means every type and every null survived the text form exactly.
    QCOMPARE(u.paraJson(), json);
    // A step of 97 samples about 21 of the 2000 rows.
    for (int r = 0; r < t.contaRegistros(); r += 97)
        for (int c = 0; c < t.contaCampos(); ++c) QCOMPARE(u.valorEm(r, c), t.valorEm(r, c));
    TabelaMemoria w;
    w.carregaJsonObjeto(t.paraJsonObjeto());
    for (int r = 0; r < t.contaRegistros(); r += 97) {
        // Column 2 is the decimal D, checked apart because the object form carries it as a double.
        for (int c : {0, 1, 3, 4, 5, 6}) QCOMPARE(w.valorEm(r, c), t.valorEm(r, c));
        // A decimal in the object form passes through a double: within its precision.
        const QVariant a = w.valorEm(r, 2), b = t.valorEm(r, 2);
        // Null must stay null in the object form.
        QCOMPARE(a.isValid(), b.isValid());
        if (a.isValid()) QVERIFY(std::abs(a.value<Decimal>().paraDouble() - b.value<Decimal>().paraDouble()) <= std::abs(b.toDouble()) * 1e-15 + 1e-4);
    }
}

void TstJson::rejeita_data()
{
    // Each row is a malformed text and a piece that the Portuguese error message must contain.
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("trecho");   // part of the Portuguese message
    // umCampo is a valid one-integer-field prefix that stops just before the rows value, which
    // each row completes.
    const QByteArray umCampo = R"({"fields":[{"name":"A","type":"integer"}],"rows":)";
    QTest::newRow("vazio") << QByteArray() << "não é um objeto JSON";
    QTest::newRow("nao e JSON") << QByteArray("isto não é JSON") << "não é um objeto JSON";
    QTest::newRow("lista no topo") << QByteArray("[]") << "não é um objeto JSON";
    QTest::newRow("JSON truncado") << QByteArray(R"({"fields":[{"name":"A","type":"integer"}],"rows":[[1)") << "termina antes do fim";
    // The comma before ] leaves a second element that is not a list. Rows are counted from 1 in
    // messages.
    QTest::newRow("virgula sobrando") << QByteArray(umCampo + "[[1],]}") << "a linha 2 não é uma lista";
    // The position is zero-based. In {"fields":[] "rows", offset 12 is the blank and offset 13 is
    // the quote where a comma was due.
    QTest::newRow("virgula faltando") << QByteArray(R"({"fields":[] "rows":[]})") << "JSON malformado na posição 13";
    QTest::newRow("lixo depois") << QByteArray(umCampo + "[]} x") << "JSON malformado na posição";
    QTest::newRow("aspas simples") << QByteArray(R"({'fields':[]})") << "JSON malformado";
    QTest::newRow("texto sem fim") << QByteArray(R"({"fields":[{"name":"A)") << "termina antes do fim";
    QTest::newRow("controle cru no texto") << QByteArray("{\"fields\":[{\"name\":\"A\x01\",\"type\":\"text\"}],\"rows\":[]}") << "caractere de controle";
    QTest::newRow("escape invalido") << QByteArray(R"({"fields":[{"name":"\q","type":"text"}],"rows":[]})") << "JSON malformado";
    // A number with a leading zero, 01, is not JSON.
    QTest::newRow("numero malformado") << QByteArray(umCampo + "[[01]]}") << "JSON malformado";
    QTest::newRow("sem fields") << QByteArray(R"({"rows":[]})") << "falta a lista de campos";
    QTest::newRow("sem rows") << QByteArray(R"({"fields":[]})") << "falta a lista de linhas";
    QTest::newRow("fields nao lista") << QByteArray(R"({"fields":{"name":"A"},"rows":[]})") << "\"fields\" deve ser uma lista";
    QTest::newRow("campo nao objeto") << QByteArray(R"({"fields":["A"],"rows":[]})") << "deve ser um objeto";
    QTest::newRow("campo sem nome") << QByteArray(R"({"fields":[{"type":"text"}],"rows":[]})") << "campo sem nome";
    QTest::newRow("campo sem tipo") << QByteArray(R"({"fields":[{"name":"A"}],"rows":[]})") << "o campo \"A\" não tem tipo";
    QTest::newRow("tipo desconhecido") << QByteArray(R"({"fields":[{"name":"A","type":"money"}],"rows":[]})") << "tipo de campo desconhecido \"money\"";
    QTest::newRow("tamanho negativo") << QByteArray(R"({"fields":[{"name":"A","type":"text","size":-1}],"rows":[]})") << "tamanho de campo inválido";
    // The names A and a clash because names are compared without case.
    QTest::newRow("campo repetido sem caixa") << QByteArray(R"({"fields":[{"name":"A","type":"text"},{"name":"a","type":"text"}],"rows":[]})") << "aparece duas vezes";
    QTest::newRow("rows nao lista") << QByteArray(umCampo + "{}}") << "\"rows\" deve ser uma lista";
    QTest::newRow("linha nao lista") << QByteArray(umCampo + "[1]}") << "a linha 1 não é uma lista";
    // Rows shorter than the field list are refused, with the count found and the count expected.
    QTest::newRow("linha curta") << QByteArray(umCampo + "[[1],[]]}") << "a linha 2 tem 0 valores; são esperados 1";
    QTest::newRow("linha longa") << QByteArray(umCampo + "[[1,2]]}") << "a linha 1 tem mais valores que os 1 campos";
    QTest::newRow("texto em inteiro") << QByteArray(umCampo + "[[\"1\"]]}") << "linha 1, campo \"A\": o valor deve ser um número inteiro";
    QTest::newRow("fracao em inteiro") << QByteArray(umCampo + "[[1.5]]}") << "o valor deve ser um número inteiro";
    // Twenty digits lie beyond qint64, so the value is refused as an integer, not wrapped.
    QTest::newRow("inteiro grande demais") << QByteArray(umCampo + "[[99999999999999999999]]}") << "o valor deve ser um número inteiro";
    QTest::newRow("booleano em inteiro") << QByteArray(umCampo + "[[true]]}") << "o valor deve ser um número inteiro";
    QTest::newRow("lista em inteiro") << QByteArray(umCampo + "[[[1]]]}") << "o valor deve ser um número inteiro";
    QTest::newRow("numero em texto") << QByteArray(R"({"fields":[{"name":"T","type":"text"}],"rows":[[1]]})") << "campo \"T\": o valor deve ser um texto";
    QTest::newRow("numero em booleano") << QByteArray(R"({"fields":[{"name":"B","type":"boolean"}],"rows":[[1]]})") << "o valor deve ser true ou false";
    // The reader wants ISO dates, though defineValor accepts dd/mm/yyyy (see conversoes).
    QTest::newRow("data brasileira") << QByteArray(R"({"fields":[{"name":"D","type":"date"}],"rows":[["31/01/2025"]]})") << "o valor deve ser uma data \"aaaa-mm-dd\"";
    // 2025-02-30 has the right form but is not a real day.
    QTest::newRow("data inexistente") << QByteArray(R"({"fields":[{"name":"D","type":"date"}],"rows":[["2025-02-30"]]})") << "uma data";
    QTest::newRow("hora invalida") << QByteArray(R"({"fields":[{"name":"D","type":"datetime"}],"rows":[["2025-01-31T25:00:00"]]})") << "data e hora";
    // A decimal given as a JSON string is refused, though defineValor accepts decimal text.
    QTest::newRow("texto em decimal") << QByteArray(R"({"fields":[{"name":"D","type":"decimal"}],"rows":[["1.5"]]})") << "o valor deve ser um número";
    // 1e27 is beyond the decimal range, whose largest value is about 9.2e12.
    QTest::newRow("decimal fora do intervalo") << QByteArray(R"({"fields":[{"name":"D","type":"decimal"}],"rows":[[1e27]]})") << "fora do intervalo";
}

void TstJson::rejeita()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, trecho);
    // Loads the example and moves to row 1 first, so after a refusal both the rows and the cursor
    // can be checked as unchanged.
    TabelaMemoria t;
    t.carregaJson(exemplo);
    t.vaiPara(1);
    try {
        t.carregaJson(texto);
        QFAIL("malformed text must be refused");
    } catch (const ErroVorrelo& e) {
        // Every refusal shares this prefix; the row's piece is checked after it.
        QVERIFY2(e.mensagem().startsWith("Texto de tabela inválido: "), qPrintable(e.mensagem()));
        QVERIFY2(e.mensagem().contains(trecho), qPrintable(e.mensagem()));
    }
    // Nothing was lost: the table holds what it held.
    QCOMPARE(t.paraJson(), exemploCompacto);
    QCOMPARE(t.linhaAtual(), 1);
}

// The server reads texts sent by clients: any damage to a valid text is either read or refused with a
// message, never a crash, and a refused text leaves the table as it was.
void TstJson::textoAlteradoNuncaDerruba()
{
    // A fixed seed of 11 makes 3000 damaged copies of the example. Each has one to three damages:
    // a byte replaced by a JSON-significant symbol, 1 to 4 bytes removed, or the tail cut off.
    QRandomGenerator rnd(11);
    // The symbols are the structural characters, digits, the letters of true, false, null and
    // exponents, a backslash, a blank, the control 0x01, and 0xff, which is not valid UTF-8.
    const QByteArray simbolos = "{}[]\",:-.0123456789eEtfnul\\ \x01\xff";
    int lidos = 0, recusados = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray t = exemplo;
        // The loop stops early if a cut has left the text empty.
        for (int k = 0, n = 1 + rnd.bounded(3); k < n && !t.isEmpty(); ++k) {
            const int pos = rnd.bounded(int(t.size()));
            switch (rnd.bounded(3)) {
            case 0: t[pos] = simbolos[rnd.bounded(int(simbolos.size()))]; break;
            case 1: t.remove(pos, 1 + rnd.bounded(4)); break;
            default: t.truncate(pos);
            }
        }
        TabelaMemoria tab;
        // Each round starts from known content, so a refused text can be checked to leave it
        // untouched.
        tab.carregaJson(exemploCompacto);
        try {
            tab.carregaJson(t);
            ++lidos;
        } catch (const ErroVorrelo& e) {
            QVERIFY(e.mensagem().startsWith("Texto de tabela inválido: "));
            QCOMPARE(tab.paraJson(), exemploCompacto);
            ++recusados;
        }
    }
    // Texts that are read are only counted. At least one refusal shows that the damage reached the
    // reader.
    QVERIFY(recusados > 0);
    Q_UNUSED(lidos);
}

QTEST_GUILESS_MAIN(TstJson)
#include "tst_json.moc"
