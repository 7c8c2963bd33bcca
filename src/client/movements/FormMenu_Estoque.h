#pragma once
// TMenuEstoque: the stock page shown in the main window's sub-menu panel ("Estoque").
// Its buttons open the movement browse windows as main-window tabs (TForm000::AbreForm): a tab
// already showing that title is brought to the front. Every button but "Lotes" first closes the
// main window's side menu to its compact width. The page tests no rights: each browse window
// enables its own buttons from the main window's actions.
//
// Each button's window may be replaced by name (a button left without one stays wired and opens
// nothing):
//     TMenuEstoque::DefineJanela("catMenuItems_Pedidos", [] { return new TFormT10_PEDI_Exclui; });
#include "shell/PaginaMenu.h"

#include <functional>

class TMenuEstoque : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuEstoque(QWidget* pai = nullptr);

    static void DefineJanela(const QString& botao, std::function<QWidget*()> criaJanela);

public slots:
    void catMenuItems_PedidosClick();       // "Pedido de Compra" -> tab "Pedidos"
    void catMenuItems_EntradasClick();      // "Entradas"
    void catMenuItems_RequisicoesClick();   // "Requisições"
    void catMenuItems_SaidasClick();        // "Saídas"
    void catMenuItems_PerdasClick();        // "Perdas"
    void catMenuItemsCategories0Items5Click();   // "Lotes" (the side menu stays as it is)

private:
    void abre(const QString& botao, const QString& titulo, bool fechaMenu);
};

extern TMenuEstoque* MenuEstoque;
