/*
 * Lists the movements of one material, of one lot, or of every material of a group over a period,
 * read from V04_MATE_Movimentacao. Each subclass's Validacao loads the view's rows, from a fixed
 * start date up to frData2, into DM->RelMemTable in its sort order. CustoMedio then costs them,
 * CalculaValores makes MEM_Total, and DobraSaldoAnterior replaces the rows dated before frData1
 * with one " Saldo" row per material; each step reads what the one before it wrote. The base class
 * holds the shared query pieces, the two-line detail layout and the per-row value label. The lot
 * report adds a lot list that follows the material picked, and the group report a synthetic mode.
 */
#include "T04_MATE_Movimento.h"

#include "CustoMedio.h"

#include "movements/FuncTAB_LOTE.h"
#include "registers/Frame_Material.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/report/GradeColunas.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Relatorios;

namespace {

const Fonte c10 = Fonte::courier(10);
const Fonte c10n = Fonte::courier(10, true);
const QString kSaldo = QStringLiteral(" Saldo");
const QString kInicio = QStringLiteral("'2001-01-01'");
const QString kSemMaterial = QStringLiteral("É necessário informar o material desejado.");
const QString kSemLote = QStringLiteral("É necessário informar o lote do material desejado.");

// The line height of c10, the unit of every band's layout below.
double l() { return Metricas::de(c10).alturaLinha(); }

// The column headings, every line of them, and the rule under them at `topo`; answers their bottom. The first
// heading line is ppReport1Label2, the rule ppReport1Label3, further heading lines ppReport1Label4, 5...
double titulos(Banda& b, double topo, const GradeColunas& g)
{
    const int n = g.contaLinhasTitulos();
    for (int i = 0; i < n; ++i)
        b.adicionaRotulo(QStringLiteral("ppReport1Label") + QString::number(i == 0 ? 2 : i + 3),
                         QRectF(0, topo + i * l(), TModeloRelatorio::LarguraUtil, l()), g.linhaTitulos(i), c10);
    b.adicionaRotulo(QStringLiteral("ppReport1Label3"), QRectF(0, topo + n * l(), TModeloRelatorio::LarguraUtil, l()),
                     g.regua(), c10);
    return topo + (n + 1) * l();
}

}

// =============================================================================================
TRelatorioMovimento::TRelatorioMovimento(QWidget* pai) : TBaseRelatorio(pai) {}

TRelatorioMovimento::~TRelatorioMovimento() = default;

QString TRelatorioMovimento::custeia(const QString& sql)
{
    // CustoMedio reworks the text, given the names of the MEM_Custo, NumMaterial and Data columns.
    return CustoMedio::CusteiaSql(sql, u"MEM_Custo", u"NumMaterial", u"Data");
}

QString TRelatorioMovimento::limitesSql() const
{
    // Completes the texts' "Data >= " with the fixed start rather than frData1. The movements
    // before the period are therefore loaded too, and DobraSaldoAnterior can fold them into the
    // opening balance.
    return kInicio + QStringLiteral("  and Data <= ") + dataSql(frData2);
}

void TRelatorioMovimento::CalculaValores(TabelaMemoria& t)
{
    // the quantities as exact figures (the view answers a computed column as a float), the line values
    // their exact products
    t.defineTipoCampo(u"Qtd", TipoCampo::Decimal);
    // Each row's value is its quantity times its unit cost, e.g. 4 x 2.50 = 10.00. This runs after
    // the costing step and before DobraSaldoAnterior sums MEM_Total.
    t.defineProduto(u"MEM_Total", u"Qtd", u"MEM_Custo");
}

