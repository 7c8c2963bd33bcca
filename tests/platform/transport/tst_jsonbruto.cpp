// The JSON scanner that finds the members of an answer without building Qt values (JsonBruto) and the
// answer reader built on it (Envelope::leRespostaBruta): what it takes, what it refuses, the exact spans
// it hands over, and agreement with Qt's reader on every answer the server can write.
#include "platform/transport/Envelope.h"
#include "platform/transport/JsonBruto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Runs JsonBruto and the Envelope answer readers under Qt Test, where each *_data slot supplies
// rows that the slot of the same name fetches and checks. valida and concordaComQt copy every
// tested prefix into a heap buffer of exactly that size and check whether it is still accepted.
// membros checks the listed spans, the optional descent into one named member, and that each span
// points into the input. concordaComQt builds random objects with aleatorio, writes them through
// QJsonDocument and compares each decoded span with Qt's value. respostaBruta compares
// leRespostaBruta, leResposta and the local pelaQt reading row by row, and corpoComTabelasEmTexto
// checks that corpoPedido splices table texts in unchanged.
QByteArray aninhado(int niveis)
{
    // niveis opening brackets followed by as many closing ones, so 3 gives "[[[]]]" and the depth
    // equals niveis; valida_data uses it on both sides of the depth limit.
    return QByteArray(niveis, '[') + QByteArray(niveis, ']');
}

// "nome=valor" for each member, "|" between them (the spans as they stand).
QString lista(const std::vector<JsonBruto::Membro>& membros)
{
    QStringList l;
    for (const auto& m : membros)
        l << m.nome + QLatin1Char('=') + QString::fromUtf8(m.valor.toByteArray());
    // An empty vector gives an empty string, which is what rows with no members expect.
    return l.join(QLatin1Char('|'));
}

// A random JSON value as Qt builds it: texts with quotes, backslashes, brackets, control characters
// and characters beyond the BMP; numbers whole and fractional; nested lists and objects.
QJsonValue aleatorio(QRandomGenerator& g, int nivel)
{
    // Fragments that would end a span if a string were misread (quotes, brackets, commas), raw
    // control characters that Qt must escape, multi-byte UTF-8 including a character outside the
    // BMP, and a literal backslash sequence that Qt writes with the backslash escaped.
    static const QStringList pedacos{"a", "\"", "\\", "]", "}", "[", "{", ",", ":", " ", "\t", "\n", "\r",
                                     QString(QChar(1)), "ç", "€", QStringLiteral("\U0001F600"), "/", "\\u0041"};
    auto texto = [&] {
        QString t;
        // Zero to five fragments, so empty texts and empty member names also occur.
        const int n = int(g.bounded(6));
        for (int i = 0; i < n; ++i)
            t += pedacos[int(g.bounded(pedacos.size()))];
        return t;
    };
    // From depth 4 on only the five scalar cases can come up, so a container is never built below
    // depth 3 and the recursion stops.
    switch (nivel > 3 ? g.bounded(5) : g.bounded(7)) {
    case 0: return QJsonValue();
    case 1: return g.bounded(2) == 0;
    // bounded(2000000) gives 0 to 1999999, so whole numbers run from -1000000 to 999999.
    case 2: return qint64(g.bounded(2000000)) - 1000000;
    // The divisor is a power of two, so every value is an exact binary fraction: 1 gives (1 -
    // 500000) / 128 = -3906.2421875.
    case 3: return (double(g.bounded(1000000)) - 500000.0) / 128.0;
    case 4: return texto();
    case 5: {
        QJsonArray a;
        const int n = int(g.bounded(4));
        for (int i = 0; i < n; ++i)
            a.append(aleatorio(g, nivel + 1));
        return a;
    }
    default: {
        QJsonObject o;
        const int n = int(g.bounded(4));
        for (int i = 0; i < n; ++i)
            o.insert(texto(), aleatorio(g, nivel + 1));
        return o;
    }
    }
}

