#pragma once
// The purchase-order windows: the browse window TFormT10_PEDI_Exclui (tab "Pedidos"), the include and
// edit panels TFormT10_PEDI_Inclui and TFormT10_PEDI_Altera shown in its split page. An order's items
// carry a unit value (proposed from the material's average cost) and a line total; the panels show the
// order's total; a material appears once per order. The browse window prints the order note and
// converts the selected order into an entry (TFormT10_PEDI_Conver).
#include "Modelo_PedRequ.h"

// Names, texts, rights and server calls of the purchase orders.
const DefPedRequ& DefPedido();

class TFormT10_PEDI_Inclui : public TPedRequ_Inclui {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Inclui(QWidget* pai = nullptr);
    ComboLookup* frLookupFornec;
    QToolButton* BotaoRefreshFornec;

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void BotaoRefreshParteClick() override;   // BotaoRefreshFornecClick
};

class TFormT10_PEDI_Altera : public TPedRequ_Altera {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Altera(QWidget* pai = nullptr);
    ComboLookup* frLookupFornec;
    QToolButton* BotaoRefreshFornec;

public slots:
    void FormShow() override;
    void BotaoRefreshParteClick() override;   // BotaoRefreshFornecClick
};

class TFormT10_PEDI_Exclui : public TPedRequ_Exclui {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Exclui(QWidget* pai = nullptr);

protected:
    TPedRequ_Inclui* CriaInclusao() override;
    TPedRequ_Altera* CriaAlteracao() override;
    TModeloNota* CriaNota() override;
    QDialog* CriaConversao(const QString& vNumero, TabelaMemoria* lista) override;
};
