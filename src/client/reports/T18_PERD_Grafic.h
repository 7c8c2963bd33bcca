#pragma once
// TFormT18_PERD_Grafic, "Gráfico das Perdas": the losses of each month of a half-year as blue bars,
// by the quantity lost or by its value at each lot's cost (RadioGroup1).
#include "GraficoSemestre.h"

class QButtonGroup;
class QRadioButton;

class TFormT18_PERD_Grafic : public TGraficoSemestre {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Grafic(QWidget* pai = nullptr);

    QGroupBox* RadioGroup1;           // " Selecione a origem dos dados "
    QRadioButton* RadioQuantidade;    // "Pela quantidade" (item 0, chosen at start)
    QRadioButton* RadioValor;         // "Pelo valor" (item 1)
    // The chosen item: 0 by quantity, 1 by value.
    int ItemIndex() const;
    void defineItemIndex(int item);

    QStringList TextosSQL() const override;
    QString Titulo() const override;

private:
    QButtonGroup* m_grupo;
};
