/*
 * Implements the loss screens. They follow the exits' pattern without the cost-centre header: the
 * include and edit panels inherit TPainelBaixa with a DefBaixa over the T19 item fields and save
 * through FuncTAB_PERD. The include panel keeps the focus where it was on a new loss, and the edit
 * panel reloads the loss's items by vNumero with the date locked. A static DefMovimento drives the
 * browse window, which creates the panels, focuses the barcode on edit and refilters after a
 * deletion.
 */
#include "T18_PERD.h"

#include "FuncTAB_PERD.h"
#include "T18_PERD_RelNot.h"

#include "registers/Frame_Material.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// T18_NumPerda is the key shared by the hidden number, the edit panel's number box and the browse
// definition.
const QString kChave = QStringLiteral("T18_NumPerda");

// Same field helper as for exits; non-text fields keep size 0.
DefCampo campo(const char* nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo d;
    d.nome = QString::fromLatin1(nome);
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

}

const DefBaixa& TFormT18_PERD_Inclui::Definicao()
{
    // The DefBaixa fields are positional. Both flags are the reverse of the exit's.
    static const DefBaixa def{
        QStringLiteral("T19_Qtd"),
        QStringLiteral("T19_NumLote"),
        QStringLiteral("Inclui o item informado na perda atual."),
        QStringLiteral("A data da perda não pode ser anterior à primeira entrada de material desse lote, que foi em "),
        QStringLiteral("Este item/lote já foi incluído nesta perda."),
        QStringLiteral("Confirma a exclusão do item dessa perda ?"),
        QStringLiteral("Motivos e observações da perda"),
        false,
        true,
    };
    return def;
}

// ---------------------------------------------------------------------------------------------
// Include panel

TFormT18_PERD_Inclui::TFormT18_PERD_Inclui(QWidget* pai) : TModelo_Inclui(pai), TPainelBaixa(Definicao())
{
    setObjectName(QStringLiteral("FormT18_PERD_Inclui"));
    // The loss master has only number, observations and date: no cost centre, user or requisition.
    MemTable1->defineCampos({campo("T18_NumPerda", TipoCampo::Inteiro), campo("T18_Obs1", TipoCampo::Texto, 60),
                             campo("T18_Obs2", TipoCampo::Texto, 60), campo("T18_Data", TipoCampo::Data)});
    CriaDetalhe({campo("T05_NumMaterial", TipoCampo::Inteiro), campo("T04_Material", TipoCampo::Texto, 60),
                 campo("T19_Qtd", TipoCampo::Decimal), campo("T19_NumLote", TipoCampo::Inteiro),
                 campo("T05_Lote", TipoCampo::Texto, 20)});
    frNumero = new EditNumero(Panel1);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->defineCasasDecimais(0);
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->vincula(DSinclui, kChave);
    frNumero->hide();
    criaControles(this, DSinclui, false, QStringLiteral("T18_Obs1"), QStringLiteral("T18_Obs2"), QStringLiteral("T18_Data"));
    // Both lists are empty, so no header block is added above the item entry.
    montaLayout(this, {}, {});

    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    // Only the lot refresh is wrapped in Protegido::executa; add and delete connect straight to
    // their slots.
    connect(BotaoRefreshLotes, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupLote, [this] { BotaoRefreshLotesClick(); }); });
    connect(BotaoAdicionaItem, &QPushButton::clicked, this, &TFormT18_PERD_Inclui::BotaoAdicionaItemClick);
    connect(BotaoExcluiItem, &QToolButton::clicked, this, &TFormT18_PERD_Inclui::BotaoExcluiItemClick);
    // Tags 1 to 3 focus code, quantity and lot.
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLookupLote}});
    // 1 (the date): the focus stays where it is (frNumero is hidden and takes none).
    DefineFocosCampoErro({{1, frNumero}, {2, frNome}, {3, Frame_Material1->frCodBarras}});
}

void TFormT18_PERD_Inclui::FormShow()
{
    TModelo_Inclui::FormShow();
    // The date defaults to today on every showing.
    frData->defineData(Relogio::hoje());
    formataQuantidades(nullptr);
}

