#pragma once
// TFormT10_PEDI_Consul: the modal look-up of purchase orders ("Consulta Pedidos de Compras"), opened by
// the order note. The filter is the order's number or the supplier's initials; orders of any date.
// After it closes, TemEscolha() tells whether a row was chosen (its T10_NumPedido).
#include "shell/templates/FormModal_Consultas1.h"

class TFormT10_PEDI_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
