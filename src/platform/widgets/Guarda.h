#pragma once
// Guarded handlers: no exception may cross Qt's event loop. A handler runs its step inside
// executaGuardado(); a failure's Portuguese text is shown as an error through the installed
// exhibitor (the program installs one that calls TDM.MyMessage with "OK" and the error icon)
// and the focus goes to the control the window names.
#include "platform/dataset/ErroVorrelo.h"

#include <QString>
#include <QWidget>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace Guarda {

// Shows a failure text with its owner window. Default: a modal error box titled "Atenção".
using Exibidor = std::function<void(const QString& texto, QWidget* dono)>;
void defineExibidor(Exibidor exibidor);   // an empty function restores the default
void exibe(const QString& texto, QWidget* dono);

// The text of the exception being handled (call only inside a catch block).
QString textoDaExcecao(std::exception_ptr excecao);

// Runs passo(); on a failure shows its text (owner `dono`) and then calls aoFalhar(texto).
// Answers true when the step ran to its end.
template <class Passo, class AoFalhar>
    requires std::invocable<Passo&> && std::invocable<AoFalhar&, const QString&>
bool executaGuardado(QWidget* dono, Passo&& passo, AoFalhar&& aoFalhar) {
    QString texto;
    try {
        std::forward<Passo>(passo)();
        return true;
    } catch (...) {
        texto = textoDaExcecao(std::current_exception());
    }
    try {
        exibe(texto, dono);
        std::forward<AoFalhar>(aoFalhar)(texto);
    } catch (...) {
        // a failure while reporting a failure is dropped: nothing may leave the handler
    }
    return false;
}

// Runs passo(); on a failure shows its text and puts the focus on `foco` (when given).
template <class Passo>
    requires std::invocable<Passo&>
bool executaGuardado(QWidget* dono, QWidget* foco, Passo&& passo) {
    return executaGuardado(dono, std::forward<Passo>(passo), [foco](const QString&) {
        if (foco && foco->isEnabled())
            foco->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace Guarda
