// Behaviour of the in-memory table: cursor, editing and "check browse mode", filter, sort, locate,
// aggregates, copies, value conversions and change signals.
#include "platform/dataset/TabelaMemoria.h"
#include "platform/dataset/Formatos.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Three rows; Grupo splits them 1/2/1; Valor has a null.
const QByteArray base = R"({"name":"MemTable","fields":[{"name":"N","type":"integer"},{"name":"Nome","type":"text","size":20},
    {"name":"Grupo","type":"integer"},{"name":"Valor","type":"decimal"}],
    "rows":[[1,"A",1,1.5],[2,"B",2,2.25],[3,"C",1,null]]})";

// Names of the visible rows in their order; null as "~".
QString nomes(const TabelaMemoria& t, const char* campo = "Nome")
{
    // Writes each visible row's value through Formatos::formataValor and joins them with commas,
    // so a whole view order compares as one string. Decimals come out with a decimal comma, so
    // "-2,5" is -2.5.
    QStringList r;
    for (int i = 0; i < t.contaRegistros(); ++i) {
        const QVariant v = t.valorEm(i, QString::fromLatin1(campo));
        r << (v.isValid() ? Formatos::formataValor(v) : QStringLiteral("~"));
    }
    return r.join(u',');
}

QString estadoTexto(TabelaMemoria::Estado e)
{
    // One letter per Estado for the data rows. "?" is returned only for a value outside the four
    // listed.
    switch (e) {
    case TabelaMemoria::Estado::Inativo: return "-";
    case TabelaMemoria::Estado::Navegacao: return "N";
    case TabelaMemoria::Estado::Edicao: return "E";
    case TabelaMemoria::Estado::Insercao: return "I";
    }
    return "?";
}

// A tiny script language for tables of cases:
// p next, a prior, i first, u last, v:N move to N, e edit, g post, c cancel, ad append, in insert, x delete,
// s:X set Nome to X, k:N set Grupo to N, f:N key filter Grupo = N, f- filter off, o:LIST sort fields.
void executa(TabelaMemoria& t, const QString& script)
{
    // Tokens run in order on the same table. An unknown token fails the test.
    for (const QString& tok : script.split(u' ', Qt::SkipEmptyParts)) {
        if (tok == "p") t.proximo();
        else if (tok == "a") t.anterior();
        else if (tok == "i") t.primeiro();
        else if (tok == "u") t.ultimo();
        else if (tok == "e") t.edita();
        else if (tok == "g") t.grava();
        else if (tok == "c") t.cancela();
        else if (tok == "ad") t.adiciona();
        else if (tok == "in") t.insere();
        else if (tok == "x") t.exclui();
        else if (tok == "f-") t.defineFiltrado(false);
        else if (tok.startsWith("v:")) t.vaiPara(tok.mid(2).toInt());
        else if (tok.startsWith("s:")) t.defineValor(u"Nome", tok.mid(2));
        else if (tok.startsWith("k:")) t.defineValor(u"Grupo", tok.mid(2).toInt());
        else if (tok.startsWith("f:")) t.defineFiltroChave(u"Grupo", tok.mid(2).toInt());
        else if (tok.startsWith("o:")) t.defineIndiceCampos(tok.mid(2));
        else QFAIL(qPrintable("unknown step " + tok));
    }
}

} // namespace

class TstTabela : public QObject {
    Q_OBJECT
private slots:
    void cursor_data();
    void cursor();
    void percorreTodas();
    void tabelaVaziaEFechada();
    void nomesDeCampoSemCaixaECampoInexistente();
    void edicao_data();
    void edicao();
    void excluiVariasDeUmaVez();
    void defineValorPorLinha();
    void edicaoEmTabelaVazia();
    void valorPadraoDaNovaLinha();
    void conversoes_data();
    void conversoes();
    void leiturasTipadas();
    void ordem_data();
    void ordem();
    void ordemPorVariosCamposETipos();
    void ordemReaplicadaAoGravar();
    void ordemSobreviveARecarga();
    void indicesNomeados();
    void localiza_data();
    void localiza();
    void localizaGravaEdicaoPendente();
    void filtro();
    void filtroPorPredicado();
    void agregados();
    void totaisExatos();
    void produtoSubstituiAColuna();
    void copias();
    void estrutura();
    void sinaisEAtualizacaoEmLote();
};

// ---------------------------------------------------------------- cursor

void TstTabela::cursor_data()
{
    // Each row is a script run just after loading base, then the row, eof and bof expected.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<bool>("bof");
    // Just loaded, the cursor is on row 0 with bof set and eof clear.
    QTest::newRow("aberta") << "" << 0 << false << true;
    QTest::newRow("proximo") << "p" << 1 << false << false;
    QTest::newRow("ate o ultimo") << "p p" << 2 << false << false;
    // proximo on the last row sets eof and leaves the cursor on row 2.
    QTest::newRow("proximo no ultimo: eof e fica") << "p p p" << 2 << true << false;
    QTest::newRow("eof repetido") << "p p p p" << 2 << true << false;
    // anterior on the first row sets bof and stays on row 0.
    QTest::newRow("anterior no primeiro: bof") << "a" << 0 << false << true;
    // ultimo sets eof at once, while primeiro sets bof at once.
    QTest::newRow("ultimo marca eof") << "u" << 2 << true << false;
    QTest::newRow("ultimo e anterior") << "u a" << 1 << false << false;
    // Going back from eof and forward again reaches row 2 without setting eof; only a move past
    // the end sets it.
    QTest::newRow("acomoda apos eof") << "p p p a p" << 2 << false << false;
    QTest::newRow("primeiro marca bof") << "p p i" << 0 << false << true;
    QTest::newRow("vaiPara") << "v:1" << 1 << false << false;
    // vaiPara clamps to the last row (or to row 0 below) and sets neither eof nor bof.
    QTest::newRow("vaiPara alem do fim") << "v:9" << 2 << false << false;
    QTest::newRow("vaiPara negativo") << "p v:-3" << 0 << false << false;
}

void TstTabela::cursor()
{
    QFETCH(QString, script);
    TabelaMemoria t;
    t.carregaJson(base);
    executa(t, script);
    QFETCH(int, linha);
    QCOMPARE(t.linhaAtual(), linha);
    QFETCH(bool, eof);
    QFETCH(bool, bof);
    QCOMPARE(t.eof(), eof);
    QCOMPARE(t.bof(), bof);
    // The base rows hold N = 1, 2, 3 in stored order, so N = linha + 1 shows the cursor reads the
    // row it reports.
    QCOMPARE(t.comoInteiro(u"N"), qint64(linha + 1));
}

void TstTabela::percorreTodas()
{
    // The usual loops: forward from primeiro until eof and back from ultimo until bof. Each must
    // see every row once, since the move past the end flags eof without leaving the row.
    TabelaMemoria t;
    t.carregaJson(base);
    QStringList vistos;
    for (t.primeiro(); !t.eof(); t.proximo()) vistos << t.comoTexto(u"Nome");
    QCOMPARE(vistos.join(","), QString("A,B,C"));
    vistos.clear();
    for (t.ultimo(); !t.bof(); t.anterior()) vistos << t.comoTexto(u"Nome");
    QCOMPARE(vistos.join(","), QString("C,B,A"));
}

