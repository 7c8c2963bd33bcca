// Behaviour of the in-memory table: cursor, editing, filter, sort, locate, aggregates, copies.
#include "platform/dataset/TabelaMemoria.h"
#include "platform/dataset/Formatos.h"

#include <QtTest>

class TstTabela : public QObject {
    Q_OBJECT
private slots:
    void fumaca();
};

void TstTabela::fumaca()
{
    TabelaMemoria t;
    t.carregaJson(R"({"name":"MemTable","fields":[{"name":"N","type":"integer"},{"name":"Nome","type":"text","size":20},
        {"name":"V","type":"decimal"}],"rows":[[2,"ÁGUA",1.5],[1,"BOLA",null],[3,"abacate",0.0001]]})");
    QVERIFY(t.aberta());
    QCOMPARE(t.contaRegistros(), 3);
    t.defineIndiceCampos("nome:N");
    t.primeiro();
    QCOMPARE(t.comoTexto(u"NOME"), QString("abacate"));
    t.proximo();
    QCOMPARE(t.comoTexto(u"Nome"), QString("ÁGUA"));
    t.adicionaAgregado("Tot", "Sum(V)");
    QCOMPARE(t.agregado("Tot").value<Decimal>().escalado(), 15001);
    const QByteArray j = t.paraJson();
    TabelaMemoria u;
    u.carregaJson(j);
    QCOMPARE(u.paraJson(), j);
    QCOMPARE(Formatos::formataNumero(1234.5, ",0.00"), QString("1.234,50"));
}

QTEST_GUILESS_MAIN(TstTabela)
#include "tst_tabela.moc"
