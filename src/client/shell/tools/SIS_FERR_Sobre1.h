#pragma once
// TFormSIS_FERR_Sobre1: the about box ("Apresentação"): the program's name, version and month, the
// server module's version, requirements and the maker's links. It asks the server for its version
// as it is created, so it is not created at all when the server cannot be reached (the constructor
// throws the transport's text; the opener shows it).
#include "JanelaFerramenta.h"

class QLabel;

class TFormSIS_FERR_Sobre1 : public JanelaFerramenta {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Sobre1(QWidget* pai = nullptr);

    QLabel* frTitulo;               // "Vorrelo 1.5 - Jan/2024"
    QLabel* frServidor;             // "Versão do Servidor: ..." (empty when the server did not say)
    QLabel* Image2;
    QLabel* LinkSite;
    QLabel* LinkEmail;
    QPushButton* BotaoFechar;

    static QString EnderecoSite();
    static QString EnderecoSuporte();

public slots:
    void BotaoFecharClick();

protected:
    void showEvent(QShowEvent* ev) override;
};