void TstTabela::tabelaVaziaEFechada()
{
    // The name given here shows up in error messages (see the check on "MemTeste").
    TabelaMemoria t("MemTeste");
    QVERIFY(!t.aberta());
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Inativo);
    QCOMPARE(t.contaRegistros(), 0);
    QVERIFY(t.eof() && t.bof() && t.vazia());
    // With no row the current row is -1.
    QCOMPARE(t.linhaAtual(), -1);

    t.carregaJson(base);
    t.fecha();
    QVERIFY(!t.aberta());
    // After fecha the four fields stay defined, though the table is closed.
    QCOMPARE(t.contaCampos(), 4);   // fields stay
    try {
        t.valor(u"Nome");
        QFAIL("reading a closed table must throw");
    } catch (const ErroVorrelo& e) {
        QVERIFY2(e.mensagem().contains("fechada"), qPrintable(e.mensagem()));
        QVERIFY(e.mensagem().contains("MemTeste"));
    }
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.primeiro());
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.adiciona());
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineValor(u"Nome", "x"));
    // valorEm on a closed table returns null instead of throwing, unlike valor, primeiro, adiciona
    // and defineValor.
    QVERIFY(!t.valorEm(0, 0).isValid());   // grids read nothing from a closed table

    // Open and empty is not closed: reading gives null.
    t.abre();
    // abre on the loaded-then-closed table gives an open table with no rows.
    QVERIFY(t.aberta() && t.vazia());
    QVERIFY(t.eof() && t.bof());
    // Reading from an open empty table gives null, an empty text and 0 rather than an error.
    QVERIFY(!t.valor(u"Nome").isValid());
    QCOMPARE(t.comoTexto(u"Nome"), QString());
    QCOMPARE(t.comoInteiro(u"N"), 0);
    // exclui with no row throws.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.exclui());
}

void TstTabela::nomesDeCampoSemCaixaECampoInexistente()
{
    TabelaMemoria t;
    t.carregaJson(base);
    // indiceCampo ignores case and returns -1 for a missing field. The reads and writes by name
    // below throw instead.
    QCOMPARE(t.indiceCampo(u"nome"), 1);
    QCOMPARE(t.indiceCampo(u"NOME"), 1);
    QCOMPARE(t.comoTexto(u"nOmE"), QString("A"));
    QCOMPARE(t.campo(u"VALOR").tipo, TipoCampo::Decimal);
    QVERIFY(t.temCampo(u"grupo"));
    QCOMPARE(t.indiceCampo(u"Falta"), -1);
    try {
        t.valor(u"Falta");
        QFAIL("a missing field must throw");
    } catch (const ErroVorrelo& e) {
        QVERIFY2(e.mensagem().contains("\"Falta\"") && e.mensagem().contains("não encontrado"), qPrintable(e.mensagem()));
    }
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineValor(u"Falta", 1));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.campo(u"Falta"));
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.valorEm(0, u"Falta"));
}

// ---------------------------------------------------------------- editing

void TstTabela::edicao_data()
{
    // Each row is a script run on base, then the visible names, the current row, eof and the state
    // letter.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("esperado");   // visible names in order
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<QString>("estado");

    // cancela puts B back.
    QTest::newRow("edita e cancela restaura") << "v:1 e s:X c" << "A,B,C" << 1 << false << "N";
    QTest::newRow("edita e grava") << "v:1 e s:X g" << "A,X,C" << 1 << false << "N";
    // defineValor without edita enters edit state by itself. The view shows the pending value
    // before any post.
    QTest::newRow("edicao pendente") << "v:1 s:X" << "A,X,C" << 1 << false << "E";
    QTest::newRow("auto-edicao ao definir valor") << "v:1 s:X g" << "A,X,C" << 1 << false << "N";
    // Moving with a modified edit posts it first.
    QTest::newRow("edicao modificada gravada ao navegar") << "v:1 s:X p" << "A,X,C" << 2 << false << "N";
    // proximo on the last row posts the edit, then sets eof.
    QTest::newRow("edicao modificada gravada no fim") << "u s:X p" << "A,B,X" << 2 << true << "N";
    // An edit with no change is cancelled, not posted, when the cursor moves.
    QTest::newRow("edicao sem mudanca cancelada ao navegar") << "v:1 e p" << "A,B,C" << 2 << false << "N";
    QTest::newRow("adiciona vai ao fim") << "ad s:D g" << "A,B,C,D" << 3 << false << "N";
    QTest::newRow("adiciona pendente") << "ad s:D" << "A,B,C,D" << 3 << false << "I";
    // An appended row with no value set is dropped when the cursor moves.
    QTest::newRow("insercao vazia descartada ao navegar") << "v:1 ad i" << "A,B,C" << 0 << false << "N";
    // An appended row with a value is posted when the cursor moves, at the end.
    QTest::newRow("insercao preenchida gravada ao navegar") << "ad s:D i" << "A,B,C,D" << 0 << false << "N";
    // insere puts the new row before the current row 1.
    QTest::newRow("insere antes do atual") << "v:1 in s:D g" << "A,D,B,C" << 1 << false << "N";
    QTest::newRow("insere no primeiro") << "in s:D g" << "D,A,B,C" << 0 << false << "N";
    // Cancelling an append sends the cursor back to the row it was on, row 1.
    QTest::newRow("cancela adiciona volta ao atual") << "v:1 ad s:D c" << "A,B,C" << 1 << false << "N";
    QTest::newRow("cancela insere volta ao atual") << "v:2 in c" << "A,B,C" << 2 << false << "N";
    QTest::newRow("exclui do meio: vai ao seguinte") << "v:1 x" << "A,C" << 1 << false << "N";
    QTest::newRow("exclui o primeiro") << "x" << "B,C" << 0 << false << "N";
    QTest::newRow("exclui o ultimo deixa eof") << "u x" << "A,B" << 1 << true << "N";
    // Deleting every row leaves row -1 with eof set.
    QTest::newRow("exclui tudo") << "x x x" << "" << -1 << true << "N";
    // exclui during an insertion only cancels it; no stored row goes.
    QTest::newRow("exclui durante insercao cancela") << "v:1 ad s:D x" << "A,B,C" << 1 << false << "N";
    // exclui during an edit drops the edit and deletes B.
    QTest::newRow("exclui durante edicao descarta a edicao") << "v:1 s:X x" << "A,C" << 1 << false << "N";
    // grava and cancela in browse mode do nothing.
    QTest::newRow("grava fora de edicao nao faz nada") << "v:1 g c" << "A,B,C" << 1 << false << "N";
    // Under the Nome order the posted AB takes its sorted place between A and B, and the cursor
    // follows it to row 1.
    QTest::newRow("insere com ordem toma seu lugar") << "o:Nome u in s:AB g" << "A,AB,B,C" << 1 << false << "N";
    // Under the filter Grupo = 1 the new row has a null Grupo, so once posted it leaves the view.
    QTest::newRow("adiciona sob filtro que nao passa some") << "f:1 ad s:D g" << "A,C" << 1 << false << "N";
    // Setting A's Grupo to 2 removes A from the view, and the cursor lands on C at row 0.
    QTest::newRow("edicao que sai do filtro some") << "f:1 k:2 g" << "C" << 0 << false << "N";
    // When the last visible row leaves the view, the cursor falls back to the row before it.
    QTest::newRow("edicao que sai do filtro, ultima") << "f:1 p k:2 g" << "A" << 0 << false << "N";
    // Switching the filter off shows every row and sends the cursor to row 0.
    QTest::newRow("edicao que fica no filtro") << "f:1 p s:X g f-" << "A,B,X" << 0 << false << "N";
    // Under the Grupo order the view is A, C, B. Changing Nome of C (row 1) leaves it in place.
    QTest::newRow("edicao fora da ordem fica no lugar") << "o:Grupo v:1 s:Z g" << "A,Z,B" << 1 << false << "N";
    // A's Grupo goes from 1 to 3, so A moves to the end and the cursor follows it to row 2.
    QTest::newRow("edicao da chave da ordem muda de lugar") << "o:Grupo v:0 k:3 g" << "C,B,A" << 2 << false << "N";
}

void TstTabela::edicao()
{
    QFETCH(QString, script);
    TabelaMemoria t;
    t.carregaJson(base);
    executa(t, script);
    // QTEST compares with the column of the same name in the current data row.
    QTEST(nomes(t), "esperado");
    QTEST(t.linhaAtual(), "linha");
    QTEST(t.eof(), "eof");
    QTEST(estadoTexto(t.estado()), "estado");
}