void TFormT18_PERD_Inclui::NovoRegistro()
{
    // The template's new row moves the focus to the cause; a new loss leaves it where it was.
    QWidget* foco = window() ? window()->focusWidget() : nullptr;
    // Closing and reopening the detail gives the new loss an empty item table before quantities
    // are formatted.
    TModelo_Inclui::NovoRegistro();
    MemTableDet->fecha();
    MemTableDet->abre();
    formataQuantidades(MemTableDet);
    frData->setEnabled(true);
    // The saved widget gets the focus back only if it is still visible and enabled and is not
    // frNome; otherwise the template's placement stays.
    if (foco && foco != frNome && foco->isVisible() && foco->isEnabled())
        foco->setFocus(Qt::OtherFocusReason);
}

void TFormT18_PERD_Inclui::NovoRegistroDetalhe()
{
    Frame_Material1->frNumMaterial->setValue(0);
    Frame_Material1->frCodBarras->clear();
    Frame_Material1->frMaterial->clear();
    // Clearing the resolved code forces the next barcode exit to resolve again.
    m_codigoResolvido.clear();
    frQtd->defineValor(0.0);
    Protegido::foca(Frame_Material1->frCodBarras);
}

void TFormT18_PERD_Inclui::Frame_Material1frCodBarrasExit()
{
    // false selects include behaviour; the edit panel passes true.
    saiCodigo(false);
}

void TFormT18_PERD_Inclui::BotaoRefreshLotesClick()
{
    CarregaLotes();
}

void TFormT18_PERD_Inclui::CarregaLotes()
{
    carregaLotes(false);
}

void TFormT18_PERD_Inclui::BotaoAdicionaItemClick()
{
    // Tags from DefineFocosTag decide where the focus goes when the add fails.
    ExecutaPorTag([this] { adicionaItem(this, false); });
}

void TFormT18_PERD_Inclui::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT18_PERD_Inclui::BotaoOKClick()
{
    GravaInclusao(
        [this] {
            // Only the date is copied into the row before posting. Valida_PERD then checks row and
            // items before Grava_PERD.
            MemTable1->defineValor(u"T18_Data", frData->data());
            PostaRegistro();
            FuncTAB_PERD::Valida_PERD(*MemTable1, *MemTableDet);
            FuncTAB_PERD::Grava_PERD(*MemTable1, *MemTableDet);
        },
        [] { return FuncTAB_PERD::vCampoErro; });
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT18_PERD_Altera::TFormT18_PERD_Altera(QWidget* pai) : TModelo_Altera(pai), TPainelBaixa(TFormT18_PERD_Inclui::Definicao())
{
    setObjectName(QStringLiteral("FormT18_PERD_Altera"));
    // The empty field list leaves the detail's columns to ConsultaDetail_PERD in FormShow.
    CriaDetalhe({});
    frNumero->defineCampo(kChave);
    // Bound to T18_NumPerda and shown with six digits under the caption "Perda"; it cannot be
    // edited.
    frNumMaterial = new EditNumeroZeros;
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(80);
    frNumMaterial->vincula(DSaltera, kChave);
    criaControles(this, DSaltera, true, QStringLiteral("T18_Obs1"), QStringLiteral("T18_Obs2"), QStringLiteral("T18_Data"));
    montaLayout(this, {Rotulado(QStringLiteral("Perda"), frNumMaterial)}, {});

    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    connect(BotaoRefreshLotes, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupLote, [this] { BotaoRefreshLotesClick(); }); });
    connect(BotaoAdicionaItem, &QPushButton::clicked, this, &TFormT18_PERD_Altera::BotaoAdicionaItemClick);
    connect(BotaoExcluiItem, &QToolButton::clicked, this, &TFormT18_PERD_Altera::BotaoExcluiItemClick);
    // 4 (the first entry of the lot): the focus stays where it is.
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLookupLote}, {4, frNumero}});
    // Error numbers read back through vCampoErro map as in the include panel.
    DefineFocosCampoErro({{1, frNumero}, {2, frNome}, {3, Frame_Material1->frCodBarras}});
}