// The envelope as Qt's reader takes it (how answers were read before the scanner), for comparison.
struct LidaPelaQt {
    // Becomes true only on the last line of pelaQt, after ok and the member that ok calls for have
    // both passed; an earlier return leaves every field at its default.
    bool valida = false;
    bool ok = false;
    QJsonObject params;
    QString erro;
};
LidaPelaQt pelaQt(const QByteArray& corpo)
{
    LidaPelaQt r;
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(corpo, &e);
    // QJsonDocument::object() returns an empty object when the document is not an object, so
    // reading o before the checks below does no harm.
    const QJsonObject o = d.object();
    if (e.error != QJsonParseError::NoError || !d.isObject() || !o.value("ok").isBool())
        return r;
    r.ok = o.value("ok").toBool();
    // A success needs "params" to be an object and a failure needs "erro" to be a string; the
    // other member is not looked at.
    if (r.ok ? !o.value("params").isObject() : !o.value("erro").isString())
        return r;
    // Both are read whatever ok is; the one that is absent comes back as an empty object or
    // string, which is what the comparisons in respostaBruta expect.
    r.params = o.value("params").toObject();
    r.erro = o.value("erro").toString();
    r.valida = true;
    return r;
}

} // namespace

// QTest runs each test slot once per row added by its *_data slot, with the row's columns read
// through QFETCH or QTEST.
class TestJsonBruto : public QObject {
    Q_OBJECT
private slots:
    void valida_data();
    void valida();
    void membros_data();
    void membros();
    void repetidosEInterno();
    void concordaComQt();
    void respostaBruta_data();
    void respostaBruta();
    void corpoComTabelasEmTexto();
};

