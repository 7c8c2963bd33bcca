// Registers against the real server: groups, cost centres and sectors (one shape), suppliers and
// materials. What the filters match (bound, wildcards taken literally), deactivated rows, new and
// kept numbers, columns a save leaves alone, the checks of each register and the delete guards.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include <QtTest>

using namespace teste;

// The slots share one server, one client and one stock helper, so rows saved by one slot are still
// there in the next; QtTest runs initTestCase first, which fills these members before any other
// slot uses them.
class TstCadastros : public QObject {
    Q_OBJECT

    ServidorTeste s;
    // Made in initTestCase once the server is up; every slot talks to the server through it.
    std::unique_ptr<Cliente> c;
    // Built on *c. Because it is declared after c, it is destroyed before the Cliente it was built
    // on.
    std::unique_ptr<Estoque> e;

    // Runs the named event on a register with the filter and the deactivated switch as parameters,
    // and returns one column of each row as text, in the order the server answers. Most calls use
    // the default "Consulta" event.
    QStringList nomes(const QString& objeto, const QString& campo, const QString& filtro, bool desativados,
                      const QString& evento = QStringLiteral("Consulta"))
    {
        // An answer with no rows gives an empty list, which the tests compare against directly.
        QStringList r;
        for (const Linha& l : c->consulta(objeto, evento, {{QStringLiteral("Filtro"), filtro}, {QStringLiteral("Desativados"), desativados}}))
            r << l.value(campo).toString();
        return r;
    }
    // Saves one master row of T04_MATE with nine columns in a fixed order. `valores` must follow
    // that order: number, name, group, bar code, minimum, ideal, weight, deactivated flag, average
    // cost. A null number asks for a new material. The reply is the number as text on success,
    // else the server's message.
    QString gravaMaterial(const QVariantList& valores)
    {
        return c->grava(QStringLiteral("T04_MATE"),
                        mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                                {"T04_CodBarra", "text"}, {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"},
                                {"T04_Peso", "decimal"}, {"T04_Desativado", "boolean"}, {"T04_CustoMedio", "decimal"}},
                               valores));
    }

