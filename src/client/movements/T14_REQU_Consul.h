#pragma once
// TFormT14_REQU_Consul: the modal look-up of requisitions ("Consulta Requisições"), opened by
// the requisition note. The filter is the requisition's number or the requester's initials; requisitions of any date.
// After it closes, TemEscolha() tells whether a row was chosen (its T14_NumRequis).
#include "shell/templates/FormModal_Consultas1.h"

class TFormT14_REQU_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
