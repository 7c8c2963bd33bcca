/*
 * Implements the stock exit screens. TCabecalhoSaida builds the cost-centre combo, its reload
 * button and the document box. Both the include and the edit panel use that header and also
 * inherit TPainelBaixa, which is configured with the DefBaixa for material, lot and quantity
 * entry. On OK, the include panel stamps the user and date on its own master row, then validates
 * and saves the row and its items through FuncTAB_SAID. The edit panel reloads the exit's items by
 * vNumero and keeps the date locked. The browse window is driven by a static DefMovimento and
 * creates these panels.
 */
#include "T16_SAID.h"

#include "FuncTAB_SAID.h"
#include "T16_SAID_RelNot.h"

#include "registers/Frame_Material.h"
#include "registers/FuncTAB_CENC.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// T16_NumSaida is the key shared by the include panel's hidden number, the edit panel's number box
// and the browse definition.
const QString kChave = QStringLiteral("T16_NumSaida");

// Builds one in-memory field definition. Non-text fields keep the default size 0.
DefCampo campo(const char* nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo d;
    d.nome = QString::fromLatin1(nome);
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

// Wires the four item buttons. The two refresh buttons run through Protegido::executa with the
// window and a widget to focus; add and delete call their slots directly. The lambdas copy the
// std::function objects and pointers, so they stay valid after this function returns. dono is the
// connection's context object, so the connections end when it is destroyed.
void ligaBotoes(QObject* dono, TPainelBaixa* p, QToolButton* refreshCC, const std::function<void()>& refreshCCClick,
                const std::function<void()>& refreshLotes, const std::function<void()>& adiciona,
                const std::function<void()>& excluiItem, QWidget* focoCC, QWidget* focoLote, QWidget* janela)
{
    QObject::connect(refreshCC, &QToolButton::clicked, dono,
                     [=] { Protegido::executa(janela, focoCC, refreshCCClick); });
    QObject::connect(p->BotaoRefreshLotes, &QToolButton::clicked, dono,
                     [=] { Protegido::executa(janela, focoLote, refreshLotes); });
    QObject::connect(p->BotaoAdicionaItem, &QPushButton::clicked, dono, adiciona);
    QObject::connect(p->BotaoExcluiItem, &QToolButton::clicked, dono, excluiItem);
}

}

const DefBaixa& TFormT16_SAID_Inclui::Definicao()
{
    // The DefBaixa fields are positional. The first two name the item table's quantity and lot
    // fields. The last two flags are the reverse of the loss panel's.
    static const DefBaixa def{
        QStringLiteral("T17_Qtd"),
        QStringLiteral("T17_NumLote"),
        QStringLiteral("Inclui o item informado na saída atual."),
        QStringLiteral("A data da saída não pode ser anterior à primeira entrada de material desse lote, que foi em "),
        QStringLiteral("Este item/lote já foi incluído nesta nota de saída."),
        QStringLiteral("Confirma a exclusão do item dessa saída ?"),
        QStringLiteral("Observações da nota de saída"),
        true,
        false,
    };
    return def;
}

QWidget* TCabecalhoSaida::criaCabecalho(FonteDados* mestre)
{
    // The combo writes the chosen key into T16_NumCC of the master source. Its list of entries is
    // only set later, in FormShow.
    frLookupCenCusto = new ComboLookup;
    frLookupCenCusto->setObjectName(QStringLiteral("frLookupCenCusto"));
    frLookupCenCusto->setMaxVisibleItems(10);
    frLookupCenCusto->setFixedWidth(300);
    frLookupCenCusto->vincula(mestre, QStringLiteral("T16_NumCC"));
    BotaoRefreshCenCusto = new QToolButton;
    BotaoRefreshCenCusto->setObjectName(QStringLiteral("BotaoRefreshCenCusto"));
    BotaoRefreshCenCusto->setIcon(ComponentesModelo::icone(QStringLiteral("filtrar")));
    BotaoRefreshCenCusto->setToolTip(QStringLiteral("Reler lista de centros de custo"));
    // The reload button takes no focus, so tabbing moves straight from the combo to the document
    // box.
    BotaoRefreshCenCusto->setFocusPolicy(Qt::NoFocus);
    // The document box turns input into capitals and accepts up to 10 characters, matching the
    // T16_NF text field of size 10.
    frNF = new EditTexto(EditTexto::Caixa::Maiusculas, 10);
    frNF->setObjectName(QStringLiteral("frNF"));
    frNF->setFixedWidth(130);
    frNF->vincula(mestre, QStringLiteral("T16_NF"));

    auto* bloco = new QWidget;
    auto* h = new QHBoxLayout(bloco);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* cc = new QWidget;
    auto* hc = new QHBoxLayout(cc);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(2);
    hc->addWidget(frLookupCenCusto);
    hc->addWidget(BotaoRefreshCenCusto);
    // Rotulado returns the label it creates through rotulo. Making the combo the label's buddy
    // sends the label's mnemonic focus to the combo rather than to the cc wrapper.
    QLabel* rotulo = nullptr;
    h->addWidget(TModeloPainel::Rotulado(QStringLiteral("Centro de Custo"), cc, &rotulo), 0, Qt::AlignBottom);
    rotulo->setBuddy(frLookupCenCusto);
    h->addWidget(TModeloPainel::Rotulado(QStringLiteral("Documento"), frNF), 0, Qt::AlignBottom);
    return bloco;
}

