/*
 * Binds the generic order/requisition forms to requisitions: DefRequisicao gives them the table
 * fields, texts, permission names and the FuncTAB_REQU functions. TFormT14_REQU_Inclui always sets
 * the logged-in user as requester, TFormT14_REQU_Altera lets only user number 1 change the
 * requester, and TFormT14_REQU_Exclui, the list form, checks ownership and creates the other
 * forms. The user lists in DM are shared and read only when closed.
 */
#include "T14_REQU_Exclui.h"

#include "FuncTAB_REQU.h"
#include "T14_REQU_Conver.h"
#include "T14_REQU_RelNot.h"

#include "registers/Frame_Material.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"

#include <QPushButton>
#include <QToolButton>

const DefPedRequ& DefRequisicao()
{
    // A function-local static, built on first call and shared by every requisition form;
    // DefPedRequ takes its values in order, so they must stay in the order of its fields.
    static const DefPedRequ def{
        QStringLiteral("FormT14_REQU"),
        QStringLiteral("T14_NumRequis"),
        QStringLiteral("T14_NumUsuario"),
        QStringLiteral("T14_Data"),
        QStringLiteral("T14_Obs1"),
        QStringLiteral("T14_Obs2"),
        QStringLiteral("T15_NumMaterial"),
        QStringLiteral("T15_Qtd"),
        QString(),
        QString(),
        QStringLiteral("e as iniciais do usuário ou o número da requisição (opcional)"),
        QStringLiteral("T01_Usuario"),
        QStringLiteral("Nome do Requisitante/Usuário"),
        QStringLiteral("Imprime a nota de requisição."),
        QStringLiteral("Converte Requisição em Saída"),
        QStringLiteral("MOV_Requisicoes_Inc"),
        QStringLiteral("MOV_Requisicoes_Alt"),
        QStringLiteral("MOV_Requisicoes_Exc"),
        QStringLiteral("MOV_Requisicoes_Con"),
        QStringLiteral("Rel5_NotaRequis"),
        QStringLiteral("MOV_Requisicoes_Conv"),
        QStringLiteral("Confirma a exclusão da nota de requisição número "),
        QStringLiteral("Requisitante"),
        QStringLiteral("frLookupUsuario"),
        QStringLiteral("T01_NumUsuario"),
        QStringLiteral("T01_Usuario"),
        QStringLiteral("BotaoRefreshUsuario"),
        QStringLiteral("Reler lista de usuários/requisitantes"),
        QStringLiteral("Data da Requisição"),
        QStringLiteral("Requis."),
        QStringLiteral("Observações da requisição"),
        QStringLiteral("Inclui o item informado na requisição atual."),
        QStringLiteral("Este item já foi incluído nesta requisição."),
        QStringLiteral("Confirma a exclusão do item dessa requisição ?"),
        &FuncTAB_REQU::Valida_REQU,
        &FuncTAB_REQU::Grava_REQU,
        &FuncTAB_REQU::Exclui_REQU,
        &FuncTAB_REQU::ConsultaMaster_REQU,
        &FuncTAB_REQU::ConsultaDetail_REQU,
        &FuncTAB_REQU::vCampoErro,
    };
    return def;
}

namespace {
void releUsuarios(TabelaMemoria& lista)
{
    // The list is closed before the query so the read replaces its rows.
    lista.fecha();
    FuncTAB_USUA::Consulta_USUA(lista, QString());
}
}

// ---------------------------------------------------------------------------------------------

TFormT14_REQU_Inclui::TFormT14_REQU_Inclui(QWidget* pai) : TPedRequ_Inclui(DefRequisicao(), &DM->DSMemUsuario_Inc, pai)
{
    // These members point at the template's own requester combo and reload button.
    frLookupUsuario = Itens->frLookupParte;
    BotaoRefreshUsuario = Itens->BotaoRefreshParte;
    frLookupUsuario->setEnabled(false);
    frLookupUsuario->setFocusPolicy(Qt::NoFocus);
    // The requester cannot be chosen here: a failed requester check leaves the focus where it is
    // (on the OK button that was pressed).
    DefineFocosCampoErro({{1, BotaoOK}, {2, Itens->frData}, {3, Itens->Frame_Material1->frCodBarras}});
}