// Many rows deleted in one sweep: only visible rows are asked about, before anything goes; the rows
// hidden by the filter stay; the cursor goes to the first row; the aggregates follow.
void TstTabela::excluiVariasDeUmaVez()
{
    // Order Nome:D with the filter Grupo = 1 gives the view C, A. vaiPara(1) lands on A.
    TabelaMemoria t;
    t.carregaJson(base);
    t.adicionaAgregado("Total", "Sum(Valor)");
    t.defineIndiceCampos("Nome:D");
    t.defineFiltroChave(u"Grupo", 1);
    QSignalSpy reiniciados(&t, &TabelaMemoria::dadosReiniciados);
    QStringList perguntadas;
    t.vaiPara(1);
    t.defineValor(u"Valor", 9);   // a pending edit is posted first
    // The predicate gets visible row positions and answers true to delete. excluiSe returns how
    // many went: only C here.
    QCOMPARE(t.excluiSe([&](int linha) {
        perguntadas << t.valorEm(linha, u"Nome").toString();
        return t.valorEm(linha, u"Nome").toString() == "C";
    }), 1);
    QCOMPARE(perguntadas, (QStringList{"C", "A"}));
    QCOMPARE(nomes(t), QString("A"));
    QCOMPARE(t.linhaAtual(), 0);
    // What is left visible is A, with the posted 9; B is hidden, so Total is 9.
    QCOMPARE(t.agregado("Total").value<Decimal>().paraDouble(), 9.0);
    // The whole sweep emits one dadosReiniciados, not one signal per row.
    QCOMPARE(reiniciados.count(), 1);
    t.limpaFiltro();
    QCOMPARE(nomes(t), QString("B,A"));
    // contaLinhasInternas counts stored rows, hidden ones included.
    QCOMPARE(t.contaLinhasInternas(), 2);
    QCOMPARE(t.excluiSe([](int) { return false; }), 0);
    // With no filter every row goes and the count returned is 2.
    QCOMPARE(t.excluiSe([](int) { return true; }), 2);
    QVERIFY(t.vazia() && t.eof());
}

// A value set on a row by its position: the cursor stays; the row keeps its place unless the field is a
// key of the order (then it moves) or a filter is on (then it may leave the view); aggregates follow.
void TstTabela::defineValorPorLinha()
{
    TabelaMemoria t;
    t.carregaJson(base);
    t.adicionaAgregado("Total", "Sum(Valor)");
    t.defineIndiceCampos("Grupo");   // A(1), C(1), B(2)
    t.vaiPara(2);
    // The text "4,5" in Brazilian form becomes the decimal 4.5 in C's Valor. Total becomes 1.5 +
    // 2.25 + 4.5 = 8.25. The cursor stays on row 2.
    t.defineValorEm(1, t.indiceCampo(u"Valor"), "4,5");
    QCOMPARE(nomes(t), QString("A,C,B"));
    QCOMPARE(t.linhaAtual(), 2);
    QCOMPARE(t.valorEm(1, u"Valor").value<Decimal>().paraDouble(), 4.5);
    QCOMPARE(t.agregado("Total").value<Decimal>().paraDouble(), 8.25);
    t.defineValorEm(0, t.indiceCampo(u"Grupo"), 3);   // a key: the row takes its new place
    // Now C(1), B(2), A(3).
    QCOMPARE(nomes(t), QString("C,B,A"));
    t.defineFiltroChave(u"Grupo", 2);
    // The filter Grupo = 2 shows only B. Setting its Grupo to 1 removes it, so the view is empty.
    t.defineValorEm(0, t.indiceCampo(u"Grupo"), 1);   // leaves the filtered view
    QCOMPARE(nomes(t), QString());
    // Row 0 does not exist in the empty view, so this throws.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineValorEm(0, t.indiceCampo(u"Nome"), "X"));
    t.limpaFiltro();
    // "abc" is no decimal: the call throws and nothing changes.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineValorEm(0, t.indiceCampo(u"Valor"), "abc"));
    QCOMPARE(nomes(t), QString("B,C,A"));   // B now in group 1, before C by its stored place
}

void TstTabela::edicaoEmTabelaVazia()
{
    TabelaMemoria t;
    t.carregaJson(base);
    // Deletes all three rows.
    executa(t, "x x x");
    // Editing an empty table starts a new row; inserting into it too.
    t.edita();
    // edita on an empty table starts an insertion, not an edit.
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Insercao);
    t.defineValor(u"Nome", "Z");
    t.grava();
    QCOMPARE(nomes(t), QString("Z"));
    // The same for insere on an empty table: Y becomes the only row.
    executa(t, "x in s:Y g");
    QCOMPARE(nomes(t), QString("Y"));
    QCOMPARE(t.linhaAtual(), 0);
    QVERIFY(!t.eof() && !t.bof());
    // modificado stays false after a post and after a bare edita. Setting Nome to the "Y" it
    // already holds still counts as a change.
    QVERIFY(!t.modificado());
    t.edita();
    QVERIFY(!t.modificado());
    t.defineValor(u"Nome", "Y");
    QVERIFY(t.modificado());
}

void TstTabela::valorPadraoDaNovaLinha()
{
    TabelaMemoria t;
    DefCampo lote;
    lote.nome = "T17_NumLote";
    lote.tipo = TipoCampo::Inteiro;
    // valorPadrao fills a new row's field at adiciona.
    lote.valorPadrao = 0;
    DefCampo flag;
    flag.nome = "Desativado";
    flag.tipo = TipoCampo::Booleano;
    flag.valorPadrao = false;
    DefCampo nome;
    nome.nome = "Nome";
    t.defineCampos({lote, flag, nome});
    t.abre();
    t.adiciona();
    QCOMPARE(t.valor(u"T17_NumLote"), QVariant(qlonglong(0)));
    QCOMPARE(t.valor(u"Desativado"), QVariant(false));
    // A field with no valorPadrao starts null.
    QVERIFY(t.nulo(u"Nome"));
}

// ---------------------------------------------------------------- conversions

