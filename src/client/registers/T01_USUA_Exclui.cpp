/*
 * Drives the users browse window: the filter fills MemTable1 from Consulta_USUA, include and edit
 * open panels in the split page, and delete and the rights button act on the current row. The edit
 * path binds a TFormT01_USUA_Altera to MemTable1 and filters the list to the chosen user before
 * the panel is shown, and it undoes that binding if the filter throws. Both delete and the rights
 * button refuse user number 1 before any server call is made. Print opens the list report modally
 * and deletes it when it closes.
 */
#include "T01_USUA_Exclui.h"

#include "T01_USUA_Acess1.h"
#include "T01_USUA_Altera.h"
#include "T01_USUA_Inclui.h"
#include "T01_USUA_Relat1.h"

#include "shell/AuxJanelas.h"
#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {
// The key column of the users list: edit filters the list by it, and closing the split page goes
// back to the row with the same value.
const QString kChave = QStringLiteral("T01_NumUsuario");
}

TFormT01_USUA_Exclui::TFormT01_USUA_Exclui(QWidget* pai) : TModeloCadastro(pai)
{
    setObjectName(QStringLiteral("FormT01_USUA_Exclui"));
    Label1->setText(QStringLiteral("Informe as iniciais do usuário"));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T01_Usuario"), QStringLiteral("Nome do Usuário"), Qt::AlignCenter)});
    BotaoAcessos = AdicionaBotao(QStringLiteral("BotaoAcessos"), QStringLiteral("Acessos"),
                                 QStringLiteral("Altera as permissões de  acesso do usuário."),
                                 AuxJanelas::icone(QStringLiteral("senha")));
    connect(BotaoAcessos, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoAcessosClick(); }); });
    BotaoImprime->show();
    BotaoImprime->setToolTip(QStringLiteral("Imprime a relação dos usuários."));
}

void TFormT01_USUA_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    AplicaDireitos(QStringLiteral("CAD_Usuarios_Inc"), QStringLiteral("CAD_Usuarios_Alt"),
                   QStringLiteral("CAD_Usuarios_Exc"), QStringLiteral("CAD_Usuarios_Con"),
                   QStringLiteral("REL4_RelacaoUsuarios"));
    BotaoAcessos->setEnabled(Direito(QStringLiteral("CAD_Usuarios_Alt")));
    Protegido::foca(frFiltro);
}

void TFormT01_USUA_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    MemTable1->fecha();
    // The list is closed before the query, so a query that fails leaves the list closed instead of
    // showing the previous search.
    FuncTAB_USUA::Consulta_USUA(*MemTable1, frFiltro->text());
    ConfiguraGrid();
}

void TFormT01_USUA_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(new TFormT01_USUA_Inclui);
}

void TFormT01_USUA_Exclui::BotaoAlteraClick()
{
    // The slot can be reached while the rights keep the button disabled, so it checks the button
    // and opens nothing in that case.
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    // The panel is bound, the list filtered to the user and put into edit before the panel is shown:
    // its FormShow reads the bound number (the administrator's row has no deactivation box).
    auto painel = std::make_unique<TFormT01_USUA_Altera>();
    // The panel stays in the unique_ptr until the filter succeeds. On failure the binding is
    // cleared, the split is closed through the template's step (not this class's override, which
    // would return on the key), and the exception goes on, so the unique_ptr deletes the panel.
    painel->DSaltera->defineTabela(MemTable1);
    try {
        FiltraParaAlteracao(kChave);
    } catch (...) {
        painel->DSaltera->defineTabela(nullptr);
        TModeloCadastro::BotaoFecharSplitClick();
        throw;
    }
    // Ownership is released only after FiltraParaAlteracao has returned, and the raw pointer goes
    // to MostraPainel.
    TFormT01_USUA_Altera* p = painel.release();
    MostraPainel(p);
    Protegido::foca(p->frNome);
}

void TFormT01_USUA_Exclui::BotaoFecharSplitClick()
{
    // Closing reselects the row by T01_NumUsuario rather than using the template's plain close.
    RetornaNaChave(kChave);
}

void TFormT01_USUA_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    // The administrator check comes before the confirmation, so the user is never asked about a
    // delete that would be refused.
    if (MemTable1->comoInteiro(kChave) == 1)
        throw ErroVorrelo(QStringLiteral("O administrador do programa não pode ser excluído."));
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    FuncTAB_USUA::Exclui_USUA(MemTable1->comoInteiro(kChave));
    // After the server deletes the user, only the current row is dropped locally; the list is not
    // queried again.
    RemoveLinhaAtual();
}

void TFormT01_USUA_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // The report runs modally and is deleted when exec returns.
    std::unique_ptr<TFormT01_USUA_Relat1> relatorio(new TFormT01_USUA_Relat1);
    relatorio->exec();
}

void TFormT01_USUA_Exclui::BotaoAcessosClick()
{
    if (!BotaoAcessos->isEnabled())
        return;
    // A list standing past its last row goes back to it (a failure here is of no consequence).
    try {
        AcertaLinhaAtual();
    } catch (...) {
    }
    // A hidden grid counts as no selection, even when MemTable1 still has a current row.
    if (DBGrid1->isHidden() || !TemLinhaAtual()) {
        TDM::MyMessage(QStringLiteral("Não há usuário selecionado."), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    // The number is read once and handed to the rights window through vNumUsuario before exec.
    const qint64 numero = MemTable1->comoInteiro(kChave);
    if (numero == 1) {
        TDM::MyMessage(QStringLiteral("Este usuário é o administrador do programa e não pode ter restrições de acesso."),
                       QStringLiteral("OK"), TipoDialogo::Informacao, this);
        return;
    }
    TDM::MyMessage(QStringLiteral("Você deverá marcar apenas as opções que o usuário NÃO poderá acessar.\r\r"
                                  "Por padrão todas as opções já estão disponíveis para acesso."),
                   QStringLiteral("OK"), TipoDialogo::Informacao, this);
    std::unique_ptr<TFormT01_USUA_Acess1> janela(new TFormT01_USUA_Acess1);
    janela->vNumUsuario = numero;
    janela->exec();
}
