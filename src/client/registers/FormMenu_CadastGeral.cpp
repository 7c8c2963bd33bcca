#include "FormMenu_CadastGeral.h"

TMenuCadastGeral* MenuCadastGeral = nullptr;

TMenuCadastGeral::TMenuCadastGeral(QWidget* pai) : PaginaMenu(QStringLiteral("MenuCadastGeral"), pai)
{
}