void TstTabela::conversoes_data()
{
    // Each row is a field type, a value given to defineValor, and the stored value expected.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("entrada");
    QTest::addColumn<QVariant>("esperado");   // invalid = null; the string "ERRO" = must throw
    const QVariant erro = QStringLiteral("ERRO");
    const auto I = int(TipoCampo::Inteiro), T = int(TipoCampo::Texto), D = int(TipoCampo::Decimal),
               F = int(TipoCampo::Float), B = int(TipoCampo::Booleano), DT = int(TipoCampo::Data),
               DH = int(TipoCampo::DataHora);
    auto dec = [](qint64 e) { return QVariant::fromValue(Decimal::deEscalado(e)); };

    QTest::newRow("int de int") << I << QVariant(7) << QVariant(qlonglong(7));
    QTest::newRow("int de texto") << I << QVariant("42") << QVariant(qlonglong(42));
    // 2.5 rounds half away from zero to 3. The decimal -2.5 gives -3 the same way.
    QTest::newRow("int de double arredonda") << I << QVariant(2.5) << QVariant(qlonglong(3));
    // Empty text is null for an integer, but a text field keeps it as "".
    QTest::newRow("int de texto vazio") << I << QVariant("") << QVariant();
    QTest::newRow("int de texto invalido") << I << QVariant("abc") << erro;
    QTest::newRow("int de decimal") << I << dec(-2500000) << QVariant(qlonglong(-3));
    QTest::newRow("texto de int") << T << QVariant(12) << QVariant("12");
    QTest::newRow("texto mantem vazio") << T << QVariant("") << QVariant("");
    QTest::newRow("texto de decimal") << T << dec(10500000) << QVariant("10.5");
    QTest::newRow("decimal de double arredonda") << D << QVariant(1.0000005) << dec(1000001);
    QTest::newRow("decimal de double negativo") << D << QVariant(-1.0000005) << dec(-1000001);
    QTest::newRow("decimal de double cinco casas") << D << QVariant(12.34567) << dec(12345670);
    // Dots group thousands and the comma marks the fraction. The text is read exactly:
    // 1234567890123.456789, scaled 1234567890123456789, more digits than a double holds.
    QTest::newRow("decimal de texto exato") << D << QVariant("1.234.567.890.123,456789") << dec(1234567890123456789);
    // "1.234,5" is 1234.5, scaled 1234500000.
    QTest::newRow("decimal de texto brasileiro") << D << QVariant("1.234,5") << dec(1234500000);
    QTest::newRow("decimal de int") << D << QVariant(3) << dec(3000000);
    QTest::newRow("decimal invalido") << D << QVariant("x1") << erro;
    QTest::newRow("float de texto brasileiro") << F << QVariant("0,125") << QVariant(0.125);
    QTest::newRow("float de decimal") << F << dec(1500000) << QVariant(1.5);
    QTest::newRow("bool de int") << B << QVariant(1) << QVariant(true);
    // The text "False" is read as false.
    QTest::newRow("bool de texto") << B << QVariant("False") << QVariant(false);
    QTest::newRow("bool invalido") << B << QVariant("talvez") << erro;
    QTest::newRow("data de texto brasileiro") << DT << QVariant("31/01/2025") << QVariant(QDate(2025, 1, 31));
    QTest::newRow("data de texto iso") << DT << QVariant("2025-01-31") << QVariant(QDate(2025, 1, 31));
    // The blank mask of a date editor counts as null, not as an error.
    QTest::newRow("data vazia da edicao de datas") << DT << QVariant("  /  /    ") << QVariant();
    // 31/02 is not a day, so the value is refused.
    QTest::newRow("data invalida") << DT << QVariant("31/02/2025") << erro;
    QTest::newRow("data de datahora") << DT << QVariant(QDateTime(QDate(2025, 1, 31), QTime(10, 0))) << QVariant(QDate(2025, 1, 31));
    QTest::newRow("datahora de data") << DH << QVariant(QDate(2025, 1, 31)) << QVariant(QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    QTest::newRow("datahora de texto") << DH << QVariant("2025-01-31T13:45:59") << QVariant(QDateTime(QDate(2025, 1, 31), QTime(13, 45, 59)));
    // A null input stays null.
    QTest::newRow("nulo") << I << QVariant() << QVariant();
}

void TstTabela::conversoes()
{
    QFETCH(int, tipo);
    QFETCH(QVariant, entrada);
    QFETCH(QVariant, esperado);
    TabelaMemoria t;
    DefCampo c;
    c.nome = "C";
    c.tipo = TipoCampo(tipo);
    t.defineCampos({c});
    t.abre();
    t.adiciona();
    // A refusal row checks the message names the field and that the field is unchanged. The type
    // test keeps a text field from taking this path for a plain string.
    if (esperado == QVariant(QStringLiteral("ERRO")) && c.tipo != TipoCampo::Texto) {
        try {
            t.defineValor(u"C", entrada);
            QFAIL("the conversion must be refused");
        } catch (const ErroVorrelo& e) {
            QVERIFY2(e.mensagem().contains("campo C"), qPrintable(e.mensagem()));
        }
        QVERIFY(t.nulo(u"C"));   // the refused value left the field as it was
        return;
    }
    t.defineValor(u"C", entrada);
    const QVariant v = t.valor(u"C");
    QCOMPARE(v.isValid(), esperado.isValid());
    if (esperado.isValid()) {
        // The type is compared too, so an integer field must give qlonglong, not int.
        QCOMPARE(v.metaType(), esperado.metaType());
        QCOMPARE(v, esperado);
    }
}

void TstTabela::leiturasTipadas()
{
    TabelaMemoria t;
    t.carregaJson(R"({"fields":[{"name":"I","type":"integer"},{"name":"D","type":"decimal"},{"name":"F","type":"float"},
        {"name":"B","type":"boolean"},{"name":"Dt","type":"date"},{"name":"Dh","type":"datetime"},{"name":"T","type":"text"}],
        "rows":[[5,1234.5,0.5,true,"2025-01-31","2025-01-31T08:09:10","12"],[null,null,null,null,null,null,null]]})");
    // The types valor() hands out.
    QCOMPARE(t.valor(u"I").metaType(), QMetaType::fromType<qlonglong>());
    // The types valor() hands out are qlonglong, Decimal, double, bool, QDate, QDateTime and
    // QString.
    QCOMPARE(t.valor(u"D").metaType(), QMetaType::fromType<Decimal>());
    QCOMPARE(t.valor(u"F").metaType(), QMetaType::fromType<double>());
    QCOMPARE(t.valor(u"B").metaType(), QMetaType::fromType<bool>());
    QCOMPARE(t.valor(u"Dt").metaType(), QMetaType::fromType<QDate>());
    QCOMPARE(t.valor(u"Dh").metaType(), QMetaType::fromType<QDateTime>());
    QCOMPARE(t.valor(u"T").metaType(), QMetaType::fromType<QString>());
    // Decimal values read as double through QVariant too.
    QCOMPARE(t.valor(u"D").toDouble(), 1234.5);
    // 1234.5 scaled by 10^6 is 1234500000.
    QCOMPARE(t.comoDecimal(u"D").escalado(), 1234500000);
    QCOMPARE(t.comoFloat(u"D"), 1234.5);
    // comoInteiro reads the text "12" as 12.
    QCOMPARE(t.comoInteiro(u"T"), 12);
    QCOMPARE(t.comoFloat(u"I"), 5.0);
    QCOMPARE(t.comoData(u"Dh"), QDate(2025, 1, 31));
    // Plain texts as users of the system read them.
    QCOMPARE(t.comoTexto(u"D"), QString("1234,5"));
    // comoTexto uses the decimal comma, "True", dd/mm/yyyy and a blank before the time.
    QCOMPARE(t.comoTexto(u"F"), QString("0,5"));
    QCOMPARE(t.comoTexto(u"B"), QString("True"));
    QCOMPARE(t.comoTexto(u"Dt"), QString("31/01/2025"));
    QCOMPARE(t.comoTexto(u"Dh"), QString("31/01/2025 08:09:10"));
    // campo() gives the definition itself, so setting formato here changes how the table shows D.
    // ",0.00" groups thousands with dots and keeps two decimals, giving 1.234,50.
    t.campo(u"D").formato = ",0.00";
    QCOMPARE(t.textoExibicao(u"D"), QString("1.234,50"));
    // "000000" pads the integer 5 to six digits.
    t.defineFormato(u"I", "000000");
    QCOMPARE(t.textoExibicaoEm(0, 0), QString("000005"));
    // Row 1 is all null: every display text is empty, and the typed reads give 0, false and an
    // invalid date.
    t.proximo();
    for (const char* c : {"I", "D", "F", "B", "Dt", "Dh", "T"}) {
        QVERIFY(t.nulo(QString::fromLatin1(c)));
        QCOMPARE(t.textoExibicao(QString::fromLatin1(c)), QString());
    }
    QCOMPARE(t.comoInteiro(u"I"), 0);
    QCOMPARE(t.comoDecimal(u"D").escalado(), 0);
    QCOMPARE(t.comoBooleano(u"B"), false);
    QVERIFY(!t.comoData(u"Dt").isValid());
}

// ---------------------------------------------------------------- sort

namespace {
// Nine rows mixing letter case and accents, with one null Nome (row 6) and one null G (row 4,
// Zebra).
const QByteArray textosParaOrdem = R"({"fields":[{"name":"Nome","type":"text"},{"name":"G","type":"integer"}],
    "rows":[["banana",2],["ÁGUA",1],["Abacate",2],["água",1],["Zebra",null],["abacate",1],[null,2],["ÉGUA",1],["elefante",2]]})";
}

