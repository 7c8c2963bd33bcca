/*
 * Builds the item reports of entries and exits from one DefItens table. The constructor lays out
 * the filters, a grouped report with two-line item rows, and optional group footer and summary
 * totals, all from the definition's strings. TextoSQL joins the definition's SQL, the period and
 * the chosen filter's clause. Validacao loads the rows into DM->RelMemTable in the definition's
 * order, then calls Custeia to add the qTotal line value. At print time the header hook applies
 * the observation checkbox and the number formats for the run, and the detail hook sizes each item
 * row to the observation lines it really has. The constructor's vertical offsets (1.4, 0.2, line
 * height l) are repeated in the header hook, so both must change together.
 */
#include "ItensMovimento.h"

#include "shell/DataModu.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/EditData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace Relatorios;

namespace {

// Every text in these reports is Courier 10. c10n is the variant used for group keys, footer
// labels and totals.
const Fonte c10 = Fonte::courier(10);
const Fonte c10n = Fonte::courier(10, true);
// Where the headings of the definitions start their columns (laid out over the rules "------- ----------
// -------------------- ------------ ----..." and, by number, "---------- -------------------- ------------ ----...").
const int kInicios5[] = {0, 8, 19, 40, 53};
const int kInicios4[] = {0, 11, 32, 45};
// The widths of the columns before the quantity's: the document's number, its date or number, the lot code whole.
const int kLarguras5[] = {7, 10, 20};
// Only the columns before the quantity have fixed widths: three in the five-column layout, two in
// the four-column one. The quantity and name columns are sized in the constructor.
const int kLarguras4[] = {10, 20};

// Converts the definitions' UTF-8 C strings, which hold accented captions and headings.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// These are the document-number fields of entries and exits. They print right-aligned with the
// "000000" format.
bool ehNumeroDocumento(const QString& campo)
{
    return campo == QLatin1String("T12_NumEntrada") || campo == QLatin1String("T16_NumSaida");
}

// Name fields in the last column become memos, so a long name wraps instead of being cut.
bool ehNome(const QString& campo)
{
    return campo == QLatin1String("T04_Material") || campo == QLatin1String("T07_CentroCusto")
           || campo == QLatin1String("T08_Fornecedor");
}

}

