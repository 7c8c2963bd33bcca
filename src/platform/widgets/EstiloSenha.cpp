/*
 * Answers the password-character hint with Caractere and passes every other hint to the wrapped
 * style; instalaNaAplicacao wraps the application style only once.
 */
#include "EstiloSenha.h"

#include <QApplication>

EstiloSenha::EstiloSenha(QStyle* base) : QProxyStyle(base) {}

EstiloSenha::EstiloSenha(const QString& nomeBase) : QProxyStyle(nomeBase) {}

int EstiloSenha::styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* widget,
                           QStyleHintReturn* retorno) const {
    if (dica == QStyle::SH_LineEdit_PasswordCharacter)
        return Caractere;
    return QProxyStyle::styleHint(dica, opcao, widget, retorno);
}

void EstiloSenha::instalaNaAplicacao() {
    if (qobject_cast<EstiloSenha*>(QApplication::style()))
        return;
    // A fresh style of the current name goes underneath, because setStyle disposes of the style it
    // replaces.
    QApplication::setStyle(new EstiloSenha(QApplication::style()->name()));
}
