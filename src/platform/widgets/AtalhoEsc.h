#pragma once
// Esc previewed by a window: the window's own Esc step runs whichever control has the focus, except
// while one of its drop-down lists (a combo's list, a calendar) is open; then Esc closes only the list.
#include <QShortcut>

#include <functional>

namespace AtalhoEsc {

QShortcut* instala(QWidget* janela, Qt::ShortcutContext contexto, std::function<void()> passo);

}
