#pragma once
// TMenuEstoque: the stock page shown in the main window's sub-menu panel ("Estoque").
// Its buttons open the movement browse windows as main-window tabs (TForm000::AbreForm).
#include "shell/PaginaMenu.h"

class TMenuEstoque : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuEstoque(QWidget* pai = nullptr);
};

extern TMenuEstoque* MenuEstoque;
