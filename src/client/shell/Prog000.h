#pragma once
// TForm000: the main window. It starts the local server module, refuses a second copy, logs the user
// in, applies the user's rights to its 104 actions, runs the daily backup, and offers the collapsible
// category menu with the sub-menu panel and the tabs in which registers and movements open.
//
// For the other windows:
//  - Form000->acao("REL8_InventLote"): the action of that name (its isEnabled() is the user's right,
//    its text() the caption); Form000->acoes(): all of them in the action list's order.
//  - Form000->AbreForm<TFormT06_GRUP_Exclui>("Grupos"): opens the window as a tab, or brings forward
//    the tab already showing that title. The hosted window's slot FormActivate() (if it has one) runs
//    whenever its tab is chosen again. FechaAba(janela) closes the tab (and the window).
//  - Form000->vFlagModal = true in the constructor of a modal window that wants the overlay behind it.
//  - Form000->MostraSubMenu(pagina), EscondeSubMenu(), FechaMenu(): the sub-menu panel and side menu.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class BotoesCategoria;
class QAction;
class QLabel;
class QTabWidget;

class TForm000 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm000(QWidget* pai = nullptr);
    ~TForm000() override;

    // ---- exit codes of the process ----
    enum CodigoSaida {
        SaidaNormal = 0,          // "Sair", the close box, nobody logged in, a restart
        SaidaFalhaInicio = 1,     // server module missing or not startable; rights unreadable
        SaidaSegundaCopia = 2,    // another copy is running
        SaidaTentativas = 3,      // third invalid attempt at login or password change
    };
    // Ends the process at once with that code (nothing else runs). In-process tests may replace the
    // ending (the replacement must return; callers stop what they were doing after the call).
    static void EncerraPrograma(int codigo = SaidaNormal);
    static void DefineEncerramento(std::function<void(int)> encerramento);

    // The creation handler's start-up steps, in order: local server module, single instance, screen
    // width, formats, version and caption, sub-menu panel, style. The main block calls it once; only
    // then does the first show run the show sequence (login, settings, rights, ...).
    void FormCreate();

    // ---- components ----
    QWidget* SplitView;
    BotoesCategoria* catMenuItems;
    QWidget* PanelSubMenu;
    QTabWidget* AdvPageControl1;
    QWidget* AdvTabSheet1;          // "Home"
    QLabel* Image1;
    QLabel* StatusPaineis[6];       // the status bar's six panels ("Painel0".."Painel5")
    static constexpr int kLarguraMenuAberto = 150;
    static constexpr int kLarguraMenuCompacto = 46;

    // ---- fields ----
    bool vFlagReordena = false;
    bool vFlagModal = false;        // a modal window that wants the overlay is opening
    QPointer<QWidget> vTab;         // the tab sheet that a browse window is closing

    // ---- actions ----
    QAction* acao(const QString& nome) const;   // nullptr for an unknown name
    const QList<QAction*>& acoes() const { return m_acoes; }
    // Disables every action whose caption equals one of these, letter for letter.
    void AplicaDireitos(const QStringList& legendasNegadas);
    // Names of the disabled actions, sorted.
    QStringList AcoesDesabilitadas() const;

    // ---- tabs ----
    QWidget* AbreForm(const std::function<QWidget*()>& criaJanela, const QString& vTituloForm);
    template <class Janela>
    Janela* AbreForm(const QString& vTituloForm)
    {
        return qobject_cast<Janela*>(AbreForm([] { return new Janela; }, vTituloForm));
    }
    // The hosted window of the tab with that title (trimmed), or nullptr.
    QWidget* JanelaDaAba(const QString& vTituloForm) const;
    // Closes the tab that hosts the window (the tab sheet and the window are freed).
    void FechaAba(QWidget* janela);
    QStringList TitulosAbas() const;

    // ---- side menu and sub-menu panel ----
    void MostraSubMenu(QWidget* pagina);
    void EscondeSubMenu();
    void AbreFechaMenu();       // the menu's first button
    void FechaMenu();           // shrinks the side menu to its compact width
    bool MenuAberto() const { return m_menuAberto; }

    // The daily backup, when the last one is older than today (runs at most once at a time).
    void BackupDiario();

public slots:
    void FER_ConfiguraExecute();
    void FER_BackupExecute();
    void FER_RestoreExecute();
    void FER_AtualizaExecute();
    void FER_AlteraSenhaExecute();
    void FER_ReordenaExecute();

protected:
    bool event(QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    void montaAcoes();
    void montaMenu();
    void montaAbas();
    void montaBarraStatus();
    void FormShow();
    void FormActivate();
    void preencheStatus();
    void mostraFoto();
    void aplicaEstiloConfigurado();
    bool iniciaModuloServidor();
    std::optional<QString> aguardaModulo(int limiteMs);
#ifdef VORRELO_TEST_HOOKS
    void gravaEstado(const QString& arquivo);
#endif

    QList<QAction*> m_acoes;
    QLabel* m_marcaTexto = nullptr;
    QList<QMetaObject::Connection> m_conexoesAbas;
    bool m_menuAberto = true;
    bool m_criada = false;
    bool m_mostrada = false;
    bool m_inicioConcluido = false;
    bool m_backupEmCurso = false;
    bool m_moduloIniciado = false;
    qint64 m_pidModulo = -1;     // the server module started by this program, until it is seen to end
    int m_erroModulo = -1;       // its standard error, read while it starts
};

extern TForm000* Form000;

// A start-up message box (no owner window; error icon): through the dialog log in test builds.
void CaixaSistema(const QString& titulo, const QString& texto);
