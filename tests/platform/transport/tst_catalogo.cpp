// The event catalogue: every object, event and parameter (declared order, direction, type) as the
// client and the server module must both see them, plus the answer envelope helpers.
#include "platform/transport/Catalogo.h"
#include "platform/transport/Envelope.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Short codes keep the expected signature strings compact. "?" appears only for a value outside
// the listed enumerators, which makes any comparison fail visibly.
QString sigla(Direcao d)
{
    switch (d) {
    case Direcao::Entrada: return "in";
    case Direcao::Saida: return "out";
    case Direcao::EntradaSaida: return "inout";
    }
    return "?";
}

QString sigla(TipoParam t)
{
    switch (t) {
    case TipoParam::Texto: return "txt";
    case TipoParam::Tabela: return "tab";
    case TipoParam::Inteiro: return "int";
    case TipoParam::Booleano: return "bool";
    case TipoParam::DataHora: return "dh";
    }
    return "?";
}

// "Evento(Nome dir tipo, ...)" for every event of an object, "; "-separated, in declared order.
QString assinatura(const DefObjetoEventos& o)
{
    QStringList eventos;
    for (const DefEvento& e : o.eventos) {
        QStringList ps;
        for (const DefParametro& p : e.parametros)
            ps << QStringLiteral("%1 %2 %3").arg(p.nome, sigla(p.direcao), sigla(p.tipo));
        eventos << e.nome + "(" + ps.join(", ") + ")";
    }
    return eventos.join("; ");
}

// The plain register objects share this signature, and only Exclui's key parameter varies.
// Example: cadastro("NumGrupo") yields "...Exclui(Flag in int, NumGrupo in int, NumUsuario in int,
// Resposta out txt)".
QString cadastro(const QString& chave)
{
    return "Consulta(Filtro in txt, Tabela out tab, Desativados in bool); "
           "Grava(Tabela in tab, Resposta out txt); "
           "Exclui(Flag in int, " + chave + " in int, NumUsuario in int, Resposta out txt)";
}

QString movimento(const QString& chave)
{
    // The movement objects share these five events. T16_SAID appends CalculaCusto to them in its
    // own row.
    return "Consulta(Filtro in txt, Data1 in txt, Data2 in txt, Tabela out tab); "
           "Grava(Tabela in tab, TabelaDet in tab, Resposta out txt); "
           "Exclui(Flag in int, " + chave + " in int, NumUsuario in int, Resposta out txt); "
           "ConsultaMaster(Filtro in txt, Data1 in txt, Data2 in txt, Tabela out tab); "
           "ConsultaDetail(Filtro in txt, Tabela out tab)";
}

} // namespace

class TestCatalogo : public QObject {
    Q_OBJECT
private slots:
    void objetos_data();
    void objetos();
    void totais();
    void buscas();
    void parametrosQueViajam();
    void caminho_data();
    void caminho();
    void valorConfere_data();
    void valorConfere();
    void leResposta_data();
    void leResposta();
    void confereParametrosPedido_data();
    void confereParametrosPedido();
};

