// The semester charts against the real server: the SQL texts built from the year and half-year, the
// monthly figures of a small stock history worked out by hand (months without movement at 0, totals
// drawn as whole numbers with halves to the even number, deleted documents and items left out, losses
// valued at each lot's cost), the refusals, the controls' limits and the one-page report read back
// from its PDF.
//
// The history (unit values in brackets; lots LA0, LA1, LA2 of PARAFUSO, LB1 of PORCA):
//   2022: E 05/01 PARAFUSO 1 [1,00] lot LZ                        (entries, no exit in that half-year)
//   2023: E 14/08 PARAFUSO 6 [1,50] lot LA0;  S 30/11 PARAFUSO 2 from LA0
//   2024: E 10/02 PARAFUSO 10 [2,00] lot LA1, PORCA 2,5 [4,00] lot LB1
//         S 20/02 PARAFUSO 4 from LA1
//         P 15/03 PARAFUSO 3 from LA1;  P 28/03 PORCA 0,5 from LB1
//         E 20/04 PARAFUSO 7 [1,00] lot LA9          -> deleted (header stamp)
//         P 10/04 PARAFUSO 1 from LA1                -> deleted (header stamp)
//         E 03/05 PARAFUSO 3,5 [1,00] lot LA2, PORCA 9 [1,00] lot LB2 -> the PORCA item deleted (item stamp)
//         S 05/06 PARAFUSO 1,5 from LA1, PORCA 1 from LB1
// First half of 2024 by hand:
//   entries   Fev 10 + 2,5 = 12,5 -> 12; Mai 3,5 -> 4 (the deleted entry and item not counted)
//   exits     Fev 4; Jun 1,5 + 1 = 2,5 -> 2
//   purchases Fev 10 x 2 + 2,5 x 4 = 30; Mai 3,5 x 1 = 3,5 -> 4
//   losses    Mar 3 + 0,5 = 3,5 -> 4; by value at the lots' cost Mar 3 x 2,00 + 0,5 x 4,00 = 8
//             (at PARAFUSO's average cost, (20 + 3,5) / 13,5 = 1,74, it would be 7)
#include "ApoioGraficos.h"

#include "reports/T04_MATE_Grafic.h"
#include "reports/T12_ENTR_Grafic.h"
#include "reports/T18_PERD_Grafic.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGroupBox>
#include <QLegend>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace graficos;

namespace {

enum class Tipo { EntradasSaidas, Custo, PerdasQtd, PerdasValor };

std::unique_ptr<TGraficoSemestre> cria(Tipo t)
{
    std::unique_ptr<TGraficoSemestre> j;
    switch (t) {
    case Tipo::EntradasSaidas: j = std::make_unique<TFormT04_MATE_Grafic>(); break;
    case Tipo::Custo: j = std::make_unique<TFormT12_ENTR_Grafic>(); break;
    case Tipo::PerdasQtd:
    case Tipo::PerdasValor: {
        auto p = std::make_unique<TFormT18_PERD_Grafic>();
        p->defineItemIndex(t == Tipo::PerdasValor ? 1 : 0);
        j = std::move(p);
        break;
    }
    }
    j->show();
    if (!QTest::qWaitForWindowExposed(j.get()))
        QTest::qFail("window not shown", __FILE__, __LINE__);
    return j;
}

QString sql(const char* texto) { return QString::fromUtf8(texto); }

// A loopback port nobody listens on (taken from the system, then let go).
int portaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// The texts as the server's tests ran them, for the first half of 2024.
const char* const kEntradas2024 =
    R"SQL(Select Sum(T13_Qtd)       as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= '2024-01-01' and  T12_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL";
const char* const kSaidas2024 =
    R"SQL(Select Sum(T17_Qtd)       as MEM_Qtd,  StrfTime("%Y", T16_Data) as MEM_Ano,  StrfTime("%m", T16_Data) as MEM_Mes  From T16_SAI1, T17_SAI2               Where T16_Exclusao is Null             and  T17_Exclusao is Null             and  T16_NumSaida = T17_NumSaida      and  T16_Data >= '2024-01-01' and  T16_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL";
const char* const kCusto2024 =
    R"SQL(Select  Sum(Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000)) as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= '2024-01-01' and  T12_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL";
const char* const kPerdasQtd2024 =
    R"SQL(Select Sum(T19_Qtd)       as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2               Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T18_Data >= '2024-01-01' and  T18_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL";
const char* const kPerdasValor2024 =
    R"SQL(Select Sum(T05_Custo * T19_Qtd) as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2, T05_LOTE     Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T19_NumLote  = T05_NumLote       and  T18_Data >= '2024-01-01' and  T18_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL";

const QStringList kPrimeiro{"Jan", "Fev", "Mar", "Abr", "Mai", "Jun"};
const QStringList kSegundo{"Jul", "Ago", "Set", "Out", "Nov", "Dez"};

}  // namespace

