#pragma once
// TMenuCadastGeral: the registers page shown in the main window's sub-menu panel ("Cadastros").
// Its buttons open the register browse windows as main-window tabs (TForm000::AbreForm).
#include "shell/PaginaMenu.h"

class TMenuCadastGeral : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuCadastGeral(QWidget* pai = nullptr);
};

extern TMenuCadastGeral* MenuCadastGeral;
