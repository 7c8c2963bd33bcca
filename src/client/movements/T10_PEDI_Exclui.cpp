/*
 * Ties the generic order and requisition windows to purchase orders. DefPedido supplies, in the
 * template's member order, the table and field names, screen texts, access rights, report name and
 * the FuncTAB_PEDI server calls. The include and edit panels reuse the template's generic party
 * picker as the supplier picker and fill it from DM's supplier lists. The browse window creates
 * these panels, the order note and the conversion window when they are asked for.
 */
#include "T10_PEDI_Exclui.h"

#include "FuncTAB_PEDI.h"
#include "T10_PEDI_Conver.h"
#include "T10_PEDI_RelNot.h"

#include "registers/FuncTAB_FORN.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"

const DefPedRequ& DefPedido()
{
    // A function-local static, built once on the first call and shared by every order window. Its
    // entries must follow the member order of DefPedRequ.
    static const DefPedRequ def{
        QStringLiteral("FormT10_PEDI"),
        QStringLiteral("T10_NumPedido"),
        QStringLiteral("T10_NumFornec"),
        QStringLiteral("T10_Data"),
        QStringLiteral("T10_Obs1"),
        QStringLiteral("T10_Obs2"),
        QStringLiteral("T11_NumMaterial"),
        QStringLiteral("T11_Qtd"),
        QStringLiteral("T11_Valor"),
        QStringLiteral("T11_Total"),
        QStringLiteral("e as iniciais do fornecedor ou o número do pedido (opcional)"),
        QStringLiteral("T08_Fornecedor"),
        QStringLiteral("Nome do Fornecedor"),
        QStringLiteral("Imprime a nota de pedido."),
        QStringLiteral("Converte Pedido em Entrada"),
        QStringLiteral("MOV_Pedidos_Inc"),
        QStringLiteral("MOV_Pedidos_Alt"),
        QStringLiteral("MOV_Pedidos_Exc"),
        QStringLiteral("MOV_Pedidos_Con"),
        QStringLiteral("Rel5_NotaPedido"),
        QStringLiteral("MOV_Pedidos_Conv"),
        QStringLiteral("Confirma a exclusão da nota de pedido número "),
        QStringLiteral("Fornecedor"),
        QStringLiteral("frLookupFornec"),
        QStringLiteral("T08_NumFornec"),
        QStringLiteral("T08_Fornecedor"),
        QStringLiteral("BotaoRefreshFornec"),
        QStringLiteral("Reler lista de fornecedores"),
        QStringLiteral("Data do Pedido"),
        QStringLiteral("Pedido"),
        QStringLiteral("Observações do pedido de compra"),
        QStringLiteral("Inclui o item informado no pedido atual."),
        QStringLiteral("Este item já foi incluído neste pedido."),
        QStringLiteral("Confirma a exclusão do item desse pedido ?"),
        &FuncTAB_PEDI::Valida_PEDI,
        [](const TabelaMemoria& m, const TabelaMemoria& d) { FuncTAB_PEDI::Grava_PEDI(m, d); },
        &FuncTAB_PEDI::Exclui_PEDI,
        &FuncTAB_PEDI::ConsultaMaster_PEDI,
        &FuncTAB_PEDI::ConsultaDetail_PEDI,
        &FuncTAB_PEDI::vCampoErro,
    };
    return def;
}

// ---------------------------------------------------------------------------------------------

TFormT10_PEDI_Inclui::TFormT10_PEDI_Inclui(QWidget* pai) : TPedRequ_Inclui(DefPedido(), &DM->DSMemFornec_Inc, pai)
{
    // These members point at the template's generic picker and refresh button under supplier
    // names; no new widgets are made.
    frLookupFornec = Itens->frLookupParte;
    BotaoRefreshFornec = Itens->BotaoRefreshParte;
}

void TFormT10_PEDI_Inclui::FormShow()
{
    TPedRequ_Inclui::FormShow();
    // The supplier list is read from the server only while DM's include copy is not yet open. The
    // refresh button reads it again.
    if (!DM->MemFornec_Inc.aberta())
        BotaoRefreshParteClick();
    frLookupFornec->defineLista(&DM->DSMemFornec_Inc);
}

void TFormT10_PEDI_Inclui::NovoRegistro()
{
    TPedRequ_Inclui::NovoRegistro();
    // The date stays empty: the user gives it.
    DM->vValor = 0;
    Protegido::foca(frLookupFornec);
}

void TFormT10_PEDI_Inclui::BotaoRefreshParteClick()
{
    FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Inc);
}

// ---------------------------------------------------------------------------------------------

TFormT10_PEDI_Altera::TFormT10_PEDI_Altera(QWidget* pai) : TPedRequ_Altera(DefPedido(), &DM->DSMemFornec_Alt, pai)
{
    frLookupFornec = Itens->frLookupParte;
    BotaoRefreshFornec = Itens->BotaoRefreshParte;
}

void TFormT10_PEDI_Altera::FormShow()
{
    TPedRequ_Altera::FormShow();
    // The edit panel uses its own supplier list copy, MemFornec_Alt, separate from the include
    // panel's MemFornec_Inc.
    if (!DM->MemFornec_Alt.aberta())
        BotaoRefreshParteClick();
    frLookupFornec->defineLista(&DM->DSMemFornec_Alt);
}

void TFormT10_PEDI_Altera::BotaoRefreshParteClick()
{
    FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Alt);
}

// ---------------------------------------------------------------------------------------------

TFormT10_PEDI_Exclui::TFormT10_PEDI_Exclui(QWidget* pai) : TPedRequ_Exclui(DefPedido(), pai) {}

// Each call makes a new window with no parent.
TPedRequ_Inclui* TFormT10_PEDI_Exclui::CriaInclusao()
{
    return new TFormT10_PEDI_Inclui;
}

TPedRequ_Altera* TFormT10_PEDI_Exclui::CriaAlteracao()
{
    return new TFormT10_PEDI_Altera;
}

TModeloNota* TFormT10_PEDI_Exclui::CriaNota()
{
    return new TFormT10_PEDI_RelNota;
}

// The conversion window gets the order number and the browse list. Its DSaltera reads the current
// row of lista, which gives it the order's supplier, number and observations.
QDialog* TFormT10_PEDI_Exclui::CriaConversao(const QString& vNumero, TabelaMemoria* lista)
{
    auto* c = new TFormT10_PEDI_Conver;
    c->vNumero = vNumero;
    c->DSaltera->defineTabela(lista);
    return c;
}
