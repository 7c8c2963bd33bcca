#pragma once
// The requisition windows: the browse window TFormT14_REQU_Exclui (tab "Requisições"), the include
// and edit panels TFormT14_REQU_Inclui and TFormT14_REQU_Altera shown in its split page. Items have no
// value; the requester is the logged-in user and only the administrator may change it (edit panel);
// only the administrator or the requisition's own requester may alter or delete it. The browse window
// prints the requisition note and converts the selected requisition into an exit (TFormT14_REQU_Conver).
#include "Modelo_PedRequ.h"

// Names, texts, rights and server calls of the requisitions.
const DefPedRequ& DefRequisicao();

class TFormT14_REQU_Inclui : public TPedRequ_Inclui {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Inclui(QWidget* pai = nullptr);
    ComboLookup* frLookupUsuario;       // disabled: the requester is the logged-in user
    QToolButton* BotaoRefreshUsuario;

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void BotaoRefreshParteClick() override;   // BotaoRefreshUsuarioClick
};

class TFormT14_REQU_Altera : public TPedRequ_Altera {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Altera(QWidget* pai = nullptr);
    ComboLookup* frLookupUsuario;       // enabled for the administrator only
    QToolButton* BotaoRefreshUsuario;   // shown only while the combo is enabled

public slots:
    void FormShow() override;
    void BotaoRefreshParteClick() override;   // BotaoRefreshUsuarioClick
};

class TFormT14_REQU_Exclui : public TPedRequ_Exclui {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Exclui(QWidget* pai = nullptr);

    static QString MensagemDono()
    {
        return QStringLiteral("Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la.");
    }

protected:
    TPedRequ_Inclui* CriaInclusao() override;
    TPedRequ_Altera* CriaAlteracao() override;
    TModeloNota* CriaNota() override;
    QDialog* CriaConversao(const QString& vNumero, TabelaMemoria* lista) override;
    // Only the administrator (user 1) or the requisition's requester may alter or delete it.
    void VerificaDono() override;
};
