/*
 * Builds the tools page of the menu panel. Four buttons are bound by name to the main window's
 * actions, and a fifth button opens the release history as a modal window. Buttons are created in
 * the order of the item table, then the history button. FormShow runs on each showing and only
 * changes whether the password button is visible.
 */
#include "FormMenu_Ferramentas.h"

#include "SIS_FERR_Histor.h"
#include "shell/DataModu.h"
#include "shell/Prog000.h"

#include <QAction>
#include <QPushButton>

TMenuFerramentas* MenuFerramentas = nullptr;

TMenuFerramentas::TMenuFerramentas(QWidget* pai) : PaginaMenu(QStringLiteral("MenuFerramentas"), pai)
{
    struct Item {
        QPushButton** botao;
        const char* acao;
        const char* legenda;
        const char* dica;
    };
    const Item itens[] = {
        {&BotaoAlteraSenha, "FER_AlteraSenha", "Altera Senha", "Altera a senha do usuário atual."},
        {&BotaoBackup, "FER_Backup", "Backup", "Gera um arquivo contendo a cópia do banco de dados."},
        {&BotaoRestore, "FER_Restore", "Restore", "Restaura backup do banco de dados gerado anteriormente."},
        {&BotaoReordena, "FER_Reordena", "Otimiza Acesso", "Otimiza o acesso ao banco de dados."},
    };
    for (const Item& i : itens) {
        const QString nome = QString::fromLatin1(i.acao);
        // With no main window, or no action of that name, the button is still created and then
        // disabled, so its field is never null after construction.
        QAction* acao = Form000 ? Form000->acao(nome) : nullptr;
        // The action's own text is preferred so the button and the menu entry read alike; the
        // table's caption is used only when the action is missing.
        const QString legenda = acao ? acao->text() : QString::fromUtf8(i.legenda);
        *i.botao = catMenuItems->adicionaBotao(QStringLiteral("catMenuItems_") + nome, legenda,
                                               QString::fromUtf8(i.dica));
        if (acao)
            catMenuItems->vinculaAcao(*i.botao, acao);
        else
            (*i.botao)->setEnabled(false);
    }
    BotaoHistorico = catMenuItems->adicionaBotao(QStringLiteral("catMenuItems_Historico"), QStringLiteral("Histórico"),
                                                 QStringLiteral("Histórico das correções e implementações."));
    connect(BotaoHistorico, &QPushButton::clicked, this, &TMenuFerramentas::catMenuItems_HistoricoClick);
}

void TMenuFerramentas::FormShow()
{
    // A null data module also hides the button, so the page can be shown before the data module
    // exists.
    BotaoAlteraSenha->setVisible(DM && DM->vNumUsuario > 0);
}

void TMenuFerramentas::catMenuItems_HistoricoClick()
{
    TFormSIS_FERR_Histor janela;
    janela.exec();
}