// Must follow CalculaValores, as it sums MEM_Total. A null lote means a material report; the lot
// report passes the text its lot list shows.
void TRelatorioMovimento::DobraSaldoAnterior(const QString& lote)
{
    TabelaMemoria& rel = DM->RelMemTable;
    const QDate inicio = frData1->data();
    const bool temGrupo = rel.temCampo(u"T06_Grupo");
    const bool porLote = !lote.isNull();
    const TabelaMemoria::EmLote emLote(rel);
    const int cData = rel.indiceCampo(u"Data"), cMaterial = rel.indiceCampo(u"NumMaterial");
    const int cQtd = rel.indiceCampo(u"Qtd"), cTotal = rel.indiceCampo(u"MEM_Total");
    std::vector<char> dobrada(size_t(rel.contaRegistros()), 0);   // the rows before the period
    for (int i = 0; i < rel.contaRegistros(); ++i) {
        const QDate dia = rel.valorEm(i, cData).toDate();
        // Rows with an empty or invalid date are never folded. E.g. with the period starting on a
        // month's 1st, every row dated in earlier months is marked.
        dobrada[size_t(i)] = dia.isValid() && dia < inicio;
    }

    // 1. One pass over the rows in the report's order: each row before the period goes into its
    //    material's " Saldo" row, found by the material's number. Quantities and values add up exactly;
    //    the cost is the running value over the running quantity the last time that was not zero.
    struct Saldo {
        QString numMaterial, material, grupo;
        QVariant validade;
        Decimal qtd, total;
        std::optional<std::pair<Decimal, Decimal>> ultimo;   // value and quantity when last not zero
        // Example: +10 worth 20.00, then -10 worth -20.00, leaves qtd 0 and total 0, but ultimo
        // keeps (20.00, 10), so the " Saldo" row still costs 2.00.
        void soma(const Decimal& q, const Decimal& t)
        {
            qtd += q;
            total += t;
            if (qtd != Decimal())
                ultimo = {total, qtd};
        }
        QVariant custo() const   // null when the quantity never was other than zero
        {
            return ultimo ? QVariant::fromValue(ultimo->first.dividido(ultimo->second.absoluto())) : QVariant();
        }
    };
    std::vector<Saldo> saldos;
    // The index of each material's entry in saldos, which keeps the order in which materials first
    // appear among the folded rows.
    QHash<qint64, size_t> porMaterial;
    for (int i = 0; i < rel.contaRegistros(); ++i) {
        if (!dobrada[size_t(i)])
            continue;
        const Decimal qtd = rel.comoDecimalEm(i, cQtd);
        const Decimal total = rel.comoDecimalEm(i, cTotal);
        const qint64 chave = rel.valorEm(i, cMaterial).toLongLong();   // the view never answers it empty
        const auto it = porMaterial.constFind(chave);
        if (it != porMaterial.cend()) {
            saldos[*it].soma(qtd, total);
            continue;
        }
        // The row is made current only for a material's first folded row, to read its text fields
        // by name.
        rel.vaiPara(i);
        Saldo s;
        s.numMaterial = rel.comoTexto(u"NumMaterial");
        s.material = rel.comoTexto(u"Material");
        if (temGrupo)
            s.grupo = rel.comoTexto(u"T06_Grupo");
        if (porLote)
            s.validade = rel.valor(u"Validade");
        s.soma(qtd, total);
        porMaterial.insert(chave, saldos.size());
        saldos.push_back(std::move(s));
    }

    // 2. The folded rows leave the report in one sweep.
    rel.excluiSe([&](int linha) { return dobrada[size_t(linha)] != 0; });

    // 3. The " Saldo" rows, dated the day before the period, take their places by the report's order.
    for (const Saldo& s : saldos) {
        rel.adiciona();
        rel.defineValor(u"Operacao", kSaldo);
        if (porLote)
            rel.defineValor(u"Lote", lote);
        rel.defineValor(u"NumMaterial", s.numMaterial);
        rel.defineValor(u"Material", s.material);
        if (temGrupo)
            rel.defineValor(u"T06_Grupo", s.grupo);
        rel.defineValor(u"MEM_Total", QVariant::fromValue(s.total));
        rel.defineValor(u"Qtd", QVariant::fromValue(s.qtd));
        rel.defineValor(u"Data", inicio.addDays(-1));
        if (porLote)
            rel.defineValor(u"Validade", s.validade);
        rel.defineValor(u"MEM_Custo", s.custo());
        rel.grava();
    }
    if (!rel.vazia())
        rel.primeiro();
}

