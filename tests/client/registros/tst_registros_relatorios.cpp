// The list reports of the registers against the real server module: each rendered to PDF (read
// back with pdftotext) with its title, headings and rows, deactivated records left out, and exported
// to .xls (read back with libfreexl); a report whose query brings nothing fails with its message
// instead of opening empty; the materials report's group filter and order.
#include "ApoioRegistros.h"

#include "registers/FuncTAB_CENC.h"
#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/FuncTAB_MATE.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"

#include "shell/Prog000.h"

#include "platform/report/Documento.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/ComboLookup.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <freexl.h>

using namespace apoio;

namespace {

// Runs pdftotext in layout mode with UTF-8 output and waits up to 60 seconds, then keeps only the
// non-blank lines. If the tool cannot start or writes nothing, the standard output read is empty,
// so the list is empty too.
QStringList textoPdf(const QString& arquivo)
{
    QProcess p;
    // The final "-" argument sends the extracted text to standard output instead of to a file, so
    // nothing is left beside the PDF.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList linhas;
    // simplified() collapses the runs of spaces that layout mode puts between columns into single
    // spaces. That is why the tests can compare whole report lines such as "Nome do Material
    // No/Unid Cód. Barras Saldo Custo Médio".
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            linhas << l.simplified();
    return linhas;
}

// The cells of the first worksheet, as text ("" for empty cells; numbers in their shortest form).
QList<QStringList> leXls(const QString& arquivo)
{
    // On any failure the list stays empty, so callers that check the row count fail instead of
    // indexing into missing rows.
    QList<QStringList> r;
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &h) != FREEXL_OK) {
        // A failed open may still have produced a handle, so it is closed before returning.
        if (h)
            freexl_close(h);
        return r;
    }
    // Only worksheet 0 is read; the exports checked here write their rows to that sheet.
    freexl_select_active_worksheet(h, 0);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    // Every row gets exactly colunas cells. A column index found in the caption row can therefore
    // be used on every other row.
    freexl_worksheet_dimensions(h, &linhas, &colunas);
    for (unsigned int i = 0; i < linhas; ++i) {
        QStringList linha;
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            QString texto;
            // A read that fails, and any cell type not handled below (such as empty or date
            // cells), leaves the text as "".
            if (freexl_get_cell_value(h, i, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: texto = QString::number(v.value.int_value); break;
                // QString::number uses the 'g' format with six significant digits, so 2.5 becomes
                // "2.5" and 12.0 becomes "12".
                case FREEXL_CELL_DOUBLE: texto = QString::number(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: texto = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            linha << texto;
        }
        r << linha;
    }
    freexl_close(h);
    return r;
}

// Writes the in-memory row first, then passes the table to the register's save function. Its
// result is used by the callers as the new record's number.
qint64 grava(TabelaMemoria& t, qint64 (*f)(const TabelaMemoria&))
{
    t.grava();
    return f(t);
}

// Builds a one-row table with the group number and a 30-character name. The optional flag lets the
// seed data include records that the reports must leave out.
qint64 grupo(const QString& nome, bool desativado = false)
{
    TabelaMemoria t;
    tabelaNome(t, QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30);
    t.defineValor(u"T06_Grupo", nome);
    t.defineValor(u"T06_Desativado", desativado);
    return grava(t, FuncTAB_GRUP::Grava_GRUP);
}

// Same pattern as grupo, for cost centres, with their own fields and save function.
qint64 centro(const QString& nome, bool desativado = false)
{
    TabelaMemoria t;
    tabelaNome(t, QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"), 30);
    t.defineValor(u"T07_CentroCusto", nome);
    t.defineValor(u"T07_Desativado", desativado);
    return grava(t, FuncTAB_CENC::Grava_CENC);
}

// Fills a new material row from camposMaterial() with name, group key, unit and deactivated flag.
qint64 material(const QString& nome, qint64 g, const QString& unidade, const QString& codigo, bool desativado = false)
{
    TabelaMemoria t;
    novaLinha(t, camposMaterial(),
              {{"T04_Material", nome}, {"T04_NumGrupo", g}, {"T04_Unidade", unidade}, {"T04_Desativado", desativado}});
    // An empty code leaves T04_CodBarra unset instead of storing an empty bar code.
    if (!codigo.isEmpty())
        t.defineValor(u"T04_CodBarra", codigo);
    return grava(t, FuncTAB_MATE::Grava_MATE);
}

// One supplier row; empty contact, telephone and e-mail are allowed, as used for the deactivated
// supplier.
qint64 fornecedor(const QString& nome, const QString& contato, const QString& telefone, const QString& email,
                  bool desativado = false)
{
    TabelaMemoria t;
    novaLinha(t, camposFornecedor(),
              {{"T08_Fornecedor", nome}, {"T08_Contato", contato}, {"T08_Telefone1", telefone}, {"T08_Email", email},
               {"T08_Desativado", desativado}});
    return grava(t, FuncTAB_FORN::Grava_FORN);
}

}

// Qt Test runs the private slots in declaration order. The shared state therefore flows from
// initTestCase through semeia into the report tests, and the hooks set in initTestCase stand in
// for the preview window and the save dialog.
class TstRegistrosRelatorios : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Holds the PDF and XLS outputs; the directory and its files go away with the fixture.
    QTemporaryDir m_saida;
    // The document captured by the preview hook. It is reset before each preview, so a document
    // left over from an earlier report is never read back.
    std::shared_ptr<const Relatorios::Documento> m_documento;
    // Counts calls of the preview hook. Tests compare it before and after a click to prove whether
    // a preview was opened.
    int m_visualizacoes = 0;
    // Path that the save-dialog hook returns, so the export writes exactly where exporta and the
    // empty-report test look.
    QString m_xls;
    // Keys set by semeia and used by the later tests for filters, the XLS row check and the
    // zero-padded number in the materials report.
    qint64 m_limpeza = 0, m_escritorio = 0, m_detergente = 0;

    // Previews the report (the preview is stood in for) and writes what it showed to a PDF.
    QStringList visualiza(TModeloRelatorio& janela, const QString& nome)
    {
        // Clearing first makes the !m_documento check below detect a hook that ran without leaving
        // a document.
        m_documento.reset();
        const int antes = m_visualizacoes;
        janela.BotaoVisualiza->click();
        // Returns an empty list unless exactly one preview happened; callers check !pdf.isEmpty().
        if (m_visualizacoes != antes + 1 || !m_documento)
            return {};
        const QString pdf = m_saida.filePath(nome + QStringLiteral(".pdf"));
        Relatorios::gravaPdf(*m_documento, pdf);
        // Optional: when VORRELO_CAPTURAS is set, page 1 is also rendered to PNG at 80 dpi under
        // the report's name. The result of the test does not depend on it.
        const QString capturas = qEnvironmentVariable("VORRELO_CAPTURAS");
        if (!capturas.isEmpty()) {
            QDir().mkpath(capturas);
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), pdf, capturas + QLatin1Char('/') + nome});
        }
        return textoPdf(pdf);
    }

    // Exports the report's rows to .xls and reads the file back.
    QList<QStringList> exporta(TModeloRelatorio& janela, const QString& nome)
    {
        // Removing the old file means a failed export reads back as an empty list instead of an
        // earlier run's file.
        m_xls = m_saida.filePath(nome + QStringLiteral(".xls"));
        QFile::remove(m_xls);
        // The click asks the save-dialog hook for a path, which returns m_xls.
        janela.BotaoExcel->click();
        return leXls(m_xls);
    }

