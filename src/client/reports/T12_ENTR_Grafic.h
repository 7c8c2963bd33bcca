#pragma once
// TFormT12_ENTR_Grafic, "Gráfico do Custo das Compras": the value of the entries (quantity times unit
// value of the items) in each month of a half-year, as a blue line with square points.
#include "GraficoSemestre.h"

class TFormT12_ENTR_Grafic : public TGraficoSemestre {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Grafic(QWidget* pai = nullptr);
    QStringList TextosSQL() const override;
    QString Titulo() const override;
};
