#pragma once
// The stock exits: browse window (tab "Saídas"), include and edit panels. An exit charges a cost
// centre; each item draws a quantity of a material from one of its lots (SaidaPerda.h). The exit
// look-up of the exit note is T16_SAID_Consul.h.
#include "Movimento.h"
#include "SaidaPerda.h"

class ComboLookup;
class EditNumero;
class EditNumeroZeros;
class EditTexto;
class QToolButton;

// The cost-centre combo, its reload button and the document box of both panels.
class TCabecalhoSaida {
public:
    ComboLookup* frLookupCenCusto = nullptr;      // "Centro de Custo": T16_NumCC, key T07_NumCC
    QToolButton* BotaoRefreshCenCusto = nullptr;  // "Reler lista de centros de custo"
    EditTexto* frNF = nullptr;                    // "Documento": T16_NF, capitals, 10

protected:
    QWidget* criaCabecalho(FonteDados* mestre);
};

class TFormT16_SAID_Inclui : public TModelo_Inclui, public TPainelBaixa, public TCabecalhoSaida {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Inclui(QWidget* pai = nullptr);
    static const DefBaixa& Definicao();
    EditNumero* frNumero;   // hidden: T16_NumSaida

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void NovoRegistroDetalhe();
    void BotaoRefreshCenCustoClick();
    void Frame_Material1frCodBarrasExit();
    void BotaoRefreshLotesClick();
    void CarregaLotes();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};

class TFormT16_SAID_Altera : public TModelo_Altera, public TPainelBaixa, public TCabecalhoSaida {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Altera(QWidget* pai = nullptr);
    EditNumeroZeros* frNumMaterial;   // "Saída": the exit's number, six digits

public slots:
    void FormShow() override;
    void BotaoRefreshCenCustoClick();
    void Frame_Material1frCodBarrasExit();
    void BotaoRefreshLotesClick();
    void CarregaLotes();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};

class TFormT16_SAID_Exclui : public TMovimento_Exclui {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Exclui(QWidget* pai = nullptr);
    static const DefMovimento& Definicao();

protected:
    TModelo_Inclui* CriaInclusao() override;
    TModelo_Altera* CriaAlteracao() override;
    void FocaAlteracao(TModelo_Altera* painel) override;
};
