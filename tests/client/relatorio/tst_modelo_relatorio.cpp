// The report-window template over a sample report window: its components and hints, the preview
// (placement by the settings, 100 % zoom, no minimise button, the window stays open), printing (the
// window closes, also when the print dialog is cancelled; the job is named after the title), the page
// header and footer from the settings on every page, the top margin, Esc, and the spreadsheet export
// with its refusals, messages and file read back with libfreexl; a PDF written over an existing file
// only when the clerk agrees.
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/Relogio.h"
#include "shell/templates/FormModelo_Relatorio.h"

#include "platform/dataset/Decimal.h"
#include "platform/report/Documento.h"
#include "platform/report/GradeColunas.h"
#include "platform/report/JanelaVisualizacao.h"

#include <freexl.h>

#include <QLineEdit>
#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Relatorios;

namespace {

// A report window as the report windows are written: filters (none here), bands, Validacao.
class TFormAmostra : public TModeloRelatorio {
public:
    // When false, Validacao refuses, and none of the three buttons reaches the template's own
    // handler.
    bool validacaoResponde = true;
    // Read once, in the constructor, for the name column of the detail band.
    QString campoDoDetalhe = QStringLiteral("T04_Material");

    TFormAmostra() {
        setWindowTitle(QStringLiteral("Relatório dos Materiais"));
        // Each dash run becomes a column: area(0), area(1) and area(2) line up under the name,
        // number and quantity headings.
        const GradeColunas g(QStringLiteral("-------------------------------------- ------ -------------"));
        Banda* cab = ppReport1HeaderBand1();
        // Nine units more than the template's header hold the two heading rows at 15.5 and 19.7,
        // each 4.2 high.
        cab->altura = AlturaCabecalho + 9;
        cab->adicionaRotulo(QStringLiteral("ppCabec1"), QRectF(0, 15.5, LarguraUtil, 4.2),
                            QStringLiteral("Nome do Material                       Número    Quantidade"));
        cab->adicionaRotulo(QStringLiteral("ppCabec2"), QRectF(0, 19.7, LarguraUtil, 4.2),
                            QStringLiteral("-------------------------------------- ------ -------------"));
        // Rows are grouped by T06_Grupo; mantemJunto keeps a group's first row and its total on
        // one page, as the preview test checks.
        Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
        gr.mantemJunto = true;
        gr.cabecalho.altura = 5;
        gr.cabecalho.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 0.5, 100, 4.2), QStringLiteral("T06_Grupo"),
                                   Fonte::courier(10, true));
        gr.rodape.altura = 5;
        gr.rodape.adicionaRotulo({}, QRectF(0, 0.5, 60, 4.2), QStringLiteral("Total do Grupo:"), Fonte::courier(10, true));
        // The sum of T05_Qtd, tied to ppGroup1, goes in the quantity column of each group footer.
        gr.rodape.adicionaSoma(QStringLiteral("ppTotQtd"), g.area(2, 0, 0.5), QStringLiteral("T05_Qtd"),
                               QStringLiteral("ppGroup1"), Fonte::courier(10, true));
        Banda* d = ppReport1DetailBand1();
        d->altura = g.alturaLinha();
        d->adicionaCampo(QStringLiteral("ppMaterial"), g.area(0), campoDoDetalhe);
        d->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), {}, Alinhamento::Direita);
        d->adicionaCampo(QStringLiteral("ppQtd"), g.area(2), QStringLiteral("T05_Qtd"), {}, Alinhamento::Direita);
    }
    bool Validacao() override {
        if (!validacaoResponde) return false;
        // Sorts by group, then by material, so rows loaded as group 2, 1, 0 come out from group 0;
        // the Esc test shows that closing clears this index.
        DM->RelMemTable.defineIndiceCampos(QStringLiteral("T06_Grupo;T04_Material:N"));
        DataSource1->defineTabela(&DM->RelMemTable);
        ppDBPipeline1.defineFonte(DataSource1);
        return true;
    }
    // Each button validates first; a false answer stops it before the template produces anything.
    void BotaoVisualizaClick() override { if (Validacao()) TModeloRelatorio::BotaoVisualizaClick(); }
    void BotaoImprimeClick() override { if (Validacao()) TModeloRelatorio::BotaoImprimeClick(); }
    void BotaoExcelClick() override { if (Validacao()) TModeloRelatorio::BotaoExcelClick(); }
    void ppReport1HeaderBand1BeforePrint() override {
        // The template's header work runs first, then the title text and the number formats; with
        // ",0.00", row 81 shows as 20,25 in the PDF.
        TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
        ppRelator()->texto = QStringLiteral("Relação dos Materiais");
        ppReport1.item<Campo>(QStringLiteral("ppQtd"))->formato = QStringLiteral(",0.00");
        ppReport1.item<Soma>(QStringLiteral("ppTotQtd"))->formato = QStringLiteral(",0.00");
    }
};