void TFormT14_REQU_Inclui::FormShow()
{
    TPedRequ_Inclui::FormShow();
    // The shared user list is read only when still closed, and bound to the combo after that.
    if (!DM->MemUsuario_Inc.aberta())
        BotaoRefreshParteClick();
    frLookupUsuario->defineLista(&DM->DSMemUsuario_Inc);
}

void TFormT14_REQU_Inclui::NovoRegistro()
{
    TPedRequ_Inclui::NovoRegistro();
    // The date stays empty; the requester is the logged-in user.
    frLookupUsuario->defineValorChave(DM->vNumUsuario);
    Protegido::foca(Itens->frData);
}

void TFormT14_REQU_Inclui::BotaoRefreshParteClick()
{
    releUsuarios(DM->MemUsuario_Inc);
}

// ---------------------------------------------------------------------------------------------

TFormT14_REQU_Altera::TFormT14_REQU_Altera(QWidget* pai) : TPedRequ_Altera(DefRequisicao(), &DM->DSMemUsuario_Alt, pai)
{
    frLookupUsuario = Itens->frLookupParte;
    BotaoRefreshUsuario = Itens->BotaoRefreshParte;
}

void TFormT14_REQU_Altera::FormShow()
{
    TPedRequ_Altera::FormShow();
    if (!DM->MemUsuario_Alt.aberta())
        BotaoRefreshParteClick();
    frLookupUsuario->defineLista(&DM->DSMemUsuario_Alt);
    // User number 1 is taken as administrator: only then the requester can be chosen and its
    // reload button is shown.
    const bool administrador = DM->vNumUsuario == 1;
    frLookupUsuario->setEnabled(administrador);
    frLookupUsuario->setFocusPolicy(administrador ? Qt::StrongFocus : Qt::NoFocus);
    BotaoRefreshUsuario->setVisible(administrador);
}

void TFormT14_REQU_Altera::BotaoRefreshParteClick()
{
    releUsuarios(DM->MemUsuario_Alt);
}

// ---------------------------------------------------------------------------------------------

TFormT14_REQU_Exclui::TFormT14_REQU_Exclui(QWidget* pai) : TPedRequ_Exclui(DefRequisicao(), pai) {}

void TFormT14_REQU_Exclui::VerificaDono()
{
    // User 1, a closed list and an empty list pass without a check.
    if (DM->vNumUsuario == 1 || !MemTable1->aberta() || MemTable1->vazia())
        return;
    // The current row is adjusted before its T14_NumUsuario is compared with DM->vNumUsuario; a
    // different owner stops the action with MensagemDono().
    AcertaLinhaAtual();
    if (MemTable1->comoInteiro(u"T14_NumUsuario") != DM->vNumUsuario)
        throw ErroVorrelo(MensagemDono());
}

TPedRequ_Inclui* TFormT14_REQU_Exclui::CriaInclusao()
{
    return new TFormT14_REQU_Inclui;
}

TPedRequ_Altera* TFormT14_REQU_Exclui::CriaAlteracao()
{
    return new TFormT14_REQU_Altera;
}

TModeloNota* TFormT14_REQU_Exclui::CriaNota()
{
    return new TFormT14_REQU_RelNota;
}

QDialog* TFormT14_REQU_Exclui::CriaConversao(const QString& vNumero, TabelaMemoria* lista)
{
    auto* c = new TFormT14_REQU_Conver;
    // vNumero and DSaltera's table must be set before the dialog is shown, since FormShow reads
    // the items of vNumero and the requester of DSaltera's current row.
    c->vNumero = vNumero;
    c->DSaltera->defineTabela(lista);
    return c;
}