private slots:
    void initTestCase()
    {
        // Brazilian Portuguese formatting gives the comma decimals checked later: 12 with two
        // places shows as "12,00".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        ServidorTeste::Opcoes opcoes;
        // Fixes the server's current date, so dated data such as the entry of 2024-03-10 behaves
        // the same on every run.
        opcoes.hoje = QStringLiteral("2024-03-15");
        QVERIFY2(m_amb.inicia(opcoes), qPrintable(m_amb.erro()));
        new TForm000;
        // Instead of opening the preview window, the hook counts the call, keeps the report's last
        // document and returns 0.
        GanchosRelatorio::defineVisualizacao([this](TModeloRelatorio& j, Relatorios::JanelaVisualizacao&) {
            ++m_visualizacoes;
            m_documento = j.ultimoDocumento();
            return 0;
        });
        GanchosRelatorio::defineSaveDialog([this](TModeloRelatorio&) { return m_xls; });
        // Two decimal places for quantities and values give "12,00" and "2,50" in the materials
        // report.
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
    }

    void cleanupTestCase()
    {
        // The hooks are cleared before the main form is deleted and the environment shut down, so
        // no later call reaches the captured this.
        GanchosRelatorio::defineVisualizacao({});
        GanchosRelatorio::defineSaveDialog({});
        delete Form000;
        m_amb.encerra();
    }

    // Runs before every test function. Each test's textosDialogos() then holds only its own
    // dialogs, as the exact two-message comparison in relatorio_semRegistros relies on.
    void init() { GanchosTeste::limpaRegistros(); }

    // Before anything is registered: every list report refuses to open empty.
    void relatorio_semRegistros_data()
    {
        // The integer picks one of the four report windows in the switch below; 3 falls to the
        // default branch.
        QTest::addColumn<int>("qual");
        QTest::newRow("grupos") << 0;
        QTest::newRow("centros de custo") << 1;
        QTest::newRow("materiais") << 2;
        QTest::newRow("fornecedores") << 3;
    }

    void relatorio_semRegistros()
    {
        QFETCH(int, qual);
        std::unique_ptr<TModeloRelatorio> j;
        switch (qual) {
        case 0: j = std::make_unique<TFormT06_GRUP_Relat1>(); break;
        case 1: j = std::make_unique<TFormT07_CENC_Relat1>(); break;
        case 2: j = std::make_unique<TFormT04_MATE_Relat1>(); break;
        default: j = std::make_unique<TFormT08_FORN_Relat1>(); break;
        }
        // Both buttons are clicked on an empty database. Neither reaches the preview hook nor
        // creates the file, and each shows the same error once, hence the two equal messages.
        const int antes = m_visualizacoes;
        m_xls = m_saida.filePath(QStringLiteral("vazio.xls"));
        j->BotaoVisualiza->click();
        j->BotaoExcel->click();
        QCOMPARE(m_visualizacoes, antes);
        QVERIFY(!QFile::exists(m_xls));
        const QString msg = QStringLiteral("erro: Não existem registros que atendam ao filtro informado.");
        QCOMPARE(textosDialogos(), (QStringList{msg, msg}));
    }

    // A test slot that only seeds data. Declared after relatorio_semRegistros, it runs after that
    // test and before every report test. Each register gets active records plus one deactivated
    // one. The lowercase "agua sanitaria" lets the materials report show whether its ordering
    // ignores letter case.
    void semeia()
    {
        m_limpeza = grupo(QStringLiteral("LIMPEZA"));
        m_escritorio = grupo(QStringLiteral("ESCRITORIO"));
        grupo(QStringLiteral("ANTIGO"), true);
        centro(QStringLiteral("MANUTENCAO"));
        centro(QStringLiteral("ADMINISTRACAO"));
        centro(QStringLiteral("DESATIVADO CC"), true);
        m_detergente = material(QStringLiteral("DETERGENTE"), m_limpeza, QStringLiteral("FR"), QStringLiteral("7891234567895"));
        material(QStringLiteral("agua sanitaria"), m_limpeza, QStringLiteral("L"), {});
        material(QStringLiteral("BALDE"), m_limpeza, QStringLiteral("UN"), {});
        material(QStringLiteral("PAPEL A4"), m_escritorio, QStringLiteral("RS"), {});
        material(QStringLiteral("CANETA OBSOLETA"), m_escritorio, QStringLiteral("UN"), {}, true);
        const qint64 forn = fornecedor(QStringLiteral("DISTRIBUIDORA ALFA"), QStringLiteral("MARIA"),
                                       QStringLiteral("(11) 3333-4444"), QStringLiteral("vendas@alfa.com.br"));
        fornecedor(QStringLiteral("BETA SUPRIMENTOS"), QStringLiteral("JOSE"), QStringLiteral("(19) 2222-1111"),
                   QStringLiteral("contato@beta.com"));
        fornecedor(QStringLiteral("FORNECEDOR INATIVO"), {}, {}, {}, true);

        // An entry gives the detergent a balance of 12 at 2,50 each.
        ServidorTeste& s = m_amb.servidor();
        // Columns are given as "name:type". The null entry number is left for the server to
        // assign, and the null order number means no purchase order.
        const QJsonObject mestre = ServidorTeste::dataset(
            {"T12_NumEntrada:integer", "T12_NumFornec:integer", "T12_Data:date", "T12_NF:text", "T12_Obs1:text",
             "T12_Obs2:text", "T12_NumPedido:integer"},
            {QJsonArray{QJsonValue(), forn, "2024-03-10", "NF1", "", "", QJsonValue()}});
        // One item of 12 units at 2.5 each, so its total is 12 × 2.5 = 30; the last argument names
        // the detail dataset.
        const QJsonObject itens = ServidorTeste::dataset(
            {"T05_NumMaterial:integer", "T04_Material:text", "T13_Qtd:decimal", "T13_Valor:decimal", "T05_Lote:text",
             "T05_Local:text", "T05_Validade:date", "T13_Total:float"},
            {QJsonArray{m_detergente, "DETERGENTE", 12, 2.5, "L1", "A1", "2030-12-31", 30}}, QStringLiteral("MemTableDet"));
        QString erro;
        // Calls Grava of T12_ENTR with master and detail. A positive number in the reply means the
        // entry was saved; otherwise the reply and the error text are shown.
        const QString r = s.resposta("T12_ENTR", "Grava", {{"Tabela", mestre}, {"TabelaDet", itens}}, &erro);
        QVERIFY2(r.toLongLong() > 0, qPrintable(r + erro));
    }

    void relatorio_gruposECentros_data()
    {
        QTest::addColumn<int>("qual");
        QTest::newRow("grupos") << 0;
        QTest::newRow("centros de custo") << 1;
    }

    // Groups and cost centres share TRegistroNome_Relat1 and DefRegistroNome, so the same checks
    // run against whichever definition the row picks.
    void relatorio_gruposECentros()
    {
        QFETCH(int, qual);
        std::unique_ptr<TRegistroNome_Relat1> j;
        if (qual == 0)
            j = std::make_unique<TFormT06_GRUP_Relat1>();
        else
            j = std::make_unique<TFormT07_CENC_Relat1>();
        const DefRegistroNome& def = qual == 0 ? T06_GRUP::definicao() : T07_CENC::definicao();
        QCOMPARE(j->windowTitle(), def.legendaRelatorio);
        QCOMPARE(j->Label1->text(), def.rotuloRelatorio);

        const QStringList pdf = visualiza(*j, qual == 0 ? QStringLiteral("grupos") : QStringLiteral("centros"));
        QVERIFY(!pdf.isEmpty());
        QVERIFY2(pdf.contains(def.tituloRelatorio), qPrintable(pdf.join('\n')));
        QVERIFY(pdf.contains(def.cabecalhoRelatorio));
        // A line of 39 dashes must appear on its own in the PDF text.
        QVERIFY(pdf.contains(QString(39, QLatin1Char('-'))));
        QVERIFY(pdf.join('\n').contains(QStringLiteral("Vorrelo 1.5")));
        // The active rows, in the server's order (by name); the deactivated one left out.
        const QStringList esperados = qual == 0 ? QStringList{"ESCRITORIO", "LIMPEZA"}
                                                : QStringList{"ADMINISTRACAO", "MANUTENCAO"};
        const int primeiro = pdf.indexOf(esperados[0]);
        // Greater than 0 because the title and headings come before the first record line.
        QVERIFY(primeiro > 0);
        // The two records must be on consecutive lines, with nothing rendered between them.
        QCOMPARE(pdf.indexOf(esperados[1]), primeiro + 1);
        QVERIFY(!pdf.join('\n').contains(qual == 0 ? QStringLiteral("ANTIGO") : QStringLiteral("DESATIVADO CC")));
        QVERIFY(!textosDialogos().join('\n').contains(QStringLiteral("erro")));

        const auto xls = exporta(*j, qual == 0 ? QStringLiteral("grupos") : QStringLiteral("centros"));
        // Checked before indexing rows 3 and 4, with the actual row count shown on failure.
        QVERIFY2(xls.size() >= 5, qPrintable(QString::number(xls.size())));
        QCOMPARE(xls[0].value(0), def.legendaRelatorio);
        QVERIFY(xls[1].contains(def.campoNome));
        QCOMPARE(xls.size(), 3 + 2);   // title, captions, blank row, two records
        // The column is found by field name in the caption row, so its position does not matter.
        const int c = xls[1].indexOf(def.campoNome);
        QCOMPARE((QStringList{xls[3][c], xls[4][c]}), esperados);
        // The last dialog must be the success notice, which confirms the export finished.
        QVERIFY(textosDialogos().last().startsWith(QStringLiteral("informacao: Arquivo gerado com sucesso.")));
    }

    void relatorio_materiais()
    {
        TFormT04_MATE_Relat1 j;
        QCOMPARE(j.windowTitle(), QStringLiteral("Relatório dos Materiais (Resumido)"));
        QCOMPARE(j.GroupBox1->title(), QStringLiteral(" Filtro Opcional "));
        // With no group chosen, the query ends at the join condition and adds no group filter.
        QVERIFY(j.TextoSQL().endsWith(QStringLiteral("and T04_NumGrupo = T06_NumGrupo ")));   // no group chosen
        const QStringList pdf = visualiza(j, QStringLiteral("materiais"));
        QVERIFY(!pdf.isEmpty());
        const QString texto = pdf.join('\n');
        QVERIFY2(pdf.contains(QStringLiteral("Relação dos Materiais")), qPrintable(texto));
        QVERIFY(pdf.contains(QStringLiteral("Nome do Material No/Unid Cód. Barras Saldo Custo Médio")));
        // Grouped by group name, materials by name without regard to letter case; deactivated left out.
        const int esc = pdf.indexOf(QStringLiteral("ESCRITORIO"));
        const int limp = pdf.indexOf(QStringLiteral("LIMPEZA"));
        QVERIFY2(esc > 0 && limp > esc, qPrintable(texto));
        // Finds the first line that starts with the given text, or -1. startsWith is used because
        // material lines carry further columns after the name.
        auto linhaCom = [&](const QString& inicio) {
            for (int i = 0; i < pdf.size(); ++i)
                if (pdf[i].startsWith(inicio))
                    return i;
            return -1;
        };
        const int agua = linhaCom(QStringLiteral("agua sanitaria"));
        const int balde = linhaCom(QStringLiteral("BALDE"));
        const int deterg = linhaCom(QStringLiteral("DETERGENTE"));
        // This order only holds when case is ignored: compared byte by byte, uppercase letters
        // come before lowercase, and "agua sanitaria" would follow "DETERGENTE".
        QVERIFY2(limp < agua && agua < balde && balde < deterg, qPrintable(texto));
        QVERIFY(linhaCom(QStringLiteral("PAPEL A4")) > esc);
        QVERIFY(!texto.contains(QStringLiteral("CANETA OBSOLETA")));
        // Number with six digits, bar code, balance and average cost in the configured formats; the unit below.
        QCOMPARE(pdf[deterg], QStringLiteral("DETERGENTE %1 7891234567895 12,00 2,50")
                                  .arg(m_detergente, 6, 10, QLatin1Char('0')));
        QCOMPARE(pdf[deterg + 1], QStringLiteral("FR"));

        const auto xls = exporta(j, QStringLiteral("materiais"));
        QCOMPARE(xls.value(0).value(0), QStringLiteral("Relatório dos Materiais (Resumido)"));
        // Title, captions and a blank row, then the four active materials.
        QCOMPARE(xls.size(), 3 + 4);
        const int c = xls[1].indexOf(QStringLiteral("T04_Material"));
        QVERIFY(c >= 0);
        // The export keeps the report's order: ESCRITORIO's material comes first, then LIMPEZA's
        // three, with case ignored.
        QCOMPARE((QStringList{xls[3][c], xls[4][c], xls[5][c], xls[6][c]}),
                 (QStringList{"PAPEL A4", "agua sanitaria", "BALDE", "DETERGENTE"}));
    }

    void relatorio_materiais_filtroGrupo()
    {
        TFormT04_MATE_Relat1 j;
        j.show();   // loads the group list
        // The group list must already be open before the refresh and the search below.
        QVERIFY(DM->MemGrupo_Inc.aberta());
        QTest::mouseClick(j.BotaoRefreshGrupo, Qt::LeftButton);
        // Index of the ESCRITORIO row in the lookup table, or -1 when it is missing.
        const int linha = [&] {
            for (int i = 0; i < DM->MemGrupo_Inc.contaRegistros(); ++i)
                if (DM->MemGrupo_Inc.valorEm(i, u"T06_Grupo").toString() == QLatin1String("ESCRITORIO"))
                    return i;
            return -1;
        }();
        QVERIFY(linha >= 0);
        // The deactivated group must not be offered as a filter.
        QVERIFY(!coluna(DM->MemGrupo_Inc, "T06_Grupo").contains(QStringLiteral("ANTIGO")));
        j.frLookupGrupo->escolheLinha(linha);
        QCOMPARE(j.frLookupGrupo->texto(), QStringLiteral("ESCRITORIO"));
        // Only the whole-number key enters the text.
        QVERIFY(j.TextoSQL().endsWith(QStringLiteral("and T04_NumGrupo = ") + QString::number(m_escritorio)));
        const QStringList pdf = visualiza(j, QStringLiteral("materiais-grupo"));
        const QString texto = pdf.join('\n');
        QVERIFY2(texto.contains(QStringLiteral("PAPEL A4")), qPrintable(texto));
        QVERIFY(!texto.contains(QStringLiteral("DETERGENTE")));
        QVERIFY(!texto.contains(QStringLiteral("LIMPEZA")));

        // A group without active materials: the report fails with its message, focus on the preview button.
        const qint64 vazio = grupo(QStringLiteral("SEM MATERIAIS"));
        // The group was added after the list was loaded, so a refresh is needed before it can be
        // chosen.
        QTest::mouseClick(j.BotaoRefreshGrupo, Qt::LeftButton);
        // The row is chosen by key instead of by name.
        for (int i = 0; i < DM->MemGrupo_Inc.contaRegistros(); ++i)
            if (DM->MemGrupo_Inc.valorEm(i, u"T06_NumGrupo").toLongLong() == vazio)
                j.frLookupGrupo->escolheLinha(i);
        QCOMPARE(j.frLookupGrupo->texto(), QStringLiteral("SEM MATERIAIS"));
        // Clears the dialogs recorded so far, so only the failure message below is compared.
        GanchosTeste::limpaRegistros();
        const int antes = m_visualizacoes;
        j.BotaoVisualiza->click();
        QCOMPARE(m_visualizacoes, antes);
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: Não existem registros que atendam ao filtro informado.")});
        // After the failure, focus returns to the preview button.
        QCOMPARE(j.focusWidget(), j.BotaoVisualiza);

        // Esc in the open group list closes the list, not the window; then the window.
        j.activateWindow();
        // The window has to be active before the popup opens and keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(&j));
        j.frLookupGrupo->setFocus();
        j.frLookupGrupo->showPopup();
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);   // as the system delivers a key
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(j.isVisible());
        // Closing the list with Esc keeps the choice already made.
        QCOMPARE(j.frLookupGrupo->texto(), QStringLiteral("SEM MATERIAIS"));
        j.activateWindow();   // the headless platform leaves the closed list's window active
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&j));
        // With the list closed, the same key now closes the window.
        QTest::keyClick(j.frLookupGrupo, Qt::Key_Escape);
        QVERIFY(!j.isVisible());
    }

    void relatorio_fornecedores()
    {
        TFormT08_FORN_Relat1 j;
        QCOMPARE(j.windowTitle(), QStringLiteral("Relatório dos Fornecedores"));
        QCOMPARE(j.Label1->text(), QStringLiteral("Listagem dos fornecedores ativos (resumido)"));
        const QStringList pdf = visualiza(j, QStringLiteral("fornecedores"));
        const QString texto = pdf.join('\n');
        QVERIFY2(pdf.contains(QStringLiteral("Relação dos Fornecedores (resumido)")), qPrintable(texto));
        QVERIFY(pdf.contains(QStringLiteral("Nome do Fornecedor Contato Telefone / Email")));
        // Two lines per supplier: name, contact, telephone; then the e-mail.
        const int beta = pdf.indexOf(QStringLiteral("BETA SUPRIMENTOS JOSE (19) 2222-1111"));
        QVERIFY2(beta > 0, qPrintable(texto));
        QCOMPARE(pdf[beta + 1], QStringLiteral("contato@beta.com"));
        QCOMPARE(pdf[beta + 2], QStringLiteral("DISTRIBUIDORA ALFA MARIA (11) 3333-4444"));
        QCOMPARE(pdf[beta + 3], QStringLiteral("vendas@alfa.com.br"));
        // "INATIVO" is part of the deactivated supplier's name, so its absence shows that record
        // was left out.
        QVERIFY(!texto.contains(QStringLiteral("INATIVO")));

        const auto xls = exporta(j, QStringLiteral("fornecedores"));
        QCOMPARE(xls.value(0).value(0), QStringLiteral("Relatório dos Fornecedores"));
        QCOMPARE(xls.size(), 3 + 2);
        const int c = xls[1].indexOf(QStringLiteral("T08_Email"));
        QVERIFY(c >= 0);
        // The first data row is BETA SUPRIMENTOS, following the same order as the PDF.
        QCOMPARE(xls[3][c], QStringLiteral("contato@beta.com"));
    }

    // The browse window's print button opens the report modally.
    void relatorio_pelaJanela()
    {
        TFormT06_GRUP_Exclui j;
        j.resize(900, 600);
        j.show();
        bool aberto = false;
        // The zero timer fires inside the event loop of the modal report opened by the click. It
        // records whether that report is the active modal widget and closes it, which lets click()
        // return.
        QTimer::singleShot(0, [&] {
            auto* r = qobject_cast<TFormT06_GRUP_Relat1*>(QApplication::activeModalWidget());
            aberto = r != nullptr;
            if (r)
                r->BotaoFechar->click();
        });
        j.BotaoImprime->click();
        QVERIFY(aberto);
        // After the close, no modal window remains.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// Creates the application and runs the slots in declaration order, which semeia depends on.
QTEST_MAIN(TstRegistrosRelatorios)
#include "tst_registros_relatorios.moc"
