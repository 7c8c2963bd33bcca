// Tables as bytes through the event client: a table parameter holds its JSON dataset text as it came
// (from TabelaMemoria::paraJson or from the answer), travels spliced into the request byte for byte,
// comes out of the answer byte for byte, and converts to and from QJsonObject only when asked.
#include "ServidorRoteiro.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/transport/ClienteEventos.h"
#include "platform/transport/JsonBruto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

// A table whose texts hold everything JSON escapes or that could confuse a scanner: quotes,
// backslashes, brackets and braces, control characters, accents and characters beyond the BMP.
void preenche(TabelaMemoria& t, int linhas)
{
    t.defineCampos({{"T04_NumMaterial", TipoCampo::Inteiro},
                    {"T04_Material", TipoCampo::Texto, 60},
                    {"T04_EstqMinimo", TipoCampo::Decimal},
                    {"qTotal", TipoCampo::Float},
                    {"T04_Desativado", TipoCampo::Booleano},
                    {"T05_Validade", TipoCampo::Data},
                    {"T12_DataHora", TipoCampo::DataHora}});
    t.abre();
    static const QStringList textos{
        QStringLiteral("SABÃO \"NEUTRO\" [5L] {x}"), QStringLiteral("C:\\pasta\\\"arquivo\"\\"),
        QStringLiteral("linha 1\r\nlinha 2\ttab \x01 fim"), QStringLiteral("€ çãõ \U0001F600 ]}\",[{"),
        QStringLiteral("\\u0041 não é escape"), QString()};
    for (int i = 0; i < linhas; ++i) {
        t.adiciona();
        t.defineValor(u"T04_NumMaterial", qint64(i) * 1000003 - 7);
        if (!textos[i % textos.size()].isNull())
            t.defineValor(u"T04_Material", textos[i % textos.size()]);
        t.defineValor(u"T04_EstqMinimo", QVariant::fromValue(Decimal::deTexto(
                                             QStringLiteral("%1.%2").arg(i - 3).arg(i % 10000, 4, 10, QLatin1Char('0')))));
        if (i % 3)
            t.defineValor(u"qTotal", double(i) / 8.0 - 1.5);
        t.defineValor(u"T04_Desativado", i % 2 == 0);
        if (i % 4)
            t.defineValor(u"T05_Validade", QDate(2024, 1, 1).addDays(i % 500));
        t.defineValor(u"T12_DataHora", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)).addSecs(i));
        t.grava();
    }
}

QByteArray textoDeTabela(int linhas, const QString& nome)
{
    TabelaMemoria t;
    preenche(t, linhas);
    return t.paraJson(nome);
}

QByteArray envelope(const QByteArray& params)
{
    return "{\"ok\":true,\"params\":" + params + "}";
}

} // namespace

class TestTabelaTexto : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void valoresDaTabelaEmTexto();
    void conversoesDaTabelaEmTexto();
    void idaByteAByte_data();
    void idaByteAByte();
    void voltaByteAByte_data();
    void voltaByteAByte();
    void respostaMalformada_data();
    void respostaMalformada();
    void datasetRecusadoNaCarga();

private:
    ClienteREST m_rest;
    std::unique_ptr<ServidorRoteiro> m_servidor;
};

void TestTabelaTexto::init()
{
    m_servidor = std::make_unique<ServidorRoteiro>();
    ConfigTransporte c;
    c.host = QStringLiteral("127.0.0.1");
    c.porta = m_servidor->porta();
    c.tempoConexaoMs = 5000;
    c.tempoRequisicaoMs = 30000;
    m_rest.configura(c);
}

void TestTabelaTexto::cleanup()
{
    m_rest.desconecta();   // a kept connection would hold the scripted server\'s stop
    m_servidor.reset();
}

