#include "FormMenu_Ferramentas.h"

TMenuFerramentas* MenuFerramentas = nullptr;

TMenuFerramentas::TMenuFerramentas(QWidget* pai) : PaginaMenu(QStringLiteral("MenuFerramentas"), pai)
{
}
