/*
 * Builds the material stock reports: a stock card per material listing its lots, and four lists by
 * group (minimum stock, purchase suggestion, total stock cost, materials without stock). Each
 * constructor lays out its bands on a GradeColunas grid in Courier 10. TextoSQL appends the user's
 * filter to a fixed query, and Validacao loads the rows into DM->RelMemTable through
 * executaValidacao. The before-print handlers then set number formats and fill values the query
 * does not give. Handlers reach items by the names given in the constructors, so a renamed item
 * must be renamed in both places.
 */
#include "T04_MATE_Estoque.h"

#include "registers/Frame_Material.h"
#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Relatorios;

namespace {

// One row per lot of each non-deleted material, with its group name, the lot's balance (entries
// minus exits) and its entered cost (entries times cost). The text ends inside the Where, so
// clauses starting with "and" can be appended.
const QString kFicha = QStringLiteral(
    "Select T04.*, T05.*, T06_Grupo,             (T05_Entradas - T05_Saidas) as T05_Saldo,  (T05_Entradas * T05_Custo ) "
    "as T05_TCusto From T04_MATE T04, T06_GRUP, T05_LOTE T05  Where T04_Exclusao is Null          and T05_Exclusao is "
    "Null          and T04_NumGrupo   = T06_NumGrupo and T04_NumMaterial = T05_NumMaterial ");

// Each material's balance is a subquery over its non-deleted lots; Coalesce turns a material with
// no lots into a balance of 0 rather than null, so it is still compared with the minimum.
const QString kEtqMin = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo, T04_EstqMinimo, (Select   "
    "Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and     "
    "    T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP        Where T04_Exclusao is Null       and "
    "T04_Saldo < T04_EstqMinimo and T04_NumGrupo = T06_NumGrupo    ");

// Same rows as the minimum-stock query, plus T04_EstqIdeal, which the detail handler needs to work
// out the suggestion.
const QString kSugest = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo, T04_EstqMinimo, T04_EstqIdeal,  "
    "(Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = "
    "T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP        Where "
    "T04_Exclusao is Null       and T04_Saldo < T04_EstqMinimo and T04_NumGrupo = T06_NumGrupo    ");

// Average cost is the sum of entries times cost over the sum of entries, rounded to 5 decimals.
// NullIf turns zero entries into a null division, and Coalesce makes that 0. Example: lots of 10
// at 2 and 30 at 4 give (20 + 120) / 40 = 3.5. T04_Total comes back as 0 and is filled later as
// balance times average cost.
const QString kCusto = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   "
    "Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and     "
    "    T05_Exclusao is Null) as T04_Saldo,    (Select   Coalesce(Round( Sum(T05_Entradas * T05_Custo) / "
    "NullIf(Sum(T05_Entradas), 0), 5) ,0.00000)   From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and   "
    "T05_Exclusao is Null) as T04_CustoMedio,     0.00000 as T04_Total    From T04_MATE, T06_GRUP  Where not "
    "T04_Desativado and T04_Exclusao is Null and T04_NumGrupo = T06_NumGrupo ");

// Non-deactivated, non-deleted materials whose summed lot balance is exactly 0, including
// materials with no lots.
const QString kSemEtq = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   "
    "Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and     "
    "    T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP  Where not T04_Desativado and T04_Exclusao is "
    "Null and T04_Saldo    = 0     and T04_NumGrupo = T06_NumGrupo ");

// The group filter: clausulaCombo appends the group chosen in the lookup after this text.
const QString kClausulaGrupo = QStringLiteral("and T04_NumGrupo = ");
// The weight as the materials register shows it: up to 3 decimals, thousands separated.
const QString kFormatoPeso = QStringLiteral(",0.###");
// Sort order passed to carrega for the group reports: group name first, then material name.
const QString kOrdemGrupo = QStringLiteral("T06_Grupo;T04_Material:N");

const Fonte c10 = Fonte::courier(10);
const Fonte c10n = Fonte::courier(10, true);

// Courier is monospaced, so one character width times a column index gives an x position. These
// helpers ask Metricas again on each call.
double alturaLinha() { return Metricas::de(c10).alturaLinha(); }
double caractere() { return Metricas::de(c10).larguraCaractere(); }