void TstTabela::ordem_data()
{
    // Each row is an index field list for defineIndiceCampos and the names expected in the view.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem ordem: ordem de carga") << "" << "banana,ÁGUA,Abacate,água,Zebra,abacate,~,ÉGUA,elefante";
    // ":N" ignores letter case: equal texts keep the load order; accents sort with their base letter.
    QTest::newRow(":N") << "Nome:N" << "~,Abacate,abacate,ÁGUA,água,banana,ÉGUA,elefante,Zebra";
    // Without :N case counts: a lower-case text comes before the same text in capitals. Null sorts
    // first when ascending.
    QTest::newRow("com caixa: minusculas antes") << "Nome" << "~,abacate,Abacate,água,ÁGUA,banana,ÉGUA,elefante,Zebra";
    // Descending reverses the keys and puts nulls last. Equal texts still keep load order: ÁGUA
    // before água in both directions.
    QTest::newRow(":D descendente, nulos por ultimo") << "Nome:ND" << "Zebra,elefante,ÉGUA,banana,ÁGUA,água,Abacate,abacate,~";
    // Both the field name and the flag letter ignore case.
    QTest::newRow("nome do campo sem caixa") << "NOME:n" << "~,Abacate,abacate,ÁGUA,água,banana,ÉGUA,elefante,Zebra";
    // G ascending puts the null G (Zebra) first, then G = 1 by name without case, then G = 2 with
    // its null Nome first.
    QTest::newRow("dois campos") << "G;Nome:N" << "Zebra,abacate,ÁGUA,água,ÉGUA,~,Abacate,banana,elefante";
    // Under G:D, equal keys keep load order. The G = 2 rows come as banana, Abacate, ~, elefante,
    // and the null G comes last.
    QTest::newRow("inteiro descendente, estavel") << "G:D" << "banana,Abacate,~,elefante,ÁGUA,água,abacate,ÉGUA,Zebra";
    // One unknown field drops the whole order, even though Nome exists.
    QTest::newRow("campo inexistente: sem ordem") << "Falta;Nome" << "banana,ÁGUA,Abacate,água,Zebra,abacate,~,ÉGUA,elefante";
}

void TstTabela::ordem()
{
    QFETCH(QString, lista);
    TabelaMemoria t;
    t.carregaJson(textosParaOrdem);
    t.defineIndiceCampos(lista);
    // indiceCampos gives the list back as it was set.
    QCOMPARE(t.indiceCampos(), lista);
    QTEST(nomes(t), "esperado");
}

void TstTabela::ordemPorVariosCamposETipos()
{
    TabelaMemoria t;
    t.carregaJson(R"({"fields":[{"name":"D","type":"decimal"},{"name":"Dt","type":"date"},{"name":"F","type":"float"},
        {"name":"B","type":"boolean"},{"name":"Dh","type":"datetime"}],
        "rows":[[10,"2025-01-02",1.5,true,"2025-01-01T10:00:00"],[-2.5,"2024-12-31",-1,false,"2025-01-01T09:59:59"],
                [null,null,null,null,null],[0.0001,"2025-01-02",1e-9,true,"2025-01-01T10:00:01"]]})");
    t.defineIndiceCampos("D");
    // Ascending D gives null, -2.5, 0.0001, 10.
    QCOMPARE(nomes(t, "D"), QString("~,-2,5,0,0001,10"));
    t.defineIndiceCampos("Dt:D;F");
    // Dt descending puts rows 0 and 3 (2025-01-02) first. F breaks the tie: 1e-9 before 1.5. Then
    // -2.5, and the null last.
    QCOMPARE(nomes(t, "D"), QString("0,0001,10,-2,5,~"));
    t.defineIndiceCampos("B;Dh:D");
    // B ascending gives null, false, then the two true rows. Dh descending puts 10:00:01 (0.0001)
    // before 10:00:00 (10).
    QCOMPARE(nomes(t, "D"), QString("~,-2,5,0,0001,10"));
    t.defineIndiceCampos("F");
    // F ascending gives null, -1, 1e-9, 1.5, the same rows as D ascending.
    QCOMPARE(nomes(t, "D"), QString("~,-2,5,0,0001,10"));
}

void TstTabela::ordemReaplicadaAoGravar()
{
    TabelaMemoria t;
    t.carregaJson(textosParaOrdem);
    t.defineIndiceCampos("Nome:N");
    // localiza with one field and one value; in the sorted view Zebra is row 8.
    QVERIFY(t.localiza("Nome", "Zebra"));
    QCOMPARE(t.linhaAtual(), 8);
    t.defineValor(u"Nome", "aaa");
    // Until the post the row keeps its place.
    QCOMPARE(t.valorEm(8, u"Nome").toString(), QString("aaa"));
    t.grava();
    // Once posted, "aaa" sorts right after the null.
    QCOMPARE(nomes(t), QString("~,aaa,Abacate,abacate,ÁGUA,água,banana,ÉGUA,elefante"));
    QCOMPARE(t.linhaAtual(), 1);   // the cursor follows the row
    QCOMPARE(t.comoTexto(u"Nome"), QString("aaa"));
    // An appended row takes its sorted place; equal texts go after the earlier ones.
    t.adiciona();
    // The appended row has a null Nome until set; once posted it is placed after banana, its equal
    // without case.
    t.defineValor(u"Nome", "BANANA");
    t.grava();
    QCOMPARE(nomes(t), QString("~,aaa,Abacate,abacate,ÁGUA,água,banana,BANANA,ÉGUA,elefante"));
    QCOMPARE(t.comoTexto(u"Nome"), QString("BANANA"));
    // Clearing the order goes back to the stored order, with the cursor on the same row.
    t.defineIndiceCampos("");
    // In stored order the old Zebra row, now aaa, keeps its place, and BANANA sits at the end
    // where it was appended.
    QCOMPARE(nomes(t), QString("banana,ÁGUA,Abacate,água,aaa,abacate,~,ÉGUA,elefante,BANANA"));
    QCOMPARE(t.comoTexto(u"Nome"), QString("BANANA"));
}

void TstTabela::ordemSobreviveARecarga()
{
    TabelaMemoria t;
    // The order is kept on the table, not on the loaded data, so it applies to every later load.
    t.defineIndiceCampos("Nome:N");   // set before any load
    t.carregaJson(textosParaOrdem);
    QCOMPARE(nomes(t), QString("~,Abacate,abacate,ÁGUA,água,banana,ÉGUA,elefante,Zebra"));
    t.fecha();
    QCOMPARE(t.indiceCampos(), QString("Nome:N"));
    // "nome" matches the kept "Nome:N" because names ignore case.
    t.carregaJson(R"({"fields":[{"name":"nome","type":"text"}],"rows":[["b"],["a"]]})");
    QCOMPARE(nomes(t, "nome"), QString("a,b"));
    // A table without the field shows its stored order; the order comes back with the field.
    t.carregaJson(R"({"fields":[{"name":"Outro","type":"text"}],"rows":[["b"],["a"]]})");
    QCOMPARE(nomes(t, "Outro"), QString("b,a"));
    t.carregaJson(R"({"fields":[{"name":"Nome","type":"text"}],"rows":[["y"],["x"]]})");
    QCOMPARE(nomes(t), QString("x,y"));
    // After a load the cursor is on row 0 with bof set.
    QCOMPARE(t.linhaAtual(), 0);
    QVERIFY(t.bof());
}