// Each row pairs a text with whether JsonBruto::valida must accept it. The refused rows cover
// truncation, grammar slips, unknown and short escapes, number forms outside the grammar, wrong
// literals, depth and malformed UTF-8.
void TestJsonBruto::valida_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("valido");

    // Taken.
    QTest::newRow("objeto vazio") << QByteArray("{}") << true;
    QTest::newRow("lista vazia") << QByteArray("[]") << true;
    QTest::newRow("brancos em toda parte") << QByteArray(" \t\r\n{ \"a\" :\t[ 1 ,\r\n-2.5e+3 , 0 , -0 , 0.0 , 1E9 ] ,\n\"b\":{ } }\r\n ") << true;
    QTest::newRow("literais") << QByteArray(R"([true,false,null])") << true;
    QTest::newRow("aspas e colchetes escapados") << QByteArray(R"({"a":"\"]}\\","b":["[{\"}"]})") << true;
    QTest::newRow("barra final escapada") << QByteArray(R"(["\\"])") << true;
    QTest::newRow("todos os escapes") << QByteArray(R"(["\"\\\/\b\f\n\r\t"])") << true;
    QTest::newRow("escapes unicode") << QByteArray(R"(["\u00e7\u00C7\uD83D\uDE00"])") << true;
    QTest::newRow("substituto sozinho") << QByteArray(R"(["\ud800"])") << true;   // Qt's reader takes it too
    QTest::newRow("utf-8") << QByteArray("[\"ação € \xF0\x9F\x98\x80\"]") << true;
    // The UTF-8 byte order mark is accepted before the value; valida() strips it too before
    // deciding whether the text starts a container.
    QTest::newRow("marca de ordem utf-8") << QByteArray("\xEF\xBB\xBF{}") << true;
    QTest::newRow("texto sozinho") << QByteArray(R"("abc")") << true;
    QTest::newRow("número sozinho") << QByteArray("-12.5e-3") << true;
    // Together with the 1025 row below, this pins the depth limit: 1024 nested lists are accepted
    // and one more level is refused.
    QTest::newRow("1024 níveis") << aninhado(1024) << true;

    // Refused.
    QTest::newRow("vazio") << QByteArray() << false;
    QTest::newRow("só brancos") << QByteArray(" \n") << false;
    QTest::newRow("objeto aberto") << QByteArray("{") << false;
    QTest::newRow("membro sem valor") << QByteArray(R"({"a"})") << false;
    QTest::newRow("valor faltando") << QByteArray(R"({"a":})") << false;
    QTest::newRow("sem dois-pontos") << QByteArray(R"({"a" 1})") << false;
    QTest::newRow("vírgula final no objeto") << QByteArray(R"({"a":1,})") << false;
    QTest::newRow("vírgula final na lista") << QByteArray("[1,]") << false;
    QTest::newRow("sem vírgula") << QByteArray("[1 2]") << false;
    QTest::newRow("lista fechada com chave") << QByteArray("[1}") << false;
    QTest::newRow("objeto fechado com colchete") << QByteArray(R"({"a":1])") << false;
    QTest::newRow("lista vazia fechada com chave") << QByteArray("[}") << false;
    QTest::newRow("nome sem aspas") << QByteArray("{a:1}") << false;
    QTest::newRow("aspas simples") << QByteArray("{'a':1}") << false;
    QTest::newRow("texto sem fim") << QByteArray(R"(["abc])") << false;
    QTest::newRow("escape no fim") << QByteArray("[\"abc\\") << false;
    QTest::newRow("escape desconhecido") << QByteArray(R"(["\x41"])") << false;
    QTest::newRow("unicode curto") << QByteArray(R"(["\u12"])") << false;
    QTest::newRow("unicode não hexadecimal") << QByteArray(R"(["\u12G4"])") << false;
    QTest::newRow("tabulação crua no texto") << QByteArray("[\"a\tb\"]") << false;
    QTest::newRow("quebra crua no texto") << QByteArray("[\"a\nb\"]") << false;
    QTest::newRow("zero à esquerda") << QByteArray("[01]") << false;
    QTest::newRow("ponto sem fração") << QByteArray("[1.]") << false;
    QTest::newRow("fração sem inteiro") << QByteArray("[.5]") << false;
    QTest::newRow("só o sinal") << QByteArray("[-]") << false;
    QTest::newRow("sinal de mais") << QByteArray("[+1]") << false;
    QTest::newRow("expoente vazio") << QByteArray("[1e]") << false;
    QTest::newRow("expoente só com sinal") << QByteArray("[1e+]") << false;
    QTest::newRow("NaN") << QByteArray("[NaN]") << false;
    QTest::newRow("literal cortado") << QByteArray("[tru]") << false;
    QTest::newRow("literal com sobra") << QByteArray("[truex]") << false;
    QTest::newRow("literal em maiúsculas") << QByteArray("[True]") << false;
    QTest::newRow("dois valores") << QByteArray("{} {}") << false;
    QTest::newRow("lixo no fim") << QByteArray("{}x") << false;
    QTest::newRow("1025 níveis") << aninhado(1025) << false;
    QTest::newRow("utf-8 longo demais") << QByteArray("[\"\xC0\x80\"]") << false;
    QTest::newRow("utf-8 longo de 3") << QByteArray("[\"\xE0\x80\xAF\"]") << false;
    QTest::newRow("utf-8 substituto") << QByteArray("[\"\xED\xA0\x80\"]") << false;
    QTest::newRow("utf-8 além de U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]") << false;
    QTest::newRow("utf-8 F5") << QByteArray("[\"\xF5\x80\x80\x80\"]") << false;
    QTest::newRow("continuação solta") << QByteArray("[\"\x80\"]") << false;
    QTest::newRow("utf-8 cortado") << QByteArray("[\"\xE2\x82\"]") << false;
    QTest::newRow("utf-8 cortado no fim") << QByteArray("[\"\xC3") << false;
    // The explicit size of 7 keeps the NUL and the bytes after it; the constructor without a size
    // would stop at the NUL.
    QTest::newRow("byte nulo") << QByteArray("[\"a\0b\"]", 7) << false;
}

void TestJsonBruto::valida()
{
    QFETCH(QByteArray, texto);
    QFETCH(bool, valido);
    QCOMPARE(JsonBruto::valida(texto), valido);
    // Every cut of the text, in a buffer of exactly its size (a sanitizer build sees any read past the
    // end). A cut of a valid list or object is valid only when no more than blanks were cut off.
    qsizetype fim = texto.size();
    // fim drops trailing blanks only. For "{} \n" it ends at 2, so cuts of length 2 and 3 must be
    // valid and cuts of 0 and 1 must not.
    while (fim > 0 && QByteArrayView(" \t\r\n").contains(texto[fim - 1]))
        --fim;
    // The cut check applies only to lists and objects, because a cut of a lone number such as
    // "-12.5e-" can still be a complete number, or no longer one, depending on where it falls.
    const QByteArray inicio = texto.startsWith("\xEF\xBB\xBF") ? texto.mid(3).trimmed() : texto.trimmed();
    const bool conteiner = inicio.startsWith('{') || inicio.startsWith('[');
    for (qsizetype corte = 0; corte < texto.size(); ++corte) {
        // At least one byte is allocated so the empty cut still has a real pointer; memcpy of zero
        // bytes then copies nothing.
        const std::unique_ptr<char[]> pedaco(new char[size_t(std::max<qsizetype>(corte, 1))]);
        std::memcpy(pedaco.get(), texto.constData(), size_t(corte));
        const bool cortado = JsonBruto::valida(QByteArrayView(pedaco.get(), corte));
        // Cuts of refused texts, and of texts that are not containers, are scanned only to catch
        // crashes and overreads; no verdict is checked for them.
        if (valido && conteiner)
            QCOMPARE(cortado, corte >= fim);
    }
}

