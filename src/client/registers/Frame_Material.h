#pragma once
// TFrame_Material: the material picker embedded as Frame_Material1 in movement and report windows.
// The user types a material number or a bar code (digits only, at most 20), or presses F3 (or the
// field's button) to choose in the material look-up window. When the field is left, the material is
// looked up: its name goes to frMaterial, its number to frNumMaterial and its average cost to
// DM->vValor. A code that matches no active material shows
// "Código de barras/número do material inexistente ou desativado." and the focus comes back.
//
// The lookup runs when the field loses the focus to another control of its window (Tab, Shift+Tab,
// a click, a shortcut or the program): never when another window takes the focus, so neither its own
// error dialog nor the look-up window starts it again.
//
// A window that must react to a new material binds the exit to its own handler, which first calls
// frCodBarrasExit() and then does its step:
//     Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
#include <QGroupBox>
#include <QPointer>
#include <functional>

class EditTexto;
class QAction;
class QSpinBox;

class TFrame_Material : public QGroupBox {
    Q_OBJECT
public:
    explicit TFrame_Material(QWidget* pai = nullptr);

    // ---- components (objectName = member name) ----
    EditTexto* frCodBarras;       // number or bar code
    QAction* BotaoConsulta;       // the field's button: "Consulta materiais (F3)"
    EditTexto* frMaterial;        // the name found (capitals, disabled, skipped by Tab)
    QSpinBox* frNumMaterial;      // hidden: the number found

    // What runs when the field is left (frCodBarrasExit unless a window binds its own handler).
    void defineAoSair(std::function<void()> aoSair);
    void restauraAoSair() { defineAoSair({}); }

public slots:
    // Lookup by choice: the look-up window; a chosen row writes its number into frCodBarras and its
    // name into frMaterial (the number and DM->vValor change only when the field is left).
    void frCodBarrasButtonClick();
    // Lookup by code (the exit of frCodBarras).
    void frCodBarrasExit();

private:
    void perdeuFoco(Qt::FocusReason razao);
    void sai();
    std::function<void()> m_aoSair;
    bool m_consultando = false;
};