// posicao is the index in Catalogo::objetos(), so the rows also fix the declared order of objects.
// sufixo builds both the client component name and the server object name.
void TestCatalogo::objetos_data()
{
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QString>("sufixo");
    QTest::addColumn<QString>("eventos");

    QTest::newRow("T01_USUA") << 0 << "T01_USUA"
        << "ValidaUsuario(Usuario in txt, Senha in txt, Resposta out txt); "
           "ConsultaAcessos(Tabela out tab, NumUsuario in txt); "
           "Consulta(Filtro in txt, Tabela out tab); "
           "Exclui(Flag in int, NumUsuario in int, NumFunc out int, Resposta out txt); "
           "Grava(Tabela in tab, Resposta out txt); "
           "NovaSenha(NumUsuario in txt, Senha1 in txt, Senha2 in txt, Resposta out txt); "
           "GravaAcessos(Tabela in tab, Resposta out txt)";
    QTest::newRow("T03_CONF") << 1 << "T03_CONF"
        << "ServerTime(Resultado out dh); Consulta(Tabela out tab); Grava(Tabela in tab, Resposta out txt)";
    QTest::newRow("T04_MATE") << 2 << "T04_MATE"
        << "Consulta(Filtro in txt, Tabela out tab, Desativados in bool); "
           "Grava(Tabela in tab, Resposta out txt); "
           "Exclui(Flag in int, NumMaterial in int, NumUsuario in int, Resposta out txt); "
           "Consulta2(Filtro in txt, Tabela out tab, Desativados in bool)";
    QTest::newRow("T05_LOTE") << 3 << "T05_LOTE"
        << "Consulta(Filtro in txt, Tabela out tab, Desativados in bool); "
           "Grava(Tabela in tab, Resposta out txt); "
           "Exclui(Flag in int, NumLote in int, NumUsuario in int, Resposta out txt); "
           "ConsultaLookupLote(Filtro in txt, Tabela out tab, Desativados in bool); "
           "ConsultaLoteMaterial(Lote in txt, NumMaterial in txt, Tabela out tab); "
           "ConsultaPrimeiroLote(NumLote in txt, Tabela out tab); "
           "ConsultaLookLote2(Filtro in txt, Tabela inout tab, Desativados in txt)";
    QTest::newRow("T06_GRUP") << 4 << "T06_GRUP" << cadastro("NumGrupo");
    QTest::newRow("T07_CENC") << 5 << "T07_CENC" << cadastro("NumCC");
    QTest::newRow("T08_FORN") << 6 << "T08_FORN" << cadastro("NumFornec");
    QTest::newRow("T09_SETO") << 7 << "T09_SETO" << cadastro("NumSetor");
    QTest::newRow("T10_PEDI") << 8 << "T10_PEDI" << movimento("NumPedido");
    QTest::newRow("T12_ENTR") << 9 << "T12_ENTR" << movimento("NumEntrada");
    QTest::newRow("T14_REQU") << 10 << "T14_REQU" << movimento("NumRequis");
    QTest::newRow("T16_SAID") << 11 << "T16_SAID"
        << movimento("NumSaida") + "; CalculaCusto(NumMaterial in txt, Data in txt, Tabela out tab)";
    QTest::newRow("T18_PERD") << 12 << "T18_PERD" << movimento("NumPerda");
    QTest::newRow("Ferramentas") << 13 << "Ferramentas"
        << "Reordena(Resposta out txt); "
           "Backup(Destino1 in txt, Destino2 in txt, Resposta out txt); "
           "Restore(Origem in txt, Resposta out txt); "
           "QueryDinamica(SQL in txt, Tabela out tab); "
           "ListaArquivosBackups(Tabela inout tab); "
           "AtualizaServidor(Resposta out txt); "
           "Sobre(Resposta out txt)";
}

void TestCatalogo::objetos()
{
    QFETCH(int, posicao);
    QFETCH(QString, sufixo);
    QFETCH(QString, eventos);
    const auto& todos = Catalogo::objetos();
    // Checked before indexing, so a shorter catalogue fails the test instead of reading out of
    // range.
    QVERIFY(size_t(posicao) < todos.size());
    const DefObjetoEventos& o = todos[size_t(posicao)];
    QCOMPARE(o.componente, "DWClientEvents" + sufixo);
    QCOMPARE(o.objeto, "TDM.DWServerEvents" + sufixo);
    QCOMPARE(assinatura(o), eventos);
    // Compares addresses, so both lookups must return the catalogue's own element, not an equal
    // copy.
    QCOMPARE(Catalogo::porComponente(o.componente), &o);
    QCOMPARE(Catalogo::porObjeto(o.objeto), &o);
}

void TestCatalogo::totais()
{
    // The total is 7+3+4+7 for the first four objects, 4×3 for the register objects, 5×5+1 for the
    // movements and 7 for Ferramentas, giving 66. An event added without a matching row in
    // objetos_data shows up here.
    size_t eventos = 0;
    for (const auto& o : Catalogo::objetos())
        eventos += o.eventos.size();
    QCOMPARE(Catalogo::objetos().size(), size_t(14));
    QCOMPARE(eventos, size_t(66));
}

