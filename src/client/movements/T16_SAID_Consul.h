#pragma once
// TFormT16_SAID_Consul: the exit look-up "Consulta Notas de Saídas" of the exit note: exits of any date whose number is the filter or whose cost centre's name begins with it.
// The caller reads the chosen row's T16_NumSaida from MemTable1.
#include "shell/templates/FormModal_Consultas1.h"

class TFormT16_SAID_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
