// Movement documents against the real server: stock figures through entries, exits and losses,
// edits and deletions that restore them, conversions, average costs at a date, every guard of a save
// (each refusal leaves the database as it was), concurrent exits on one lot, the requisition owner
// rule and the rights of each event.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

using namespace teste;

namespace {
// Fixed "today" handed to the server through opcoes(). The 30-days-ahead limit in limiteDeDatas
// and guardas is counted from this value, so the boundary dates in those tests stay valid whatever
// day the suite runs.
const QString hoje = QStringLiteral("2024-06-15");
// Separator the server puts between the two sentences of a two-part refusal. Expected texts are
// built as first sentence + cr + second so they compare equal to the reply.
const QString cr = QStringLiteral("\r");
}

// All slots share one server, one administrator client and one database, so state builds up from
// slot to slot. Each scenario works on a fresh material and reads only that material's figures.
// The supplier, group and cost centre made in initTestCase are reused by every slot.
class TstMovimentos : public QObject {
    Q_OBJECT

    ServidorTeste::Opcoes opcoes()
    {
        // Called from the default member initializer of s, so the fixed today is in the options
        // before the server object exists.
        ServidorTeste::Opcoes o;
        o.hoje = hoje;
        return o;
    }
    // Built when the test object is constructed but only started in initTestCase. Everything below
    // needs that start to have succeeded.
    ServidorTeste s{opcoes()};
    // Administrator client, created after the server starts. Declared before e so that e, which is
    // built over *c, is destroyed first.
    std::unique_ptr<Cliente> c;
    // Movement helper bound to the administrator client. Every gravaEntrada/gravaSaida/gravaPerda
    // call through it saves as user 1.
    std::unique_ptr<Estoque> e;
    // Record numbers created once in initTestCase. They stay 0 until then, and initTestCase
    // verifies all three are positive.
    qint64 grupo = 0, fornecedor = 0, centro = 0;
    // Only grows, so every unnamed material gets a distinct "MATERIAL n" name across all slots and
    // data rows.
    int seq = 0;

    // A fresh material for each scenario, so scenarios never share lots.
    qint64 novoMaterial(const QString& nome = QString())
    {
        // A name given by the caller does not advance seq. Calling again with the same name still
        // creates another material, because e->material is called each time. The first unnamed
        // call yields "MATERIAL 1".
        return e->material(nome.isEmpty() ? QStringLiteral("MATERIAL %1").arg(++seq) : nome, grupo);
    }
    qint64 loteDe(qint64 material, const QString& codigo)
    {
        // Looks the lot up by material and lot code, then returns its number column. Callers that
        // need a real lot check that it is above zero, as entradaSaidaEPerda does.
        return e->lote(material, codigo).value(QStringLiteral("T05_NumLote")).toLongLong();
    }
    // The figures of a material: every live lot (code, entries, exits, cost) and the material's
    // balance and average cost, as text.
    QString figuras(qint64 material)
    {
        // Lists every lot that e->lotes returns for the material, then the material's totals.
        // Comparing this whole string checks all lots and both material figures at once. A
        // material with no lots yields only "saldo=0 custo=0.0000".
        QString r;
        // Quantities use QString::arg(double) defaults, so 10 prints as "10" and 1.5 as "1.5". The
        // cost is fixed to four places, so 2.5 prints as "2.5000" and 8/3 as "2.6667".
        for (const Linha& l : e->lotes(material))
            r += QStringLiteral("%1 E=%2 S=%3 C=%4 V=%5; ")
                     .arg(l.value(QStringLiteral("T05_Lote")).toString())
                     .arg(l.value(QStringLiteral("T05_Entradas")).toDouble())
                     .arg(l.value(QStringLiteral("T05_Saidas")).toDouble())
                     .arg(l.value(QStringLiteral("T05_Custo")).toDouble(), 0, 'f', 4)
                     .arg(l.value(QStringLiteral("T05_Validade")).toString());
        // Balance and average cost as the server keeps them on the material row, not recomputed
        // here from the lots.
        const Linha m = e->materialLinha(material);
        r += QStringLiteral("saldo=%1 custo=%2")
                 .arg(m.value(QStringLiteral("T04_Saldo")).toDouble())
                 .arg(m.value(QStringLiteral("T04_CustoMedio")).toDouble(), 0, 'f', 4);
        return r;
    }
    // Reads one numeric lot column by name, such as T05_Saidas or T05_Custo, for the material's
    // lot with the given code.
    double campoLote(qint64 material, const QString& codigo, const char* campo)
    {
        return e->lote(material, codigo).value(QString::fromLatin1(campo)).toDouble();
    }
    // Runs the ConsultaMaster event: the filter text plus an optional date range. Empty dates are
    // sent as empty strings, and listasEFiltros shows an empty end date leaves the range open on
    // that side.
    Linhas lista(const QString& objeto, const QString& filtro, const QString& d1 = {}, const QString& d2 = {})
    {
        return c->consulta(objeto, QStringLiteral("ConsultaMaster"),
                           {{QStringLiteral("Filtro"), filtro}, {QStringLiteral("Data1"), d1}, {QStringLiteral("Data2"), d2}});
    }
    // Runs the ConsultaDetail event filtered by the document number. It returns one row per item
    // of that document.
    Linhas detalhe(const QString& objeto, qint64 numero)
    {
        return c->consulta(objeto, QStringLiteral("ConsultaDetail"), {{QStringLiteral("Filtro"), num(numero)}});
    }
    // Saves a new user through T01_USUA with a null key, so the server assigns the number. The
    // password is the same one entraComo logs in with. The user starts enabled.
    qint64 usuario(const QString& nome, const QStringList& negados = {})
    {
        const qint64 n = Estoque::numero(c->grava(
            QStringLiteral("T01_USUA"),
            mestre({{"T01_NumUsuario", "integer"}, {"T01_Usuario", "text"}, {"T01_Senha", "text"}, {"T01_Desativado", "boolean"}},
                   {QVariant(), nome, QStringLiteral("SENHA"), false})));
        // Only when options are to be denied: one GravaAcessos call carries every denial at once.
        if (!negados.isEmpty()) {
            QList<QVariantList> linhas;
            for (const QString& n2 : negados)
                linhas.append({true, QStringLiteral("Movimentação"), n2, n});
            const Resultado g = c->envia(QStringLiteral("T01_USUA"), QStringLiteral("GravaAcessos"),
                                         {{QStringLiteral("Tabela"),
                                           tabela(QStringLiteral("MemTable"),
                                                  {{"Check", "boolean"}, {"Categoria", "text"}, {"Opcao", "text"}, {"NumUsuario", "integer"}},
                                                  linhas)}});
            // A reply other than "OK" is recorded as a failure. qFail does not leave this
            // function, so n is still returned and the caller carries on.
            if (g.params.value(QStringLiteral("Resposta")).toString() != QLatin1String("OK"))
                QTest::qFail(qPrintable(QStringLiteral("GravaAcessos: ") + g.erro
                                        + g.params.value(QStringLiteral("Resposta")).toString()),
                             __FILE__, __LINE__);
        }
        return n;
    }
    std::unique_ptr<Cliente> entraComo(const QString& nome)
    {
        // Separate client on the same transport as the administrator, so two sessions can act as
        // different users against one database.
        auto outro = std::make_unique<Cliente>(s.configTransporte());
        const QString r = outro->entra(nome, QStringLiteral("SENHA"));
        // The login reply is read as a number. Anything below 1, including non-numeric text,
        // counts as refused, but the client is still returned.
        if (r.toInt() < 1)
            QTest::qFail(qPrintable(QStringLiteral("login recusado: ") + r), __FILE__, __LINE__);
        return outro;
    }

private slots:
    void initTestCase()
    {
        // Stops the whole suite with the server's own error text if it cannot start. Every later
        // slot depends on it.
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        c = std::make_unique<Cliente>(s.configTransporte());
        // Default login as the administrator. The reply "1" is the user number the slots later
        // pass as owner and as deleting user.
        QCOMPARE(c->entra(), QStringLiteral("1"));
        // e can only be built once c is logged in, since it saves through that client.
        e = std::make_unique<Estoque>(*c);
        grupo = e->grupo(QStringLiteral("LIMPEZA"));
        fornecedor = e->fornecedor(QStringLiteral("ACME DISTRIBUIDORA"));
        centro = e->centro(QStringLiteral("ADMINISTRACAO"));
        // All three shared records must exist before any scenario runs, because every gravaEntrada
        // and gravaSaida below uses them.
        QVERIFY(grupo > 0 && fornecedor > 0 && centro > 0);
    }

