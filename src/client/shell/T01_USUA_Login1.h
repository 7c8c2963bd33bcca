#pragma once
// TFormT01_USUA_Login1: the login window ("Acesso ao Sistema"), shown modally by the main window
// before anything else. Three refused attempts end the program. Its verdict is DM->vLogin.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormT01_USUA_Login1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Login1(QWidget* pai = nullptr);

    QLabel* frTitulo;
    QLineEdit* frNome;
    QLineEdit* frSenha;
    QPushButton* PngSpeedButton1;   // OK
    QToolButton* BotaoConfig;       // "Configuração": the connection window
    int vTentativa = 0;             // failed attempts
    // The offer of an update found by the silent check: a notice inside this window with its two
    // answers, never a dialog of its own, so it takes no key meant for the name or the password.
    QWidget* PainelAtualizacao;
    QPushButton* BotaoAceitaAtualizacao;   // "Sim": the update window
    QPushButton* BotaoRecusaAtualizacao;   // "Não"

    // The tip "Senha inicial": the initial user's name and password as the server creates them.
    static QString TextoDica();
    // Shows the tip; true when "Não mostrar mais essa informação" was ticked.
    static bool MostraDica(QWidget* dono);

    static QString TextoOferta();

public slots:
    void BotaoOKClick();
    void BotaoConfigClick();
    // Shows the offer (the silent check found a newer version).
    void OfereceAtualizacao();

protected:
    void showEvent(QShowEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    void FormShow();
    // Update check and tip: once after the window is shown and on every return of the application
    // to the foreground while this window is active; never nested. The check runs on a thread of its
    // own: the window never waits for the update source, and the offer comes with its answer.
    void FormActivate();
    void AceitaAtualizacao();
    void DesativaDicaSenha();
#ifdef VORRELO_TEST_HOOKS
    void loginRoteirizado();
#endif

    bool m_mostrada = false;
    bool m_ativando = false;
    QPointer<QObject> m_verificacao;   // the update check under way
};
