#pragma once
// Small pieces shared by the dialogs: the title strip and the program's pictures.
#include <QString>

class QIcon;
class QWidget;

namespace AuxJanelas {
// The title strip of the dialogs, in the style's strip colours: the product's mark, a title (in
// bold, `pxTitulo` pixels) and a subtitle (may be empty) in the strip's text colour.
QWidget* faixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo, int altura, int pxTitulo = 24);
// The style sheet (with the style's @names) of the login and password windows: a body (#Corpo) in
// the base colour, a footer or button bar (#Rodape, #Barra), the edits, and the main button
// (property "principal") in the selection colour.
QString folhaDialogo();
// A picture of the program's resources (":/vorrelo/icones/<nome>.svg") in the style's colour @`cor`.
QIcon icone(const QString& nome, const QString& cor = QStringLiteral("botaoTexto"));
// Makes the program's pictures available (needed once before the first window).
void iniciaRecursos();
}
