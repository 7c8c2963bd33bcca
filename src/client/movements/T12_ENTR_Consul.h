#pragma once
// TFormT12_ENTR_Consul: the entry look-up "Consulta Notas de Entradas" of the entry note: entries of any
// date whose number is the filter or whose supplier's name begins with it. The caller reads the
// chosen entry's T12_NumEntrada from MemTable1.
#include "shell/templates/FormModal_Consultas1.h"

class TFormT12_ENTR_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
