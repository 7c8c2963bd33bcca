/*
 * Turns a failing step into an error dialog followed by an optional recovery. executa runs the
 * step, and on any exception textoDe turns it into text: the message of an ErroVorrelo, a
 * non-blank what(), or a fixed fallback. mostraErro shows that text through TDM::MyMessage, and
 * then the recovery callback runs. In the form that takes a control, the recovery is foca on that
 * control. Each call on the failure path is wrapped in its own catch, so no exception leaves
 * executa.
 */
#include "Protegido.h"

#include "shell/DataModu.h"
#include "platform/dataset/ErroVorrelo.h"

namespace Protegido {

QString textoDe(std::exception_ptr excecao)
{
    try {
        // A null exception_ptr is not rethrown, so it falls through to the fallback text below.
        if (excecao)
            std::rethrow_exception(excecao);
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        const QString t = QString::fromUtf8(e.what());
        // A what() that is empty or only whitespace also falls through to the fallback text.
        if (!t.trimmed().isEmpty())
            return t;
    } catch (...) {
    }
    return QStringLiteral("Ocorreu um erro inesperado.");
}

void mostraErro(const QString& texto, QWidget* dono)
{
    TDM::MyMessage(texto, QStringLiteral("OK"), TipoDialogo::Erro, dono);
}

bool confirma(const QString& texto, QWidget* dono)
{
    return TDM::MyMessage(texto, QStringLiteral("YesNo"), TipoDialogo::Confirmacao, dono) == TDM::RespostaSim;
}

bool foca(QWidget* controle)
{
    // Refuses a null control, a disabled one, one hidden relative to its window, or one that takes
    // no focus; the caller learns this from the false result.
    if (!controle || !controle->isEnabled() || !controle->isVisibleTo(controle->window()) ||
        controle->focusPolicy() == Qt::NoFocus)
        return false;
    controle->setFocus(Qt::OtherFocusReason);
    return true;
}

bool executa(QWidget* dono, const std::function<void()>& passo,
             const std::function<void(const QString& texto)>& aoFalhar)
{
    QString texto;
    try {
        passo();
        return true;
    } catch (...) {
        texto = textoDe(std::current_exception());
    }
    try {
        mostraErro(texto, dono);
    } catch (...) {
        // the dialog itself failed: nothing more can be shown
    }
    if (aoFalhar) {
        try {
            aoFalhar(texto);
        } catch (...) {
            // a failure while recovering from a failure is dropped: nothing may leave the slot
        }
    }
    return false;
}

bool executa(QWidget* dono, QWidget* foco, const std::function<void()>& passo)
{
    return executa(dono, passo, [foco](const QString&) { foca(foco); });
}

} // namespace Protegido
