#pragma once
// TFormT03_CONF_Altera: the system settings ("Configuração do Sistema"). Most settings live in the
// server's one-row settings table (DM->MemConfig, saved with Grava_CONF); the style and the main
// window's picture also go to Config1.ini. The main window opens it from FER_Configura.
//
// A save refused by the server changes nothing in use: MemConfig goes back to the row it held, and
// the data module's decimal places, style and picture and Config1.ini stay as they were; the window
// keeps what was typed, for another try.
#include "tools/JanelaFerramenta.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TFormT03_CONF_Altera : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormT03_CONF_Altera(QWidget* pai = nullptr);

    // ---- components (objectName = member name) ----
    QLineEdit* frRodape;            // T03_Rodape, at most 60 characters
    QSpinBox* frMargem;             // T03_MargemSup, 10 to 90
    QCheckBox* CheckRelat;          // T03_RelTelaParcial
    QLineEdit* frArquivo;           // T03_ArqFoto; its bare name also goes to vFoto and "Foto"
    QPushButton* BotaoFoto;         // the file dialog of frArquivo
    QLabel* Image1;                 // preview; hidden until a picture loads
    QSpinBox* frDecimaisVal;        // T03_CasasDecV, 0 to 5
    QSpinBox* frDecimaisQtd;        // T03_CasasDecQ, 0 to 5
    QCheckBox* frCriarAtalho;       // T03_CriarAtalho
    QCheckBox* frAvisoEstoq;        // T03_AvisoEstqMin
    QLineEdit* frBackup2;           // T03_PastaBackup
    QPushButton* BotaoBackup2;      // the folder dialog of frBackup2
    QComboBox* ComboBox1;           // the style: vSkin and "Skin"
    QPushButton* BotaoOK;
    QPushButton* BotaoCancela;

    static QString MensagemFoto();          // the picture could not be shown
    static QString MensagemGravacao();      // the save failed

public slots:
    void BotaoOKClick();
    void BotaoCancelaClick();
    // After the picture's file dialog returned a name (empty: nothing chosen).
    void frArquivoAfterDialog(const QString& arquivo);
    // Copies the picture into the program folder (never over a file of that name), names it in
    // frArquivo and shows it.
    void ExibeFoto(const QString& arquivo);

protected:
    void showEvent(QShowEvent* ev) override;

private:
    void FormShow();
    void CarregaConfiguracao();
    // Loads the program folder's picture of that name into Image1; false when it cannot be shown.
    bool mostraImagem(const QString& nome);
    void BotaoFotoClick();
    void BotaoBackup2Click();

    bool m_mostrada = false;
};
