// The costed reports against the real server. Their costs come with their own query (the server's
// CustoMedio), and every printed figure must be what the earlier path printed: one cost request per
// row, and the opening balance folded by searching its " Saldo" row from the top. That path is kept
// here as the reference: the cost at a day as one aggregate query per row (the server's rule: the
// entry-weighted average over the live entries up to the day, rounded to 5 places), the fold as it
// was. The history adds to the shared one a material with back-dated entries, a deleted entry and a
// deleted exit, a loss and a day on which its balance went to zero, and a material whose average cost
// has a fifth decimal digit (which the reports now print).
#include "ApoioRelatorios.h"

#include "movements/FuncTAB_SAID.h"
#include "reports/CustoMedio.h"
#include "reports/T04_MATE_Movimento.h"
#include "reports/T16_SAID_Itens.h"
#include "reports/T18_PERD_Relat2.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"

#include <QCheckBox>

#include <cmath>

using namespace apoio;
using teste::Estoque;

namespace {

const QString kSaldo = QStringLiteral(" Saldo");

// ---- the path the reports took before, kept as the reference ----

// The material's average cost at a day, asked for one row.
double custoDaLinha(qint64 material, const QDate& dia)
{
    TabelaMemoria t;
    FuncSIS_FERR::QueryDinamica_FERR(
        t, QStringLiteral("Select Coalesce(Round(Sum(T13_Qtd * T13_Valor) / NullIf(Sum(T13_Qtd), 0), 5), 0) as qCustoMedio "
                          "From T12_ENT1, T13_ENT2, T05_LOTE Where T12_NumEntrada = T13_NumEntrada and T13_NumLote = T05_NumLote "
                          "and T05_NumMaterial = %1 and T12_Data <= '%2' and T12_Exclusao is Null and T13_Exclusao is Null "
                          "and T05_Exclusao is Null")
               .arg(material)
               .arg(dia.toString(Qt::ISODate)));
    return t.comoFloat(u"qCustoMedio");
}

// Exit and loss rows: each costed at its own day, or at `dia`.
void custeiaItens(TabelaMemoria& t, const QDate& dia)
{
    for (t.primeiro(); !t.eof(); t.proximo()) {
        const double custo = custoDaLinha(t.comoInteiro(u"T04_NumMaterial"), dia.isValid() ? dia : t.comoData(u"T16_Data"));
        t.edita();
        t.defineValor(u"qCusto", custo);
        t.defineValor(u"qTotal", custo * t.comoFloat(u"T17_Qtd"));
        t.grava();
    }
}

// Movement rows: entries (and rows of quantity 0) at their own value, the rest at their day's cost;
// then the values and the fold of the rows before `inicio`, searched for from the top.
void custeiaEDobraMovimentos(TabelaMemoria& rel, const QDate& inicio, const QString& lote)
{
    for (rel.primeiro(); !rel.eof(); rel.proximo()) {
        const double custo = rel.comoTexto(u"Operacao") != QLatin1String("Entrada") && rel.comoFloat(u"Qtd") != 0
                                 ? custoDaLinha(rel.comoInteiro(u"NumMaterial"), rel.comoData(u"Data"))
                                 : rel.comoFloat(u"Valor");
        rel.edita();
        rel.defineValor(u"MEM_Custo", custo);
        rel.grava();
    }
    TRelatorioMovimento::CalculaValores(rel);

    const bool temGrupo = rel.temCampo(u"T06_Grupo");
    const bool porLote = !lote.isNull();
    TabelaMemoria copia;
    copia.copiaDe(rel);
    copia.defineIndiceCampos(rel.indiceCampos());
    for (int i = 0; i < copia.contaRegistros(); ++i) {
        copia.vaiPara(i);
        const QDate dia = copia.comoData(u"Data");
        if (!(dia.isValid() && dia < inicio))
            continue;
        const double qtd = copia.comoFloat(u"Qtd");
        const double total = copia.comoFloat(u"MEM_Total");
        rel.primeiro();
        if (rel.localiza(QStringLiteral("NumMaterial;Operacao"), {copia.valor(u"NumMaterial"), kSaldo})) {
            const double novaQtd = rel.comoFloat(u"Qtd") + qtd;
            const double novoTotal = rel.comoFloat(u"MEM_Total") + total;
            rel.edita();
            rel.defineValor(u"Qtd", novaQtd);
            rel.defineValor(u"MEM_Total", novoTotal);
            if (novaQtd != 0)
                rel.defineValor(u"MEM_Custo", novoTotal / std::fabs(novaQtd));
            rel.grava();
        } else {
            rel.primeiro();
            rel.insere();
            rel.defineValor(u"Operacao", kSaldo);
            if (porLote)
                rel.defineValor(u"Lote", lote);
            rel.defineValor(u"NumMaterial", copia.comoTexto(u"NumMaterial"));
            rel.defineValor(u"Material", copia.comoTexto(u"Material"));
            if (temGrupo)
                rel.defineValor(u"T06_Grupo", copia.comoTexto(u"T06_Grupo"));
            rel.defineValor(u"MEM_Total", total);
            rel.defineValor(u"Qtd", qtd);
            rel.defineValor(u"Data", inicio.addDays(-1));
            if (porLote)
                rel.defineValor(u"Validade", copia.valor(u"Validade"));
            if (qtd != 0)
                rel.defineValor(u"MEM_Custo", total / std::fabs(qtd));
            else
                rel.limpa(u"MEM_Custo");
            rel.grava();
        }
    }
    for (int i = rel.contaRegistros() - 1; i >= 0; --i) {
        rel.vaiPara(i);
        const QDate dia = rel.comoData(u"Data");
        if (dia.isValid() && dia < inicio && rel.comoTexto(u"Operacao") != kSaldo)
            rel.exclui();
    }
    rel.primeiro();
}

// A marker in DM->MemTable1: a cost request of its own ("CalculaCusto") would reload that table.
void marca()
{
    TabelaMemoria& t = DM->MemTable1;
    t.fecha();
    t.defineCampos({DefCampo{QStringLiteral("Marca"), TipoCampo::Texto, 0, {}, {}, {}}});
    t.abre();
}
bool semPedidosDeCusto()
{
    return DM->MemTable1.aberta() && DM->MemTable1.temCampo(u"Marca");
}

enum class Janela { Material, Lote, Grupo, TodosOsGrupos, SaidasPorData, SaidasNoUltimoDia, SaidasPorNumero, Perdas };

}