// The row value prints through a label whose text is set for each row, not through a data field,
// so its sign can be dropped. Assigning the band's antesDeImprimir hook replaces any hook the band
// had.
void TRelatorioMovimento::adicionaValorLinha(Banda& banda, const QRectF& area)
{
    banda.adicionaRotulo(QStringLiteral("ppTotal"), area, QString(), c10, Alinhamento::Direita);
    banda.antesDeImprimir = [this](const ContextoBanda&) { ppReport1DetailBand1BeforePrint(); };
}

GradeColunas TRelatorioMovimento::gradeMovimentos()
{
    // The lot code whole and the three figures as wide as their largest, which takes the line: the unit value
    // under the quantity, the operation under the document's number, the supplier, cost centre or loss's note
    // under the row value, each with its heading on the second heading line.
    const Coluna total = [] {
        Coluna c = ColunaTotal(QStringLiteral("Valor Total")).comSegundoTitulo(QStringLiteral("Fornecedor/Centro de Custo"));
        c.elastica = true;
        return c;
    }();
    return GradeColunas({Coluna::fixa(QStringLiteral("No.Nota"), 7).comSegundoTitulo(QStringLiteral("Operação")),
                         Coluna::fixa(QStringLiteral("Data/Doc."), 10), Coluna::fixa(QStringLiteral("Lote / Validade"), 20),
                         Coluna::figura(QStringLiteral("Quantidade"), std::max(CaracteresQtd(true), CaracteresValor()))
                             .comSegundoTitulo(QStringLiteral("Valor Unit."), true),
                         total},
                        CaracteresLinha, c10);
}

void TRelatorioMovimento::adicionaMovimentos(Banda& det, const GradeColunas& g)
{
    // Two lines per row: number, date, lot, quantity and value; then operation, document,
    // validity, unit cost and the name.
    det.altura = 2 * l() + 0.4;
    det.adicionaCampo(QStringLiteral("ppNumero"), g.area(0), QStringLiteral("Numero"), c10, Alinhamento::Direita, QStringLiteral("000000"));
    det.adicionaCampo(QStringLiteral("ppData"), g.area(1), QStringLiteral("Data"), c10);
    det.adicionaCampo(QStringLiteral("ppLote"), g.area(2), QStringLiteral("Lote"), c10);
    det.adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("Qtd"), c10, Alinhamento::Direita);
    adicionaValorLinha(det, g.area(4));
    det.adicionaCampo(QStringLiteral("ppOperacao"), g.area(0, 1), QStringLiteral("Operacao"), c10);
    det.adicionaCampo(QStringLiteral("ppDocumento"), g.area(1, 1), QStringLiteral("Documento"), c10);
    det.adicionaCampo(QStringLiteral("ppValidade"), g.area(2, 1), QStringLiteral("Validade"), c10);
    det.adicionaCampo(QStringLiteral("ppValor"), g.area(3, 1), QStringLiteral("MEM_Custo"), c10, Alinhamento::Direita);
    // the name whole: it wraps onto further lines, the row growing
    det.adicionaMemo(QStringLiteral("ppNome"), g.area(4, 1), QStringLiteral("Nome"), c10);
}

void TRelatorioMovimento::ppReport1DetailBand1BeforePrint()
{
    // The absolute value is shown, so a row whose product is negative prints without its sign:
    // -10.00 shows as 10.00, with DM->vCasasDecVal decimal places.
    const Decimal total = DM->RelMemTable.comoDecimal(u"MEM_Total").absoluto();
    ppReport1.item<Rotulo>(QStringLiteral("ppTotal"))->texto = numeroRotulo(total, DM->vCasasDecVal);
}

