#pragma once
// TFormSIS_FERR_Backup: asks the server for a copy of its database ("Realiza Cópia de Segurança
// (Backup)"). The name proposed is today's daily backup name; a second copy goes to the settings'
// alternative folder when one is set. Opened by the main window's action FER_Backup.
#include "JanelaFerramenta.h"

#include <QDate>

class QLineEdit;

class TFormSIS_FERR_Backup : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Backup(QWidget* pai = nullptr);

    QLineEdit* frArquivo;           // "Nome do backup a ser gerado"
    QPushButton* BotaoOK;
    QPushButton* BotaoFechar;

    // "BackupVorrelo1-yyyy-mm-dd.db3" for that day.
    static QString NomeProposto(const QDate& dia);

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();
};
