/*
 * Feeds the half-year chart base two queries over the same months: one sums the quantities of
 * entry items, the other those of exit items, each labelled with the year and month of its
 * document's date and counting only documents and items not deleted. The base draws the first as
 * the blue "Entradas" series and the second as the red "Saídas" series.
 */
#include "T04_MATE_Grafic.h"

#include <QSpinBox>

namespace {
// Each text stops right after the lower date comparison, which TextoSemestre completes with the
// half-year's start, the upper comparison on the same date column and its end.
const QString kEntradas = QStringLiteral(
    R"SQL(Select Sum(T13_Qtd)       as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= )SQL");
const QString kSaidas = QStringLiteral(
    R"SQL(Select Sum(T17_Qtd)       as MEM_Qtd,  StrfTime("%Y", T16_Data) as MEM_Ano,  StrfTime("%m", T16_Data) as MEM_Mes  From T16_SAI1, T17_SAI2               Where T16_Exclusao is Null             and  T17_Exclusao is Null             and  T16_NumSaida = T17_NumSaida      and  T16_Data >= )SQL");
}

TFormT04_MATE_Grafic::TFormT04_MATE_Grafic(QWidget* pai)
    : TGraficoSemestre(QStringLiteral("Gráfico de Entradas x Saídas"), 156, pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Grafic"));
    adicionaBarras(QStringLiteral("Entradas"), QColor(0, 0, 255));
    adicionaBarras(QStringLiteral("Saídas"), QColor(255, 0, 0));
    mostraLegenda(true);
}

QStringList TFormT04_MATE_Grafic::TextosSQL() const
{
    return {TextoSemestre(kEntradas, QStringLiteral(" and  T12_Data <= "), InicioSemestre(), FimSemestre()),
            TextoSemestre(kSaidas, QStringLiteral(" and  T16_Data <= "), InicioSemestre(), FimSemestre())};
}

QString TFormT04_MATE_Grafic::Titulo() const
{
    return QStringLiteral("Entradas x Saídas no %1º Semestre de %2").arg(frMes->value()).arg(frAno->value());
}