void TestJsonBruto::membros_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("leitura");   // JsonBruto::Leitura
    QTest::addColumn<QString>("membros");
    QTest::addColumn<QString>("internos");   // of "params"

    // Leitura values are stored as int so the enum can travel through a QTest column.
    const int valida = int(JsonBruto::Leitura::Valida), invalida = int(JsonBruto::Leitura::Invalida),
              naoObjeto = int(JsonBruto::Leitura::NaoObjeto);
    // The string "A\"]}" holds an escaped quote and closing brackets; the spans of Tabela and
    // params must still end at the real closing braces.
    QTest::newRow("resposta com tabela")
        << QByteArray(R"({"ok":true,"params":{"Tabela":{"name":"Tabela","rows":[["A\"]}",1]]},"Resposta":"x"}})") << valida
        << R"(ok=true|params={"Tabela":{"name":"Tabela","rows":[["A\"]}",1]]},"Resposta":"x"})"
        << R"(Tabela={"name":"Tabela","rows":[["A\"]}",1]]}|Resposta="x")";
    // A span keeps the blanks inside a value but none around it: params starts at its opening
    // brace and N at the minus sign.
    QTest::newRow("brancos fora dos trechos")
        << QByteArray("{ \"ok\" :\ttrue ,\r\n\"params\" : { \"T\" : { \"x\" : [ 1 ] } ,\"N\":\n-1.5e2 } }\n") << valida
        << "ok=true|params={ \"T\" : { \"x\" : [ 1 ] } ,\"N\":\n-1.5e2 }"
        << "T={ \"x\" : [ 1 ] }|N=-1.5e2";
    QTest::newRow("nomes com escapes")
        << QByteArray(R"({"params":{"Tab\u0065la":null,"a\"b":1,"\u00e7":2}})") << valida
        << R"(params={"Tab\u0065la":null,"a\"b":1,"\u00e7":2})"
        << "Tabela=null|a\"b=1|ç=2";
    QTest::newRow("nome vazio") << QByteArray(R"({"":1})") << valida << "=1" << "";
    // A "params" that is not an object is still listed among the top members, yields no inner
    // members, and the reading stays Valida.
    QTest::newRow("params que não é objeto") << QByteArray(R"({"params":[1]})") << valida << "params=[1]" << "";
    QTest::newRow("objeto vazio") << QByteArray(" {} ") << valida << "" << "";
    // A top-level list is valid but gives NaoObjeto, while a text or number at the top gives
    // Invalida even though each is valid JSON by itself.
    QTest::newRow("lista no topo") << QByteArray(R"([{"ok":true}])") << naoObjeto << "" << "";
    QTest::newRow("lista malformada no topo") << QByteArray("[1,") << invalida << "" << "";
    QTest::newRow("texto no topo") << QByteArray(R"("ok")") << invalida << "" << "";
    QTest::newRow("número no topo") << QByteArray("1") << invalida << "" << "";
    QTest::newRow("vazio") << QByteArray() << invalida << "" << "";
    // An error anywhere gives Invalida, whether inside a nested table or after params has been
    // read, and no members are expected in either list.
    QTest::newRow("erro dentro da tabela")
        << QByteArray(R"({"ok":true,"params":{"Tabela":{"rows":[[1,]]}}})") << invalida << "" << "";
    QTest::newRow("erro depois de params")
        << QByteArray(R"({"params":{"Tabela":{}},"ok":tru})") << invalida << "" << "";
}