TRelatorioItens::TRelatorioItens(const DefItens& def, bool saida, QWidget* pai) : TBaseRelatorio(pai), m_def(def), m_saida(saida)
{
    setObjectName(s(def.objeto));
    setWindowTitle(s(def.legenda));
    // The period filter is always added. At most one other filter follows, chosen by def.filtro,
    // and TextoSQL switches on the same value to read it.
    adicionaPeriodo();
    switch (def.filtro) {
    case DefItens::Filtro::Fornecedor: adicionaFornecedor(); break;
    case DefItens::Filtro::Material: adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras (opcional) ")); break;
    case DefItens::Filtro::Grupo: adicionaGrupo(); break;
    case DefItens::Filtro::CentroCusto: adicionaCentroCusto(); break;
    case DefItens::Filtro::Usuario: adicionaUsuario(); break;
    case DefItens::Filtro::Nenhum: break;
    }
    // The observations checkbox is read at print time by both BeforePrint hooks. The draft
    // checkbox exists only for exits, so CheckRascunho stays null for entries.
    GroupBoxObs = new QGroupBox(ScrollBoxInterno);
    GroupBoxObs->setObjectName(QStringLiteral("GroupBoxObs"));
    auto* v = new QVBoxLayout(GroupBoxObs);
    CheckObs = criaCaixa(QStringLiteral("CheckObs"), QStringLiteral("Imprimir observações"), false);
    v->addWidget(CheckObs);
    if (saida) {
        CheckRascunho = criaCaixa(QStringLiteral("CheckRascunho"), QStringLiteral("Modo rascunho (não calcula custo médio)"), true);
        v->addWidget(CheckRascunho);
    }
    adicionaFiltro(GroupBoxObs);

    // ---- the report ----
    // The codes whole, the quantity and what stands under it as wide as their largest; the name wraps.
    const bool n4 = def.porNumero;
    // The quantity column comes right after the fixed columns (index 2 of 4, or 3 of 5), and the
    // name column is always last, hence colunas = colQtd + 2.
    const int colQtd = n4 ? 2 : 3;
    const QString titulos = s(def.titulos);
    const int* inicios = n4 ? kInicios4 : kInicios5;
    const int colunas = colQtd + 2;
    auto titulo = [&](int c) {
        // Each heading is the slice of titulos between its start and the next column's start; with
        // kInicios5, column 1 is mid(8, 11). The last column takes everything from its start, and
        // trailing spaces are chopped.
        QString t = c + 1 < colunas ? titulos.mid(inicios[c], inicios[c + 1] - inicios[c]) : titulos.mid(inicios[c]);
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    // The quantity column must also fit what stands under it. That is a total's width when the
    // second line shows qTotal, otherwise a value's width, whichever of those and the quantity's
    // width is larger.
    const bool valorLinha = QLatin1String(def.linha2[colQtd]) == QLatin1String("qTotal");
    std::vector<Coluna> cs;
    for (int c = 0; c < colQtd; ++c)
        cs.push_back(Coluna::fixa(titulo(c), (n4 ? kLarguras4 : kLarguras5)[c]));
    cs.push_back(Coluna::figura(titulo(colQtd), std::max(CaracteresQtd(), valorLinha ? CaracteresTotal() : CaracteresValor())));
    cs.push_back(Coluna::nome(titulo(colQtd + 1), 12));
    // Every item position below comes from this grid; g.area(c, linha) is the cell of column c on
    // item line linha.
    const GradeColunas g(cs, CaracteresLinha, c10);
    const double l = g.alturaLinha();

    // There is a single group keyed on def.chave. The footer sums below pass gr.nome to tie them
    // to it.
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), s(def.chave));
    gr.novaPagina = def.novaPagina;
    gr.mantemJunto = def.mantemJunto;
    Banda& gc = gr.cabecalho;
    gc.nome = QStringLiteral("ppGroupHeaderBand1");
    // The rule above each group is heavier for exits (1.5) than for entries (0.5).
    gc.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), saida ? 1.5 : 0.5);
    const QString chave = s(def.chave);
    double y = 1.4;
    // In the four-column layout the key takes only column 0 and the two observation lines sit to
    // its right, so the header grows by two lines. In the five-column layout the key spans the
    // full width and the observations go under each item instead.
    if (n4) {
        // the document's number, with its observations beside it
        gc.adicionaCampo(QStringLiteral("ppChave"), QRectF(0, y, g.largura(0), l), chave, c10n, Alinhamento::Esquerda,
                         QStringLiteral("000000"));
        gc.adicionaCampo(QStringLiteral("ppObs1"), QRectF(g.esquerda(1), y, LarguraUtil - g.esquerda(1), l), campoObs1(), c10.comItalico());
        gc.adicionaCampo(QStringLiteral("ppObs2"), QRectF(g.esquerda(1), y + l, LarguraUtil - g.esquerda(1), l), campoObs2(),
                         c10.comItalico());
        y += 2 * l;
    } else {
        gc.adicionaCampo(QStringLiteral("ppChave"), QRectF(0, y, LarguraUtil, l), chave, c10n, Alinhamento::Esquerda,
                         ehNumeroDocumento(chave) ? QStringLiteral("000000") : QString());
        y += l;
    }
    // The column headings go 0.2 under the key. The resulting height is saved because the header
    // hook shrinks it by one line when observations are off.
    gc.altura = adicionaTitulosColunas(gc, y + 0.2, g.titulos(), g.regua()) + 0.2;
    m_alturaCabecalhoGrupo = gc.altura;

    Banda* det = ppReport1DetailBand1();
    // The band holds two item lines plus 0.4. The five-column observation lines below start
    // hidden, and the detail hook grows the band for each one it shows.
    det->altura = 2 * l + 0.4;
    for (int linha = 0; linha < 2; ++linha)
        for (int c = 0; c < colunas; ++c) {
            const QString campo = s(linha == 0 ? def.linha1[c] : def.linha2[c]);
            if (campo.isEmpty())
                continue;
            // Item names are the field without its four-character table prefix, with "2" added on
            // the second line: T04_Material gives ppMaterial, or ppMaterial2.
            QString nome = QStringLiteral("pp") + campo.mid(4) + (linha ? QStringLiteral("2") : QString());
            if (c == colQtd)
                nome = linha == 0 ? QStringLiteral("ppQtd") : (saida ? QStringLiteral("ppTotal") : QStringLiteral("ppValor"));
            const QRectF a = g.area(c, linha);
            if (c == colunas - 1 && ehNome(campo)) {
                det->adicionaMemo(nome, a, campo, c10);
            } else {
                const bool numero = c == colQtd || ehNumeroDocumento(campo);
                det->adicionaCampo(nome, a, campo, c10, numero ? Alinhamento::Direita : Alinhamento::Esquerda,
                                   ehNumeroDocumento(campo) ? QStringLiteral("000000") : QString());
            }
        }
    if (!n4) {
        // The observation lines start under the item's two lines and run from column 1 to the
        // right edge. Both start hidden, and the detail hook decides per row.
        const QRectF obs(g.esquerda(1), 2 * l, LarguraUtil - g.esquerda(1), l);
        det->adicionaCampo(QStringLiteral("ppObs1"), obs, campoObs1(), c10.comItalico())->visivel = false;
        det->adicionaCampo(QStringLiteral("ppObs2"), obs.translated(0, l), campoObs2(), c10.comItalico())->visivel = false;
    }
    det->antesDeImprimir = [this](const ContextoBanda&) { ppReport1DetailBand1BeforePrint(); };

    // ---- group footer and summary ----
    // A total's label ends before the lot column (or after its own text, when longer); the total takes the
    // rest up to the right of the quantity column, so that a large total never reaches its label.
    const double passo = g.larguraCaractere();
    auto areaRotulo = [&](const QString& rotulo, int linha, double topo) {
        // A label ends one character before the column ahead of the quantity, or at its own length
        // if that is farther. "Total Geral:" is 12 characters, so it ends at 12 × passo whenever
        // that column starts left of 13 × passo.
        const double fim = std::max(g.esquerda(colQtd - 1) - passo, rotulo.size() * passo);
        return QRectF(0, topo + linha * l, fim, l);
    };
    auto areaTotal = [&](const QString& rotulo, int linha, double topo) {
        const double inicio = areaRotulo(rotulo, 0, 0).right() + passo;
        return QRectF(inicio, topo + linha * l, g.direita(colQtd) - inicio, l);
    };
    if (def.rodape != DefItens::Rodape::Nenhum) {
        Banda& gf = gr.rodape;
        gf.nome = QStringLiteral("ppGroupFooterBand1");
        const QString rotulo = s(def.rotuloRodape);
        // The ===== rule sits in the quantity column on the footer's first line, under the group's
        // last quantity.
        gf.adicionaRotulo(QStringLiteral("ppIgual"), g.area(colQtd), QStringLiteral("============"), c10n, Alinhamento::Direita);
        gf.adicionaRotulo({}, areaRotulo(rotulo, 1, 0), rotulo, c10n, Alinhamento::Direita);
        // QtdValor puts the quantity sum beside the label and the value sum one line lower. The
        // other footer shows only the value sum beside the label.
        if (def.rodape == DefItens::Rodape::QtdValor) {
            gf.adicionaSoma(QStringLiteral("ppSomaQtd"), areaTotal(rotulo, 1, 0), campoQtd(), gr.nome, c10n);
            gf.adicionaSoma(QStringLiteral("ppSomaTotal"), areaTotal(rotulo, 2, 0), QStringLiteral("qTotal"), gr.nome, c10n);
            gf.altura = 3 * l + 0.6;
        } else {
            gf.adicionaSoma(QStringLiteral("ppSomaTotal"), areaTotal(rotulo, 1, 0), QStringLiteral("qTotal"), gr.nome, c10n);
            gf.altura = 2 * l + 0.6;
        }
    }
    Banda* sum = ppSummaryBand1();
    sum->nome = QStringLiteral("ppSummaryBand1");
    // Valor is one unruled line at 0.8. The other summaries frame one or two total lines between
    // two rules. For example, TotalQtdValor puts the quantity on the label's line at 1.2, the
    // value one line lower, and the lower rule at 1.8 + 2l.
    if (def.sumario == DefItens::Sumario::Valor) {
        const QString rotulo = QStringLiteral("Valor Total:");
        sum->adicionaRotulo({}, areaRotulo(rotulo, 0, 0.8), rotulo, c10n, Alinhamento::Direita);
        sum->adicionaSoma(QStringLiteral("ppTotGeral"), areaTotal(rotulo, 0, 0.8), QStringLiteral("qTotal"), QString(), c10n);
        sum->altura = l + 1.6;
    } else {
        const int linhas = def.sumario == DefItens::Sumario::TotalQtdValor ? 2 : 1;
        const QString rotulo = QStringLiteral("Total Geral:");
        sum->adicionaLinha(QStringLiteral("ppLineSum1"), QRectF(0, 0.6, LarguraUtil, 0), 0.5);
        sum->adicionaRotulo({}, areaRotulo(rotulo, 0, 1.2), rotulo, c10n, Alinhamento::Direita);
        if (linhas == 2)
            sum->adicionaSoma(QStringLiteral("ppTotQtd"), areaTotal(rotulo, 0, 1.2), campoQtd(), QString(), c10n);
        sum->adicionaSoma(QStringLiteral("ppTotGeral"), areaTotal(rotulo, linhas - 1, 1.2), QStringLiteral("qTotal"), QString(), c10n);
        sum->adicionaLinha(QStringLiteral("ppLineSum2"), QRectF(0, 1.8 + linhas * l, LarguraUtil, 0), 0.5);
        sum->altura = 2.4 + linhas * l;
    }
}