void TstTabela::indicesNomeados()
{
    TabelaMemoria t;
    t.carregaJson(textosParaOrdem);
    // The third argument picks descending. The ascending index orders like "Nome" without :N, case
    // counting.
    t.adicionaIndice("NomeAsc", "Nome", false);
    t.adicionaIndice("NomeDesc", "Nome", true);
    // temIndice ignores case.
    QVERIFY(t.temIndice("nomedesc"));
    t.defineIndiceCampos("G");
    t.defineIndiceAtual("NomeDesc");
    QCOMPARE(t.indiceAtual(), QString("NomeDesc"));
    QCOMPARE(t.indiceCampos(), QString());   // a named index replaces the field list
    // The descending named index reverses the ascending one, null last.
    QCOMPARE(nomes(t), QString("Zebra,elefante,ÉGUA,banana,ÁGUA,água,Abacate,abacate,~"));
    t.defineIndiceAtual("NomeAsc");
    QCOMPARE(nomes(t), QString("~,abacate,Abacate,água,ÁGUA,banana,ÉGUA,elefante,Zebra"));
    // An unknown index name throws.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineIndiceAtual("Falta"));
    t.removeIndice("NomeAsc");
    QVERIFY(!t.temIndice("NomeAsc"));
    // Removing the current index clears it, and the view returns to stored order.
    QCOMPARE(t.indiceAtual(), QString());
    QCOMPARE(nomes(t), QString("banana,ÁGUA,Abacate,água,Zebra,abacate,~,ÉGUA,elefante"));
    t.defineIndiceAtual("NomeDesc");
    t.defineIndiceCampos("Nome:N");   // and a field list replaces the named index
    QCOMPARE(t.indiceAtual(), QString());
    QCOMPARE(nomes(t), QString("~,Abacate,abacate,ÁGUA,água,banana,ÉGUA,elefante,Zebra"));
}

// ---------------------------------------------------------------- locate

void TstTabela::localiza_data()
{
    // Each row gives fields separated by ";", their values, the two match options and the row
    // expected. The search starts with the cursor on row 2.
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("semCaixa");
    QTest::addColumn<bool>("parcial");
    QTest::addColumn<int>("linha");   // -1: not found (cursor stays on row 2)

    QTest::newRow("exato") << "Nome" << QVariantList{"abacate"} << false << false << 5;
    QTest::newRow("exato com caixa falha") << "Nome" << QVariantList{"ABACATE"} << false << false << -1;
    // Abacate (row 2) comes before abacate (row 5), so the first match in view order is taken.
    QTest::newRow("sem caixa acha o primeiro") << "Nome" << QVariantList{"ABACATE"} << true << false << 2;
    // Case may be ignored but accents still count, so agua does not match água.
    QTest::newRow("acento conta") << "Nome" << QVariantList{"agua"} << true << false << -1;
    QTest::newRow("parcial") << "Nome" << QVariantList{"ele"} << false << true << 8;
    QTest::newRow("parcial sem caixa") << "Nome" << QVariantList{"ÁG"} << true << true << 1;
    // Case counts, so "ág" passes ÁGUA at row 1 and matches água at row 3.
    QTest::newRow("parcial com caixa") << "Nome" << QVariantList{"ág"} << false << true << 3;
    QTest::newRow("dois campos") << "G;Nome" << QVariantList{1, "abacate"} << false << false << 5;
    // The text "2" is converted for the integer field G.
    QTest::newRow("dois campos, nome do campo sem caixa") << "g;NOME" << QVariantList{"2", "Abacate"} << false << false << 2;
    QTest::newRow("dois campos falha") << "G;Nome" << QVariantList{2, "abacate"} << false << false << -1;
    // A null value matches the row whose field is null: the null Nome at row 6, the null G (Zebra)
    // at row 4.
    QTest::newRow("nulo") << "Nome" << QVariantList{QVariant()} << false << false << 6;
    QTest::newRow("inteiro nulo") << "G" << QVariantList{QVariant()} << false << false << 4;
    // "x" cannot become an integer: the result is a miss, not an error.
    QTest::newRow("valor que nao converte") << "G" << QVariantList{"x"} << false << false << -1;
}

void TstTabela::localiza()
{
    QFETCH(QString, campos);
    QFETCH(QVariantList, valores);
    QFETCH(bool, semCaixa);
    QFETCH(bool, parcial);
    QFETCH(int, linha);
    TabelaMemoria t;
    t.carregaJson(textosParaOrdem);
    t.vaiPara(2);
    // The third argument sets semCaixa and parcial in that order.
    const bool achou = t.localiza(campos, valores, {semCaixa, parcial});
    QCOMPARE(achou, linha >= 0);
    // A miss leaves the cursor where it was.
    QCOMPARE(t.linhaAtual(), linha >= 0 ? linha : 2);
}

void TstTabela::localizaGravaEdicaoPendente()
{
    TabelaMemoria t;
    t.carregaJson(textosParaOrdem);
    t.defineIndiceCampos("Nome:N");
    // Over the visible rows in their order: the first "abacate" without case is "Abacate".
    QVERIFY(t.localiza("Nome", "abacate", {.semCaixa = true}));
    // The first case-free match in sorted view order is Abacate.
    QCOMPARE(t.comoTexto(u"Nome"), QString("Abacate"));
    t.defineValor(u"Nome", "Abacaxi");
    // localiza posts the pending edit before searching and leaves the table in browse mode.
    QVERIFY(t.localiza("Nome", "banana"));
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
    QVERIFY(t.localiza("Nome", "Abacaxi"));
    // A missing field is an error, not a miss.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.localiza("Falta", 1));
    // Two fields with one value throws.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.localiza("Nome;G", QVariantList{"x"}));
    // Under a filter only the visible rows are searched.
    t.defineFiltroChave(u"G", 1);
    // banana has G = 2, hidden by the filter, so it is not found.
    QVERIFY(!t.localiza("Nome", "banana"));
    QVERIFY(t.localiza("Nome", "água"));
}

// ---------------------------------------------------------------- filter

void TstTabela::filtro()
{
    TabelaMemoria t;
    t.carregaJson(base);
    t.vaiPara(2);
    t.defineFiltroChave(u"Grupo", 1);
    // vaiPara(2) comes before the filter to show that the filter resets the cursor.
    QVERIFY(t.filtrado());
    QCOMPARE(nomes(t), QString("A,C"));
    QCOMPARE(t.contaRegistros(), 2);
    QCOMPARE(t.linhaAtual(), 0);   // a filter change goes to the first row
    QVERIFY(t.bof());
    // The dataset text carries the visible rows only.
    TabelaMemoria copia;
    // The copy loads only A and C, the visible rows.
    copia.carregaJson(t.paraJson());
    QCOMPARE(nomes(copia), QString("A,C"));
    // defineFiltrado switches the filter off and on without losing its key.
    t.defineFiltrado(false);
    QCOMPARE(nomes(t), QString("A,B,C"));
    t.defineFiltrado(true);
    QCOMPARE(nomes(t), QString("A,C"));
    // The key converts to the field's type; a text key works for an integer field.
    t.defineFiltroChave(u"grupo", "2");
    // The field name ignores case, and the text "2" is converted for the integer field.
    QCOMPARE(nomes(t), QString("B"));
    t.defineFiltroChave(u"Valor", 1.5);
    // The double 1.5 matches A's decimal Valor.
    QCOMPARE(nomes(t), QString("A"));
    t.defineFiltroChave(u"Valor", QVariant());
    // A null key matches the row whose Valor is null, C.
    QCOMPARE(nomes(t), QString("C"));
    t.defineFiltroChave(u"Grupo", "x");
    // A key that cannot be converted matches no row; nothing throws.
    QCOMPARE(nomes(t), QString());
    t.limpaFiltro();
    QVERIFY(!t.filtrado());
    QCOMPARE(nomes(t), QString("A,B,C"));
    // The filter stays across close and load.
    t.defineFiltroChave(u"Grupo", 2);
    // The filter Grupo = 2 stays after the table is closed and reloaded.
    t.fecha();
    t.carregaJson(base);
    QCOMPARE(nomes(t), QString("B"));
    // A filter on a field the table lacks shows no row.
    t.defineFiltroChave(u"Falta", 2);
    // A key on a field the table lacks empties the view without throwing.
    QCOMPARE(t.contaRegistros(), 0);
}

void TstTabela::filtroPorPredicado()
{
    TabelaMemoria t;
    t.carregaJson(base);
    // The predicate gets the table and a stored row index, which is not a view position.
    t.defineFiltro([](const TabelaMemoria& tab, int linhaInterna) {
        return tab.valorInterno(linhaInterna, u"N").toLongLong() >= 2;
    });
    QCOMPARE(nomes(t), QString("B,C"));
    QCOMPARE(t.contaLinhasInternas(), 3);
    // valorInterno reads by stored index whatever the filter is. An index past the end gives null.
    QVERIFY(!t.valorInterno(9, 0).isValid());
}