// A label of `n` characters' width at character column `col` of line `linha`.
QRectF celula(int col, int n, double topo, int linha = 0)
{
    // Example: celula(10, 30, 1.6, 2) starts 10 characters from the left, 1.6 + 2 line heights
    // down, and is 30 characters wide and one line high.
    return QRectF(col * caractere(), topo + linha * alturaLinha(), n * caractere(), alturaLinha());
}

}

// =============================================================================================
// Stock card

TFormT04_MATE_Ficha1::TFormT04_MATE_Ficha1(QWidget* pai) : TBaseRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Ficha1"));
    setWindowTitle(QStringLiteral("Ficha do Material"));
    // Adds the optional field where the user types a material number or bar code; it is checked in
    // Validacao.
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras (opcional)"));

    // The template's ppLine2 is hidden on this report; the group header draws its own rule
    // instead.
    ppReport1.item<Linha>(QStringLiteral("ppLine2"))->visivel = false;
    // the lot code whole, the figures as wide as their largest; the place gives way (it wraps)
    const GradeColunas g({Coluna::fixa(QStringLiteral("Lote"), 20), Coluna::fixa(QStringLiteral("Validade"), 10),
                          Coluna::nome(QStringLiteral("Local"), 10), ColunaSomaQtd(QStringLiteral("Entradas/Saídas")),
                          Coluna::figura(QStringLiteral("Saldo/Custo Médio"), std::max(CaracteresSomaQtd(), CaracteresValor()))},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();

    // The card repeats for every material: this group breaks on T04_NumMaterial, and its header
    // carries the material's data and the column headings.
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T04_NumMaterial"));
    gr.mantemJunto = true;
    Banda& cab = gr.cabecalho;
    cab.nome = QStringLiteral("ppGroupHeaderBand1");
    cab.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), 1.0);
    // Top of the material data, just under the group's rule at 0.6.
    const double t = 1.6;
    cab.adicionaRotulo(QStringLiteral("ppRotMaterial"), celula(0, 10, t), QStringLiteral("Material:"), c10);
    // The name fills the rest of the line after the 10-character caption. Its height is set per
    // material by the header handler.
    Memo* nome = cab.adicionaMemo(QStringLiteral("ppMaterial"), QRectF(10 * caractere(), t, LarguraUtil - 10 * caractere(), l),
                                  QStringLiteral("T04_Material"), c10n);
    nome->estica = false;   // its height follows the lines of the name (see the handler), the rest moves down
    // Writes one line of two caption/value pairs at character columns 0, 10, 41 and 57. Each item
    // is named after its field minus the 4-character prefix, e.g. "T04_EstqMinimo" becomes
    // "ppEstqMinimo", the name the header handler formats. Each item's starting top is kept so it
    // can be moved below a long name.
    auto par = [&](int linha, const QString& r1, const QString& f1, const QString& r2, const QString& f2,
                   const QString& formato1 = {}) {
        Item* a = cab.adicionaRotulo({}, celula(0, 10, t, linha), r1, c10);
        Item* b = cab.adicionaCampo(QStringLiteral("pp") + f1.mid(4), celula(10, 30, t, linha), f1, c10,
                                    Alinhamento::Esquerda, formato1);
        Item* c = cab.adicionaRotulo({}, celula(41, 16, t, linha), r2, c10);
        Item* d = cab.adicionaCampo(QStringLiteral("pp") + f2.mid(4), celula(57, 30, t, linha), f2, c10);
        for (Item* i : {a, b, c, d})
            m_abaixoDoNome.push_back({i, i->area.top()});
    };
    // The number is zero-padded to six digits, e.g. 42 prints as 000042.
    par(1, QStringLiteral("Número .:"), QStringLiteral("T04_NumMaterial"), QStringLiteral("Cód. Barras:"),
        QStringLiteral("T04_CodBarra"), QStringLiteral("000000"));
    par(2, QStringLiteral("Unidade :"), QStringLiteral("T04_Unidade"), QStringLiteral("Grupo .....:"), QStringLiteral("T06_Grupo"));
    par(3, QStringLiteral("Peso ...:"), QStringLiteral("T04_Peso"), QStringLiteral("Estoque Mínimo:"),
        QStringLiteral("T04_EstqMinimo"));
    par(4, QStringLiteral("NCM ....:"), QStringLiteral("T04_NCM"), QStringLiteral("Estoque Ideal:"), QStringLiteral("T04_EstqIdeal"));
    {
        Item* a = cab.adicionaRotulo({}, celula(0, 10, t, 5), QStringLiteral("Obs ....:"), c10);
        Item* b = cab.adicionaCampo(QStringLiteral("ppObs1"), celula(10, 77, t, 5), QStringLiteral("T04_Obs1"), c10.comItalico());
        Item* c = cab.adicionaCampo(QStringLiteral("ppObs2"), celula(10, 77, t, 6), QStringLiteral("T04_Obs2"), c10.comItalico());
        for (Item* i : {a, b, c})
            m_abaixoDoNome.push_back({i, i->area.top()});
    }
    const double h = t + 7 * l + 0.6;
    Rotulo* c1 = cab.adicionaRotulo(QStringLiteral("ppCabec1"), QRectF(0, h, LarguraUtil, l),
                                    g.titulos(), c10);
    Rotulo* c2 = cab.adicionaRotulo(QStringLiteral("ppCabec2"), QRectF(0, h + l, LarguraUtil, l), g.regua(), c10);
    // The headings also move down with a long name, like the data above them.
    m_abaixoDoNome.push_back({c1, c1->area.top()});
    m_abaixoDoNome.push_back({c2, c2->area.top()});
    // The header's height for a one-line name is kept apart. The handler always adds to this base,
    // so heights do not build up from one material to the next.
    m_alturaCabecalhoGrupo = h + 2 * l + 0.2;
    cab.altura = m_alturaCabecalhoGrupo;
    cab.antesDeImprimir = [this](const ContextoBanda&) { ppGroupHeaderBand1BeforePrint(); };

    Banda* det = ppReport1DetailBand1();
    // Two lines per lot: entries and balance on the first, exits and cost under them on the
    // second.
    det->altura = 2 * l + 0.4;
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(0), QStringLiteral("T05_Lote"), c10n);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(1), QStringLiteral("T05_Validade"), c10);
    // the place whole: it wraps onto the lot's second line (and further, the band growing) rather than being cut
    det->adicionaMemo(QStringLiteral("ppLocal"), g.area(2), QStringLiteral("T05_Local"), c10);
    det->adicionaCampo(QStringLiteral("ppEntradas"), g.area(3), QStringLiteral("T05_Entradas"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(4), QStringLiteral("T05_Saldo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppSaidas"), g.area(3, 1), QStringLiteral("T05_Saidas"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(4, 1), QStringLiteral("T05_Custo"), c10, Alinhamento::Direita);

    Banda& rod = gr.rodape;
    rod.nome = QStringLiteral("ppGroupFooterBand1");
    // The footer holds a rule over the two figure columns, then entries total and balance total,
    // then exits total and average cost.
    rod.altura = 3 * l + 0.6;
    rod.adicionaRotulo(QStringLiteral("ppRegua"), QRectF(g.esquerda(3), 0, g.direita(4) - g.esquerda(3), l),
                       g.regua(3, 4), c10n);
    // Sums scoped to this group's name restart at each material.
    const QString grupo = gr.nome;
    rod.adicionaSoma(QStringLiteral("ppTotEntradas"), g.area(3, 1), QStringLiteral("T05_Entradas"), grupo, c10n);
    rod.adicionaSoma(QStringLiteral("ppTotSaldo"), g.area(4, 1), QStringLiteral("T05_Saldo"), grupo, c10n);
    rod.adicionaSoma(QStringLiteral("ppTotSaidas"), g.area(3, 2), QStringLiteral("T05_Saidas"), grupo, c10n);
    // The average cost is text set by the footer handler. The hidden cost sum in the same place
    // only feeds that handler.
    rod.adicionaRotulo(QStringLiteral("ppCustoMedio"), g.area(4, 2), QString(), c10n, Alinhamento::Direita);
    rod.adicionaSoma(QStringLiteral("ppTotTCusto"), g.area(4, 2), QStringLiteral("T05_TCusto"), grupo, c10n)->visivel = false;
    rod.antesDeImprimir = [this](const ContextoBanda&) { ppGroupFooterBand1BeforePrint(); };
}

QString TFormT04_MATE_Ficha1::TextoSQL() const
{
    // The base stock-card query, with the material filter appended.
    return kFicha + clausulaMaterial(QStringLiteral("and T04_NumMaterial = "), false);
}

bool TFormT04_MATE_Ficha1::Validacao()
{
    qint64 material = 0;
    // Nothing is loaded unless the material entry is confirmed.
    if (!materialConfirmado(&material))
        return false;
    // The SQL is built before executaValidacao so the lambda only loads it.
    const QString sql = TextoSQL();
    return executaValidacao(BotaoVisualiza, [&] {
        // Lots are listed by material name, then by lot.
        carrega(sql, QStringLiteral("T04_Material;T05_Lote:N"));
        // each lot's entered value exact (the query's product is a double): the average below is exact
        DM->RelMemTable.defineProduto(u"T05_TCusto", u"T05_Entradas", u"T05_Custo");
    });
}

void TFormT04_MATE_Ficha1::ppReport1HeaderBand1BeforePrint()
{
    // The base handler runs first, then the formats. The names listed must match the items built
    // in the constructor, including the ones built by the par helper.
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    for (const char* n : {"ppEntradas", "ppSaidas", "ppSaldo", "ppTotEntradas", "ppTotSaidas", "ppTotSaldo", "ppEstqMinimo",
                          "ppEstqIdeal"})
        defineFormato(QString::fromLatin1(n), formatoQtd());
    // Weight uses its own format, not the quantity format.
    defineFormato(QStringLiteral("ppPeso"), kFormatoPeso);
    defineFormato(QStringLiteral("ppCusto"), formatoVal());
    // The printed title in the report's relator item.
    ppRelator()->texto = QStringLiteral("Ficha do Material");
}

void TFormT04_MATE_Ficha1::ppGroupHeaderBand1BeforePrint()
{
    // A long name takes several lines; what stands under it moves down by as many lines.
    Memo* nome = ppReport1.item<Memo>(QStringLiteral("ppMaterial"));
    // The current material's name is read from the loaded table, because this runs per group
    // header.
    const QString texto = DM->RelMemTable.comoTexto(u"T04_Material");
    // Counts the lines the name wraps into at the memo's width. The max keeps at least one line
    // even for an empty name.
    const int linhas = std::max<int>(1, int(Metricas::de(nome->fonte).quebra(texto, nome->area.width()).size()));
    // Example: a name wrapping to 3 lines gives an extra of 2 line heights. Every item under the
    // name moves down by that, and the header grows by the same amount.
    const double extra = (linhas - 1) * alturaLinha();
    nome->area.setHeight(linhas * alturaLinha());
    for (auto& [item, topo] : m_abaixoDoNome)
        item->area.moveTop(topo + extra);
    ppReport1.grupo(QStringLiteral("ppGroup1"))->cabecalho.altura = m_alturaCabecalhoGrupo + extra;
}

void TFormT04_MATE_Ficha1::ppGroupFooterBand1BeforePrint()
{
    // Exact decimal sums of the group's entries and entered cost (the cost made exact by
    // defineProduto in Validacao).
    const Decimal entradas = ppReport1.item<Soma>(QStringLiteral("ppTotEntradas"))->valorExato();
    const Decimal custo = ppReport1.item<Soma>(QStringLiteral("ppTotTCusto"))->valorExato();
    // Average cost is total cost over total entries, and 0 when entries are not positive. Example:
    // 10 at 2 and 30 at 4 give 140 / 40 = 3.5.
    const Decimal medio = entradas > Decimal() ? custo.dividido(entradas) : Decimal();
    // Written with the number of value decimals set in DM->vCasasDecVal.
    ppReport1.item<Rotulo>(QStringLiteral("ppCustoMedio"))->texto = numeroRotulo(medio, DM->vCasasDecVal);
}

// =============================================================================================
// Reports by group

TRelatorioMateriaisGrupo::TRelatorioMateriaisGrupo(const QString& texto, const QString& clausula, QWidget* pai)
    : TBaseRelatorio(pai), m_texto(texto), m_clausula(clausula)
{
    // The optional group filter box, holding the frLookupGrupo lookup used in TextoSQL.
    GroupBox1 = adicionaGrupo(QStringLiteral(" Filtro Opcional "), QStringLiteral("Grupo"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    definePrimeiroFoco(frLookupGrupo);
}

QString TRelatorioMateriaisGrupo::TextoSQL() const
{
    // The report's own query plus the clause built from the group chosen in the lookup.
    return m_texto + clausulaCombo(frLookupGrupo, m_clausula);
}

bool TRelatorioMateriaisGrupo::Validacao()
{
    const QString sql = TextoSQL();
    return executaValidacao(BotaoVisualiza, [&] {
        carrega(sql, kOrdemGrupo);
        // PassosExtras runs on the freshly loaded rows, inside the same validation step as the
        // load.
        PassosExtras();
    });
}

// ---------------------------------------------------------------------------------------------
namespace {

// The page header of the minimum-stock and suggestion reports: the group of the line at the top of
// the page, then (optionally a caption line and) the headings.
double cabecalhoComGrupo(Banda& cab, const QString& titulos, const QString& regua, const QString& sobreTitulo,
                         const GradeColunas& g, int colunaSobre)
{
    const double l = alturaLinha();
    // The group line starts just under the template's page header, so each page names the group of
    // its first row.
    double y = TModeloRelatorio::AlturaCabecalho + 0.4;
    cab.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, y, TModeloRelatorio::LarguraUtil, l), QStringLiteral("T06_Grupo"), c10n);
    y += l;
    // An optional caption line above one column, centred, e.g. "Estoque" above the minimum/ideal
    // and balance/suggestion figures.
    if (!sobreTitulo.isEmpty()) {
        cab.adicionaRotulo(QStringLiteral("ppSobreTitulo"), g.area(colunaSobre, 0, y), sobreTitulo, c10, Alinhamento::Centro);
        y += l;
    }
    cab.adicionaRotulo(QStringLiteral("ppCabec1"), QRectF(0, y, TModeloRelatorio::LarguraUtil, l), titulos, c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec2"), QRectF(0, y + l, TModeloRelatorio::LarguraUtil, l), regua, c10);
    // The band's height ends 0.4 below the two heading lines.
    cab.altura = y + 2 * l + 0.4;
    return cab.altura;
}

}

TFormT04_MATE_EtqMin::TFormT04_MATE_EtqMin(QWidget* pai) : TRelatorioMateriaisGrupo(kEtqMin, kClausulaGrupo, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_EtqMin"));
    setWindowTitle(QStringLiteral("Relatório dos Materiais com Estoque Mínimo"));
    // the bar code whole and the figures as wide as their largest; the name wraps
    const GradeColunas g({ColunaNome(), Coluna::fixa(QStringLiteral("No/Unid"), 7),
                          Coluna::fixa(QStringLiteral("Cód. Barras"), 20), ColunaQtd(QStringLiteral("Saldo"), true),
                          ColunaQtd(QStringLiteral("Estoq.Mínimo"))},
                         CaracteresLinha, c10);
    // Here the headings sit in the page header, not in a group header, and no caption is used.
    cabecalhoComGrupo(*ppReport1HeaderBand1(), g.titulos(), g.regua(), {}, g, 0);
    // The group on T06_Grupo matches the query's sort by group first.
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = true;
    gr.evitaOrfao = false;
    Banda* det = ppReport1DetailBand1();
    // Two lines per material, so a long name can wrap onto a second line. The unit prints under
    // the number in the same column.
    det->altura = 2 * g.alturaLinha() + 0.4;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10n);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(1, 1), QStringLiteral("T04_Unidade"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCodBarra"), g.area(2), QStringLiteral("T04_CodBarra"), c10);
    // The balance uses the c10n font, set apart from the minimum beside it.
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(3), QStringLiteral("T04_Saldo"), c10n, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppEstMin"), g.area(4), QStringLiteral("T04_EstqMinimo"), c10, Alinhamento::Direita);
}

void TFormT04_MATE_EtqMin::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    defineFormato(QStringLiteral("ppSaldo"), formatoQtd());
    defineFormato(QStringLiteral("ppEstMin"), formatoQtd());
    ppRelator()->texto = QStringLiteral("Relação dos Materiais com Estoque Mínimo");
}

TFormT04_MATE_Sugest::TFormT04_MATE_Sugest(QWidget* pai) : TRelatorioMateriaisGrupo(kSugest, kClausulaGrupo, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Sugest"));
    setWindowTitle(QStringLiteral("Sugstão de Compra"));
    const GradeColunas g({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                          Coluna::fixa(QStringLiteral("Unid."), 5), ColunaQtd(QStringLiteral("Mínimo/Ideal")),
                          ColunaQtd(QStringLiteral("Saldo/Sugestão"), true)},
                         CaracteresLinha, c10);
    // The caption "Estoque" goes above column 3, the minimum/ideal column.
    cabecalhoComGrupo(*ppReport1HeaderBand1(), g.titulos(), g.regua(), QStringLiteral("Estoque"), g, 3);
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = true;
    gr.evitaOrfao = false;
    Banda* det = ppReport1DetailBand1();
    // Two lines per material: minimum over ideal in column 3, balance over suggestion in column 4.
    det->altura = 2 * g.alturaLinha() + 0.4;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10n);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(2), QStringLiteral("T04_Unidade"), c10);
    det->adicionaCampo(QStringLiteral("ppEstMin"), g.area(3), QStringLiteral("T04_EstqMinimo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(4), QStringLiteral("T04_Saldo"), c10n, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppIdeal"), g.area(3, 1), QStringLiteral("T04_EstqIdeal"), c10, Alinhamento::Direita);
    // Empty text: the detail handler writes the suggestion for each row.
    det->adicionaRotulo(QStringLiteral("ppSugestao"), g.area(4, 1), QString(), c10, Alinhamento::Direita);
    det->antesDeImprimir = [this](const ContextoBanda&) { ppReport1DetailBand1BeforePrint(); };
}