void TestTabelaTexto::valoresDaTabelaEmTexto()
{
    ClienteEventos cliente(m_rest, "DWClientEventsT12_ENTR");
    ParametrosEvento params = cliente.criaParametros("Grava");
    Parametro& tabela = params["Tabela"];
    const QByteArray texto = "\n { \"name\" : \"MemTable\", \"fields\":[{\"name\":\"A\",\"type\":\"text\"}],\t\"rows\":[[\"\\u00e7\"]] }\r\n";

    tabela.defineTabelaTexto(texto);
    QVERIFY(tabela.tabelaEmTexto());
    QVERIFY(!tabela.nulo());
    QCOMPARE(tabela.comoTabelaTexto(), texto);   // byte for byte, blanks included
    QCOMPARE(tabela.comoTexto(), QString::fromUtf8(texto));
    const QJsonObject objeto = QJsonDocument::fromJson(texto).object();
    QCOMPARE(tabela.comoTabela(), objeto);        // converted when asked
    QCOMPARE(tabela.valorJson(), QJsonValue(objeto));
    QCOMPARE(tabela.comoTabelaTexto(), texto);   // the conversion kept the bytes
    QCOMPARE(tabela.comoInteiro(), 0);
    QVERIFY(!tabela.comoBooleano());

    // Refused texts leave the value as it was.
    for (const QByteArray& ruim : {QByteArray("{"), QByteArray("[1]"), QByteArray("\"x\""), QByteArray("{} {}"),
                                   QByteArray("{\"a\":\"\x01\"}"), QByteArray("{\"a\":\"\xC3\"}")}) {
        try {
            tabela.defineTabelaTexto(ruim);
            QFAIL(ruim.constData());
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), QString("O parâmetro \"Tabela\" não recebeu um texto de tabela válido."));
        }
        QCOMPARE(tabela.comoTabelaTexto(), texto);
    }

    // Blank text is null; null reads as an empty object.
    tabela.defineTabelaTexto(" \r\n\t");
    QVERIFY(tabela.nulo());
    QVERIFY(!tabela.tabelaEmTexto());
    QCOMPARE(tabela.comoTabelaTexto(), QByteArray("{}"));
    QCOMPARE(tabela.comoTabela(), QJsonObject());
    tabela.defineTabelaTexto(QByteArray());
    QVERIFY(tabela.nulo());

    // A dataset text given as a QString is held as its UTF-8 bytes too.
    tabela.defineTexto(QString::fromUtf8(texto));
    QVERIFY(tabela.tabelaEmTexto());
    QCOMPARE(tabela.comoTabelaTexto(), texto);
    tabela.limpa();
    QVERIFY(tabela.nulo());
    QVERIFY(!tabela.tabelaEmTexto());

    // A text parameter takes the text; other kinds refuse it and keep their value.
    Parametro& resposta = params["Resposta"];
    resposta.defineTabelaTexto(texto);
    QVERIFY(!resposta.tabelaEmTexto());
    QCOMPARE(resposta.comoTexto(), QString::fromUtf8(texto));
    QCOMPARE(resposta.comoTabela(), objeto);
    QCOMPARE(resposta.comoTabelaTexto(), texto);

    ParametrosEvento exclui = cliente.criaParametros("Exclui");
    exclui["Flag"].defineInteiro(12);
    try {
        exclui["Flag"].defineTabelaTexto(texto);
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        QCOMPARE(e.mensagem(), QString("O parâmetro inteiro \"Flag\" não aceita um valor de tabela."));
    }
    QCOMPARE(exclui["Flag"].comoInteiro(), 12);
}

void TestTabelaTexto::conversoesDaTabelaEmTexto()
{
    // The object form still works for callers that use it, and each form converts into the other.
    ClienteEventos cliente(m_rest, "DWClientEventsT12_ENTR");
    ParametrosEvento params = cliente.criaParametros("Grava");
    Parametro& tabela = params["Tabela"];
    TabelaMemoria origem;
    preenche(origem, 7);
    const QJsonObject objeto = origem.paraJsonObjeto();

    tabela.defineTabela(objeto);
    QVERIFY(!tabela.tabelaEmTexto());
    QCOMPARE(QJsonDocument::fromJson(tabela.comoTabelaTexto()).object(), objeto);
    TabelaMemoria pelaTexto;
    pelaTexto.carregaJson(tabela.comoTabelaTexto());
    QCOMPARE(pelaTexto.paraJson(), origem.paraJson());

    tabela.defineTabelaTexto(origem.paraJson());
    QVERIFY(tabela.tabelaEmTexto());
    TabelaMemoria peloObjeto;
    peloObjeto.carregaJsonObjeto(tabela.comoTabela());
    QCOMPARE(peloObjeto.paraJson(), origem.paraJson());
    QCOMPARE(tabela.comoTabelaTexto(), origem.paraJson());

    // defineValorJson replaces a table held as text.
    tabela.defineValorJson(QJsonValue());
    QVERIFY(tabela.nulo());
    QVERIFY(!tabela.tabelaEmTexto());
}

void TestTabelaTexto::idaByteAByte_data()
{
    QTest::addColumn<QString>("componente");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("itensComoObjeto");   // TabelaDet (when the event has it) given as a QJsonObject

    QTest::newRow("cadastro") << "DWClientEventsT04_MATE" << "Grava" << 3 << false;
    QTest::newRow("tabela sem linhas") << "DWClientEventsT03_CONF" << "Grava" << 0 << false;
    QTest::newRow("mestre e itens em texto") << "DWClientEventsT12_ENTR" << "Grava" << 40 << false;
    QTest::newRow("itens como objeto") << "DWClientEventsT12_ENTR" << "Grava" << 40 << true;
    QTest::newRow("grande") << "DWClientEventsT12_ENTR" << "Grava" << 20000 << false;
    QTest::newRow("entrada e saída com filtro") << "DWClientEventsT05_LOTE" << "ConsultaLookLote2" << 5 << false;
}

