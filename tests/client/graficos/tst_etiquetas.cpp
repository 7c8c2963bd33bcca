// The bar-code label sheet against the real server: the label list built from ranges of material
// numbers (copies, deactivated materials left out, refusals), the sheet's geometry read from the page
// model (A4, 5 columns x 13 lines of 40 x 21,2 mm from 10 mm below the top edge, blank labels before
// the first one, a second sheet), the Code 128 symbols, the list emptied after a preview or a print,
// and the sheet read back from its PDF.
//
// The materials, numbered 1 to 5 in a new database: PARAFUSO, PORCA, ARRUELA, BROCA (deactivated),
// REBITE.
#include "ApoioGraficos.h"

#include "reports/T04_MATE_CodBar.h"

#include "platform/widgets/GradeDados.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace graficos;
using Relatorios::Operacao;

namespace {

QString n6(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// The rows of the label list as "number name".
QStringList lista(const TFormT04_MATE_CodBar& j)
{
    QStringList r;
    const TabelaMemoria& t = *j.MemTable2;
    if (!t.aberta())
        return r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << (t.valorEm(i, u"MEM_NumMaterial").toString() + QLatin1Char(' ') + t.valorEm(i, u"MEM_Material").toString()).trimmed();
    return r;
}

void adiciona(TFormT04_MATE_CodBar& j, int inicial, int final, int qtd)
{
    j.frInicial->setValue(inicial);
    j.frFinal->setValue(final);
    j.frQtd->setValue(qtd);
    j.BotaoAdicionaItem->click();
}

// A printed label: its page, its column and line on the sheet, its number.
struct Etiqueta {
    int pagina;
    int coluna;   // 1..5
    int linha;    // 1..13
    QString numero;
    bool operator==(const Etiqueta& o) const
    {
        return pagina == o.pagina && coluna == o.coluna && linha == o.linha && numero == o.numero;
    }
};
char* toString(const Etiqueta& e)
{
    return qstrdup(qPrintable(QStringLiteral("p%1 c%2 l%3 %4").arg(e.pagina).arg(e.coluna).arg(e.linha).arg(e.numero)));
}

constexpr double Eps = 0.01;
bool perto(double a, double b) { return std::abs(a - b) < Eps; }

// The labels of a sheet read from the page model: each bar code placed where its label is, the number
// centred under it. A symbol or a number out of place fails the test.
QList<Etiqueta> etiquetas(const Relatorios::Documento& d)
{
    QList<Etiqueta> r;
    for (int p = 0; p < d.contaPaginas(); ++p) {
        const auto barras = operacoes(d, p, Operacao::Tipo::Barras);
        const auto textos = operacoes(d, p, Operacao::Tipo::Texto);
        if (barras.size() != textos.size()) {
            QTest::qFail("a label without its number", __FILE__, __LINE__);
            return r;
        }
        for (size_t i = 0; i < barras.size(); ++i) {
            const Operacao& b = barras[i];
            const double x0 = b.area.left() - 11.377;
            const double y0 = b.area.top() - 4.498;
            const int coluna = qRound(x0 / 40.0);
            const int linha = qRound((y0 - 10.0) / 21.2);
            if (!perto(x0, coluna * 40.0) || !perto(y0, 10.0 + linha * 21.2) || !perto(b.area.height(), 7.408)) {
                QTest::qFail(qPrintable(QStringLiteral("bar code out of place: %1,%2").arg(b.area.left()).arg(b.area.top())),
                             __FILE__, __LINE__);
                return r;
            }
            const Operacao& t = textos[i];
            if (t.texto != b.texto || !perto(t.area.center().x(), x0 + 5.556 + 30.163 / 2) || !perto(t.area.top(), y0 + 11.906)) {
                QTest::qFail(qPrintable(QStringLiteral("number out of place: %1").arg(t.texto)), __FILE__, __LINE__);
                return r;
            }
            r.append({p + 1, coluna + 1, linha + 1, b.texto});
        }
    }
    return r;
}

// Where the labels of a list go when `brancos` labels are skipped: page, column and line of each.
QList<Etiqueta> esperadas(int brancos, const QStringList& numeros)
{
    QList<Etiqueta> r;
    for (int i = 0; i < numeros.size(); ++i) {
        const int p = brancos + i;
        const int k = p % 65;
        r.append({p / 65 + 1, k / 13 + 1, k % 13 + 1, numeros.at(i)});
    }
    return r;
}

}  // namespace

class TstEtiquetas : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;
    qint64 m[6] = {};

private slots:
    void initTestCase()
    {
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        const qint64 grupo = amb.estoque().grupo(QStringLiteral("FERRAGENS"));
        const char* const nomes[] = {"PARAFUSO", "PORCA", "ARRUELA", "BROCA", "REBITE"};
        for (int i = 0; i < 5; ++i)
            m[i + 1] = material(QString::fromLatin1(nomes[i]), grupo, i == 3);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(m[i], qint64(i));
    }
    void cleanupTestCase() { amb.encerra(); }
    void init() { GanchosTeste::limpaRegistros(); }

