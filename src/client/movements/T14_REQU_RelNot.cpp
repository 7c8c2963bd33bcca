/*
 * Builds the requisition note on the TModeloNota template. The fixed kRequisicao definition gives
 * the note's captions, messages and header fields. The constructor lays out a one-line detail band
 * (material, number, unit, quantity) and a summary band holding the quantity sum and two
 * observation lines. CarregaLinhas, AplicaFormatos and CriaConsulta override template hooks: they
 * fill DM->RelMemTable from the requisitions' consultation, set the quantity format and supply the
 * F3 look-up. Requisition items carry no value, so there is no total column and no ProcessaLinhas
 * step.
 */
#include "T14_REQU_RelNot.h"

#include "FuncTAB_REQU.h"
#include "T14_REQU_Consul.h"

#include "shell/DataModu.h"

using namespace Relatorios;

namespace {
// The fields are positional. The two empty strings leave out the second header caption and field,
// which the exit note uses for its document number.
const DefNota kRequisicao{
    QStringLiteral("FormT14_REQU_RelNota"),
    QStringLiteral("Emissão da Nota de Requisição"),
    QStringLiteral(" No. Requisição"),
    QStringLiteral("Consulta Requisições [F3]"),
    // The requisition note asks for its number with the order's words.
    QStringLiteral("O número do pedido precisa ser informado."),
    QStringLiteral("Número da nota de requisição inexistente."),
    QStringLiteral("Nota de Requisição: "),
    QStringLiteral("T14_Data"),
    QStringLiteral("Requisitante:"),
    QStringLiteral("T01_Usuario"),
    QString(),
    QString(),
    10,
};
}

TFormT14_REQU_RelNota::TFormT14_REQU_RelNota(QWidget* pai) : TModeloNota(kRequisicao, pai)
{
    // The grid has four columns: the flexible name column, fixed widths of 6 and 5 characters for
    // number and unit, and the quantity column. Each g.area(i) below is the rectangle of column i.
    const GradeColunas g = MontaCabecalho({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                                           Coluna::fixa(QStringLiteral("Unid."), 5),
                                           ColunaQtd(QStringLiteral("Quantidade"))});
    const Fonte c10 = Fonte::courier(10);
    const double l = g.alturaLinha();
    Banda* det = ppReport1DetailBand1();
    // A detail row is one text line plus 0.8 of spacing; the exit note needs two lines per row.
    det->altura = l + 0.8;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    // The mask pads the material number to six digits, so 42 prints as 000042.
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T15_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(2), QStringLiteral("T04_Unidade"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("T15_Qtd"), c10, Alinhamento::Direita);

    Banda* sum = ppSummaryBand1();
    // The summary sums T15_Qtd over the loaded rows, printed bold and right-aligned.
    sum->adicionaSoma(QStringLiteral("ppTotQtd"), g.areaDe(2, 3, 0, 1), QStringLiteral("T15_Qtd"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    const Fonte obs = c10.comNegrito().comItalico();
    // The observations sit below the sum, each one line tall across the usable width. With l = 5,
    // Obs1 starts at 8, Obs2 starts at 13 and ends at 18, and the band height is 19.
    sum->adicionaCampo(QStringLiteral("ppObs1"), QRectF(0, l + 3, LarguraUtil, l), QStringLiteral("T14_Obs1"), obs);
    sum->adicionaCampo(QStringLiteral("ppObs2"), QRectF(0, 2 * l + 3, LarguraUtil, l), QStringLiteral("T14_Obs2"), obs);
    sum->altura = 3 * l + 4;
}

void TFormT14_REQU_RelNota::CarregaLinhas(qint64 numero)
{
    DM->RelMemTable.defineIndiceCampos(QString());
    T14Parametros p;
    p.vTabela = &DM->RelMemTable;
    // The note number is sent as decimal text, so note 125 becomes the filter "125".
    p.vFiltro = QString::number(numero);
    FuncTAB_REQU::Consulta_REQU(p);
    // An error is raised only when the table stayed closed and the server left a message. A closed
    // table with an empty message does not throw here.
    if (!DM->RelMemTable.aberta() && !FuncTAB_REQU::vErroServidor.isEmpty())
        throw ErroVorrelo(FuncTAB_REQU::vErroServidor);
}

void TFormT14_REQU_RelNota::AplicaFormatos()
{
    // The per-row quantity and the summed total share the same quantity format.
    DefineFormato(QStringLiteral("ppQtd"), FormatoQtd());
    DefineFormato(QStringLiteral("ppTotQtd"), FormatoQtd());
}

std::unique_ptr<TFormModal_Consultas1> TFormT14_REQU_RelNota::CriaConsulta()
{
    // The F3 look-up lists requisitions; the chosen row's T14_NumRequis is the field named by
    // CampoConsulta.
    return std::make_unique<TFormT14_REQU_Consul>();
}