// Exits read the quantity from T17 and the observations from T16; entries read them from T13 and
// T12. The footer and summary sums and both hooks use these names.
QString TRelatorioItens::campoQtd() const { return m_saida ? QStringLiteral("T17_Qtd") : QStringLiteral("T13_Qtd"); }
QString TRelatorioItens::campoObs1() const { return m_saida ? QStringLiteral("T16_Obs1") : QStringLiteral("T12_Obs1"); }
QString TRelatorioItens::campoObs2() const { return m_saida ? QStringLiteral("T16_Obs2") : QStringLiteral("T12_Obs2"); }

QString TRelatorioItens::TextoSQL() const
{
    // The definition's SQL ends at the start-date comparison, so the period text follows it
    // directly, then the clause of the filter chosen in the constructor.
    QString sql = s(m_def.texto) + periodoSql(s(m_def.meio));
    const QString clausula = s(m_def.clausula);
    switch (m_def.filtro) {
    case DefItens::Filtro::Fornecedor: sql += clausulaCombo(frLookupFornec, clausula); break;
    case DefItens::Filtro::Material: sql += clausulaMaterial(clausula, true); break;
    case DefItens::Filtro::Grupo: sql += clausulaCombo(frLookupGrupo, clausula); break;
    case DefItens::Filtro::CentroCusto: sql += clausulaCombo(frLookupCenCusto, clausula); break;
    case DefItens::Filtro::Usuario: sql += clausulaCombo(frLookupUsuario, clausula); break;
    case DefItens::Filtro::Nenhum: break;
    }
    return sql;
}

