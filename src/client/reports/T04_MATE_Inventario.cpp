/*
 * Rebuilds the stock as it stood at the end of a chosen day. Validacao first loads the base rows
 * with carrega: each material or each lot not deleted, its MEM_ figures at zero. ApuraSaldos then
 * runs the entry query and the exit-and-loss query into DM->MemTable1, one after the other, and
 * SomaMovimentos adds each answer into the report rows of DM->RelMemTable, matched on the material
 * or lot number. FuncTAB_MATE::CalculaSaldos_MATE turns those sums into balances and totals. The
 * two subclasses supply the base text, the sort order and the band layout, and m_porLote picks the
 * movement texts and the matching key.
 */
#include "T04_MATE_Inventario.h"

#include "registers/FuncTAB_MATE.h"
#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/Protegido.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/dataset/Formatos.h"
#include "platform/report/GradeColunas.h"
#include "platform/widgets/EditData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Relatorios;

namespace {

const Fonte c10 = Fonte::courier(10);
const Fonte c10n = Fonte::courier(10, true);

// One row per material that is not deleted and has a group row, with two correlated sums over its
// entry items dated up to the day. MEM_Qtd is the quantity entered, 0 when there is none.
// MEM_Custo is the quantity-weighted average unit value, rounded to five places; NullIf keeps a
// zero quantity from dividing, and Coalesce turns the resulting null into 0. E.g. items of 10 at
// 2.00 and 30 at 3.00 give (20 + 90) / 40 = 2.75.
QString entradasPorMaterial(const QString& d)
{
    return QStringLiteral("Select T04_NumMaterial,                     (Select                                     "
                          "Coalesce(Sum(T13_Qtd),0.00000)             From  T12_ENT1, T13_ENT2, T05_LOTE         Where "
                          "T12_NumEntrada  = T13_NumEntrada       and T13_NumLote     = T05_NumLote          and "
                          "T05_NumMaterial = T04_NumMaterial      and T12_Data       <=                  ")
           + d + QStringLiteral("    and T12_Exclusao is Null               ")
           + QStringLiteral("    and T13_Exclusao is Null               ")
           + QStringLiteral("    and T05_Exclusao is Null) as MEM_Qtd,  ") + QStringLiteral(" (Select                                   ")
           + QStringLiteral("  Coalesce(Round(Sum(T13_Qtd * T13_Valor) / NullIf(Sum(T13_Qtd), 0), 5) ,0.00000) ")
           + QStringLiteral("  From  T12_ENT1, T13_ENT2, T05_LOTE       ") + QStringLiteral("  Where T12_NumEntrada  = T13_NumEntrada   ")
           + QStringLiteral("    and T13_NumLote     = T05_NumLote      ") + QStringLiteral("    and T05_NumMaterial = T04_NumMaterial  ")
           + QStringLiteral("    and T12_Data       <=                  ") + d
           + QStringLiteral("    and T12_Exclusao is Null               ") + QStringLiteral("    and T13_Exclusao is Null               ")
           + QStringLiteral("    and T05_Exclusao is Null) as MEM_Custo ") + QStringLiteral("From T04_MATE, T06_GRUP                    ")
           + QStringLiteral("Where T04_Exclusao is Null                 ") + QStringLiteral("  and T04_NumGrupo = T06_NumGrupo          ");
}

// Exits and losses per material up to the day, each part grouped by material and negated. A
// material with both gets two rows, both later added into MEM_Saidas; a material with neither gets
// no row at all.
QString saidasPorMaterial(const QString& d)
{
    return QStringLiteral("Select T05_NumMaterial as T04_NumMaterial,        Sum(T17_Qtd) * -1 as MEM_Qtd        From "
                          "T16_SAI1, T17_SAI2, T05_LOTE Where T16_Exclusao is Null          and T17_Exclusao is Null     "
                          "     and T05_Exclusao is Null          and T16_NumSaida = T17_NumSaida   and T17_NumLote  = "
                          "T05_NumLote    and T16_Data    <=              ")
           + d + QStringLiteral("  Group by T05_NumMaterial        ") + QStringLiteral("Union All                         ")
           + QStringLiteral("Select T05_NumMaterial as T04_NumMaterial, ") + QStringLiteral("       Sum(T19_Qtd) * -1 as MEM_Qtd        ")
           + QStringLiteral("From T18_PER1, T19_PER2, T05_LOTE ") + QStringLiteral("Where T18_Exclusao is Null        ")
           + QStringLiteral("  and T19_Exclusao is Null        ") + QStringLiteral("  and T05_Exclusao is Null        ")
           + QStringLiteral("  and T18_NumPerda = T19_NumPerda ") + QStringLiteral("  and T19_NumLote  = T05_NumLote  ")
           + QStringLiteral("  and T18_Data    <=              ") + d + QStringLiteral("  Group by T05_NumMaterial        ");
}

// Each lot's own figures: its entry items (quantity and their quantity-weighted value) and its exit
// and loss items, dated up to the day, documents and items not deleted.
QString entradasPorLote(const QString& d)
{
    // Only lots with entry items up to the day get a row here, so a lot without any keeps the
    // zeros of the base text.
    return QStringLiteral("Select T13_NumLote as T05_NumLote, Coalesce(Sum(T13_Qtd),0.00000) as MEM_Qtd, "
                          "Coalesce(Round(Sum(T13_Qtd * T13_Valor) / NullIf(Sum(T13_Qtd), 0), 5) ,0.00000) as MEM_Custo "
                          "From T12_ENT1, T13_ENT2 Where T12_NumEntrada = T13_NumEntrada and T12_Data <= ")
           + d + QStringLiteral(" and T12_Exclusao is Null and T13_Exclusao is Null Group by T13_NumLote");
}

// As the per-material text, but with each part grouped by lot: one negative row per lot for its
// exits and another for its losses.
QString saidasPorLote(const QString& d)
{
    return QStringLiteral("Select T17_NumLote as T05_NumLote, Sum(T17_Qtd) * -1 as MEM_Qtd From T16_SAI1, T17_SAI2 "
                          "Where T16_Exclusao is Null and T17_Exclusao is Null and T16_NumSaida = T17_NumSaida and T16_Data <= ")
           + d
           + QStringLiteral(" Group by T17_NumLote Union All Select T19_NumLote as T05_NumLote, Sum(T19_Qtd) * -1 as MEM_Qtd "
                            "From T18_PER1, T19_PER2 Where T18_Exclusao is Null and T19_Exclusao is Null and T18_NumPerda = "
                            "T19_NumPerda and T18_Data <= ")
           + d + QStringLiteral(" Group by T19_NumLote");
}

// A movement query whose empty answer means "nothing to add" (no movement up to the day).
// A failure the server reports, and an unreachable server, are raised.
void consultaMovimentos(TabelaMemoria& t, const QString& sql)
{
    try {
        FuncSIS_FERR::QueryDinamica_FERR(t, sql);
    } catch (const ErroVorrelo& e) {
        // Only the no-records message is swallowed, and only while FuncSIS_FERR::vErroServidor is
        // empty. Any other message, or that one alongside a recorded server error, is rethrown.
        if (!FuncSIS_FERR::vErroServidor.isEmpty() || e.mensagem() != Relatorios1::semRegistros())
            throw;
        // Closed so the caller's aberta() check skips the summing.
        t.fecha();
    }
}

}