void TRelatorioMovimento::formatos()
{
    // One list serves the three reports, naming the quantity and value totals of every layout.
    for (const auto& item : {QStringLiteral("ppQtd"), QStringLiteral("ppQtdTotal"), QStringLiteral("ppTotalQtd"),
                             QStringLiteral("ppTotalQtd1"), QStringLiteral("ppTotalQtd2")})
        defineFormato(item, formatoQtd());
    for (const auto& item : {QStringLiteral("ppValor"), QStringLiteral("ppSubTotal1"), QStringLiteral("ppSubTotal2"),
                             QStringLiteral("ppTotGeral")})
        defineFormato(item, formatoVal());
}

// =============================================================================================
// One material

TFormT04_MATE_MovMat::TFormT04_MATE_MovMat(QWidget* pai) : TRelatorioMovimento(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_MovMat"));
    setWindowTitle(QStringLiteral("Movimentação do Material"));
    adicionaPeriodo();
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras "));

    // The header holds the material's name above the headings, whose bottom sets the band's
    // height.
    const GradeColunas g = gradeMovimentos();
    Banda* cab = ppReport1HeaderBand1();
    const double y = AlturaCabecalho + 0.4;
    cab->adicionaCampo(QStringLiteral("ppMaterial"), QRectF(0, y, LarguraUtil, l()), QStringLiteral("Material"), c10n);
    cab->altura = titulos(*cab, y + l(), g) + 0.4;
    adicionaMovimentos(*ppReport1DetailBand1(), g);

    Banda* sum = ppSummaryBand1();
    sum->altura = l() + 1.2;
    sum->adicionaRotulo({}, QRectF(g.esquerda(1), 0.6, g.largura(1), l()), QStringLiteral("Saldo:"), c10n);
    // The sum of Qtd includes the " Saldo" row, so it is the balance at the end of the period: the
    // opening balance plus the period's movements.
    sum->adicionaSoma(QStringLiteral("ppQtdTotal"), g.areaDe(2, 3, 0, 0.6), QStringLiteral("Qtd"), QString(), c10n);
}

QString TFormT04_MATE_MovMat::TextoSQL() const
{
    return custeia(QStringLiteral("Select V04.*, 0.00000 as MEM_Custo, 0.00000 as MEM_Total From  V04_MATE_Movimentacao V04    "
                                  "Where Data >= "))
           + limitesSql() + QStringLiteral("  and NumMaterial = ") + QString::number(Frame_Material1->frNumMaterial->value());
}