    // ---- the label list ----

    void adicionaFaixas()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        QCOMPARE(j->windowTitle(), QStringLiteral("Etiqueta com Código de Barras"));
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frInicial"));
        j->frInicial->setValue(1);
        j->frFinal->setValue(3);
        QCOMPARE(j->TextoSQL(), QStringLiteral("Select T04_Material, T04_NumMaterial From T04_MATE            Where not "
                                               "T04_Desativado  and T04_Exclusao is Null and T04_NumMaterial >=  1 and "
                                               "T04_NumMaterial <=  3"));
        adiciona(*j, 1, 3, 2);
        QCOMPARE(dialogos(), QStringList());
        guardaJanela(j.get(), QStringLiteral("janela_etiquetas"));
        const QStringList seis{"000001 PARAFUSO", "000001 PARAFUSO", "000002 PORCA", "000002 PORCA", "000003 ARRUELA",
                               "000003 ARRUELA"};
        QCOMPARE(lista(*j), seis);
        QCOMPARE(j->DBGrid1->model()->rowCount(), 6);
        QCOMPARE(j->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
        QCOMPARE(j->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Material"));
        QCOMPARE(j->DBGrid1->model()->index(2, 0).data().toString(), QStringLiteral("000002"));
        // a deactivated material inside the range gets no label; the list grows with every addition
        adiciona(*j, 3, 5, 1);
        QCOMPARE(lista(*j), (seis + QStringList{"000003 ARRUELA", "000005 REBITE"}));
        // the same range again: its labels twice
        adiciona(*j, 3, 5, 1);
        QCOMPARE(lista(*j), (seis + QStringList{"000003 ARRUELA", "000005 REBITE", "000003 ARRUELA", "000005 REBITE"}));
        QCOMPARE(dialogos(), QStringList());
    }

    void faixasSemMateriais_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("final");
        QTest::newRow("no material in the range") << 900 << 999;
        QTest::newRow("reversed range") << 5 << 1;
        QTest::newRow("only a deactivated material") << 4 << 4;
    }
    void faixasSemMateriais()
    {
        QFETCH(int, inicial);
        QFETCH(int, final);
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 2, 2, 3);
        GanchosTeste::limpaRegistros();
        adiciona(*j, inicial, final, 1);
        QCOMPARE(dialogos(), QStringList{semRegistros()});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("BotaoVisualiza"));
        QCOMPARE(lista(*j), (QStringList{"000002 PORCA", "000002 PORCA", "000002 PORCA"}));   // kept
        QVERIFY(!QApplication::overrideCursor());
    }

    void semEtiquetas()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        j->frQtd->setFocus();
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QVERIFY(docs.empty());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|Não foram escolhidos os materiais para a impressão das etiquetas.")});
        QCOMPARE(nomeDoFoco(j.get()), QStringLiteral("frInicial"));
    }

    // ---- the sheet ----

    // The first free label on the first sheet: (column - 1) x 13 + (line - 1) blank labels come first.
    void posicaoInicial_data()
    {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("brancos");
        QTest::newRow("column 1, line 1") << 1 << 1 << 0;
        QTest::newRow("column 1, line 5") << 1 << 5 << 4;
        QTest::newRow("column 2, line 1") << 2 << 1 << 13;
        QTest::newRow("column 3, line 7") << 3 << 7 << 32;
        QTest::newRow("column 5, line 13: the last position") << 5 << 13 << 64;
    }
    void posicaoInicial()
    {
        QFETCH(int, coluna);
        QFETCH(int, linha);
        QFETCH(int, brancos);
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 1, 3, 2);
        j->frColuna->setValue(coluna);
        j->frLinha->setValue(linha);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(docs.size(), size_t(1));
        const Relatorios::Documento& d = *docs.front();
        QCOMPARE(d.larguraPagina, 210.0);
        QCOMPARE(d.alturaPagina, 297.0);
        QVERIFY(!d.paisagem);
        const QStringList numeros{"000001", "000001", "000002", "000002", "000003", "000003"};
        QCOMPARE(etiquetas(d), esperadas(brancos, numeros));
        QCOMPARE(d.contaPaginas(), (brancos + 6 + 64) / 65);
        // neither page header nor page footer: the numbers are the only texts
        for (int p = 0; p < d.contaPaginas(); ++p)
            for (const QString& l : d.textoDaPagina(p))
                for (const QString& palavra : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    QVERIFY2(numeros.contains(palavra), qPrintable(l));
        // the list is emptied after the preview; the start position stays
        QVERIFY(!j->MemTable2->aberta());
        QCOMPARE(j->frColuna->value(), coluna);
        QCOMPARE(j->frLinha->value(), linha);
    }

    // 70 labels from the first position: a full sheet of 65, then 5 at the top of the first column.
    void segundaFolha()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 1, 3, 20);
        adiciona(*j, 4, 5, 10);
        QCOMPARE(j->MemTable2->contaRegistros(), 70);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QCOMPARE(docs.size(), size_t(1));
        const Relatorios::Documento& d = *docs.front();
        QCOMPARE(d.contaPaginas(), 2);
        QStringList numeros;
        for (int i = 1; i <= 3; ++i)
            for (int c = 0; c < 20; ++c)
                numeros << n6(i);
        for (int c = 0; c < 10; ++c)
            numeros << n6(5);
        const QList<Etiqueta> e = etiquetas(d);
        QCOMPARE(e, esperadas(0, numeros));
        QCOMPARE(e.at(64), (Etiqueta{1, 5, 13, n6(5)}));
        QCOMPARE(e.at(65), (Etiqueta{2, 1, 1, n6(5)}));
        QCOMPARE(e.last(), (Etiqueta{2, 1, 5, n6(5)}));
    }

    // The Code 128 symbol of a six-digit number: code set C, start + 3 pairs + check + stop = 68 modules
    // of 0,254 mm, starting with a bar and ending with the stop's 2-module bar, inside its 26,988 mm area.
    void codigoDeBarras()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 2, 2, 1);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QCOMPARE(docs.size(), size_t(1));
        const Relatorios::Documento& d = *docs.front();
        const auto barras = operacoes(d, 0, Operacao::Tipo::Barras);
        QCOMPARE(barras.size(), size_t(1));
        const Relatorios::BarrasCodigo& b = d.barras.at(size_t(barras.front().indice));
        QCOMPARE(b.modulo, 0.254);
        int modulos = 0;
        for (quint8 w : b.larguras)
            modulos += w;
        QCOMPARE(modulos, 68);
        QCOMPARE(int(b.larguras.size()), 5 * 6 + 7);   // start, 3 pairs, check: 3 bars and 3 spaces each; the stop 4 bars
        QCOMPARE(b.larguras.front(), quint8(2));        // start C: 2 1 1 2 3 2
        QCOMPARE(int(b.larguras.back()), 2);            // the stop ends with its 2-module bar
        QVERIFY(barras.front().area.width() <= 26.988);
        QCOMPARE(barras.front().texto, QStringLiteral("000002"));
        QCOMPARE(QColor::fromRgba(barras.front().cor), QColor(Qt::black));
    }

    // The reports' top margin setting does not move the labels.
    void margemDaConfiguracao()
    {
        amb.configuracao(30, QStringLiteral("Almoxarifado Central"));
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 1, 1, 13);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        amb.configuracao(12, QStringLiteral("Almoxarifado Central"));
        QCOMPARE(docs.size(), size_t(1));
        QStringList numeros;
        for (int i = 0; i < 13; ++i)
            numeros << n6(1);
        QCOMPARE(etiquetas(*docs.front()), esperadas(0, numeros));
        QCOMPARE(docs.front()->contaPaginas(), 1);
    }

    // After a preview the list is empty: printing needs the materials again. Printing closes the window.
    void visualizaEImprime()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 1, 2, 1);
        j->frColuna->setValue(1);
        j->frLinha->setValue(2);
        visualiza([&] { j->BotaoVisualiza->click(); });
        QVERIFY(!j->MemTable2->aberta());
        bool imprimiu = false;
        const QString arquivo = arquivoPdf(dir, QStringLiteral("etiquetas_impressas.pdf"));
        GanchosRelatorio::defineDialogoImpressao([&](TModeloRelatorio&, QPrinter& impressora) {
            imprimiu = true;
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(arquivo);
            return true;
        });
        GanchosTeste::limpaRegistros();
        j->BotaoImprime->click();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro|Não foram escolhidos os materiais para a impressão das etiquetas.")});
        QVERIFY(!imprimiu);
        QVERIFY(j->isVisible());
        GanchosTeste::limpaRegistros();
        adiciona(*j, 1, 2, 1);
        j->BotaoImprime->click();
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        QCOMPARE(dialogos(), QStringList());
        QVERIFY(imprimiu);
        QVERIFY(!j->isVisible());
        QVERIFY(!j->MemTable2->aberta());
        // one blank label (line 2 of column 1), then the two materials
        const QStringList p = textoPdf(arquivo);
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first().contains(QStringLiteral("000001")));
        QVERIFY(p.first().contains(QStringLiteral("000002")));
        QVERIFY(tamanhoPaginaPdf(arquivo).contains(QStringLiteral("A4")));
    }

    // The sheet as a PDF: A4, every number readable under its bar code.
    void folhaEmPdf()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        adiciona(*j, 1, 5, 3);
        j->frColuna->setValue(2);
        j->frLinha->setValue(3);
        const auto docs = visualiza([&] { j->BotaoVisualiza->click(); });
        QCOMPARE(docs.size(), size_t(1));
        const QString arquivo = arquivoPdf(dir, QStringLiteral("etiquetas.pdf"));
        const QStringList paginas = textoPdf(*docs.front(), arquivo);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(tamanhoPaginaPdf(arquivo).endsWith(QStringLiteral("(A4)")));
        const QString t = paginas.first();
        for (const char* n : {"000001", "000002", "000003", "000005"})
            QCOMPARE(t.count(QString::fromLatin1(n)), 3);
        QVERIFY(!t.contains(QStringLiteral("000004")));
        QVERIFY(!t.contains(QStringLiteral("Página")));
        QCOMPARE(docs.front()->nomeDocumento, QStringLiteral("Etiqueta com Código de Barras"));
    }

    void controles()
    {
        auto j = abre<TFormT04_MATE_CodBar>();
        QVERIFY(!j->BotaoExcel->isVisible());
        QVERIFY(!j->BotaoExcel->isEnabled());
        QCOMPARE(j->BotaoAdicionaItem->text(), QStringLiteral("Adiciona"));
        QCOMPARE(j->BotaoAdicionaItem->toolTip(), QStringLiteral("Inclui o item informado na entrada atual."));
        QCOMPARE(j->GroupBox1->title(), QStringLiteral(" No. dos Itens a serem impressos "));
        QCOMPARE(j->GroupBox2->title(), QStringLiteral(" Iniciar a impressão a partir da "));
        struct Limite {
            QSpinBox* spin;
            int maximo;
        };
        for (const Limite& l : {Limite{j->frInicial, 999999}, Limite{j->frFinal, 999999}, Limite{j->frQtd, 99},
                                Limite{j->frColuna, 5}, Limite{j->frLinha, 13}}) {
            QCOMPARE(l.spin->value(), 1);
            QCOMPARE(l.spin->minimum(), 1);
            QCOMPARE(l.spin->maximum(), l.maximo);
            l.spin->setValue(l.maximo + 1);
            QCOMPARE(l.spin->value(), l.maximo);
            l.spin->setValue(0);
            QCOMPARE(l.spin->value(), 1);
        }
        // the spreadsheet button does nothing here
        j->BotaoExcelClick();
        QCOMPARE(dialogos(), QStringList());
    }

private:
    qint64 material(const QString& nome, qint64 grupo, bool desativado)
    {
        return teste::Estoque::numero(amb.cliente().grava(
            QStringLiteral("T04_MATE"),
            teste::mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                           {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"}, {"T04_Peso", "decimal"},
                           {"T04_Desativado", "boolean"}},
                          {QVariant(), nome, grupo, 0, 0, 0, desativado})));
    }
};

QTEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