TRelatorioInventario::TRelatorioInventario(bool porLote, QWidget* pai) : TBaseRelatorio(pai), m_porLote(porLote)
{
    GroupBoxDia = new QGroupBox(QStringLiteral(" Apurar o saldo do estoque até o dia: "), ScrollBoxInterno);
    GroupBoxDia->setObjectName(QStringLiteral("GroupBoxDia"));
    auto* h = new QHBoxLayout(GroupBoxDia);
    frData1 = new EditData(GroupBoxDia);
    frData1->setObjectName(QStringLiteral("frData1"));
    frData1->setFixedWidth(120);
    h->addWidget(frData1);
    h->addStretch(1);
    adicionaFiltro(GroupBoxDia);
    definePrimeiroFoco(frData1);

    // The lot inventory's option texts end with a full stop; the material inventory's do not.
    const QString ponto = porLote ? QStringLiteral(".") : QString();
    auto* opcoes = new QWidget(ScrollBoxInterno);
    auto* v = new QVBoxLayout(opcoes);
    v->setContentsMargins(0, 0, 0, 0);
    CheckBox2 = criaCaixa(QStringLiteral("CheckBox2"), QStringLiteral("Imprimir a data da emissão do relatório") + ponto, true, true);
    CheckBox3 = criaCaixa(QStringLiteral("CheckBox3"), QStringLiteral("Imprimir a primeira página em branco") + ponto, false, true);
    CheckBox4 = criaCaixa(QStringLiteral("CheckBox4"), QStringLiteral("Incluir itens desativados e/ou sem estoque") + ponto, false, true);
    for (QCheckBox* c : {CheckBox2, CheckBox3, CheckBox4})
        v->addWidget(c);
    // CheckBox5 exists only in the material inventory and stays null in the lot one, whose code
    // never reads it.
    if (!porLote) {
        CheckBox5 = criaCaixa(QStringLiteral("CheckBox5"), QStringLiteral("Separar por grupos de materiais"), false, true);
        v->addWidget(CheckBox5);
    }
    adicionaFiltro(opcoes);

    // An empty title band that ends the first page (printed only when asked).
    Banda& titulo = ppReport1.titulo();
    titulo.nome = QStringLiteral("ppTitleBand1");
    titulo.altura = 1;
    titulo.quebraDepois = true;
}