void TestJsonBruto::membros()
{
    QFETCH(QByteArray, texto);
    std::vector<JsonBruto::Membro> saida, internos;
    // u"params" names the member whose own members go into internos.
    const JsonBruto::Leitura l = JsonBruto::membros(texto, saida, u"params", &internos);
    QTEST(int(l), "leitura");
    QTEST(lista(saida), "membros");
    QTEST(lista(internos), "internos");
    // The spans point into the text, and their kinds match their first byte.
    for (const auto& m : saida) {
        // The span must lie inside texto's buffer, which shows that membros hands out views into
        // the input rather than copies.
        QVERIFY(m.valor.data() >= texto.constData() && m.valor.data() + m.valor.size() <= texto.constData() + texto.size());
        JsonBruto::Tipo t;
        // The second argument of valida reports the kind of the value, which must agree with the
        // kind membros recorded for it.
        QVERIFY(JsonBruto::valida(m.valor, &t));
        QCOMPARE(int(t), int(m.tipo));
    }
}

void TestJsonBruto::repetidosEInterno()
{
    // A name that repeats is listed each time; busca takes the last, as Qt's reader keeps the last.
    const QByteArray texto = R"({"a":1,"params":{"x":1},"a":"dois","params":{"y":2,"y":3}})";
    std::vector<JsonBruto::Membro> saida, internos;
    QCOMPARE(JsonBruto::membros(texto, saida, u"params", &internos), JsonBruto::Leitura::Valida);
    // Both "a" members and both "params" members are kept, giving four.
    QCOMPARE(saida.size(), size_t(4));
    QCOMPARE(JsonBruto::busca(saida, u"a")->valor.toByteArray(), QByteArray("\"dois\""));
    // Only the last "params" is entered, so x from the first one is absent, while the repeated y
    // inside it is listed twice.
    QCOMPARE(lista(internos), QString("y=2|y=3"));
    QCOMPARE(JsonBruto::busca(internos, u"y")->valor.toByteArray(), QByteArray("3"));
    QCOMPARE(JsonBruto::busca(internos, u"Y"), nullptr);   // names are exact
    const QJsonObject qt = QJsonDocument::fromJson(texto).object();
    // decodifica turns a span into a QJsonValue; on repeated names it must agree with the value Qt
    // keeps.
    QCOMPARE(JsonBruto::decodifica(JsonBruto::busca(saida, u"a")->valor), qt.value("a"));
    QCOMPARE(JsonBruto::decodifica(JsonBruto::busca(internos, u"y")->valor), qt.value("params").toObject().value("y"));

    // Without a name to go into, only the top members.
    QCOMPARE(JsonBruto::membros(texto, saida), JsonBruto::Leitura::Valida);
    QCOMPARE(saida.size(), size_t(4));
}

void TestJsonBruto::concordaComQt()
{
    // Texts Qt writes (compact and indented): taken whole, every member's span decodes to Qt's value,
    // and no cut of the text is taken unless only blanks were cut off.
    QRandomGenerator g(20240131);
    for (int i = 0; i < 300; ++i) {
        QJsonObject o;
        // One to five members named m0 to m4, all distinct, so the number of spans must equal
        // o.size().
        const int n = 1 + int(g.bounded(5));
        for (int k = 0; k < n; ++k)
            o.insert(QStringLiteral("m%1").arg(k), aleatorio(g, 0));
        for (const auto formato : {QJsonDocument::Compact, QJsonDocument::Indented}) {
            const QByteArray texto = QJsonDocument(o).toJson(formato);
            std::vector<JsonBruto::Membro> saida;
            QCOMPARE(JsonBruto::membros(texto, saida), JsonBruto::Leitura::Valida);
            QCOMPARE(qsizetype(saida.size()), o.size());
            for (const auto& m : saida)
                QCOMPARE(JsonBruto::decodifica(m.valor), o.value(m.nome));
            const qsizetype fim = texto.trimmed().size();
            // Fixed cuts cover the empty prefix, a single byte, one byte short of the end, the
            // exact end and the whole text; 40 random cuts are added.
            QList<qsizetype> cortes{0, 1, fim - 1, fim, texto.size()};
            for (int k = 0; k < 40; ++k)
                cortes << qsizetype(g.bounded(int(texto.size())));
            for (const qsizetype corte : cortes) {
                // A buffer of exactly that size, so a sanitizer build sees any read past the end.
                const std::unique_ptr<char[]> pedaco(new char[size_t(std::max<qsizetype>(corte, 1))]);
                std::memcpy(pedaco.get(), texto.constData(), size_t(corte));
                // Qt always writes an object here, so the rule holds for every cut: valid exactly
                // when nothing but trailing blanks was cut off.
                QCOMPARE(JsonBruto::valida(QByteArrayView(pedaco.get(), corte)), corte >= fim);
            }
        }
    }
}

