// The server-call units of the registers against the real server module: each register's
// save -> list -> change -> delete cycle, the validation checks in order with their messages and
// vCampoErro, refusals by the server, deactivated records left out of the look-up lists, the
// picker's query by number or bar code, the weight's decimals, and the balances of the inventory
// reports.
#include "ApoioRegistros.h"

#include "registers/FuncTAB_CENC.h"
#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/FuncTAB_MATE.h"

#include <QtTest>

using apoio::mensagemDe;

namespace {

// The four routines of a name register, so groups and cost centres run the same cases.
struct RegistroNome {
    // chave and nome are the key and name field names, msgVazio is the blank-name message shared
    // by client and server, and recusaEmUso is the refusal given when the record is in use.
    QString chave, nome, msgVazio, recusaEmUso;
    std::function<void(const TabelaMemoria&)> valida;
    // Filled by filter text and a flag. Every call in this file passes true for the flag, and
    // material_consulta2 shows that false leaves deactivated records out.
    std::function<void(TabelaMemoria&, const QString&, bool)> consulta;
    // Returns the record's number: a new one for an insert, the same one for an edit.
    std::function<qint64(const TabelaMemoria&)> grava;
    std::function<void(qint64)> exclui;
    std::function<void(TabelaMemoria&)> relerLista;
    // The data module's look-up table that relerLista reloads and that leaves deactivated records
    // out.
    TabelaMemoria* listaInc;
};

// &DM->MemGrupo_Inc is taken when this function runs, so it is called only inside tests, after
// initTestCase has created the data module.
RegistroNome grupos()
{
    return {QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"),
            QStringLiteral("É necessário informar o nome do grupo."),
            QStringLiteral("Este grupo possui materiais cadastrados e não pode ser excluído."),
            FuncTAB_GRUP::Valida_GRUP, FuncTAB_GRUP::Consulta_GRUP, FuncTAB_GRUP::Grava_GRUP,
            FuncTAB_GRUP::Exclui_GRUP, FuncTAB_GRUP::RelerLista_GRUP, &DM->MemGrupo_Inc};
}

RegistroNome centros()
{
    return {QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"),
            QStringLiteral("É necessário informar o nome do centro de custo."),
            QStringLiteral("Este centro de custo possui saídas registradas e não pode ser excluído."),
            FuncTAB_CENC::Valida_CENC, FuncTAB_CENC::Consulta_CENC, FuncTAB_CENC::Grava_CENC,
            FuncTAB_CENC::Exclui_CENC, FuncTAB_CENC::RelerLista_CENC, &DM->MemCenCusto_Inc};
}

// One-row group table with a 30-character name; posted first, because Grava_GRUP is always given a
// table in browse state here.
qint64 novoGrupo(const QString& nome)
{
    TabelaMemoria t;
    apoio::tabelaNome(t, QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30);
    t.defineValor(u"T06_Grupo", nome);
    t.grava();
    return FuncTAB_GRUP::Grava_GRUP(t);
}

// Minimum, ideal and weight start at 0 so the material passes the check of ideal against minimum.
// The bar code is set only when given, so materials without one leave the field unset.
qint64 novoMaterial(const QString& nome, qint64 grupo, const QString& codBarra = {})
{
    TabelaMemoria t;
    apoio::novaLinha(t, apoio::camposMaterial(),
                     {{"T04_Material", nome}, {"T04_NumGrupo", grupo}, {"T04_EstqMinimo", 0},
                      {"T04_EstqIdeal", 0}, {"T04_Peso", 0}});
    if (!codBarra.isEmpty())
        t.defineValor(u"T04_CodBarra", codBarra);
    t.grava();
    return FuncTAB_MATE::Grava_MATE(t);
}

}

// Shares one environment: a server on a loopback port and DM logged in as ADMIN. Records made by
// one test stay on the server for the tests after it.
class TstRegistrosFuncoes : public QObject {
    Q_OBJECT
    apoio::Ambiente m_amb;

private slots:
    void initTestCase()
    {
        // The decimals below are written and compared with a comma, as in "1,250" and "0,625", so
        // the default locale is set before anything reads them.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
    }

    // encerra drops the data module before the server.
    void cleanupTestCase() { m_amb.encerra(); }

    // ---- groups and cost centres ----

