#pragma once
// Small pieces shared by the login and password windows.
#include <QString>

class QIcon;
class QWidget;

namespace AuxJanelas {
// The blue title strip of the small dialogs: the product's mark, a title and a subtitle.
QWidget* faixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo, int altura);
// An image of the program's resources (":/vorrelo/icones/<nome>.svg").
QIcon icone(const QString& nome);
// Makes the program's pictures available (needed once before the first window).
void iniciaRecursos();
}
