// The movement reports with opening balance against the real server: the " Saldo" row folded from
// the movements before the period (worked out by hand, costs from the server), the edges of the fold
// (everything inside, everything before, the first day, a zero running quantity), the lot report
// with its lot list following the material, the group report (new page per group, synthetic), the
// refusals, the SQL texts, the PDF and the .xls with the " Saldo" rows.
#include "ApoioRelatorios.h"

#include "reports/T04_MATE_Movimento.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>

using namespace apoio;

namespace {

DefCampo def(const char* nome, TipoCampo tipo)
{
    return DefCampo{QString::fromLatin1(nome), tipo, 0, {}, {}, {}};
}

}

class TstRelatoriosMovimento : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

    const Historico& h() { return amb.h(); }

    std::unique_ptr<TFormT04_MATE_MovMat> movMat(const QDate& d1, const QDate& d2, qint64 material)
    {
        auto j = abre<TFormT04_MATE_MovMat>();
        j->frData1->defineData(d1);
        j->frData2->defineData(d2);
        j->Frame_Material1->frCodBarras->setText(QString::number(material));
        return j;
    }

private slots:
    void initTestCase() { QVERIFY2(amb.inicia(), qPrintable(amb.erro())); }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    void movimentacaoDoMaterial()
    {
        auto j = abre<TFormT04_MATE_MovMat>();
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
        QCOMPARE(j->frData1->data(), QDate(2024, 5, 16));
        j->frData1->defineData(QDate(2024, 3, 1));
        j->Frame_Material1->frCodBarras->setText(QString::number(h().prego));
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        // the reserved cost column brings the material's average cost at the row's day, worked out by the server
        QCOMPARE(j->TextoSQL(), QStringLiteral("Select V04.*, CustoMedio(NumMaterial, Data) as MEM_Custo, 0.00000 as MEM_Total From  "
                                               "V04_MATE_Movimentacao V04    Where Data >= '2001-01-01'  and Data <= '2024-06-15'  and "
                                               "NumMaterial = %1").arg(h().prego));
        QVERIFY(l.contains(QStringLiteral("Movimentação do Material %1 de 01/03/2024 a 15/06/2024").arg(n6(h().prego))));
        QVERIFY(l.contains(QStringLiteral("PREGO")));
        // before March: 10 in at 2,00 and 4 out at the average of 05/02 (2,00): 6 worth 12,00
        // (the operation under the document's number, the unit value under the quantity)
        const int s = l.indexOf(QStringLiteral("29/02/2024 6,00 12,00"));
        QVERIFY2(s > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(s + 1), QStringLiteral("Saldo 2,00"));
        QCOMPARE(l.at(s + 2), QStringLiteral("%1 01/03/2024 L2 5,00 20,00").arg(n6(h().e2)));
        QCOMPARE(l.at(s + 3), QStringLiteral("Entrada NF 11 31/12/2024 4,00 BETA"));
        // the loss and the exit at the average of their day (40 / 15, as the server answers it: 2,66667)
        QCOMPARE(l.at(s + 4), QStringLiteral("%1 10/03/2024 L2 -1,00 2,67").arg(n6(h().p1)));
        QCOMPARE(l.at(s + 5), QStringLiteral("Perda 31/12/2024 2,67 QUEBRA"));
        QCOMPARE(l.at(s + 6), QStringLiteral("%1 20/05/2024 L2 -2,00 5,33").arg(n6(h().s2)));
        QCOMPARE(l.at(s + 7), QStringLiteral("Saída REQ 7 31/12/2024 2,67 ADMINISTRACAO"));
        QVERIFY(l.contains(QStringLiteral("Saldo: 8,00")));
        // the rows: one " Saldo" (dated the day before the period) and the three movements of the period
        TabelaMemoria& t = DM->RelMemTable;
        QCOMPARE(coluna(t, QStringLiteral("Operacao")),
                 (QStringList{QStringLiteral(" Saldo"), QStringLiteral("Entrada"), QStringLiteral("Perda"), QStringLiteral("Saída")}));
        t.primeiro();
        QCOMPARE(t.comoData(u"Data"), QDate(2024, 2, 29));
        QCOMPARE(t.comoTexto(u"Material"), QStringLiteral("PREGO"));
        QVERIFY(t.nulo(u"Numero"));
        // PDF and spreadsheet
        const QStringList pdf = textoPdf(*doc, arquivoPdf(dir, QStringLiteral("movimentacao.pdf")));
        QVERIFY(pdf.join(' ').contains(QStringLiteral("Movimentação do Material %1 de 01/03/2024 a 15/06/2024").arg(n6(h().prego))));
        QVERIFY(pdf.join(' ').simplified().contains(QStringLiteral("29/02/2024 6,00 12,00 Saldo")));
        const QString xls = dir.filePath(QStringLiteral("mov.xls"));
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return xls; });
        QTest::mouseClick(j->BotaoExcel, Qt::LeftButton);
        GanchosRelatorio::defineSaveDialog(nullptr);
        const QList<QStringList> p = planilha(xls);
        QCOMPARE(p.size(), 3 + 4);
        const int op = p[1].indexOf(QStringLiteral("Operacao")), total = p[1].indexOf(QStringLiteral("MEM_Total"));
        QCOMPARE(p[3][op], QStringLiteral(" Saldo"));
        QCOMPARE(p[3][total], QStringLiteral("12"));
        QCOMPARE(p[5][total], QStringLiteral("-2.66667"));   // signed in the table, the server's 5 places
    }

    void bordasDoSaldoAnterior_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QStringList>("operacoes");
        QTest::addColumn<QString>("saldo");      // the " Saldo" line ("" = none)
        // everything in the period: no " Saldo" row
        QTest::newRow("tudo no período") << QDate(2024, 1, 1)
                                         << QStringList{"Entrada", "Saída", "Entrada", "Perda", "Saída"} << QString();
        // everything before it: only the " Saldo" row; 23,9999 over 8 is 3,00
        QTest::newRow("tudo antes") << QDate(2024, 6, 1) << QStringList{" Saldo"} << QStringLiteral("31/05/2024 8,00 24,00");
        // a movement on the first day is not folded; the day before is
        QTest::newRow("primeiro dia") << QDate(2024, 2, 5) << QStringList{" Saldo", "Saída", "Entrada", "Perda", "Saída"}
                                      << QStringLiteral("04/02/2024 10,00 20,00");
    }
    void bordasDoSaldoAnterior()
    {
        QFETCH(QDate, inicio);
        QFETCH(QStringList, operacoes);
        QFETCH(QString, saldo);
        auto j = movMat(inicio, QDate(2024, 6, 15), h().prego);
        const QStringList l = gera(*j);
        QVERIFY(!l.isEmpty());
        QCOMPARE(coluna(DM->RelMemTable, QStringLiteral("Operacao")), operacoes);
        if (saldo.isEmpty())
            QVERIFY(com(l, QStringLiteral(" Saldo")).isEmpty());
        else
            QVERIFY2(l.contains(saldo), qPrintable(l.join('\n')));
        QVERIFY(l.contains(QStringLiteral("Saldo: 8,00")));
    }

    // Earlier movements that add up to nothing: quantity 0, the summed value, the last unit cost kept.
    void saldoAnteriorZerado()
    {
        auto j = movMat(QDate(2024, 3, 1), QDate(2024, 6, 15), h().prego);
        TabelaMemoria& t = DM->RelMemTable;
        t.fecha();
        t.defineCampos({def("Data", TipoCampo::Data), def("NumMaterial", TipoCampo::Inteiro), def("Material", TipoCampo::Texto),
                        def("Operacao", TipoCampo::Texto), def("Lote", TipoCampo::Texto), def("Validade", TipoCampo::Data),
                        def("Qtd", TipoCampo::Float), def("MEM_Custo", TipoCampo::Float), def("MEM_Total", TipoCampo::Float)});
        t.abre();
        auto linha = [&](int material, const QDate& d, const QString& op, double qtd, double custo) {
            t.adiciona();
            t.defineValor(u"Data", d);
            t.defineValor(u"NumMaterial", material);
            t.defineValor(u"Material", QStringLiteral("M%1").arg(material));
            t.defineValor(u"Operacao", op);
            t.defineValor(u"Qtd", qtd);
            t.defineValor(u"MEM_Custo", custo);
            t.defineValor(u"MEM_Total", qtd * custo);
            t.grava();
        };
        linha(1, QDate(2024, 1, 5), QStringLiteral("Entrada"), 5, 2);
        linha(1, QDate(2024, 1, 9), QStringLiteral("Saída"), -5, 3);
        linha(1, QDate(2024, 3, 2), QStringLiteral("Entrada"), 1, 7);
        linha(2, QDate(2024, 1, 5), QStringLiteral("Ajuste"), 0, 4);    // the first folded row has no quantity
        linha(2, QDate(2024, 2, 9), QStringLiteral("Entrada"), 0, 0);
        t.defineIndiceCampos(QStringLiteral("Material;Data;Operacao;Lote:N"));
        j->DobraSaldoAnterior();
        QCOMPARE(coluna(t, QStringLiteral("Operacao")),
                 (QStringList{QStringLiteral(" Saldo"), QStringLiteral("Entrada"), QStringLiteral(" Saldo")}));
        t.primeiro();
        QCOMPARE(t.comoFloat(u"Qtd"), 0.0);
        QCOMPARE(t.comoFloat(u"MEM_Total"), -5.0);
        QCOMPARE(t.comoFloat(u"MEM_Custo"), 2.0);
        QCOMPARE(t.comoData(u"Data"), QDate(2024, 2, 29));
        t.ultimo();
        QVERIFY(t.nulo(u"MEM_Custo"));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem material") << QString() << QDate(2024, 6, 15)
                                      << QStringLiteral("erro|É necessário informar o material desejado.") << QStringLiteral("frCodBarras");
        QTest::newRow("nada até o fim") << QStringLiteral("P") << QDate(2024, 1, 9) << semRegistros() << QStringLiteral("frCodBarras");
        QTest::newRow("fim antes do início") << QStringLiteral("P") << QDate(2023, 1, 9)
                                             << QStringLiteral("erro|A data final tem que ser igual ou posterior à inicial.")
                                             << QStringLiteral("frData2");
    }
    void recusas()
    {
        QFETCH(QString, codigo);
        QFETCH(QDate, fim);
        QFETCH(QString, dialogo);
        QFETCH(QString, foco);
        auto j = movMat(QDate(2024, 1, 1), fim, h().prego);
        j->Frame_Material1->frCodBarras->setText(codigo == QLatin1String("P") ? QString::number(h().prego) : codigo);
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{dialogo});
        QCOMPARE(nomeDoFoco(j.get()), foco);
    }

    // ---- one lot ----

    void movimentacaoPorLote()
    {
        auto j = abre<TFormT04_MATE_MovLot>();
        j->frData1->defineData(QDate(2024, 3, 1));
        escolheMaterial(j->Frame_Material1, QString::number(h().prego));
        QCOMPARE(j->MemTableLote->contaRegistros(), 2);   // the lot list follows the material
        // no lot chosen
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|É necessário informar o lote do material desejado.")});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frLookupLote"));
        j->frLookupLote->defineValorChave(h().l1);
        QCOMPARE(j->frLookupLote->texto(), QStringLiteral("L1"));
        const QStringList l = gera(*j);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and Data <= '2024-06-15'  and NumLote = %1").arg(h().l1)));
        QVERIFY(l.contains(QStringLiteral("Movimentação do Material %1 por Lote de 01/03/2024 a 15/06/2024").arg(n6(h().prego))));
        QVERIFY2(l.contains(QStringLiteral("Lote: L1 Validade: 30/06/2025")), qPrintable(l.join(QLatin1Char(10))));
        // everything of L1 happened before March: its " Saldo" row only (10 in, 4 out)
        const int s = l.indexOf(QStringLiteral("29/02/2024 6,00 Saldo 2,00"));
        QVERIFY2(s > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.at(s + 1), QStringLiteral("12,00"));
        QVERIFY(l.contains(QStringLiteral("Saldo: 6,00")));
        DM->RelMemTable.primeiro();
        QCOMPARE(DM->RelMemTable.comoTexto(u"Lote"), QStringLiteral("L1"));
        QCOMPARE(DM->RelMemTable.comoData(u"Validade"), QDate(2025, 6, 30));
        // another material: the lot of the first one is no longer a choice
        escolheMaterial(j->Frame_Material1, QString::number(h().caneta));
        QCOMPARE(j->MemTableLote->contaRegistros(), 1);
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|É necessário informar o lote do material desejado.")});
    }

    // ---- by group ----

    void movimentacaoPorGrupo_data()
    {
        QTest::addColumn<bool>("analitico");
        QTest::newRow("analítico") << true;
        QTest::newRow("sintético") << false;
    }
    void movimentacaoPorGrupo()
    {
        QFETCH(bool, analitico);
        auto j = abre<TFormT04_MATE_MovGrp>();
        QVERIFY(j->CheckBox1->isChecked());
        j->CheckBox1->setChecked(analitico);
        j->frData1->defineData(QDate(2024, 3, 1));
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        QVERIFY(l.contains(QStringLiteral("Movimentação do Material por Grupo de 01/03/2024 a 15/06/2024")));
        // each group on its own page, by name
        QCOMPARE(doc->contaPaginas(), 2);
        QVERIFY(doc->textoDaPagina(0).join(' ').contains(QStringLiteral("Grupo: ESCRITORIO")));
        QVERIFY(doc->textoDaPagina(1).join(' ').contains(QStringLiteral("Grupo: FERRAGENS")));
        // CANETA: 100 before the period at 0,50, 30 out at 0,50; LIXA: 2 in at 3,00;
        // PREGO: 6 worth 12 before, then +20, -2,66667, -5,33334
        QCOMPARE(com(l, QStringLiteral("Saldo do Material:")),
                 (QStringList{QStringLiteral("Saldo do Material: 70,00 35,00"), QStringLiteral("Saldo do Material: 2,00 6,00"),
                              QStringLiteral("Saldo do Material: 8,00 24,00")}));
        QCOMPARE(com(l, QStringLiteral("Saldo do Grupo:")),
                 (QStringList{QStringLiteral("Saldo do Grupo: 70,00 35,00"), QStringLiteral("Saldo do Grupo: 10,00 30,00")}));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 65,00")});
        QCOMPARE(com(l, QStringLiteral("Entrada")).size(), analitico ? 2 : 0);
        QCOMPARE(com(l, QStringLiteral("No.Nota")).size(), analitico ? 3 : 0);
        if (!analitico) {
            // the material's balance line comes right under its name: the hidden headings leave no blank lines
            int nomes = 0;
            for (const auto& pagina : doc->paginas)
                for (const auto& nome : pagina.operacoes) {
                    if (nome.texto != QLatin1String("CANETA") && nome.texto != QLatin1String("LIXA")
                        && nome.texto != QLatin1String("PREGO"))
                        continue;
                    ++nomes;
                    double saldo = 1e9;
                    for (const auto& op : pagina.operacoes)
                        if (op.texto == QLatin1String("Saldo do Material:") && op.area.top() > nome.area.top())
                            saldo = std::min(saldo, op.area.top());
                    QVERIFY2(saldo - nome.area.top() < 1.5 * nome.area.height(),
                             qPrintable(QStringLiteral("%1: %2 mm").arg(nome.texto).arg(saldo - nome.area.top())));
                }
            QCOMPARE(nomes, 3);
        }
        // one group chosen
        j->frLookupGrupo->defineValorChave(h().escritorio);
        QVERIFY(j->TextoSQL().endsWith(QStringLiteral("and Data <= '2024-06-15' and T04_NumGrupo = %1").arg(h().escritorio)));
        const QStringList e = gera(*j);
        QVERIFY(com(e, QStringLiteral("FERRAGENS")).isEmpty());
        QCOMPARE(com(e, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 35,00")});
    }

    // ---- column headings ----

    // The rows print on two lines; the headings name both, the second heading line the fields of the second
    // line (operation, unit value, supplier, cost centre or loss's note). The headings are drawn at their own
    // width over a rule that ends inside the line: a name's heading gives way with the name, wrapping.
    void titulosDasColunas_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QStringList>("titulos");
        const QStringList movimentos{QStringLiteral("No.Nota Data/Doc. Lote / Validade Quantidade Valor Total"),
                                     QStringLiteral("Operação Valor Unit. Fornecedor/Centro de Custo")};
        const QString lote = QStringLiteral("No.Nota Data/Doc. Quantidade Operação Unit./Total Fornecedor/");
        for (int casas : {2, 5}) {
            const QString c = QStringLiteral(", %1 casas").arg(casas);
            QTest::newRow(qPrintable(QStringLiteral("material") + c)) << QStringLiteral("material") << casas << movimentos;
            QTest::newRow(qPrintable(QStringLiteral("grupo") + c)) << QStringLiteral("grupo") << casas << movimentos;
        }
        QTest::newRow("lote, 2 casas") << QStringLiteral("lote") << 2 << QStringList{lote, QStringLiteral("Centro de Custo")};
        QTest::newRow("lote, 5 casas") << QStringLiteral("lote") << 5
                                       << QStringList{lote, QStringLiteral("Centro de"), QStringLiteral("Custo")};
    }
    void titulosDasColunas()
    {
        QFETCH(QString, janela);
        QFETCH(int, casas);
        QFETCH(QStringList, titulos);
        DM->vCasasDecQtd = casas;   // the columns are laid out for the decimals set
        DM->vCasasDecVal = casas;
        std::unique_ptr<TModeloRelatorio> j;
        if (janela == QLatin1String("material")) {
            j = movMat(QDate(2024, 3, 1), QDate(2024, 6, 15), h().prego);
        } else if (janela == QLatin1String("lote")) {
            auto k = abre<TFormT04_MATE_MovLot>();
            k->frData1->defineData(QDate(2024, 3, 1));
            escolheMaterial(k->Frame_Material1, QString::number(h().prego));
            k->frLookupLote->defineValorChave(h().l2);
            j = std::move(k);
        } else {
            auto k = abre<TFormT04_MATE_MovGrp>();
            k->frData1->defineData(QDate(2024, 3, 1));
            j = std::move(k);
        }
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
        const int i = l.indexOf(titulos.first());
        QVERIFY2(i > 0, qPrintable(l.join('\n')));
        QCOMPARE(l.mid(i, titulos.size()), titulos);
        const QString regua = l.value(i + titulos.size());
        QVERIFY2(QRegularExpression(QStringLiteral("^-+( -+)+$")).match(regua).hasMatch(), qPrintable(regua));
        // drawn at their width, the rule within the line's 87 characters
        for (const auto& op : doc->paginas[0].operacoes)
            if (titulos.contains(op.texto.simplified()) || op.texto.startsWith(QLatin1String("-------")))
                QCOMPARE(op.escalaX, 1.0f);
        QVERIFY(regua.size() <= TModeloRelatorio::CaracteresLinha);
    }

    void grupoPeriodoLongo()
    {
        auto j = abre<TFormT04_MATE_MovGrp>();
        j->frData1->defineData(QDate(2023, 6, 11));
        QCOMPARE(gera(*j), QStringList());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|O intervalo entre as datas não pode ser superior a 1 ano.")});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frData1"));
    }
};

QTEST_MAIN(TstRelatoriosMovimento)
#include "tst_relatorios_movimento.moc"
