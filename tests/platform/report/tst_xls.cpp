// The .xls writer, read back with libfreexl: title, captions, blank row, numbers, dates as text,
// accents and other characters, blank cells, 60,000 rows, the continuation sheet, failures.
#include "platform/dataset/Decimal.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/EscritorXls.h"
#include "platform/report/ExportaXls.h"

#include <freexl.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Relatorios;

namespace {

// One worksheet read back.
struct Leitura {
    QString nome;
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    std::vector<std::vector<QVariant>> celulas;   // QString, double, or invalid for NULL
};

// Opens the file with freexl and reads every worksheet into memory. If the open fails, the return
// code is still stored through erro when it is given, any handle is closed, and an empty vector
// comes back. Cells that freexl cannot read are left as invalid QVariants, so NULL and unreadable
// cells look the same to the tests.
std::vector<Leitura> le(const QString& arquivo, int* erro = nullptr) {
    std::vector<Leitura> r;
    const void* h = nullptr;
    const int rc = freexl_open(QFile::encodeName(arquivo).constData(), &h);
    if (erro) *erro = rc;
    // freexl may set the handle even when the open fails, so it is closed here before returning.
    if (rc != FREEXL_OK) { if (h) freexl_close(h); return r; }
    unsigned int planilhas = 0;
    // The sheet count comes back as an unsigned int, but worksheets are indexed with unsigned
    // short. The loop counter follows the freexl index type.
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &planilhas);
    for (unsigned short s = 0; s < planilhas; ++s) {
        Leitura l;
        const char* nome = nullptr;
        freexl_get_worksheet_name(h, s, &nome);
        l.nome = QString::fromUtf8(nome);
        // Dimensions and cell reads apply only to the active worksheet, so it must be selected
        // before either call.
        freexl_select_active_worksheet(h, s);
        freexl_worksheet_dimensions(h, &l.linhas, &l.colunas);
        l.celulas.resize(l.linhas);
        for (unsigned int i = 0; i < l.linhas; ++i) {
            // Each row is sized to the sheet's column count. This keeps indexing like
            // celulas[i][c] in bounds for every row, even a blank one.
            l.celulas[i].resize(l.colunas);
            for (unsigned short c = 0; c < l.colunas; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, i, c, &v) != FREEXL_OK) continue;
                switch (v.type) {
                // Integer cells are widened to double so the tests can compare every number as
                // QVariant(double), whichever record type the writer chose.
                case FREEXL_CELL_INT: l.celulas[i][c] = double(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: l.celulas[i][c] = v.value.double_value; break;
                // Date, datetime and time cells are read as their text. Text and shared-string
                // text are read the same way, so all of these reach the tests as QString.
                case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    l.celulas[i][c] = QString::fromUtf8(v.value.text_value);
                    break;
                default: break;
                }
            }
        }
        r.push_back(std::move(l));
    }
    freexl_close(h);
    return r;
}

