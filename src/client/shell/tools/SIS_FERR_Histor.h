#pragma once
// TFormSIS_FERR_Histor: the release history, newest first ("Histórico das Últimas Versões do
// Vorrelo"). Opened by the tools page's "Histórico" button.
#include "JanelaFerramenta.h"

class QPlainTextEdit;

class TFormSIS_FERR_Histor : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Histor(QWidget* pai = nullptr);

    QPlainTextEdit* Memo1;          // read-only, focused at start
    QPushButton* BotaoFechar;

    // The history's text: one entry per release in the layout "versão (7) - dd/Mmm/aaaa - nota",
    // further notes on lines of 21 blanks and "- ", wrapped text after 23 blanks; then the table of
    // the main versions.
    static QString Texto();

public slots:
    void BotaoFecharClick();
};