void TestCatalogo::buscas()
{
    // Objects and events by exact name; parameters without regard to case.
    QVERIFY(Catalogo::porComponente(u"DWClientEventsT04_MATE"));
    // Lower case finds nothing, so component lookup is case-sensitive, unlike parameter lookup.
    QVERIFY(!Catalogo::porComponente(u"dwclienteventst04_mate"));
    QVERIFY(!Catalogo::porComponente(u"TDM.DWServerEventsT04_MATE"));
    QVERIFY(!Catalogo::porObjeto(u"DWClientEventsT04_MATE"));
    // T02_ACAO is expected not to be in the catalogue at all.
    QVERIFY(!Catalogo::porObjeto(u"TDM.DWServerEventsT02_ACAO"));
    const DefEvento* e = Catalogo::evento(u"TDM.DWServerEventsT04_MATE", u"Consulta2");
    QVERIFY(e);
    QCOMPARE(e->nome, QString("Consulta2"));
    QVERIFY(!Catalogo::evento(u"TDM.DWServerEventsT04_MATE", u"consulta2"));
    // ConsultaMaster belongs only to the movement objects, so looking it up on T04_MATE must fail.
    QVERIFY(!Catalogo::evento(u"TDM.DWServerEventsT04_MATE", u"ConsultaMaster"));
    QVERIFY(!Catalogo::evento(u"TDM.Nada", u"Consulta"));
    QVERIFY(e->parametro(u"desativados"));
    QCOMPARE(e->parametro(u"DESATIVADOS")->nome, QString("Desativados"));
    // Resposta exists in other events but not in Consulta2, so parameter lookup is confined to the
    // given event.
    QVERIFY(!e->parametro(u"Resposta"));
}

void TestCatalogo::parametrosQueViajam()
{
    // Request: IN, INOUT and users' "Exclui" NumFunc; answer: OUT and INOUT.
    const DefEvento* exclui = Catalogo::evento(u"TDM.DWServerEventsT01_USUA", u"Exclui");
    QVERIFY(exclui);
    QStringList pedido, resposta;
    for (const auto& p : exclui->parametros) {
        if (p.vaiNoPedido())
            pedido << p.nome;
        if (p.vemNaResposta())
            resposta << p.nome;
    }
    // NumFunc is in both lists: it is declared out, yet it is the one parameter the client must
    // fill in.
    QCOMPARE(pedido, QStringList({"Flag", "NumUsuario", "NumFunc"}));
    QCOMPARE(resposta, QStringList({"NumFunc", "Resposta"}));

    const DefEvento* lista = Catalogo::evento(u"TDM.DWServerEventsFerramentas", u"ListaArquivosBackups");
    // An inout parameter is expected both in the request and in the answer.
    QVERIFY(lista && lista->parametros[0].vaiNoPedido() && lista->parametros[0].vemNaResposta());

    // No other OUT parameter of the catalogue travels in the request.
    int preenchidos = 0;
    for (const auto& o : Catalogo::objetos())
        for (const auto& ev : o.eventos)
            for (const auto& p : ev.parametros)
                preenchidos += p.preenchidoPeloCliente;
    QCOMPARE(preenchidos, 1);
}

void TestCatalogo::caminho_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("evento");
    // Only the form "/object/event" with both parts non-empty is valid; every other row expects
    // false and empty parts.
    QTest::newRow("normal") << "/TDM.DWServerEventsT04_MATE/Consulta" << true << "TDM.DWServerEventsT04_MATE" << "Consulta";
    QTest::newRow("sem barra inicial") << "TDM.DWServerEventsT04_MATE/Consulta" << false << "" << "";
    QTest::newRow("sem evento") << "/TDM.DWServerEventsT04_MATE/" << false << "" << "";
    QTest::newRow("sem objeto") << "//Consulta" << false << "" << "";
    QTest::newRow("uma parte") << "/TDM.DWServerEventsT04_MATE" << false << "" << "";
    QTest::newRow("tres partes") << "/a/b/c" << false << "" << "";
    QTest::newRow("raiz") << "/" << false << "" << "";
}