    void registroNome_ciclo_data()
    {
        QTest::addColumn<int>("qual");
        QTest::newRow("grupos") << 0;
        QTest::newRow("centros de custo") << 1;
    }

    void registroNome_ciclo()
    {
        QFETCH(int, qual);
        // The same cases run against two registers; the suffix keeps the names of the two data
        // rows apart, since the records share one server.
        const RegistroNome r = qual == 0 ? grupos() : centros();
        const QString sufixo = qual == 0 ? QStringLiteral("G") : QStringLiteral("C");

        // Include: the server answers the new number.
        TabelaMemoria inc;
        apoio::tabelaNome(inc, r.chave, r.nome, 30);
        inc.defineValor(r.nome, QStringLiteral("LIMPEZA ") + sufixo);
        inc.grava();
        r.valida(inc);
        // With no key set, the save inserts and returns the number the server gave.
        const qint64 numero = r.grava(inc);
        QVERIFY(numero > 0);
        inc.fecha();   // the panel starts a new row
        inc.abre();
        inc.adiciona();
        inc.defineValor(r.nome, QStringLiteral("ESCRITORIO ") + sufixo);
        inc.grava();
        const qint64 outro = r.grava(inc);
        // The second insert gets a larger number than the first.
        QVERIFY(outro > numero);

        // List: the typed beginning of names.
        TabelaMemoria lista;
        // "LIMP" matches the start of the name, so only the first record is listed.
        r.consulta(lista, QStringLiteral("LIMP"), true);
        QCOMPARE(apoio::coluna(lista, r.nome), QStringList{QStringLiteral("LIMPEZA ") + sufixo});
        QCOMPARE(lista.comoInteiro(r.chave), numero);
        // A "%" typed in the filter is a letter like any other, not a wildcard.
        r.consulta(lista, QStringLiteral("%"), true);
        QVERIFY(lista.aberta());
        QCOMPARE(lista.contaRegistros(), 0);

        // Edit: the browse row, filtered to the record and put into edit, goes back whole.
        r.consulta(lista, QString(), true);
        QVERIFY(lista.localiza(r.chave, numero));
        lista.defineFiltroChave(r.chave, numero);
        lista.edita();
        lista.defineValor(r.nome, QStringLiteral("LIMPEZA GERAL ") + sufixo);
        // The flag's name is the first four characters of the name field plus "Desativado":
        // "T06_Grupo" gives "T06_Desativado", as in apoio::tabelaNome.
        lista.defineValor(r.nome.left(4) + QStringLiteral("Desativado"), true);
        lista.grava();
        QCOMPARE(r.grava(lista), numero);
        // Cleared before the next query, or the reloaded list would still be narrowed to the old
        // key.
        lista.limpaFiltro();
        r.consulta(lista, QStringLiteral("LIMPEZA"), true);
        QCOMPARE(apoio::coluna(lista, r.nome), QStringList{QStringLiteral("LIMPEZA GERAL ") + sufixo});

        // Deactivated: kept by the browse list, left out of the look-up list.
        r.relerLista(*r.listaInc);
        QVERIFY(r.listaInc->aberta());
        QVERIFY(!apoio::coluna(*r.listaInc, r.nome).contains(QStringLiteral("LIMPEZA GERAL ") + sufixo));
        QVERIFY(apoio::coluna(*r.listaInc, r.nome).contains(QStringLiteral("ESCRITORIO ") + sufixo));

        // Delete.
        r.exclui(numero);
        r.consulta(lista, QStringLiteral("LIMPEZA"), true);
        QVERIFY(lista.aberta());
        // The list stays open with zero rows after the delete.
        QCOMPARE(lista.contaRegistros(), 0);
        // Deleting it again: the server's refusal is raised.
        QCOMPARE(mensagemDe([&] { r.exclui(numero); }), QStringLiteral("Registro não encontrado."));
        // Removes the second record as well, so no record from this cycle is left behind.
        r.exclui(outro);
    }

    // Blanks alone count as empty, while " A " is accepted: spaces around a letter do not make a
    // name blank.
    void registroNome_validacao_data()
    {
        QTest::addColumn<int>("qual");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("grupo vazio") << 0 << "" << false;
        QTest::newRow("grupo so de brancos") << 0 << "   " << false;
        QTest::newRow("grupo com nome") << 0 << " A " << true;
        QTest::newRow("centro vazio") << 1 << "" << false;
        QTest::newRow("centro so de brancos") << 1 << "  " << false;
        QTest::newRow("centro com nome") << 1 << "OBRAS" << true;
    }