bool TFormT04_MATE_MovMat::Validacao()
{
    // materialConfirmado and ValidaPeriodo1 can each stop the run before any query; the text is
    // built from the current fields first.
    qint64 material = 0;
    if (!materialConfirmado(&material))
        return false;
    const QString sql = TextoSQL();
    if (!TDM::ValidaPeriodo1(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    return executaValidacao(Frame_Material1->frCodBarras, [&] {
        // An empty barcode field fails inside the run, with kSemMaterial.
        if (Frame_Material1->frCodBarras->text().trimmed().isEmpty())
            throw ErroVorrelo(kSemMaterial);
        // Load, cost, value, fold: each step needs the columns the previous one filled. The sort
        // by material and date puts each material's rows together.
        carrega(sql, QStringLiteral("Material;Data;Operacao;Lote:N"));
        CustoMedio::CalculaCustoMov(DM->RelMemTable);
        CalculaValores(DM->RelMemTable);
        DobraSaldoAnterior();
    });
}

void TFormT04_MATE_MovMat::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    formatos();
    // E.g. material 42 gives "Movimentação do Material 000042 de " followed by periodoTitulo().
    ppRelator()->texto = QStringLiteral("Movimentação do Material ")
                         + Formatos::formataNumero(double(Frame_Material1->frNumMaterial->value()), QStringLiteral("000000"))
                         + QStringLiteral(" de ") + periodoTitulo();
}

// =============================================================================================
// One lot

TFormT04_MATE_MovLot::TFormT04_MATE_MovLot(QWidget* pai)
    : TRelatorioMovimento(pai), MemTableLote(std::make_unique<TabelaMemoria>())
{
    setObjectName(QStringLiteral("FormT04_MATE_MovLot"));
    setWindowTitle(QStringLiteral("Movimentação do Material por Lote"));
    MemTableLote->setObjectName(QStringLiteral("MemTableLote"));
    // MemTableLote is owned here through the unique_ptr. DSMemTableLote wraps it as the list
    // source of frLookupLote, keyed by T05_NumLote and showing code, validity and place.
    DSMemTableLote = new ::FonteDados(MemTableLote.get(), this);
    DSMemTableLote->setObjectName(QStringLiteral("DSMemTableLote"));
    adicionaPeriodo();
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras "));

    GroupBoxLote = new QGroupBox(ScrollBoxInterno);
    GroupBoxLote->setObjectName(QStringLiteral("GroupBoxLote"));
    auto* v = new QVBoxLayout(GroupBoxLote);
    v->addWidget(new QLabel(QStringLiteral("Lote/Validade/Local"), GroupBoxLote));
    auto* h = new QHBoxLayout;
    frLookupLote = new ComboLookup(GroupBoxLote);
    frLookupLote->setObjectName(QStringLiteral("frLookupLote"));
    frLookupLote->defineLista(DSMemTableLote, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    frLookupLote->setMaxVisibleItems(10);
    frLookupLote->setFixedWidth(300);
    BotaoRefreshLotes = new QToolButton(GroupBoxLote);
    BotaoRefreshLotes->setObjectName(QStringLiteral("BotaoRefreshLotes"));
    BotaoRefreshLotes->setIcon(ComponentesModelo::icone(QStringLiteral("filtrar")));
    BotaoRefreshLotes->setToolTip(QStringLiteral("Reler lista de lotes baseado no material informado."));
    BotaoRefreshLotes->setFocusPolicy(Qt::NoFocus);
    BotaoRefreshLotes->setAutoRaise(true);
    h->addWidget(frLookupLote);
    h->addWidget(BotaoRefreshLotes);
    v->addLayout(h);
    adicionaFiltro(GroupBoxLote);
    // A click reloads the lot list, run through Protegido::executa with frLookupLote as its
    // widget.
    connect(BotaoRefreshLotes, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupLote, [this] { BotaoRefreshLotesClick(); }); });

    // the figures as wide as their largest; the supplier or cost centre wraps, and its heading with it
    const GradeColunas g({Coluna::fixa(QStringLiteral("No.Nota"), 7), Coluna::fixa(QStringLiteral("Data/Doc."), 10),
                          ColunaQtd(QStringLiteral("Quantidade"), true), Coluna::fixa(QStringLiteral("Operação"), 8),
                          Coluna::figura(QStringLiteral("Unit./Total"), std::max(CaracteresValor(), CaracteresTotal())),
                          Coluna::nome(QStringLiteral("Fornecedor/Centro de Custo"), 12)},
                         CaracteresLinha, c10);
    // One group per lot, kept together. Its header names the lot, its validity and the material,
    // with the headings under them.
    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("Lote"));
    gr.mantemJunto = true;
    Banda& gc = gr.cabecalho;
    gc.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), 1.0);
    gc.adicionaRotulo({}, QRectF(0, 1.2, 7 * Metricas::de(c10).larguraCaractere(), l()), QStringLiteral("Lote:"), c10);
    gc.adicionaCampo(QStringLiteral("ppLote"), QRectF(g.esquerda(1), 1.2, g.direita(2) - g.esquerda(1), l()), QStringLiteral("Lote"), c10n);
    gc.adicionaRotulo({}, QRectF(g.esquerda(3), 1.2, g.largura(3) + 2, l()), QStringLiteral("Validade:"), c10);
    gc.adicionaCampo(QStringLiteral("ppValidade"), QRectF(g.esquerda(4) + g.larguraCaractere(), 1.2, g.largura(4), l()),
                     QStringLiteral("Validade"), c10n);
    gc.adicionaCampo(QStringLiteral("ppMaterial"), QRectF(0, 1.2 + l(), LarguraUtil, l()), QStringLiteral("Material"), c10n);
    // The headings start below the lot and material lines, and titulos answers their bottom for
    // the band's height.
    gc.altura = titulos(gc, 1.4 + 2 * l(), g) + 0.2;

    Banda* det = ppReport1DetailBand1();
    det->altura = 2 * l() + 0.4;
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(0), QStringLiteral("Numero"), c10, Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppData"), g.area(1), QStringLiteral("Data"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(2), QStringLiteral("Qtd"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppOperacao"), g.area(3), QStringLiteral("Operacao"), c10);
    det->adicionaCampo(QStringLiteral("ppValor"), g.area(4), QStringLiteral("MEM_Custo"), c10, Alinhamento::Direita);
    det->adicionaMemo(QStringLiteral("ppNome"), g.area(5), QStringLiteral("Nome"), c10);
    det->adicionaCampo(QStringLiteral("ppDocumento"), g.area(1, 1), QStringLiteral("Documento"), c10);
    // The row value goes under the unit value, on the second line of column 4.
    adicionaValorLinha(*det, g.area(4, 1));

    Banda& gf = gr.rodape;
    gf.altura = l() + 1.2;
    gf.adicionaRotulo({}, QRectF(0, 0.6, g.largura(0), l()), QStringLiteral("Saldo:"), c10n);
    gf.adicionaSoma(QStringLiteral("ppTotalQtd"), g.areaDe(1, 2, 0, 0.6), QStringLiteral("Qtd"), gr.nome, c10n);
}