Q_DECLARE_METATYPE(Tipo)

class TstGraficos : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        montaHistorico();
    }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    // ---- the SQL texts ----

    void textosDoSemestre_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("entradas x saidas") << Tipo::EntradasSaidas << QStringList{sql(kEntradas2024), sql(kSaidas2024)};
        QTest::newRow("custo das compras") << Tipo::Custo << QStringList{sql(kCusto2024)};
        QTest::newRow("perdas pela quantidade") << Tipo::PerdasQtd << QStringList{sql(kPerdasQtd2024)};
        QTest::newRow("perdas pelo valor") << Tipo::PerdasValor << QStringList{sql(kPerdasValor2024)};
    }
    void textosDoSemestre()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QStringList, esperado);
        auto j = cria(tipo);
        j->frAno->setValue(2024);
        j->frMes->setValue(1);
        QCOMPARE(j->TextosSQL(), esperado);
        // the second half-year: from 1 July to 31 December of the year
        j->frAno->setValue(2023);
        j->frMes->setValue(2);
        QStringList segundo;
        for (QString t : esperado)
            segundo << t.replace(QStringLiteral("'2024-01-01'"), QStringLiteral("'2023-07-01'"))
                           .replace(QStringLiteral("'2024-06-30'"), QStringLiteral("'2023-12-31'"));
        QCOMPARE(j->TextosSQL(), segundo);
    }

    // ---- the figures ----

    void figurasDoSemestre_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("semestre");
        QTest::addColumn<QStringList>("meses");
        QTest::addColumn<QList<QList<double>>>("valores");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("entradas x saidas, 1/2024")
            << Tipo::EntradasSaidas << 2024 << 1 << kPrimeiro
            << QList<QList<double>>{{0, 12, 0, 0, 4, 0}, {0, 4, 0, 0, 0, 2}}
            << QStringLiteral("Entradas x Saídas no 1º Semestre de 2024");
        QTest::newRow("entradas x saidas, 2/2023")
            << Tipo::EntradasSaidas << 2023 << 2 << kSegundo
            << QList<QList<double>>{{0, 6, 0, 0, 0, 0}, {0, 0, 0, 0, 2, 0}}
            << QStringLiteral("Entradas x Saídas no 2º Semestre de 2023");
        QTest::newRow("custo das compras, 1/2024")
            << Tipo::Custo << 2024 << 1 << kPrimeiro << QList<QList<double>>{{0, 30, 0, 0, 4, 0}}
            << QStringLiteral("Custo das Compras no 1º Semestre de 2024");
        QTest::newRow("custo das compras, 2/2023")
            << Tipo::Custo << 2023 << 2 << kSegundo << QList<QList<double>>{{0, 9, 0, 0, 0, 0}}
            << QStringLiteral("Custo das Compras no 2º Semestre de 2023");
        QTest::newRow("custo das compras, 1/2022: entries without exits")
            << Tipo::Custo << 2022 << 1 << kPrimeiro << QList<QList<double>>{{1, 0, 0, 0, 0, 0}}
            << QStringLiteral("Custo das Compras no 1º Semestre de 2022");
        QTest::newRow("perdas pela quantidade, 1/2024")
            << Tipo::PerdasQtd << 2024 << 1 << kPrimeiro << QList<QList<double>>{{0, 0, 4, 0, 0, 0}}
            << QStringLiteral("Quantidade de Perdas Ocorridas no 1º Semestre de 2024");
        QTest::newRow("perdas pelo valor, 1/2024: at the lots' cost")
            << Tipo::PerdasValor << 2024 << 1 << kPrimeiro << QList<QList<double>>{{0, 0, 8, 0, 0, 0}}
            << QStringLiteral("Valor das Perdas Ocorridas no 1º Semestre de 2024");
    }
    void figurasDoSemestre()
    {
        QFETCH(Tipo, tipo);
        QFETCH(int, ano);
        QFETCH(int, semestre);
        QFETCH(QStringList, meses);
        QFETCH(QList<QList<double>>, valores);
        QFETCH(QString, titulo);
        auto j = cria(tipo);
        j->frAno->setValue(ano);
        j->frMes->setValue(semestre);
        QVERIFY(j->MontaGrafico());
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(j->contaSeries(), valores.size());
        for (int s = 0; s < valores.size(); ++s) {
            QCOMPARE(j->rotulosSerie(s), meses);
            QCOMPARE(j->valoresSerie(s), valores.at(s));
        }
        QCOMPARE(j->Titulo(), titulo);
        // the value axis: whole steps, above the highest point
        double maximo = 0;
        for (const auto& v : valores)
            for (double x : v)
                maximo = std::max(maximo, x);
        QVERIFY(j->topoEixo() > maximo);
        QCOMPARE(j->passoEixo(), std::max(1.0, std::floor(j->passoEixo())));
        // the report is bound to the rows of the last query
        QCOMPARE(j->ppDBPipeline1.tabela(), &DM->RelMemTable);
        QVERIFY(DM->RelMemTable.aberta());
    }

    // The series' looks and the legend of each window.
    void series()
    {
        auto es = cria(Tipo::EntradasSaidas);
        QCOMPARE(es->contaSeries(), 2);
        QCOMPARE(es->corSerie(0), QColor(Qt::blue));
        QCOMPARE(es->corSerie(1), QColor(Qt::red));
        QVERIFY(es->legendaVisivel());
        QCOMPARE(es->grafico()->legend()->alignment(), Qt::AlignBottom);
        auto* barras = qobject_cast<QBarSeries*>(es->grafico()->series().value(0));
        QVERIFY(barras);
        QVERIFY(!barras->isLabelsVisible());
        QCOMPARE(barras->barSets().size(), 2);
        QCOMPARE(barras->barSets().at(0)->label(), QStringLiteral("Entradas"));
        QCOMPARE(barras->barSets().at(1)->label(), QStringLiteral("Saídas"));
        auto custo = cria(Tipo::Custo);
        QCOMPARE(custo->contaSeries(), 1);
        QCOMPARE(custo->corSerie(0), QColor(Qt::blue));
        QVERIFY(!custo->legendaVisivel());
        QCOMPARE(custo->grafico()->series().first()->type(), QAbstractSeries::SeriesTypeLine);
        auto perdas = cria(Tipo::PerdasQtd);
        QCOMPARE(perdas->grafico()->series().first()->type(), QAbstractSeries::SeriesTypeBar);
        QVERIFY(!perdas->legendaVisivel());
        for (auto* j : {static_cast<TGraficoSemestre*>(es.get()), custo.get(), perdas.get()})
            QVERIFY(j->grafico()->title().isEmpty());
    }

    // Whole numbers, halves to the even number.
    void valorInteiro_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("2,5") << QVariant(2.5) << qint64(2);
        QTest::newRow("3,5") << QVariant(3.5) << qint64(4);
        QTest::newRow("12,5") << QVariant(12.5) << qint64(12);
        QTest::newRow("2,4999") << QVariant(2.4999) << qint64(2);
        QTest::newRow("2,5001") << QVariant(2.5001) << qint64(3);
        QTest::newRow("30,00002") << QVariant(30.00002) << qint64(30);
        QTest::newRow("-2,5") << QVariant(-2.5) << qint64(-2);
        QTest::newRow("-3,5") << QVariant(-3.5) << qint64(-4);
        QTest::newRow("decimal 0,5") << QVariant::fromValue(Decimal::deTexto(u"0.5")) << qint64(0);
        QTest::newRow("null") << QVariant() << qint64(0);
        // a month's purchase cost of 15 integer digits
        QTest::newRow("975.461.057.887.452,5") << QVariant(975461057887452.5) << qint64(975461057887452);
        QTest::newRow("975.461.057.887.453,5") << QVariant(975461057887453.5) << qint64(975461057887454);
    }
    void valorInteiro()
    {
        QFETCH(QVariant, valor);
        QFETCH(qint64, esperado);
        QCOMPARE(TGraficoSemestre::ValorInteiro(valor), esperado);
    }

    // ---- refusals ----

    void semRegistrosNoSemestre_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("semestre");
        QTest::newRow("entradas x saidas, nothing at all") << Tipo::EntradasSaidas << 2024 << 2;
        QTest::newRow("entradas x saidas, entries but no exit") << Tipo::EntradasSaidas << 2022 << 1;
        QTest::newRow("custo das compras") << Tipo::Custo << 2024 << 2;
        QTest::newRow("perdas, a half-year with exits only") << Tipo::PerdasQtd << 2023 << 2;
        QTest::newRow("perdas pelo valor") << Tipo::PerdasValor << 2022 << 1;
    }
    void semRegistrosNoSemestre()
    {
        QFETCH(Tipo, tipo);
        QFETCH(int, ano);
        QFETCH(int, semestre);
        auto j = cria(tipo);
        j->frAno->setValue(ano);
        j->frMes->setValue(semestre);
        j->frAno->setFocus();
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QVERIFY(docs.empty());   // the chart is not shown
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("BotaoVisualiza"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void servidorForaDoAr()
    {
        auto j = cria(Tipo::Custo);
        j->frAno->setValue(2024);
        const ConfigTransporte antes = DM->RESTClientPooler1.config();
        ConfigTransporte fora = antes;
        fora.porta = portaFechada();
        QVERIFY(fora.porta > 0);
        fora.tempoConexaoMs = 2000;
        DM->RESTClientPooler1.configura(fora);
        const bool montou = j->MontaGrafico();
        DM->RESTClientPooler1.configura(antes);
        QVERIFY(!montou);
        const QStringList d = dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("erro|")) && d.first() != semRegistros() && d.first().size() > 5,
                 qPrintable(d.first()));
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("BotaoVisualiza"));
        // back on line, the same window draws
        GanchosTeste::limpaRegistros();
        QVERIFY(j->MontaGrafico());
    }

    // ---- the controls ----

    void controles_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("caption");
        QTest::newRow("entradas x saidas") << Tipo::EntradasSaidas << QStringLiteral("Gráfico de Entradas x Saídas");
        QTest::newRow("custo das compras") << Tipo::Custo << QStringLiteral("Gráfico do Custo das Compras");
        QTest::newRow("perdas") << Tipo::PerdasQtd << QStringLiteral("Gráfico das Perdas");
    }
    void controles()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, caption);
        auto j = cria(tipo);
        QCOMPARE(j->windowTitle(), caption);
        guardaJanela(j.get(), QStringLiteral("janela_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // on show: this year, the first half-year, the focus on the half-year
        QCOMPARE(j->frAno->value(), 2024);
        QCOMPARE(j->frMes->value(), 1);
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frMes"));
        QVERIFY(!j->BotaoExcel->isVisible());
        QVERIFY(!j->BotaoExcel->isEnabled());
        QCOMPARE(j->BotaoVisualiza->toolTip(), QStringLiteral("Visualiza o gráfico na tela."));
        QCOMPARE(j->BotaoImprime->toolTip(), QStringLiteral("Envia o gráfico para a impressora."));
        // the year stays within 2010..2499 and the half-year within 1..2: typing beyond them changes nothing
        for (const auto& [spin, texto] : std::initializer_list<std::pair<QSpinBox*, QString>>{
                 {j->frAno, QStringLiteral("2009")}, {j->frAno, QStringLiteral("2500")}, {j->frMes, QStringLiteral("3")},
                 {j->frMes, QStringLiteral("0")}}) {
            const int antes = spin->value();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, texto);
            QTest::keyClick(spin, Qt::Key_Tab);
            QCOMPARE(spin->value(), antes);
        }
        j->frAno->setFocus();
        j->frAno->selectAll();
        QTest::keyClicks(j->frAno, QStringLiteral("2023"));
        QTest::keyClick(j->frAno, Qt::Key_Tab);
        QCOMPARE(j->frAno->value(), 2023);
        j->frAno->setValue(2499);
        j->frAno->stepUp();
        QCOMPARE(j->frAno->value(), 2499);
        j->frMes->setValue(1);
        j->frMes->stepDown();
        QCOMPARE(j->frMes->value(), 1);
        if (auto* p = dynamic_cast<TFormT18_PERD_Grafic*>(j.get())) {
            QCOMPARE(p->RadioGroup1->title(), QStringLiteral(" Selecione a origem dos dados "));
            QCOMPARE(p->ItemIndex(), 0);
            QVERIFY(p->RadioQuantidade->isChecked());
            QCOMPARE(p->RadioQuantidade->text(), QStringLiteral("Pela quantidade"));
            QCOMPARE(p->RadioValor->text(), QStringLiteral("Pelo valor"));
            p->RadioValor->click();
            QCOMPARE(p->ItemIndex(), 1);
        }
    }

    // ---- the report ----

    // Preview: one page with the template's header (the title), the chart and the footer; read back from PDF.
    void relatorioEmPdf_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("textosGrafico");
        QTest::newRow("entradas x saidas") << Tipo::EntradasSaidas << QStringLiteral("Entradas x Saídas no 1º Semestre de 2024")
                                           << (kPrimeiro + QStringList{"Entradas", "Saídas"});
        QTest::newRow("custo das compras") << Tipo::Custo << QStringLiteral("Custo das Compras no 1º Semestre de 2024") << kPrimeiro;
        QTest::newRow("perdas pelo valor") << Tipo::PerdasValor << QStringLiteral("Valor das Perdas Ocorridas no 1º Semestre de 2024")
                                           << kPrimeiro;
    }
    void relatorioEmPdf()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, titulo);
        QFETCH(QStringList, textosGrafico);
        auto j = cria(tipo);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(docs.size(), size_t(1));
        const Relatorios::Documento& d = *docs.front();
        QCOMPARE(d.contaPaginas(), 1);
        QCOMPARE(d.nomeDocumento, titulo);
        QCOMPARE(operacoes(d, 0, Relatorios::Operacao::Tipo::Desenho).size(), size_t(1));   // the chart, once
        const QString nome = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) + ".pdf";
        const QString arquivo = arquivoPdf(dir, QStringLiteral("grafico_") + nome);
        const QStringList paginas = textoPdf(d, arquivo);
        QCOMPARE(paginas.size(), 1);
        const QString p = paginas.first();
        QVERIFY2(p.contains(titulo), qPrintable(p));
        QVERIFY(p.contains(QStringLiteral("Vorrelo 1.5")));
        QVERIFY(p.contains(QStringLiteral("15/06/2024")));
        QVERIFY(p.contains(QStringLiteral("Página 1 de 1")));
        QVERIFY(p.contains(QStringLiteral("Almoxarifado Central")));
        for (const QString& t : textosGrafico)
            QVERIFY2(p.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + p));
        QVERIFY(tamanhoPaginaPdf(arquivo).contains(QStringLiteral("A4")));
    }

    // Printing: the chart goes to the printer (here a PDF file) and the window closes.
    void impressao()
    {
        auto j = cria(Tipo::EntradasSaidas);
        const QString arquivo = arquivoPdf(dir, QStringLiteral("grafico_impresso.pdf"));
        GanchosRelatorio::defineDialogoImpressao([&](TModeloRelatorio&, QPrinter& impressora) {
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(arquivo);
            return true;
        });
        j->BotaoImprime->click();
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        QCOMPARE(dialogos(), QStringList());
        QVERIFY(!j->isVisible());
        const QStringList paginas = textoPdf(arquivo);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas.first().contains(QStringLiteral("Entradas x Saídas no 1º Semestre de 2024")));
        QVERIFY(paginas.first().contains(QStringLiteral("Saídas")));
    }