    // An entry of 10 into a new lot, an exit of 4 and a loss of 1: balance 5, and the entry can no
    // longer be deleted.
    void entradaSaidaEPerda()
    {
        const qint64 m = novoMaterial(QStringLiteral("SABAO EM PO"));
        // Number 0 saves a new entry. Each item is {material, quantity, unit value, lot code}. A
        // code the material has no lot for yet creates a new lot. The validity is left to the
        // helper's default, which is the V shown by figuras.
        const QString rEntrada = e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"), {{m, 10, 2.5, QStringLiteral("L1")}});
        // The reply to a save is the new document's number as text.
        const qint64 entrada = Estoque::numero(rEntrada);
        const qint64 lote = loteDe(m, QStringLiteral("L1"));
        QVERIFY(lote > 0);
        // One lot of 10 at 2.5 makes the lot cost and the material's average cost both 2.5.
        QCOMPARE(figuras(m), QStringLiteral("L1 E=10 S=0 C=2.5000 V=2030-12-31; saldo=10 custo=2.5000"));

        // Exit and loss items are {material, quantity, lot number}. Both add to the same
        // T05_Saidas of the lot: 4 + 1 = 5 out, leaving 10 - 5 = 5.
        Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-01-11"), {{m, 4, lote}}));
        Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-01-12"), {{m, 1, lote}}));
        // The cost stays 2.5 after the exit and the loss: only entries move cost.
        QCOMPARE(figuras(m), QStringLiteral("L1 E=10 S=5 C=2.5000 V=2030-12-31; saldo=5 custo=2.5000"));
        // The lot's own balance column agrees with E - S.
        QCOMPARE(e->lote(m, QStringLiteral("L1")).value(QStringLiteral("T05_Saldo")).toDouble(), 5.0);

        // The list carries what was drawn from the entry's lots.
        const Linhas l = lista(QStringLiteral("T12_ENTR"), num(entrada));
        QCOMPARE(l.size(), 1);
        // T12_TotalSaidas adds the exit and the loss drawn from the entry's lot: 4 + 1 = 5.
        QCOMPARE(l.first().value(QStringLiteral("T12_TotalSaidas")).toDouble(), 5.0);

        // Snapshot taken before the two refused deletions. An equal snapshot afterwards shows
        // neither refusal wrote anything.
        const QString antes = e->retrato();
        // Arguments are object, table number, key name, key value and the deleting user (1). Both
        // the entry and its lot refuse because the lot already has exits.
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), entrada, 1),
                 QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.") + cr
                     + QStringLiteral("Sendo assim ela não poderá ser mais excluída."));
        QCOMPARE(c->exclui(QStringLiteral("T05_LOTE"), 5, QStringLiteral("NumLote"), lote, 1),
                 QStringLiteral("Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído."));
        QCOMPARE(e->retrato(), antes);
    }

    // Five decimal places, as the settings allow, are kept: quantities and values as typed, lot
    // balances to the last place, so an exit of one hundred-thousandth more than the balance is
    // refused and one of the exact balance empties the lot.
    void cincoCasas()
    {
        const qint64 m = novoMaterial(QStringLiteral("FIO DE COBRE"));
        // Quantity and unit value each use all five decimal places the settings allow.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"), {{m, 1.23456, 12.34567, QStringLiteral("C5")}}));
        const qint64 lote = loteDe(m, QStringLiteral("C5"));
        // Compared as text rather than as a double, so any rounding or float noise in what the
        // server stores would show up.
        QCOMPARE(e->lote(m, QStringLiteral("C5")).value(QStringLiteral("T05_Saldo")).toString(), QStringLiteral("1.23456"));
        QCOMPARE(e->lote(m, QStringLiteral("C5")).value(QStringLiteral("T05_Custo")).toString(), QStringLiteral("12.34567"));
        const QString antes = e->retrato();
        // 1.23457 is exactly 0.00001 above the balance of 1.23456. Only the first sentence is
        // checked, because the second names the lot.
        QVERIFY(e->gravaSaida(0, centro, QStringLiteral("2024-01-11"), {{m, 1.23457, lote}})
                    .startsWith(QStringLiteral("A quantidade não pode ser superior ao saldo existente.")));
        QCOMPARE(e->retrato(), antes);
        // Exactly the balance is accepted, and the lot reaches 0 with no residue.
        Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-01-11"), {{m, 1.23456, lote}}));
        QCOMPARE(e->lote(m, QStringLiteral("C5")).value(QStringLiteral("T05_Saldo")).toDouble(), 0.0);
    }

    // Above 10^10 units in one lot a double no longer holds the sixth decimal; the balances are compared
    // exactly all the same: an exit one millionth past the lot's balance is refused, the refusal showing
    // the balance down to that digit, and an exit of the exact balance empties the lot.
    void saldoExatoAlemDeDezBilhoes()
    {
        const qint64 m = novoMaterial(QStringLiteral("AREIA"));
        // Six decimal places on each movement. Eleven entries total 10,999,999,988.999989, too
        // many significant digits for a double to keep the last one.
        const double muito = 999999998.999999;
        // Every entry uses code B1, so all eleven go into one lot rather than creating new lots.
        for (int i = 0; i < 11; ++i)
            Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"), {{m, muito, 1, QStringLiteral("B1")}}));
        const qint64 lote = loteDe(m, QStringLiteral("B1"));
        // Ten exits of the same amount leave exactly one entry's worth: 10,999,999,988.999989 -
        // 9,999,999,989.99999 = 999,999,998.999999.
        for (int i = 0; i < 10; ++i)
            Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-01-11"), {{m, muito, lote}}));
        const QString antes = e->retrato();
        // 999999999 is one millionth above that balance. The message shows it with dot thousands,
        // a comma decimal point and six places, after the material number padded to six digits
        // (material 42 shows as 000042).
        QCOMPARE(e->gravaSaida(0, centro, QStringLiteral("2024-01-11"), {{m, 999999999, lote}}),
                 QStringLiteral("A quantidade não pode ser superior ao saldo existente.") + cr
                     + QStringLiteral("Lote B1 do material %1 - AREIA: saldo 999.999.998,999999.").arg(m, 6, 10, QLatin1Char('0')));
        QCOMPARE(e->retrato(), antes);
        // A loss of the exact remainder empties the lot, so the exact comparison also holds in the
        // accepting direction.
        Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-01-11"), {{m, muito, lote}}));
        QCOMPARE(e->lote(m, QStringLiteral("B1")).value(QStringLiteral("T05_Saldo")).toDouble(), 0.0);
    }

    // Editing and deleting documents gives back exactly the figures they took.
    void edicoesEExclusoesRestauram_data()
    {
        // Each row picks one branch of the switch below. All branches start from a fresh unnamed
        // material and one fixed date.
        QTest::addColumn<int>("cenario");
        QTest::newRow("entrada alterada e desfeita") << 0;
        QTest::newRow("entrada excluída") << 1;
        QTest::newRow("saída alterada e excluída") << 2;
        QTest::newRow("perda alterada e excluída") << 3;
        QTest::newRow("saída trocada de lote") << 4;
        QTest::newRow("entrada trocada de lote") << 5;
        QTest::newRow("entrada com dois lotes reduzida a um") << 6;
    }
    void edicoesEExclusoesRestauram()
    {
        // Numbered cases; a new row needs a matching case, otherwise the slot passes without
        // checking anything.
        QFETCH(int, cenario);
        const qint64 m = novoMaterial();
        const QString d = QStringLiteral("2024-02-01");
        switch (cenario) {
        case 0: {
            // Case 0 edits an entry no one has drawn from, so every field may still change.
            const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}));
            const QString antes = figuras(m);
            // Editing to 7 at 3 replaces the lot's figures rather than adding to them: E=7, not
            // 17. The reply to an edit is the same document number.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 7, 3, QStringLiteral("A")}}), num(ent));
            QCOMPARE(figuras(m), QStringLiteral("A E=7 S=0 C=3.0000 V=2030-12-31; saldo=7 custo=3.0000"));
            // The edit replaces the item list; it does not append to it.
            QCOMPARE(detalhe(QStringLiteral("T12_ENTR"), ent).size(), 1);
            // Editing back to 10 at 2 yields the original figures string.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}), num(ent));
            QCOMPARE(figuras(m), antes);
            break;
        }
        case 1: {
            const QString antes = figuras(m);
            QCOMPARE(antes, QStringLiteral("saldo=0 custo=0.0000"));
            // Two lots in one entry: A 10 at 2 and B 5 at 4. Average = (20 + 20) / 15 = 2.6667 to
            // four places.
            const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")},
                                                                                  {m, 5, 4, QStringLiteral("B")}}));
            QCOMPARE(figuras(m).endsWith(QStringLiteral("saldo=15 custo=2.6667")), true);
            // Deleting as user 1 succeeds, because neither lot has been drawn from.
            QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), ent, 1), QStringLiteral("OK"));
            // The lots made by the entry go with it.
            QCOMPARE(figuras(m), antes);
            // Neither the list nor the detail still shows the deleted entry.
            QVERIFY(lista(QStringLiteral("T12_ENTR"), num(ent)).isEmpty());
            QVERIFY(detalhe(QStringLiteral("T12_ENTR"), ent).isEmpty());
            break;
        }
        case 2:
        case 3: {
            // Cases 2 and 3 run the same steps on an exit or on a loss. Only the object, the table
            // number and the key name differ.
            const bool saida = cenario == 2;
            Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}));
            const qint64 lote = loteDe(m, QStringLiteral("A"));
            const QString antes = figuras(m);
            const QString objeto = saida ? QStringLiteral("T16_SAID") : QStringLiteral("T18_PERD");
            // An exit needs a cost centre; a loss does not. n = 0 creates the document and any
            // other n edits it.
            auto grava = [&](qint64 n, double q) {
                return saida ? e->gravaSaida(n, centro, d, {{m, q, lote}}) : e->gravaPerda(n, d, {{m, q, lote}});
            };
            const qint64 doc = Estoque::numero(grava(0, 4));
            QCOMPARE(campoLote(m, QStringLiteral("A"), "T05_Saidas"), 4.0);
            // Editing 4 to 6 sets T05_Saidas to 6, not 10: the old drawing is taken back before
            // the new one counts.
            QCOMPARE(grava(doc, 6), num(doc));
            QCOMPARE(campoLote(m, QStringLiteral("A"), "T05_Saidas"), 6.0);
            // The exit's own drawing counts as available when it is edited: all 10 may be taken.
            QCOMPARE(grava(doc, 10), num(doc));
            QCOMPARE(campoLote(m, QStringLiteral("A"), "T05_Saidas"), 10.0);
            // The table number (16 or 18) and the key name must match the object. guardas shows a
            // mismatch is refused.
            QCOMPARE(c->exclui(objeto, saida ? 16 : 18, saida ? QStringLiteral("NumSaida") : QStringLiteral("NumPerda"), doc, 1),
                     QStringLiteral("OK"));
            // After the deletion the lot again shows E=10 S=0.
            QCOMPARE(figuras(m), antes);
            QVERIFY(detalhe(objeto, doc).isEmpty());
            break;
        }
        case 4: {
            // Two equal lots, so moving the exit between them leaves the material's totals
            // unchanged and only the per-lot figures show the move.
            Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}, {m, 10, 2, QStringLiteral("B")}}));
            const qint64 la = loteDe(m, QStringLiteral("A")), lb = loteDe(m, QStringLiteral("B"));
            const QString antes = figuras(m);
            const qint64 doc = Estoque::numero(e->gravaSaida(0, centro, d, {{m, 4, la}}));
            // Re-saving the exit on lot B returns all of A's 4 units and draws 4 from B.
            QCOMPARE(e->gravaSaida(doc, centro, d, {{m, 4, lb}}), num(doc));
            QCOMPARE(campoLote(m, QStringLiteral("A"), "T05_Saidas"), 0.0);
            QCOMPARE(campoLote(m, QStringLiteral("B"), "T05_Saidas"), 4.0);
            QCOMPARE(c->exclui(QStringLiteral("T16_SAID"), 16, QStringLiteral("NumSaida"), doc, 1), QStringLiteral("OK"));
            QCOMPARE(figuras(m), antes);
            break;
        }
        case 5: {
            // Case 5 re-points an entry at a new lot code and back again.
            const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}));
            const QString antes = figuras(m);
            // After the edit, figuras lists only B.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("B")}}), num(ent));
            // The emptied lot leaves the lists; the new code has its own lot.
            QCOMPARE(figuras(m), QStringLiteral("B E=10 S=0 C=2.0000 V=2030-12-31; saldo=10 custo=2.0000"));
            // Restoring code A makes figuras equal the original. The string does not contain lot
            // numbers, so only the figures are compared.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}), num(ent));
            QCOMPARE(figuras(m), antes);
            break;
        }
        case 6: {
            // Case 6 grows an entry from one lot to two, then shrinks it back.
            const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}));
            const QString antes = figuras(m);
            // Adding B 30 at 6: (10×2 + 30×6) / 40 = 200 / 40 = 5.0.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}, {m, 30, 6, QStringLiteral("B")}}),
                     num(ent));
            QCOMPARE(figuras(m).endsWith(QStringLiteral("saldo=40 custo=5.0000")), true);
            // Dropping item B removes its lot's figures and brings the average back to 2.
            QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}), num(ent));
            QCOMPARE(figuras(m), antes);
            break;
        }
        }
    }

    // An entry whose lots were drawn from: only unit values and observations may change.
    void entradaRestrita()
    {
        const qint64 m = novoMaterial();
        const QString d = QStringLiteral("2024-02-01");
        const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}));
        // An exit of 3 from lot A is what makes the entry restricted.
        Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-02-02"), {{m, 3, loteDe(m, QStringLiteral("A"))}}));
        const QString restrita = QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.") + cr
                                 + QStringLiteral("Somente os valores unitários dos itens e as observações podem ser alterados.");
        // Every save from here to the next comparison must be refused without writing.
        const QString antes = e->retrato();
        // Each call changes one thing, in this order: quantity, date, lot code, document, and an
        // added item. All get the same two-sentence refusal.
        QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 9, 2, QStringLiteral("A")}}), restrita);
        QCOMPARE(e->gravaEntrada(ent, fornecedor, QStringLiteral("2024-02-03"), {{m, 10, 2, QStringLiteral("A")}}), restrita);
        QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("B")}}), restrita);
        // The sixth argument is the entry's document text; only it differs from the stored entry.
        QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}}, QStringLiteral("NF2")), restrita);
        QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 2, QStringLiteral("A")}, {m, 1, 2, QStringLiteral("C")}}), restrita);
        QCOMPARE(e->retrato(), antes);
        // A new unit value changes the lot's cost and the material's average cost.
        QCOMPARE(e->gravaEntrada(ent, fornecedor, d, {{m, 10, 4, QStringLiteral("A")}}), num(ent));
        // S=3 and saldo=7 stay as they were, while the lot cost and average move to 4.
        QCOMPARE(figuras(m), QStringLiteral("A E=10 S=3 C=4.0000 V=2030-12-31; saldo=7 custo=4.0000"));
    }

    // An order converted into an entry: marked, out of the open list and of its note, refused for
    // a second conversion, an edit or a deletion; deleting the entry reopens it.
    void conversaoDePedido()
    {
        const qint64 m1 = novoMaterial(), m2 = novoMaterial();
        // Order items: m1 3 at 1.5 with total 4.5; m2 2 at 0. The detail check below reads the
        // stored total back.
        const QJsonObject itensPedido = itens({{"T11_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T11_Qtd", "decimal"},
                                               {"T11_Valor", "decimal"}, {"T11_Total", "float"}},
                                              {{m1, QStringLiteral("X"), 3, 1.5, 4.5}, {m2, QStringLiteral("Y"), 2, 0, 0}});
        // n = 0 sends a null key, so a new order is created; any other n edits that order.
        auto mestrePedido = [&](qint64 n) {
            return mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"},
                           {"T10_Obs1", "text"}, {"T10_Obs2", "text"}},
                          {n ? QVariant(n) : QVariant(), fornecedor, QStringLiteral("2024-03-01"), QStringLiteral("OBS"), QString()});
        };
        // Saved through the generic client, not the movement helper.
        const qint64 pedido = Estoque::numero(c->grava(QStringLiteral("T10_PEDI"), mestrePedido(0), itensPedido));
        QCOMPARE(lista(QStringLiteral("T10_PEDI"), num(pedido)).size(), 1);
        // Items come back in the order they were saved, m1 first.
        const Linhas det = detalhe(QStringLiteral("T10_PEDI"), pedido);
        QCOMPARE(det.size(), 2);
        QCOMPARE(det[0].value(QStringLiteral("T11_NumMaterial")).toLongLong(), m1);
        QCOMPARE(det[0].value(QStringLiteral("T11_Total")).toDouble(), 4.5);

        // The conversion: the entry carries the order's number.
        const QList<Estoque::ItemEntrada> itensEntrada{{m1, 3, 1.5, QStringLiteral("P1")}, {m2, 2, 0, QStringLiteral("P2")}};
        // The last argument links the new entry to the order; that link is what converts it.
        const qint64 entrada = Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-05"), itensEntrada,
                                                               QStringLiteral("NF9"), pedido));
        // The converted order leaves the open list, and the Consulta event, which gives the note
        // rows, finds nothing either.
        QVERIFY(lista(QStringLiteral("T10_PEDI"), num(pedido)).isEmpty());
        QVERIFY(c->consulta(QStringLiteral("T10_PEDI"), QStringLiteral("Consulta"),
                            {{QStringLiteral("Filtro"), num(pedido)}}).isEmpty());
        const Linhas le = lista(QStringLiteral("T12_ENTR"), num(entrada));
        QCOMPARE(le.first().value(QStringLiteral("T12_NumPedido")).toLongLong(), pedido);
        // T10_VirouEntrada on the order's table holds the number of the entry that converted it.
        const Linhas marca = c->sql(QStringLiteral("Select T10_VirouEntrada From T10_PED1 Where T10_NumPedido = %1").arg(pedido));
        QCOMPARE(marca.first().value(QStringLiteral("T10_VirouEntrada")).toLongLong(), entrada);

        const QString antes = e->retrato();
        // While that link stands, the order refuses a second conversion, an edit and a deletion,
        // each with its own text.
        QCOMPARE(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-05"), itensEntrada, QStringLiteral("NF9"), pedido),
                 QStringLiteral("Este pedido já foi convertido em entrada."));
        QCOMPARE(c->grava(QStringLiteral("T10_PEDI"), mestrePedido(pedido), itensPedido),
                 QStringLiteral("Este pedido já foi convertido em entrada e não pode ser alterado."));
        QCOMPARE(c->exclui(QStringLiteral("T10_PEDI"), 10, QStringLiteral("NumPedido"), pedido, 1),
                 QStringLiteral("Este pedido já foi convertido em entrada e não pode ser excluído."));
        QCOMPARE(e->retrato(), antes);

        // An edit of the entry keeps its order.
        QCOMPARE(e->gravaEntrada(entrada, fornecedor, QStringLiteral("2024-03-05"), itensEntrada, QStringLiteral("NF9"), 0), num(entrada));
        QCOMPARE(lista(QStringLiteral("T12_ENTR"), num(entrada)).first().value(QStringLiteral("T12_NumPedido")).toLongLong(), pedido);

        // Deleting the entry reopens the order, which converts again.
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), entrada, 1), QStringLiteral("OK"));
        QCOMPARE(lista(QStringLiteral("T10_PEDI"), num(pedido)).size(), 1);
        // The new entry's number is higher than the deleted one's: deleted numbers are not handed
        // out again.
        QVERIFY(Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-06"), itensEntrada, QStringLiteral("NF9"),
                                                pedido)) > entrada);
        // An unknown order is refused.
        QCOMPARE(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-06"), itensEntrada, QStringLiteral("NF9"), 999999),
                 QStringLiteral("Pedido de compra 999999 não encontrado."));
    }

    // A requisition converted into an exit, recorded under its requester.
    void conversaoDeRequisicao()
    {
        const qint64 m = novoMaterial();
        // 20 units in R1, enough for the 8 requested.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-05"), {{m, 20, 1, QStringLiteral("R1")}}));
        const qint64 lote = loteDe(m, QStringLiteral("R1"));
        // The requester is a second user who saves the requisition from its own session, in its
        // own name.
        const qint64 requisitante = usuario(QStringLiteral("REQUISITANTE"));
        auto outro = entraComo(QStringLiteral("REQUISITANTE"));
        // Requisition items carry no unit value; only material and quantity.
        const QJsonObject itensReq = itens({{"T15_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T15_Qtd", "decimal"}},
                                           {{m, QStringLiteral("X"), 8}});
        const QJsonObject mestreReq = mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"},
                                              {"T14_Obs1", "text"}, {"T14_Obs2", "text"}},
                                             {QVariant(), requisitante, QStringLiteral("2024-02-01"), QString(), QString()});
        // Saved through the requester's client, so the server records that user as the owner.
        const qint64 req = Estoque::numero(outro->grava(QStringLiteral("T14_REQU"), mestreReq, itensReq));
        QCOMPARE(lista(QStringLiteral("T14_REQU"), num(req)).first().value(QStringLiteral("T01_Usuario")).toString(),
                 QStringLiteral("REQUISITANTE"));

        // The administrator converts it; the exit is the requester's.
        const qint64 exit = Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-02-02"), {{m, 8, lote}}, req));
        const Linhas ls = lista(QStringLiteral("T16_SAID"), num(exit));
        QCOMPARE(ls.first().value(QStringLiteral("T16_NumRequis")).toLongLong(), req);
        QCOMPARE(ls.first().value(QStringLiteral("T16_NumUsuario")).toLongLong(), requisitante);
        // The converted requisition leaves the open list, but the Consulta event still returns its
        // note row.
        QVERIFY(lista(QStringLiteral("T14_REQU"), num(req)).isEmpty());
        // The note still prints.
        QCOMPARE(c->consulta(QStringLiteral("T14_REQU"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), num(req)}}).size(), 1);

        const QString antes = e->retrato();
        // While the exit stands, the requisition refuses a second conversion, an edit (here a
        // three-field header) and a deletion.
        QCOMPARE(e->gravaSaida(0, centro, QStringLiteral("2024-02-02"), {{m, 1, lote}}, req),
                 QStringLiteral("Esta requisição já foi convertida em saída."));
        QCOMPARE(c->grava(QStringLiteral("T14_REQU"), mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"},
                                                              {"T14_Data", "date"}},
                                                             {req, requisitante, QStringLiteral("2024-02-01")}),
                          itensReq),
                 QStringLiteral("Esta requisição já foi convertida em saída e não pode ser alterada."));
        QCOMPARE(c->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), req, 1),
                 QStringLiteral("Esta requisição já foi convertida em saída e não pode ser excluída."));
        QCOMPARE(e->retrato(), antes);

        // An edit keeps the requisition and the requester; deleting the exit reopens the requisition.
        QCOMPARE(e->gravaSaida(exit, centro, QStringLiteral("2024-02-02"), {{m, 7, lote}}, 0), num(exit));
        QCOMPARE(lista(QStringLiteral("T16_SAID"), num(exit)).first().value(QStringLiteral("T16_NumUsuario")).toLongLong(),
                 requisitante);
        // Deleting the exit reopens the requisition and returns every drawn unit to R1.
        QCOMPARE(c->exclui(QStringLiteral("T16_SAID"), 16, QStringLiteral("NumSaida"), exit, 1), QStringLiteral("OK"));
        QCOMPARE(lista(QStringLiteral("T14_REQU"), num(req)).size(), 1);
        QCOMPARE(campoLote(m, QStringLiteral("R1"), "T05_Saidas"), 0.0);
    }

    // The average cost of a material at a date: weighted by the quantities entered up to that date.
    void custoMedio_data()
    {
        // Dates travel as text. Most rows use day/month/year, and the last uses the database's
        // year-month-day form to show both are read.
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("custo");
        // Entries are 10 at 2, then 10 at 3 in the same lot, then 20 at 5 in another lot. Before
        // the first there is nothing to average, so the cost is 0.
        QTest::newRow("antes de qualquer entrada") << QStringLiteral("09/01/2024") << 0.0;
        // The entry's own day counts: 10 at 2 gives 2.
        QTest::newRow("no dia da primeira") << QStringLiteral("10/01/2024") << 2.0;
        QTest::newRow("entre a primeira e a segunda") << QStringLiteral("31/01/2024") << 2.0;
        // (10×2 + 10×3) / 20 = 2.5.
        QTest::newRow("depois da segunda") << QStringLiteral("15/02/2024") << 2.5;
        // (20 + 30 + 100) / 40 = 3.75.
        QTest::newRow("depois da terceira, noutro lote") << QStringLiteral("10/03/2024") << 3.75;
        QTest::newRow("data no formato do banco") << QStringLiteral("2024-02-10") << 2.5;
    }
    void custoMedio()
    {
        QFETCH(QString, data);
        QFETCH(double, custo);
        // Static, so the material and its movements are created only for the first row that runs;
        // the later rows read the same history.
        static qint64 m = 0;
        if (!m) {
            m = novoMaterial(QStringLiteral("CUSTO MEDIO"));
            Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"), {{m, 10, 2, QStringLiteral("C1")}}));
            // A second entry into C1 merges with it: the lot cost becomes (20 + 30) / 20 = 2.5, as
            // checked below.
            Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-02-10"), {{m, 10, 3, QStringLiteral("C1")}}));
            Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-03-10"), {{m, 20, 5, QStringLiteral("C2")}}));
            // Exits and a deleted entry do not move it.
            Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-03-11"), {{m, 15, loteDe(m, QStringLiteral("C1"))}}));
            // Dated before every other entry, with a unit value far from the rest. If deleted
            // entries still counted, the first row would read 50 and every later row would rise.
            const qint64 apagada =
                Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-01"), {{m, 100, 50, QStringLiteral("C3")}}));
            QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), apagada, 1), QStringLiteral("OK"));
            // The material's own average cost is that of its lots.
            QCOMPARE(e->materialLinha(m).value(QStringLiteral("T04_CustoMedio")).toDouble(), 3.75);
            QCOMPARE(campoLote(m, QStringLiteral("C1"), "T05_Custo"), 2.5);
        }
        QCOMPARE(e->custoEm(m, data), custo);
    }

    void custoMedioParametrosInvalidos()
    {
        // erro is reused by all three calls. The last check passes only if consulta leaves it
        // empty when a call succeeds.
        QString erro;
        // A material that is not a plain number is refused with the parameter named.
        c->consulta(QStringLiteral("T16_SAID"), QStringLiteral("CalculaCusto"),
                    {{QStringLiteral("NumMaterial"), QStringLiteral("1 or 1=1")}, {QStringLiteral("Data"), QStringLiteral("01/01/2024")}},
                    &erro);
        QCOMPARE(erro, QStringLiteral("Parâmetro inválido: NumMaterial."));
        // Day 32 is not a date, so the query is refused outright rather than answered with 0.
        c->consulta(QStringLiteral("T16_SAID"), QStringLiteral("CalculaCusto"),
                    {{QStringLiteral("NumMaterial"), QStringLiteral("1")}, {QStringLiteral("Data"), QStringLiteral("32/01/2024")}},
                    &erro);
        QCOMPARE(erro, QStringLiteral("Data inválida."));
        // An unknown material is not an error: one row comes back with average cost 0.
        const Linhas r = c->consulta(QStringLiteral("T16_SAID"), QStringLiteral("CalculaCusto"),
                                     {{QStringLiteral("NumMaterial"), QStringLiteral("987654")}, {QStringLiteral("Data"), QStringLiteral("01/01/2024")}},
                                     &erro);
        QVERIFY(erro.isEmpty());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().value(QStringLiteral("qCustoMedio")).toDouble(), 0.0);
    }

    // The same cost through the SQL function the reports put in their SELECT (read-only dynamic query);
    // what the server keeps per material follows every save, back-dated ones included, and the answer
    // keeps 5 fraction digits.
    void custoMedioNaConsultaEAposGravacoes()
    {
        const qint64 m = novoMaterial(QStringLiteral("CUSTO NA CONSULTA"));
        // 1 x 0,2999 and 2 x 0,2998: 0,8995 / 3 = 0,29983
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"),
                                        {{m, 1, 0.2999, QStringLiteral("K1")}, {m, 2, 0.2998, QStringLiteral("K1B")}}));
        // Runs a query with %1 replaced by the material. An error, or a row count other than one,
        // comes back as a single row whose "erro" column holds the error text.
        auto custos = [&](const QString& select) {
            QString erro;
            const Linhas r = c->sql(select.arg(m), &erro);
            return erro.isEmpty() && r.size() == 1 ? r.first() : Linha{{QStringLiteral("erro"), erro}};
        };
        // a is before any entry, b and c are the same day written in two formats, and d passes a
        // null material. Both a and d give 0.
        const QString tres = QStringLiteral("Select CustoMedio(%1, '2024-01-09') as a, CustoMedio(%1, '2024-02-10') as b, "
                                            "CustoMedio(%1, '10/02/2024') as c, CustoMedio(Null, '2024-02-10') as d");
        Linha r = custos(tres);
        QCOMPARE(r.value(QStringLiteral("a")).toDouble(), 0.0);
        // 0.8995 / 3 = 0.299833…, rounded to five places gives 0.29983.
        QCOMPARE(r.value(QStringLiteral("b")).toDouble(), 0.29983);
        QCOMPARE(r.value(QStringLiteral("c")).toDouble(), 0.29983);
        QCOMPARE(r.value(QStringLiteral("d")).toDouble(), 0.0);
        QCOMPARE(e->custoEm(m, QStringLiteral("10/02/2024")), 0.29983);
        // a back-dated entry, then a deleted one: both the event and the function see each change at once
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-05"), {{m, 10, 0.5, QStringLiteral("K2")}}));
        r = custos(tres);
        QCOMPARE(r.value(QStringLiteral("a")).toDouble(), 0.5);
        // (0.8995 + 5) / 13 = 0.453807…, so 0.45381.
        QCOMPARE(r.value(QStringLiteral("b")).toDouble(), 0.45381);   // 5,8995 / 13
        QCOMPARE(e->custoEm(m, QStringLiteral("10/02/2024")), 0.45381);
        // 30 at 9 inside the window moves b to (5.8995 + 270) / 43 = 6.416267…, so 6.41627.
        // Deleting it brings back 0.45381 in the function and in the event.
        const qint64 apagada =
            Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-02-01"), {{m, 30, 9, QStringLiteral("K3")}}));
        QCOMPARE(custos(tres).value(QStringLiteral("b")).toDouble(), 6.41627);   // 275,8995 / 43
        QCOMPARE(c->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), apagada, 1), QStringLiteral("OK"));
        QCOMPARE(custos(tres).value(QStringLiteral("b")).toDouble(), 0.45381);
        QCOMPARE(e->custoEm(m, QStringLiteral("10/02/2024")), 0.45381);
        // a day that is not a date fails the query
        QVERIFY(custos(QStringLiteral("Select CustoMedio(%1, '2024-02-30')")).value(QStringLiteral("erro")).toString()
                    .contains(QStringLiteral("Data inválida.")));
    }

    // The average cost is the exact quantity-weighted average, rounded once to 5 places; only a material
    // with nothing entered costs 0 (no divisor). A lathe entered at 2.500.000,00 costs 2.500.000,00, a
    // unit value at the fields' top costs itself, and an average of exactly half a unit of the fifth place
    // goes away from zero.
    void custoMedioSemVies_data()
    {
        // Flat pairs of quantity and unit value. A trailing odd value is ignored by the loop in
        // custoMedioSemVies.
        QTest::addColumn<QList<double>>("itens");   // quantity, unit value, ...
        QTest::addColumn<double>("custo");
        // One unit at 2,500,000 must come back unchanged, with no drift from averaging.
        QTest::newRow("torno") << QList<double>{1, 2500000} << 2500000.0;
        // The largest unit value, single unit.
        QTest::newRow("maximo") << QList<double>{1, 999999999} << 999999999.0;
        // 999999999 units at 999999999 plus 999999999 units at 1 gives 999999999×10^9 / 1999999998
        // = 500000000. The numerator near 10^18 is past what a double holds exactly.
        QTest::newRow("maximos") << QList<double>{999999999, 999999999, 999999999, 1} << 500000000.0;
        // (0.00001 + 0.00002) / 2 = 0.000015, exactly halfway at the fifth place, rounds up to
        // 0.00002.
        QTest::newRow("meio da 5a casa") << QList<double>{1, 0.00001, 1, 0.00002} << 0.00002;
        // No pairs, so no entry is saved and the average has no divisor.
        QTest::newRow("nada entrou") << QList<double>{} << 0.0;
    }
    void custoMedioSemVies()
    {
        QFETCH(QList<double>, itens);
        // Static counter so each row gets a distinctly named material.
        static int n = 0;
        const qint64 m = novoMaterial(QStringLiteral("SEM VIES %1").arg(++n));
        QList<Estoque::ItemEntrada> lista;
        // Takes values two by two into {material, quantity, value, code}. Codes are V0, V2, …, so
        // each pair gets its own lot.
        for (int i = 0; i + 1 < itens.size(); i += 2)
            lista.append({m, itens[i], itens[i + 1], QStringLiteral("V%1").arg(i)});
        // Saving an entry with no items is refused, as guardas shows, so the empty row saves
        // nothing.
        if (!lista.isEmpty())
            QVERIFY(Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-01-10"), lista)) > 0);
        // The event and the SQL function must both give the row's expected value for the entry's
        // own day.
        QTEST(e->custoEm(m, QStringLiteral("10/01/2024")), "custo");
        QString erro;
        const Linhas r = c->sql(QStringLiteral("Select CustoMedio(%1, '2024-01-10') as c").arg(m), &erro);
        QVERIFY2(erro.isEmpty() && r.size() == 1, qPrintable(erro));
        QTEST(r.first().value(QStringLiteral("c")).toDouble(), "custo");
    }

    // Every guard: the refusal text, and the database exactly as it was.
    void guardas_data()
    {
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QJsonObject>("entrada");
        QTest::addColumn<QString>("esperado");

        // Runs once, before any guardas row, so these records and numbers are shared by every row.
        // Each row carries a ready-made request.
        const qint64 m = novoMaterial(QStringLiteral("GUARDADO"));
        const qint64 outro = novoMaterial(QStringLiteral("OUTRO"));
        // Lot G1 has 10 in and 5 out, so its balance is 5. OUTRO's lot G9 is the lot of a
        // different material used below.
        const qint64 ent1 = Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-05-10"), {{m, 10, 2, QStringLiteral("G1")}}));
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-05-10"), {{outro, 10, 2, QStringLiteral("G9")}}));
        const qint64 lote = loteDe(m, QStringLiteral("G1"));
        const qint64 loteOutro = loteDe(outro, QStringLiteral("G9"));
        // This exit of 5 is the document the edit row and the deletion rows act on.
        const qint64 saida = Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-05-11"), {{m, 5, lote}}));
        Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-05-11"), {{outro, 1, loteOutro}}));
        // Material number padded to six digits, as the refusal texts print it.
        const QString mat = QStringLiteral("%1").arg(m, 6, 10, QLatin1Char('0'));
        // Placeholders: %1 is the padded material and %2 is the balance as the server formats it.
        const QString saldo = QStringLiteral("A quantidade não pode ser superior ao saldo existente.") + cr
                              + QStringLiteral("Lote G1 do material %1 - GUARDADO: saldo %2.");
        const QString trinta = QStringLiteral("A data informada não pode ser com mais de 30 dias à frente.");
        const QString semData = QStringLiteral("A data precisa ser informada.");
        const QString t16 = QStringLiteral("T16_SAID"), t18 = QStringLiteral("T18_PERD"), t12 = QStringLiteral("T12_ENTR");
        // Body of a Grava request: the master record under "Tabela" and the items under
        // "TabelaDet".
        auto grava = [](const QJsonObject& mest, const QJsonObject& det) {
            return QJsonObject{{QStringLiteral("Tabela"), mest}, {QStringLiteral("TabelaDet"), det}};
        };
        // Body of an Exclui request: the table number as Flag, the key under its own name, and the
        // user, who defaults to 1.
        auto exclui = [](int flag, const char* chave, qint64 n, qint64 u = 1) {
            return QJsonObject{{QStringLiteral("Flag"), flag}, {QString::fromLatin1(chave), n}, {QStringLiteral("NumUsuario"), u}};
        };
        // Defaults to a date after the lots' first entry and inside the forward window.
        auto saidaCom = [&](const QList<Estoque::ItemBaixa>& l, const QString& data = QStringLiteral("2024-05-12")) {
            return grava(Estoque::mestreSaida(0, centro, data), Estoque::itensBaixa(QStringLiteral("T17"), l));
        };
        auto perdaCom = [&](const QList<Estoque::ItemBaixa>& l, const QString& data = QStringLiteral("2024-05-12")) {
            return grava(Estoque::mestrePerda(0, data), Estoque::itensBaixa(QStringLiteral("T19"), l));
        };
        auto entradaCom = [&](const QList<Estoque::ItemEntrada>& l, const QString& data = QStringLiteral("2024-05-12"),
                              const QString& nf = QStringLiteral("NF")) {
            return grava(Estoque::mestreEntrada(0, fornecedor, data, nf), Estoque::itensEntrada(l));
        };

        // 5.01 against a balance of 5. The balance shows two decimals when that is enough.
        QTest::newRow("saída acima do saldo") << t16 << "Grava" << saidaCom({{m, 5.01, lote}}) << saldo.arg(mat, QStringLiteral("5,00"));
        QTest::newRow("perda acima do saldo") << t18 << "Grava" << perdaCom({{m, 6, lote}}) << saldo.arg(mat, QStringLiteral("5,00"));
        // Past the balance in the sixth decimal: the balance with the decimals that show it.
        QTest::newRow("saída acima do saldo na sexta casa")
            << t16 << "Grava" << saidaCom({{m, 5.000001, lote}}) << saldo.arg(mat, QStringLiteral("5,000000"));
        // Editing the existing exit of 5: its own 5 count as available, giving 10. So 10.5 is
        // refused and the message shows 10,00.
        QTest::newRow("saída alterada acima do saldo")
            << t16 << "Grava"
            << grava(Estoque::mestreSaida(saida, centro, QStringLiteral("2024-05-11")), Estoque::itensBaixa(QStringLiteral("T17"), {{m, 10.5, lote}}))
            << saldo.arg(mat, QStringLiteral("10,00"));
        // One day before the lot's first entry.
        QTest::newRow("saída antes da primeira entrada do lote")
            << t16 << "Grava" << saidaCom({{m, 1, lote}}, QStringLiteral("2024-05-09"))
            << QStringLiteral("A data da saída não pode ser anterior à primeira entrada de material desse lote, que foi em 10/05/2024.");
        QTest::newRow("perda antes da primeira entrada do lote")
            << t18 << "Grava" << perdaCom({{m, 1, lote}}, QStringLiteral("2024-05-09"))
            << QStringLiteral("A data da perda não pode ser anterior à primeira entrada de material desse lote, que foi em 10/05/2024.");
        // A real lot that belongs to a different material.
        QTest::newRow("lote de outro material") << t16 << "Grava" << saidaCom({{m, 1, loteOutro}})
                                                << QStringLiteral("O lote informado não pertence ao material %1.").arg(mat);
        // A lot number that does not exist at all.
        QTest::newRow("lote inexistente") << t18 << "Grava" << perdaCom({{m, 1, 999999}}) << QStringLiteral("Lote 999999 não encontrado.");
        QTest::newRow("lote repetido na saída") << t16 << "Grava" << saidaCom({{m, 1, lote}, {m, 1, lote}})
                                                << QStringLiteral("Este item/lote já foi incluído nesta nota de saída.");
        QTest::newRow("lote repetido na perda") << t18 << "Grava" << perdaCom({{m, 1, lote}, {m, 1, lote}})
                                                << QStringLiteral("Este item/lote já foi incluído nesta perda.");
        // " Z1 " and "Z1" count as the same lot code: spaces around it are not significant.
        QTest::newRow("item/lote repetido na entrada")
            << t12 << "Grava" << entradaCom({{m, 1, 1, QStringLiteral("Z1")}, {m, 2, 1, QStringLiteral(" Z1 ")}})
            << QStringLiteral("Este item/lote já foi incluído nesta nota de entrada.");
        QTest::newRow("material repetido no pedido")
            << "T10_PEDI" << "Grava"
            << grava(mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                            {QVariant(), fornecedor, QStringLiteral("2024-05-12")}),
                     itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}}, {{m, 1, 1}, {m, 2, 1}}))
            << QStringLiteral("Este item já foi incluído neste pedido.");
        // Requisitions reject a repeated material, as orders do.
        QTest::newRow("material repetido na requisição")
            << "T14_REQU" << "Grava"
            << grava(mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}},
                            {QVariant(), 1, QStringLiteral("2024-05-12")}),
                     itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m, 1}, {m, 2}}))
            << QStringLiteral("Este item já foi incluído nesta requisição.");
        // One day past today + 30. Each document type refuses it with the same text.
        QTest::newRow("entrada com 31 dias à frente") << t12 << "Grava" << entradaCom({{m, 1, 1, QStringLiteral("Z2")}}, QStringLiteral("2024-07-16")) << trinta;
        QTest::newRow("saída com 31 dias à frente") << t16 << "Grava" << saidaCom({{m, 1, lote}}, QStringLiteral("2024-07-16")) << trinta;
        QTest::newRow("perda com 31 dias à frente") << t18 << "Grava" << perdaCom({{m, 1, lote}}, QStringLiteral("2024-07-16")) << trinta;
        QTest::newRow("pedido com 31 dias à frente")
            << "T10_PEDI" << "Grava"
            << grava(mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                            {QVariant(), fornecedor, QStringLiteral("2024-07-16")}),
                     itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}}, {{m, 1}}))
            << trinta;
        // Nothing is dated before 01/01/2001, which the movement reports never count.
        const QString antiga = QStringLiteral("A data informada não pode ser anterior a 01/01/2001.");
        // One day before the first accepted date.
        QTest::newRow("entrada de 2000-12-31") << t12 << "Grava" << entradaCom({{m, 1, 1, QStringLiteral("Z2")}}, QStringLiteral("2000-12-31")) << antiga;
        QTest::newRow("saída de 1900-01-01") << t16 << "Grava" << saidaCom({{m, 1, lote}}, QStringLiteral("1900-01-01")) << antiga;
        QTest::newRow("perda de 0001-01-01") << t18 << "Grava" << perdaCom({{m, 1, lote}}, QStringLiteral("0001-01-01")) << antiga;
        QTest::newRow("pedido de 1900-01-01")
            << "T10_PEDI" << "Grava"
            << grava(mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                            {QVariant(), fornecedor, QStringLiteral("1900-01-01")}),
                     itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}}, {{m, 1}}))
            << antiga;
        // The date travels as text in day/month/year and is still read as a date before the check.
        QTest::newRow("requisição de 2000-12-31")
            << "T14_REQU" << "Grava"
            << grava(mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "text"}},
                            {QVariant(), 1, QStringLiteral("31/12/2000")}),
                     itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m, 1}}))
            << antiga;
        // A null date gets its own text, separate from the out-of-range one.
        QTest::newRow("requisição sem data")
            << "T14_REQU" << "Grava"
            << grava(mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}}, {QVariant(), 1, QVariant()}),
                     itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m, 1}}))
            << semData;
        // A date that travels as text reads "dd/mm/yyyy" too; one that names no day is refused.
        QTest::newRow("data ilegível")
            << t16 << "Grava"
            << grava(mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "text"}},
                            {QVariant(), centro, QStringLiteral("31/02/2024")}),
                     Estoque::itensBaixa(QStringLiteral("T17"), {{m, 1, lote}}))
            << QStringLiteral("Data inválida.");
        // A null supplier and an unknown one are refused with different texts.
        QTest::newRow("entrada sem fornecedor")
            << t12 << "Grava"
            << grava(mestre({{"T12_NumEntrada", "integer"}, {"T12_NumFornec", "integer"}, {"T12_Data", "date"}, {"T12_NF", "text"}},
                            {QVariant(), QVariant(), QStringLiteral("2024-05-12"), QStringLiteral("NF")}),
                     Estoque::itensEntrada({{m, 1, 1, QStringLiteral("Z3")}}))
            << QStringLiteral("O fornecedor precisa ser informado.");
        QTest::newRow("fornecedor inexistente")
            << t12 << "Grava"
            << grava(mestre({{"T12_NumEntrada", "integer"}, {"T12_NumFornec", "integer"}, {"T12_Data", "date"}, {"T12_NF", "text"}},
                            {QVariant(), 999999, QStringLiteral("2024-05-12"), QStringLiteral("NF")}),
                     Estoque::itensEntrada({{m, 1, 1, QStringLiteral("Z3")}}))
            << QStringLiteral("Fornecedor não cadastrado.");
        // Blanks only count as no document.
        QTest::newRow("entrada sem documento") << t12 << "Grava" << entradaCom({{m, 1, 1, QStringLiteral("Z4")}}, QStringLiteral("2024-05-12"), QStringLiteral("   "))
                                               << QStringLiteral("O documento de entrada precisa ser informado.");
        // 11 characters against a limit of 10.
        QTest::newRow("documento longo demais") << t12 << "Grava" << entradaCom({{m, 1, 1, QStringLiteral("Z4")}}, QStringLiteral("2024-05-12"), QStringLiteral("12345678901"))
                                                << QStringLiteral("O campo Documento aceita no máximo 10 caracteres.");
        // Loss uses the same text as the exit note.
        QTest::newRow("entrada sem itens") << t12 << "Grava" << entradaCom({}) << QStringLiteral("É necessário informar pelo menos um item para gravar a entrada de materiais.");
        QTest::newRow("saída sem itens") << t16 << "Grava" << saidaCom({}) << QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída.");
        QTest::newRow("perda sem itens") << t18 << "Grava" << perdaCom({}) << QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída.");
        // The third argument of mestrePerda is the cause; it is empty here.
        QTest::newRow("perda sem causa")
            << t18 << "Grava" << grava(Estoque::mestrePerda(0, QStringLiteral("2024-05-12"), QString()), Estoque::itensBaixa(QStringLiteral("T19"), {{m, 1, lote}}))
            << QStringLiteral("É necessário informar o que ocasionou esta perda.");
        QTest::newRow("saída sem centro de custo")
            << t16 << "Grava"
            << grava(mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "date"}}, {QVariant(), QVariant(), QStringLiteral("2024-05-12")}),
                     Estoque::itensBaixa(QStringLiteral("T17"), {{m, 1, lote}}))
            << QStringLiteral("O nome do centro de custo precisa ser informado.");
        QTest::newRow("centro de custo inexistente")
            << t16 << "Grava"
            << grava(mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "date"}}, {QVariant(), 999999, QStringLiteral("2024-05-12")}),
                     Estoque::itensBaixa(QStringLiteral("T17"), {{m, 1, lote}}))
            << QStringLiteral("Centro de custo não cadastrado.");
        // Zero and a negative quantity get the same text.
        QTest::newRow("quantidade zero") << t16 << "Grava" << saidaCom({{m, 0, lote}}) << QStringLiteral("É necessário informar a quantidade.");
        QTest::newRow("quantidade negativa na entrada") << t12 << "Grava" << entradaCom({{m, -3, 1, QStringLiteral("Z5")}}) << QStringLiteral("É necessário informar a quantidade.");
        QTest::newRow("valor unitário negativo") << t12 << "Grava" << entradaCom({{m, 3, -1, QStringLiteral("Z5")}}) << QStringLiteral("O valor unitário não pode ser negativo.");
        QTest::newRow("lote em branco na entrada") << t12 << "Grava" << entradaCom({{m, 3, 1, QStringLiteral("  ")}}) << QStringLiteral("É necessário informar o lote do material.");
        // The fifth item field is the lot's validity. An empty one is refused for a lot the entry
        // would create.
        QTest::newRow("lote novo sem validade") << t12 << "Grava" << entradaCom({{m, 3, 1, QStringLiteral("Z6"), QString()}}) << QStringLiteral("É necessário informar a validade do lote.");
        // 21 characters against a limit of 20.
        QTest::newRow("código de lote longo demais") << t12 << "Grava" << entradaCom({{m, 3, 1, QStringLiteral("123456789012345678901")}})
                                                     << QStringLiteral("O campo Lote aceita no máximo 20 caracteres.");
        QTest::newRow("material inexistente") << t12 << "Grava" << entradaCom({{987654, 3, 1, QStringLiteral("Z7")}}) << QStringLiteral("Material 987654 não cadastrado.");
        // 61 characters against a limit of 60.
        QTest::newRow("observação longa demais")
            << t18 << "Grava" << grava(Estoque::mestrePerda(0, QStringLiteral("2024-05-12"), QString(61, QLatin1Char('X'))), Estoque::itensBaixa(QStringLiteral("T19"), {{m, 1, lote}}))
            << QStringLiteral("O campo Observações aceita no máximo 60 caracteres.");
        // Editing a document number that does not exist.
        QTest::newRow("documento alterado inexistente")
            << t16 << "Grava" << grava(Estoque::mestreSaida(999999, centro, QStringLiteral("2024-05-12")), Estoque::itensBaixa(QStringLiteral("T17"), {{m, 1, lote}}))
            << QStringLiteral("Registro não encontrado.");
        // A master table with two rows is refused before any row is read.
        QTest::newRow("dois registros mestres")
            << t18 << "Grava"
            << grava(tabela(QStringLiteral("MemTable"), {{"T18_NumPerda", "integer"}, {"T18_Obs1", "text"}, {"T18_Data", "date"}},
                            {{QVariant(), QStringLiteral("A"), QStringLiteral("2024-05-12")}, {QVariant(), QStringLiteral("B"), QStringLiteral("2024-05-12")}}),
                     Estoque::itensBaixa(QStringLiteral("T19"), {{m, 1, lote}}))
            << QStringLiteral("Dados inválidos: era esperado um registro.");
        // Refused deletions run through the same retrato check as refused saves.
        QTest::newRow("excluir entrada com saídas") << t12 << "Exclui" << exclui(12, "NumEntrada", ent1)
                                                    << QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.") + cr + QStringLiteral("Sendo assim ela não poderá ser mais excluída.");
        QTest::newRow("excluir lote movimentado") << "T05_LOTE" << "Exclui" << exclui(5, "NumLote", lote)
                                                  << QStringLiteral("Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído.");
        // Flag 12 with the exit object does not match, so the request is refused as an invalid
        // operation.
        QTest::newRow("excluir com outra tabela") << t16 << "Exclui" << exclui(12, "NumSaida", saida) << QStringLiteral("Operação inválida.");
        // User 2 sent from the administrator's session is refused.
        QTest::newRow("excluir em nome de outro usuário") << t16 << "Exclui" << exclui(16, "NumSaida", saida, 2) << QStringLiteral("Usuário inválido.");
        QTest::newRow("excluir documento inexistente") << t18 << "Exclui" << exclui(18, "NumPerda", 999999) << QStringLiteral("Registro não encontrado.");
        // Every shared record already has dependents, so each refuses deletion with its own text.
        QTest::newRow("excluir grupo com materiais") << "T06_GRUP" << "Exclui" << exclui(6, "NumGrupo", grupo)
                                                     << QStringLiteral("Este grupo possui materiais cadastrados e não pode ser excluído.");
        QTest::newRow("excluir centro de custo com saídas") << "T07_CENC" << "Exclui" << exclui(7, "NumCC", centro)
                                                            << QStringLiteral("Este centro de custo possui saídas registradas e não pode ser excluído.");
        QTest::newRow("excluir fornecedor com entradas") << "T08_FORN" << "Exclui" << exclui(8, "NumFornec", fornecedor)
                                                         << QStringLiteral("Este fornecedor possui pedidos ou entradas registrados e não pode ser excluído.");
        QTest::newRow("excluir material com lotes") << "T04_MATE" << "Exclui" << exclui(4, "NumMaterial", m)
                                                    << QStringLiteral("Este material possui lotes ou lançamentos registrados e não pode ser excluído.") + cr
                                                           + QStringLiteral("Se ele não for mais utilizado, marque-o como desativado.");
    }
    void guardas()
    {
        QFETCH(QString, objeto);
        QFETCH(QString, evento);
        QFETCH(QJsonObject, entrada);
        QFETCH(QString, esperado);
        // The snapshot must match after the request: no row may write anything on refusal.
        const QString antes = e->retrato();
        Resultado r;
        try {
            // Sends the prepared request as is, bypassing the helpers so malformed bodies reach
            // the server.
            r = c->envia(objeto, evento, entrada);
        } catch (const ErroVorrelo& x) {
            // A thrown error means the server did not answer with a refusal; QFAIL ends the row
            // there.
            QFAIL(qPrintable(x.mensagem()));
        }
        // No transport error: the refusal must come back as the Resposta parameter of a normal
        // reply.
        QCOMPARE(r.erro, QString());
        QCOMPARE(r.params.value(QStringLiteral("Resposta")).toString(), esperado);
        QCOMPARE(e->retrato(), antes);
    }

    // A refused save takes no number: the next document gets the one after the last saved.
    void recusaNaoConsomeNumero()
    {
        const qint64 m = novoMaterial();
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-06-01"), {{m, 5, 1, QStringLiteral("N1")}}));
        const qint64 lote = loteDe(m, QStringLiteral("N1"));
        // Balance 4 after this loss of 1.
        const qint64 p1 = Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-06-02"), {{m, 1, lote}}));
        // 9 exceeds the balance; a repeated lot is refused too. Neither refusal may take a number.
        QVERIFY(e->gravaPerda(0, QStringLiteral("2024-06-02"), {{m, 9, lote}}).startsWith(QStringLiteral("A quantidade")));
        QVERIFY(e->gravaPerda(0, QStringLiteral("2024-06-02"), {{m, 1, lote}, {m, 1, lote}}).startsWith(QStringLiteral("Este item")));
        // The next accepted loss is exactly p1 + 1, so the refusals consumed no number.
        QCOMPARE(Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-06-02"), {{m, 1, lote}})), p1 + 1);
    }

    // Today + 30 is the last date accepted, for every document; 01/01/2001 the first.
    void limiteDeDatas()
    {
        const qint64 m = novoMaterial();
        // Today + 30 is accepted for an entry, an exit and a loss alike.
        QVERIFY(Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-07-15"), {{m, 5, 1, QStringLiteral("F1")}})) > 0);
        QVERIFY(Estoque::numero(e->gravaSaida(0, centro, QStringLiteral("2024-07-15"), {{m, 1, loteDe(m, QStringLiteral("F1"))}})) > 0);
        QVERIFY(Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-07-15"), {{m, 1, loteDe(m, QStringLiteral("F1"))}})) > 0);
        // One day later is refused.
        QCOMPARE(e->gravaPerda(0, QStringLiteral("2024-07-16"), {{m, 1, loteDe(m, QStringLiteral("F1"))}}),
                 QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
        // 01/01/2001 is the first day accepted.
        QVERIFY(Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2001-01-01"), {{m, 5, 1, QStringLiteral("F0")}})) > 0);
    }

    // Eight clients draw at once from one lot: it is never overdrawn, and each accepted exit counts.
    void clientesConcorrentes()
    {
        const qint64 m = novoMaterial(QStringLiteral("DISPUTADO"));
        // 100 units in one lot.
        Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-04-01"), {{m, 100, 1, QStringLiteral("D1")}}));
        const qint64 lote = loteDe(m, QStringLiteral("D1"));
        // 8 × 10 tries of 1.5 ask for 120 units, more than the lot holds, so some exits must be
        // refused.
        constexpr int clientes = 8, porCliente = 10;
        std::vector<std::unique_ptr<Cliente>> cs;
        // Clients are logged in on this thread before any worker starts, so the workers only save
        // exits.
        for (int i = 0; i < clientes; ++i) {
            cs.push_back(std::make_unique<Cliente>(s.configTransporte()));
            QCOMPARE(cs.back()->entra(), QStringLiteral("1"));
        }
        // Atomic counters, since all workers add to them at once.
        std::atomic<int> aceitas{0}, recusadasSaldo{0}, outras{0};
        std::vector<std::thread> ts;
        for (int i = 0; i < clientes; ++i) {
            // Shared captures by reference; i by value, so each worker keeps its own client index.
            ts.emplace_back([&, i] {
                // Each worker has its own helper over its own client, and no session is shared
                // between threads.
                Estoque est(*cs[size_t(i)]);
                for (int k = 0; k < porCliente; ++k) {
                    try {
                        const QString r = est.gravaSaida(0, centro, QStringLiteral("2024-04-02"), {{m, 1.5, lote}});
                        // A numeric reply is an accepted exit; the balance refusal is counted
                        // apart from everything else.
                        if (r.toLongLong() > 0)
                            ++aceitas;
                        else if (r.startsWith(QStringLiteral("A quantidade não pode ser superior ao saldo existente.")))
                            ++recusadasSaldo;
                        else
                            ++outras;
                    } catch (...) {
                        // A thrown error also counts as other and fails the check below.
                        ++outras;
                    }
                }
            });
        }
        // Joined before reading any counter or the lot.
        for (auto& t : ts)
            t.join();
        QCOMPARE(outras.load(), 0);
        // Every try ended in an acceptance or a balance refusal, and none was lost.
        QCOMPARE(aceitas.load() + recusadasSaldo.load(), clientes * porCliente);
        // 66 × 1.5 = 99 fits in 100, while a 67th would make 100.5. Exactly 66 acceptances shows
        // that none overdrew the lot and none was refused while balance remained.
        QCOMPARE(aceitas.load(), 66);   // 66 x 1.5 = 99 of 100
        const Linha l = e->lote(m, QStringLiteral("D1"));
        QCOMPARE(l.value(QStringLiteral("T05_Saidas")).toDouble(), 99.0);
        QVERIFY(l.value(QStringLiteral("T05_Saldo")).toDouble() >= 0);
        // Live exit items (T17_Exclusao null) of the lot must add up to 99 across 66 rows,
        // matching both the counter and T05_Saidas.
        const Linhas soma = c->sql(QStringLiteral("Select Sum(T17_Qtd) as Q, Count(*) as N From T17_SAI2 Where T17_NumLote = %1 "
                                                  "and T17_Exclusao is Null").arg(lote));
        QCOMPARE(soma.first().value(QStringLiteral("Q")).toDouble(), 99.0);
        QCOMPARE(soma.first().value(QStringLiteral("N")).toInt(), 66);
    }

    // Only the administrator or the requester changes or deletes a requisition; only the
    // administrator records one in another user's name.
    void donoDaRequisicao()
    {
        const qint64 m = novoMaterial();
        // A second user and its own session.
        const qint64 u = usuario(QStringLiteral("OPERADOR"));
        auto op = entraComo(QStringLiteral("OPERADOR"));
        const QJsonObject det = itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m, 2}});
        // n = 0 creates a requisition; dono is the owner written in the header.
        auto cab = [](qint64 n, qint64 dono) {
            return mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}},
                          {n ? QVariant(n) : QVariant(), dono, QStringLiteral("2024-06-01")});
        };
        const QString dono = QStringLiteral("Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la.");
        // One requisition owned by the administrator (user 1) and one owned by the operator.
        const qint64 doAdmin = Estoque::numero(c->grava(QStringLiteral("T14_REQU"), cab(0, 1), det));
        const qint64 doOperador = Estoque::numero(op->grava(QStringLiteral("T14_REQU"), cab(0, u), det));
        const QString antes = e->retrato();
        // The operator cannot create a requisition in user 1's name.
        QCOMPARE(op->grava(QStringLiteral("T14_REQU"), cab(0, 1), det),
                 QStringLiteral("Somente o Administrador pode cadastrar requisições em nome de outro usuário."));
        // The operator cannot edit the administrator's requisition, whether naming itself or user
        // 1 as owner.
        QCOMPARE(op->grava(QStringLiteral("T14_REQU"), cab(doAdmin, u), det), dono);
        QCOMPARE(op->grava(QStringLiteral("T14_REQU"), cab(doAdmin, 1), det), dono);
        // The operator cannot hand its own requisition to user 1.
        QCOMPARE(op->grava(QStringLiteral("T14_REQU"), cab(doOperador, 1), det), dono);
        // The operator cannot delete the administrator's requisition.
        QCOMPARE(op->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), doAdmin, u), dono);
        QCOMPARE(e->retrato(), antes);
        // The requester changes his own; the administrator changes and deletes anybody's.
        QCOMPARE(op->grava(QStringLiteral("T14_REQU"), cab(doOperador, u), det), num(doOperador));
        // The administrator's edit sets user 1 as owner, which is why the operator's deletion
        // below is refused.
        QCOMPARE(c->grava(QStringLiteral("T14_REQU"), cab(doOperador, 1), det), num(doOperador));
        // ... after which it belongs to the administrator.
        QCOMPARE(op->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), doOperador, u), dono);
        QCOMPARE(c->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), doOperador, 1), QStringLiteral("OK"));
        // The inner grava runs first: a new requisition the operator owns, which the operator may
        // then delete.
        QCOMPARE(op->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), Estoque::numero(op->grava(QStringLiteral("T14_REQU"), cab(0, u), det)), u),
                 QStringLiteral("OK"));
    }

    // The right of each write event.
    void direitos_data()
    {
        // Each row denies one option, named as the server names it in the refusal, and acao picks
        // the action that needs it.
        QTest::addColumn<QString>("negado");
        QTest::addColumn<int>("acao");
        QTest::newRow("inclusão de entradas") << QStringLiteral("Inclusão de Entradas") << 0;
        QTest::newRow("alteração de entradas") << QStringLiteral("Alteração de Entradas") << 1;
        QTest::newRow("exclusão de entradas") << QStringLiteral("Exclusão de Entradas") << 2;
        QTest::newRow("conversão de pedidos") << QStringLiteral("Conversão de Pedidos em Entradas") << 3;
        QTest::newRow("inclusão de saídas") << QStringLiteral("Inclusão de Saídas") << 4;
        QTest::newRow("conversão de requisições") << QStringLiteral("Conversão de Requisições em Saídas") << 5;
        QTest::newRow("exclusão de perdas") << QStringLiteral("Exclusão de Perdas") << 6;
        QTest::newRow("inclusão de pedidos") << QStringLiteral("Inclusão de Pedidos") << 7;
        QTest::newRow("alteração de lotes") << QStringLiteral("Alteração de Lotes") << 8;
        QTest::newRow("exclusão de materiais") << QStringLiteral("Exclusão de Materiais") << 9;
        QTest::newRow("inclusão de grupos") << QStringLiteral("Inclusão de Grupos") << 10;
        QTest::newRow("alteração de fornecedores") << QStringLiteral("Alteração de Fornecedores") << 11;
        QTest::newRow("exclusão de centros de custo") << QStringLiteral("Exclusão de Centros de Custo") << 12;
        QTest::newRow("exclusão de requisições") << QStringLiteral("Exclusão de Requisições") << 13;
    }
    void direitos()
    {
        QFETCH(QString, negado);
        QFETCH(int, acao);
        // All setup runs as the administrator before the restricted user exists, so the data is in
        // place.
        const qint64 m = novoMaterial();
        const qint64 ent = Estoque::numero(e->gravaEntrada(0, fornecedor, QStringLiteral("2024-06-01"), {{m, 10, 1, QStringLiteral("V1")}}));
        const qint64 lote = loteDe(m, QStringLiteral("V1"));
        // The loss from V1 makes the entry restricted. Action 1 changes only the unit value, which
        // that rule still allows, so only the denied right can refuse it.
        const qint64 perda = Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-06-02"), {{m, 1, lote}}));
        const qint64 pedido = Estoque::numero(c->grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}}, {QVariant(), fornecedor, QStringLiteral("2024-06-01")}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}}, {{m, 1}})));
        const qint64 req = Estoque::numero(c->grava(
            QStringLiteral("T14_REQU"),
            mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}}, {QVariant(), 1, QStringLiteral("2024-06-01")}),
            itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m, 1}})));
        // A new cost centre per row, with no exits. Deleting it would otherwise be allowed.
        const qint64 centroVazio = e->centro(QStringLiteral("VAZIO %1").arg(acao));
        // A material with no lots, deletable except for the right.
        const qint64 materialSolto = novoMaterial();

        // Distinct user name per row, since each row creates a new user.
        const QString nome = QStringLiteral("RESTRITO%1").arg(acao);
        // The new user has only this one option denied.
        const qint64 u = usuario(nome, {negado});
        auto r = entraComo(nome);
        // Helper over the restricted session, so its saves go in as that user.
        Estoque er(*r);
        QString resposta;
        switch (acao) {
        // Each case performs one action that is otherwise valid.
        case 0: resposta = er.gravaEntrada(0, fornecedor, QStringLiteral("2024-06-01"), {{m, 1, 1, QStringLiteral("V2")}}); break;
        case 1: resposta = er.gravaEntrada(ent, fornecedor, QStringLiteral("2024-06-01"), {{m, 10, 2, QStringLiteral("V1")}}); break;
        case 2: resposta = r->exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), ent, u); break;
        case 3: resposta = er.gravaEntrada(0, fornecedor, QStringLiteral("2024-06-01"), {{m, 1, 1, QStringLiteral("V3")}}, QStringLiteral("NF"), pedido); break;
        case 4: resposta = er.gravaSaida(0, centro, QStringLiteral("2024-06-02"), {{m, 1, lote}}); break;
        case 5: resposta = er.gravaSaida(0, centro, QStringLiteral("2024-06-02"), {{m, 1, lote}}, req); break;
        case 6: resposta = r->exclui(QStringLiteral("T18_PERD"), 18, QStringLiteral("NumPerda"), perda, u); break;
        case 7:
            resposta = r->grava(QStringLiteral("T10_PEDI"),
                                mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                                       {QVariant(), fornecedor, QStringLiteral("2024-06-01")}),
                                itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}}, {{m, 1}}));
            break;
        case 8:
            // A lot edit that changes only its validity.
            resposta = r->grava(QStringLiteral("T05_LOTE"), mestre({{"T05_NumLote", "integer"}, {"T05_Lote", "text"}, {"T05_Validade", "date"}},
                                                                   {lote, QStringLiteral("V1"), QStringLiteral("2031-01-01")}));
            break;
        case 9: resposta = r->exclui(QStringLiteral("T04_MATE"), 4, QStringLiteral("NumMaterial"), materialSolto, u); break;
        case 10:
            resposta = r->grava(QStringLiteral("T06_GRUP"), mestre({{"T06_NumGrupo", "integer"}, {"T06_Grupo", "text"}},
                                                                   {QVariant(), QStringLiteral("NOVO")}));
            break;
        case 11:
            // Re-saves the supplier with its current name.
            resposta = r->grava(QStringLiteral("T08_FORN"), mestre({{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}},
                                                                   {fornecedor, QStringLiteral("ACME DISTRIBUIDORA")}));
            break;
        case 12: resposta = r->exclui(QStringLiteral("T07_CENC"), 7, QStringLiteral("NumCC"), centroVazio, u); break;
        case 13: resposta = r->exclui(QStringLiteral("T14_REQU"), 14, QStringLiteral("NumRequis"), req, u); break;
        }
        // Every action is refused with the denied option's name.
        QCOMPARE(resposta, QStringLiteral("Acesso negado: %1.").arg(negado));
    }

    // What the list and lookup events match.
    void listasEFiltros()
    {
        const qint64 m = novoMaterial(QStringLiteral("ZINCO EM PO"));
        const qint64 m2 = novoMaterial(QStringLiteral("ALCOOL GEL"));
        // A supplier whose name starts with digits, to tell a number filter apart from a name
        // filter.
        const qint64 f2 = e->fornecedor(QStringLiteral("123 FERRAGENS"));
        const qint64 c2 = e->centro(QStringLiteral("MANUTENCAO"));
        // One entry with two materials, each in its own lot.
        const qint64 ent = Estoque::numero(e->gravaEntrada(0, f2, QStringLiteral("2024-04-20"), {{m, 10, 1, QStringLiteral("K1")}, {m2, 10, 1, QStringLiteral("K2")}}));
        const qint64 lote = loteDe(m, QStringLiteral("K1")), lote2 = loteDe(m2, QStringLiteral("K2"));
        // Exit items saved with m2 first, which fixes the detail order checked below.
        const qint64 sai = Estoque::numero(e->gravaSaida(0, c2, QStringLiteral("2024-04-21"), {{m2, 1, lote2}, {m, 2, lote}}));
        const qint64 per = Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-04-22"), {{m2, 1, lote2}, {m, 1, lote}}));

        // Only digits: the number alone (not the supplier "123 FERRAGENS").
        QCOMPARE(lista(QStringLiteral("T12_ENTR"), num(ent)).size(), 1);
        // A digits-only filter matches document numbers only. The loop checks that nothing else
        // came back, and passes when no entry 123 exists.
        for (const Linha& l : lista(QStringLiteral("T12_ENTR"), QStringLiteral("123")))
            QCOMPARE(l.value(QStringLiteral("T12_NumEntrada")).toLongLong(), 123);
        // Digits followed by text match the supplier name, regardless of letter case.
        QCOMPARE(lista(QStringLiteral("T12_ENTR"), QStringLiteral("123 f")).size(), 1);
        // Starting the day after the entry excludes it; a one-day range on the entry's own day
        // includes it, so both ends are inclusive.
        QCOMPARE(lista(QStringLiteral("T12_ENTR"), QStringLiteral("123 F"), QStringLiteral("21/04/2024"), QString()).size(), 0);
        QCOMPARE(lista(QStringLiteral("T12_ENTR"), QStringLiteral("123 F"), QStringLiteral("20/04/2024"), QStringLiteral("20/04/2024")).size(), 1);
        // Text matches the exit's cost centre name.
        QCOMPARE(lista(QStringLiteral("T16_SAID"), QStringLiteral("manut")).size(), 1);
        QCOMPARE(lista(QStringLiteral("T16_SAID"), QStringLiteral("manut")).first().value(QStringLiteral("T16_NumSaida")).toLongLong(), sai);
        // A loss is listed once, with its first item's material; any item's material finds it.
        const Linhas lp = lista(QStringLiteral("T18_PERD"), QStringLiteral("zinco"));
        QCOMPARE(lp.size(), 1);
        QCOMPARE(lp.first().value(QStringLiteral("T18_NumPerda")).toLongLong(), per);
        QCOMPARE(lp.first().value(QStringLiteral("T04_Material")).toString(), QStringLiteral("ALCOOL GEL"));
        QString erro;
        // An impossible start date is refused as a query error.
        c->consulta(QStringLiteral("T16_SAID"), QStringLiteral("ConsultaMaster"),
                    {{QStringLiteral("Filtro"), QString()}, {QStringLiteral("Data1"), QStringLiteral("99/99/2024")}, {QStringLiteral("Data2"), QString()}},
                    &erro);
        QCOMPARE(erro, QStringLiteral("Data inválida."));

        // Items in the order they were saved, with the columns the edit panels send back.
        const Linhas ds = detalhe(QStringLiteral("T16_SAID"), sai);
        QCOMPARE(ds.size(), 2);
        QCOMPARE(ds[0].value(QStringLiteral("T17_NumLote")).toLongLong(), lote2);
        QCOMPARE(ds[1].value(QStringLiteral("T05_Lote")).toString(), QStringLiteral("K1"));
        const Linhas de = detalhe(QStringLiteral("T12_ENTR"), ent);
        // Total 10 × 1 = 10, alongside the lot's validity from the lot table.
        QCOMPARE(de[0].value(QStringLiteral("T13_Total")).toDouble(), 10.0);
        QCOMPARE(de[0].value(QStringLiteral("T05_Validade")).toString(), QStringLiteral("2030-12-31"));
        // Note rows: one per item, the header beside it; the exit note carries the lot's cost and qTotal.
        QJsonObject dsNota;
        // The last argument receives the dataset description, whose field names are checked below.
        const Linhas nota = c->consulta(QStringLiteral("T16_SAID"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), num(sai)}}, nullptr, &dsNota);
        QCOMPARE(nota.size(), 2);
        QVERIFY(nomesCampos(dsNota).contains(QStringLiteral("qTotal")));
        // Row 1 is m's item from lot K1, entered at cost 1.
        QCOMPARE(nota[1].value(QStringLiteral("T05_Custo")).toDouble(), 1.0);
        QCOMPARE(nota[1].value(QStringLiteral("T07_CentroCusto")).toString(), QStringLiteral("MANUTENCAO"));
        // One note row per item: two for the loss and two for the entry, and none for an unknown
        // number.
        QCOMPARE(c->consulta(QStringLiteral("T18_PERD"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), num(per)}}).size(), 2);
        QVERIFY(c->consulta(QStringLiteral("T18_PERD"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), QStringLiteral("999999")}}).isEmpty());
        QCOMPARE(c->consulta(QStringLiteral("T12_ENTR"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), num(ent)}}).size(), 2);
        // A deleted document leaves every list.
        QCOMPARE(c->exclui(QStringLiteral("T18_PERD"), 18, QStringLiteral("NumPerda"), per, 1), QStringLiteral("OK"));
        QVERIFY(lista(QStringLiteral("T18_PERD"), num(per)).isEmpty());
        QVERIFY(c->consulta(QStringLiteral("T18_PERD"), QStringLiteral("Consulta"), {{QStringLiteral("Filtro"), num(per)}}).isEmpty());
    }
};

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(TstMovimentos)
#include "tst_movimentos.moc"