bool TRelatorioItens::Validacao()
{
    qint64 material = 0;
    // A material filter that is not confirmed stops the run before the period is even checked.
    if (!materialConfirmado(&material))
        return false;
    // The SQL is read from the filter controls before the period check, and the load below
    // captures it.
    const QString sql = TextoSQL();
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    return executaValidacao(frData1, [&] {
        // Rows are loaded in the definition's order, then the line value is added, then the table
        // is moved to its first row. An empty result skips that last step.
        carrega(sql, s(m_def.ordem));
        Custeia();
        if (!DM->RelMemTable.vazia())
            DM->RelMemTable.primeiro();
    });
}

void TRelatorioItens::Custeia()
{
    // Adds qTotal as the product of each row's T13_Qtd and T13_Valor. All footer and summary value
    // sums read qTotal.
    DM->RelMemTable.defineProduto(u"qTotal", u"T13_Qtd", u"T13_Valor");
}

void TRelatorioItens::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // Observation visibility is set once per run here. In the five-column layout the detail hook
    // then decides again for every row.
    const bool obs = CheckObs->isChecked();
    ppReport1.item(QStringLiteral("ppObs1"))->visivel = obs;
    ppReport1.item(QStringLiteral("ppObs2"))->visivel = obs;
    if (m_def.porNumero) {
        // the second observation line of the group header is left out with the observations
        const double l = Metricas::de(c10).alturaLinha();
        Banda& gc = ppReport1.grupo(QStringLiteral("ppGroup1"))->cabecalho;
        // With observations off only one line is removed, the second observation line, since the
        // first shares the key's line. The headings ppCabec1 and ppCabec2 move up by the same
        // amount; their tops repeat the constructor's 1.4 + 2l + 0.2, and n[7], the last character
        // of the name, gives ppCabec2 one extra line.
        const double falta = obs ? 0 : l;
        gc.altura = m_alturaCabecalhoGrupo - falta;
        for (const char* n : {"ppCabec1", "ppCabec2"}) {
            Item* i = ppReport1.item(QString::fromLatin1(n));
            i->area.moveTop(1.4 + 2 * l + 0.2 - falta + (n[7] == '2' ? l : 0));
        }
    }
    // Quantities and values get their display formats by item name, so renaming an item in the
    // constructor must be matched here.
    for (const auto& n : {QStringLiteral("ppQtd"), QStringLiteral("ppSomaQtd"), QStringLiteral("ppTotQtd")})
        defineFormato(n, formatoQtd());
    for (const auto& n : {QStringLiteral("ppValor"), QStringLiteral("ppTotal"), QStringLiteral("ppSomaTotal"), QStringLiteral("ppTotGeral")})
        defineFormato(n, formatoVal());
    ppRelator()->texto = s(m_def.titulo) + periodoTitulo();
}

