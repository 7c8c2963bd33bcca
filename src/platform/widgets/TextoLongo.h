#pragma once
// Texts longer than the box that shows them: the box shows their beginning and ends it with "…",
// so that a cut text never looks whole. Only the drawing changes: the value is the same, the whole
// text shows while the box is being edited, and a box without a tooltip of its own has the whole
// text as its tooltip while it cuts it. Text edits (EditTexto) draw so whenever they do not have
// the focus, drop-down boxes (ComboLookup) always.
#include <QString>

class QComboBox;
class QEvent;
class QFontMetrics;
class QLineEdit;
class QStyleOptionComboBox;
class QStyleOptionFrame;
class QWidget;

namespace TextoLongo {

// The text as it fits in `largura` pixels: whole, or its beginning followed by "…".
QString ajusta(const QString& texto, const QFontMetrics& fm, int largura);

// A line edit's text, when it does not fit, drawn in place of Qt's own drawing (which would show a
// part of it cut at the edge): the edit's panel, then the beginning of its text and "…" where Qt
// puts the text. `opcao` is the edit's own style option. False, and nothing drawn, while the edit
// has the focus, hides what is typed or shows its whole text.
bool pintaEdit(QLineEdit* edit, const QStyleOptionFrame& opcao);
bool editCorta(const QLineEdit* edit, const QStyleOptionFrame& opcao);

// A drop-down box drawn as Qt draws it, its text shortened to fit its place (`opcao`: its option).
void pintaCombo(QComboBox* combo, QStyleOptionComboBox opcao);
bool comboCorta(const QComboBox* combo, const QStyleOptionComboBox& opcao);

// The whole text as the tooltip of a box that cuts it and has no tooltip of its own: handles a
// QEvent::ToolTip and returns true; false when the event is the box's own to handle.
bool mostraDica(QWidget* caixa, QEvent* evento, const QString& texto, bool corta);

} // namespace TextoLongo
