#pragma once
// TFormT18_PERD_Consul: the loss look-up "Consulta Perdas" of the loss note: losses of any date whose number is the filter or whose material's name begins with it.
// The caller reads the chosen row's T18_NumPerda from MemTable1.
#include "shell/templates/FormModal_Consultas1.h"

class TFormT18_PERD_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