void TestJsonBruto::respostaBruta_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("motivo");   // "" when the answer reads
    QTest::addColumn<bool>("comoQt");     // Qt's reader takes (or refuses) it the same way

    const QByteArray tabela = R"({"name":"Tabela","fields":[{"name":"T04_Material","type":"text","size":60}],)"
                              R"("rows":[["SAB\u00c3O \"NEUTRO\" [5L]"],[null],["\\\/{}"]]})";
    // Envelope's own writers build these two bodies, so the reader is checked against what the
    // server side writes.
    QTest::newRow("sucesso") << Envelope::respostaSucesso({{"Resposta", "7"}}) << "" << true;
    QTest::newRow("sucesso com tabela") << QByteArray(R"({"ok":true,"params":{"Tabela":)" + tabela + R"(,"Resposta":""}})") << "" << true;
    QTest::newRow("sucesso com brancos") << QByteArray("\r\n { \"params\" : {\"Tabela\" :\n" + tabela + "\t} , \"ok\" : true }\n") << "" << true;
    QTest::newRow("falha") << Envelope::respostaFalha("Texto SQL inválido: near \"FROMM\".\r") << "" << true;
    QTest::newRow("falha com escapes") << QByteArray(R"({"ok":false,"erro":"Linha 1\rLinha \u00e9 2"})") << "" << true;
    // With ok repeated, the last one counts, so this reads as a success, as it does in Qt.
    QTest::newRow("ok repetido") << QByteArray(R"({"ok":false,"ok":true,"params":{}})") << "" << true;
    QTest::newRow("falha sem texto") << QByteArray(R"({"ok":false})") << "falta o texto \"erro\"" << true;
    QTest::newRow("erro não texto") << QByteArray(R"({"ok":false,"erro":3})") << "falta o texto \"erro\"" << true;
    QTest::newRow("sucesso sem params") << QByteArray(R"({"ok":true})") << "faltam os parâmetros \"params\"" << true;
    QTest::newRow("params não objeto") << QByteArray(R"({"ok":true,"params":[]})") << "faltam os parâmetros \"params\"" << true;
    QTest::newRow("params nulo") << QByteArray(R"({"ok":true,"params":null})") << "faltam os parâmetros \"params\"" << true;
    QTest::newRow("params repetido, o último não objeto") << QByteArray(R"({"ok":true,"params":{"a":1},"params":2})")
                                                          << "faltam os parâmetros \"params\"" << true;
    QTest::newRow("ok em texto") << QByteArray(R"({"ok":"true","params":{}})") << "falta o indicador \"ok\"" << true;
    QTest::newRow("sem ok") << QByteArray(R"({"params":{"Resposta":"1"}})") << "falta o indicador \"ok\"" << true;
    QTest::newRow("lista") << QByteArray("[1,2]") << "não é um objeto JSON" << true;
    QTest::newRow("html") << QByteArray("<html>erro</html>") << "não é um JSON válido" << true;
    QTest::newRow("vazio") << QByteArray() << "não é um JSON válido" << true;
    QTest::newRow("truncado") << QByteArray(R"({"ok":true,"params":{"Resp)") << "não é um JSON válido" << true;
    // chopped(2) removes the final "]}", so the appended "}}" closes the rows list with a brace,
    // which is a mismatch.
    QTest::newRow("tabela truncada") << QByteArray(R"({"ok":true,"params":{"Tabela":)" + tabela.chopped(2) + "}}") << "não é um JSON válido" << true;
    QTest::newRow("utf-8 inválido na tabela") << QByteArray("{\"ok\":true,\"params\":{\"Tabela\":{\"rows\":[[\"\xC3\x28\"]]}}}")
                                              << "não é um JSON válido" << true;
    QTest::newRow("lixo depois") << QByteArray(R"({"ok":true,"params":{}} {})") << "não é um JSON válido" << true;
    // Where Qt's reader is lenient and this one keeps to the grammar (the server never writes these).
    QTest::newRow("escape desconhecido") << QByteArray(R"({"ok":true,"params":{"Tabela":{"rows":[["\x"]]}}})")
                                         << "não é um JSON válido" << false;
    QTest::newRow("controle cru") << QByteArray("{\"ok\":false,\"erro\":\"a\tb\"}") << "não é um JSON válido" << false;
    QTest::newRow("número sem inteiro") << QByteArray(R"({"ok":true,"params":{"Flag":.5}})") << "não é um JSON válido" << false;
}