// ---------------------------------------------------------------------------------------------
// Include panel

TFormT16_SAID_Inclui::TFormT16_SAID_Inclui(QWidget* pai) : TModelo_Inclui(pai), TPainelBaixa(Definicao())
{
    setObjectName(QStringLiteral("FormT16_SAID_Inclui"));
    // The include panel owns its master row. T16_NumRequis and T16_NumUsuario are filled only in
    // BotaoOKClick.
    MemTable1->defineCampos({campo("T16_NumSaida", TipoCampo::Inteiro), campo("T16_NumCC", TipoCampo::Inteiro),
                             campo("T16_Data", TipoCampo::Data), campo("T16_NF", TipoCampo::Texto, 10),
                             campo("T16_Obs1", TipoCampo::Texto, 60), campo("T16_Obs2", TipoCampo::Texto, 60),
                             campo("T16_NumRequis", TipoCampo::Inteiro), campo("T16_NumUsuario", TipoCampo::Inteiro)});
    // The detail's T17_Qtd and T17_NumLote are the two field names given first in Definicao, and
    // TPainelBaixa reads and writes items through them.
    CriaDetalhe({campo("T05_NumMaterial", TipoCampo::Inteiro), campo("T04_Material", TipoCampo::Texto, 60),
                 campo("T17_Qtd", TipoCampo::Decimal), campo("T17_NumLote", TipoCampo::Inteiro),
                 campo("T05_Lote", TipoCampo::Texto, 20)});
    // This box is never shown or focused; it only binds T16_NumSaida to the include source.
    frNumero = new EditNumero(Panel1);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->defineCasasDecimais(0);
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->vincula(DSinclui, kChave);
    frNumero->hide();
    criaControles(this, DSinclui, false, QStringLiteral("T16_Obs1"), QStringLiteral("T16_Obs2"), QStringLiteral("T16_Data"));
    QWidget* cab = criaCabecalho(DSinclui);
    montaLayout(this, {cab}, {frLookupCenCusto, frNF});
    // Tabbing leaves the document box for the date.
    QWidget::setTabOrder(frNF, frData);

    // Leaving the barcode field resolves the typed code through saiCodigo.
    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    ligaBotoes(this, this, BotaoRefreshCenCusto, [this] { BotaoRefreshCenCustoClick(); },
               [this] { BotaoRefreshLotesClick(); }, [this] { BotaoAdicionaItemClick(); },
               [this] { BotaoExcluiItemClick(); }, frLookupCenCusto, frLookupLote, this);
    // Tags 1 to 3 send the focus to code, quantity and lot. The error numbers read back through
    // vCampoErro in BotaoOKClick send it to cost centre, date or material.
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLookupLote}});
    DefineFocosCampoErro({{1, frLookupCenCusto}, {2, frData}, {3, Frame_Material1->frCodBarras}});
}