void TestTabelaTexto::idaByteAByte()
{
    QFETCH(QString, componente);
    QFETCH(QString, evento);
    QFETCH(int, linhas);
    QFETCH(bool, itensComoObjeto);

    ClienteEventos cliente(m_rest, componente);
    ParametrosEvento params = cliente.criaParametros(evento);
    const QByteArray mestre = textoDeTabela(linhas, "MemTable");
    params["Tabela"].defineTabelaTexto(mestre);
    QJsonObject esperado{{"Tabela", QJsonDocument::fromJson(mestre).object()}};
    const bool comItens = params.busca("TabelaDet") != nullptr;
    const QByteArray itens = textoDeTabela(linhas / 2 + 1, "MemTableDet");
    if (comItens) {
        if (itensComoObjeto)
            params["TabelaDet"].defineTabela(QJsonDocument::fromJson(itens).object());
        else
            params["TabelaDet"].defineTabelaTexto(itens);
        esperado.insert("TabelaDet", QJsonDocument::fromJson(itens).object());
    }
    if (Parametro* filtro = params.busca("Filtro")) {
        filtro->defineTexto("a\"b]}");
        esperado.insert("Filtro", "a\"b]}");
        params["Desativados"].defineTexto("N");
        esperado.insert("Desativados", "N");
    }
    QString erro = "antes";
    cliente.enviaEvento(evento, params, erro);
    QCOMPARE(erro, QString());

    const ServidorRoteiro::Pedido p = m_servidor->ultimo();
    QCOMPARE(p.cabecalho("Content-Encoding"), QString("gzip"));
    // The table's bytes are in the body exactly as paraJson wrote them.
    std::vector<JsonBruto::Membro> membros;
    QCOMPARE(JsonBruto::membros(p.corpo, membros), JsonBruto::Leitura::Valida);
    QVERIFY(JsonBruto::busca(membros, u"Tabela")->valor == QByteArrayView(mestre));
    if (comItens && !itensComoObjeto)
        QVERIFY(JsonBruto::busca(membros, u"TabelaDet")->valor == QByteArrayView(itens));
    // And the whole body is the JSON object the server expects.
    QCOMPARE(p.json(), esperado);
    // An IN table keeps its bytes after the call.
    if (params["Tabela"].direcao() == Direcao::Entrada)
        QCOMPARE(params["Tabela"].comoTabelaTexto(), mestre);
}

void TestTabelaTexto::voltaByteAByte_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QByteArray>("antes");    // around the table's text in the answer
    QTest::addColumn<QByteArray>("depois");

    QTest::newRow("compacta") << 5 << QByteArray() << QByteArray();
    QTest::newRow("brancos ao redor") << 5 << QByteArray(" \r\n\t") << QByteArray("\n  ");
    QTest::newRow("sem linhas") << 0 << QByteArray(" ") << QByteArray();
    QTest::newRow("grande") << 30000 << QByteArray("\n") << QByteArray("\n");
}

void TestTabelaTexto::voltaByteAByte()
{
    QFETCH(int, linhas);
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);

    // The server names its answers "Tabela"; members around the table (unknown to the event, one with
    // a "Tabela" of its own inside) must not disturb it.
    const QByteArray tabela = textoDeTabela(linhas, "Tabela");
    ServidorRoteiro::Resposta r;
    r.corpo = envelope("{\"Outro\":\"}]\\\"\",\"Tabela\":" + antes + tabela + depois + ",\"Extra\":[{\"Tabela\":1}]}");
    m_servidor->responde(r);

    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("QueryDinamica");
    params["SQL"].defineTexto("SELECT 1");
    QString erro = "antes";
    cliente.enviaEvento("QueryDinamica", params, erro);
    QCOMPARE(erro, QString());

    const Parametro& t = params["Tabela"];
    QVERIFY(t.tabelaEmTexto());
    QCOMPARE(t.comoTabelaTexto(), tabela);   // exactly the server's bytes, without the blanks around them
    TabelaMemoria carregada;
    carregada.carregaJson(t.comoTabelaTexto());
    QCOMPARE(carregada.contaRegistros(), linhas);
    QCOMPARE(carregada.paraJson("Tabela"), tabela);
    if (linhas > 3) {
        carregada.vaiPara(3);
        QCOMPARE(carregada.comoTexto(u"T04_Material"), QStringLiteral("€ çãõ \U0001F600 ]}\",[{"));
        carregada.vaiPara(1);
        QCOMPARE(carregada.comoTexto(u"T04_Material"), QStringLiteral("C:\\pasta\\\"arquivo\"\\"));
    }
}