// Runs pdftotext in layout mode, waiting up to 60 s, and splits its output on form feeds. The
// piece after the last form feed is empty and is dropped, so a three-page file gives three
// strings.
QStringList textoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// Recorded messages as "tipo|texto", for example "erro|O campo T99_Nada não existe nos dados do
// relatório.".
QStringList registrados() {
    QStringList r;
    for (const auto& d : GanchosTeste::registros()) r << d.tipo + QLatin1Char('|') + d.texto;
    return r;
}

QString celula(const void* h, unsigned linha, unsigned short coluna) {
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK) return QStringLiteral("<erro>");
    switch (v.type) {
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DOUBLE: return QString::number(v.value.double_value);
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_NULL: return QString();
    default: return QStringLiteral("<tipo %1>").arg(v.type);
    }
}

// The message lines are joined with \r; exportacao matches with startsWith.
const QString MsgGerado = QStringLiteral("informacao|Arquivo gerado com sucesso.\rQuando for o caso, será necessário "
                                         "formatar as colunas\rnuméricas que sejam data para o formato numérico de data.");
const QString MsgJaExiste = QStringLiteral("informacao|Já existe um arquivo com este nome. Operação cancelada.");

}  // namespace

class TstModeloRelatorio : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<QWidget> m_principal;

    // Rebuilds the settings table as one row of footer text, top margin and partial-window flag;
    // init uses 12, false and "Almoxarifado Central".
    void configura(int margem, bool telaParcial, const QString& rodape) {
        DM->MemConfig.fecha();
        DM->MemConfig.defineCampos({{QStringLiteral("T03_Rodape"), TipoCampo::Texto, 60, {}, {}, {}},
                                    {QStringLiteral("T03_MargemSup"), TipoCampo::Inteiro, 0, {}, {}, {}},
                                    {QStringLiteral("T03_RelTelaParcial"), TipoCampo::Booleano, 0, {}, {}, {}}});
        DM->MemConfig.abre();
        DM->MemConfig.adiciona();
        DM->MemConfig.defineValor(u"T03_Rodape", rodape);
        DM->MemConfig.defineValor(u"T03_MargemSup", margem);
        DM->MemConfig.defineValor(u"T03_RelTelaParcial", telaParcial);
        DM->MemConfig.grava();
    }
    // Fills the report data with grupos × porGrupo rows numbered from 1. With 3 and 40, "Grupo 2
    // ç" gets rows 1–40, "Grupo 1 ç" 41–80 and "Grupo 0 ç" 81–120.
    void carregaLinhas(int grupos, int porGrupo) {
        TabelaMemoria& t = DM->RelMemTable;
        t.fecha();
        t.defineCampos({{QStringLiteral("T06_Grupo"), TipoCampo::Texto, 30, {}, {}, {}},
                        {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                        {QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, QStringLiteral("000000"), {}},
                        {QStringLiteral("T05_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
                        {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}}});
        t.abre();
        int n = 0;
        for (int g = grupos - 1; g >= 0; --g)   // loaded out of order: the window's sort puts them right
            for (int i = 0; i < porGrupo; ++i) {
                ++n;
                t.adiciona();
                t.defineValor(u"T06_Grupo", QStringLiteral("Grupo %1 ç").arg(g));
                t.defineValor(u"T04_Material", QStringLiteral("Material %1").arg(n, 4, 10, QLatin1Char('0')));
                t.defineValor(u"T04_NumMaterial", n);
                // Row n holds n × 250000 scaled units; the tests expect row 81 (20250000 units) to
                // read 20,25 in the PDF and 20.25 in the sheet.
                t.defineValor(u"T05_Qtd", QVariant::fromValue(Decimal::deEscalado(n * 250000)));
                // Row 81 falls on 2024-04-26, counting 29 days in February 2024, which is the date
                // exportacao reads back.
                t.defineValor(u"T05_Validade", QDate(2024, 2, 5).addDays(n));
                t.grava();
            }
        t.primeiro();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_dm = std::make_unique<TDM>();
        // The header text every PDF page must show.
        DM->vCabecalho = QStringLiteral("Vorrelo 1.5");
        m_principal = std::make_unique<QWidget>();
        // When the partial-window setting is on, the preview is expected to take exactly this
        // geometry.
        m_principal->setGeometry(40, 50, 900, 640);
        m_principal->show();
        TDM::DefineJanelaPrincipal(m_principal.get());
        GanchosTeste::ativaRegistro();
    }
    void init() {
        GanchosTeste::limpaRegistros();
        configura(12, false, QStringLiteral("Almoxarifado Central"));
        carregaLinhas(3, 40);
    }
    void cleanup() {
        GanchosRelatorio::defineVisualizacao(nullptr);
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        GanchosRelatorio::defineSaveDialog(nullptr);
    }
    void cleanupTestCase() {
        TDM::DefineJanelaPrincipal(nullptr);
        m_principal.reset();
        m_dm.reset();
    }

    void componentes() {
        TFormAmostra j;
        const QList<QPair<QString, QString>> botoes = {
            {QStringLiteral("BotaoVisualiza"), QStringLiteral("Visualiza o relatório na tela.")},
            {QStringLiteral("BotaoImprime"), QStringLiteral("Envia o relatório para a impressora.")},
            {QStringLiteral("BotaoExcel"), QStringLiteral("Grava relatório em um arquivo no formato do Excel")},
            {QStringLiteral("BotaoFechar"), QStringLiteral("Fechar")}};
        for (const auto& [nome, dica] : botoes) {
            auto* b = j.findChild<QPushButton*>(nome);
            QVERIFY2(b, qPrintable(nome));
            QCOMPARE(b->toolTip(), dica);
            QVERIFY(b->text().isEmpty());   // pictures only
        }
        QVERIFY(j.BotaoFechar->font().bold());
        QCOMPARE(j.Panel1->height(), 60);
        // With neither a close button nor a system menu, the window closes through Fechar or Esc,
        // as escFechaEFecharLimpaAOrdem shows.
        QVERIFY(!(j.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(j.windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(j.isModal());
        QCOMPARE(j.SaveDialog->windowTitle(), QStringLiteral("Gravar em formato XLS"));
        QCOMPARE(j.SaveDialog->nameFilters(), QStringList{QStringLiteral("*.xls")});
        QCOMPARE(j.SaveDialog->defaultSuffix(), QString());
        QCOMPARE(j.ScrollBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // page set-up: A4 portrait, margins 12/12/12/15, one column of 186 mm
        QCOMPARE(j.ppReport1.pagina.larguraPapel(), 210.0);
        QCOMPARE(j.ppReport1.pagina.alturaPapel(), 297.0);
        QCOMPARE(j.ppReport1.pagina.larguraUtil(), 186.0);
        QCOMPARE(j.ppReport1.pagina.margemInferior, 15.0);
        // Named page items the template adds itself; the sample window creates none of them.
        for (const char* nome : {"ppReport1Calc2", "ppSistema", "ppReport1Calc3", "ppRelator", "ppLine2", "ppRodape"})
            QVERIFY2(j.ppReport1.itemPorNome(QString::fromLatin1(nome)), nome);
        // Only when the variable is set, a picture of the window is saved in the folder it names.
        if (qEnvironmentVariableIsSet("VORRELO_GUARDA_PNG")) {   // to look at the window
            j.show();
            QVERIFY(QTest::qWaitForWindowExposed(&j));
            j.grab().save(qEnvironmentVariable("VORRELO_GUARDA_PNG") + QStringLiteral("/modelo_relatorio.png"));
        }
    }

    void dialogosEmPortugues() {
        TFormAmostra j;
        // The compared texts come from that file, so without it the test is skipped.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm")))
            QSKIP("Qt's Portuguese translation is not installed");
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Salvar"));
        // the message dialogs' texts stay the program's own
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "N&o to All"), QStringLiteral("N&ao para Tudo"));
    }

    void visualizacao_data() {
        QTest::addColumn<bool>("telaParcial");
        QTest::newRow("maximizada") << false;
        QTest::newRow("sobre a janela principal") << true;
    }
    void visualizacao() {
        QFETCH(bool, telaParcial);
        // The margin of 30 is checked against the first page's top below; the footer holds
        // non-ASCII characters so their path into the PDF is checked.
        configura(30, telaParcial, QStringLiteral("Rodapé do almoxarifado — ação"));
        TFormAmostra j;
        // Counts finished signals to show that the preview leaves the report window open.
        QSignalSpy fechou(&j, &QDialog::finished);
        const QString pdf = m_dir.filePath(QStringLiteral("visualizacao.pdf"));
        int chamadas = 0;
        // The hook stands in for showing the preview. It gets the preview window, checks its
        // flags, zoom and placement, and writes the pages to a PDF to read back.
        GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio&, JanelaVisualizacao& v) {
            ++chamadas;
            // Called at once inside its own lambda, so a failing check returns only from it and
            // v.close() below still runs.
            [&] {
                QVERIFY(!(v.windowFlags() & Qt::WindowMinimizeButtonHint));
                QVERIFY(v.windowFlags() & Qt::WindowMaximizeButtonHint);
                QVERIFY(v.isModal());
                QCOMPARE(v.zoom(), 1.0);
                v.show();
                QVERIFY(QTest::qWaitForWindowExposed(&v));
                if (telaParcial) {
                    QVERIFY(!v.isMaximized());
                    QCOMPARE(v.geometry(), m_principal->geometry());
                } else {
                    QVERIFY(v.isMaximized());
                }
                QVERIFY(v.salvaPdf(pdf));
            }();
            v.close();
            return 0;
        });
        QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        QCOMPARE(chamadas, 1);
        QCOMPARE(fechou.count(), 0);   // the window stays open for another run
        QVERIFY(registrados().isEmpty());
        const QStringList paginas = textoPdf(pdf);
        // 120 rows plus group headers and footers take three pages or more.
        QVERIFY(paginas.size() >= 3);
        for (int i = 0; i < paginas.size(); ++i) {
            const QString& p = paginas[i];
            QVERIFY(p.contains(QStringLiteral("Vorrelo 1.5")));
            QVERIFY(p.contains(QStringLiteral("Relação dos Materiais")));
            QVERIFY(p.contains(Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy"))));
            // Each page names its own number and the real page count, for example "Página 2 de 3"
            // on the second of three.
            QVERIFY(p.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())));
            QVERIFY(p.contains(QStringLiteral("Rodapé do almoxarifado — ação")));
        }
        // groups in the window's order, kept together: each group's first line and its total on one page
        const QString tudo = paginas.join(QLatin1Char('\n'));
        // Group 0 comes before group 2 although it was loaded last, which shows the window's index
        // did the sorting.
        QVERIFY(tudo.indexOf(QStringLiteral("Grupo 0 ç")) < tudo.indexOf(QStringLiteral("Grupo 2 ç")));
        // Row 81 is group 0's first row: material 0081, the number in the 000000 format, quantity
        // 20,25.
        QVERIFY(tudo.simplified().contains(QStringLiteral("Material 0081 000081 20,25")));
        // the top margin from the settings: the header's top rule 30 mm from the paper's edge
        const auto doc = j.ultimoDocumento();
        QVERIFY(doc);
        double topo = 1e9;
        // The lowest top of any drawing operation on page one.
        for (const Operacao& op : doc->paginas[0].operacoes) topo = std::min(topo, op.area.top());
        // The expected top is 30 mm plus half of 1.5 points in millimetres: 1.5 / 72 × 25.4 / 2 ≈
        // 0.265, so about 30.265.
        QVERIFY2(qAbs(topo - 30.0 - 1.5 / 72 * 25.4 / 2) < 1e-6, qPrintable(QString::number(topo)));
        // The document takes the header text as its name, not the window title "Relatório dos
        // Materiais".
        QCOMPARE(doc->nomeDocumento, QStringLiteral("Relação dos Materiais"));
    }

    void margemSeguirAConfiguracaoACadaProducao() {
        TFormAmostra j;
        // The design value is replaced on each run by the current setting: 90, then 10.
        j.ppReport1.pagina.margemSuperior = 50;   // a design value is replaced
        GanchosRelatorio::defineVisualizacao([](TModeloRelatorio&, JanelaVisualizacao&) { return 0; });
        configura(90, false, {});
        QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        QCOMPARE(j.ppReport1.pagina.margemSuperior, 90.0);
        configura(10, false, {});
        QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        QCOMPARE(j.ppReport1.pagina.margemSuperior, 10.0);
    }

    void validacaoFalsaNaoMostraNada() {
        TFormAmostra j;
        j.validacaoResponde = false;
        int chamadas = 0;
        // The comma operator counts the call and still returns 0, or an empty name in the next
        // line.
        GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio&, JanelaVisualizacao&) { return ++chamadas, 0; });
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return ++chamadas, QString(); });
        QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        QTest::mouseClick(j.BotaoExcel, Qt::LeftButton);
        // Neither the preview nor the save dialog was reached.
        QCOMPARE(chamadas, 0);
    }

    void erroAoProduzirEhMostrado() {
        TFormAmostra j;
        // Added after construction on a field the data lacks; the failure surfaces as one recorded
        // error naming the field.
        j.ppReport1DetailBand1()->adicionaCampo(QStringLiteral("ppErrado"), QRectF(0, 0, 10, 4), QStringLiteral("T99_Nada"));
        GanchosRelatorio::defineVisualizacao([](TModeloRelatorio&, JanelaVisualizacao&) { return 0; });
        QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        QCOMPARE(registrados(), QStringList{QStringLiteral("erro|O campo T99_Nada não existe nos dados do relatório.")});
    }

    void impressao_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("impresso") << true;
        QTest::newRow("diálogo cancelado") << false;
    }
    void impressao() {
        QFETCH(bool, confirma);
        TFormAmostra j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QSignalSpy fechou(&j, &QDialog::finished);
        const QString pdf = m_dir.filePath(QStringLiteral("impresso-%1.pdf").arg(confirma));
        QString nomeTrabalho;
        // Stands in for the print dialog: it reads the job name, sends the output to a PDF and
        // returns the dialog's answer.
        GanchosRelatorio::defineDialogoImpressao([&](TModeloRelatorio&, QPrinter& p) {
            nomeTrabalho = p.docName();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return confirma;
        });
        QTest::mouseClick(j.BotaoImprime, Qt::LeftButton);
        QCOMPARE(fechou.count(), 1);   // printing closes the window, whatever the dialog's answer
        QVERIFY(!j.isVisible());
        QCOMPARE(nomeTrabalho, QStringLiteral("Relação dos Materiais"));
        // The file exists only when the dialog was confirmed.
        QCOMPARE(QFileInfo::exists(pdf), confirma);
        if (confirma) {
            const QStringList paginas = textoPdf(pdf);
            QVERIFY(paginas.size() >= 3);
            QVERIFY(paginas.last().contains(QStringLiteral("Página %1 de %1").arg(paginas.size())));
            // The footer comes from the settings that init wrote.
            QVERIFY(paginas.first().contains(QStringLiteral("Almoxarifado Central")));
        }
        QVERIFY(registrados().isEmpty());
    }

    void escFechaEFecharLimpaAOrdem() {
        TFormAmostra j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        // Validacao sets the sort index. Esc must clear it while the 3 × 40 = 120 rows stay.
        QVERIFY(j.Validacao());
        QVERIFY(!DM->RelMemTable.indiceCampos().isEmpty());
        // Esc sent to a button still closes the window.
        QTest::keyClick(j.BotaoExcel, Qt::Key_Escape);
        QVERIFY(!j.isVisible());
        QVERIFY(DM->RelMemTable.indiceCampos().isEmpty());
        QCOMPARE(DM->RelMemTable.contaRegistros(), 120);   // the rows stay loaded
    }

    void exportacao_data() {
        QTest::addColumn<QString>("escolha");      // the name the dialog answers ("" = cancelled)
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("mensagem");     // the dialog shown ("" = none)
        QTest::addColumn<QString>("gravado");      // the file written ("" = none)
        QTest::newRow("cancelado") << QString() << QStringList() << QString() << QString();
        QTest::newRow("nome novo sem extensão") << QStringLiteral("saida") << QStringList() << MsgGerado << QStringLiteral("saida.xls");
        QTest::newRow("nome novo com extensão") << QStringLiteral("saida.xls") << QStringList() << MsgGerado << QStringLiteral("saida.xls");
        QTest::newRow("extensão em maiúsculas") << QStringLiteral("SAIDA.XLS") << QStringList() << MsgGerado << QStringLiteral("SAIDA.XLS");
        // "saida.2024" does not end in .xls, so .xls is appended.
        QTest::newRow("outra extensão") << QStringLiteral("saida.2024") << QStringList() << MsgGerado << QStringLiteral("saida.2024.xls");
        QTest::newRow("o nome existe") << QStringLiteral("rel.xls") << QStringList{QStringLiteral("rel.xls")} << MsgJaExiste << QString();
        QTest::newRow("nome + .xls existe") << QStringLiteral("rel") << QStringList{QStringLiteral("rel.xls")} << MsgJaExiste << QString();
        // The name as typed counts too: an existing "rel" refuses "rel", even though the write
        // would go to "rel.xls".
        QTest::newRow("nome sem extensão existe") << QStringLiteral("rel") << QStringList{QStringLiteral("rel")} << MsgJaExiste << QString();
        QTest::newRow("pasta inexistente") << QStringLiteral("nao/existe/rel.xls") << QStringList()
                                           << QStringLiteral("erro|Ocorreu um erro gerar ao gerar o relatório no excel.\r") << QString();
    }
    void exportacao() {
        QFETCH(QString, escolha);
        QFETCH(QStringList, existentes);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        // A fresh folder for each row, so files from earlier rows never count.
        QTemporaryDir pasta;
        for (const QString& e : existentes) {
            QFile f(pasta.filePath(e));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        const QString arquivo = escolha.isEmpty() ? QString() : pasta.filePath(escolha);
        TFormAmostra j;
        QSignalSpy fechou(&j, &QDialog::finished);
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return arquivo; });
        QTest::mouseClick(j.BotaoExcel, Qt::LeftButton);
        // Whatever the outcome, the export leaves the report window open.
        QCOMPARE(fechou.count(), 0);
        const QStringList r = registrados();
        if (mensagem.isEmpty()) {
            QVERIFY(r.isEmpty());
        } else {
            QCOMPARE(r.size(), 1);
            QVERIFY2(r[0].startsWith(mensagem), qPrintable(r[0]));
        }
        for (const QString& e : existentes) {   // refused: nothing written or changed
            QFile f(pasta.filePath(e));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("antigo"));
        }
        // the chosen name, with ".xls" when it does not end in it, and no stray files
        QStringList esperados = existentes;
        if (!gravado.isEmpty()) esperados << gravado;
        // Hidden files are listed too, so a hidden leftover from writing would show up as a stray.
        QStringList achados = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
        esperados.sort();
        achados.sort();
        QCOMPARE(achados, esperados);
        if (gravado.isEmpty()) return;
        const void* h = nullptr;
        QCOMPARE(freexl_open(QFile::encodeName(pasta.filePath(gravado)).constData(), &h), FREEXL_OK);
        freexl_select_active_worksheet(h, 0);
        unsigned linhas = 0;
        unsigned short colunas = 0;
        freexl_worksheet_dimensions(h, &linhas, &colunas);
        // 123 rows: the caption, the field names, a blank row, then the 120 data rows; five
        // columns, one per field.
        QCOMPARE(linhas, 123u);
        QCOMPARE(int(colunas), 5);
        QCOMPARE(celula(h, 0, 0), QStringLiteral("Relatório dos Materiais"));   // the window's caption
        QCOMPARE(celula(h, 1, 0), QStringLiteral("T06_Grupo"));
        QCOMPARE(celula(h, 1, 4), QStringLiteral("T05_Validade"));
        QCOMPARE(celula(h, 2, 0), QString());
        // the rows in the window's order
        QCOMPARE(celula(h, 3, 0), QStringLiteral("Grupo 0 ç"));
        QCOMPARE(celula(h, 3, 1), QStringLiteral("Material 0081"));
        // The sheet holds the number 81, not the 000081 shown in the PDF.
        QCOMPARE(celula(h, 3, 2), QStringLiteral("81"));
        QCOMPARE(celula(h, 3, 3), QStringLiteral("20.25"));
        // The date comes back through the text branch of celula, in the dd/MM/yyyy form.
        QCOMPARE(celula(h, 3, 4), QStringLiteral("26/04/2024"));
        freexl_close(h);
    }

    void pdfSobreArquivoExistente_data() {
        QTest::addColumn<bool>("impressao");       // printed to a file, or "Salvar PDF" in the preview
        QTest::addColumn<QString>("digitado");      // the name typed in the dialog
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("resposta");      // the answer to the question ("6" = Yes)
        QTest::addColumn<QString>("perguntado");    // the file the question names ("" = no question)
        QTest::addColumn<QString>("gravado");       // the file written ("" = none)
        // Every case runs through both paths, printing to a file and saving from the preview.
        for (const bool impressao : {false, true}) {
            const char* via = impressao ? "imprimir em arquivo" : "salvar PDF";
            QTest::addRow("%s: sem extensão sobre o .pdf, sim", via)
                << impressao << "rel" << QStringList{QStringLiteral("rel.pdf")} << "6" << "rel.pdf" << "rel.pdf";
            QTest::addRow("%s: sem extensão sobre o .pdf, não", via)
                << impressao << "rel" << QStringList{QStringLiteral("rel.pdf")} << "7" << "rel.pdf" << QString();
            // Only "rel" exists, but the write goes to "rel.pdf", so there is no question and the
            // old file is left alone.
            QTest::addRow("%s: só o nome sem extensão existe", via)
                << impressao << "rel" << QStringList{QStringLiteral("rel")} << "7" << QString() << "rel.pdf";
            QTest::addRow("%s: nome novo", via) << impressao << "novo" << QStringList() << "7" << QString() << "novo.pdf";
        }
        // The save dialog no longer asks itself: one question, the program's.
        QTest::newRow("salvar PDF: com extensão, não") << false << "rel.pdf" << QStringList{QStringLiteral("rel.pdf")}
                                                       << "7" << "rel.pdf" << QString();
        // The print dialog asks about the name as typed; the program does not ask again.
        QTest::newRow("imprimir em arquivo: com extensão") << true << "rel.pdf" << QStringList{QStringLiteral("rel.pdf")}
                                                           << "7" << QString() << "rel.pdf";
    }
    // A PDF written under a name typed without ".pdf" gets it; a file of the name it is written under is
    // replaced only when the clerk says Yes to the program's question, whatever name he typed.
    void pdfSobreArquivoExistente() {
        QFETCH(bool, impressao);
        QFETCH(QString, digitado);
        QFETCH(QStringList, existentes);
        QFETCH(QString, resposta);
        QFETCH(QString, perguntado);
        QFETCH(QString, gravado);
        QTemporaryDir pasta;
        for (const QString& e : existentes) {
            QFile f(pasta.filePath(e));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        // The queued answer goes to the program's question; rows without a question leave it
        // unused, and it is cleared at the end.
        GanchosTeste::defineRespostas({resposta});
        TFormAmostra j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QStringList caixas;   // boxes a dialog showed on its own (none is expected)
        if (impressao) {
            // Stands in for the print dialog: it takes the typed name as the output file and
            // accepts.
            GanchosRelatorio::defineDialogoImpressao([&](TModeloRelatorio&, QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(pasta.filePath(digitado));
                return true;
            });
            QTest::mouseClick(j.BotaoImprime, Qt::LeftButton);
        } else {
            GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio&, JanelaVisualizacao& v) {
                // Only the first file dialog is answered; any later one is rejected.
                bool escolhido = false;
                QTimer vigia;   // answers the save dialog as the clerk does; closes anything else it shows
                QObject::connect(&vigia, &QTimer::timeout, [&] {
                    QWidget* w = QApplication::activeModalWidget();
                    // Any message box found is recorded and closed; the check below expects none,
                    // so a box means a dialog asked on its own.
                    if (auto* caixa = qobject_cast<QMessageBox*>(w)) {
                        caixas << caixa->text();
                        caixa->reject();
                    } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
                        if (escolhido) {
                            d->reject();
                        } else {
                            escolhido = true;
                            // typed into the name box, as the clerk does: selectFile leaves the box alone
                            // once it has the focus, which it may or may not have by now
                            d->setDirectory(pasta.path());
                            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(digitado);
                            // queued, so that a box the dialog shows on its own meets the watch again
                            QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
                        }
                    }
                });
                // Polls every 20 ms while salvaPdfComDialogo runs its modal windows.
                vigia.start(20);
                v.salvaPdfComDialogo();
                return 0;
            });
            QTest::mouseClick(j.BotaoVisualiza, Qt::LeftButton);
        }
        QCOMPARE(caixas, QStringList());
        // At most one question, the program's, naming the file under the name it writes.
        const QStringList esperado = perguntado.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("confirmacao|O arquivo %1 já existe.\rDeseja substituí-lo ?").arg(perguntado)};
        QCOMPARE(registrados(), esperado);
        QStringList arquivos = existentes;
        if (!gravado.isEmpty() && !arquivos.contains(gravado)) arquivos << gravado;
        arquivos.sort();
        // Only the existing files plus the written one may be there.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files, QDir::Name), arquivos);
        for (const QString& e : arquivos) {
            QFile f(pasta.filePath(e));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray conteudo = f.readAll();
            // The written file starts as a PDF; every other file still holds "antigo".
            if (e == gravado)
                QVERIFY2(conteudo.startsWith("%PDF"), qPrintable(e));
            else
                QCOMPARE(conteudo, QByteArray("antigo"));
        }
        GanchosTeste::defineRespostas({});
    }
};

int main(int argc, char** argv) {
    QTemporaryDir pasta;
    // Set before the application exists; the temporary folder lives until main returns.
    qputenv("VORRELO_PASTA", pasta.path().toLocal8Bit());
    QApplication app(argc, argv);
    TstModeloRelatorio t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_modelo_relatorio.moc"