void TRelatorioInventario::FormShow()
{
    // Each showing resets the day to today before the base form's own handling runs.
    frData1->defineData(Relogio::hoje());
    TBaseRelatorio::FormShow();
}

QString TRelatorioInventario::TextoSQL() const
{
    // The base texts end inside their Where clause with a trailing space, so the condition can be
    // appended. When the box is unchecked, deactivated materials are left out by the query itself.
    return TextoBase() + (CheckBox4->isChecked() ? QString() : QStringLiteral("and not T04_Desativado "));
}

QString TRelatorioInventario::TextoEntradas() const
{
    // Both movement texts take the same day, rendered by dataSql from frData1, so entries and
    // exits stop on the same date.
    const QString d = dataSql(frData1);
    return m_porLote ? entradasPorLote(d) : entradasPorMaterial(d);
}

QString TRelatorioInventario::TextoSaidas() const
{
    const QString d = dataSql(frData1);
    return m_porLote ? saidasPorLote(d) : saidasPorMaterial(d);
}

bool TRelatorioInventario::Validacao()
{
    // An invalid or empty day stops here, before any query, with the focus back on the date field.
    if (!frData1->data().isValid()) {
        Protegido::mostraErro(QStringLiteral("Informe o dia da apuração do saldo."), this);
        Protegido::foca(frData1);
        return false;
    }
    const QString sql = TextoSQL();
    // ApuraSaldos adds into the report rows, so it must run after carrega has loaded them in
    // Ordem()'s order.
    return executaValidacao(BotaoVisualiza, [&] {
        carrega(sql, Ordem());
        ApuraSaldos();
    });
}

void TRelatorioInventario::ApuraSaldos()
{
    // the figures the report fills in, exact (the query reserves them as floats)
    for (const char* campo : {"MEM_Entradas", "MEM_Saidas", "MEM_Saldo", "MEM_CustoMed", "MEM_Total"})
        DM->RelMemTable.defineTipoCampo(QString::fromLatin1(campo), TipoCampo::Decimal);
    TabelaMemoria& mov = DM->MemTable1;
    // Closed before each query so that aberta() below reflects only that query's answer;
    // consultaMovimentos closes it again when the answer is empty.
    mov.fecha();
    consultaMovimentos(mov, TextoEntradas());
    if (mov.aberta())
        SomaMovimentos(mov, DM->RelMemTable);
    mov.fecha();
    consultaMovimentos(mov, TextoSaidas());
    if (mov.aberta())
        SomaMovimentos(mov, DM->RelMemTable);
    // Runs after both sums, since the balances and totals are computed from MEM_Entradas,
    // MEM_Saidas and MEM_CustoMed.
    FuncTAB_MATE::CalculaSaldos_MATE(DM->RelMemTable, CheckBox4->isChecked());
}

