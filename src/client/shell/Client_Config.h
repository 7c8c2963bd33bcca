#pragma once
// TFormClient_Config: where the server module runs ("Configuração da Comunicação com o Servidor do
// Banco de Dados"). It writes Host, Porta and ModuloServidor into Config1.ini and makes the data
// module read the file again, so the next server event goes to the new address. Opened by the login
// window's configuration button, and by the login itself when the configured host is empty.
#include "tools/JanelaFerramenta.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TFormClient_Config : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormClient_Config(QWidget* pai = nullptr);

    // ---- components (objectName = member name) ----
    QGroupBox* RadioGroup1;         // " Localização do servidor do banco de dados "
    QRadioButton* RadioLocal;       // 0: "Neste computador (uso local)"
    QRadioButton* RadioRemoto;      // 1: "Em outro computador"
    QButtonGroup* GrupoRadio;
    QGroupBox* GroupBoxHost;
    QLineEdit* frHost;              // capitals; disabled for this computer
    QGroupBox* GroupBox1;           // port
    QSpinBox* frPorta;              // 1 to 9000
    QGroupBox* GroupBox2;           // server module program
    QLineEdit* frArquivo;
    QPushButton* BotaoArquivo;      // the file dialog of frArquivo
    QPushButton* BotaoOK;
    QPushButton* BotaoFechar;

    // Position chosen in RadioGroup1 (0 this computer, 1 another computer).
    int ItemIndex() const;

    // True once BotaoOKClick wrote the file and the data module took it.
    bool gravou() const { return m_gravou; }

    // The file filter of frArquivo's dialog (the caption of each entry, then its patterns).
    static QStringList FiltroArquivo();

public slots:
    void RadioGroup1Click();
    void BotaoOKClick();
    void BotaoFecharClick();
    // Chooses the server module program with the file dialog (starting in the program folder).
    void BotaoArquivoClick();

protected:
    void showEvent(QShowEvent* ev) override;

private:
    void FormShow();
    void defineItemIndex(int indice);

    bool m_mostrada = false;
    bool m_gravou = false;
};
