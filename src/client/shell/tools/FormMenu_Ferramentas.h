#pragma once
// TMenuFerramentas: the tools page shown in the main window's sub-menu panel ("Ferramentas"):
// password change, backup, restore and reorganisation (the main window's actions: each button is
// enabled as its action is) and the release history.
#include "shell/PaginaMenu.h"

class QPushButton;

class TMenuFerramentas : public PaginaMenu {
    Q_OBJECT
public:
    explicit TMenuFerramentas(QWidget* pai = nullptr);

    QPushButton* BotaoAlteraSenha;  // FER_AlteraSenha
    QPushButton* BotaoBackup;       // FER_Backup
    QPushButton* BotaoRestore;      // FER_Restore
    QPushButton* BotaoReordena;     // FER_Reordena
    QPushButton* BotaoHistorico;    // "Histórico"

public slots:
    void catMenuItems_HistoricoClick();

protected:
    // Without a logged-in user (number 0 or less) the password button is left out of sight.
    void FormShow() override;
};

extern TMenuFerramentas* MenuFerramentas;