void TRelatorioInventario::SomaMovimentos(TabelaMemoria& vOrigem, TabelaMemoria& vDestino)
{
    // A source row whose key has no report row is skipped, such as a deactivated material that
    // TextoSQL left out.
    const QString campo = chave();
    vOrigem.primeiro();
    while (!vOrigem.eof()) {
        if (vDestino.localiza(campo, vOrigem.valor(campo))) {
            const Decimal qtd = vOrigem.comoDecimal(u"MEM_Qtd");
            vDestino.edita();
            // A zero quantity, such as a material without entries in entradasPorMaterial, takes
            // the exit branch and adds nothing, so MEM_Saidas stays zero or negative. E.g. entries
            // of 40 at an average of 2.75, exits of -10 and losses of -5 give MEM_Entradas 40,
            // MEM_CustoMed 2.75 and MEM_Saidas -15.
            if (qtd <= Decimal()) {
                vDestino.defineValor(u"MEM_Saidas", QVariant::fromValue(vDestino.comoDecimal(u"MEM_Saidas") + qtd));
            } else {
                vDestino.defineValor(u"MEM_Entradas", QVariant::fromValue(vDestino.comoDecimal(u"MEM_Entradas") + qtd));
                // The entry texts give one row per key, so the cost is added once onto the base
                // zero and MEM_CustoMed ends equal to that average.
                vDestino.defineValor(u"MEM_CustoMed",
                                     QVariant::fromValue(vDestino.comoDecimal(u"MEM_CustoMed") + vOrigem.comoDecimal(u"MEM_Custo")));
            }
            vDestino.grava();
        }
        vOrigem.proximo();
    }
    vDestino.primeiro();
}

void TRelatorioInventario::ppReport1BeforePrint()
{
    TModeloRelatorio::ppReport1BeforePrint();
    // ppReport1Calc2 prints the issue date. The title band breaks the page after itself, so
    // showing it leaves the first page blank.
    ppReport1.item(QStringLiteral("ppReport1Calc2"))->visivel = CheckBox2->isChecked();
    ppReport1.titulo().visivel = CheckBox3->isChecked();
    // The quantity and value formats go to the detail items and to the summary sums built by
    // sumario.
    for (const char* n : {"ppSaldo", "ppTotCalc4"})
        defineFormato(QString::fromLatin1(n), formatoQtd());
    for (const char* n : {"ppCusto", "ppTotal", "ppTotCalc6"})
        defineFormato(QString::fromLatin1(n), formatoVal());
    ppRelator()->texto = QStringLiteral("Registro do Inventário do Saldo do Estoque Apurado em ")
                         + Formatos::formataData(frData1->data());
}