void TestJsonBruto::respostaBruta()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, motivo);
    QFETCH(bool, comoQt);

    // Both reasons start with the same text, so the comparison of lidoQt with lido checks that the
    // two readers write or leave the reason alike, on success too.
    QString lido = "antes";
    const auto r = Envelope::leRespostaBruta(corpo, &lido);
    QCOMPARE(r.has_value(), motivo.isEmpty());
    if (!r)
        QCOMPARE(lido, motivo);
    // The Qt-valued reader answers the same, with the spans decoded.
    QString lidoQt = "antes";
    const auto v = Envelope::leResposta(corpo, &lidoQt);
    QCOMPARE(v.has_value(), r.has_value());
    QCOMPARE(lidoQt, lido);

    const LidaPelaQt qt = pelaQt(corpo);
    // Rows marked comoQt false stop after confirming that Qt accepts what this reader refuses.
    if (!comoQt) {
        QVERIFY(qt.valida);   // Qt's reader is lenient there; this one keeps to the grammar
        return;
    }
    QCOMPARE(qt.valida, r.has_value());
    if (!r)
        return;
    QCOMPARE(r->ok, qt.ok);
    QCOMPARE(r->erro, qt.erro);
    // params is compared through leResposta, because leRespostaBruta keeps a list of spans rather
    // than a QJsonObject.
    QCOMPARE(v->params, qt.params);
    // Every parameter's span decodes to Qt's value; tables come as the very bytes of the body.
    for (const QString& nome : qt.params.keys()) {
        const JsonBruto::Membro* m = JsonBruto::busca(r->params, nome);
        QVERIFY(m);
        QCOMPARE(JsonBruto::decodifica(m->valor), qt.params.value(nome));
        QVERIFY(m->valor.data() >= corpo.constData() && m->valor.data() + m->valor.size() <= corpo.constData() + corpo.size());
    }
}

void TestJsonBruto::corpoComTabelasEmTexto()
{
    // Tables held as text are spliced in byte for byte; names with characters JSON escapes still read.
    const QByteArray t1 = " {\"name\":\"MemTable\",\"fields\":[],\"rows\":[]}\n";
    const QByteArray t2 = R"({"name":"MemTableDet","fields":[{"name":"A","type":"text"}],"rows":[["\"}]"]]})";
    for (const QJsonObject& resto : {QJsonObject{}, QJsonObject{{"Filtro", "a\"b"}, {"Flag", 3}}}) {
        // The tables go in as text, and the name "Tabela\"Det" has to come out escaped in the body
        // for busca to find it under its decoded name.
        const QByteArray corpo = Envelope::corpoPedido(resto, {{"Tabela", t1}, {"Tabela\"Det", t2}});
        std::vector<JsonBruto::Membro> membros;
        QCOMPARE(JsonBruto::membros(corpo, membros), JsonBruto::Leitura::Valida);
        QCOMPARE(JsonBruto::busca(membros, u"Tabela")->valor.toByteArray(), t1.trimmed());
        QCOMPARE(JsonBruto::busca(membros, u"Tabela\"Det")->valor.toByteArray(), t2);
        QJsonObject esperado = resto;
        esperado.insert("Tabela", QJsonDocument::fromJson(t1).object());
        esperado.insert("Tabela\"Det", QJsonDocument::fromJson(t2).object());
        // Parsed whole by Qt, the body must show the tables as objects next to the other members,
        // with nothing lost or changed.
        QCOMPARE(QJsonDocument::fromJson(corpo).object(), esperado);
    }
    // An empty table list must give the same body as the overload called without one.
    QCOMPARE(Envelope::corpoPedido(QJsonObject{{"a", 1}}, {}), Envelope::corpoPedido(QJsonObject{{"a", 1}}));
}

// Builds a main that creates a QCoreApplication and runs the class; the .moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestJsonBruto)
#include "tst_jsonbruto.moc"