void TFormT16_SAID_Inclui::FormShow()
{
    TModelo_Inclui::FormShow();
    // Each time the panel is shown, the date starts at today.
    frData->defineData(Relogio::hoje());
    formataQuantidades(nullptr);
    // The cost-centre list is fetched only while DM->MemCenCusto_Inc is closed. Later showings
    // reuse the cached list until the reload button is pressed.
    if (!DM->MemCenCusto_Inc.aberta())
        BotaoRefreshCenCustoClick();
    // The combo stores T07_NumCC and displays T07_CentroCusto.
    frLookupCenCusto->defineLista(&DM->DSMemCenCusto_Inc, QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"));
}

void TFormT16_SAID_Inclui::BotaoRefreshCenCustoClick()
{
    // Only the include panel's cached list is reloaded. The edit panel reads MemCenCusto_Alt, so
    // refreshing here leaves it as it was.
    FuncTAB_CENC::RelerLista_CENC(DM->MemCenCusto_Inc);
}

void TFormT16_SAID_Inclui::NovoRegistro()
{
    TModelo_Inclui::NovoRegistro();
    // Closing and reopening the detail starts each new exit with a fresh item table before its
    // quantities are formatted.
    MemTableDet->fecha();
    MemTableDet->abre();
    formataQuantidades(MemTableDet);
    // The date is re-enabled for the new exit; the edit panel keeps it disabled.
    frData->setEnabled(true);
    Protegido::foca(frLookupCenCusto);
}

void TFormT16_SAID_Inclui::NovoRegistroDetalhe()
{
    Frame_Material1->frNumMaterial->setValue(0);
    Frame_Material1->frCodBarras->clear();
    Frame_Material1->frMaterial->clear();
    // Clearing the resolved code makes the next barcode exit resolve the material again instead of
    // reusing the last one.
    m_codigoResolvido.clear();
    frQtd->defineValor(0.0);
    Protegido::foca(Frame_Material1->frCodBarras);
}

void TFormT16_SAID_Inclui::Frame_Material1frCodBarrasExit()
{
    // false selects include behaviour; the edit panel passes true.
    saiCodigo(false);
}

void TFormT16_SAID_Inclui::BotaoRefreshLotesClick()
{
    CarregaLotes();
}

void TFormT16_SAID_Inclui::CarregaLotes()
{
    carregaLotes(false);
}

void TFormT16_SAID_Inclui::BotaoAdicionaItemClick()
{
    // The add runs through ExecutaPorTag, whose tags pick the focus widgets set by DefineFocosTag.
    ExecutaPorTag([this] { adicionaItem(this, false); });
}

void TFormT16_SAID_Inclui::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT16_SAID_Inclui::BotaoOKClick()
{
    GravaInclusao(
        [this] {
            // An exit entered here carries requisition number 0 and the logged-in user. The date
            // is copied from frData. All three are written before PostaRegistro, and Valida_SAID
            // runs on the posted row and its items before Grava_SAID.
            MemTable1->defineValor(u"T16_NumRequis", 0);
            MemTable1->defineValor(u"T16_NumUsuario", DM->vNumUsuario);
            MemTable1->defineValor(u"T16_Data", frData->data());
            PostaRegistro();
            FuncTAB_SAID::Valida_SAID(*MemTable1, *MemTableDet);
            FuncTAB_SAID::Grava_SAID(*MemTable1, *MemTableDet);
        },
        [] { return FuncTAB_SAID::vCampoErro; });
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT16_SAID_Altera::TFormT16_SAID_Altera(QWidget* pai) : TModelo_Altera(pai), TPainelBaixa(TFormT16_SAID_Inclui::Definicao())
{
    setObjectName(QStringLiteral("FormT16_SAID_Altera"));
    // The field list is empty here: FormShow fills MemTableDet from ConsultaDetail_SAID.
    CriaDetalhe({});
    frNumero->defineCampo(kChave);
    // frNumMaterial is bound to the exit's key T16_NumSaida, not to a material. It shows six
    // digits and cannot be edited.
    frNumMaterial = new EditNumeroZeros;
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(80);
    frNumMaterial->vincula(DSaltera, kChave);
    criaControles(this, DSaltera, true, QStringLiteral("T16_Obs1"), QStringLiteral("T16_Obs2"), QStringLiteral("T16_Data"));
    QWidget* cab = criaCabecalho(DSaltera);
    // The read-only "Saída" number comes first, followed by the shared cost-centre and document
    // header.
    montaLayout(this, {Rotulado(QStringLiteral("Saída"), frNumMaterial), cab}, {frLookupCenCusto, frNF});

    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    ligaBotoes(this, this, BotaoRefreshCenCusto, [this] { BotaoRefreshCenCustoClick(); },
               [this] { BotaoRefreshLotesClick(); }, [this] { BotaoAdicionaItemClick(); },
               [this] { BotaoExcluiItemClick(); }, frLookupCenCusto, frLookupLote, this);
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLookupLote}});
    // 2: the date is locked while the exit has items, so the focus stays where it is.
    DefineFocosCampoErro({{1, frLookupCenCusto}, {2, frData}, {3, Frame_Material1->frCodBarras}});
}