    void registroNome_validacao()
    {
        QFETCH(int, qual);
        QFETCH(QString, nome);
        QFETCH(bool, aceito);
        const RegistroNome r = qual == 0 ? grupos() : centros();
        TabelaMemoria t;
        apoio::tabelaNome(t, r.chave, r.nome, 30);
        t.defineValor(r.nome, nome);
        t.grava();
        // apoio's mensagemDe returns "(nenhuma exceção)" when nothing is thrown, unlike the empty
        // string of the users' test.
        QCOMPARE(mensagemDe([&] { r.valida(t); }), aceito ? QStringLiteral("(nenhuma exceção)") : r.msgVazio);
        if (!aceito) {
            // The server refuses it too, with the same text (a client that skips the check saves nothing).
            QCOMPARE(mensagemDe([&] { r.grava(t); }), r.msgVazio);
        }
    }

    void grupo_emUsoNaoSeExclui()
    {
        // A material in the group makes the group's delete be refused.
        const qint64 g = novoGrupo(QStringLiteral("FERRAGENS"));
        const qint64 m = novoMaterial(QStringLiteral("PARAFUSO 3/8"), g);
        QVERIFY(m > 0);
        QCOMPARE(mensagemDe([&] { FuncTAB_GRUP::Exclui_GRUP(g); }),
                 QStringLiteral("Este grupo possui materiais cadastrados e não pode ser excluído."));
        TabelaMemoria lista;
        FuncTAB_GRUP::Consulta_GRUP(lista, QStringLiteral("FERRAGENS"), true);
        // After the refused delete, the group is still listed.
        QCOMPARE(lista.contaRegistros(), 1);
    }

    void consulta_servidorRecusaDeixaTabela()
    {
        // The picker's scratch table keeps what it held when the server reports a failure
        // (here: a session that is no longer valid is a transport failure and raises instead).
        TabelaMemoria t;
        // The first load opens the scratch table.
        FuncTAB_GRUP::Consulta_GRUP(t, QString(), true);
        QVERIFY(t.aberta());
        // The real session is saved, replaced by a dead one and restored before any check, so a
        // failing check cannot leave later tests without a working session.
        const QByteArray sessao = DM->RESTClientPooler1.sessao();
        DM->RESTClientPooler1.defineSessao("0000");
        const QString msg = mensagemDe([&] { FuncTAB_GRUP::Consulta_GRUP(t, QString(), true); });
        DM->RESTClientPooler1.defineSessao(sessao);
        QVERIFY2(msg.contains(QStringLiteral("Sessão inválida")), qPrintable(msg));
        // The raise leaves the table open, as it was before the call.
        QVERIFY(t.aberta());
    }

    // ---- materials ----