void TestCatalogo::caminho()
{
    QFETCH(QString, caminho);
    QFETCH(bool, valido);
    QString objeto, evento;
    QCOMPARE(Envelope::separaCaminho(caminho, objeto, evento), valido);
    if (valido) {
        QTEST(objeto, "objeto");
        QTEST(evento, "evento");
        // For valid paths, rebuilding from the parts must give back the exact input, so splitting
        // and joining are inverses.
        QCOMPARE(Envelope::caminho(objeto, evento), caminho);
    }
}

void TestCatalogo::valorConfere_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<bool>("confere");
    // Enum values travel as int because the data column is declared int, and they are cast back in
    // valorConfere().
    const int txt = int(TipoParam::Texto), tab = int(TipoParam::Tabela), in = int(TipoParam::Inteiro),
              bo = int(TipoParam::Booleano), dh = int(TipoParam::DataHora);
    QTest::newRow("texto") << txt << QJsonValue("  a ") << true;
    QTest::newRow("texto vazio") << txt << QJsonValue("") << true;
    QTest::newRow("texto de número") << txt << QJsonValue(12) << false;
    // Null is accepted only for table and date-time. Text accepts empty and padded strings but
    // never null or numbers.
    QTest::newRow("texto nulo") << txt << QJsonValue() << false;
    QTest::newRow("tabela objeto") << tab << QJsonValue(QJsonObject{{"name", "MemTable"}}) << true;
    QTest::newRow("tabela nula") << tab << QJsonValue() << true;
    QTest::newRow("tabela em texto") << tab << QJsonValue("{}") << false;
    QTest::newRow("tabela lista") << tab << QJsonValue(QJsonArray()) << false;
    QTest::newRow("inteiro") << in << QJsonValue(42) << true;
    QTest::newRow("inteiro negativo") << in << QJsonValue(-7) << true;
    // 4000000000 does not fit in 32 bits, so integers may not be limited to int; 1.5 is still
    // rejected.
    QTest::newRow("inteiro grande") << in << QJsonValue(qint64(4000000000LL)) << true;
    QTest::newRow("inteiro com fração") << in << QJsonValue(1.5) << false;
    QTest::newRow("inteiro em texto") << in << QJsonValue("1") << false;
    QTest::newRow("lógico") << bo << QJsonValue(false) << true;
    QTest::newRow("lógico como número") << bo << QJsonValue(0) << false;
    QTest::newRow("data e hora") << dh << QJsonValue("2024-01-31T10:20:30") << true;
    QTest::newRow("data e hora nula") << dh << QJsonValue() << true;
    QTest::newRow("data sem hora") << dh << QJsonValue("2024-01-31") << false;
    // A date-time needs both date and time in ISO form and a real calendar day. Example: February
    // 31 is rejected even though the format is right.
    QTest::newRow("data do dia 31/02") << dh << QJsonValue("2024-02-31T10:20:30") << false;
    QTest::newRow("data brasileira") << dh << QJsonValue("31/01/2024 10:20:30") << false;
}

void TestCatalogo::valorConfere()
{
    QFETCH(int, tipo);
    QFETCH(QJsonValue, valor);
    QTEST(Envelope::valorConfere(TipoParam(tipo), valor), "confere");
}