void TFormT16_SAID_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    frData->setEnabled(false);
    formataQuantidades(nullptr);
    // The item table is closed before loading, so items of an exit edited earlier do not remain.
    // Quantities are formatted only when the exit has rows.
    MemTableDet->fecha();
    FuncTAB_SAID::ConsultaDetail_SAID({MemTableDet, vNumero, QString(), QString()});
    if (MemTableDet->aberta() && !MemTableDet->vazia())
        formataQuantidades(MemTableDet);
    // The edit panel caches its own list in MemCenCusto_Alt and fetches it only while that table
    // is closed.
    if (!DM->MemCenCusto_Alt.aberta())
        BotaoRefreshCenCustoClick();
    frLookupCenCusto->defineLista(&DM->DSMemCenCusto_Alt, QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"));
}

void TFormT16_SAID_Altera::BotaoRefreshCenCustoClick()
{
    FuncTAB_CENC::RelerLista_CENC(DM->MemCenCusto_Alt);
}

void TFormT16_SAID_Altera::Frame_Material1frCodBarrasExit()
{
    // true selects edit behaviour for resolving a code; the include panel passes false.
    saiCodigo(true);
}

void TFormT16_SAID_Altera::BotaoRefreshLotesClick()
{
    CarregaLotes();
}

void TFormT16_SAID_Altera::CarregaLotes()
{
    carregaLotes(true);
}

void TFormT16_SAID_Altera::BotaoAdicionaItemClick()
{
    ExecutaPorTag([this] { adicionaItem(this, true); });
}

void TFormT16_SAID_Altera::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT16_SAID_Altera::BotaoOKClick()
{
    // The row is checked and saved as it stands in edit (what is typed is part of it); a failure
    // cancels what was typed.
    GravaAlteracao(
        [this] {
            FuncTAB_SAID::Valida_SAID(*TabelaRegistro(), *MemTableDet);
            FuncTAB_SAID::Grava_SAID(*TabelaRegistro(), *MemTableDet);
        },
        [] { return FuncTAB_SAID::vCampoErro; }, MensagemSucesso(), false);
}

// ---------------------------------------------------------------------------------------------
// Browse window

const DefMovimento& TFormT16_SAID_Exclui::Definicao()
{
    // The DefMovimento fields are positional, in this order: form name, table, key, filter hint,
    // grid columns, print tooltip, the rights strings, an empty entry, the consultation and delete
    // server calls, the confirmation text and the note factory. %1 in the confirmation text takes
    // the exit number.
    static const DefMovimento def{
        QStringLiteral("FormT16_SAID_Exclui"),
        QStringLiteral("T16_SAID"),
        kChave,
        QStringLiteral("e as iniciais do centro de custo ou o número da saída (opcional)"),
        {ColunaGrade(QStringLiteral("T16_NumSaida"), QStringLiteral("Número")),
         ColunaGrade(QStringLiteral("T16_Data"), QStringLiteral("Data"), Qt::AlignCenter),
         ColunaGrade(QStringLiteral("T07_CentroCusto"), QStringLiteral("Centro de Custo"))},
        QStringLiteral("Imprime a nota de saída."),
        QStringLiteral("MOV_Saidas_Inc"),
        QStringLiteral("MOV_Saidas_Alt"),
        QStringLiteral("MOV_Saidas_Exc"),
        QStringLiteral("MOV_Saidas_Con"),
        QStringLiteral("Rel5_NotaSaida"),
        QString(),
        FuncTAB_SAID::ConsultaMaster_SAID,
        FuncTAB_SAID::Exclui_SAID,
        QStringLiteral("Confirma a exclusão da nota de saída número %1 ?"),
        [] { return static_cast<TModeloNota*>(new TFormT16_SAID_RelNota); },
    };
    return def;
}

// Definicao returns the same function-local static on every call, so every browse window shares
// one definition.
TFormT16_SAID_Exclui::TFormT16_SAID_Exclui(QWidget* pai) : TMovimento_Exclui(Definicao(), pai) {}

TModelo_Inclui* TFormT16_SAID_Exclui::CriaInclusao()
{
    return new TFormT16_SAID_Inclui;
}

TModelo_Altera* TFormT16_SAID_Exclui::CriaAlteracao()
{
    return new TFormT16_SAID_Altera;
}

void TFormT16_SAID_Exclui::FocaAlteracao(TModelo_Altera* painel)
{
    // The cast relies on the panel having come from CriaAlteracao. The focus goes to the document
    // box, since the number box is disabled and the date is locked.
    Protegido::foca(static_cast<TFormT16_SAID_Altera*>(painel)->frNF);
}