private:
    void montaHistorico()
    {
        using teste::Estoque;
        Estoque& e = amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("FERRAGENS"));
        const qint64 fornec = e.fornecedor(QStringLiteral("ACME"));
        const qint64 centro = e.centro(QStringLiteral("OFICINA"));
        const qint64 parafuso = e.material(QStringLiteral("PARAFUSO"), grupo);
        const qint64 porca = e.material(QStringLiteral("PORCA"), grupo);
        auto lote = [&](qint64 m, const QString& c) { return e.lote(m, c).value(QStringLiteral("T05_NumLote")).toLongLong(); };

        Estoque::numero(e.gravaEntrada(0, fornec, QStringLiteral("2022-01-05"), {{parafuso, 1, 1, QStringLiteral("LZ")}}));
        Estoque::numero(e.gravaEntrada(0, fornec, QStringLiteral("2023-08-14"), {{parafuso, 6, 1.5, QStringLiteral("LA0")}}));
        Estoque::numero(e.gravaSaida(0, centro, QStringLiteral("2023-11-30"), {{parafuso, 2, lote(parafuso, QStringLiteral("LA0"))}}));

        Estoque::numero(e.gravaEntrada(0, fornec, QStringLiteral("2024-02-10"),
                                       {{parafuso, 10, 2, QStringLiteral("LA1")}, {porca, 2.5, 4, QStringLiteral("LB1")}}));
        const qint64 la1 = lote(parafuso, QStringLiteral("LA1"));
        const qint64 lb1 = lote(porca, QStringLiteral("LB1"));
        Estoque::numero(e.gravaSaida(0, centro, QStringLiteral("2024-02-20"), {{parafuso, 4, la1}}));
        Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-03-15"), {{parafuso, 3, la1}}));
        Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-03-28"), {{porca, 0.5, lb1}}));
        const qint64 entradaExcluida =
            Estoque::numero(e.gravaEntrada(0, fornec, QStringLiteral("2024-04-20"), {{parafuso, 7, 1, QStringLiteral("LA9")}}));
        const qint64 perdaExcluida = Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-04-10"), {{parafuso, 1, la1}}));
        const qint64 maio = Estoque::numero(e.gravaEntrada(
            0, fornec, QStringLiteral("2024-05-03"), {{parafuso, 3.5, 1, QStringLiteral("LA2")}, {porca, 9, 1, QStringLiteral("LB2")}}));
        Estoque::numero(e.gravaSaida(0, centro, QStringLiteral("2024-06-05"), {{parafuso, 1.5, la1}, {porca, 1, lb1}}));

        amb.carimba(QStringLiteral("T12_ENT1"), QStringLiteral("T12_Exclusao"), QStringLiteral("T12_NumEntrada"), entradaExcluida);
        amb.carimba(QStringLiteral("T18_PER1"), QStringLiteral("T18_Exclusao"), QStringLiteral("T18_NumPerda"), perdaExcluida);
        // the PORCA item of the May entry
        QString erro;
        QVERIFY2(amb.servidor().executaSql(
                     QStringLiteral("Update T13_ENT2 Set T13_Exclusao = '2024-06-15' Where T13_NumEntrada = %1 and T13_NumLote = %2")
                         .arg(maio)
                         .arg(lote(porca, QStringLiteral("LB2"))),
                     &erro),
                 qPrintable(erro));
        // what the stamps left: one live item in the May entry
        const auto itens = amb.cliente().sql(
            QStringLiteral("Select Count(*) as N From T13_ENT2 Where T13_NumEntrada = %1 and T13_Exclusao is Null").arg(maio));
        QCOMPARE(itens.value(0).value(QStringLiteral("N")).toInt(), 1);
    }
};

QTEST_MAIN(TstGraficos)
#include "tst_graficos.moc"
