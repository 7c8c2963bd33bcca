#pragma once
// Style layer that masks password edits with "#". The style manager wraps each style it
// applies in it (`new EstiloSenha(base)`), so the character survives every change of style.
#include <QProxyStyle>

class EstiloSenha : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr char16_t Caractere = u'#';

    explicit EstiloSenha(QStyle* base = nullptr);          // takes ownership of base
    explicit EstiloSenha(const QString& nomeBase);          // a new style of that name underneath

    int styleHint(StyleHint dica, const QStyleOption* opcao = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* retorno = nullptr) const override;

    // Puts the application's current style (by name) under an EstiloSenha, once.
    static void instalaNaAplicacao();
};