// ---------------------------------------------------------------------------------------------
namespace {

// The headings of both inventories: two heading pairs side by side over one grid, the names' and the figures'.
void titulos(Banda& b, double y, const GradeColunas& g, int ultimaDaEsquerda, const QString& prefixo)
{
    const double l = g.alturaLinha();
    const int ultima = g.contaColunas() - 1;
    const double meio = g.esquerda(ultimaDaEsquerda + 1);
    b.adicionaRotulo(prefixo + QStringLiteral("1"), QRectF(0, y, g.direita(ultimaDaEsquerda), l), g.titulos(0, ultimaDaEsquerda), c10);
    b.adicionaRotulo(prefixo + QStringLiteral("2"), QRectF(0, y + l, g.direita(ultimaDaEsquerda), l), g.regua(0, ultimaDaEsquerda), c10);
    const double largura = g.direita(ultima) - meio;
    b.adicionaRotulo(prefixo + QStringLiteral("3"), QRectF(meio, y, largura, l), g.titulos(ultimaDaEsquerda + 1, ultima), c10);
    b.adicionaRotulo(prefixo + QStringLiteral("4"), QRectF(meio, y + l, largura, l), g.regua(ultimaDaEsquerda + 1, ultima), c10);
}

// The totals: the balance's over the columns from `deSaldo` to its own, the value's from `deTotal` to the last
// (columns empty on these lines); the label before them.
void sumario(Banda& sum, const GradeColunas& g, int deSaldo, int colSaldo, int deTotal)
{
    // Material inventory (1, 2, 3): the balance spans the number and balance columns, the value
    // the cost and total columns. Lot inventory (2, 3, 4): the balance spans the number and figure
    // columns, the value only the total column. Rules sit at 0.6 and 1.8 + l around the figures at
    // 1.2, inside a band l + 3 high.
    const int colTotal = g.contaColunas() - 1;
    const double l = g.alturaLinha();
    const Fonte total = c10n.comSublinhado();
    sum.altura = l + 3;
    sum.adicionaLinha(QStringLiteral("ppLineSum1"), QRectF(0, 0.6, TModeloRelatorio::LarguraUtil, 0), 0.75);
    // the totals over the column beside theirs, which is empty on this line
    sum.adicionaRotulo({}, QRectF(0, 1.2, g.esquerda(deSaldo) - g.larguraCaractere(), l), QStringLiteral("Total Geral:"), c10n);
    // No group name is passed, unlike the group footers' sums, which pass gr.nome.
    sum.adicionaSoma(QStringLiteral("ppTotCalc4"), g.areaDe(deSaldo, colSaldo, 0, 1.2), QStringLiteral("MEM_Saldo"), QString(), total);
    sum.adicionaSoma(QStringLiteral("ppTotCalc6"), g.areaDe(deTotal, colTotal, 0, 1.2), QStringLiteral("MEM_Total"), QString(), total);
    sum.adicionaLinha(QStringLiteral("ppLineSum2"), QRectF(0, 1.8 + l, TModeloRelatorio::LarguraUtil, 0), 0.75);
}

// The MEM_ figures start at 0.00000 so the rows carry the columns that ApuraSaldos and
// CalculaSaldos_MATE fill. The join with T06_GRUP supplies the group name for the optional
// grouping.
const QString kInvMat = QStringLiteral(
    "Select T04_Material, T04_Unidade, T04_CodBarra, T04_NumMaterial, T06_Grupo,  0.00000 as MEM_Entradas,   0.00000 as "
    "MEM_Saidas  ,   0.00000 as MEM_Saldo   ,   0.00000 as MEM_CustoMed,   0.00000 as MEM_Total      From T04_MATE, "
    "T06_GRUP    Where T04_Exclusao is Null   and T04_NumGrupo = T06_NumGrupo ");

// Deleted lots are left out: their items no longer count in any balance.
const QString kInvLot = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T05_NumLote , T05_Validade   , T05_Lote   , "
    "T05_Local   ,  0.00000 as MEM_Entradas,   0.00000 as MEM_Saidas  ,   0.00000 as MEM_Saldo   ,   0.00000 as "
    "MEM_CustoMed,   0.00000 as MEM_Total      From T04_MATE, T05_LOTE    Where T04_Exclusao is Null and "
    "T05_NumMaterial = T04_NumMaterial and T05_Exclusao is Null ");

}

// Builds the page header's headings, a group on T06_Grupo with its own headings and totals, a
// one-line detail and the summary; ppReport1BeforePrint decides which of the two heading sets
// prints.
TFormT04_MATE_InvMat::TFormT04_MATE_InvMat(QWidget* pai) : TRelatorioInventario(false, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_InvMat"));
    setWindowTitle(QStringLiteral("Relatório de Inventário por Material"));
    // the figures as wide as their largest; the name wraps
    const GradeColunas g({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                          ColunaQtd(QStringLiteral("Qtd. Estoque"), true), ColunaValor(QStringLiteral("Custo Médio")),
                          ColunaTotal(QStringLiteral("Custo Total"), true)},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    titulos(*cab, AlturaCabecalho + 0.4, g, 1, QStringLiteral("ppCabec"));
    // The same expression gives the ungrouped height in ppReport1BeforePrint, so the two must
    // change together.
    cab->altura = AlturaCabecalho + 0.4 + 2 * l + 0.4;

    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    Banda& gc = gr.cabecalho;
    // The group header shows the group name with the headings under it, prefixed ppCabecGrupo, so
    // they repeat for each group.
    gc.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 1, LarguraUtil, l), QStringLiteral("T06_Grupo"), c10n.comSublinhado());
    titulos(gc, 1 + l + 0.4, g, 1, QStringLiteral("ppCabecGrupo"));
    gc.altura = 1 + 3 * l + 0.6;
    Banda& gf = gr.rodape;
    gf.altura = l + 1.2;
    const Fonte total = c10n.comSublinhado();
    gf.adicionaRotulo({}, g.area(0, 0, 0.6), QStringLiteral("Total do Grupo:"), c10n);
    // Passing gr.nome ties these two sums to the group, unlike the summary's.
    gf.adicionaSoma(QStringLiteral("ppSaldoGrupo"), g.areaDe(1, 2, 0, 0.6), QStringLiteral("MEM_Saldo"), gr.nome, total);
    gf.adicionaSoma(QStringLiteral("ppTotalGrupo"), g.areaDe(3, 4, 0, 0.6), QStringLiteral("MEM_Total"), gr.nome, total);

    Banda* det = ppReport1DetailBand1();
    det->altura = l + 0.2;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10n);
    // The mask "000000" prints material 42 as 000042.
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(2), QStringLiteral("MEM_Saldo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(3), QStringLiteral("MEM_CustoMed"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(4), QStringLiteral("MEM_Total"), c10, Alinhamento::Direita);
    sumario(*ppSummaryBand1(), g, 1, 2, 3);
}

