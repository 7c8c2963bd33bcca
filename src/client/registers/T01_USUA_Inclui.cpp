/*
 * Builds the users include panel: a four-field MemTable1 whose name, password and deactivation
 * columns are bound to edits, with validation and saving handed to FuncTAB_USUA. The password-edit
 * factory in the T01_USUA namespace is the one the register's panels share. After a failed save,
 * CampoErro gives the users unit's vCampoErro, which DefineFocosCampoErro maps to the edit that
 * receives the focus.
 */
#include "T01_USUA_Inclui.h"

#include "shell/FuncTAB_USUA.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QLabel>
#include <QPushButton>

namespace T01_USUA {

EditTexto* criaEditSenha(QWidget* pai)
{
    // The case mode turns what is typed into capitals, so a password reaches the row in capitals
    // whatever keys were used.
    auto* e = new EditTexto(EditTexto::Caixa::Maiusculas, 20, pai);
    e->setObjectName(QStringLiteral("frSenha"));
    e->setEchoMode(QLineEdit::Password);   // the style layer draws each character as "#"
    e->setFixedWidth(220);
    return e;
}

}

TFormT01_USUA_Inclui::TFormT01_USUA_Inclui(QWidget* pai) : TModelo_Inclui(pai)
{
    setObjectName(QStringLiteral("FormT01_USUA_Inclui"));
    MemTable1->defineCampos({{QStringLiteral("T01_NumUsuario"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T01_Usuario"), TipoCampo::Texto, 20, {}, {}, {}},
                             {QStringLiteral("T01_Desativado"), TipoCampo::Booleano, 0, {}, {}, {}},
                             {QStringLiteral("T01_Senha"), TipoCampo::Texto, 20, {}, {}, {}}});
    Label3->setText(QStringLiteral("Nome do Usuário"));
    frNome->defineCampo(QStringLiteral("T01_Usuario"));
    frNome->defineMaximoCaracteres(0);   // the field's 20 characters
    frNome->setMinimumWidth(0);
    frNome->setFixedWidth(260);

    frSenha = T01_USUA::criaEditSenha(Panel1);
    // The edit is bound to DSinclui, so what is typed lands in MemTable1's T01_Senha, which Salva
    // passes on.
    frSenha->vincula(DSinclui, QStringLiteral("T01_Senha"));
    AdicionaCampo(Rotulado(QStringLiteral("Senha"), frSenha));

    frDesativado = new CaixaMarcacao(T01_USUA::legendaDesativado(), Panel1);
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    frDesativado->setFocusPolicy(Qt::ClickFocus);   // skipped by Tab
    frDesativado->vincula(DSinclui, QStringLiteral("T01_Desativado"));
    AdicionaCampo(frDesativado);

    // The chain goes name, password, OK; with its click-only focus the box stays out of the cycle.
    setTabOrder(frNome, frSenha);
    setTabOrder(frSenha, BotaoOK);
    DefineFocosCampoErro({{1, frNome}, {2, frSenha}});
    DefineTamanhoProjeto(440, 240);
}

void TFormT01_USUA_Inclui::NovoRegistro()
{
    TModelo_Inclui::NovoRegistro();
    // The template's new row is followed by an explicit False, so a new user is saved active
    // instead of with an unset box.
    MemTable1->defineValor(u"T01_Desativado", false);
    Protegido::foca(frNome);
}

void TFormT01_USUA_Inclui::Salva()
{
    // Grava_USUA is reached only after Valida_USUA has returned for the same row.
    FuncTAB_USUA::Valida_USUA(*MemTable1);
    FuncTAB_USUA::Grava_USUA(*MemTable1);
}

int TFormT01_USUA_Inclui::CampoErro() const
{
    return FuncTAB_USUA::vCampoErro;
}
