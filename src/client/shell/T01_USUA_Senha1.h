#pragma once
// TFormT01_USUA_Senha1: the password window ("Mudança da Senha"), opened modally by the action
// FER_AlteraSenha. Three failed attempts end the program.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormT01_USUA_Senha1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Senha1(QWidget* pai = nullptr);

    QLineEdit* frUsuario;
    QLineEdit* frSenha;        // current password
    QLineEdit* frNovaSenha;
    QPushButton* BotaoOK;
    QPushButton* BotaoFechar;
    int vTentativa = 0;

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    void keyPressEvent(QKeyEvent* ev) override;
};