void TestCatalogo::leResposta_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("erro");
    // These rows use the Envelope helpers themselves, so what the server writes is what the client
    // must accept.
    QTest::newRow("sucesso") << Envelope::respostaSucesso({{"Resposta", "7"}}) << true << true << "";
    QTest::newRow("falha") << Envelope::respostaFalha("Texto SQL inválido.") << true << false << "Texto SQL inválido.";
    // A valid envelope needs a boolean ok, an erro text when ok is false and a params object when
    // ok is true; anything else is rejected.
    QTest::newRow("falha sem texto") << QByteArray(R"({"ok":false})") << false << false << "";
    QTest::newRow("sucesso sem params") << QByteArray(R"({"ok":true})") << false << false << "";
    QTest::newRow("params não objeto") << QByteArray(R"({"ok":true,"params":[]})") << false << false << "";
    QTest::newRow("ok em texto") << QByteArray(R"({"ok":"true","params":{}})") << false << false << "";
    QTest::newRow("lista") << QByteArray(R"([1,2])") << false << false << "";
    QTest::newRow("html") << QByteArray("<html>erro</html>") << false << false << "";
    QTest::newRow("vazio") << QByteArray() << false << false << "";
    QTest::newRow("truncado") << QByteArray(R"({"ok":true,"params":{"Resp)") << false << false << "";
}

void TestCatalogo::leResposta()
{
    QFETCH(QByteArray, corpo);
    QFETCH(bool, valida);
    QString motivo;
    const auto r = Envelope::leResposta(corpo, &motivo);
    QCOMPARE(r.has_value(), valida);
    // Every rejected body must come with a reason, and every accepted one with none.
    QCOMPARE(motivo.isEmpty(), valida);
    if (valida) {
        QTEST(r->ok, "ok");
        QTEST(r->erro, "erro");
        if (r->ok)
            QCOMPARE(r->params.value("Resposta").toString(), QString("7"));
    }
}

void TestCatalogo::confereParametrosPedido_data()
{
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("erro");
    const QString usua = "TDM.DWServerEventsT01_USUA", mate = "TDM.DWServerEventsT04_MATE";
    // An unknown extra parameter is ignored, and Consulta's out parameter Tabela is not required
    // in the request.
    QTest::newRow("completo") << mate << "Consulta" << QByteArray(R"({"Filtro":"","Desativados":false,"Extra":1})") << "";
    QTest::newRow("falta um") << mate << "Consulta" << QByteArray(R"({"Filtro":""})")
                              << "Falta o parâmetro \"Desativados\" do evento \"Consulta\".";
    QTest::newRow("tipo errado") << mate << "Consulta" << QByteArray(R"({"Filtro":"","Desativados":"N"})")
                                 << "O parâmetro \"Desativados\" do evento \"Consulta\" tem um valor de tipo inválido.";
    // Request parameter names are matched by exact case: "filtro" counts as missing.
    QTest::newRow("nome em outra caixa") << mate << "Consulta" << QByteArray(R"({"filtro":"","Desativados":false})")
                                         << "Falta o parâmetro \"Filtro\" do evento \"Consulta\".";
    QTest::newRow("NumFunc exigido") << usua << "Exclui" << QByteArray(R"({"Flag":1,"NumUsuario":1})")
                                     << "Falta o parâmetro \"NumFunc\" do evento \"Exclui\".";
    QTest::newRow("exclui de usuário") << usua << "Exclui" << QByteArray(R"({"Flag":1,"NumUsuario":1,"NumFunc":5})") << "";
    // A null table is accepted as an input value.
    QTest::newRow("tabela nula") << mate << "Grava" << QByteArray(R"({"Tabela":null})") << "";
    QTest::newRow("sem parâmetros de entrada") << "TDM.DWServerEventsFerramentas" << "Sobre" << QByteArray("{}") << "";
}

void TestCatalogo::confereParametrosPedido()
{
    QFETCH(QString, objeto);
    QFETCH(QString, evento);
    QFETCH(QByteArray, corpo);
    const DefEvento* e = Catalogo::evento(objeto, evento);
    QVERIFY(e);
    // Every corpo here is a JSON object, so this check fails only when a fixture is wrong.
    const auto params = Envelope::leCorpoPedido(corpo);
    QVERIFY(params);
    // An empty expected text means the request was accepted; otherwise the exact Portuguese
    // message is compared.
    QTEST(Envelope::confereParametrosPedido(*e, *params), "erro");
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestCatalogo)
#include "tst_catalogo.moc"
