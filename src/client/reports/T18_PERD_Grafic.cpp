/*
 * Charts the losses for each month of the half-year as bars, by quantity or by value, chosen on a
 * two-button radio group. The button group numbers its buttons 0 and 1. ItemIndex reads that id,
 * and TextosSQL and Titulo switch on it, taking any id but 1 as quantity.
 */
#include "T18_PERD_Grafic.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// Year and month come from StrfTime on the loss date, and the text stops at "T18_Data >= " for the
// period's start.
const QString kQuantidade = QStringLiteral(
    R"SQL(Select Sum(T19_Qtd)       as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2               Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T18_Data >= )SQL");
// Joins each loss item to its lot for T05_Custo, so the value is lot cost times quantity lost.
const QString kValor = QStringLiteral(
    R"SQL(Select Sum(T05_Custo * T19_Qtd) as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2, T05_LOTE     Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T19_NumLote  = T05_NumLote       and  T18_Data >= )SQL");
}

TFormT18_PERD_Grafic::TFormT18_PERD_Grafic(QWidget* pai)
    : TGraficoSemestre(QStringLiteral("Gráfico das Perdas"), 144, pai)
{
    setObjectName(QStringLiteral("FormT18_PERD_Grafic"));
    adicionaBarras(QStringLiteral("Perdas"), QColor(0, 0, 255));

    RadioGroup1 = new QGroupBox(QStringLiteral(" Selecione a origem dos dados "), ScrollBoxInterno);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioQuantidade = new QRadioButton(QStringLiteral("Pela quantidade"), RadioGroup1);
    RadioQuantidade->setObjectName(QStringLiteral("RadioQuantidade"));
    RadioValor = new QRadioButton(QStringLiteral("Pelo valor"), RadioGroup1);
    RadioValor->setObjectName(QStringLiteral("RadioValor"));
    // Ids 0 and 1 are what ItemIndex returns. checkedId gives -1 with no button checked, which
    // TextosSQL and Titulo treat as quantity.
    m_grupo = new QButtonGroup(this);
    m_grupo->addButton(RadioQuantidade, 0);
    m_grupo->addButton(RadioValor, 1);
    auto* l = new QGridLayout(RadioGroup1);   // two columns
    l->setContentsMargins(14, 10, 14, 10);
    l->setHorizontalSpacing(28);
    l->addWidget(RadioQuantidade, 0, 0);
    l->addWidget(RadioValor, 0, 1);
    RadioQuantidade->setChecked(true);
    adicionaFiltro(RadioGroup1);
    // Tab moves from the month spin box to the first radio button.
    setTabOrder(frMes, RadioQuantidade);
    resize(470, 340);
}

int TFormT18_PERD_Grafic::ItemIndex() const
{
    return m_grupo->checkedId();
}

void TFormT18_PERD_Grafic::defineItemIndex(int item)
{
    (item == 1 ? RadioValor : RadioQuantidade)->setChecked(true);
}

QStringList TFormT18_PERD_Grafic::TextosSQL() const
{
    return {TextoSemestre(ItemIndex() == 1 ? kValor : kQuantidade, QStringLiteral(" and  T18_Data <= "), InicioSemestre(),
                          FimSemestre())};
}

QString TFormT18_PERD_Grafic::Titulo() const
{
    // For example, item 1 with frMes at 2 gives "Valor das Perdas Ocorridas no 2º Semestre de"
    // followed by frAno's value.
    return QStringLiteral("%1 Perdas Ocorridas no %2º Semestre de %3")
        .arg(ItemIndex() == 1 ? QStringLiteral("Valor das") : QStringLiteral("Quantidade de"))
        .arg(frMes->value())
        .arg(frAno->value());
}
