/*
 * Builds the exit note on the TModeloNota template. Each detail row takes two lines: material,
 * number, lot, quantity and total on the first; unit, validity and lot cost on the second. The
 * summary holds the sum of the row totals and two observation lines. CarregaLinhas loads
 * DM->RelMemTable for one exit number. ProcessaLinhas then runs CalculaTotais so qTotal exists
 * before the bands print. AplicaFormatos sets the quantity and value formats, and CriaConsulta
 * supplies the exit look-up for F3.
 */
#include "T16_SAID_RelNot.h"

#include "FuncTAB_SAID.h"

#include "T16_SAID_Consul.h"

#include "shell/DataModu.h"


using namespace Relatorios;

namespace {
// Unlike the requisition note, the header also shows the cost centre and the exit's document,
// T16_NF.
const DefNota kSaida{
    QStringLiteral("FormT16_SAID_RelNota"),
    QStringLiteral("Emissão da Nota de Saída"),
    QStringLiteral(" No. Saída "),
    QStringLiteral("Consulta Saídas [F3]"),
    QStringLiteral("O número da nota de saída precisa ser informado."),
    QStringLiteral("Número da nota de saída inexistente."),
    QStringLiteral("Nota de Saída .: "),
    QStringLiteral("T16_Data"),
    QStringLiteral("Centro de Custo:"),
    QStringLiteral("T07_CentroCusto"),
    QStringLiteral("    Doc. Saída: "),
    QStringLiteral("T16_NF"),
    0,
};
}

TFormT16_SAID_RelNota::TFormT16_SAID_RelNota(QWidget* pai) : TModeloNota(kSaida, pai)
{
    // The fourth column holds the quantity on the first line and the cost on the second, so it
    // takes the wider of the two widths: with 12 and 14 characters it is 14 wide.
    const GradeColunas g = MontaCabecalho({ColunaNome(), Coluna::fixa(QStringLiteral("No/Unid"), 7),
                                           Coluna::fixa(QStringLiteral("Lote / Validade"), 20),
                                           Coluna::figura(QStringLiteral("Qtd/V.Unit"), std::max(CaracteresQtd(), CaracteresValor())),
                                           ColunaTotal(QStringLiteral("Total"))});
    const Fonte c10 = Fonte::courier(10);
    const double l = g.alturaLinha();
    Banda* det = ppReport1DetailBand1();
    // Two text lines per row, plus 0.8 of spacing.
    det->altura = 2 * l + 0.8;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T05_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(2), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("T17_Qtd"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(4), QStringLiteral("qTotal"), c10, Alinhamento::Direita);
    // g.area(column, 1) is the second line of that column, under the first-line field.
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(1, 1), QStringLiteral("T04_Unidade"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(2, 1), QStringLiteral("T05_Validade"), c10);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(3, 1), QStringLiteral("T05_Custo"), c10, Alinhamento::Direita);

    Banda* sum = ppSummaryBand1();
    // The note's only total is the sum of qTotal, printed bold and underlined.
    sum->adicionaSoma(QStringLiteral("ppTotValor"), g.areaDe(3, 4, 0, 1), QStringLiteral("qTotal"), QString(),
                      c10.comNegrito().comSublinhado(), Alinhamento::Direita);
    const Fonte obs = c10.comNegrito().comItalico();
    sum->adicionaCampo(QStringLiteral("ppObs1"), QRectF(0, l + 3, LarguraUtil, l), QStringLiteral("T16_Obs1"), obs);
    sum->adicionaCampo(QStringLiteral("ppObs2"), QRectF(0, 2 * l + 3, LarguraUtil, l), QStringLiteral("T16_Obs2"), obs);
    sum->altura = 3 * l + 4;
}

void TFormT16_SAID_RelNota::CarregaLinhas(qint64 numero)
{
    DM->RelMemTable.defineIndiceCampos(QString());
    TParametros p;
    p.vTabela = &DM->RelMemTable;
    p.vFiltro = QString::number(numero);
    // The note number goes to the server as decimal text, so 310 becomes "310".
    FuncTAB_SAID::Consulta_SAID(p);
    // A failure the server reports leaves the table closed: nothing of an earlier note is printed.
    if (!DM->RelMemTable.aberta() && !FuncTAB_SAID::vErroServidor.isEmpty())
        throw ErroVorrelo(FuncTAB_SAID::vErroServidor);
}

void TFormT16_SAID_RelNota::CalculaTotais()
{
    // Each row gets qTotal as cost times quantity, so a cost of 2.50 with a quantity of 4 gives
    // 10.00.
    DM->RelMemTable.defineProduto(u"qTotal", u"T05_Custo", u"T17_Qtd");
}

void TFormT16_SAID_RelNota::AplicaFormatos()
{
    DefineFormato(QStringLiteral("ppQtd"), FormatoQtd());
    // Cost, row total and summary total share the value format; only the quantity uses the
    // quantity format.
    for (const char* item : {"ppCusto", "ppTotal", "ppTotValor"})
        DefineFormato(QString::fromLatin1(item), FormatoVal());
}

std::unique_ptr<TFormModal_Consultas1> TFormT16_SAID_RelNota::CriaConsulta()
{
    // The F3 look-up returns T16_NumSaida, the field named by CampoConsulta.
    return std::make_unique<TFormT16_SAID_Consul>();
}