// Builds a three-row table with one field of each type. Row 1 has accented and typographic
// characters plus a negative decimal. Row 2 has a year-999 date, false, and a null datetime. Row 3
// has only the number set.
std::unique_ptr<TabelaMemoria> tabelaTipos() {
    auto t = std::make_unique<TabelaMemoria>(QStringLiteral("RelMemTable"));
    t->defineCampos({
        {QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, QStringLiteral("000000"), {}},
        {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
        {QStringLiteral("T05_Saldo"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00"), {}},
        {QStringLiteral("MEM_Custo"), TipoCampo::Float, 0, {}, {}, {}},
        {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}},
        {QStringLiteral("T04_Desativado"), TipoCampo::Booleano, 0, {}, {}, {}},
        {QStringLiteral("T04_Alteracao"), TipoCampo::DataHora, 0, {}, {}, {}},
    });
    t->abre();
    // Values that are invalid QVariants are skipped. Those fields stay null, which the tests
    // expect to read back as blank cells.
    auto linha = [&](QVariantList v) {
        t->adiciona();
        for (int i = 0; i < v.size(); ++i)
            if (v[i].isValid()) t->defineValor(t->campos()[i].nome, v[i]);
        t->grava();
    };
    // The text mixes Latin-1 accents with characters outside Latin-1, such as the dash, curly
    // quotes and the euro sign, so the writer's text encoding must handle both.
    linha({7, QStringLiteral("Luva de proteção nº 9 – “couro” €"), QVariant::fromValue(Decimal::deTexto(u"-1234.5")), 0.125,
           QDate(2024, 2, 5), true, QDateTime(QDate(2023, 12, 31), QTime(8, 5, 9))});
    linha({12, QStringLiteral("Ácido cítrico"), QVariant::fromValue(Decimal::deInteiro(0)), -3.0, QDate(999, 1, 2), false, {}});
    linha({13, {}, {}, {}, {}, {}, {}});
    return t;
}

}  // namespace

class TstXls : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Checks the whole layout. Row 0 is the title, row 1 the captions, row 2 is blank and data
    // starts at row 3. It also checks how each field type comes back.
    void tiposEFormatos() {
        auto t = tabelaTipos();
        // With no .xls extension given, the checks below expect the file under the exact name and
        // no extra file with .xls appended.
        const QString arq = m_dir.filePath(QStringLiteral("tipos"));   // no extension: written as named
        exportaXls(*t, arq, QStringLiteral("Relação dos Materiais"));
        QVERIFY(QFile::exists(arq));
        QVERIFY(!QFile::exists(arq + QStringLiteral(".xls")));
        int erro = 0;
        const auto p = le(arq, &erro);
        QCOMPARE(erro, FREEXL_OK);
        QCOMPARE(int(p.size()), 1);
        const Leitura& l = p[0];
        // The sheet name is fixed and does not come from the title passed in.
        QCOMPARE(l.nome, QStringLiteral("Relatório"));
        // Three header rows (title, captions, blank) plus three data rows give six.
        QCOMPARE(l.linhas, 3u + 3u);
        QCOMPARE(int(l.colunas), 7);
        QCOMPARE(l.celulas[0][0], QVariant(QStringLiteral("Relação dos Materiais")));
        const QStringList legendas = {QStringLiteral("T04_NumMaterial"), QStringLiteral("T04_Material"), QStringLiteral("T05_Saldo"),
                                      QStringLiteral("MEM_Custo"), QStringLiteral("T05_Validade"), QStringLiteral("T04_Desativado"),
                                      QStringLiteral("T04_Alteracao")};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(l.celulas[1][size_t(c)].toString(), legendas[c]);
            QVERIFY(!l.celulas[2][size_t(c)].isValid());   // the blank row
        }
        const auto& a = l.celulas[3];
        QCOMPARE(a[0], QVariant(7.0));
        QCOMPARE(a[1], QVariant(QStringLiteral("Luva de proteção nº 9 – “couro” €")));
        QCOMPARE(a[2], QVariant(-1234.5));
        QCOMPARE(a[3], QVariant(0.125));
        // Dates and datetimes come back as day/month/year text, not as numeric date cells.
        // Booleans come back as True/False text.
        QCOMPARE(a[4], QVariant(QStringLiteral("05/02/2024")));
        QCOMPARE(a[5], QVariant(QStringLiteral("True")));
        QCOMPARE(a[6], QVariant(QStringLiteral("31/12/2023 08:05:09")));
        const auto& b = l.celulas[4];
        QCOMPARE(b[1], QVariant(QStringLiteral("Ácido cítrico")));
        QCOMPARE(b[2], QVariant(0.0));
        QCOMPARE(b[3], QVariant(-3.0));
        QCOMPARE(b[4], QVariant(QStringLiteral("02/01/0999")));   // four-digit year with leading zeros
        QCOMPARE(b[5], QVariant(QStringLiteral("False")));
        QVERIFY(!b[6].isValid());
        const auto& c = l.celulas[5];
        QCOMPARE(c[0], QVariant(13.0));
        for (int k = 1; k < 7; ++k) QVERIFY(!c[size_t(k)].isValid());
    }

    void ordemEFiltroDaTabela() {
        auto t = tabelaTipos();
        // The expected order puts the null material first, then "Ácido", then "Luva". The export
        // must therefore follow the table's current index, not its insertion order.
        t->defineIndiceCampos(QStringLiteral("T04_Material:N"));   // null first, then "Ácido", "Luva"
        const QString arq = m_dir.filePath(QStringLiteral("ordem.xls"));
        exportaXls(*t, arq, QStringLiteral("x"));
        const auto p = le(arq);
        QCOMPARE(p[0].celulas[3][0], QVariant(13.0));
        QCOMPARE(p[0].celulas[4][0], QVariant(12.0));
        QCOMPARE(p[0].celulas[5][0], QVariant(7.0));
    }

    // 60,000 rows of long texts: a file of several megabytes, SST continued over many records,
    // FAT sectors beyond the header's 109 (DIFAT sectors).
    void sessentaMilLinhas() {
        TabelaMemoria t;
        t.defineCampos({{QStringLiteral("Numero"), TipoCampo::Inteiro, 0, {}, {}, {}},
                        {QStringLiteral("Nome"), TipoCampo::Texto, 0, {}, {}, {}},
                        {QStringLiteral("Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
                        {QStringLiteral("Data"), TipoCampo::Data, 0, {}, {}, {}}});
        t.abre();
        const int n = 60000;
        auto nome = [](int i) {
            return QStringLiteral("Material de almoxarifado número %1 – ação, pressão, côvado%2 e um complemento "
                                  "longo o bastante para ocupar bem mais que uma linha")
                .arg(i).arg(i % 7 == 0 ? QStringLiteral(" “€”") : QString());
        };
        // The 60,000 rows are added between iniciaAtualizacao and terminaAtualizacao.
        t.iniciaAtualizacao();
        for (int i = 0; i < n; ++i) {
            t.adiciona();
            t.defineValor(u"Numero", i);
            t.defineValor(u"Nome", nome(i));
            // The check below expects i*2500 to read back as i*0.0025. For example, i = 4 gives
            // 10000, which must read as 0.01.
            t.defineValor(u"Qtd", QVariant::fromValue(Decimal::deEscalado(qint64(i) * 2500)));
            t.defineValor(u"Data", QDate(2024, 1, 1).addDays(i % 366));
            t.grava();
        }
        t.terminaAtualizacao();
        const QString arq = m_dir.filePath(QStringLiteral("grande.xls"));
        exportaXls(t, arq, QStringLiteral("Grande"));
        // 109 FAT sectors × 128 entries per 512-byte sector × 512 bytes = 7,143,424 bytes. Only a
        // larger file needs DIFAT sectors.
        QVERIFY(QFileInfo(arq).size() > 109 * 128 * 512);   // past what the header's FAT list can map
        int erro = 0;
        const auto p = le(arq, &erro);
        QCOMPARE(erro, FREEXL_OK);
        QCOMPARE(int(p.size()), 1);
        QCOMPARE(p[0].linhas, unsigned(n + 3));
        for (int i = 0; i < n; ++i) {
            const auto& r = p[0].celulas[size_t(i + 3)];
            const QString data = QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("dd/MM/yyyy"));
            // Mismatches are collected into one QFAIL carrying the row and its cells. Using
            // QCOMPARE per cell would run 240,000 checks and stop at the first without context.
            if (r[0] != QVariant(double(i)) || r[1].toString() != nome(i) || r[2].toDouble() != double(i) * 25 / 10000 ||
                r[3].toString() != data)
                QFAIL(qPrintable(QStringLiteral("linha %1: %2 | %3 | %4 | %5").arg(i).arg(r[0].toString(), r[1].toString(),
                                                                                  r[2].toString(), r[3].toString())));
        }
    }

    // Checks that rows beyond one sheet's capacity continue on a second sheet. The second sheet
    // gets a numbered name and repeats the title and captions.
    void alemDoLimiteContinuaEmOutraPlanilha() {
        TabelaMemoria t;
        t.defineCampos({{QStringLiteral("N"), TipoCampo::Inteiro, 0, {}, {}, {}}});
        t.abre();
        const int n = LinhasPorPlanilha + 10;
        t.iniciaAtualizacao();
        for (int i = 0; i < n; ++i) { t.adiciona(); t.defineValor(u"N", i); t.grava(); }
        t.terminaAtualizacao();
        const QString arq = m_dir.filePath(QStringLiteral("duas.xls"));
        exportaXls(t, arq, QStringLiteral("Título"));
        const auto p = le(arq);
        QCOMPARE(int(p.size()), 2);
        QCOMPARE(p[0].nome, QStringLiteral("Relatório"));
        QCOMPARE(p[1].nome, QStringLiteral("Relatório (2)"));
        // The first sheet fills all 65,536 rows. Row 65535 holds LinhasPorPlanilha − 1, so data
        // occupies rows 3 to 65535 and LinhasPorPlanilha must be 65,533.
        QCOMPARE(p[0].linhas, 65536u);
        QCOMPARE(p[0].celulas[65535][0], QVariant(double(LinhasPorPlanilha - 1)));
        // The second sheet has the 10 remaining rows plus 3 header rows, so 13.
        QCOMPARE(p[1].linhas, 13u);
        for (const auto& l : p) {
            QCOMPARE(l.celulas[0][0], QVariant(QStringLiteral("Título")));
            QCOMPARE(l.celulas[1][0], QVariant(QStringLiteral("N")));
        }
        QCOMPARE(p[1].celulas[3][0], QVariant(double(LinhasPorPlanilha)));
        QCOMPARE(p[1].celulas[12][0], QVariant(double(n - 1)));
    }

    // A table with no rows still produces a sheet with a title and a caption row. The caption uses
    // the field's title instead of its name.
    void pastaPequenaEVazia() {
        TabelaMemoria t;
        t.defineCampos({{QStringLiteral("A"), TipoCampo::Texto, 0, {}, {}, QStringLiteral("Coluna A")}});
        t.abre();
        const QString arq = m_dir.filePath(QStringLiteral("vazia.xls"));
        exportaXls(t, arq, QStringLiteral("Sem linhas"));
        const auto p = le(arq);
        QCOMPARE(int(p.size()), 1);
        QCOMPARE(p[0].linhas, 2u);
        QCOMPARE(p[0].celulas[1][0], QVariant(QStringLiteral("Coluna A")));   // the field's title
        // The file must be a whole number of 512-byte sectors, even when almost empty.
        QCOMPARE(QFileInfo(arq).size() % 512, 0);
    }

    // Checks that a write failure raises ErroVorrelo with a message and leaves no file, hidden or
    // not, in the folder.
    void falhaNaoDeixaArquivo() {
        auto t = tabelaTipos();
        const QString pasta = m_dir.filePath(QStringLiteral("somenteLeitura"));
        QVERIFY(QDir().mkpath(pasta));
        // Removing write permission from the folder makes creating the file fail.
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString arq = pasta + QStringLiteral("/rel.xls");
        bool falhou = false;
        try {
            exportaXls(*t, arq, QStringLiteral("x"));
        } catch (const ErroVorrelo& e) {
            falhou = !e.mensagem().isEmpty();
        }
        // Write permission is restored before any check can stop the test. This lets QTemporaryDir
        // remove the folder afterwards.
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Under an account that ignores folder permissions, such as root, the write succeeds. The
        // test is then skipped instead of failed.
        if (!falhou && QFile::exists(arq)) QSKIP("running with rights that ignore folder permissions");
        QVERIFY(falhou);
        QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // Uses PastaXls directly to check three things: text split across records, overwriting of
    // cells written out of order, and rejection of out-of-range cells.
    void textoLongoECelulasRepetidas() {
        PastaXls p;
        // The checks below expect each of / : [ ] in the sheet name to be replaced with a hyphen.
        const int s = p.adicionaPlanilha(QStringLiteral("Nome/com:proibidos[]"));
        // a text longer than one record (8,224 bytes) continues in the next one
        p.texto(s, 0, 0, QString(9000, QChar(u'ç')));
        // 5,000 euro signs fall outside Latin-1. They are stored as 10,000 bytes of UTF-16, which
        // is also longer than one record.
        p.texto(s, 2, 0, QString(5000, QChar(u'€')));
        p.texto(s, 1, 0, QStringLiteral("primeiro"));
        p.texto(s, 1, 0, QStringLiteral("segundo"));   // the last one written wins
        // Row 65536 is one past the last row index, 65535, so it must throw.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, p.numero(s, 65536, 0, 1));
        // Column 256 is one past the last column index, 255, so it must throw.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, p.numero(s, 0, 256, 1));
        const QString arq = m_dir.filePath(QStringLiteral("longo.xls"));
        p.grava(arq);
        int erro = 0;
        const auto l = le(arq, &erro);
        QCOMPARE(erro, FREEXL_OK);
        QCOMPARE(int(l.size()), 1);
        QCOMPARE(l[0].nome, QStringLiteral("Nome-com-proibidos--"));
        QCOMPARE(l[0].celulas[0][0].toString(), QString(9000, QChar(u'ç')));
        QCOMPARE(l[0].celulas[2][0].toString(), QString(5000, QChar(u'€')));
        QCOMPARE(l[0].celulas[1][0].toString(), QStringLiteral("segundo"));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TstXls)
#include "tst_xls.moc"