void TRelatorioItens::ppReport1DetailBand1BeforePrint()
{
    // In the four-column layout the observations live in the group header, so the rows keep their
    // fixed height.
    if (m_def.porNumero)
        return;
    // the observation lines that are filled, under the item, when asked for
    const TabelaMemoria& t = DM->RelMemTable;
    const double l = Metricas::de(c10).alturaLinha();
    Item* o1 = ppReport1.item(QStringLiteral("ppObs1"));
    Item* o2 = ppReport1.item(QStringLiteral("ppObs2"));
    const bool obs = CheckObs->isChecked();
    // An observation line shows only when asked for and when its field is not blank after
    // trimming.
    o1->visivel = obs && !t.comoTexto(campoObs1()).trimmed().isEmpty();
    o2->visivel = obs && !t.comoTexto(campoObs2()).trimmed().isEmpty();
    // When the first line is hidden the second moves into its place: obs2 sits at 3l under a shown
    // obs1, or at 2l alone.
    o2->area.moveTop((o1->visivel ? 3 : 2) * l);
    // The height follows the visible lines: both shown gives 4l + 0.4, one gives 3l + 0.4, and
    // none gives the constructor's 2l + 0.4.
    ppReport1DetailBand1()->altura = (2 + int(o1->visivel) + int(o2->visivel)) * l + 0.4;
}