QString TFormT04_MATE_InvMat::TextoBase() const { return kInvMat; }

QString TFormT04_MATE_InvMat::Ordem() const
{
    // Grouping needs the rows ordered by group first, so the group band sees each group as one
    // run.
    return CheckBox5->isChecked() ? QStringLiteral("T06_Grupo;T04_Material:N") : QStringLiteral("T04_Material:N");
}

void TFormT04_MATE_InvMat::ppReport1BeforePrint()
{
    TRelatorioInventario::ppReport1BeforePrint();
    const bool porGrupo = CheckBox5->isChecked();
    Grupo* gr = ppReport1.grupo(QStringLiteral("ppGroup1"));
    // When grouped, the headings print in each group header and the page header's ppCabec1 to
    // ppCabec4 are hidden. When ungrouped, the group bands and the group name are hidden instead.
    gr->cabecalho.visivel = porGrupo;
    gr->rodape.visivel = porGrupo;
    ppReport1.item(QStringLiteral("ppGrupo"))->visivel = porGrupo;
    for (int i = 1; i <= 4; ++i)
        ppReport1.item(QStringLiteral("ppCabec%1").arg(i))->visivel = !porGrupo;
    // the page header is shorter without its headings
    const double l = Metricas::de(c10).alturaLinha();
    ppReport1HeaderBand1()->altura = porGrupo ? AlturaCabecalho : AlturaCabecalho + 0.4 + 2 * l + 0.4;
    for (const char* n : {"ppSaldoGrupo"})
        defineFormato(QString::fromLatin1(n), formatoQtd());
    for (const char* n : {"ppTotalGrupo"})
        defineFormato(QString::fromLatin1(n), formatoVal());
}

// Each lot takes two lines: first its code, validity, balance and total, then the material's name
// across the first two columns, its number, and the average cost under the balance.
TFormT04_MATE_InvLot::TFormT04_MATE_InvLot(QWidget* pai) : TRelatorioInventario(true, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_InvLot"));
    setWindowTitle(QStringLiteral("Relatório de Inventário por Lote"));
    // The lot code whole, the figures as wide as their largest: the average value under the balance.
    const GradeColunas g({Coluna::nome(QStringLiteral("Lote / Nome do Material"), 23), Coluna::fixa(QStringLiteral("Validade"), 10),
                          Coluna::fixa(QStringLiteral("Número"), 6),
                          Coluna::figura(QStringLiteral("Qtd./Custo Médio"), std::max(CaracteresQtd(true), CaracteresValor())),
                          ColunaTotal(QStringLiteral("Custo Total"), true)},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    // ultimaDaEsquerda 2 puts lot, validity and number in the left heading pair and the two figure
    // columns in the right.
    titulos(*cab, AlturaCabecalho + 0.4, g, 2, QStringLiteral("ppCabec"));
    cab->altura = AlturaCabecalho + 0.4 + 2 * l + 0.4;

    Banda* det = ppReport1DetailBand1();
    det->altura = 2 * l + 0.4;
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(0), QStringLiteral("T05_Lote"), c10n);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(1), QStringLiteral("T05_Validade"), c10n);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(3), QStringLiteral("MEM_Saldo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(3, 1), QStringLiteral("MEM_CustoMed"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(4), QStringLiteral("MEM_Total"), c10, Alinhamento::Direita);
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.areaDe(0, 1, 1), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(2, 1), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    sumario(*ppSummaryBand1(), g, 2, 3, 4);
}

QString TFormT04_MATE_InvLot::TextoBase() const { return kInvLot; }
// Ordered by material name only; the lot inventory has no grouping option.
QString TFormT04_MATE_InvLot::Ordem() const { return QStringLiteral("T04_Material:N"); }
