#pragma once
// The users register's edit panel. It has no table of its own: DSaltera is the browse list, filtered
// to the user being edited. The password edit shows what the list answered for it, the placeholder
// "(mantida)" (as "#"), which the server reads as "keep the stored password"; the first key that
// changes it starts a new password from empty, so a retyped password never carries the placeholder.
// The box that keeps the user out of the program is hidden for the administrator (user 1).
#include "shell/templates/FormModelo_Alteracao.h"

class CaixaMarcacao;
class EditTexto;

class TFormT01_USUA_Altera : public TModelo_Altera {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Altera(QWidget* pai = nullptr);

    CaixaMarcacao* frDesativado;    // "Não permitir o acesso desse usuário ao programa"; skipped by Tab
    EditTexto* frSenha;             // "Senha": T01_Senha, at most 20 characters, shown as "#"

    // What the users list answers in place of a stored password.
    static QString MarcadorSenha() { return QStringLiteral("(mantida)"); }

public slots:
    // frDesativado is shown only when the bound T01_NumUsuario is not 1.
    void FormShow() override;

protected:
    void Salva() override;          // Valida_USUA, then Grava_USUA
    int CampoErro() const override; // 1 frNome, 2 frSenha

    bool eventFilter(QObject* alvo, QEvent* evento) override;
};
