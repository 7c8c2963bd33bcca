#pragma once
// TFormSIS_FERR_Restor: puts one of the server's backups back in place of the database ("Restaura
// Cópia de Segurança (Restore)"). The list comes from the server; its titles sort it; after a
// confirmed, successful restore the program restarts. Opened by the main window's action FER_Restore.
#include "JanelaFerramenta.h"

#include "platform/dataset/TabelaMemoria.h"

class FonteDados;
class GradeDados;
class QTextEdit;

class TFormSIS_FERR_Restor : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Restor(QWidget* pai = nullptr);

    QTextEdit* Memo1;
    GradeDados* DBGrid1;            // hidden until the list has loaded
    TabelaMemoria MemTable1;        // NomeArquivo (text 40), Tamanho (integer, KB)
    FonteDados* DataSource1;
    QPushButton* BotaoOK;
    QPushButton* BotaoFechar;

    // Direction of the last title click: "" or "DESC" (one for the whole grid).
    QString vDirecaoIndice() const;

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();
    void DBGrid1TitleClick(int coluna);

protected:
    void showEvent(QShowEvent* ev) override;

private:
    void FormShow();
    bool m_mostrada = false;
};
