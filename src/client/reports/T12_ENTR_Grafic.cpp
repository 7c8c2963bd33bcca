/*
 * Charts the cost of the stock entries for each month of the half-year the base class sets.
 * TextosSQL hands it one query, and Titulo names the semester from frMes and frAno.
 */
#include "T12_ENTR_Grafic.h"

#include <QSpinBox>

namespace {
// Each item adds quantity times unit value, rounded to 5 decimals, or 0 when either factor is
// null.
const QString kCusto = QStringLiteral(
    R"SQL(Select  Sum(Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000)) as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= )SQL");
}

TFormT12_ENTR_Grafic::TFormT12_ENTR_Grafic(QWidget* pai)
    : TGraficoSemestre(QStringLiteral("Gráfico do Custo das Compras"), 144, pai)
{
    setObjectName(QStringLiteral("FormT12_ENTR_Grafic"));
    adicionaLinha(QStringLiteral("Custo das Compras"), QColor(0, 0, 255));
}

QStringList TFormT12_ENTR_Grafic::TextosSQL() const
{
    return {TextoSemestre(kCusto, QStringLiteral(" and  T12_Data <= "), InicioSemestre(), FimSemestre())};
}

QString TFormT12_ENTR_Grafic::Titulo() const
{
    return QStringLiteral("Custo das Compras no %1º Semestre de %2").arg(frMes->value()).arg(frAno->value());
}
