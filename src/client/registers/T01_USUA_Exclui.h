#pragma once
// The users register's browse window (main-window tab "Usuários"): the users the server lists for
// the typed beginning of a name, the include and edit panels in the split page, the delete, the list
// report and the access-rights button. User 1, the administrator, can be neither deleted nor
// restricted (the server refuses both as well).
//
// Rights: BotaoInclui, BotaoAltera, BotaoExclui, BotaoFiltrar and BotaoImprime follow
// CAD_Usuarios_Inc, _Alt, _Exc, _Con and REL4_RelacaoUsuarios; BotaoAcessos follows
// CAD_Usuarios_Alt, so that a user kept from changing users cannot lift his own restrictions.
#include "shell/templates/FormModelo_Cadastros.h"

class TFormT01_USUA_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Exclui(QWidget* pai = nullptr);

    QPushButton* BotaoAcessos;      // "Altera as permissões de  acesso do usuário.", before BotaoImprime

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;
    // The rights of the selected user in TFormT01_USUA_Acess1 (modal).
    virtual void BotaoAcessosClick();

protected:
    void FormShow() override;
};
