/*
 * Lays out and fills the entry-note report on the TModeloNota template, which receives the texts
 * and field names in kEntrada. The constructor builds a detail band of two printed lines per item
 * and a summary band with the totals and the entry's two observation lines. CarregaLinhas loads
 * the rows into DM->RelMemTable with the SELECT from TextoSQL, ProcessaLinhas computes each line
 * total, AplicaFormatos formats the figure fields by the names the constructor gave them, and
 * CriaConsulta supplies the entry look-up.
 */
#include "T12_ENTR_RelNot.h"

#include "T12_ENTR_Consul.h"

#include "shell/DataModu.h"
#include "shell/tools/FuncSIS_FERR.h"


using namespace Relatorios;

namespace {
// The field names given here (T12_Data, T08_Fornecedor, T12_NF) must match columns of
// kSqlEntrada's select list.
const DefNota kEntrada{
    QStringLiteral("FormT12_ENTR_RelNota"),
    QStringLiteral("Emissão da Nota de Entrada"),
    QStringLiteral(" No. Entrada "),
    QStringLiteral("Consulta Entradas [F3]"),
    QStringLiteral("O número da entrada precisa ser informado."),
    QStringLiteral("Não existem registros que atendam ao filtro informado."),
    QStringLiteral("Nota de Entrada: "),
    QStringLiteral("T12_Data"),
    QStringLiteral("Fornecedor:"),
    QStringLiteral("T08_Fornecedor"),
    QStringLiteral("    Doc. Entrada: "),
    QStringLiteral("T12_NF"),
    0,
};

// A deleted entry has no note.
const QString kSqlEntrada = QStringLiteral(
    "Select T12_NumEntrada,         T12_Data,               T12_NF,                 "
    "T12_Obs1,               T12_Obs2,               T05_Lote,               T05_Validade,           "
    "T05_Local,              T05_NumMaterial,        T13_NumLote,            T13_Qtd,                "
    "T13_Valor,        0.00000 as T13_Total,         T08_Fornecedor,         T04_Material,           "
    "T04_Unidade,            T04_CodBarra     From  T12_ENT1, T13_ENT2, T05_LOTE,           T08_FORN, "
    "T04_MATE                Where T12_Exclusao    is Null             and T12_NumEntrada  = "
    "T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       "
    "and T05_NumMaterial = T04_NumMaterial   and T12_NumEntrada  = ");
}

TFormT12_ENTR_RelNota::TFormT12_ENTR_RelNota(QWidget* pai) : TModeloNota(kEntrada, pai)
{
    // The "Qtd/V.Unit" column holds the quantity on the first line and the unit value on the
    // second, so it is as wide as the larger of the two figure widths.
    const GradeColunas g = MontaCabecalho({ColunaNome(), Coluna::fixa(QStringLiteral("No/Unid"), 7),
                                           Coluna::fixa(QStringLiteral("Lote / Validade"), 20),
                                           Coluna::figura(QStringLiteral("Qtd/V.Unit"), std::max(CaracteresQtd(), CaracteresValor())),
                                           ColunaTotal(QStringLiteral("Total"))});
    const Fonte c10 = Fonte::courier(10);
    const double l = g.alturaLinha();
    Banda* det = ppReport1DetailBand1();
    // Two rows of fields per item plus a small gap: with a line height of 4 the band is 8.8 high.
    det->altura = 2 * l + 0.8;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T05_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(2), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("T13_Qtd"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppTotal"), g.area(4), QStringLiteral("T13_Total"), c10, Alinhamento::Direita);
    // Row 1 of the grid puts unit, validity and unit value under number, lot and quantity.
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(1, 1), QStringLiteral("T04_Unidade"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(2, 1), QStringLiteral("T05_Validade"), c10);
    det->adicionaCampo(QStringLiteral("ppValor"), g.area(3, 1), QStringLiteral("T13_Valor"), c10, Alinhamento::Direita);

    Banda* sum = ppSummaryBand1();
    sum->adicionaRotulo(QStringLiteral("ppRotuloTotal"), g.area(0, 0, 1), QStringLiteral("Total da Nota:"),
                        c10.comNegrito());
    // ppTotQtd and ppTotValor add up the same T13_Qtd and T13_Total columns the detail band
    // prints.
    sum->adicionaSoma(QStringLiteral("ppTotQtd"), g.areaDe(1, 3, 0, 1), QStringLiteral("T13_Qtd"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    sum->adicionaSoma(QStringLiteral("ppTotValor"), g.area(4, 0, 1), QStringLiteral("T13_Total"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    const Fonte obs = c10.comNegrito().comItalico();
    // The observations sit below the totals line: with a line height of 4 they start at 7 and 11,
    // and the band's height of 16 leaves 1 unit under the second one.
    sum->adicionaCampo(QStringLiteral("ppObs1"), QRectF(0, l + 3, LarguraUtil, l), QStringLiteral("T12_Obs1"), obs);
    sum->adicionaCampo(QStringLiteral("ppObs2"), QRectF(0, 2 * l + 3, LarguraUtil, l), QStringLiteral("T12_Obs2"), obs);
    sum->altura = 3 * l + 4;
}

QString TFormT12_ENTR_RelNota::TextoSQL(qint64 numero)
{
    // The SELECT ends in "T12_NumEntrada = ", so the number is appended as digits: 42 gives "...
    // and T12_NumEntrada = 42".
    return kSqlEntrada + QString::number(numero);
}

void TFormT12_ENTR_RelNota::CarregaLinhas(qint64 numero)
{
    DM->RelMemTable.defineIndiceCampos(QStringLiteral("T04_Material:N"));
    FuncSIS_FERR::QueryDinamica_FERR(DM->RelMemTable, TextoSQL(numero));
}

void TFormT12_ENTR_RelNota::ProcessaLinhas()
{
    // The query returns T13_Total as the constant 0.00000; here each row gets T13_Qtd times
    // T13_Valor, e.g. 2.5 x 4.00 = 10.00, which the summary sum then adds.
    DM->RelMemTable.defineProduto(u"T13_Total", u"T13_Qtd", u"T13_Valor");
}

void TFormT12_ENTR_RelNota::AplicaFormatos()
{
    // Quantity fields, in the detail and in the summary, get the quantity format; the three money
    // fields get the value format.
    DefineFormato(QStringLiteral("ppQtd"), FormatoQtd());
    DefineFormato(QStringLiteral("ppTotQtd"), FormatoQtd());
    for (const char* item : {"ppValor", "ppTotal", "ppTotValor"})
        DefineFormato(QString::fromLatin1(item), FormatoVal());
}

std::unique_ptr<TFormModal_Consultas1> TFormT12_ENTR_RelNota::CriaConsulta()
{
    return std::make_unique<TFormT12_ENTR_Consul>();
}
