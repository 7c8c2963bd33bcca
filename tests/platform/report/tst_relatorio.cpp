// The report engine: pagination, groups, sums, keep-together, stretching memos, page limits, labels,
// charts, PDF output read back with pdftotext, and the preview window.
#include "AmostraRelatorio.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/report/Code128.h"
#include "platform/report/Documento.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"

#include <QLineEdit>
#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>

using namespace Relatorios;
using namespace amostra;

class TstRelatorio : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // VORRELO_GUARDA_PDF=<folder> keeps the PDFs there, to look at them.
    QString arquivo(const QString& nome) const {
        const QString guarda = qEnvironmentVariable("VORRELO_GUARDA_PDF");
        return guarda.isEmpty() ? m_dir.filePath(nome) : QDir(guarda).filePath(nome);
    }
    static int paginasPdf(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(30000);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(saida);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The body of a page: its lines under the page header's rule of dashes, without the page footer.
    static QStringList corpo(const Documento& doc, int pagina) {
        QStringList l = doc.textoDaPagina(pagina);
        const int regua = l.indexOf(Regua);
        l = l.mid(regua + 1);
        if (!l.isEmpty() && l.last() == Rodape) l.removeLast();
        for (QString& x : l) x = simplifica(x);
        return l;
    }
    static QString texto(const Documento& doc) {
        QStringList t;
        for (int p = 0; p < doc.contaPaginas(); ++p) t += doc.textoDaPagina(p);
        return t.join(QLatin1Char('\n'));
    }
    static QString formata(double v) {   // ",0.00"
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        iniciaFontes();
    }

    void courierNewUsaLiberationMono() {
        QCOMPARE(QFontInfo(qfont(Fonte::courier(10))).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(QFontInfo(qfont(Fonte::arial(7, true))).family(), QStringLiteral("Liberation Sans"));
        const Metricas& m = Metricas::de(Fonte::courier(10));
        QVERIFY(m.passoFixo());
        // 0.6 em of 10 points: 2.117 mm a character, so an 88-character rule is just over 186 mm
        QVERIFY2(qAbs(m.larguraCaractere() - 2.117) < 0.01, qPrintable(QString::number(m.larguraCaractere(), 'f', 5)));
    }

    // Header, title, date, "Página N de M" and footer on every page, read back from the PDF.
    void pdfTemCabecalhoERodapeEmTodasAsPaginas() {
        auto t = tabela(linhas({QStringLiteral("Elétricos"), QStringLiteral("Ferragens"), QStringLiteral("Hidráulica")},
                               {70, 55, 80}));
        Relatorio r;
        monta(r, t.get());
        const Documento doc = r.gera();
        QVERIFY(doc.contaPaginas() >= 4);
        const QString pdf = arquivo(QStringLiteral("amostra.pdf"));
        gravaPdf(doc, pdf);
        QCOMPARE(paginasPdf(pdf), doc.contaPaginas());
        const QStringList paginas = textoPdf(pdf);
        QCOMPARE(paginas.size(), doc.contaPaginas());
        for (int i = 0; i < paginas.size(); ++i) {
            const QString& p = paginas[i];
            QVERIFY2(p.contains(QStringLiteral("Vorrelo 1.5")), qPrintable(QString::number(i)));
            QVERIFY(p.contains(Titulo));
            QVERIFY(p.contains(QStringLiteral("01/02/2024")));
            QVERIFY2(p.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())), qPrintable(p.left(400)));
            QVERIFY(p.contains(Rodape));
            QVERIFY(simplifica(p).contains(QStringLiteral("Nome do Material Número Quantidade Validade")));
        }
        // every material row printed once, in order
        QString tudo = paginas.join(QLatin1Char('\n'));
        int pos = 0;
        for (int n = 1; n <= 205; ++n) {
            const int achado = tudo.indexOf(QRegularExpression(QStringLiteral("Material %1 de \\S+\\s+%2\\b")
                                                                   .arg(n).arg(n, 6, 10, QLatin1Char('0'))), pos);
            QVERIFY2(achado >= 0, qPrintable(QString::number(n)));
            pos = achado;
        }
        // the date column and a number with its display format
        QVERIFY(simplifica(tudo).contains(QStringLiteral("Material 3 de Elétricos 000003 3,75 04/01/2025")));
        // the top of the page header is a 1.5-point rule
        bool regraGrossa = false;
        for (const Operacao& op : doc.paginas[0].operacoes)
            if (op.tipo == Operacao::Tipo::Linha && qFuzzyCompare(op.espessura, 1.5f)) regraGrossa = true;
        QVERIFY(regraGrossa);
    }

    void somasPorGrupoENoSumario() {
        auto t = tabela(linhas({QStringLiteral("Elétricos"), QStringLiteral("Ferragens"), QStringLiteral("Hidráulica")},
                               {3, 60, 4}));
        Relatorio r;
        monta(r, t.get());
        const Documento doc = r.gera();
        QStringList linhasDoc;
        for (int p = 0; p < doc.contaPaginas(); ++p) linhasDoc += doc.textoDaPagina(p);
        QStringList totais;
        for (const QString& l : linhasDoc)
            if (l.startsWith(QStringLiteral("Total"))) totais << simplifica(l);
        // group sums of 1,25 x the material numbers: 1..3, 4..63, 64..67
        auto soma = [](int de, int ate) { double s = 0; for (int n = de; n <= ate; ++n) s += 1.25 * n; return s; };
        QCOMPARE(totais, QStringList({QStringLiteral("Total do Grupo: ") + formata(soma(1, 3)),
                                      QStringLiteral("Total do Grupo: ") + formata(soma(4, 63)),
                                      QStringLiteral("Total do Grupo: ") + formata(soma(64, 67)),
                                      QStringLiteral("Total Geral: ") + formata(soma(1, 67))}));
        QVERIFY(formata(soma(4, 63)).contains(QLatin1Char('.')));   // thousands separator exercised
        // the same figures in the PDF
        const QString pdf = arquivo(QStringLiteral("somas.pdf"));
        gravaPdf(doc, pdf);
        const QString texto = simplifica(textoPdf(pdf).join(QLatin1Char(' ')));
        QVERIFY(texto.contains(QStringLiteral("Total do Grupo: ") + formata(soma(4, 63))));
        QVERIFY(texto.contains(QStringLiteral("Total Geral: ") + formata(soma(1, 67))));
    }

    // Group and report sums are exact: line totals of 10^18 with 12 fraction digits (quantity x unit value)
    // add up without a lost digit and are rounded once, when printed.
    void somasExatas() {
        const Decimal grande = Decimal::deTexto(u"999999999.999999") * Decimal::deTexto(u"999999999.999999");
        std::vector<amostra::Linha> l;
        for (qint64 n = 1; n <= 7; ++n)
            l.push_back({QStringLiteral("A"), QStringLiteral("M"), n, grande, {}});
        l.push_back({QStringLiteral("B"), QStringLiteral("M"), 8, Decimal::deTexto(u"999999999") * Decimal::deTexto(u"123456.78901"), {}});
        l.push_back({QStringLiteral("B"), QStringLiteral("M"), 9, Decimal::deTexto(u"-0.000001") * Decimal::deTexto(u"0.5"), {}});
        auto t = tabela(l);
        Relatorio r;
        monta(r, t.get());
        r.item<Campo>(QStringLiteral("ppQtd"))->formato = QStringLiteral(",0.00000");
        for (const char* nome : {"ppTotGrupo", "ppTotGeral"})
            r.item<Soma>(QString::fromLatin1(nome))->formato = QStringLiteral(",0.00000");
        const Documento doc = r.gera();
        QStringList totais;
        for (int p = 0; p < doc.contaPaginas(); ++p)
            for (const QString& x : doc.textoDaPagina(p))
                if (x.startsWith(QStringLiteral("Total")) || x.contains(QStringLiteral("000008")))
                    totais << simplifica(x);
        QCOMPARE(totais, QStringList({QStringLiteral("Total do Grupo: 6.999.999.999.999.986.000,00000"),
                                      QStringLiteral("M 000008 123.456.788.886.543,21099"),
                                      QStringLiteral("Total do Grupo: 123.456.788.886.543,21099"),
                                      QStringLiteral("Total Geral: 7.000.123.456.788.872.543,21099")}));
        QCOMPARE(r.item<Soma>(QStringLiteral("ppTotGeral"))->valorExato().paraTexto(),
                 QStringLiteral("7000123456788872543.210989500007"));
    }

    // A sum over a float column whose cell stands for no figure (1e30, past the range of the exact sums)
    // stops the report with the reason, instead of printing a total without that cell.
    void somaNaoPerdeCelula() {
        auto t = tabela(linhas({QStringLiteral("A")}, {3}));
        t->defineTipoCampo(u"T05_Qtd", TipoCampo::Float);
        t->defineValorEm(1, t->indiceCampo(u"T05_Qtd"), 1e30);
        Relatorio r;
        monta(r, t.get());
        try {
            r.gera();
            QFAIL("a soma deixou a célula de fora");
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("O valor 1e+30 está fora do intervalo aceito."));
        }
    }

    void mantemJuntoLevaOGrupoParaAProximaPagina_data() {
        QTest::addColumn<bool>("mantemJunto");
        QTest::newRow("mantém junto") << true;
        QTest::newRow("sem manter junto") << false;
    }
    void mantemJuntoLevaOGrupoParaAProximaPagina() {
        QFETCH(bool, mantemJunto);
        // Group A fills the first page so that between 24 mm and one line more are left: group B
        // (header, 5 lines, footer: about 32 mm) does not fit there, though its header and first line do.
        const double h = GradeColunas(Regua).alturaLinha();
        const double corpo = 297 - 12 - 15 - 26 - 6;
        const int nA = int((corpo - 12 - 24) / h);
        auto t = tabela(linhas({QStringLiteral("Alvenaria"), QStringLiteral("Borrachas")}, {nA, 5}));
        Relatorio r;
        monta(r, t.get(), mantemJunto);
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 2);
        const QString pdf = arquivo(QStringLiteral("junto.pdf"));
        gravaPdf(doc, pdf);
        const QStringList paginas = textoPdf(pdf);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[0].contains(QStringLiteral("Material %1 de Alvenaria").arg(nA)));
        QVERIFY(paginas[0].contains(QStringLiteral("Total do Grupo:")));
        if (mantemJunto) {
            QVERIFY(!paginas[0].contains(QStringLiteral("Borrachas")));
            for (int n = nA + 1; n <= nA + 5; ++n)
                QVERIFY(paginas[1].contains(QStringLiteral("Material %1 de Borrachas").arg(n)));
        } else {
            QVERIFY(paginas[0].contains(QStringLiteral("Material %1 de Borrachas").arg(nA + 1)));
        }
        QVERIFY(paginas[1].contains(QStringLiteral("Total Geral:")));
    }

    void grupoMaiorQueAPaginaCorreERepeteOCabecalho() {
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B")}, {5, 150}));
        Relatorio r;
        monta(r, t.get(), true);
        const Documento doc = r.gera();
        QVERIFY(doc.contaPaginas() >= 3);
        // B cannot fit any page: it starts right after A on page 1 instead of leaving the page blank
        QVERIFY(doc.textoDaPagina(0).join(QLatin1Char('\n')).contains(QStringLiteral("Material 6 de B")));
        // and every page it runs on to opens with its heading again; its rows and sum are not repeated
        for (int p = 1; p < doc.contaPaginas(); ++p)
            QCOMPARE(corpo(doc, p).value(0), QStringLiteral("B"));
        const QString tudo = texto(doc);
        QCOMPARE(tudo.count(QStringLiteral("Material 80 de B")), 1);
        QCOMPARE(tudo.count(QStringLiteral("Total do Grupo:")), 2);
    }

    // A group footer never starts a page: the group's last line goes along with it (and with the
    // group's heading, repeated there); a group of one line keeps heading, line and footer together.
    void rodapeDoGrupoLevaAUltimaLinha_data() {
        QTest::addColumn<int>("linhasA");
        QTest::addColumn<int>("linhasB");
        QTest::addColumn<QStringList>("pagina2");   // the body of page 2
        const double h = GradeColunas(Regua).alturaLinha();
        const double corpo = 297 - 12 - 15 - 26 - 6;
        // A's last line fits page 1 but its footer (6 mm) does not
        const int n1 = int((corpo - 6) / h);
        QTest::newRow("último de muitos") << n1 << 2
            << QStringList{QStringLiteral("A"), QStringLiteral("Material %1 de A").arg(n1), QStringLiteral("Total do Grupo:"),
                           QStringLiteral("B")};
        // after A, B's heading and line fit page 1 but its footer does not
        const int n2 = int((corpo - 12 - 6 - h) / h);
        QTest::newRow("grupo de uma linha") << n2 << 1
            << QStringList{QStringLiteral("B"), QStringLiteral("Material %1 de B").arg(n2 + 1), QStringLiteral("Total do Grupo:"),
                           QStringLiteral("Total Geral:")};
    }
    void rodapeDoGrupoLevaAUltimaLinha() {
        QFETCH(int, linhasA);
        QFETCH(int, linhasB);
        QFETCH(QStringList, pagina2);
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B")}, {linhasA, linhasB}));
        Relatorio r;
        monta(r, t.get());
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 2);
        const QStringList p2 = corpo(doc, 1);
        QVERIFY2(p2.size() >= pagina2.size(), qPrintable(p2.join(QLatin1Char('|'))));
        for (int i = 0; i < pagina2.size(); ++i)
            QVERIFY2(p2[i] == pagina2[i] || p2[i].startsWith(pagina2[i] + QLatin1Char(' ')), qPrintable(p2.join(QLatin1Char('|'))));
        // page 1 never ends with a heading
        const QString ultima = corpo(doc, 0).last();
        QVERIFY2(ultima != QLatin1String("A") && ultima != QLatin1String("B"), qPrintable(ultima));
    }

    void novaPaginaPorGrupo() {
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {2, 2, 2}));
        Relatorio r;
        monta(r, t.get(), false, true);
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 3);
        for (int p = 0; p < 3; ++p) {
            const QString texto = doc.textoDaPagina(p).join(QLatin1Char('\n'));
            const QString g = QString(QChar(u'A' + p));
            QVERIFY(texto.contains(QStringLiteral("Material %1 de %2").arg(2 * p + 1).arg(g)));
            QVERIFY(texto.contains(QStringLiteral("Página %1 de 3").arg(p + 1)));
        }
    }

    // Two levels as in the movements by group: groups on a new page each, materials kept together,
    // sums reset at their own level, the header repeated when a material runs on to the next page.
    void gruposAninhados() {
        std::vector<amostra::Linha> dados;
        qint64 n = 0;
        const QStringList grupos = {QStringLiteral("G1"), QStringLiteral("G2")};
        for (const QString& g : grupos)
            for (int m = 0; m < 3; ++m)
                for (int i = 0; i < (m == 2 ? 70 : 4); ++i, ++n)
                    dados.push_back({g, QStringLiteral("%1-M%2").arg(g).arg(m), n + 1, Decimal::deInteiro(1), {}});
        auto t = tabela(dados);
        Relatorio r;
        monta(r, t.get());
        Grupo* g1 = r.grupo(QStringLiteral("ppGroup1"));
        g1->novaPagina = true;
        Grupo& g2 = r.adicionaGrupo(QStringLiteral("ppGroup2"), QStringLiteral("T04_Material"));
        g2.mantemJunto = true;
        g2.repeteCabecalho = true;
        g2.cabecalho.altura = 5;
        g2.cabecalho.adicionaCampo({}, QRectF(10, 0.5, 80, 4.2), QStringLiteral("T04_Material"), Fonte::courier(10, true));
        g2.rodape.altura = 5;
        g2.rodape.adicionaRotulo({}, QRectF(10, 0.5, 60, 4.2), QStringLiteral("Total do Material:"));
        g2.rodape.adicionaSoma(QStringLiteral("ppTotMat"), QRectF(100, 0.5, 30, 4.2), QStringLiteral("T05_Qtd"),
                               QStringLiteral("ppGroup2"), {}, Alinhamento::Direita, QStringLiteral(",0."));
        r.item<Campo>(QStringLiteral("ppMaterial"))->campo = QStringLiteral("T04_NumMaterial");
        const Documento doc = r.gera();
        QStringList paginas;
        for (int p = 0; p < doc.contaPaginas(); ++p) paginas << doc.textoDaPagina(p).join(QLatin1Char('\n'));
        // G1: M0, M1 and the start of M2 on page 1, the rest of M2 (header repeated) on page 2; G2 the same on 3 and 4
        QCOMPARE(doc.contaPaginas(), 4);
        QVERIFY(paginas[0].contains(QStringLiteral("G1-M0")) && paginas[0].contains(QStringLiteral("G1-M2")));
        QVERIFY(paginas[1].contains(QStringLiteral("G1-M2")));   // repeated header
        QVERIFY(!paginas[1].contains(QStringLiteral("G2")));
        QVERIFY(paginas[2].contains(QStringLiteral("G2-M0")));
        QCOMPARE(paginas.join(QLatin1Char('\n')).count(QStringLiteral("Total do Material: 4")), 4);
        QCOMPARE(paginas.join(QLatin1Char('\n')).count(QStringLiteral("Total do Material: 70")), 2);
        QVERIFY(paginas[1].contains(QStringLiteral("Total do Grupo: 78,00")));
        QVERIFY(paginas[3].contains(QStringLiteral("Total Geral: 156,00")));
    }

    void paisagemEFigura() {
        Relatorio r;
        r.pagina.paisagem = true;
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        r.detalhe().altura = 30;
        r.detalhe().adicionaFigura(QStringLiteral("logo"), QRectF(0, 0, 40, 40), img);   // kept in proportion: 40 x 20
        r.detalhe().adicionaRotulo({}, QRectF(200, 0, 60, 5), QStringLiteral("à direita"));
        const Documento doc = r.gera();
        QCOMPARE(doc.larguraPagina, 297.0);
        QCOMPARE(doc.alturaPagina, 210.0);
        bool figura = false;
        for (const Operacao& op : doc.paginas[0].operacoes)
            if (op.tipo == Operacao::Tipo::Imagem) {
                figura = true;
                QCOMPARE(op.area, QRectF(12, 12 + 10, 40, 20));
            }
        QVERIFY(figura);
        const QString pdf = arquivo(QStringLiteral("paisagem.pdf"));
        gravaPdf(doc, pdf);
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(30000);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("842 x 595 pts (A4)")));
        const QImage pagina = imagemDaPagina(doc, 0, 100);
        QCOMPARE(pagina.pixelColor(qRound(30 / 25.4 * 100), qRound(30 / 25.4 * 100)), QColor(Qt::red));
    }

    void cabecalhoDoGrupoSemOrfao() {
        // A group header never closes a page without its first line.
        const double h = GradeColunas(Regua).alturaLinha();
        const double corpo = 297 - 12 - 15 - 26 - 6;
        const int nA = int((corpo - 12 - 8) / h);   // leaves between 8 mm and a line more: room for B's header only
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B")}, {nA, 3}));
        Relatorio r;
        monta(r, t.get());
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 2);
        const QStringList p1 = doc.textoDaPagina(0);
        QVERIFY(!p1.contains(QStringLiteral("B")));
        QVERIFY(doc.textoDaPagina(1).contains(QStringLiteral("B")));
    }

    void memoEsticaEEmpurraOQueEstaAbaixo() {
        auto t = tabela({{QStringLiteral("G"), QStringLiteral("Parafuso sextavado de aço inoxidável com porca e arruela lisa "
                                                                "M8 x 40 mm para estruturas"), 1, Decimal::deInteiro(2), {}},
                         {QStringLiteral("G"), QStringLiteral("Arruela"), 2, Decimal::deInteiro(1), {}}});
        Relatorio r;
        r.pagina.margemSuperior = 10;
        Banda& d = r.detalhe();
        d.altura = 9;
        Memo* m = d.adicionaMemo(QStringLiteral("ppNome"), QRectF(0, 0, 60, 4.2), QStringLiteral("T04_Material"));
        d.adicionaRotulo(QStringLiteral("abaixo"), QRectF(0, 4.5, 40, 4.2), QStringLiteral("ABAIXO"));
        d.adicionaRotulo(QStringLiteral("aoLado"), QRectF(100, 4.5, 40, 4.2), QStringLiteral("AO LADO"));
        r.defineDados(t.get());
        const Documento doc = r.gera();
        const double h = Metricas::de(m->fonte).alturaLinha();
        std::vector<double> abaixo, aoLado, nomes;
        for (const Operacao& op : doc.paginas[0].operacoes) {
            if (op.texto == QLatin1String("ABAIXO")) abaixo.push_back(op.area.top());
            if (op.texto == QLatin1String("AO LADO")) aoLado.push_back(op.area.top());
            if (op.tipo == Operacao::Tipo::Texto && qAbs(op.area.left() - 12) < 1e-6 && op.texto != QLatin1String("ABAIXO"))
                nomes.push_back(op.area.top());
        }
        QCOMPARE(int(abaixo.size()), 2);
        // 100 characters in 60 mm of Courier 10 (28 a line): 4 lines, 3 more than the design height holds
        QCOMPARE(int(nomes.size()), 4 + 1);
        const double cresce = 4 * h - 4.2;
        QVERIFY(qAbs(abaixo[0] - (10 + 4.5 + cresce)) < 1e-6);
        QVERIFY(qAbs(aoLado[0] - (10 + 4.5)) < 1e-6);
        // the band grew: the second row starts below the pushed-down label
        QVERIFY(qAbs(nomes[4] - (10 + 9 + cresce)) < 1e-6);
        const QStringList texto = doc.textoDaPagina(0);
        QVERIFY(texto.join(QLatin1Char(' ')).contains(QStringLiteral("Parafuso sextavado de aço")));
    }

    void limiteDePaginas() {
        auto t = tabela(linhas({QStringLiteral("A")}, {500}));
        Relatorio r;
        monta(r, t.get());
        r.limitePaginas = 1;
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 1);
        const QString texto = doc.textoDaPagina(0).join(QLatin1Char('\n'));
        QVERIFY(texto.contains(QStringLiteral("Página 1 de 1")));
        QVERIFY(texto.contains(Rodape));
        QVERIFY(!texto.contains(QStringLiteral("Total Geral")));
    }

    void eventosAlteramItensAntesDeImprimir() {
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B")}, {2, 2}));
        Relatorio r;
        monta(r, t.get());
        int geracoes = 0;
        r.antesDeGerar = [&](Relatorio&) { ++geracoes; };
        // the title from the current row, as the notes do; the detail hidden for group B
        r.cabecalhoPagina().antesDeImprimir = [&](const ContextoBanda& c) {
            c.relatorio.item<Rotulo>(QStringLiteral("ppRelator"))->texto = QStringLiteral("Nota: ") + c.texto(u"T06_Grupo");
            QCOMPARE(t->linhaAtual(), c.linha);   // the table's cursor follows the printed row
        };
        r.detalhe().antesDeImprimir = [&](const ContextoBanda& c) { c.banda.visivel = c.valor(u"T06_Grupo") == QStringLiteral("A"); };
        const Documento doc = r.gera();
        QCOMPARE(geracoes, 1);
        const QString texto = doc.textoDaPagina(0).join(QLatin1Char('\n'));
        QVERIFY(texto.contains(QStringLiteral("Nota: A")));
        QVERIFY(texto.contains(QStringLiteral("Material 2 de A")));
        QVERIFY(!texto.contains(QStringLiteral("Material 3 de B")));
        // sums count every row, printed or not
        QVERIFY(texto.contains(QStringLiteral("Total Geral: 12,50")));
    }

    void campoInexistenteEhErroClaro() {
        auto t = tabela(linhas({QStringLiteral("A")}, {1}));
        Relatorio r;
        monta(r, t.get());
        r.detalhe().adicionaCampo(QStringLiteral("ppX"), QRectF(0, 0, 10, 4), QStringLiteral("T99_Nada"));
        try {
            r.gera();
            QFAIL("sem erro");
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("O campo T99_Nada não existe nos dados do relatório."));
        }
    }

    void tabelaVaziaImprimeUmaPagina() {
        auto t = tabela({});
        Relatorio r;
        monta(r, t.get());
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 1);
        QVERIFY(doc.textoDaPagina(0).join(QLatin1Char(' ')).contains(QStringLiteral("Total Geral: 0,00")));
    }

    // Columns laid out across a line: fixed columns keep their width, a figure takes its largest figure whole
    // while the line has room, the name gives way first (down to its minimum), then the figure, to the floor.
    void gradeDeColunasDaLinha_data() {
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<QList<int>>("larguras");
        QTest::newRow("folga: figura inteira, o nome com o resto") << 60 << QList<int>{20, 17, 21};
        QTest::newRow("justa: o nome cede primeiro") << 49 << QList<int>{20, 17, 10};
        QTest::newRow("apertada: a figura no piso") << 46 << QList<int>{20, 14, 10};
    }
    void gradeDeColunasDaLinha() {
        QFETCH(int, caracteres);
        QFETCH(QList<int>, larguras);
        // a figure of 9 integer digits and 5 decimals: 17 characters, at least 14 of them (0.8)
        QCOMPARE(caracteresFigura(9, 5, false), 17);
        QCOMPARE(caracteresFigura(18, 2, true), 27);
        QCOMPARE(caracteresMinimos(17), 14);
        QCOMPARE(caracteresMinimos(30), 24);
        const GradeColunas g({Coluna::fixa(QStringLiteral("Lote"), 20), Coluna::figura(QStringLiteral("Saldo"), 17),
                              Coluna::nome(QStringLiteral("Material"), 10)},
                             caracteres);
        QList<int> w;
        for (int k = 0; k < g.contaColunas(); ++k)
            w << g.caracteres(k);
        QCOMPARE(w, larguras);
        QCOMPARE(g.regua(), QString(w[0], QLatin1Char('-')) + QLatin1Char(' ') + QString(w[1], QLatin1Char('-'))
                                + QLatin1Char(' ') + QString(w[2], QLatin1Char('-')));
        // the figure's heading at its column's right, the others at their left
        QCOMPARE(g.titulos(), QStringLiteral("Lote").leftJustified(21) + QStringLiteral("Saldo").rightJustified(w[1])
                                  + QStringLiteral(" Material"));
        QCOMPARE(g.titulos(1, 1), QStringLiteral("Saldo").rightJustified(w[1]));
        QCOMPARE(g.largura(1), w[1] * Metricas::de(Fonte::courier(10)).larguraCaractere());
    }

    // A name narrower than its heading gives way before the figures do: the figures take their largest figure
    // whole while the line has room, the name (its heading with it) takes the rest down to its minimum, and the
    // columns never run past the line.
    void oNomeCedeAntesDasFiguras_data() {
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<QList<int>>("larguras");
        QTest::newRow("folga: o título do nome inteiro") << 60 << QList<int>{7, 17, 34};
        QTest::newRow("justa: o nome cede, a figura inteira") << 40 << QList<int>{7, 17, 14};
        QTest::newRow("apertada: o nome no mínimo, a figura no piso") << 35 << QList<int>{7, 14, 12};
    }
    void oNomeCedeAntesDasFiguras() {
        QFETCH(int, caracteres);
        QFETCH(QList<int>, larguras);
        const GradeColunas g({Coluna::fixa(QStringLiteral("No.Nota"), 7), Coluna::figura(QStringLiteral("Quantidade"), 17),
                              Coluna::nome(QStringLiteral("Fornecedor/Centro de Custo"), 12)},
                             caracteres);
        QList<int> w;
        for (int k = 0; k < g.contaColunas(); ++k)
            w << g.caracteres(k);
        QCOMPARE(w, larguras);
        QVERIFY(g.regua().size() <= caracteres);
    }

    // The heading's lines: a second heading line for the fields of a row's second line (at the right over
    // figures), a name's heading wrapped within its column (after a "/" or at a blank) when it is narrower.
    void titulosEmVariasLinhas_data() {
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("folga") << 60
                               << QStringList{QStringLiteral("No.Nota         Quantidade Fornecedor/Centro de Custo"),
                                              QStringLiteral("Operação       Valor Unit.")};
        QTest::newRow("justa") << 40
                               << QStringList{QStringLiteral("No.Nota         Quantidade Fornecedor/"),
                                              QStringLiteral("Operação       Valor Unit. Centro de"), QString(27, QLatin1Char(' ')) + QStringLiteral("Custo")};
        QTest::newRow("apertada") << 36
                                  << QStringList{QStringLiteral("No.Nota      Quantidade Fornecedor/"),
                                                 QStringLiteral("Operação    Valor Unit. Centro de"), QString(24, QLatin1Char(' ')) + QStringLiteral("Custo")};
    }
    void titulosEmVariasLinhas() {
        QFETCH(int, caracteres);
        QFETCH(QStringList, titulos);
        const GradeColunas g({Coluna::fixa(QStringLiteral("No.Nota"), 7).comSegundoTitulo(QStringLiteral("Operação")),
                              Coluna::figura(QStringLiteral("Quantidade"), 17).comSegundoTitulo(QStringLiteral("Valor Unit."), true),
                              Coluna::nome(QStringLiteral("Fornecedor/Centro de Custo"), 12)},
                             caracteres);
        QStringList linhas;
        for (int i = 0; i < g.contaLinhasTitulos(); ++i)
            linhas << g.linhaTitulos(i);
        QCOMPARE(linhas, titulos);
        QCOMPARE(g.titulos(), titulos.first());
        QCOMPARE(g.caracteres(0), 8);   // the column holds its second heading whole
        for (const QString& t : linhas)
            QVERIFY(t.size() <= g.regua().size());
    }

    // Where a layout cuts a text (here to 15 characters, or two lines of them), the cut shows: it ends in the mark
    // (a cut place "B1" would read as a real, other shelf). What fits, or loses only blanks, prints as it is.
    void corteComMarca_data() {
        QTest::addColumn<bool>("memo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("impresso");
        const QString m = QStringLiteral("\u2026");
        QTest::newRow("campo que cabe") << false << QStringLiteral("B12") << QStringList{QStringLiteral("B12")};
        QTest::newRow("campo cortado") << false << QStringLiteral("DEPOSITO EXTERNO B12")
                                       << QStringList{QStringLiteral("DEPOSITO EXTER") + m};
        QTest::newRow("campo cortado entre palavras") << false << QStringLiteral("DEPOSITO       B12")
                                                      << QStringList{QStringLiteral("DEPOSITO") + m};
        QTest::newRow("campo com brancos a mais") << false << QStringLiteral("DEPOSITO EXTER      ")
                                                  << QStringList{QStringLiteral("DEPOSITO EXTER ")};
        QTest::newRow("memo que cabe") << true << QStringLiteral("DEPOSITO EXTERNO B12")
                                       << QStringList{QStringLiteral("DEPOSITO"), QStringLiteral("EXTERNO B12")};
        QTest::newRow("memo sem a terceira linha") << true << QStringLiteral("DEPOSITO EXTERNO B12 PRATELEIRA 4")
                                                   << QStringList{QStringLiteral("DEPOSITO"), QStringLiteral("EXTERNO B12") + m};
        QTest::newRow("memo com a linha cheia") << true << QStringLiteral("DEPOSITO EXTERNOXXXXXXXX B12")
                                                << QStringList{QStringLiteral("DEPOSITO"), QStringLiteral("EXTERNOXXXXXXX") + m};
    }
    void corteComMarca() {
        QFETCH(bool, memo);
        QFETCH(QString, texto);
        QFETCH(QStringList, impresso);
        auto t = tabela({{QStringLiteral("G"), texto, 1, Decimal(), {}}});
        Relatorio r;
        Banda& d = r.detalhe();
        const Metricas& m = Metricas::de(Fonte::courier(10));
        d.altura = 3 * m.alturaLinha();
        const QRectF area(0, 0, 15 * m.larguraCaractere(), (memo ? 2 : 1) * m.alturaLinha());
        if (memo)
            d.adicionaMemo(QStringLiteral("ppLocal"), area, QStringLiteral("T04_Material"))->estica = false;
        else
            d.adicionaCampo(QStringLiteral("ppLocal"), area, QStringLiteral("T04_Material"));
        r.defineDados(t.get());
        const Documento doc = r.gera();
        QCOMPARE(doc.textoDaPagina(0), impresso);
    }

    void campoNumericoNuncaEhCortado() {
        auto t = tabela({{QStringLiteral("G"), QStringLiteral("Um nome muito comprido que não cabe na coluna estreita"), 1,
                          Decimal::deInteiro(123456789), {}}});
        Relatorio r;
        Banda& d = r.detalhe();
        d.altura = 5;
        const double dezCaracteres = 10 * Metricas::de(Fonte::courier(10)).larguraCaractere();
        d.adicionaCampo(QStringLiteral("nome"), QRectF(0, 0, dezCaracteres, 4.2), QStringLiteral("T04_Material"));
        d.adicionaCampo(QStringLiteral("qtd"), QRectF(60, 0, 10, 4.2), QStringLiteral("T05_Qtd"), {}, Alinhamento::Direita,
                        QStringLiteral(",0.00"));
        r.defineDados(t.get());
        const Documento doc = r.gera();
        const QStringList texto = doc.textoDaPagina(0);
        QCOMPARE(texto.size(), 1);
        // cut to its 10 characters, the last one the mark of the cut
        QVERIFY2(texto[0].startsWith(QStringLiteral("Um nome m\u2026 ")), qPrintable(texto[0]));
        QVERIFY(texto[0].endsWith(QStringLiteral("123.456.789,00")));  // whole
        // ... and drawn narrower, within its 10 mm box, over nothing else
        const double margem = r.pagina.margemEsquerda;
        const Operacao* qtd = nullptr;
        for (const Operacao& op : doc.paginas[0].operacoes)
            if (op.texto == QLatin1String("123.456.789,00")) qtd = &op;
        QVERIFY(qtd);
        QVERIFY2(qtd->area.left() >= margem + 60 - 1e-6 && qtd->area.right() <= margem + 70 + 1e-6,
                 qPrintable(QStringLiteral("%1 .. %2").arg(qtd->area.left()).arg(qtd->area.right())));
        QVERIFY(qtd->escalaX < 1);
        QCOMPARE(qtd->caixaEsquerda, float(margem + 60));
        // the PDF holds it whole too
        const QString pdf = arquivo(QStringLiteral("estreito.pdf"));
        gravaPdf(doc, pdf);
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pt.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(pt.readAllStandardOutput()).contains(QStringLiteral("123.456.789,00")));
    }

    // A4 sheet of 5 columns x 13 lines of labels, filled down the columns; bars from zint's encoding.
    void folhaDeEtiquetas() {
        auto t = std::make_unique<TabelaMemoria>(QStringLiteral("MemTable2"));
        t->defineCampos({{QStringLiteral("MEM_NumMaterial"), TipoCampo::Texto, 6, {}, {}, {}},
                         {QStringLiteral("MEM_Material"), TipoCampo::Texto, 60, {}, {}, {}}});
        t->abre();
        const int brancos = 4;   // start at column 1, line 5
        for (int i = 0; i < brancos + 70; ++i) {
            t->adiciona();
            if (i >= brancos) t->defineValor(u"MEM_NumMaterial", QStringLiteral("%1").arg(i - brancos + 1, 6, 10, QLatin1Char('0')));
            t->grava();
        }
        Relatorio r;
        r.pagina.margemSuperior = 10;
        r.pagina.margemEsquerda = r.pagina.margemDireita = r.pagina.margemInferior = 0;
        r.pagina.colunas = 5;
        r.pagina.larguraColuna = 40;
        r.cabecalhoPagina().visivel = false;
        r.rodapePagina().visivel = false;
        Banda& d = r.detalhe();
        d.altura = 21.2;
        d.adicionaCodigoBarras(QStringLiteral("ppDBBarCode1"), QRectF(11.377, 4.498, 26.988, 7.408), QStringLiteral("MEM_NumMaterial"));
        d.adicionaCampo(QStringLiteral("ppNumero"), QRectF(5.556, 11.906, 30.163, 3.2), QStringLiteral("MEM_NumMaterial"),
                        Fonte::arial(7, true), Alinhamento::Centro);
        r.defineDados(t.get());
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 2);

        int etiqueta = brancos;
        int barrasPorPagina[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            for (const Operacao& op : doc.paginas[size_t(p)].operacoes) {
                if (op.tipo != Operacao::Tipo::Barras) continue;
                ++barrasPorPagina[p];
                const int pos = etiqueta % 65, coluna = pos / 13, linha = pos % 13;
                QCOMPARE(p, etiqueta / 65);
                QCOMPARE(op.texto, QStringLiteral("%1").arg(etiqueta - brancos + 1, 6, 10, QLatin1Char('0')));
                QVERIFY2(qAbs(op.area.left() - (40 * coluna + 11.377)) < 1e-6, qPrintable(QString::number(op.area.left())));
                QVERIFY(qAbs(op.area.top() - (10 + 21.2 * linha + 4.498)) < 1e-6);
                QVERIFY(qAbs(op.area.height() - 7.408) < 1e-6);
                ++etiqueta;
            }
        }
        QCOMPARE(etiqueta, brancos + 70);
        QCOMPARE(barrasPorPagina[0], 65 - brancos);
        QCOMPARE(barrasPorPagina[1], 70 - (65 - brancos));
        // the number under the bars, centred in its box
        for (const Operacao& op : doc.paginas[0].operacoes)
            if (op.tipo == Operacao::Tipo::Texto && op.texto == QLatin1String("000001")) {
                QVERIFY(qAbs(op.area.center().x() - (5.556 + 30.163 / 2)) < 1e-6);
                QVERIFY(qAbs(op.area.top() - (10 + 21.2 * 4 + 11.906)) < 1e-6);
            }
        // "000001" in code set C: start C, "00", "00", "01", check symbol, stop: 68 modules of 0.254 mm
        const BarrasCodigo b = codifica128(QStringLiteral("000001"));
        QString larguras;
        for (quint8 w : b.larguras) larguras += QString::number(w);
        QCOMPARE(larguras, QStringLiteral("211232" "212222" "212222" "222122" "131222" "2331112"));
        const QString pdf = arquivo(QStringLiteral("etiquetas.pdf"));
        gravaPdf(doc, pdf);
        QVERIFY(textoPdf(pdf).join(QLatin1Char(' ')).contains(QStringLiteral("000070")));
    }

    void paginaComGrafico() {
        Relatorio r;
        monta(r, nullptr);
        r.sumario().visivel = false;
        r.limitePaginas = 1;
        Banda& d = r.detalhe();
        d.altura = 156;
        Grafico* g = d.adicionaGrafico(QStringLiteral("Chart1"), QRectF(0, 5, 185, 136));
        QChart* c = g->grafico();
        auto* serie = new QBarSeries;
        auto* entradas = new QBarSet(QStringLiteral("Entradas"));
        auto* saidas = new QBarSet(QStringLiteral("Saídas"));
        *entradas << 12 << 0 << 7 << 3 << 25 << 0;
        *saidas << 4 << 9 << 2 << 0 << 18 << 1;
        entradas->setColor(Qt::blue);
        saidas->setColor(Qt::red);
        serie->append(entradas);
        serie->append(saidas);
        c->addSeries(serie);
        auto* x = new QBarCategoryAxis;
        x->append({QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"), QStringLiteral("Abr"),
                   QStringLiteral("Mai"), QStringLiteral("Jun")});
        auto* y = new QValueAxis;
        y->setLabelFormat(QStringLiteral("%d"));
        y->setRange(0, 25);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        serie->attachAxis(x);
        serie->attachAxis(y);
        c->legend()->setAlignment(Qt::AlignBottom);
        const Documento doc = r.gera();
        QCOMPARE(doc.contaPaginas(), 1);
        const QString pdf = arquivo(QStringLiteral("grafico.pdf"));
        gravaPdf(doc, pdf);
        const QString texto = textoPdf(pdf).join(QLatin1Char(' '));
        for (const char* s : {"Jan", "Fev", "Jun", "Entradas", "Saídas", "Vorrelo 1.5", "Página 1 de 1"})
            QVERIFY2(texto.contains(QString::fromUtf8(s)), s);
    }

    void visualizacao() {
        auto t = tabela(linhas({QStringLiteral("A"), QStringLiteral("B")}, {90, 90}));
        Relatorio r;
        monta(r, t.get());
        auto doc = std::make_shared<Documento>(r.gera());
        JanelaVisualizacao j(doc);
        QStringList erros;
        j.mostraErro = [&](QWidget*, const QString& e) { erros << e; };
        QVERIFY(!(j.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(j.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(j.isModal());
        QCOMPARE(j.zoom(), 1.0);
        j.resize(800, 600);
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        auto* mini = j.findChild<QListView*>(QStringLiteral("Miniaturas"));
        QVERIFY(mini);
        QCOMPARE(mini->model()->rowCount(), doc->contaPaginas());
        QVERIFY(!mini->model()->data(mini->model()->index(0, 0), Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(j.paginaAtual(), 0);
        if (qEnvironmentVariableIsSet("VORRELO_GUARDA_PDF"))   // to look at the window
            j.grab().save(arquivo(QStringLiteral("visualizacao.png")));
        j.vaiParaPagina(2);
        QCOMPARE(j.paginaAtual(), 2);
        QCOMPARE(j.findChild<QLabel*>(QStringLiteral("IndicadorPagina"))->text(),
                 QStringLiteral("Página 3 de %1").arg(doc->contaPaginas()));
        const QString pdf = arquivo(QStringLiteral("visualizacao.pdf"));
        QVERIFY(j.salvaPdf(pdf));
        QCOMPARE(paginasPdf(pdf), doc->contaPaginas());
        QVERIFY(!j.salvaPdf(arquivo(QStringLiteral("naoexiste/x.pdf"))));
        QCOMPARE(erros.size(), 1);
        j.close();
    }

    void pdfLevaAExtensao_data() {
        QTest::addColumn<bool>("impressao");   // the print dialog's file, or "Salvar como PDF"
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        for (const bool impressao : {false, true}) {
            const char* como = impressao ? "imprimir em arquivo" : "salvar como PDF";
            QTest::addRow("%s, sem extensão", como) << impressao << QStringLiteral("mov1") << QStringLiteral("mov1.pdf");
            QTest::addRow("%s, com extensão", como) << impressao << QStringLiteral("MOV2.PDF") << QStringLiteral("MOV2.PDF");
        }
    }
    // A PDF saved under a name typed without ".pdf" is written with it, so the desktop opens it as one.
    void pdfLevaAExtensao() {
        QFETCH(bool, impressao);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QTemporaryDir pasta;
        auto t = tabela(linhas({QStringLiteral("A")}, {3}));
        Relatorio r;
        monta(r, t.get());
        auto doc = std::make_shared<Documento>(r.gera());
        if (impressao) {
            QPrinter impressora(QPrinter::HighResolution);
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(pasta.filePath(digitado));
            QVERIFY(imprime(*doc, impressora));
        } else {
            JanelaVisualizacao j(doc);
            bool respondeu = false;
            QTimer::singleShot(0, &j, [&] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                // typed into the name box, as the clerk does: selectFile leaves the box alone once it
                // has the focus, which it may or may not have by now
                d->setDirectory(pasta.path());
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(digitado);
                static_cast<QDialog*>(d)->accept();   // as the dialog's own button does
                respondeu = true;
            });
            QVERIFY(j.salvaPdfComDialogo());
            QVERIFY(respondeu);
        }
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{gravado});
        QCOMPARE(paginasPdf(pasta.filePath(gravado)), doc->contaPaginas());
    }

    // The preview draws every word where the PDF has it: both pictures of page 1 at the screen's resolution
    // (the preview's own window, the PDF through pdftoppm) show the same word starts on every text line,
    // also along a long run such as the column headings.
    void visualizacaoEPdfPoemOTextoNoMesmoLugar() {
        auto t = tabela(linhas({QStringLiteral("Ferragens")}, {3}));
        Relatorio r;
        monta(r, t.get());
        auto doc = std::make_shared<Documento>(r.gera());
        JanelaVisualizacao j(doc);
        j.resize(1000, 1300);
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QWidget* paginas = j.findChild<QScrollArea*>(QStringLiteral("AreaPaginas"))->widget();
        const double dpi = paginas->logicalDpiX(), pxPorMm = dpi / 25.4;
        const QSize tamanho(qRound(doc->larguraPagina * pxPorMm), qRound(doc->alturaPagina * pxPorMm));
        const QImage tela = paginas->grab(QRect(QPoint(8, 8), tamanho)).toImage();   // the page sits 8 px in
        const QString pdf = arquivo(QStringLiteral("posicoes.pdf"));
        gravaPdf(*doc, pdf);
        const QString png = arquivo(QStringLiteral("posicoes"));
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                                 QStringLiteral("-r"), QString::number(dpi), pdf, png}), 0);
        const QImage papel(png + QStringLiteral(".png"));
        QCOMPARE(papel.size(), tela.size());
        // the centre of each word's ink (words apart by 6 blank columns) between two heights of a line
        auto palavras = [](const QImage& img, int y0, int y1) {
            QList<double> r;
            double soma = 0, peso = 0;
            int branco = 100;
            for (int x = 0; x <= img.width(); ++x) {
                double tinta = 0;
                for (int y = y0; y < y1 && x < img.width(); ++y) tinta += 255 - qGray(img.pixel(x, y));
                if (tinta > 60) {
                    if (branco >= 6 && peso > 0) { r << soma / peso; soma = peso = 0; }
                    soma += tinta * x;
                    peso += tinta;
                    branco = 0;
                } else {
                    ++branco;
                }
            }
            if (peso > 0) r << soma / peso;
            return r;
        };
        QList<double> topos;
        for (const Operacao& op : doc->paginas[0].operacoes)
            if ((op.tipo == Operacao::Tipo::Texto || op.tipo == Operacao::Tipo::Variavel) && !topos.contains(op.area.top()))
                topos << op.area.top();
        const double linha = Metricas::de(Fonte::courier(10)).alturaLinha();
        int contadas = 0;
        for (double topo : topos) {
            const int y0 = qRound((topo + 0.25 * linha) * pxPorMm), y1 = qRound((topo + 0.75 * linha) * pxPorMm);
            const QList<double> a = palavras(tela, y0, y1), b = palavras(papel, y0, y1);
            auto lista = [](const QList<double>& l) {
                QStringList t;
                for (double x : l) t << QString::number(x, 'f', 1);
                return t.join(QLatin1Char(','));
            };
            const QString diz = QStringLiteral("%1 mm: tela %2, pdf %3").arg(topo).arg(lista(a), lista(b));
            QVERIFY2(a.size() == b.size(), qPrintable(diz));
            for (int i = 0; i < a.size(); ++i) QVERIFY2(qAbs(a[i] - b[i]) <= 1.5, qPrintable(diz));
            contadas += int(a.size());
        }
        QVERIFY(contadas > 30);
        j.close();
    }

    void imagemDaPaginaDesenhaOConteudo() {
        auto t = tabela(linhas({QStringLiteral("A")}, {3}));
        Relatorio r;
        monta(r, t.get());
        const QImage img = imagemDaPagina(r.gera(), 0, 50);
        QCOMPARE(img.width(), qRound(210 / 25.4 * 50));
        int escuros = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) ++escuros;
        QVERIFY(escuros > 200);
    }
};

QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