void TFormT04_MATE_Sugest::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    for (const char* n : {"ppSaldo", "ppEstMin", "ppIdeal"})
        defineFormato(QString::fromLatin1(n), formatoQtd());
    ppRelator()->texto = QStringLiteral("Sugestão de Compra");
}

void TFormT04_MATE_Sugest::ppReport1DetailBand1BeforePrint()
{
    const TabelaMemoria& t = DM->RelMemTable;
    // Suggestion is the ideal stock minus the balance, in exact decimals. Example: ideal 50,
    // balance 12 gives 38.
    const Decimal sugestao = t.comoDecimal(u"T04_EstqIdeal") - t.comoDecimal(u"T04_Saldo");
    // Written with the quantity decimals set in DM->vCasasDecQtd.
    ppReport1.item<Rotulo>(QStringLiteral("ppSugestao"))->texto = numeroRotulo(sugestao, DM->vCasasDecQtd);
}

// ---------------------------------------------------------------------------------------------
TFormT04_MATE_Custo1::TFormT04_MATE_Custo1(QWidget* pai) : TRelatorioMateriaisGrupo(kCusto, kClausulaGrupo, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Custo1"));
    setWindowTitle(QStringLiteral("Relatório do Custo Total do Estoque"));
    CheckBox1 = criaCaixa(QStringLiteral("CheckBox1"), QStringLiteral("Relatório Analítico"), true, true);
    // The check box joins the filter box under the group lookup. The cast relies on the box having
    // a vertical layout.
    static_cast<QVBoxLayout*>(GroupBox1->layout())->addWidget(CheckBox1);

    // The two headings side by side make one grid of five columns.
    const GradeColunas g({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                          ColunaQtd(QStringLiteral("Qtd. Estoque")), ColunaValor(QStringLiteral("Custo Médio")),
                          ColunaTotal(QStringLiteral("Custo Total"))},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = true;
    Banda& cab = gr.cabecalho;
    cab.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), 1.0);
    // The group's name goes just under the group's rule.
    cab.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 1.2, LarguraUtil, l), QStringLiteral("T06_Grupo"), c10n);
    const double y = 1.2 + l + 0.4;
    // The headings are split in two: name and number over columns 0 and 1, and the three figures
    // over columns 2 to 4, so the handler can hide the left half alone.
    cab.adicionaRotulo(QStringLiteral("ppCabec1"), QRectF(0, y, g.direita(1), l), g.titulos(0, 1), c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec2"), QRectF(0, y + l, g.direita(1), l), g.regua(0, 1), c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec3"), QRectF(g.esquerda(2), y, g.direita(4) - g.esquerda(2), l),
                       g.titulos(2, 4), c10);
    cab.adicionaRotulo(QStringLiteral("ppCabec4"), QRectF(g.esquerda(2), y + l, g.direita(4) - g.esquerda(2), l),
                       g.regua(2, 4), c10);
    cab.altura = y + 2 * l + 0.2;

    Banda* det = ppReport1DetailBand1();
    // One line per material in this report.
    det->altura = l + 0.2;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(2), QStringLiteral("T04_Saldo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(3), QStringLiteral("T04_CustoMedio"), c10, Alinhamento::Direita);
    // T04_Total is 0 from the query until CalculaTotais fills it.
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(4), QStringLiteral("T04_Total"), c10, Alinhamento::Direita);

    // The totals use an underlined variant of c10n.
    const Fonte total = c10n.comSublinhado();
    Banda& rod = gr.rodape;
    rod.altura = l + 1.2;
    // the totals over the columns beside theirs, which are empty on these lines
    rod.adicionaRotulo({}, g.area(0, 0, 0.6), QStringLiteral("Total do Grupo:"), c10n);
    // Scoped to the group's name, so each group's totals restart.
    rod.adicionaSoma(QStringLiteral("ppTotCalc1"), g.areaDe(1, 2, 0, 0.6), QStringLiteral("T04_Saldo"), gr.nome, total);
    rod.adicionaSoma(QStringLiteral("ppTotCalc3"), g.areaDe(3, 4, 0, 0.6), QStringLiteral("T04_Total"), gr.nome, total);

    Banda* sum = ppSummaryBand1();
    sum->altura = l + 3;
    sum->adicionaLinha(QStringLiteral("ppLineSum1"), QRectF(0, 0.6, LarguraUtil, 0), 0.75);
    sum->adicionaRotulo({}, g.area(0, 0, 1.2), QStringLiteral("Total Geral:"), c10n);
    // An empty group name makes these sums run over the whole report, for the grand total.
    sum->adicionaSoma(QStringLiteral("ppTotCalc4"), g.areaDe(1, 2, 0, 1.2), QStringLiteral("T04_Saldo"), QString(), total);
    sum->adicionaSoma(QStringLiteral("ppTotCalc6"), g.areaDe(3, 4, 0, 1.2), QStringLiteral("T04_Total"), QString(), total);
    sum->adicionaLinha(QStringLiteral("ppLineSum2"), QRectF(0, 1.8 + l, LarguraUtil, 0), 0.75);
}