TFormT04_MATE_MovLot::~TFormT04_MATE_MovLot() = default;

// After the base handling of leaving the barcode field, the lot list is reloaded so it follows the
// material just picked.
void TFormT04_MATE_MovLot::Frame_Material1frCodBarrasExit()
{
    TRelatorioMovimento::Frame_Material1frCodBarrasExit();
    BotaoRefreshLotesClick();
}

void TFormT04_MATE_MovLot::BotaoRefreshLotesClick()
{
    // Closing first leaves the list empty when no material was found, so no lot of the previous
    // material stays to be chosen.
    MemTableLote->fecha();
    // The list belongs to the material the picker found (none after a failed lookup).
    if (!Frame_Material1->frMaterial->text().isEmpty() && Frame_Material1->frNumMaterial->value() > 0)
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(*MemTableLote, QString::number(Frame_Material1->frNumMaterial->value()), false);
    // Rebinding makes the combo show the table's new contents.
    frLookupLote->defineLista(DSMemTableLote);
}

QString TFormT04_MATE_MovLot::TextoSQL() const
{
    // clausulaCombo adds the lot condition from the entry chosen in frLookupLote.
    return custeia(QStringLiteral("Select V04.*,                      0.00000 as MEM_Custo,       0.00000 as MEM_Total From  "
                                  "V04_MATE_Movimentacao V04 Where Data >= "))
           + limitesSql() + clausulaCombo(frLookupLote, QStringLiteral("  and NumLote = "));
}

