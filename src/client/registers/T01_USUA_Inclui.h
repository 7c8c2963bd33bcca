#pragma once
// The users register's include panel: the name (capitals, at most the field's 20 characters, as the
// login accepts), the password (capitals, each character shown as "#") and the box that keeps the
// user out of the program (skipped by Tab). A new user starts active.
#include "shell/templates/FormModelo_Inclusoes.h"

class CaixaMarcacao;
class EditTexto;

class TFormT01_USUA_Inclui : public TModelo_Inclui {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Inclui(QWidget* pai = nullptr);

    EditTexto* frSenha;             // "Senha": T01_Senha
    CaixaMarcacao* frDesativado;    // "Não permitir o acesso desse usuário ao programa"

public slots:
    // A new blank user: the template's new row, T01_Desativado False, the focus on frNome.
    void NovoRegistro() override;

protected:
    void Salva() override;          // Valida_USUA, then Grava_USUA
    int CampoErro() const override; // vCampoErro of the users unit: 1 frNome, 2 frSenha
};

namespace T01_USUA {
// The caption of the box that keeps a user out of the program.
inline QString legendaDesativado() { return QStringLiteral("Não permitir o acesso desse usuário ao programa"); }
// A password edit of the panels: capitals, at most 20 characters, each character shown as "#".
EditTexto* criaEditSenha(QWidget* pai);
}