// ---------------------------------------------------------------- aggregates

void TstTabela::agregados()
{
    TabelaMemoria t;
    // An aggregate is declared by name and an expression. The function name ignores case: sum
    // works too.
    t.adicionaAgregado("TotalNota", "Sum(Valor)");   // before any load, as windows declare it
    t.adicionaAgregado("Qtd", "sum(N)");
    // An unknown function is refused when declared.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.adicionaAgregado("X", "Media(N)"));
    // With nothing loaded the aggregate is null.
    QVERIFY(!t.agregado("TotalNota").isValid());
    t.carregaJson(base);
    // 1.5 + 2.25 = 3.75, scaled 3750000.
    QCOMPARE(t.agregado("TotalNota"), QVariant::fromValue(Decimal::deEscalado(3750000)));   // null skipped
    QCOMPARE(t.agregado("totalnota").value<Decimal>().escalado(), 3750000);
    // The sum of the integers 1 + 2 + 3 is the qlonglong 6.
    QCOMPARE(t.agregado("Qtd"), QVariant(qlonglong(6)));
    QSignalSpy sinal(&t, &TabelaMemoria::agregadosAlterados);
    // Exact decimal arithmetic: 0.1 + 0.2 is 0.3.
    t.vaiPara(0);
    // The double 0.1 becomes the decimal 100000 scaled, and the text "0,2" becomes 200000. With C
    // null the sum is exactly 300000.
    t.defineValor(u"Valor", 0.1);
    t.grava();
    t.vaiPara(1);
    t.defineValor(u"Valor", "0,2");
    t.grava();
    // Each post emits agregadosAlterados; at least the two posts are counted.
    QVERIFY(sinal.count() >= 2);
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().escalado(), 300000);
    // Over the visible rows.
    t.defineFiltroChave(u"Grupo", 2);
    // Group 2 is only B, whose Valor is 0.2.
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().escalado(), 200000);
    t.defineFiltroChave(u"Grupo", 9);
    QVERIFY(!t.agregado("TotalNota").isValid());   // no row: null
    t.limpaFiltro();
    t.vaiPara(0);
    t.exclui();
    // Deleting A takes its 0.1 off, leaving 0.2.
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().escalado(), 200000);
    // Kept across a full-mode load.
    t.carregaJson(R"({"fields":[{"name":"Valor","type":"decimal"},{"name":"N","type":"integer"}],"rows":[[0.000001,1],[2,2]]})");
    // The declarations outlive the load: 0.000001 + 2 = 2.000001, scaled 2000001.
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().escalado(), 2000001);
    t.carregaJson(R"({"fields":[{"name":"Valor","type":"decimal"}],"rows":[]})");
    // No row gives null.
    QVERIFY(!t.agregado("TotalNota").isValid());
    QVERIFY(!t.agregado("Qtd").isValid());   // its field is gone
    t.fecha();
    // A closed table gives null.
    QVERIFY(!t.agregado("TotalNota").isValid());
    t.carregaJson(R"({"fields":[{"name":"Valor","type":"float"}],"rows":[[0.5],[0.25]]})");
    // Over a float field the sum is a double: 0.5 + 0.25 = 0.75.
    QCOMPARE(t.agregado("TotalNota"), QVariant(0.75));
    t.removeAgregados();
    // removeAgregados drops every declaration, so the name reads null.
    QVERIFY(!t.agregado("TotalNota").isValid());
}

// Line totals of up to 10^18 with 12 fraction digits in a column the server answered as a float: retyped, filled
// with the exact products, summed, sorted and written without losing a digit.
void TstTabela::totaisExatos()
{
    TabelaMemoria t;
    t.adicionaAgregado("TotalNota", "Sum(Total)");
    t.carregaJson(R"({"fields":[{"name":"Qtd","type":"decimal"},{"name":"Valor","type":"decimal"},{"name":"Total","type":"float"}],
                     "rows":[[999999999.999999,999999999.999999,0],[999999999,123456.78901,0],[-0.000001,0.5,0]]})");
    // The format set before the retype survives it.
    t.defineFormato(u"Total", QStringLiteral(",0.00000"));
    t.vaiPara(1);
    // Retyping converts the stored float 0 to a zero Decimal and keeps the cursor on row 1.
    t.defineTipoCampo(u"Total", TipoCampo::Decimal);
    QCOMPARE(t.campo(u"Total").tipo, TipoCampo::Decimal);
    QCOMPARE(t.campo(u"Total").formato, QString(",0.00000"));
    QCOMPARE(t.linhaAtual(), 1);
    QCOMPARE(t.valorEm(0, u"Total"), QVariant::fromValue(Decimal()));
    // Exact products: 999999999.999999² = 999999999999998000.000000000001. Then 999999999 ×
    // 123456.78901 = 123456788886543.21099, and -0.000001 × 0.5 = -0.0000005. Products keep more
    // than six fraction digits.
    for (int i = 0; i < t.contaRegistros(); ++i)
        t.defineValorEm(i, t.indiceCampo(u"Total"),
                        QVariant::fromValue(t.valorEm(i, u"Qtd").value<Decimal>() * t.valorEm(i, u"Valor").value<Decimal>()));
    for (int i = 0; i < 6; ++i) {   // six more lines of the largest total
        t.adiciona();
        t.defineValor(u"Total", QVariant::fromValue(t.valorEm(0, u"Total").value<Decimal>()));
        t.grava();
    }
    // The sum is 7 × 999999999999998000.000000000001 + 123456788886543.21099 - 0.0000005, with
    // nothing lost.
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().paraTexto(), QString("7000123456788872543.210989500007"));
    // ",0.00000" keeps five places with dotted thousands.
    QCOMPARE(t.textoExibicaoEm(1, t.indiceCampo(u"Total")), QString("123.456.788.886.543,21099"));
    // Two places round ,2109895 to ,21.
    QCOMPARE(Formatos::formataValor(t.agregado("TotalNota"), QStringLiteral(",0.00")), QString("7.000.123.456.788.872.543,21"));
    t.defineIndiceCampos(QStringLiteral("Total"));
    // Ascending by Total puts -0.0000005 first, then the 123-trillion line, then the seven
    // largest.
    QCOMPARE(t.valorEm(0, u"Total").value<Decimal>().paraTexto(), QString("-0.0000005"));
    QCOMPARE(t.valorEm(1, u"Total").value<Decimal>().paraTexto(), QString("123456788886543.21099"));
    QVERIFY(t.paraJson().contains("999999999999998000.000000000001"));
}

// A column of products made from its factors replaces what the column held without reading it: the float
// the server answered need not stand for a figure (here 1e30 and NaN), and a row hidden by the filter gets
// its product too.
void TstTabela::produtoSubstituiAColuna()
{
    TabelaMemoria t;
    t.adicionaAgregado("TotalNota", "Sum(Total)");
    t.carregaJson(R"({"fields":[{"name":"Grupo","type":"integer"},{"name":"Qtd","type":"decimal"},{"name":"Valor","type":"decimal"},
                     {"name":"Total","type":"float"}],
                     "rows":[[1,2.5,3.33333,1e30],[1,1.23456,12.34567,15.2414703552],[2,3,0.5,null]]})");
    // Row 2's Total, null until now, is set to NaN.
    t.defineValorEm(2, t.indiceCampo(u"Total"), std::nan(""));
    t.defineFiltroChave(u"Grupo", 1);
    // defineProduto retypes Total as decimal and sets it to Qtd × Valor on every stored row. Row
    // 0: 2.5 × 3.33333 = 8.333325.
    t.defineProduto(u"Total", u"Qtd", u"Valor");
    QCOMPARE(t.campo(u"Total").tipo, TipoCampo::Decimal);
    QCOMPARE(t.valorEm(0, u"Total").value<Decimal>().paraTexto(), QString("8.333325"));
    QCOMPARE(t.valorEm(1, u"Total").value<Decimal>().paraTexto(), QString("15.2414703552"));
    // The aggregate covers the visible rows 0 and 1: 8.333325 + 15.2414703552 = 23.5747953552.
    QCOMPARE(t.agregado("TotalNota").value<Decimal>().paraTexto(), QString("23.5747953552"));
    t.limpaFiltro();
    // Row 2 (Grupo 2) was hidden, yet it got 3 × 0.5 = 1.5.
    QCOMPARE(t.valorEm(2, u"Total").value<Decimal>().paraTexto(), QString("1.5"));
}

