#pragma once
// The loss item report: the items of the losses of a period grouped by material, each costed at the
// material's average cost on its loss day.
#include "BaseRelatorios.h"

class TFormT18_PERD_Relat2 : public TBaseRelatorio {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Relat2(QWidget* pai = nullptr);
    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // The observation memo: T18_Obs1 + " " + T18_Obs2, as they are.
    void ppReport1DetailBand1BeforePrint();
};