void TestTabelaTexto::respostaMalformada_data()
{
    QTest::addColumn<QByteArray>("tabela");   // the answer's "Tabela" member value
    QTest::addColumn<QString>("motivo");

    const QString invalido = "não é um JSON válido";
    const QString tipo = "o parâmetro \"Tabela\" não é do tipo tabela";
    const QByteArray bom = textoDeTabela(3, "Tabela");
    QTest::newRow("truncada") << bom.chopped(1) << invalido;
    QTest::newRow("vírgula sobrando") << QByteArray(R"({"fields":[],"rows":[[1,]]})") << invalido;
    QTest::newRow("texto sem fim") << QByteArray(R"({"fields":[],"rows":[["abc]]})") << invalido;
    QTest::newRow("aspas escapada no fim") << QByteArray(R"({"fields":[],"rows":[["abc\"]]})") << invalido;
    QTest::newRow("escape inválido") << QByteArray(R"({"fields":[],"rows":[["\q"]]})") << invalido;
    QTest::newRow("unicode curto") << QByteArray(R"({"fields":[],"rows":[["\u00e"]]})") << invalido;
    QTest::newRow("controle cru") << QByteArray("{\"fields\":[],\"rows\":[[\"a\nb\"]]}") << invalido;
    QTest::newRow("utf-8 inválido") << QByteArray("{\"fields\":[],\"rows\":[[\"\xFF\"]]}") << invalido;
    QTest::newRow("colchete trocado") << QByteArray(R"({"fields":[],"rows":[[1}]})") << invalido;
    QTest::newRow("lista") << QByteArray("[]") << tipo;
    QTest::newRow("texto") << QByteArray("\"{}\"") << tipo;
    QTest::newRow("número") << QByteArray("1") << tipo;
    QTest::newRow("lógico") << QByteArray("true") << tipo;
}

void TestTabelaTexto::respostaMalformada()
{
    QFETCH(QByteArray, tabela);
    QFETCH(QString, motivo);

    ServidorRoteiro::Resposta r;
    r.corpo = envelope("{\"Tabela\":" + tabela + "}");
    m_servidor->responde(r);
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    ParametrosEvento params = cliente.criaParametros("ListaArquivosBackups");
    const QByteArray enviada = textoDeTabela(2, "MemTable");
    params["Tabela"].defineTabelaTexto(enviada);
    QString erro = "anterior";
    try {
        cliente.enviaEvento("ListaArquivosBackups", params, erro);
        QFAIL("no exception");
    } catch (const ErroVorrelo& e) {
        QCOMPARE(e.mensagem(), QStringLiteral("A resposta do servidor 127.0.0.1:%1 ao evento \"ListaArquivosBackups\" "
                                              "não está no formato esperado: %2.").arg(m_servidor->porta()).arg(motivo));
    }
    QCOMPARE(erro, QString("anterior"));
    QCOMPARE(params["Tabela"].comoTabelaTexto(), enviada);   // untouched
}

void TestTabelaTexto::datasetRecusadoNaCarga()
{
    // Valid JSON that is not a dataset passes the transport as bytes; the dataset reader refuses it
    // whole and the table keeps what it had.
    ServidorRoteiro::Resposta r;
    r.corpo = envelope(R"({"Tabela":{"fields":[{"name":"A","type":"moeda"}],"rows":[]}})");
    ServidorRoteiro::Resposta nula;
    nula.corpo = envelope(R"({"Tabela":null})");
    m_servidor->roteiro({r, nula});
    ClienteEventos cliente(m_rest, "DWClientEventsFerramentas");
    TabelaMemoria alvo;
    preenche(alvo, 4);
    const QByteArray antes = alvo.paraJson();

    ParametrosEvento params = cliente.criaParametros("QueryDinamica");
    QString erro;
    cliente.enviaEvento("QueryDinamica", params, erro);
    QCOMPARE(erro, QString());
    QVERIFY(params["Tabela"].tabelaEmTexto());
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, alvo.carregaJson(params["Tabela"].comoTabelaTexto()));
    QCOMPARE(alvo.paraJson(), antes);

    // A null table reads as "{}", which the reader refuses as the object form did.
    cliente.enviaEvento("QueryDinamica", params, erro);
    QVERIFY(params["Tabela"].nulo());
    QString pelaTexto, peloObjeto;
    try {
        alvo.carregaJson(params["Tabela"].comoTabelaTexto());
    } catch (const ErroVorrelo& e) {
        pelaTexto = e.mensagem();
    }
    try {
        alvo.carregaJsonObjeto(params["Tabela"].comoTabela());
    } catch (const ErroVorrelo& e) {
        peloObjeto = e.mensagem();
    }
    QVERIFY(!pelaTexto.isEmpty());
    QCOMPARE(pelaTexto, peloObjeto);
    QCOMPARE(alvo.paraJson(), antes);
}

QTEST_GUILESS_MAIN(TestTabelaTexto)
#include "tst_tabelatexto.moc"