// ---------------------------------------------------------------- copies

void TstTabela::copias()
{
    TabelaMemoria origem;
    origem.carregaJson(base);
    origem.defineIndiceCampos("Nome:D");
    origem.defineFiltroChave(u"Grupo", 1);
    origem.campo(u"Valor").formato = ",0.00";

    TabelaMemoria copia;
    // copiaDe copies every row, the field formats and the order, but not the filter.
    copia.copiaDe(origem);
    QVERIFY(copia.aberta());
    QVERIFY(!copia.filtrado());
    QCOMPARE(copia.indiceCampos(), QString("Nome:D"));
    QCOMPARE(nomes(copia), QString("C,B,A"));   // all rows, same order
    QCOMPARE(copia.campo(u"Valor").formato, QString(",0.00"));
    // Independent rows.
    copia.primeiro();
    copia.defineValor(u"Nome", "Z");
    copia.grava();
    // Renaming C in the copy leaves the source view, still filtered to C and A, unchanged.
    QCOMPARE(nomes(origem), QString("C,A"));

    // Structure only.
    TabelaMemoria estrutura;
    // copiaEstruturaDe takes the four fields and no row.
    estrutura.copiaEstruturaDe(origem);
    QCOMPARE(estrutura.contaCampos(), 4);
    QCOMPARE(estrutura.contaRegistros(), 0);

    // Row by row, fields matched by name without regard to case, values converted.
    TabelaMemoria destino;
    // Each copiaRegistroDe appends one row and posts it. Fields are matched by name without case
    // and values converted. SoAqui, with no source field, gets its valorPadrao 7.
    DefCampo a, b, c;
    a.nome = "NOME";
    b.nome = "valor";
    b.tipo = TipoCampo::Float;
    c.nome = "SoAqui";
    c.tipo = TipoCampo::Inteiro;
    c.valorPadrao = 7;
    destino.defineCampos({a, b, c});
    destino.abre();
    origem.primeiro();
    // The source view is filtered and sorted as C, A, so C goes first and then A.
    destino.copiaRegistroDe(origem);
    origem.proximo();
    destino.copiaRegistroDe(origem);
    QCOMPARE(destino.estado(), TabelaMemoria::Estado::Navegacao);
    QCOMPARE(nomes(destino, "Nome"), QString("C,A"));
    QCOMPARE(destino.valorEm(1, u"Valor"), QVariant(1.5));
    // C's null Valor stays null as a float.
    QVERIFY(!destino.valorEm(0, u"Valor").isValid());
    QCOMPARE(destino.valorEm(0, u"SoAqui"), QVariant(qlonglong(7)));
}

// ---------------------------------------------------------------- structure and signals

void TstTabela::estrutura()
{
    TabelaMemoria t;
    DefCampo a;
    a.nome = "A";
    t.adicionaCampo(a);
    // A second field named A is refused.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.adicionaCampo(a));
    DefCampo b;
    b.nome = "a";   // same name in another letter case
    // A and a clash because names are compared without case.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.defineCampos({a, b}));
    t.abre();
    // A field can be added while the table is open but has no row.
    t.adicionaCampo([] { DefCampo c; c.nome = "B"; c.tipo = TipoCampo::Inteiro; return c; }());   // open but empty
    QCOMPARE(t.contaCampos(), 2);
    t.adiciona();
    t.defineValor(u"B", 1);
    t.grava();
    DefCampo c;
    c.nome = "C";
    // With one row stored, adding a field throws.
    QVERIFY_THROWS_EXCEPTION(ErroVorrelo, t.adicionaCampo(c));
    t.defineCampos({c});   // replaces fields, drops rows, stays open
    QVERIFY(t.aberta());
    QCOMPARE(t.contaRegistros(), 0);
    QCOMPARE(t.contaCampos(), 1);
}

void TstTabela::sinaisEAtualizacaoEmLote()
{
    TabelaMemoria t;
    t.carregaJson(base);
    QSignalSpy reinicio(&t, &TabelaMemoria::dadosReiniciados);
    QSignalSpy inserida(&t, &TabelaMemoria::linhaInserida);
    QSignalSpy removida(&t, &TabelaMemoria::linhaRemovida);
    QSignalSpy alterada(&t, &TabelaMemoria::linhaAlterada);
    QSignalSpy atual(&t, &TabelaMemoria::linhaAtualAlterada);
    QSignalSpy estado(&t, &TabelaMemoria::estadoAlterado);
    QSignalSpy estrutura(&t, &TabelaMemoria::estruturaAlterada);

    t.proximo();
    QCOMPARE(atual.count(), 1);
    // linhaAtualAlterada carries the new row, 1.
    QCOMPARE(atual.last().at(0).toInt(), 1);
    // Auto-edit gives one state change, to edit, and one linhaAlterada.
    t.defineValor(u"Nome", "X");
    QCOMPARE(estado.count(), 1);
    QCOMPARE(alterada.count(), 1);
    t.grava();
    // The post is the second state change.
    QCOMPARE(estado.count(), 2);
    t.adiciona();
    QCOMPARE(inserida.count(), 1);
    // The appended row is at position 3, after the three loaded rows.
    QCOMPARE(inserida.last().at(0).toInt(), 3);
    t.cancela();
    // Cancelling the append removes its pending row.
    QCOMPARE(removida.count(), 1);
    t.exclui();
    QCOMPARE(removida.count(), 2);
    // After the cancel the cursor is back on row 1, and exclui removes that row.
    QCOMPARE(removida.last().at(0).toInt(), 1);

    // A batch is silent and ends with one reset.
    const int antes = reinicio.count() + inserida.count() + alterada.count() + atual.count();
    // Batches nest: the inner terminaAtualizacao stays silent, and only the outer one emits a
    // single dadosReiniciados.
    t.iniciaAtualizacao();
    t.iniciaAtualizacao();
    for (int i = 0; i < 50; ++i) {
        t.adiciona();
        t.defineValor(u"N", i);
        t.grava();
    }
    t.terminaAtualizacao();
    QCOMPARE(reinicio.count() + inserida.count() + alterada.count() + atual.count(), antes);
    t.terminaAtualizacao();
    QCOMPARE(reinicio.count(), 1);
    // 3 rows - 1 deleted + 50 added = 52.
    QCOMPARE(t.contaRegistros(), 52);

    // Loading a new structure says so; the same structure only resets the rows.
    t.carregaJson(base);
    // Reloading base keeps the same fields, so no estruturaAlterada.
    QCOMPARE(estrutura.count(), 0);
    t.carregaJson(R"({"fields":[{"name":"Z","type":"text"}],"rows":[]})");
    QCOMPARE(estrutura.count(), 1);
    // A new structure loaded inside a batch is told when the batch ends.
    t.iniciaAtualizacao();
    t.carregaJson(base);
    // Held back until the outer terminaAtualizacao.
    QCOMPARE(estrutura.count(), 1);
    t.terminaAtualizacao();
    QCOMPARE(estrutura.count(), 2);
    t.iniciaAtualizacao();
    t.terminaAtualizacao();
    // A batch with no change of structure emits nothing.
    QCOMPARE(estrutura.count(), 2);
}

QTEST_GUILESS_MAIN(TstTabela)
#include "tst_tabela.moc"
