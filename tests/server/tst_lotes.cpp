// Lots against the real server: found or created from entry items (one live lot per material and
// code), the lot lists and look-ups, the edit of the editable fields only, deletion only of an unused
// lot, and the reorganisation that recomputes every figure from the items.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include <QtTest>
#include <sqlite3.h>

using namespace teste;

class TstLotes : public QObject {
    Q_OBJECT

    ServidorTeste::Opcoes opcoes()
    {
        // Fixes the server's current day, so every date used by the tests below falls before it.
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-06-15");
        return o;
    }
    // The server object is built here but only started in initTestCase, and all test slots share
    // it and its database.
    ServidorTeste s{opcoes()};
    // Both are held by pointer because reorganizacaoRecalcula restarts the server and builds them
    // again. Each time c is replaced, e is replaced right after it, since e is built over *c.
    std::unique_ptr<Cliente> c;
    std::unique_ptr<Estoque> e;
    // Filled once in initTestCase and reused by every test as the supplier, group and cost centre
    // of its movements.
    qint64 grupo = 0, fornecedor = 0, centro = 0;
    // Counter that only grows, giving each material a distinct name.
    int seq = 0;

    // Each call creates a fresh material ("LOTEADO 1", "LOTEADO 2", ...), so every test works on
    // lots of its own while sharing one database.
    qint64 novoMaterial() { return e->material(QStringLiteral("LOTEADO %1").arg(++seq), grupo); }
    // Every lot query goes to table T05_LOTE. Pass erro to receive the server's refusal text.
    Linhas consulta(const QString& evento, const QJsonObject& entrada, QString* erro = nullptr)
    {
        return c->consulta(QStringLiteral("T05_LOTE"), evento, entrada, erro);
    }
    // Keeps the rows' order, so a comparison against a list also checks the server's sort.
    static QStringList codigos(const Linhas& l)
    {
        QStringList r;
        for (const Linha& x : l)
            r << x.value(QStringLiteral("T05_Lote")).toString();
        return r;
    }
    // Builds a whole lot row as the edit panel sends it. Material 99, name "QUALQUER" and cost 77
    // are there for the server to ignore, and saldo is entradas minus saidas. A lot of 0 becomes a
    // null key, which marks a new row.
    QJsonObject linhaLote(qint64 lote, const QString& codigo, const QVariant& validade, const QString& local,
                          double entradas = 0, double saidas = 0, bool desativado = false)
    {
        // Column names and types go in the first list, and values in the second list in the same
        // order.
        return mestre({{"T05_NumLote", "integer"}, {"T05_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T05_Lote", "text"},
                       {"T05_Validade", "date"}, {"T05_Local", "text"}, {"T05_Custo", "decimal"}, {"T05_Entradas", "decimal"},
                       {"T05_Saidas", "decimal"}, {"T05_Saldo", "decimal"}, {"T05_Desativado", "boolean"}, {"T05_Obs1", "text"},
                       {"T05_Obs2", "text"}},
                      {lote ? QVariant(lote) : QVariant(), 99, QStringLiteral("QUALQUER"), codigo, validade, local, 77.0, entradas,
                       saidas, entradas - saidas, desativado, QStringLiteral("OBS 1"), QString()});
    }

private slots:
    // Starts the server, logs in (a reply of "1" is expected) and creates the group, supplier and
    // cost centre that the tests share.
    void initTestCase()
    {
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        c = std::make_unique<Cliente>(s.configTransporte());
        QCOMPARE(c->entra(), QStringLiteral("1"));
        e = std::make_unique<Estoque>(*c);
        grupo = e->grupo(QStringLiteral("GERAL"));
        fornecedor = e->fornecedor(QStringLiteral("FORNECEDOR"));
        centro = e->centro(QStringLiteral("CENTRO"));
    }