    void material_validacao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariant>("grupo");
        QTest::addColumn<QVariant>("minimo");
        QTest::addColumn<QVariant>("ideal");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("campoErro");
        // The checks run in order: name (1), group (2), then ideal against minimum (3). vCampoErro
        // ends at 3 when all of them pass.
        const QString ok = QStringLiteral("(nenhuma exceção)");
        const QString nome = QStringLiteral("É necessário informar o nome do material.");
        const QString grupo = QStringLiteral("O grupo precisa ser informado.");
        const QString ideal = QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo.");
        const QVariant nulo;
        QTest::newRow("tudo certo") << "SABAO" << QVariant(1) << QVariant(2) << QVariant(5) << ok << 3;
        QTest::newRow("minimo igual ao ideal") << "SABAO" << QVariant(1) << QVariant(5) << QVariant(5) << ok << 3;
        QTest::newRow("minimo e ideal vazios") << "SABAO" << QVariant(1) << nulo << nulo << ok << 3;
        // The name check comes first: the minimum of 9 above an ideal of 1 is not reported here,
        // and in the next row the missing group is not reported either.
        QTest::newRow("nome vazio") << "" << QVariant(1) << QVariant(9) << QVariant(1) << nome << 1;
        QTest::newRow("nome de brancos, sem grupo") << "   " << nulo << nulo << nulo << nome << 1;
        // The group comes before the stock check, since 9 above 1 would also fail the third check.
        QTest::newRow("sem grupo") << "SABAO" << nulo << QVariant(9) << QVariant(1) << grupo << 2;
        QTest::newRow("minimo acima do ideal") << "SABAO" << QVariant(1) << QVariant(5) << QVariant(4) << ideal << 3;
        // 4.0001 against 4: a difference in the fourth decimal is enough to refuse.
        QTest::newRow("minimo com decimais acima") << "SABAO" << QVariant(1) << QVariant("4,0001") << QVariant("4") << ideal << 3;
        // An empty ideal is read as 0, so a minimum of 1 is above it.
        QTest::newRow("ideal vazio conta zero") << "SABAO" << QVariant(1) << QVariant(1) << nulo << ideal << 3;
    }

    void material_validacao()
    {
        QFETCH(QString, nome);
        QFETCH(QVariant, grupo);
        QFETCH(QVariant, minimo);
        QFETCH(QVariant, ideal);
        QFETCH(QString, mensagem);
        QFETCH(int, campoErro);
        TabelaMemoria t;
        apoio::novaLinha(t, apoio::camposMaterial(), {{"T04_Material", nome}});
        if (grupo.isValid())
            t.defineValor(u"T04_NumGrupo", grupo);
        if (minimo.isValid())
            t.defineValor(u"T04_EstqMinimo", minimo);
        if (ideal.isValid())
            t.defineValor(u"T04_EstqIdeal", ideal);
        t.grava();
        // Reset so the value compared below comes only from this call.
        FuncTAB_MATE::vCampoErro = 0;
        QCOMPARE(mensagemDe([&] { FuncTAB_MATE::Valida_MATE(t); }), mensagem);
        QCOMPARE(FuncTAB_MATE::vCampoErro, campoErro);
    }

    void material_ciclo()
    {
        const qint64 g = novoGrupo(QStringLiteral("LIMPEZA"));
        TabelaMemoria inc;
        apoio::novaLinha(inc, apoio::camposMaterial(),
                         {{"T04_Material", QStringLiteral("DETERGENTE NEUTRO")}, {"T04_NumGrupo", g},
                          {"T04_Unidade", QStringLiteral("FR")}, {"T04_CodBarra", QStringLiteral("7891234567895")},
                          {"T04_NCM", QStringLiteral("3402.20.00")}, {"T04_Peso", QStringLiteral("1,250")},
                          {"T04_EstqMinimo", 10}, {"T04_EstqIdeal", QStringLiteral("25,5")},
                          {"T04_Obs1", QStringLiteral("FRASCO 500 ML")}});
        inc.grava();
        FuncTAB_MATE::Valida_MATE(inc);
        const qint64 n = FuncTAB_MATE::Grava_MATE(inc);
        QVERIFY(n > 0);
        // After the save vCampoErro is 1, although Valida_MATE had left it at 3; the bar-code
        // refusal below ends at 1 as well.
        QCOMPARE(FuncTAB_MATE::vCampoErro, 1);

        // The list by name, number and bar code; with the balance and the group's name.
        TabelaMemoria lista;
        // One record is found by name prefix, by its number as text and by its bar code; each
        // query returns exactly that row.
        for (const QString& filtro : {QStringLiteral("DETERG"), QString::number(n), QStringLiteral("7891234567895")}) {
            FuncTAB_MATE::Consulta_MATE(lista, filtro, true);
            QCOMPARE(lista.contaRegistros(), 1);
            QCOMPARE(lista.comoInteiro(u"T04_NumMaterial"), n);
        }
        QCOMPARE(lista.comoTexto(u"T06_Grupo"), QStringLiteral("LIMPEZA"));
        // The list adds the group's name and a balance; for a material just created the balance
        // equals a default Decimal().
        QCOMPARE(lista.comoDecimal(u"T04_Saldo"), Decimal());
        // The weight keeps its three decimals on the way there and back.
        QCOMPARE(lista.comoDecimal(u"T04_Peso"), Decimal::deTexto(u"1.25"));
        // "25,5" typed with a comma comes back as 25.5.
        QCOMPARE(lista.comoDecimal(u"T04_EstqIdeal"), Decimal::deTexto(u"25.5"));
        QCOMPARE(lista.comoTexto(u"T04_NCM"), QStringLiteral("3402.20.00"));

        // Edit from the browse row.
        lista.defineFiltroChave(u"T04_NumMaterial", n);
        lista.edita();
        lista.defineValor(u"T04_Material", QStringLiteral("DETERGENTE NEUTRO 5L"));
        // Three decimals again, after the edit.
        lista.defineValor(u"T04_Peso", QStringLiteral("5,125"));
        lista.grava();
        FuncTAB_MATE::Valida_MATE(lista);
        QCOMPARE(FuncTAB_MATE::Grava_MATE(lista), n);
        lista.limpaFiltro();
        FuncTAB_MATE::Consulta_MATE(lista, QString::number(n), true);
        QCOMPARE(lista.comoTexto(u"T04_Material"), QStringLiteral("DETERGENTE NEUTRO 5L"));
        QCOMPARE(lista.comoDecimal(u"T04_Peso"), Decimal::deTexto(u"5.125"));

        // A second material with the same bar code: refused by the server, vCampoErro 1.
        inc.fecha();
        inc.abre();
        inc.adiciona();
        inc.defineValor(u"T04_Material", QStringLiteral("OUTRO"));
        inc.defineValor(u"T04_NumGrupo", g);
        inc.defineValor(u"T04_CodBarra", QStringLiteral("7891234567895"));
        inc.grava();
        FuncTAB_MATE::Valida_MATE(inc);
        // The client checks all pass, which leaves 3; a repeated bar code is found only by the
        // server.
        QCOMPARE(FuncTAB_MATE::vCampoErro, 3);
        QCOMPARE(mensagemDe([&] { FuncTAB_MATE::Grava_MATE(inc); }),
                 QStringLiteral("Este código de barras já está cadastrado para outro material."));
        QCOMPARE(FuncTAB_MATE::vCampoErro, 1);

        // Delete.
        FuncTAB_MATE::Exclui_MATE(n);
        // Searching by the deleted number now finds no row.
        FuncTAB_MATE::Consulta_MATE(lista, QString::number(n), true);
        QCOMPARE(lista.contaRegistros(), 0);
    }

    // The picker's query: by number, by bar code, unknown, deactivated.
    void material_consulta2_data()
    {
        // "#ativo", "#ativo0" and "#desativado" are replaced at run time by the numbers of the
        // materials created on the first row.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");   // the material's name; empty: no row
        QTest::newRow("por numero") << "#ativo" << "TOALHA DE PAPEL";
        QTest::newRow("numero com zeros") << "#ativo0" << "TOALHA DE PAPEL";
        QTest::newRow("por codigo de barras") << "7890000000017" << "TOALHA DE PAPEL";
        QTest::newRow("codigo inexistente") << "999999999" << "";
        QTest::newRow("desativado por numero") << "#desativado" << "";
        QTest::newRow("desativado por codigo") << "7890000000024" << "";
    }

    void material_consulta2()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        // Static, so the two materials are created once, on the first data row, and reused by the
        // other five rows; the server keeps them between rows.
        static qint64 ativo = 0, desativado = 0;
        if (!ativo) {
            const qint64 g = novoGrupo(QStringLiteral("DESCARTAVEIS"));
            ativo = novoMaterial(QStringLiteral("TOALHA DE PAPEL"), g, QStringLiteral("7890000000017"));
            desativado = novoMaterial(QStringLiteral("COPO 180 ML"), g, QStringLiteral("7890000000024"));
            TabelaMemoria l;
            // The material is loaded through the list query, flagged as deactivated, posted and
            // saved back.
            FuncTAB_MATE::Consulta_MATE(l, QString::number(desativado), true);
            l.defineValor(u"T04_Desativado", true);
            l.grava();
            FuncTAB_MATE::Grava_MATE(l);
        }
        if (codigo == QLatin1String("#ativo"))
            codigo = QString::number(ativo);
        else if (codigo == QLatin1String("#ativo0"))
            codigo = QStringLiteral("%1").arg(ativo, 6, 10, QLatin1Char('0'));
        else if (codigo == QLatin1String("#desativado"))
            codigo = QString::number(desativado);
        TabelaMemoria t;
        FuncTAB_MATE::Consulta2_MATE(t, codigo, true);
        // No server error is reported even when no row is found; not being found gives an empty
        // open table.
        QCOMPARE(FuncTAB_MATE::vErroServidor, QString());
        QVERIFY(t.aberta());
        QCOMPARE(t.contaRegistros(), esperado.isEmpty() ? 0 : 1);
        if (!esperado.isEmpty()) {
            QCOMPARE(t.comoTexto(u"T04_Material"), esperado);
            // The picker's row also carries the average cost.
            QVERIFY(t.temCampo(u"T04_CustoMedio"));
        }
        // The browse list still shows the deactivated one; the look-up window's query does not.
        FuncTAB_MATE::Consulta_MATE(t, QStringLiteral("COPO"), true);
        QCOMPARE(t.contaRegistros(), 1);
        FuncTAB_MATE::Consulta_MATE(t, QStringLiteral("COPO"), false);
        QCOMPARE(t.contaRegistros(), 0);
    }

    void material_calculaSaldos_data()
    {
        QTest::addColumn<bool>("todos");
        QTest::addColumn<QStringList>("materiais");
        QTest::addColumn<QStringList>("saldos");
        QTest::addColumn<QStringList>("totais");
        QTest::newRow("so com estoque") << false << QStringList{"A", "D"} << QStringList{"3", "0,5"}
                                        << QStringList{"6", "0,625"};
        QTest::newRow("todos") << true << QStringList{"A", "B", "C", "D"} << QStringList{"3", "0", "-2", "0,5"}
                               << QStringList{"6", "0", "-3", "0,625"};
    }

    void material_calculaSaldos()
    {
        QFETCH(bool, todos);
        QFETCH(QStringList, materiais);
        QFETCH(QStringList, saldos);
        QFETCH(QStringList, totais);
        using apoio::campo;
        TabelaMemoria t;
        // MEM_Total is a Float while the other amounts are Decimal, yet it is still read back as
        // "0,625".
        t.defineCampos({campo("Material", TipoCampo::Texto, 10), campo("MEM_Entradas", TipoCampo::Decimal),
                        campo("MEM_Saidas", TipoCampo::Decimal), campo("MEM_Saldo", TipoCampo::Decimal),
                        campo("MEM_CustoMed", TipoCampo::Decimal), campo("MEM_Total", TipoCampo::Float)});
        t.abre();
        const struct { const char* m; const char* e; const char* s; const char* c; } linhas[] = {
            {"A", "5", "-2", "2"}, {"B", "5", "-5", "3"}, {"C", "", "-2", "1,5"}, {"D", "0,75", "-0,25", "1,25"}};
        for (const auto& l : linhas) {
            t.adiciona();
            t.defineValor(u"Material", QString::fromLatin1(l.m));
            t.defineValor(u"MEM_Entradas", QString::fromLatin1(l.e));
            t.defineValor(u"MEM_Saidas", QString::fromLatin1(l.s));
            t.defineValor(u"MEM_CustoMed", QString::fromLatin1(l.c));
            t.grava();
        }
        FuncTAB_MATE::CalculaSaldos_MATE(t, todos);
        // The calculation leaves the cursor on the first row and the table in browse state.
        QCOMPARE(t.linhaAtual(), 0);
        QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
        QCOMPARE(apoio::coluna(t, "Material"), materiais);
        QStringList s, tot;
        for (int i = 0; i < t.contaRegistros(); ++i) {
            t.vaiPara(i);
            s << t.comoTexto(u"MEM_Saldo");
            tot << t.comoTexto(u"MEM_Total");
        }
        QCOMPARE(s, saldos);
        QCOMPARE(tot, totais);
    }

    // ---- suppliers ----

    void fornecedor_validacao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("campoErro");
        // The checks run in order: name (1), CNPJ/CPF (2), email (3). Punctuation in the document
        // is ignored, and repeated separators are accepted.
        const QString ok = QStringLiteral("(nenhuma exceção)");
        const QString nome = QStringLiteral("É necessário informar o nome do fornecedor.");
        const QString cnpj = QStringLiteral("O CNPJ (ou CPF) informado não é válido.");
        const QString email = QStringLiteral("O email informado não é válido.");
        QTest::newRow("sem documento nem email") << "ACME" << "" << "" << ok << 3;
        QTest::newRow("cnpj valido com pontuacao") << "ACME" << "11.222.333/0001-81" << "" << ok << 3;
        QTest::newRow("cpf valido") << "ACME" << "111.444.777-35" << "" << ok << 3;
        QTest::newRow("separadores repetidos") << "ACME" << "111..444.777-35" << "" << ok << 3;
        QTest::newRow("email valido") << "ACME" << "" << "vendas@acme.com.br" << ok << 3;
        // The name is checked before the bad document and email.
        QTest::newRow("nome vazio") << "  " << "123" << "x" << nome << 1;
        // A CNPJ that differs only in its last digit is refused, with a valid email beside it.
        QTest::newRow("cnpj invalido") << "ACME" << "11.222.333/0001-82" << "vendas@acme.com" << cnpj << 2;
        QTest::newRow("cpf invalido") << "ACME" << "111.444.777-36" << "" << cnpj << 2;
        // The 13-digit number is refused.
        QTest::newRow("13 digitos vao para o cpf") << "ACME" << "1122233300018" << "" << cnpj << 2;
        QTest::newRow("email sem arroba") << "ACME" << "" << "vendas.acme.com" << email << 3;
        QTest::newRow("um caractere antes do ponto") << "ACME" << "" << "v@a.com" << email << 3;
        // The document is valid here, so the email check is what refuses, at field 3.
        QTest::newRow("arroba no inicio") << "ACME" << "11.222.333/0001-81" << "@acme.com" << email << 3;
    }

    void fornecedor_validacao()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cnpj);
        QFETCH(QString, email);
        QFETCH(QString, mensagem);
        QFETCH(int, campoErro);
        TabelaMemoria t;
        apoio::novaLinha(t, apoio::camposFornecedor(),
                         {{"T08_Fornecedor", nome}, {"T08_CNPJ", cnpj}, {"T08_Email", email}});
        t.grava();
        // Reset so the field number comes only from this call.
        FuncTAB_FORN::vCampoErro = 0;
        QCOMPARE(mensagemDe([&] { FuncTAB_FORN::Valida_FORN(t); }), mensagem);
        QCOMPARE(FuncTAB_FORN::vCampoErro, campoErro);
    }

    void fornecedor_ciclo()
    {
        TabelaMemoria inc;
        apoio::novaLinha(inc, apoio::camposFornecedor(),
                         {{"T08_Fornecedor", QStringLiteral("DISTRIBUIDORA ALFA")},
                          {"T08_RazaoSocial", QStringLiteral("Alfa Comércio de Materiais Ltda")},
                          {"T08_Contato", QStringLiteral("MARIA")}, {"T08_CNPJ", QStringLiteral("11.222.333/0001-81")},
                          {"T08_Inscricao", QStringLiteral("123.456.789.110")}, {"T08_Email", QStringLiteral("vendas@alfa.com.br")},
                          {"T08_Site", QStringLiteral("www.alfa.com.br")}, {"T08_Telefone1", QStringLiteral("(11) 3333-4444")},
                          {"T08_Telefone2", QStringLiteral("(11) 99999-0000")}, {"T08_Endereco", QStringLiteral("RUA DAS FLORES, 120")},
                          {"T08_Bairro", QStringLiteral("CENTRO")}, {"T08_Cidade", QStringLiteral("SÃO PAULO")},
                          {"T08_Estado", QStringLiteral("SP")}, {"T08_CEP", QStringLiteral("01000-000")},
                          {"T08_PontoRefer", QStringLiteral("PRÓXIMO AO METRÔ")}, {"T08_Obs1", QStringLiteral("ENTREGA ÀS TERÇAS")},
                          {"T08_Obs2", QStringLiteral("PAGAMENTO 28 DIAS")}});
        inc.grava();
        FuncTAB_FORN::Valida_FORN(inc);
        const qint64 n = FuncTAB_FORN::Grava_FORN(inc);
        QVERIFY(n > 0);
        QCOMPARE(FuncTAB_FORN::vCampoErro, 3);   // the save leaves it as the checks left it

        TabelaMemoria lista;
        FuncTAB_FORN::Consulta_FORN(lista, QStringLiteral("DISTRIB"), true);
        QCOMPARE(lista.contaRegistros(), 1);
        // Every field makes the round trip.
        for (const DefCampo& c : apoio::camposFornecedor()) {
            if (c.nome == QLatin1String("T08_NumFornec") || c.nome == QLatin1String("T08_Desativado"))
                continue;
            // Moves inc back to its one row before each read, since comoTexto reads the current
            // row.
            inc.primeiro();
            // Each text field saved comes back from the list unchanged, accents and punctuation
            // included.
            QCOMPARE(lista.comoTexto(c.nome), inc.comoTexto(c.nome));
        }

        lista.defineFiltroChave(u"T08_NumFornec", n);
        lista.edita();
        // The state is cleared to an empty string and the record deactivated, to show both changes
        // are saved.
        lista.defineValor(u"T08_Estado", QString());
        lista.defineValor(u"T08_Desativado", true);
        lista.grava();
        QCOMPARE(FuncTAB_FORN::Grava_FORN(lista), n);
        lista.limpaFiltro();

        // Deactivated: out of the look-up list of the order and entry windows.
        FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Inc);
        QVERIFY(DM->MemFornec_Inc.aberta());
        QVERIFY(!apoio::coluna(DM->MemFornec_Inc, "T08_Fornecedor").contains(QStringLiteral("DISTRIBUIDORA ALFA")));
        FuncTAB_FORN::Consulta_FORN(lista, QStringLiteral("DISTRIB"), true);
        QCOMPARE(lista.comoTexto(u"T08_Estado"), QString());
        QCOMPARE(lista.comoBooleano(u"T08_Desativado"), true);

        // A refusal of the server: its text; vCampoErro untouched.
        inc.primeiro();
        inc.edita();
        // 41 characters, one more than the 40 set for the field in camposFornecedor; the client
        // check does not catch it, the server does.
        inc.defineValor(u"T08_Fornecedor", QString(41, QLatin1Char('X')));
        inc.grava();
        // Set beforehand so the comparison proves the server's refusal leaves it unchanged.
        FuncTAB_FORN::vCampoErro = 3;
        const QString msg = mensagemDe([&] { FuncTAB_FORN::Grava_FORN(inc); });
        QVERIFY2(msg.contains(QStringLiteral("Nome do Fornecedor")), qPrintable(msg));
        QCOMPARE(FuncTAB_FORN::vCampoErro, 3);

        FuncTAB_FORN::Exclui_FORN(n);
        FuncTAB_FORN::Consulta_FORN(lista, QStringLiteral("DISTRIB"), true);
        QCOMPARE(lista.contaRegistros(), 0);
    }

    void fornecedor_excluidoNaoSeGrava()
    {
        // The list row is loaded before the delete, so its save below targets a record that no
        // longer exists.
        TabelaMemoria t;
        apoio::novaLinha(t, apoio::camposFornecedor(), {{"T08_Fornecedor", QStringLiteral("APAGADO DEPOIS")}});
        t.grava();
        const qint64 n = FuncTAB_FORN::Grava_FORN(t);
        TabelaMemoria lista;
        FuncTAB_FORN::Consulta_FORN(lista, QStringLiteral("APAGADO DEPOIS"), true);
        FuncTAB_FORN::Exclui_FORN(n);
        lista.defineValor(u"T08_Contato", QStringLiteral("X"));
        lista.grava();
        // Saving the stale row raises the server's "not found" text instead of recreating the
        // record.
        QCOMPARE(mensagemDe([&] { FuncTAB_FORN::Grava_FORN(lista); }), QStringLiteral("Registro não encontrado."));
    }

    void listas_garanteSoCarregaFechada()
    {
        const qint64 g = novoGrupo(QStringLiteral("ZZ PRIMEIRA"));
        // Closed first, so the first GaranteLista_GRUP call has to load the table.
        DM->MemGrupo_Alt.fecha();
        FuncTAB_GRUP::GaranteLista_GRUP(DM->MemGrupo_Alt);
        QVERIFY(apoio::coluna(DM->MemGrupo_Alt, "T06_Grupo").contains(QStringLiteral("ZZ PRIMEIRA")));
        novoGrupo(QStringLiteral("ZZ SEGUNDA"));
        FuncTAB_GRUP::GaranteLista_GRUP(DM->MemGrupo_Alt);   // open: kept as it was
        QVERIFY(!apoio::coluna(DM->MemGrupo_Alt, "T06_Grupo").contains(QStringLiteral("ZZ SEGUNDA")));
        FuncTAB_GRUP::RelerLista_GRUP(DM->MemGrupo_Alt);     // the refresh button
        QVERIFY(apoio::coluna(DM->MemGrupo_Alt, "T06_Grupo").contains(QStringLiteral("ZZ SEGUNDA")));
        QVERIFY(g > 0);
    }
};

// QTEST_MAIN creates the application object and runs every slot above in order.
QTEST_MAIN(TstRegistrosFuncoes)
#include "tst_registros_funcoes.moc"
