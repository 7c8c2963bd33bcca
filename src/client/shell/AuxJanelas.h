#pragma once
// Small pieces shared by the login and password windows.
#include <QString>

class QIcon;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace AuxJanelas {
// Letters typed turn into capitals (the cursor stays where it was); at most `maximo` characters.
void maiusculas(QLineEdit* edit, int maximo);
// Enter and Down move to the next control, Up to the previous one; Enter on a button presses it.
// True when the key was handled.
bool enterComoTab(QWidget* janela, QKeyEvent* ev);
// The blue title strip of the small dialogs: the product's mark, a title and a subtitle.
QWidget* faixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo, int altura);
// An image of the program's resources (":/vorrelo/icones/<nome>.svg").
QIcon icone(const QString& nome);
// Makes the program's pictures available (needed once before the first window).
void iniciaRecursos();
}