bool TFormT04_MATE_MovLot::Validacao()
{
    if (!TDM::ValidaPeriodo1(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    qint64 material = 0;
    if (!materialConfirmado(&material))
        return false;
    // Tag records how far the run got, and the error handler reads it to focus the field at fault.
    // A failure at stage 2 (the lot check) focuses the lot list; a failure at any other stage
    // focuses the barcode field.
    Tag = 0;
    return Protegido::executa(this, [&] {
        try {
            Tag = 1;
            if (Frame_Material1->frCodBarras->text().trimmed().isEmpty())
                throw ErroVorrelo(kSemMaterial);
            Tag = 2;
            // the lot must be one of the material's (the list follows the material)
            if (frLookupLote->texto().isEmpty() || !MemTableLote->aberta()
                || !MemTableLote->localiza(QStringLiteral("T05_NumLote"), frLookupLote->valorChave()))
                throw ErroVorrelo(kSemLote);
            Tag = 3;
            const QString sql = TextoSQL();
            // The lot list's text becomes the Lote of the " Saldo" row.
            const QString codigoLote = frLookupLote->texto();
            Relatorios1::cursorEspera();
            carrega(sql, QStringLiteral("Lote;Material;Data;Operacao:N"));
            CustoMedio::CalculaCustoMov(DM->RelMemTable);
            CalculaValores(DM->RelMemTable);
            DobraSaldoAnterior(codigoLote);
            ppDBPipeline1.defineFonte(DataSource1);
        } catch (...) {
            // The wait cursor set above is put back before the error travels on to
            // Protegido::executa.
            CursorNormal();
            throw;
        }
    }, [this](const QString&) { Protegido::foca(Tag == 2 ? static_cast<QWidget*>(frLookupLote) : Frame_Material1->frCodBarras); });
}

void TFormT04_MATE_MovLot::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    formatos();
    ppRelator()->texto = QStringLiteral("Movimentação do Material ")
                         + Formatos::formataNumero(double(Frame_Material1->frNumMaterial->value()), QStringLiteral("000000"))
                         + QStringLiteral(" por Lote de ") + periodoTitulo();
}

// =============================================================================================
// By group

TFormT04_MATE_MovGrp::TFormT04_MATE_MovGrp(QWidget* pai) : TRelatorioMovimento(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_MovGrp"));
    setWindowTitle(QStringLiteral("Movimentação do Material por Grupo"));
    Label1 = new QLabel(QStringLiteral("Atenção: Este relatório requer muito processamento do servidor. "), ScrollBoxInterno);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Utilize com cautela."), ScrollBoxInterno);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* r : {Label1, Label2}) {
        GerenciadorEstilos::AplicaFolha(r, QStringLiteral("QLabel { color: @aviso; font-weight: bold; }"));
        adicionaFiltro(r);
    }
    adicionaPeriodo();
    CheckBox1 = criaCaixa(QStringLiteral("CheckBox1"), QStringLiteral("Relatório Analítico"), true, false);
    adicionaFiltro(CheckBox1);
    adicionaGrupo();

    const GradeColunas g = gradeMovimentos();
    Banda* cab = ppReport1HeaderBand1();
    const double y = AlturaCabecalho + 0.4;
    cab->adicionaRotulo({}, QRectF(0, y, 7 * g.larguraCaractere(), l()), QStringLiteral("Grupo:"), c10n);
    cab->adicionaCampo(QStringLiteral("ppGrupo"), QRectF(7 * g.larguraCaractere(), y, LarguraUtil - 7 * g.larguraCaractere(), l()),
                       QStringLiteral("T06_Grupo"), c10n);
    cab->altura = y + l() + 0.4;

    // Each group starts a new page, so the page header's group name is the group of that page's
    // rows.
    Grupo& g1 = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    g1.novaPagina = true;
    Banda& f1 = g1.rodape;
    f1.altura = l() + 1.6;
    // totals: the label before the lot column, the quantity over the lot and quantity columns, the value
    // in its column
    const QRectF rotulo(0, 0, g.esquerda(2) - g.larguraCaractere(), l());
    // The totals share one label rectangle, ending a character before the lot column and moved
    // down within each band.
    f1.adicionaRotulo({}, rotulo.translated(0, 0.8), QStringLiteral("Saldo do Grupo:"), c10n);
    f1.adicionaSoma(QStringLiteral("ppTotalQtd2"), g.areaDe(2, 3, 0, 0.8), QStringLiteral("Qtd"), g1.nome, c10n);
    f1.adicionaSoma(QStringLiteral("ppSubTotal2"), g.area(4, 0, 0.8), QStringLiteral("MEM_Total"), g1.nome, c10n);

    // Within a group there is one subgroup per material, kept together, with its name and headings
    // and its own totals.
    Grupo& g2 = ppReport1.adicionaGrupo(QStringLiteral("ppGroup2"), QStringLiteral("Material"));
    g2.mantemJunto = true;
    Banda& c2 = g2.cabecalho;
    c2.encolhe = true;   // synthetic: the headings are hidden and take no room under the name
    c2.adicionaCampo(QStringLiteral("ppMaterial"), QRectF(0, 0.6, LarguraUtil, l()), QStringLiteral("Material"), c10n);
    c2.altura = titulos(c2, 0.6 + l(), g) + 0.2;
    Banda& f2 = g2.rodape;
    f2.altura = l() + 1.4;
    f2.adicionaLinha(QStringLiteral("ppLine4"), QRectF(0, 0.3, LarguraUtil, 0), 0.5);
    f2.adicionaRotulo({}, rotulo.translated(0, 0.6), QStringLiteral("Saldo do Material:"), c10n);
    f2.adicionaSoma(QStringLiteral("ppTotalQtd1"), g.areaDe(2, 3, 0, 0.6), QStringLiteral("Qtd"), g2.nome, c10n);
    f2.adicionaSoma(QStringLiteral("ppSubTotal1"), g.area(4, 0, 0.6), QStringLiteral("MEM_Total"), g2.nome, c10n);

    adicionaMovimentos(*ppReport1DetailBand1(), g);

    Banda* sum = ppSummaryBand1();
    sum->altura = l() + 1.2;
    sum->adicionaRotulo({}, rotulo.translated(0, 0.6), QStringLiteral("Total Geral:"), c10n);
    sum->adicionaSoma(QStringLiteral("ppTotGeral"), g.area(4, 0, 0.6), QStringLiteral("MEM_Total"), QString(), c10n);
}

