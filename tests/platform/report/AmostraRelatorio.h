/*
 * Provides the fixture that the report tests share: rows of numbered materials per group, a memory
 * table loaded from them, and one report layout over that table, with a page header, one group
 * level with sums, a detail band, a summary and a page footer. Tests call linhas, pass its rows to
 * tabela, then call monta on the result before generating the report. textoPdf reads a written PDF
 * back through the external pdftotext tool, one string per page. The constants are shared so that
 * tests can find the rule, the footer and the title in the printed text.
 */
#pragma once
// A sample report as report windows build them (page header with date, product line, page number and
// title; column headings; groups with sums; summary; footer text), over a fixture table.
#include "platform/dataset/Decimal.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/GradeColunas.h"
#include "platform/report/Relatorio.h"

#include <QDate>
#include <QProcess>
#include <QStringList>
#include <memory>

namespace amostra {

using namespace Relatorios;

// The dashes serve as the column grid for the detail fields and sums (through GradeColunas) and as
// the second heading line, so the columns line up under them.
inline const QString Regua = QStringLiteral("-------------------------------------- ------ ------------- ----------");
inline const QString Rodape = QStringLiteral("Almoxarifado Central - Rua das Flores, 120");
inline const QString Titulo = QStringLiteral("Relação dos Materiais por Grupo");
// A fixed print date keeps the header text the same on every run.
inline const QDate DataImpressao(2024, 2, 1);

// An invalid validade leaves the date field unset in the table.
struct Linha { QString grupo; QString material; qint64 numero; Decimal qtd; QDate validade; };

inline std::unique_ptr<TabelaMemoria> tabela(const std::vector<Linha>& linhas) {
    auto t = std::make_unique<TabelaMemoria>(QStringLiteral("RelMemTable"));
    t->defineCampos({
        {QStringLiteral("T06_Grupo"), TipoCampo::Texto, 30, {}, {}, {}},
        {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
        {QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, QStringLiteral("000000"), {}},
        {QStringLiteral("T05_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
        {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}},
    });
    // The table is opened before rows are added; each row is then built with adiciona, its values
    // set, and grava called.
    t->abre();
    for (const Linha& l : linhas) {
        t->adiciona();
        t->defineValor(u"T06_Grupo", l.grupo);
        t->defineValor(u"T04_Material", l.material);
        t->defineValor(u"T04_NumMaterial", l.numero);
        t->defineValor(u"T05_Qtd", QVariant::fromValue(l.qtd));
        if (l.validade.isValid()) t->defineValor(u"T05_Validade", l.validade);
        t->grava();
    }
    // Moves back to the first row, so the report reads the table from its start.
    t->primeiro();
    return t;
}

// `n` rows per group, groups in order; quantities 1,25 x (row number).
inline std::vector<Linha> linhas(const QStringList& grupos, const std::vector<int>& n) {
    std::vector<Linha> r;
    // num runs on across groups, so material numbers are unique and consecutive over the whole
    // list; n needs at least one entry per group.
    qint64 num = 1;
    for (int g = 0; g < grupos.size(); ++g)
        for (int i = 0; i < n[size_t(g)]; ++i, ++num)
            r.push_back({grupos[g], QStringLiteral("Material %1 de %2").arg(num).arg(grupos[g]), num,
                         Decimal::deEscalado(num * 1250000), QDate(2025, 1, 1).addDays(int(num))});
    return r;
}

// The template's page header and footer, then the groups, detail and summary.
inline void monta(Relatorio& r, TabelaMemoria* dados, bool mantemJunto = false, bool novaPagina = false) {
    const Fonte c9 = Fonte::courier(9), c10 = Fonte::courier(10);
    // 186 mm is the width of the rules and heading lines; the date and page variables end at 130 +
    // 56 = 186.
    const double largura = 186;
    r.dataImpressao = DataImpressao;
    r.nomeDocumento = Titulo;

    Banda& cab = r.cabecalhoPagina();
    cab.altura = 26;
    cab.adicionaLinha(QStringLiteral("ppLine1"), QRectF(0, 0, largura, 0), 1.5);
    cab.adicionaVariavel(QStringLiteral("ppReport1Calc2"), QRectF(130, 1, 56, 4.2), VariavelSistema::Variavel::DataImpressao, c10);
    cab.adicionaRotulo(QStringLiteral("ppSistema"), QRectF(0, 5.2, 100, 4), QStringLiteral("Vorrelo 1.5"), c9);
    cab.adicionaVariavel(QStringLiteral("ppReport1Calc3"), QRectF(130, 5.2, 56, 4.2), VariavelSistema::Variavel::PaginaNdeM, c10);
    cab.adicionaRotulo(QStringLiteral("ppRelator"), QRectF(0, 9.6, 180, 4), Titulo, c9.comNegrito());
    cab.adicionaLinha(QStringLiteral("ppLine2"), QRectF(0, 14.2, largura, 0), 0.75);
    const GradeColunas g(Regua, c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec1"), QRectF(0, 16, largura, 4.2),
                       QStringLiteral("Nome do Material                       Número    Quantidade   Validade"), c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec2"), QRectF(0, 20.2, largura, 4.2), Regua, c10);

    // The group breaks when T06_Grupo changes, so rows must come sorted by group, as linhas gives
    // them.
    Grupo& gr = r.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = mantemJunto;
    gr.novaPagina = novaPagina;
    gr.cabecalho.altura = 6;
    gr.cabecalho.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 1, 120, 4.2), QStringLiteral("T06_Grupo"), c10.comNegrito());
    gr.rodape.altura = 6;
    gr.rodape.adicionaRotulo(QStringLiteral("ppTotGrupoRot"), QRectF(g.esquerda(0), 0.5, 60, 4.2), QStringLiteral("Total do Grupo:"), c10.comNegrito());
    // Named after ppGroup1, this sum restarts with each group; the summary's sum, with an empty
    // name, runs over the whole report.
    gr.rodape.adicionaSoma(QStringLiteral("ppTotGrupo"), g.area(2, 0, 0.5), QStringLiteral("T05_Qtd"), QStringLiteral("ppGroup1"),
                           c10.comNegrito(), Alinhamento::Direita, QStringLiteral(",0.00"));

    Banda& det = r.detalhe();
    // Each detail row takes one text line of the grid's font.
    det.altura = g.alturaLinha();
    det.adicionaCampo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det.adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita);
    det.adicionaCampo(QStringLiteral("ppQtd"), g.area(2), QStringLiteral("T05_Qtd"), c10, Alinhamento::Direita, QStringLiteral(",0.00"));
    det.adicionaCampo(QStringLiteral("ppValidade"), g.area(3), QStringLiteral("T05_Validade"), c10);

    Banda& sum = r.sumario();
    sum.altura = 8;
    sum.adicionaLinha(QStringLiteral("ppLineSum"), QRectF(0, 1, largura, 0), 0.75);
    sum.adicionaRotulo(QStringLiteral("ppTotGeralRot"), QRectF(0, 2, 60, 4.2), QStringLiteral("Total Geral:"), c10.comNegrito());
    sum.adicionaSoma(QStringLiteral("ppTotGeral"), g.area(2, 0, 2), QStringLiteral("T05_Qtd"), QString(), c10.comNegrito(),
                     Alinhamento::Direita, QStringLiteral(",0.00"));

    Banda& rod = r.rodapePagina();
    rod.altura = 6;
    rod.adicionaLinha(QStringLiteral("ppLine3"), QRectF(0, 0.5, largura, 0), 0.75);
    rod.adicionaRotulo(QStringLiteral("ppRodape"), QRectF(0, 1.2, largura, 4), Rodape, c9, Alinhamento::Centro);

    // With a null table the layout is built without data.
    if (dados) r.defineDados(dados);
}

// pdftotext -layout, one string per page.
inline QStringList textoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    // pdftotext ends each page with a form feed. Splitting on it leaves one trailing empty piece,
    // which is dropped. If the tool gives no output, the result is an empty list.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// Runs of blanks collapsed, so that column gaps compare loosely.
inline QString simplifica(const QString& s) { return s.simplified(); }

}  // namespace amostra
