#pragma once
// The losses: browse window (tab "Perdas"), include and edit panels. A loss is built as an exit
// (SaidaPerda.h) without cost centre, document or requisition; its first observation line, the
// cause, is required. The loss look-up of the loss note is T18_PERD_Consul.h.
#include "Movimento.h"
#include "SaidaPerda.h"

class EditNumero;
class EditNumeroZeros;

class TFormT18_PERD_Inclui : public TModelo_Inclui, public TPainelBaixa {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Inclui(QWidget* pai = nullptr);
    static const DefBaixa& Definicao();
    EditNumero* frNumero;   // hidden: T18_NumPerda

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void NovoRegistroDetalhe();
    void Frame_Material1frCodBarrasExit();
    void BotaoRefreshLotesClick();
    void CarregaLotes();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};

class TFormT18_PERD_Altera : public TModelo_Altera, public TPainelBaixa {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Altera(QWidget* pai = nullptr);
    EditNumeroZeros* frNumMaterial;   // "Perda": the loss's number, six digits

public slots:
    void FormShow() override;
    void Frame_Material1frCodBarrasExit();
    void BotaoRefreshLotesClick();
    void CarregaLotes();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};

class TFormT18_PERD_Exclui : public TMovimento_Exclui {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Exclui(QWidget* pai = nullptr);
    static const DefMovimento& Definicao();

protected:
    TModelo_Inclui* CriaInclusao() override;
    TModelo_Altera* CriaAlteracao() override;
    void FocaAlteracao(TModelo_Altera* painel) override;
    // The list is always read again after a deletion.
    void AposExclusao() override;
};