void TFormT04_MATE_Custo1::CalculaTotais()
{
    // Makes each row's total the exact product of balance and average cost, e.g. 40 × 3.5 = 140.
    DM->RelMemTable.defineProduto(u"T04_Total", u"T04_Saldo", u"T04_CustoMedio");
}

void TFormT04_MATE_Custo1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // With "Relatório Analítico" unchecked, the detail lines and the left headings are hidden,
    // leaving each group's name, the figure headings and the group totals.
    const bool analitico = CheckBox1->isChecked();
    ppReport1DetailBand1()->visivel = analitico;
    ppReport1.item(QStringLiteral("ppCabec1"))->visivel = analitico;
    ppReport1.item(QStringLiteral("ppCabec2"))->visivel = analitico;
    for (const char* n : {"ppSaldo", "ppTotCalc1", "ppTotCalc4"})
        defineFormato(QString::fromLatin1(n), formatoQtd());
    for (const char* n : {"ppCusto", "ppTotal", "ppTotCalc3", "ppTotCalc6"})
        defineFormato(QString::fromLatin1(n), formatoVal());
    ppRelator()->texto = QStringLiteral("Relatório do Custo Total do Estoque");
}

// ---------------------------------------------------------------------------------------------
TFormT04_MATE_SemEtq::TFormT04_MATE_SemEtq(QWidget* pai) : TRelatorioMateriaisGrupo(kSemEtq, kClausulaGrupo, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_SemEtq"));
    setWindowTitle(QStringLiteral("Relatório dos Materiais Sem Estoque"));
    // The columns come from the runs of dashes: the name, then 6, 6 and 20 characters. The heading
    // text below is spaced to line up with them.
    const QString regua = QStringLiteral("---------------------------------------------------- ------ ------ --------------------");
    const GradeColunas g(regua, c10);
    const double l = g.alturaLinha();
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    gr.mantemJunto = true;
    Banda& cab = gr.cabecalho;
    cab.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), 1.0);
    cab.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 1.2, LarguraUtil, l), QStringLiteral("T06_Grupo"), c10n);
    // The header's height is the value adicionaTitulosColunas returns for headings placed under
    // the group name, plus 0.2.
    cab.altura = adicionaTitulosColunas(cab, 1.2 + l + 0.4,
                                        QStringLiteral("Nome do Material                                     Número Unid.  Cód. Barras"),
                                        regua) + 0.2;
    Banda* det = ppReport1DetailBand1();
    // One line per material in this report.
    det->altura = l + 0.2;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(2), QStringLiteral("T04_Unidade"), c10);
    det->adicionaCampo(QStringLiteral("ppCodBarra"), g.area(3), QStringLiteral("T04_CodBarra"), c10);
}

void TFormT04_MATE_SemEtq::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // Only the title changes here; this report has no figures to format.
    ppRelator()->texto = QStringLiteral("Relação dos Materiais Sem Estoque");
}
