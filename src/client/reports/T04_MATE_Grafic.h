#pragma once
// TFormT04_MATE_Grafic, "Gráfico de Entradas x Saídas": the quantities that entered and left the stock
// in each month of a half-year, as two bar series ("Entradas" blue, "Saídas" red) with a legend.
#include "GraficoSemestre.h"

class TFormT04_MATE_Grafic : public TGraficoSemestre {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Grafic(QWidget* pai = nullptr);
    // The entries text, then the exits text.
    QStringList TextosSQL() const override;
    QString Titulo() const override;
};
