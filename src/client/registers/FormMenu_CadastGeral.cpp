/*
 * Fills the registers menu page with five buttons, built from one table of object name, caption
 * and slot, and connects each button to its slot. Each slot opens the matching register browse
 * window as a main-window tab through Form000, using the title it passes.
 */
#include "FormMenu_CadastGeral.h"

#include "T01_USUA_Exclui.h"
#include "T04_MATE.h"
#include "T06_GRUP.h"
#include "T07_CENC.h"
#include "T08_FORN.h"

#include "shell/Prog000.h"

#include <QPushButton>

// Starts null; nothing in this file sets it.
TMenuCadastGeral* MenuCadastGeral = nullptr;

TMenuCadastGeral::TMenuCadastGeral(QWidget* pai) : PaginaMenu(QStringLiteral("MenuCadastGeral"), pai)
{
    struct Botao {
        const char* nome;
        QString legenda;
        void (TMenuCadastGeral::*clique)();
    };
    // Adding a register takes one row here plus a slot; buttons are added in row order.
    const Botao botoes[] = {
        {"catMenuItems_Grupos", QStringLiteral("Grupos"), &TMenuCadastGeral::catMenuItems_GruposClick},
        {"catMenuItems_Materiais", QStringLiteral("Materiais"), &TMenuCadastGeral::catMenuItems_MateriaisClick},
        {"catMenuItems_CentroCusto", QStringLiteral("Centros de Custo"), &TMenuCadastGeral::catMenuItems_CentroCustoClick},
        {"catMenuItems_Fornecedores", QStringLiteral("Fornecedores"), &TMenuCadastGeral::catMenuItems_FornecedoresClick},
        {"catMenuItems_Usuarios", QStringLiteral("Usuários"), &TMenuCadastGeral::catMenuItems_UsuariosClick},
    };
    for (const Botao& b : botoes) {
        QPushButton* botao = catMenuItems->adicionaBotao(QString::fromLatin1(b.nome), b.legenda);
        // Each button is tied to its row's member-function slot on this page.
        connect(botao, &QPushButton::clicked, this, b.clique);
    }
}

void TMenuCadastGeral::catMenuItems_GruposClick()
{
    // With Form000 null the click does nothing.
    if (Form000)
        Form000->AbreForm<TFormT06_GRUP_Exclui>(QStringLiteral("Grupos"));
}

void TMenuCadastGeral::catMenuItems_MateriaisClick()
{
    if (Form000)
        Form000->AbreForm<TFormT04_MATE_Exclui>(QStringLiteral("Materiais"));
}

void TMenuCadastGeral::catMenuItems_CentroCustoClick()
{
    // The tab title is "Centro de Custo", while the button's caption reads "Centros de Custo".
    if (Form000)
        Form000->AbreForm<TFormT07_CENC_Exclui>(QStringLiteral("Centro de Custo"));
}

void TMenuCadastGeral::catMenuItems_FornecedoresClick()
{
    if (Form000)
        Form000->AbreForm<TFormT08_FORN_Exclui>(QStringLiteral("Fornecedores"));
}

void TMenuCadastGeral::catMenuItems_UsuariosClick()
{
    if (Form000)
        Form000->AbreForm<TFormT01_USUA_Exclui>(QStringLiteral("Usuários"));
}