void TFormT18_PERD_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    // The date stays locked in the edit panel; only the include panel enables it.
    frData->setEnabled(false);
    formataQuantidades(nullptr);
    // Closing first drops items of a loss edited earlier. Quantities are formatted only when rows
    // came back.
    MemTableDet->fecha();
    FuncTAB_PERD::ConsultaDetail_PERD({MemTableDet, vNumero, QString(), QString()});
    if (MemTableDet->aberta() && !MemTableDet->vazia())
        formataQuantidades(MemTableDet);
}

void TFormT18_PERD_Altera::Frame_Material1frCodBarrasExit()
{
    // true selects edit behaviour for code resolution.
    saiCodigo(true);
}

void TFormT18_PERD_Altera::BotaoRefreshLotesClick()
{
    CarregaLotes();
}

void TFormT18_PERD_Altera::CarregaLotes()
{
    carregaLotes(true);
}

void TFormT18_PERD_Altera::BotaoAdicionaItemClick()
{
    // true passes edit mode to adicionaItem.
    ExecutaPorTag([this] { adicionaItem(this, true); });
}

void TFormT18_PERD_Altera::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT18_PERD_Altera::BotaoOKClick()
{
    GravaAlteracao(
        [this] {
            // The row being edited, not a copy, is validated and then saved with its items.
            FuncTAB_PERD::Valida_PERD(*TabelaRegistro(), *MemTableDet);
            FuncTAB_PERD::Grava_PERD(*TabelaRegistro(), *MemTableDet);
        },
        [] { return FuncTAB_PERD::vCampoErro; }, MensagemSucesso(), false);
}

// ---------------------------------------------------------------------------------------------
// Browse window

const DefMovimento& TFormT18_PERD_Exclui::Definicao()
{
    // Positional as in the exit's definition. In the confirmation, %1 takes the loss number and \r
    // splits the warning onto a second line.
    static const DefMovimento def{
        QStringLiteral("FormT18_PERD_Exclui"),
        QStringLiteral("T18_PERD"),
        kChave,
        QStringLiteral("e as iniciais do material ou o número da perda (opcional)"),
        {ColunaGrade(QStringLiteral("T18_NumPerda"), QStringLiteral("Número")),
         ColunaGrade(QStringLiteral("T18_Data"), QStringLiteral("Data"), Qt::AlignCenter),
         ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material"))},
        QStringLiteral("Imprime a nota de perda."),
        QStringLiteral("MOV_Perdas_Inc"),
        QStringLiteral("MOV_Perdas_Alt"),
        QStringLiteral("MOV_Perdas_Exc"),
        QStringLiteral("MOV_Perdas_Con"),
        QStringLiteral("Rel5_NotaPerda"),
        QString(),
        FuncTAB_PERD::ConsultaMaster_PERD,
        FuncTAB_PERD::Exclui_PERD,
        QStringLiteral("Confirma a exclusão da perda número %1 ?\rAtenção: Todos os itens dessa perda serão excluídos."),
        [] { return static_cast<TModeloNota*>(new TFormT18_PERD_RelNota); },
    };
    return def;
}

TFormT18_PERD_Exclui::TFormT18_PERD_Exclui(QWidget* pai) : TMovimento_Exclui(Definicao(), pai) {}

TModelo_Inclui* TFormT18_PERD_Exclui::CriaInclusao()
{
    return new TFormT18_PERD_Inclui;
}

TModelo_Altera* TFormT18_PERD_Exclui::CriaAlteracao()
{
    return new TFormT18_PERD_Altera;
}

void TFormT18_PERD_Exclui::FocaAlteracao(TModelo_Altera* painel)
{
    // On edit the focus goes to the barcode field, while the exit focuses its document box.
    Protegido::foca(static_cast<TFormT18_PERD_Altera*>(painel)->Frame_Material1->frCodBarras);
}

void TFormT18_PERD_Exclui::AposExclusao()
{
    // After a deletion the browse filter runs again, so the grid is reloaded from the server.
    BotaoFiltrarClick();
}