    // One live lot per material and code, the code compared without its surrounding blanks; an
    // existing lot keeps its validity and place.
    void achadoOuCriado()
    {
        const qint64 m = novoMaterial(), m2 = novoMaterial();
        // First entry: lot A1 receives 10 at 2, valid until 2025-01-31, stored in PRAT 1.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"),
                                        {{m, 10, 2, QStringLiteral("A1"), QStringLiteral("2025-01-31"), QStringLiteral("PRAT 1")}}));
        // " A1 " trims to A1, so the 30 at 4 joins the existing lot. The new validity and place
        // are not applied. m2's A1 starts a separate lot.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-20"),
                                        {{m, 30, 4, QStringLiteral(" A1 "), QStringLiteral("2026-06-30"), QStringLiteral("PRAT 9")},
                                         {m, 5, 1, QStringLiteral("B1")},
                                         {m2, 7, 1, QStringLiteral("A1")}}));
        const Linhas l = e->lotes(m);
        QCOMPARE(codigos(l), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
        const Linha a1 = l.first();
        // Entries come to 10 + 30 = 40.
        QCOMPARE(a1.value(QStringLiteral("T05_Entradas")).toDouble(), 40.0);
        // The cost is the weighted mean: (10×2 + 30×4) / 40 = 140 / 40 = 3.5.
        QCOMPARE(a1.value(QStringLiteral("T05_Custo")).toDouble(), 3.5);
        QCOMPARE(a1.value(QStringLiteral("T05_Validade")).toString(), QStringLiteral("2025-01-31"));
        QCOMPARE(a1.value(QStringLiteral("T05_Local")).toString(), QStringLiteral("PRAT 1"));
        // The other material's lot of the same code is its own.
        QCOMPARE(e->lotes(m2).size(), 1);
        QVERIFY(e->lotes(m2).first().value(QStringLiteral("T05_NumLote")) != a1.value(QStringLiteral("T05_NumLote")));
        // The look-up by code trims, as the entry panels send it.
        QCOMPARE(e->lote(m, QStringLiteral("  A1")).value(QStringLiteral("T05_NumLote")), a1.value(QStringLiteral("T05_NumLote")));
        // The code is trimmed but not case-folded, so "a1" finds nothing.
        QVERIFY(e->lote(m, QStringLiteral("a1")).isEmpty());
        // An empty code matches no lot.
        QVERIFY(e->lote(m, QString()).isEmpty());
        QString erro;
        // A non-numeric NumMaterial is refused with an error message instead of being used in the
        // query.
        consulta(QStringLiteral("ConsultaLoteMaterial"), {{QStringLiteral("Lote"), QStringLiteral("A1")},
                                                          {QStringLiteral("NumMaterial"), QStringLiteral("1 or 1=1")}}, &erro);
        QCOMPARE(erro, QStringLiteral("Parâmetro inválido: NumMaterial."));
    }

    // The lists: the browse by code prefix (wildcards taken literally), every lot of a material
    // whatever its balance, the lots a new exit may draw (balance above 0, first to expire first).
    void listas()
    {
        const qint64 m = novoMaterial();
        // The codes hold '_' and '%', the SQL LIKE wildcards, and their validities give the order
        // XA1 (2025), X%2 (2026), X_1 (2027).
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-02-01"),
                                        {{m, 5, 1, QStringLiteral("X_1"), QStringLiteral("2027-01-01")},
                                         {m, 5, 1, QStringLiteral("XA1"), QStringLiteral("2025-01-01")},
                                         {m, 5, 1, QStringLiteral("X%2"), QStringLiteral("2026-01-01")}}));
        const qint64 xa1 = e->lote(m, QStringLiteral("XA1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // Drawing all 5 units of XA1 leaves it with a balance of 0.
        Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-02-02"), {{m, 5, xa1}}));

        // Keeps only rows of material m, because lots from the other tests share the table.
        auto browse = [&](const QString& filtro, bool desativados) {
            QStringList r;
            for (const Linha& l : consulta(QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), filtro},
                                                                       {QStringLiteral("Desativados"), desativados}}))
                if (l.value(QStringLiteral("T05_NumMaterial")).toLongLong() == m)
                    r << l.value(QStringLiteral("T05_Lote")).toString();
            return r;
        };
        // If '_' were a wildcard, "X_" would also match XA1.
        QCOMPARE(browse(QStringLiteral("X_"), true), QStringList{QStringLiteral("X_1")});
        // The browse ignores case here, unlike the look-up by code. Only X%2 matches, which shows
        // '%' is taken literally.
        QCOMPARE(browse(QStringLiteral("x%"), true), QStringList{QStringLiteral("X%2")});
        // Leading blanks are trimmed, so "X" matches all three lots.
        QCOMPARE(browse(QStringLiteral("  X"), true).size(), 3);

        // Every lot of the material, the drawn one included, by validity.
        const Linhas todos = e->lotes(m);
        QCOMPARE(codigos(todos), (QStringList{QStringLiteral("XA1"), QStringLiteral("X%2"), QStringLiteral("X_1")}));
        // XA1, emptied by the exit, is still listed and comes first by validity.
        QCOMPARE(todos.first().value(QStringLiteral("T05_Saldo")).toDouble(), 0.0);
        // A new exit is offered only lots with a balance.
        auto paraSaida = [&](const QString& desativados, QString* erro = nullptr) {
            // Filtro carries the material number, and Desativados is passed as text to test its
            // parsing.
            return codigos(consulta(QStringLiteral("ConsultaLookLote2"), {{QStringLiteral("Filtro"), num(m)},
                                                                          {QStringLiteral("Desativados"), desativados}}, erro));
        };
        // XA1 is left out for its zero balance, and X%2 comes before X_1 because it expires first.
        QCOMPARE(paraSaida(QStringLiteral("False")), (QStringList{QStringLiteral("X%2"), QStringLiteral("X_1")}));

        // A deactivated lot leaves the lists that leave deactivated lots out.
        const Linha x1 = e->lote(m, QStringLiteral("X_1"));
        // Saving the row with the flag set deactivates X_1, and the save returns the lot number.
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(x1.value(QStringLiteral("T05_NumLote")).toLongLong(), QStringLiteral("X_1"),
                                                                QStringLiteral("2027-01-01"), QString(), 0, 0, true)),
                 x1.value(QStringLiteral("T05_NumLote")).toString());
        // "F" is read as false, and "False" is accepted too, as the call above shows.
        QCOMPARE(paraSaida(QStringLiteral("F")), QStringList{QStringLiteral("X%2")});
        QCOMPARE(paraSaida(QStringLiteral("true")), (QStringList{QStringLiteral("X%2"), QStringLiteral("X_1")}));
        // With false, the browse keeps XA1 and X%2 and drops the deactivated X_1.
        QCOMPARE(browse(QStringLiteral("X"), false).size(), 2);
        // This look-up also gives 2 rows. It keeps XA1 despite its zero balance and drops only the
        // deactivated lot.
        QCOMPARE(codigos(consulta(QStringLiteral("ConsultaLookupLote"), {{QStringLiteral("Filtro"), num(m)},
                                                                         {QStringLiteral("Desativados"), false}})).size(), 2);
        QString erro;
        // A value that is neither true nor false is refused.
        paraSaida(QStringLiteral("talvez"), &erro);
        QCOMPARE(erro, QStringLiteral("Parâmetro inválido: Desativados."));
        // An empty filter lists the lots of every material.
        const Linhas geral = consulta(QStringLiteral("ConsultaLookupLote"), {{QStringLiteral("Filtro"), QString()},
                                                                             {QStringLiteral("Desativados"), true}});
        // Lots from the earlier tests make the whole list longer than material m's own three.
        QVERIFY(geral.size() > todos.size());
    }

    // The day of a lot's first live entry.
    void primeiraEntrada()
    {
        const qint64 m = novoMaterial();
        // Two entries of P1, on 5 and 20 March. e1 keeps the first entry's number so it can be
        // deleted.
        const qint64 e1 = Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-05"), {{m, 5, 1, QStringLiteral("P1")}}));
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-20"), {{m, 5, 1, QStringLiteral("P1")}}));
        const qint64 lote = e->lote(m, QStringLiteral("P1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        auto primeira = [&](const QString& n) {
            const Linhas r = consulta(QStringLiteral("ConsultaPrimeiroLote"), {{QStringLiteral("NumLote"), n}});
            // An unknown lot returns no rows, which maps to an empty string.
            return r.isEmpty() ? QString() : r.first().value(QStringLiteral("T12_Data")).toString();
        };
        QCOMPARE(primeira(num(lote)), QStringLiteral("2024-03-05"));
        // Deleting the first entry makes the 20th the lot's earliest live entry.
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), e1, 1), QStringLiteral("OK"));
        QCOMPARE(primeira(num(lote)), QStringLiteral("2024-03-20"));
        QCOMPARE(primeira(QStringLiteral("999999")), QString());
        // An exit may now start on the 20th, not before.
        QVERIFY(e->gravaSaida(0, centro, QStringLiteral("2024-03-19"), {{m, 1, lote}}).contains(QStringLiteral("20/03/2024")));
        // On the day itself the exit is accepted, and the server returns its number.
        QVERIFY(Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-03-20"), {{m, 1, lote}})) > 0);
    }

    // The edit panel sends the whole row back: only code, validity, place, observations and the flag
    // change; figures, cost and material stay the server's.
    void grava()
    {
        const qint64 m = novoMaterial();
        // E1 receives 8 at 3. E2 exists so that the rename check below has a duplicate to hit.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-04-01"),
                                        {{m, 8, 3, QStringLiteral("E1")}, {m, 2, 3, QStringLiteral("E2")}}));
        const qint64 lote = e->lote(m, QStringLiteral("E1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // The row asks for entries 500, exits 1, cost 77 and material 99. Only the trimmed code,
        // validity, place and observations are applied.
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(lote, QStringLiteral(" E1-NOVO "), QStringLiteral("2029-09-09"),
                                                                QStringLiteral("FUNDOS"), 500, 1)),
                 num(lote));
        const Linha l = e->lote(m, QStringLiteral("E1-NOVO"));
        QCOMPARE(l.value(QStringLiteral("T05_NumLote")).toLongLong(), lote);
        QCOMPARE(l.value(QStringLiteral("T05_Validade")).toString(), QStringLiteral("2029-09-09"));
        QCOMPARE(l.value(QStringLiteral("T05_Local")).toString(), QStringLiteral("FUNDOS"));
        QCOMPARE(l.value(QStringLiteral("T05_Obs1")).toString(), QStringLiteral("OBS 1"));
        // The figures stay the server's: 8 entered, nothing out, cost 3, and material m.
        QCOMPARE(l.value(QStringLiteral("T05_Entradas")).toDouble(), 8.0);
        QCOMPARE(l.value(QStringLiteral("T05_Saidas")).toDouble(), 0.0);
        QCOMPARE(l.value(QStringLiteral("T05_Custo")).toDouble(), 3.0);
        QCOMPARE(l.value(QStringLiteral("T05_NumMaterial")).toLongLong(), m);
        // The renamed lot is where the next entry of that code goes.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-04-02"), {{m, 1, 3, QStringLiteral("E1-NOVO")}}));
        // The next entry of that code goes to the same lot: 8 + 1 = 9.
        QCOMPARE(e->lote(m, QStringLiteral("E1-NOVO")).value(QStringLiteral("T05_Entradas")).toDouble(), 9.0);

        // Snapshot taken so the refused saves below can be shown to change nothing.
        const QString antes = e->retrato();
        // A row without a lot number would create a lot, which this save refuses.
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(0, QStringLiteral("NOVO"), QStringLiteral("2029-01-01"), QString())),
                 QStringLiteral("Os lotes são criados somente pelas entradas de materiais."));
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(lote, QStringLiteral("  "), QStringLiteral("2029-01-01"), QString())),
                 QStringLiteral("É necessário informar o lote."));
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(lote, QStringLiteral("E1"), QVariant(), QString())),
                 QStringLiteral("É necessário informar a validade do lote."));
        // Renaming E1 to E2 would give the material two live lots with one code.
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(lote, QStringLiteral("E2"), QStringLiteral("2029-01-01"), QString())),
                 QStringLiteral("Já existe outro lote com este código para este material."));
        // 21 characters is one more than the place field allows.
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(lote, QStringLiteral("E1"), QStringLiteral("2029-01-01"), QString(21, QLatin1Char('L')))),
                 QStringLiteral("O campo Local de Armazenamento aceita no máximo 20 caracteres."));
        QCOMPARE(c->grava(QStringLiteral("T05_LOTE"), linhaLote(999999, QStringLiteral("E1"), QStringLiteral("2029-01-01"), QString())),
                 QStringLiteral("Registro não encontrado."));
        QCOMPARE(e->retrato(), antes);
    }

    // Only a lot that nothing moved can be deleted; a lot emptied by the deletion of its entries
    // leaves the lists by itself.
    void exclusao()
    {
        const qint64 m = novoMaterial();
        const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-05-01"),
                                                           {{m, 4, 1, QStringLiteral("Q1")}, {m, 4, 1, QStringLiteral("Q2")}}));
        const qint64 q1 = e->lote(m, QStringLiteral("Q1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const QString movimentado = QStringLiteral("Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído.");
        // Q1 is used by the entry, so it cannot be deleted.
        QCOMPARE(c->exclui(QStringLiteral("T05_LOTE"), 5, QStringLiteral("NumLote"), q1, 1), movimentado);
        // The same call with a different second argument is refused outright.
        QCOMPARE(c->exclui(QStringLiteral("T05_LOTE"), 4, QStringLiteral("NumLote"), q1, 1), QStringLiteral("Operação inválida."));
        // The entry changed so that Q2 is no longer used: Q2 goes, Q1 stays.
        QCOMPARE(e->gravaEntrada(ent, fornecedor, QStringLiteral("2024-05-01"), {{m, 4, 1, QStringLiteral("Q1")}}), num(ent));
        QCOMPARE(codigos(e->lotes(m)), QStringList{QStringLiteral("Q1")});
        // An unused lot (a loss made and deleted leaves 0/0 but the entry still points at it).
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), ent, 1), QStringLiteral("OK"));
        QVERIFY(e->lotes(m).isEmpty());
        // Once its entry is gone, Q1 is no longer found for deletion.
        QCOMPARE(c->exclui(QStringLiteral("T05_LOTE"), 5, QStringLiteral("NumLote"), q1, 1), QStringLiteral("Registro não encontrado."));
        // Stamped lots carry no balance, so the balance query without a stamp test stays right.
        const Linhas soma = c->sql(QStringLiteral("Select Sum(T05_Entradas - T05_Saidas) as S, Count(*) as N From T05_LOTE "
                                                  "Where T05_NumMaterial = %1").arg(m));
        QCOMPARE(soma.first().value(QStringLiteral("S")).toDouble(), 0.0);
        // Both rows remain in the table (N = 2), yet their balances add up to 0.
        QCOMPARE(soma.first().value(QStringLiteral("N")).toInt(), 2);
    }

    // The reorganisation recomputes every figure from the items, whatever the table held.
    void reorganizacaoRecalcula()
    {
        const qint64 m = novoMaterial();
        // R1 takes 10 at 2 and R2 takes 10 at 4, so the average cost is (20 + 40) / 20 = 3.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-05-10"), {{m, 10, 2, QStringLiteral("R1")}, {m, 10, 4, QStringLiteral("R2")}}));
        const qint64 r1 = e->lote(m, QStringLiteral("R1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // The loss of 3 takes units out of R1 but leaves the average at 3.
        Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-05-11"), {{m, 3, r1}}));
        const QString certo = e->retrato();

        // The server is stopped first, so the database file can be changed directly.
        QCOMPARE(s.para(), 0);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(s.caminhoBanco().toUtf8().constData(), &db), SQLITE_OK);
        // Puts figures in the lots and the material's average cost that no item supports.
        const QByteArray estraga = QStringLiteral("UPDATE T05_LOTE SET T05_Entradas = 1, T05_Saidas = 50, T05_Custo = 9 "
                                                  "WHERE T05_NumMaterial = %1; UPDATE T04_MATE SET T04_CustoMedio = 0 "
                                                  "WHERE T04_NumMaterial = %1;").arg(m).toUtf8();
        QCOMPARE(sqlite3_exec(db, estraga.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // After the restart, the client and Estoque are rebuilt, in that order, over the new
        // connection.
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        c = std::make_unique<Cliente>(s.configTransporte());
        QCOMPARE(c->entra(), QStringLiteral("1"));
        e = std::make_unique<Estoque>(*c);
        // Confirms that the damage is visible through the server before reorganising.
        QVERIFY(e->retrato() != certo);

        const Resultado r = c->envia(QStringLiteral("Ferramentas"), QStringLiteral("Reordena"), {});
        QCOMPARE(r.params.value(QStringLiteral("Resposta")).toString(), QStringLiteral("OK"));
        // Recomputing from the items restores exactly the state saved before the damage.
        QCOMPARE(e->retrato(), certo);
        QCOMPARE(e->materialLinha(m).value(QStringLiteral("T04_CustoMedio")).toDouble(), 3.0);
    }
};

// Runs the tests without a GUI. The moc include that follows is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstLotes)
#include "tst_lotes.moc"