class TstRelatoriosCusto : public QObject {
    Q_OBJECT
    Ambiente amb;
    qint64 parafuso = 0, rosca = 0, p2 = 0;

    const Historico& h() { return amb.h(); }
    qint64 lote(qint64 material, const QString& codigo)
    {
        return amb.estoque().lote(material, codigo).value(QStringLiteral("T05_NumLote")).toLongLong();
    }

    // PARAFUSO (FERRAGENS): in 10 at 1,10 on 10/11/2023, all out on 01/12/2023 (balance 0); in 20 at 1,30
    // on 15/01; out 5 on 10/02; in 7 at 1,70 dated 01/02, recorded after that exit; an entry of 50 at
    // 9,99 (20/01) and an exit of 3 (05/03), both deleted; a loss of 2 on 15/03; out 4 + 1 on 02/05.
    // ROSCA (ESCRITORIO): in 1 at 0,3001 and 10 at 0,2998 on 01/04 (average 3,2981 / 11,000001 = 0,29983);
    // out 10 on 10/04.
    void acrescentaHistorico()
    {
        Estoque& e = amb.estoque();
        teste::Cliente& c = amb.cliente();
        parafuso = e.material(QStringLiteral("PARAFUSO"), h().ferragens);
        rosca = e.material(QStringLiteral("ROSCA"), h().escritorio);
        Estoque::numero(e.gravaEntrada(0, h().acme, QStringLiteral("2023-11-10"), {{parafuso, 10, 1.1, QStringLiteral("P1")}},
                                       QStringLiteral("NF 20")));
        Estoque::numero(e.gravaSaida(0, h().oficina, QStringLiteral("2023-12-01"), {{parafuso, 10, lote(parafuso, QStringLiteral("P1"))}}));
        Estoque::numero(e.gravaEntrada(0, h().beta, QStringLiteral("2024-01-15"), {{parafuso, 20, 1.3, QStringLiteral("P2")}},
                                       QStringLiteral("NF 21")));
        p2 = lote(parafuso, QStringLiteral("P2"));
        Estoque::numero(e.gravaSaida(0, h().oficina, QStringLiteral("2024-02-10"), {{parafuso, 5, p2}}));
        Estoque::numero(e.gravaEntrada(0, h().acme, QStringLiteral("2024-02-01"), {{parafuso, 7, 1.7, QStringLiteral("P3")}},
                                       QStringLiteral("NF 22")));
        const qint64 p3 = lote(parafuso, QStringLiteral("P3"));
        const qint64 apagada = Estoque::numero(
            e.gravaEntrada(0, h().acme, QStringLiteral("2024-01-20"), {{parafuso, 50, 9.99, QStringLiteral("P4")}}, QStringLiteral("NF 23")));
        QCOMPARE(c.exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), apagada, 1), QStringLiteral("OK"));
        const qint64 saidaApagada = Estoque::numero(e.gravaSaida(0, h().oficina, QStringLiteral("2024-03-05"), {{parafuso, 3, p2}}));
        QCOMPARE(c.exclui(QStringLiteral("T16_SAID"), 16, QStringLiteral("NumSaida"), saidaApagada, 1), QStringLiteral("OK"));
        Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-03-15"), {{parafuso, 2, p3}}));
        Estoque::numero(e.gravaSaida(0, h().administracao, QStringLiteral("2024-05-02"), {{parafuso, 4, p2}, {parafuso, 1, p3}}));
        Estoque::numero(e.gravaEntrada(0, h().beta, QStringLiteral("2024-04-01"),
                                       {{rosca, 1, 0.3001, QStringLiteral("R1")}, {rosca, 10, 0.2998, QStringLiteral("R2")}},
                                       QStringLiteral("NF 24")));
        Estoque::numero(e.gravaSaida(0, h().oficina, QStringLiteral("2024-04-10"), {{rosca, 10, lote(rosca, QStringLiteral("R2"))}}));
    }

    // The report window of a case, its filters set, its draft mode off.
    std::unique_ptr<TBaseRelatorio> abreJanela(Janela janela, const QDate& inicio, bool ultimoDia)
    {
        auto saidas = [&](auto j) -> std::unique_ptr<TBaseRelatorio> {
            j->frData1->defineData(inicio);
            j->CheckRascunho->setChecked(false);
            if (j->CheckBox1)
                j->CheckBox1->setChecked(ultimoDia);
            return j;
        };
        switch (janela) {
        case Janela::Material: {
            auto j = abre<TFormT04_MATE_MovMat>();
            j->frData1->defineData(inicio);
            escolheMaterial(j->Frame_Material1, QString::number(parafuso));
            return j;
        }
        case Janela::Lote: {
            auto j = abre<TFormT04_MATE_MovLot>();
            j->frData1->defineData(inicio);
            escolheMaterial(j->Frame_Material1, QString::number(parafuso));
            j->frLookupLote->defineValorChave(p2);
            return j;
        }
        case Janela::Grupo:
        case Janela::TodosOsGrupos: {
            auto j = abre<TFormT04_MATE_MovGrp>();
            j->frData1->defineData(inicio);
            if (janela == Janela::Grupo)
                j->frLookupGrupo->defineValorChave(h().ferragens);
            return j;
        }
        case Janela::SaidasPorData:
        case Janela::SaidasNoUltimoDia: return saidas(abre<TFormT16_SAID_Datas1>());
        case Janela::SaidasPorNumero: return saidas(abre<TFormT16_SAID_Numero>());
        case Janela::Perdas: {
            auto j = abre<TFormT18_PERD_Relat2>();
            j->frData1->defineData(inicio);
            return j;
        }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        acrescentaHistorico();
        // every digit the costs carry is printed
        DM->vCasasDecVal = 5;
        DM->vCasasDecQtd = 4;
    }
    void cleanupTestCase() { amb.encerra(); }

    void figurasDoCustoLinhaALinha_data()
    {
        QTest::addColumn<int>("janela");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QString>("linha");   // a line the report holds, worked out by hand
        QTest::addColumn<bool>("retroativa"); // a back-dated entry is recorded first
        auto caso = [](const char* nome, Janela j, QDate inicio, const char* linha, bool retroativa = false) {
            QTest::newRow(nome) << int(j) << inicio << QString::fromUtf8(linha) << retroativa;
        };
        // 10 in and 10 out at 1,10: a " Saldo" of quantity 0 whose unit cost is the first row's
        caso("material, saldo zerado antes do período", Janela::Material, QDate(2023, 12, 2), "01/12/2023 0,0000 0,00000");
        // 10 x 1,10 - 10 x 1,10 + 20 x 1,30 + 7 x 1,70 (back-dated); the deleted entry does not count
        caso("material, entrada retroativa e documentos excluídos", Janela::Material, QDate(2024, 2, 5),
             "04/02/2024 27,0000 37,90000");
        caso("lote", Janela::Lote, QDate(2024, 2, 5), "04/02/2024 20,0000 Saldo 1,30000");
        // PARAFUSO: 37,9 before, less 5 x 1,32162 (48,9 / 37) on 10/02: 22 worth 31,2919; then 7 out
        // at 1,32162; with LIXA 6,00000 and PREGO 23,99999
        caso("grupo", Janela::Grupo, QDate(2024, 3, 1), "Saldo do Material: 15,0000 22,04056");
        caso("todos os grupos", Janela::TodosOsGrupos, QDate(2024, 1, 1), "Total Geral: 87,34035");
        // 10 x 1,10 + 4 x 2,00 + 5 x 1,32162 + 30 x 0,50 + 2 x 2,66667 + 10 x 0,29983 + 5 x 1,32162
        caso("saídas no dia de cada uma", Janela::SaidasPorData, QDate(2023, 7, 1), "Valor Total: 55,54784");
        // 20 x 1,32162 + 6 x 2,66667 + 30 x 0,50 + 10 x 0,29983
        caso("saídas no último dia do período", Janela::SaidasNoUltimoDia, QDate(2023, 7, 1), "Valor Total: 60,43072");
        caso("saídas por número", Janela::SaidasPorNumero, QDate(2024, 1, 1), "Total Geral: 44,54784");
        caso("perdas", Janela::Perdas, QDate(2024, 1, 1), "5,30991");
        // 3 x 2,35 dated 08/02: the exits of 10/02 and 02/05 now cost 55,95 / 40 = 1,39875; what the
        // server kept for PARAFUSO follows the new entry
        caso("material, depois de outra entrada retroativa", Janela::Material, QDate(2024, 2, 5),
             "000004 10/02/2024 P2 -5,0000 6,99375", true);
        caso("saídas, depois de outra entrada retroativa", Janela::SaidasPorData, QDate(2023, 7, 1), "Valor Total: 56,31914", true);
    }
    void figurasDoCustoLinhaALinha()
    {
        QFETCH(int, janela);
        QFETCH(QDate, inicio);
        QFETCH(QString, linha);
        QFETCH(bool, retroativa);
        const Janela tipo = Janela(janela);
        if (retroativa && tipo == Janela::Material)
            Estoque::numero(amb.estoque().gravaEntrada(0, h().beta, QStringLiteral("2024-02-08"),
                                                       {{parafuso, 3, 2.35, QStringLiteral("P5")}}, QStringLiteral("NF 25")));
        auto j = abreJanela(tipo, inicio, tipo == Janela::SaidasNoUltimoDia);
        marca();
        const QStringList novas = gera(*j);
        QVERIFY2(!novas.isEmpty(), qPrintable(dialogos().join('\n')));
        QVERIFY(semPedidosDeCusto());   // no request of its own, row by row or otherwise
        QVERIFY2(novas.contains(linha), qPrintable(novas.join('\n')));

        // the same rows, costed and folded as before, printed by the same window
        TabelaMemoria& rel = DM->RelMemTable;
        const QString ordem = rel.indiceCampos();
        rel.fecha();
        FuncSIS_FERR::QueryDinamica_FERR(rel, j->TextoSQL());
        QCOMPARE(rel.indiceCampos(), ordem);
        if (rel.temCampo(u"MEM_Custo"))
            custeiaEDobraMovimentos(rel, inicio,
                                    tipo == Janela::Lote ? static_cast<TFormT04_MATE_MovLot*>(j.get())->frLookupLote->texto() : QString());
        else
            custeiaItens(rel, tipo == Janela::SaidasNoUltimoDia ? QDate(2024, 6, 15) : QDate());
        QCOMPARE(novas, linhas(*j->GeraDocumento()));
    }

    // After the query: an entry keeps its purchase value and a row of quantity 0 its own value; the others
    // keep the cost the query brought; exit rows get their line value.
    void acabamentoNoCliente()
    {
        auto def = [](const char* nome, TipoCampo tipo) { return DefCampo{QString::fromLatin1(nome), tipo, 0, {}, {}, {}}; };
        TabelaMemoria t;
        t.defineCampos({def("Operacao", TipoCampo::Texto), def("Qtd", TipoCampo::Float), def("Valor", TipoCampo::Decimal),
                        def("MEM_Custo", TipoCampo::Float)});
        t.abre();
        for (const auto& [op, qtd, valor] : {std::tuple{"Entrada", 5.0, 12.5}, {"Saída", 0.0, 7.25}, {"Perda", -2.0, 4.0}}) {
            t.adiciona();
            t.defineValor(u"Operacao", QString::fromUtf8(op));
            t.defineValor(u"Qtd", qtd);
            t.defineValor(u"Valor", valor);
            t.defineValor(u"MEM_Custo", 2.66667);
            t.grava();
        }
        CustoMedio::CalculaCustoMov(t);
        QCOMPARE(coluna(t, QStringLiteral("MEM_Custo")), (QStringList{"12,5", "7,25", "2,66667"}));
        t.fecha();
        t.defineCampos({def("T17_Qtd", TipoCampo::Decimal), def("qCusto", TipoCampo::Float), def("qTotal", TipoCampo::Float)});
        t.abre();
        t.adiciona();
        t.defineValor(u"T17_Qtd", 10);
        t.defineValor(u"qCusto", 0.29983);
        t.grava();
        CustoMedio::CalculaCusto(t);
        QCOMPARE(t.comoFloat(u"qTotal"), 2.9983);
    }

    // The cost keeps the server's 5 places: 10 x 0,29983 is 2,99830 (4 places would print 0,29980 and 2,99800).
    void custoComCincoCasas()
    {
        auto j = abreJanela(Janela::SaidasPorNumero, QDate(2024, 4, 1), false);
        j->frData2->defineData(QDate(2024, 4, 30));
        const QStringList l = gera(*j);
        const int r = l.indexOf(QStringLiteral("10/04/2024 R2 10,0000 ROSCA"));
        QVERIFY2(r > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(r + 1), QStringLiteral("31/12/2030 0,29983"));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 2,99830")});
        QCOMPARE(FuncTAB_SAID::CalculaCusto_SAID(QString::number(rosca), QStringLiteral("10/04/2024")), 0.29983);
    }
};

QTEST_MAIN(TstRelatoriosCusto)
#include "tst_relatorios_custo.moc"