QString TFormT04_MATE_MovGrp::TextoSQL() const
{
    // The join with T04_MATE and T06_GRUP gives each movement its material's group; clausulaCombo
    // adds the group chosen in frLookupGrupo.
    return custeia(QStringLiteral("Select V04.*, T06_Grupo,           0.00000 as MEM_Custo,       0.00000 as MEM_Total From  "
                                  "V04_MATE_Movimentacao V04, T04_MATE, T06_GRUP Where T04_NumMaterial = NumMaterial    and "
                                  "T04_NumGrupo    = T06_NumGrupo   and Data >= "))
           + limitesSql() + clausulaCombo(frLookupGrupo, QStringLiteral(" and T04_NumGrupo = "));
}

bool TFormT04_MATE_MovGrp::Validacao()
{
    const QString sql = TextoSQL();
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    // The same load, cost, value and fold as the other reports, sorted by group first so that the
    // page-per-group bands see each group as one run.
    const bool ok = executaValidacao(frData1, [&] {
        carrega(sql, QStringLiteral("T06_Grupo;Material;Data;Operacao;Lote:N"));
        CustoMedio::CalculaCustoMov(DM->RelMemTable);
        CalculaValores(DM->RelMemTable);
        DobraSaldoAnterior();
    });
    if (ok) {
        // the column headings (every line of them) and the material footer's rule
        const bool analitico = CheckBox1->isChecked();
        for (const auto& item : ppReport1.grupo(QStringLiteral("ppGroup2"))->cabecalho.itens())
            if (item->nome.startsWith(QLatin1String("ppReport1Label")))
                item->visivel = analitico;
        ppReport1.itemPorNome(QStringLiteral("ppLine4"))->visivel = analitico;
    }
    return ok;
}

void TFormT04_MATE_MovGrp::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    formatos();
    // Only the rows are hidden in the synthetic mode; the group and material totals still print.
    ppReport1DetailBand1()->visivel = CheckBox1->isChecked();
    ppRelator()->texto = QStringLiteral("Movimentação do Material por Grupo de ") + periodoTitulo();
}
