#pragma once
// TFormSIS_FERR_Atuali: the update of the program ("Atualização do Software"). OK looks for a newer
// version at the update source (VerificadorAtualizacao: only a signed package with the right digest
// is ever installed), installs it, asks the server module to update itself (only once a user has
// logged in: the login window's offer comes before any session) and tells what became of each step,
// ending with the restart question after an installation. The login window uses the same check
// without showing anything, on a thread of its own (VerificaSilenciosa).
#include "AtualizacaoCliente.h"
#include "JanelaFerramenta.h"

class QLabel;
class QTextEdit;

class TFormSIS_FERR_Atuali : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Atuali(QWidget* pai = nullptr);

    QLabel* Label1;
    QTextEdit* Memo1;
    QPushButton* BotaoOK;           // "Verifica e atualiza o software."
    QPushButton* BotaoFechar;

    // The silent check of the login window, started on a thread of its own and owned by `dono`
    // (nullptr when no update source is set). Its answer is Disponivel when a newer, correctly signed
    // version exists; nothing is shown, and an unreachable or silent source simply means no (a check
    // gets 15 s in all).
    static VerificacaoEmSegundoPlano* VerificaSilenciosa(QObject* dono);

    static QString MensagemSemAtualizacao();
    static QString MensagemInacessivel();
    static QString MensagemNaoVerificada();

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    // What the update component reported (each message only while the window is visible).
    void AutoUpgrader1NoUpdateAvailable();
    void AutoUpgrader1HostUnreachable();
    void AutoUpgrader1EndUpgrade();
};
