#pragma once
// TMenuFerramentas: the tools page shown in the main window's sub-menu panel ("Ferramentas").
#include "shell/PaginaMenu.h"

class TMenuFerramentas : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuFerramentas(QWidget* pai = nullptr);
};

extern TMenuFerramentas* MenuFerramentas;
