#pragma once
// Guarded handlers of the windows. A button's step runs inside Protegido::executa(): a failure
// (ErroVorrelo, whose message is the Portuguese text, or any other exception) is shown with
// TDM::MyMessage as an error dialog owned by the window, and the focus goes to the control the
// step names. No exception ever leaves a slot.
//
//   Protegido::executa(this, frFiltro, [&] {
//       MemTable1->fecha();
//       FuncTAB_GRUP::Consulta_GRUP(*MemTable1, frFiltro->text(), true);
//       ConfiguraGrid();
//   });
//
// The second form lets the window recover before the focus moves (put a row back into edit,
// focus by vCampoErro): aoFalhar runs after the message, and is itself guarded.
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace Protegido {

// Runs passo(); on a failure shows its text as an error (owner `dono`) and focuses `foco`
// (when it is given and can take the focus). True when the step ran to its end.
bool executa(QWidget* dono, QWidget* foco, const std::function<void()>& passo);

// Runs passo(); on a failure shows its text and then calls aoFalhar(texto).
bool executa(QWidget* dono, const std::function<void()>& passo,
             const std::function<void(const QString& texto)>& aoFalhar);

// The Portuguese text of an exception (ErroVorrelo: its message).
QString textoDe(std::exception_ptr excecao);

// The error dialog: TDM::MyMessage(texto, "OK", error, dono).
void mostraErro(const QString& texto, QWidget* dono);

// A Yes/No question through TDM::MyMessage (confirmation icon); true only on Yes (6).
bool confirma(const QString& texto, QWidget* dono);

// Puts the focus on the control when it is enabled and shown; false otherwise.
bool foca(QWidget* controle);

} // namespace Protegido
