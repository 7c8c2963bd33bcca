#include "FormMenu_Estoque.h"

TMenuEstoque* MenuEstoque = nullptr;

TMenuEstoque::TMenuEstoque(QWidget* pai) : PaginaMenu(QStringLiteral("MenuEstoque"), pai)
{
}
