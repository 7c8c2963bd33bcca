/*
 * Defines the purchase order note on the note template. The constructor lays out one detail line
 * per item, plus a summary band with the quantity and value sums and the two observation lines.
 * The overridden hooks load the order's rows into DM->RelMemTable with a dynamic query, fill every
 * line total and set the number formats. CriaConsulta supplies the order look-up dialog.
 */
#include "T10_PEDI_RelNot.h"

#include "T10_PEDI_Consul.h"

#include "shell/DataModu.h"
#include "shell/tools/FuncSIS_FERR.h"

using namespace Relatorios;

namespace {
const DefNota kPedido{
    QStringLiteral("FormT10_PEDI_RelNota"),
    QStringLiteral("Emissão do Pedido de Compra"),
    QStringLiteral(" No. Pedido "),
    QStringLiteral("Consulta Pedidos [F3]"),
    QStringLiteral("O número do pedido precisa ser informado."),
    QStringLiteral("Não existem registros que atendam ao filtro informado."),
    QStringLiteral("Pedido de Compra: "),
    QStringLiteral("T10_Data"),
    QStringLiteral("Fornecedor:"),
    QStringLiteral("T08_Fornecedor"),
    QString(),
    QString(),
    0,
};

// Open orders only: a converted or deleted order has no note.
const QString kSqlPedido = QStringLiteral(
    "Select T10_NumPedido,            T10_NumFornec,            T10_Data,                 "
    "T10_VirouEntrada,         T10_Obs1,                 T10_Obs2,                 "
    "T11_NumMaterial,          T11_Qtd,                  T11_Valor,          0.00000 as "
    "T11_Total,           T08_Fornecedor,           T04_Unidade,              T04_Material       From  "
    "T10_PED1, T11_PED2,       T08_FORN, T04_MATE  Where T10_Exclusao     is Null            and "
    "T10_VirouEntrada is Null            and T10_NumPedido   = T11_NumPedido     and T10_NumFornec   = "
    "T08_NumFornec     and T11_NumMaterial = T04_NumMaterial   and T10_NumPedido   =");
}

TFormT10_PEDI_RelNota::TFormT10_PEDI_RelNota(QWidget* pai) : TModeloNota(kPedido, pai)
{
    // One line per item: the figures as wide as their largest (no narrower than the floor), the name wraps.
    const GradeColunas g = MontaCabecalho({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                                           Coluna::fixa(QStringLiteral("Unid."), 5), ColunaQtd(QStringLiteral("Quantidade")),
                                           ColunaValor(QStringLiteral("Val.Unit")), ColunaTotal(QStringLiteral("Total"))});
    const Fonte c10 = Fonte::courier(10);
    // l is one line's height in the report's units. The detail band is one line plus 0.8, so l =
    // 4.2 gives a band of 5.0.
    const double l = g.alturaLinha();
    Banda* det = ppReport1DetailBand1();
    det->altura = l + 0.8;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    // The material number is printed right-aligned with the mask 000000.
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T11_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(2), QStringLiteral("T04_Unidade"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("T11_Qtd"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppValor"), g.area(4), QStringLiteral("T11_Valor"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(5), QStringLiteral("T11_Total"), c10, Alinhamento::Direita);

    Banda* sum = ppSummaryBand1();
    // The label takes column 0. Both sums are right-aligned over column spans, 1 to 3 and 4 to 5,
    // so each ends under the Quantidade and Total columns.
    sum->adicionaRotulo(QStringLiteral("ppRotuloTotal"), g.area(0, 0, 1), QStringLiteral("Total da Nota:"),
                        c10.comNegrito());
    sum->adicionaSoma(QStringLiteral("ppTotQtd"), g.areaDe(1, 3, 0, 1), QStringLiteral("T11_Qtd"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    // Sums T11_Total, which ProcessaLinhas fills; the query itself returns that column as 0.00000.
    sum->adicionaSoma(QStringLiteral("ppTotValor"), g.areaDe(4, 5, 0, 1), QStringLiteral("T11_Total"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    const Fonte obs = c10.comNegrito().comItalico();
    // The two observation lines sit at l + 3 and 2l + 3, below the totals line. With a band height
    // of 3l + 4, the second line ends at 3l + 3 and one unit is left under it.
    sum->adicionaCampo(QStringLiteral("ppObs1"), QRectF(0, l + 3, LarguraUtil, l), QStringLiteral("T10_Obs1"), obs);
    sum->adicionaCampo(QStringLiteral("ppObs2"), QRectF(0, 2 * l + 3, LarguraUtil, l), QStringLiteral("T10_Obs2"), obs);
    sum->altura = 3 * l + 4;
}

QString TFormT10_PEDI_RelNota::TextoSQL(qint64 numero)
{
    // The number is appended to the query's closing "T10_NumPedido =", so 42 gives "...
    // T10_NumPedido =42". Being a qint64, it can only add digits and a sign to the text.
    return kSqlPedido + QString::number(numero);
}

void TFormT10_PEDI_RelNota::CarregaLinhas(qint64 numero)
{
    // The index is set before the query runs, so the loaded rows come out in material-name order.
    DM->RelMemTable.defineIndiceCampos(QStringLiteral("T04_Material:N"));
    FuncSIS_FERR::QueryDinamica_FERR(DM->RelMemTable, TextoSQL(numero));
}

void TFormT10_PEDI_RelNota::ProcessaLinhas()
{
    // Each row's T11_Total becomes T11_Qtd times T11_Valor; for example 2.5 and 4.00 give 10.00,
    // replacing the query's 0.00000.
    DM->RelMemTable.defineProduto(u"T11_Total", u"T11_Qtd", u"T11_Valor");
}

void TFormT10_PEDI_RelNota::AplicaFormatos()
{
    // The quantity and its sum share the quantity format; the unit value, the line total and the
    // value sum share the value format.
    DefineFormato(QStringLiteral("ppQtd"), FormatoQtd());
    DefineFormato(QStringLiteral("ppTotQtd"), FormatoQtd());
    for (const char* item : {"ppValor", "ppTotal", "ppTotValor"})
        DefineFormato(QString::fromLatin1(item), FormatoVal());
}

std::unique_ptr<TFormModal_Consultas1> TFormT10_PEDI_RelNota::CriaConsulta()
{
    return std::make_unique<TFormT10_PEDI_Consul>();
}