private slots:
    // Starts the server, logs in and builds the stock helper; a failure here stops the whole run.
    void initTestCase()
    {
        // On failure the server's own error text becomes the message.
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        c = std::make_unique<Cliente>(s.configTransporte());
        // A successful login answers "1".
        QCOMPARE(c->entra(), QStringLiteral("1"));
        e = std::make_unique<Estoque>(*c);
    }

    // Groups, cost centres and sectors share one shape.
    void registroSimples_data()
    {
        // Each row names one register's table, the operation code exclui sends for it, its key
        // column, the key's parameter name for exclui, its name and flag columns, and the message
        // for a blank name.
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("desativado");
        QTest::addColumn<QString>("nomeVazio");
        // For every register the test sends flag + 1 as a wrong operation code.
        QTest::newRow("grupos") << "T06_GRUP" << 6 << "T06_NumGrupo" << "NumGrupo" << "T06_Grupo" << "T06_Desativado"
                                << "É necessário informar o nome do grupo.";
        QTest::newRow("centros de custo") << "T07_CENC" << 7 << "T07_NumCC" << "NumCC" << "T07_CentroCusto" << "T07_Desativado"
                                          << "É necessário informar o nome do centro de custo.";
        QTest::newRow("setores") << "T09_SETO" << 9 << "T09_NumSetor" << "NumSetor" << "T09_Setor" << "T09_Desativado"
                                 << "É necessário informar o nome do setor.";
    }
    void registroSimples()
    {
        QFETCH(QString, objeto);
        QFETCH(int, flag);
        QFETCH(QString, chave);
        QFETCH(QString, parametro);
        QFETCH(QString, nome);
        QFETCH(QString, desativado);
        QFETCH(QString, nomeVazio);
        // Saves a master row with key, name and flag. A null key asks for a new number, and the
        // flag defaults to null.
        auto grava = [&](const QVariant& n, const QString& texto, const QVariant& flagValor = QVariant()) {
            return c->grava(objeto, mestre({{chave, "integer"}, {nome, "text"}, {desativado, "boolean"}}, {n, texto, flagValor}));
        };
        // The names test the filter. "100%" must not match "100X", and "a_" must not match "AXB",
        // so % and _ count as plain characters. The spaces around the first name are trimmed on
        // save, since it comes back as "100% ALGODAO".
        const qint64 a = Estoque::numero(grava(QVariant(), QStringLiteral("  100% ALGODAO ")));
        const qint64 b = Estoque::numero(grava(QVariant(), QStringLiteral("100X ALGODAO")));
        const qint64 d = Estoque::numero(grava(QVariant(), QStringLiteral("A_B")));
        // Saved as deactivated, so it shows up only when deactivated rows are asked for.
        const qint64 x = Estoque::numero(grava(QVariant(), QStringLiteral("AXB"), true));
        // New numbers grow in the order the rows were saved.
        QVERIFY(a < b && b < d && d < x);
        // The beginning of the name, letter case ignored, wildcards literal; deactivated rows on request.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("100%"), true), QStringList{QStringLiteral("100% ALGODAO")});
        // A plain prefix matches both names that start with 100.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("100"), true).size(), 2);
        // A lowercase filter still matches, so letter case is ignored.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("a_"), true), QStringList{QStringLiteral("A_B")});
        // In the names' order (Portuguese: a sign before a letter).
        QCOMPARE(nomes(objeto, nome, QStringLiteral("A"), true), (QStringList{QStringLiteral("A_B"), QStringLiteral("AXB")}));
        // With deactivated rows left out, AXB drops.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("A"), false), QStringList{QStringLiteral("A_B")});
        // The quotes are taken as part of the filter text, so no name matches.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("' or '1'='1"), true), QStringList());
        // An empty filter lists all four rows, including the deactivated one.
        QCOMPARE(nomes(objeto, nome, QString(), true).size(), 4);

        // A save keeps the number; a row without the flag column keeps the stored flag.
        QCOMPARE(c->grava(objeto, mestre({{chave, "integer"}, {nome, "text"}}, {x, QStringLiteral("AXB 2")})), num(x));
        // The save above carried no flag column, so AXB 2 is still deactivated and stays out of
        // the active list.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("AXB"), false), QStringList());
        // Sending false in the flag column makes the row active again.
        QCOMPARE(grava(x, QStringLiteral("AXB 2"), false), num(x));
        // After that save the row is active again, so it shows up under its new name in the active
        // list.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("AXB"), false), QStringList{QStringLiteral("AXB 2")});

        // A name of only spaces counts as blank and gets the register's own message.
        QCOMPARE(grava(QVariant(), QStringLiteral("   ")), nomeVazio);
        // 31 characters are too many for the name. Only the start of the message is compared.
        QCOMPARE(grava(QVariant(), QString(31, QLatin1Char('N'))).startsWith(QStringLiteral("O campo ")), true);
        // Saving with a number that does not exist is refused, not turned into a new row.
        QCOMPARE(grava(999999, QStringLiteral("NADA")), QStringLiteral("Registro não encontrado."));
        // The operation code must match the register.
        QCOMPARE(c->exclui(objeto, flag + 1, parametro, a, 1), QStringLiteral("Operação inválida."));
        // User 5 is refused. User 1 is the one the other calls use.
        QCOMPARE(c->exclui(objeto, flag, parametro, a, 5), QStringLiteral("Usuário inválido."));
        // The first delete succeeds. The second finds nothing, so a deleted row counts as gone.
        QCOMPARE(c->exclui(objeto, flag, parametro, a, 1), QStringLiteral("OK"));
        QCOMPARE(c->exclui(objeto, flag, parametro, a, 1), QStringLiteral("Registro não encontrado."));
        // Only the row with 100X is left among the names starting with 100.
        QCOMPARE(nomes(objeto, nome, QStringLiteral("100"), true), QStringList{QStringLiteral("100X ALGODAO")});
    }

    // A register still named by other records is not deleted (the reports join it without a stamp test).
    void registrosEmUso()
    {
        // Builds one record of each kind that other records name. f has an entry, f2 only an
        // order.
        const qint64 g = e->grupo(QStringLiteral("EM USO"));
        const qint64 cc = e->centro(QStringLiteral("EM USO"));
        const qint64 f = e->fornecedor(QStringLiteral("EM USO"));
        const qint64 f2 = e->fornecedor(QStringLiteral("COM PEDIDO"));
        const qint64 m = e->material(QStringLiteral("USADO"), g);
        // The entry puts material m in lot U1, which the exit below draws from.
        const qint64 ent = Estoque::numero(e->gravaEntrada(0, f, QStringLiteral("2024-01-10"), {{m, 5, 1, QStringLiteral("U1")}}));
        // The exit needs the lot's number, so the lot is looked up by material and lot name.
        const qint64 lote = e->lote(m, QStringLiteral("U1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // The exit names cost centre cc.
        const qint64 sai = Estoque::numero(e->gravaSaida(0, cc, QStringLiteral("2024-01-11"), {{m, 1, lote}}));
        // An order for f2 that names m. numero only checks that the save gave a number.
        Estoque::numero(c->grava(QStringLiteral("T10_PEDI"),
                                 mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                                        {QVariant(), f2, QStringLiteral("2024-01-10")}),
                                 itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}}, {{m, 1}})));
        // Deleted documents still hold their register.
        QCOMPARE(c->exclui(QStringLiteral("T16_SAID"), 16, QStringLiteral("NumSaida"), sai, 1), QStringLiteral("OK"));
        // Both documents are now deleted, yet the deletes below are still refused.
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), ent, 1), QStringLiteral("OK"));
        // A snapshot of the data, to show that the refused deletes change nothing.
        const QString antes = e->retrato();
        QCOMPARE(c->exclui(QStringLiteral("T06_GRUP"), 6, QStringLiteral("NumGrupo"), g, 1),
                 QStringLiteral("Este grupo possui materiais cadastrados e não pode ser excluído."));
        QCOMPARE(c->exclui(QStringLiteral("T07_CENC"), 7, QStringLiteral("NumCC"), cc, 1),
                 QStringLiteral("Este centro de custo possui saídas registradas e não pode ser excluído."));
        // f has only the deleted entry, and it is still held.
        QCOMPARE(c->exclui(QStringLiteral("T08_FORN"), 8, QStringLiteral("NumFornec"), f, 1),
                 QStringLiteral("Este fornecedor possui pedidos ou entradas registrados e não pode ser excluído."));
        // f2 is held by its order alone and gets the same message.
        QCOMPARE(c->exclui(QStringLiteral("T08_FORN"), 8, QStringLiteral("NumFornec"), f2, 1),
                 QStringLiteral("Este fornecedor possui pedidos ou entradas registrados e não pode ser excluído."));
        // The material's lots went with the entry, but an order still names it.
        QCOMPARE(c->exclui(QStringLiteral("T04_MATE"), 4, QStringLiteral("NumMaterial"), m, 1).left(40),
                 QStringLiteral("Este material possui lotes ou lançamento"));
        // Every refused delete left the data as it was.
        QCOMPARE(e->retrato(), antes);
    }

    // The supplier register: its checks in order, sizes, and columns a save leaves alone.
    void fornecedores_data()
    {
        // Each row saves one supplier with a single field changed. An empty expected value means
        // the save must succeed.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nome em branco") << "T08_Fornecedor" << "  " << "É necessário informar o nome do fornecedor.";
        // Dots, slash and dash in the CNPJ are accepted.
        QTest::newRow("CNPJ válido com pontuação") << "T08_CNPJ" << "11.222.333/0001-81" << "";
        QTest::newRow("CPF válido") << "T08_CNPJ" << "111.444.777-35" << "";
        // A doubled separator is still accepted.
        QTest::newRow("CPF com separadores repetidos") << "T08_CNPJ" << "111..444.777-35" << "";
        // A CPF of one repeated digit is accepted.
        QTest::newRow("CPF de dígitos repetidos") << "T08_CNPJ" << "111.111.111-11" << "";
        QTest::newRow("CPF inválido") << "T08_CNPJ" << "111.444.777-36" << "O CNPJ (ou CPF) informado não é válido.";
        // Thirteen digits are neither a CPF nor a CNPJ.
        QTest::newRow("treze dígitos") << "T08_CNPJ" << "1234567890123" << "O CNPJ (ou CPF) informado não é válido.";
        // Spaces around the e-mail are accepted.
        QTest::newRow("e-mail válido") << "T08_Email" << " ab@cd.com " << "";
        // One character between @ and the dot is rejected. Two, as in the valid row, are accepted.
        QTest::newRow("um caractere antes do ponto") << "T08_Email" << "a@b.com" << "O email informado não é válido.";
        QTest::newRow("arroba no começo") << "T08_Email" << "@bcd.com" << "O email informado não é válido.";
        QTest::newRow("sem arroba") << "T08_Email" << "abcd.com" << "O email informado não é válido.";
        QTest::newRow("estado longo demais") << "T08_Estado" << "SPX" << "O campo Estado aceita no máximo 2 caracteres.";
        QTest::newRow("razão social longa demais") << "T08_RazaoSocial" << QString(61, QLatin1Char('R'))
                                                   << "O campo Razão Social aceita no máximo 60 caracteres.";
    }
    void fornecedores()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // A base row that passes every check, so only the field under test can fail the save.
        QVariantList linha{QVariant(), QStringLiteral("FORNECEDOR TESTE"), QStringLiteral("CONTATO")};
        Campos campos{{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}, {"T08_Contato", "text"}};
        // The name test replaces the base name. Every other field is added as an extra text
        // column.
        if (campo == QLatin1String("T08_Fornecedor"))
            linha[1] = valor;
        else {
            campos.append({campo, "text"});
            linha.append(valor);
        }
        const QString r = c->grava(QStringLiteral("T08_FORN"), mestre(campos, linha));
        // On success the reply is the new supplier's number, so it must be above zero.
        if (esperado.isEmpty())
            QVERIFY2(r.toLongLong() > 0, qPrintable(r));
        else
            QCOMPARE(r, esperado);
    }

    void fornecedorAlterado()
    {
        // The supplier starts with a city and an e-mail.
        const qint64 f = Estoque::numero(c->grava(
            QStringLiteral("T08_FORN"),
            mestre({{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}, {"T08_Cidade", "text"}, {"T08_Email", "text"}},
                   {QVariant(), QStringLiteral("ZETA COMERCIO"), QStringLiteral("CAMPINAS"), QStringLiteral("vendas@zeta.com")})));
        // A row that does not carry the city keeps it.
        QCOMPARE(c->grava(QStringLiteral("T08_FORN"), mestre({{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}, {"T08_Email", "text"}},
                                                             {f, QStringLiteral("ZETA COMERCIO LTDA"), QString()})),
                 num(f));
        // The lowercase filter finds the supplier, since letter case is ignored.
        const Linhas l = c->consulta(QStringLiteral("T08_FORN"), QStringLiteral("Consulta"),
                                     {{QStringLiteral("Filtro"), QStringLiteral("zeta")}, {QStringLiteral("Desativados"), false}});
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().value(QStringLiteral("T08_Fornecedor")).toString(), QStringLiteral("ZETA COMERCIO LTDA"));
        // The second save had no city column, so the stored city stays.
        QCOMPARE(l.first().value(QStringLiteral("T08_Cidade")).toString(), QStringLiteral("CAMPINAS"));
        // The e-mail column was sent empty, so the stored e-mail is cleared.
        QCOMPARE(l.first().value(QStringLiteral("T08_Email")).toString(), QString());
        // The flag was never sent and reads back as false.
        QCOMPARE(l.first().value(QStringLiteral("T08_Desativado")).toBool(), false);
    }

    // Materials: number, bar code or the beginning of the name; the picker's look-up; the checks.
    void materiais()
    {
        const qint64 g = e->grupo(QStringLiteral("MATERIAIS"));
        const qint64 g2 = e->grupo(QStringLiteral("OUTROS"));
        const qint64 a = e->material(QStringLiteral("PARAFUSO 10MM"), g, QStringLiteral("7891000100"));
        // b's bar code is the text of a's number, so a numeric filter can reach b through its bar
        // code.
        const qint64 b = e->material(QStringLiteral("PARAFUSO 12MM"), g, QString::number(a));   // a bar code equal to a number
        // Deactivated, with bar code 555 and an average cost of 99.
        const qint64 d = Estoque::numero(gravaMaterial({QVariant(), QStringLiteral("PARAFUSO VELHO"), g2, QStringLiteral("555"), 0, 0, 0, true, 99}));
        auto consulta = [&](const QString& evento, const QString& filtro, bool desativados) {
            QList<qint64> r;
            for (const Linha& l : c->consulta(QStringLiteral("T04_MATE"), evento, {{QStringLiteral("Filtro"), filtro}, {QStringLiteral("Desativados"), desativados}}))
                r << l.value(QStringLiteral("T04_NumMaterial")).toLongLong();
            return r;
        };
        // A name prefix finds all three in number order. Leaving out deactivated rows drops d.
        QCOMPARE(consulta(QStringLiteral("Consulta"), QStringLiteral("paraf"), true), (QList<qint64>{a, b, d}));
        QCOMPARE(consulta(QStringLiteral("Consulta"), QStringLiteral("paraf"), false), (QList<qint64>{a, b}));
        QCOMPARE(consulta(QStringLiteral("Consulta"), QStringLiteral("7891000100"), true), QList<qint64>{a});
        // A bar code must match whole: its beginning finds nothing.
        QCOMPARE(consulta(QStringLiteral("Consulta"), QStringLiteral("789100"), true), QList<qint64>());
        // The number matches a directly and b through its bar code.
        QCOMPARE(consulta(QStringLiteral("Consulta"), num(a), true), (QList<qint64>{a, b}));
        // The picker: the number first, else the bar code; deactivated materials never.
        QCOMPARE(consulta(QStringLiteral("Consulta2"), num(a), true), QList<qint64>{a});
        QCOMPARE(consulta(QStringLiteral("Consulta2"), QStringLiteral("7891000100"), true), QList<qint64>{a});
        // The picker never returns a deactivated material, neither by number nor by bar code.
        QCOMPARE(consulta(QStringLiteral("Consulta2"), num(d), true), QList<qint64>());
        QCOMPARE(consulta(QStringLiteral("Consulta2"), QStringLiteral("555"), true), QList<qint64>());
        // An empty filter gives the picker nothing.
        QCOMPARE(consulta(QStringLiteral("Consulta2"), QStringLiteral(""), true), QList<qint64>());

        // The answer's columns: the group's name, the balance, the average cost (never taken from a save).
        QJsonObject ds;
        // ds receives the description of the answer's columns, which nomesCampos turns into names.
        const Linhas l = c->consulta(QStringLiteral("T04_MATE"), QStringLiteral("Consulta"),
                                     {{QStringLiteral("Filtro"), QStringLiteral("PARAFUSO VELHO")}, {QStringLiteral("Desativados"), true}}, nullptr, &ds);
        QCOMPARE(nomesCampos(ds), (QStringList{"T04_NumMaterial", "T04_Material", "T04_NumGrupo", "T06_Grupo", "T04_Unidade", "T04_CodBarra",
                                              "T04_NCM", "T04_Peso", "T04_EstqMinimo", "T04_EstqIdeal", "T04_CustoMedio", "T04_Saldo",
                                              "T04_Desativado", "T04_Obs1", "T04_Obs2"}));
        QCOMPARE(l.first().value(QStringLiteral("T06_Grupo")).toString(), QStringLiteral("OUTROS"));
        // d was saved with an average cost of 99, but the answer holds 0, so the save did not
        // store it.
        QCOMPARE(l.first().value(QStringLiteral("T04_CustoMedio")).toDouble(), 0.0);
        // No entry was made for d, so its balance is zero.
        QCOMPARE(l.first().value(QStringLiteral("T04_Saldo")).toDouble(), 0.0);
        QCOMPARE(l.first().value(QStringLiteral("T04_Desativado")).toBool(), true);

        // The checks, in the register's order.
        const QString antes = e->retrato();
        // Each row fails only the check it names. For example, the negative row has its ideal (4)
        // above its minimum (-2), so it passes the minimum/ideal check.
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral(" "), g, QVariant(), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("É necessário informar o nome do material."));
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral("X"), QVariant(), QVariant(), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("O grupo precisa ser informado."));
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral("X"), 999999, QVariant(), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("Grupo não cadastrado."));
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral("X"), g, QVariant(), 5, 4, 0, QVariant(), QVariant()}),
                 QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo."));
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral("X"), g, QVariant(), -2, 4, 0, QVariant(), QVariant()}),
                 QStringLiteral("Os valores não podem ser negativos."));
        // a already holds this bar code.
        QCOMPARE(gravaMaterial({QVariant(), QStringLiteral("X"), g, QStringLiteral("7891000100"), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("Este código de barras já está cadastrado para outro material."));
        QCOMPARE(gravaMaterial({QVariant(), QString(61, QLatin1Char('M')), g, QVariant(), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("O campo Nome do Material aceita no máximo 60 caracteres."));
        // None of the refused saves changed the data.
        QCOMPARE(e->retrato(), antes);
        // Equal minimum and ideal are accepted; a new material's empty flag is stored as "active".
        const qint64 n = Estoque::numero(gravaMaterial({QVariant(), QStringLiteral("ARRUELA"), g, QVariant(), 3, 3, 0, QVariant(), 123}));
        // The query keeps only active rows, so reaching first() shows a null flag was stored as
        // false. The cost of 123 was not stored either.
        QCOMPARE(c->sql(QStringLiteral("Select T04_Desativado, T04_CustoMedio From T04_MATE Where T04_NumMaterial = %1 and not T04_Desativado").arg(n))
                     .first().value(QStringLiteral("T04_CustoMedio")).toDouble(),
                 0.0);
        // Its own bar code may be saved again with the material.
        QCOMPARE(gravaMaterial({a, QStringLiteral("PARAFUSO 10MM"), g, QStringLiteral("7891000100"), 0, 0, 0, false, QVariant()}), num(a));

        // A deleted material is stamped: out of the lists, still in the table.
        QCOMPARE(c->exclui(QStringLiteral("T04_MATE"), 4, QStringLiteral("NumMaterial"), d, 1), QStringLiteral("OK"));
        // The stamped material is gone even when deactivated rows are asked for.
        QCOMPARE(consulta(QStringLiteral("Consulta"), QStringLiteral("PARAFUSO VELHO"), true), QList<qint64>());
        // The row stays in the table with its delete stamp set.
        QCOMPARE(c->sql(QStringLiteral("Select T04_Exclusao From T04_MATE Where T04_NumMaterial = %1").arg(d))
                     .first().value(QStringLiteral("T04_Exclusao")).isNull(),
                 false);
        // A deleted material cannot be saved again by its number.
        QCOMPARE(gravaMaterial({d, QStringLiteral("PARAFUSO VELHO"), g2, QVariant(), 0, 0, 0, QVariant(), QVariant()}),
                 QStringLiteral("Registro não encontrado."));
        // Its bar code is free again.
        QVERIFY(Estoque::numero(gravaMaterial({QVariant(), QStringLiteral("PARAFUSO NOVO"), g2, QStringLiteral("555"), 0, 0, 0, QVariant(), QVariant()})) > 0);
    }
};

// The test draws no widgets, so it needs no GUI application.
QTEST_GUILESS_MAIN(TstCadastros)
#include "tst_cadastros.moc"
