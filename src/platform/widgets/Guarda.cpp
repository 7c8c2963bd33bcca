/*
 * Keeps one shared exhibitor for failure texts, falls back to a modal critical box when none is
 * set, and turns a caught exception into its text.
 */
#include "Guarda.h"

#include <QMessageBox>

namespace {
Guarda::Exibidor& exibidorAtual() {
    // A function-local static, so it exists before the first caller uses it.
    static Guarda::Exibidor exibidor;
    return exibidor;
}
} // namespace

namespace Guarda {

void defineExibidor(Exibidor exibidor) { exibidorAtual() = std::move(exibidor); }

void exibe(const QString& texto, QWidget* dono) {
    if (const auto& e = exibidorAtual()) {
        e(texto, dono);
        return;
    }
    QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Atenção"), QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                      QMessageBox::Ok, dono ? dono->window() : nullptr);
    caixa.exec();
}

QString textoDaExcecao(std::exception_ptr excecao) {
    try {
        if (excecao)
            std::rethrow_exception(excecao);
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Reached for a null pointer or any other exception type.
    return QStringLiteral("Ocorreu um erro inesperado.");
}

} // namespace Guarda
