// Renders a report of about 60,000 lines (some 1,000 A4 pages, groups with sums, page header and footer)
// to PDF and prints the time of each step and the peak memory of the process.
//   bench_relatorio [linhas] [arquivo.pdf]
#include "platform/dataset/Decimal.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/Documento.h"
#include "platform/report/GradeColunas.h"
#include "platform/report/Pintor.h"
#include "platform/report/Relatorio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <sys/resource.h>

using namespace Relatorios;

// ru_maxrss is the whole process's peak in kilobytes on Linux, so it includes the table build.
// Dividing by 1024 gives MB.
static double picoMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

int main(int argc, char** argv) {
    // The platform must be set before QGuiApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument gives 0 rows.
    const int linhas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60000;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("bench_relatorio.pdf"));
    QTextStream out(stdout);

    QElapsedTimer t;
    t.start();
    TabelaMemoria tab(QStringLiteral("RelMemTable"));
    tab.defineCampos({{QStringLiteral("T06_Grupo"), TipoCampo::Texto, 30, {}, {}, {}},
                      {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                      {QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, QStringLiteral("000000"), {}},
                      {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}},
                      {QStringLiteral("T05_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
                      {QStringLiteral("T05_Custo"), TipoCampo::Decimal, 0, {}, {}, {}},
                      {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}}});
    tab.abre();
    tab.iniciaAtualizacao();
    for (int i = 0; i < linhas; ++i) {
        tab.adiciona();
        // i / 600 gives the group number zero-padded to three digits. Rows 0–599 are "Grupo 000"
        // and 600–1199 are "Grupo 001", so 60,000 rows make 100 groups in key order.
        tab.defineValor(u"T06_Grupo", QStringLiteral("Grupo %1").arg(i / 600, 3, 10, QLatin1Char('0')));
        tab.defineValor(u"T04_Material", QStringLiteral("Material de almoxarifado número %1").arg(i));
        tab.defineValor(u"T04_NumMaterial", i + 1);
        tab.defineValor(u"T05_Lote", QStringLiteral("L%1").arg(i % 977));
        // The quantity cycles every 1,000 rows and the cost every 313 rows, both built from scaled
        // integers.
        tab.defineValor(u"T05_Qtd", QVariant::fromValue(Decimal::deEscalado(qint64(i % 1000) * 1250)));
        tab.defineValor(u"T05_Custo", QVariant::fromValue(Decimal::deEscalado(qint64(i % 313) * 3333)));
        tab.defineValor(u"T05_Validade", QDate(2025, 1, 1).addDays(i % 700));
        tab.grava();
    }
    tab.terminaAtualizacao();
    // restart returns the elapsed milliseconds and restarts the timer, so table preparation stays
    // out of the pagination figure.
    const double tTabela = t.restart() / 1000.0;

    Relatorio r;
    const Fonte c9 = Fonte::courier(9), c10 = Fonte::courier(10);
    // The pattern has six dash runs, and the detail band below uses g.area(0) to g.area(5).
    const GradeColunas g(QStringLiteral("------------------------------------- ------ ---------- ----------- ----------- ----------"), c10);
    r.nomeDocumento = QStringLiteral("Relação de teste");
    Banda& cab = r.cabecalhoPagina();
    // The header's elements reach y = 16 + 4.2 = 20.2, which is within this height of 22.
    cab.altura = 22;
    cab.adicionaLinha({}, QRectF(0, 0, 186, 0), 1.5);
    cab.adicionaVariavel({}, QRectF(130, 1, 56, 4.2), VariavelSistema::Variavel::DataImpressao, c10);
    cab.adicionaRotulo({}, QRectF(0, 5.2, 100, 4), QStringLiteral("Vorrelo 1.5"), c9);
    cab.adicionaVariavel({}, QRectF(130, 5.2, 56, 4.2), VariavelSistema::Variavel::PaginaNdeM, c10);
    // r.nomeDocumento must already be set, since its current value is what is passed as the label
    // text.
    cab.adicionaRotulo({}, QRectF(0, 9.6, 180, 4), r.nomeDocumento, c9.comNegrito());
    cab.adicionaLinha({}, QRectF(0, 14.2, 186, 0));
    cab.adicionaRotulo({}, QRectF(0, 16, 186, 4.2), QStringLiteral("Nome do Material                      Número Lote           Quantidade       Custo   Validade"), c10);
    // "G" is the name the group-footer sum refers to, while the summary sum passes an empty name.
    Grupo& gr = r.adicionaGrupo(QStringLiteral("G"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = false;
    gr.cabecalho.altura = 5;
    gr.cabecalho.adicionaCampo({}, QRectF(0, 0.5, 100, 4.2), QStringLiteral("T06_Grupo"), c10.comNegrito());
    gr.rodape.altura = 5;
    gr.rodape.adicionaRotulo({}, QRectF(0, 0.5, 60, 4.2), QStringLiteral("Total do Grupo:"), c10.comNegrito());
    // Column 3 is the one the detail band gives T05_Qtd, and the sum uses the same ",0.00" format.
    gr.rodape.adicionaSoma({}, g.area(3, 0, 0.5), QStringLiteral("T05_Qtd"), QStringLiteral("G"), c10.comNegrito(), Alinhamento::Direita, QStringLiteral(",0.00"));
    Banda& d = r.detalhe();
    // The detail height comes from the grid, so each data row takes one grid line.
    d.altura = g.alturaLinha();
    d.adicionaCampo({}, g.area(0), QStringLiteral("T04_Material"), c10);
    d.adicionaCampo({}, g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita);
    d.adicionaCampo({}, g.area(2), QStringLiteral("T05_Lote"), c10);
    d.adicionaCampo({}, g.area(3), QStringLiteral("T05_Qtd"), c10, Alinhamento::Direita, QStringLiteral(",0.00"));
    d.adicionaCampo({}, g.area(4), QStringLiteral("T05_Custo"), c10, Alinhamento::Direita, QStringLiteral(",0.00"));
    d.adicionaCampo({}, g.area(5), QStringLiteral("T05_Validade"), c10);
    Banda& s = r.sumario();
    s.altura = 6;
    s.adicionaRotulo({}, QRectF(0, 1, 60, 4.2), QStringLiteral("Total Geral:"), c10.comNegrito());
    s.adicionaSoma({}, g.area(3, 0, 1), QStringLiteral("T05_Qtd"), {}, c10.comNegrito(), Alinhamento::Direita, QStringLiteral(",0.00"));
    Banda& rod = r.rodapePagina();
    rod.altura = 6;
    rod.adicionaLinha({}, QRectF(0, 0.5, 186, 0));
    rod.adicionaRotulo({}, QRectF(0, 1.2, 186, 4), QStringLiteral("Rodapé do relatório"), c9, Alinhamento::Centro);
    // The table is passed by address, so tab must still exist when gera runs.
    r.defineDados(&tab);

    // gera does the pagination, and gravaPdf alone is timed as the PDF step.
    const Documento doc = r.gera();
    const double tPaginacao = t.restart() / 1000.0;
    gravaPdf(doc, pdf);
    const double tPdf = t.restart() / 1000.0;

    // The "meta" goals are only printed text: the exit code is 0 whatever the figures.
    out << "linhas: " << linhas << "\n"
        << "páginas: " << doc.contaPaginas() << "\n"
        << "tabela (preparo, fora da medida): " << QString::number(tTabela, 'f', 2) << " s\n"
        << "paginação: " << QString::number(tPaginacao, 'f', 2) << " s\n"
        << "PDF: " << QString::number(tPdf, 'f', 2) << " s\n"
        << "paginação + PDF: " << QString::number(tPaginacao + tPdf, 'f', 2) << " s (meta < 10 s)\n"
        << "arquivo: " << QString::number(QFileInfo(pdf).size() / 1048576.0, 'f', 1) << " MB\n"
        << "pico de memória do processo: " << QString::number(picoMb(), 'f', 0) << " MB (meta < 300 MB)\n";
    return 0;
}
