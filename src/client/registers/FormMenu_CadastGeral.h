#pragma once
// TMenuCadastGeral: the registers page shown in the main window's sub-menu panel ("Cadastros").
// Its buttons open the register browse windows as main-window tabs (TForm000::AbreForm): a tab
// already showing that title is brought to the front. The buttons are not tied to the rights:
// every user opens every register, whose browse window enables its own buttons.
#include "shell/PaginaMenu.h"

class TMenuCadastGeral : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuCadastGeral(QWidget* pai = nullptr);

public slots:
    void catMenuItems_GruposClick();
    void catMenuItems_MateriaisClick();
    void catMenuItems_CentroCustoClick();
    void catMenuItems_FornecedoresClick();
    void catMenuItems_UsuariosClick();
};

extern TMenuCadastGeral* MenuCadastGeral;
