/*
 * Builds the stock menu page, one button per movement window, each wired to a click handler that
 * passes its button name to abre. abre looks that name up in a static registry of window factories
 * and asks Form000 to open the window the factory returns. DefineJanela lets other code replace or
 * remove a registry entry. At static initialisation the file also registers the lots report as a
 * button on the reports page.
 */
#include "FormMenu_Estoque.h"

#include "T05_LOTE.h"
#include "T10_PEDI_Exclui.h"
#include "T12_ENTR.h"
#include "T14_REQU_Exclui.h"
#include "T16_SAID.h"
#include "T18_PERD.h"

#include "reports/FormMenu_Relatorios1.h"

#include "shell/Prog000.h"

#include <QHash>
#include <QPushButton>

// Null until the client's main creates the page, after the data module and main window.
TMenuEstoque* MenuEstoque = nullptr;

namespace {

// The lots-by-material list is one of the reports page's buttons ("Relação dos Lotes").
const bool kRelatorioLotes = (TMenuRelatorios1::DefineJanela(QStringLiteral("SpeedButton18"),
                                                             [] { return static_cast<QDialog*>(new TFormT05_LOTE_Relat1); }),
                              true);

// Being a function-local static, the registry is built on first use, whether that is DefineJanela
// from another file's static initialiser or a click. Its keys are the object names given to the
// buttons.
QHash<QString, std::function<QWidget*()>>& janelas()
{
    static QHash<QString, std::function<QWidget*()>> j{
        {QStringLiteral("catMenuItems_Pedidos"), [] { return static_cast<QWidget*>(new TFormT10_PEDI_Exclui); }},
        {QStringLiteral("catMenuItems_Entradas"), [] { return static_cast<QWidget*>(new TFormT12_ENTR_Exclui); }},
        {QStringLiteral("catMenuItems_Requisicoes"), [] { return static_cast<QWidget*>(new TFormT14_REQU_Exclui); }},
        {QStringLiteral("catMenuItems_Saidas"), [] { return static_cast<QWidget*>(new TFormT16_SAID_Exclui); }},
        {QStringLiteral("catMenuItems_Perdas"), [] { return static_cast<QWidget*>(new TFormT18_PERD_Exclui); }},
        {QStringLiteral("catMenuItemsCategories0Items5"), [] { return static_cast<QWidget*>(new TFormT05_LOTE_Exclui); }},
    };
    return j;
}

}

TMenuEstoque::TMenuEstoque(QWidget* pai) : PaginaMenu(QStringLiteral("MenuEstoque"), pai)
{
    // The name is both the button's object name and the registry key used by its handler.
    struct Botao {
        const char* nome;
        QString legenda;
        void (TMenuEstoque::*clique)();
    };
    const Botao botoes[] = {
        {"catMenuItems_Pedidos", QStringLiteral("Pedido de Compra"), &TMenuEstoque::catMenuItems_PedidosClick},
        {"catMenuItems_Entradas", QStringLiteral("Entradas"), &TMenuEstoque::catMenuItems_EntradasClick},
        {"catMenuItems_Requisicoes", QStringLiteral("Requisições"), &TMenuEstoque::catMenuItems_RequisicoesClick},
        {"catMenuItems_Saidas", QStringLiteral("Saídas"), &TMenuEstoque::catMenuItems_SaidasClick},
        {"catMenuItems_Perdas", QStringLiteral("Perdas"), &TMenuEstoque::catMenuItems_PerdasClick},
        {"catMenuItemsCategories0Items5", QStringLiteral("Lotes"), &TMenuEstoque::catMenuItemsCategories0Items5Click},
    };
    // Each name here must match a key in janelas(), or clicking that button opens nothing.
    for (const Botao& b : botoes) {
        QPushButton* botao = catMenuItems->adicionaBotao(QString::fromLatin1(b.nome), b.legenda);
        connect(botao, &QPushButton::clicked, this, b.clique);
    }
}

// A non-empty factory replaces any earlier one for that name. An empty one removes the entry, so
// the button's click then does nothing.
void TMenuEstoque::DefineJanela(const QString& botao, std::function<QWidget*()> criaJanela)
{
    if (criaJanela)
        janelas().insert(botao, std::move(criaJanela));
    else
        janelas().remove(botao);
}

// Does nothing while Form000 is null. An unknown name yields an empty function from value(), which
// is skipped.
void TMenuEstoque::abre(const QString& botao, const QString& titulo, bool fechaMenu)
{
    if (!Form000)
        return;
    if (fechaMenu)
        Form000->FechaMenu();
    const std::function<QWidget*()> cria = janelas().value(botao);
    if (cria)
        Form000->AbreForm(cria, titulo);
}

void TMenuEstoque::catMenuItems_PedidosClick()
{
    abre(QStringLiteral("catMenuItems_Pedidos"), QStringLiteral("Pedidos"), true);
}

void TMenuEstoque::catMenuItems_EntradasClick()
{
    abre(QStringLiteral("catMenuItems_Entradas"), QStringLiteral("Entradas"), true);
}

void TMenuEstoque::catMenuItems_RequisicoesClick()
{
    abre(QStringLiteral("catMenuItems_Requisicoes"), QStringLiteral("Requisições"), true);
}

void TMenuEstoque::catMenuItems_SaidasClick()
{
    abre(QStringLiteral("catMenuItems_Saidas"), QStringLiteral("Saídas"), true);
}

void TMenuEstoque::catMenuItems_PerdasClick()
{
    abre(QStringLiteral("catMenuItems_Perdas"), QStringLiteral("Perdas"), true);
}

// Unlike the other five buttons, Lotes opens its window without closing the menu.
void TMenuEstoque::catMenuItemsCategories0Items5Click()
{
    abre(QStringLiteral("catMenuItemsCategories0Items5"), QStringLiteral("Lotes"), false);
}
