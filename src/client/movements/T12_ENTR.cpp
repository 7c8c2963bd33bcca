/*
 * Builds the stock entry windows: include and edit panels that share TPainelEntrada's controls and
 * item logic, and a browse window that creates them. montaControles places supplier, date,
 * document, material picker, item boxes, item grid, note total and observations on a panel
 * template. Leaving the barcode box records whether it resolved to a material, and leaving the lot
 * box looks for an existing lot. The add buttons run their checks in order, setting the panel's
 * Tag so that the failing box gets focus, before appending the item row. Saving validates and
 * writes header and items through FuncTAB_ENTR, and the browse window limits edits and deletions
 * once the entry's lots have exits.
 */
#include "T12_ENTR.h"

#include "FuncTAB_ENTR.h"
#include "FuncTAB_LOTE.h"
#include "T12_ENTR_RelNot.h"

#include "registers/Frame_Material.h"
#include "registers/FuncTAB_FORN.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kChave = QStringLiteral("T12_NumEntrada");

// Makes a parentless tool button. It gets an icon only when an icon name is given, and text beside
// the icon only when text is given.
QToolButton* botaoPequeno(const char* nome, const QString& icone, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(nome));
    if (!icone.isEmpty())
        b->setIcon(ComponentesModelo::icone(icone));
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);   // speed buttons are not in the tab order
    if (!texto.isEmpty())
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

// The include panel's item fields. T13_Total is extra here, and adicionaItem keeps it as quantity
// times unit value.
QList<DefCampo> camposItens()
{
    auto c = [](const char* nome, TipoCampo tipo, int tamanho = 0) {
        DefCampo d;
        d.nome = QString::fromLatin1(nome);
        d.tipo = tipo;
        d.tamanho = tamanho;
        return d;
    };
    return {c("T05_NumMaterial", TipoCampo::Inteiro), c("T04_Material", TipoCampo::Texto, 60),
            c("T13_Qtd", TipoCampo::Decimal),         c("T13_Valor", TipoCampo::Decimal),
            c("T05_Lote", TipoCampo::Texto, 20),      c("T05_Local", TipoCampo::Texto, 20),
            c("T05_Validade", TipoCampo::Data),       c("T13_Total", TipoCampo::Decimal)};
}

// The entry header fields for the include panel's MemTable1.
QList<DefCampo> camposMestre()
{
    auto c = [](const char* nome, TipoCampo tipo, int tamanho = 0) {
        DefCampo d;
        d.nome = QString::fromLatin1(nome);
        d.tipo = tipo;
        d.tamanho = tamanho;
        return d;
    };
    return {c("T12_NumEntrada", TipoCampo::Inteiro), c("T12_NumFornec", TipoCampo::Inteiro),
            c("T12_Data", TipoCampo::Data),          c("T12_NF", TipoCampo::Texto, 10),
            c("T12_Obs1", TipoCampo::Texto, 60),     c("T12_Obs2", TipoCampo::Texto, 60),
            c("T12_NumPedido", TipoCampo::Inteiro)};
}

// True only when t is non-null, open, not empty and positioned on a row.
bool temLinha(const TabelaMemoria* t)
{
    return t && t->aberta() && !t->vazia() && t->linhaAtual() >= 0;
}

}

// ---------------------------------------------------------------------------------------------
// What both panels share

qint64 TPainelEntrada::MaterialResolvido() const
{
    // Gives the picker's material only while the barcode box holds the exact code that saiCodigo
    // found. A code that resolved to material 17 and was then edited gives 0 until the box is left
    // again.
    const qint64 numero = Frame_Material1->frNumMaterial->value();
    const QString codigo = Frame_Material1->frCodBarras->text().trimmed();
    if (numero <= 0 || codigo.isEmpty() || codigo != m_codigoResolvido)
        return 0;
    return numero;
}

// Builds the shared controls into panel p. mestre is the header's data source, DSinclui or
// DSaltera. edicao makes the grid's unit value editable in place; only the edit panel passes true.
// antes, when given, leads the header row.
void TPainelEntrada::montaControles(TModeloPainel* p, FonteDados* mestre, bool edicao, QWidget* antes)
{
    using P = TModeloPainel;
    frLookupFornec = new ComboLookup;
    frLookupFornec->setObjectName(QStringLiteral("frLookupFornec"));
    frLookupFornec->setMaxVisibleItems(10);
    frLookupFornec->setFixedWidth(300);
    // The picker writes the chosen supplier's number into the header's T12_NumFornec.
    frLookupFornec->vincula(mestre, QStringLiteral("T12_NumFornec"));
    BotaoRefreshFornec = botaoPequeno("BotaoRefreshFornec", QStringLiteral("filtrar"), QString(),
                                      QStringLiteral("Reler lista de fornecedores"));
    auto* fornec = new QWidget;
    auto* hf = new QHBoxLayout(fornec);
    hf->setContentsMargins(0, 0, 0, 0);
    hf->setSpacing(2);
    hf->addWidget(frLookupFornec);
    hf->addWidget(BotaoRefreshFornec);
    QLabel* rotuloFornec = nullptr;
    QWidget* blocoFornec = P::Rotulado(QStringLiteral("Fornecedor"), fornec, &rotuloFornec);
    // The label's shortcut moves focus to the picker itself, not to the container around it.
    rotuloFornec->setBuddy(frLookupFornec);

    frData = new EditData;
    frData->setObjectName(QStringLiteral("frData"));
    frData->setFixedWidth(110);
    frData->vincula(mestre, QStringLiteral("T12_Data"));
    frNF = new EditTexto(EditTexto::Caixa::Maiusculas, 10);
    frNF->setObjectName(QStringLiteral("frNF"));
    frNF->setFixedWidth(130);
    frNF->vincula(mestre, QStringLiteral("T12_NF"));

    Frame_Material1 = new TFrame_Material;
    Frame_Material1->setMinimumWidth(600);

    GroupBox5 = new QGroupBox;
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* h5 = new QHBoxLayout(GroupBox5);
    h5->setContentsMargins(6, 4, 6, 6);
    // The number boxes ask for the room of their widest figure (EditNumero).
    frQtd = new EditNumero;
    frQtd->setObjectName(QStringLiteral("frQtd"));
    frValor = new EditNumero;
    frValor->setObjectName(QStringLiteral("frValor"));
    for (EditNumero* e : {frQtd, frValor})
        e->defineValor(0.0);   // 0,00 from the start, as after every item added
    h5->addWidget(P::Rotulado(QStringLiteral("Quantidade"), frQtd));
    h5->addWidget(P::Rotulado(QStringLiteral("Valor Unit."), frValor));

    GroupBox1 = new QGroupBox;
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* h1 = new QHBoxLayout(GroupBox1);
    h1->setContentsMargins(6, 4, 6, 6);
    frLote = new EditTexto(EditTexto::Caixa::Maiusculas, 20);
    frLote->setObjectName(QStringLiteral("frLote"));
    frLote->setFixedWidth(170);
    frValidade = new EditData;
    frValidade->setObjectName(QStringLiteral("frValidade"));
    frValidade->setFixedWidth(110);
    frLocal = new EditTexto(EditTexto::Caixa::Maiusculas, 20);
    frLocal->setObjectName(QStringLiteral("frLocal"));
    frLocal->setFixedWidth(170);
    h1->addWidget(P::Rotulado(QStringLiteral("Lote"), frLote));
    h1->addWidget(P::Rotulado(QStringLiteral("Validade"), frValidade));
    h1->addWidget(P::Rotulado(QStringLiteral("Local de Armaz."), frLocal));

    BotaoAdicionaItem = ComponentesModelo::botao(nullptr, QStringLiteral("BotaoAdicionaItem"), QStringLiteral("incluir"),
                                                 QStringLiteral("Adiciona"),
                                                 QStringLiteral("Inclui o item informado na entrada atual."));
    BotaoAdicionaItem->setFixedHeight(44);

    DBGrid2 = new GradeDados;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setFocusPolicy(Qt::ClickFocus);   // not in the tab order
    // Sorting by clicking column titles is off, so items stay in the order they were added.
    DBGrid2->defineOrdenacaoPorTitulo(false);
    DBGrid2->defineFonte(p->DataSourceDet);
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid2->defineColunas(
        {ColunaGrade(QStringLiteral("T05_NumMaterial"), QStringLiteral("Número"), Qt::AlignLeft | Qt::AlignVCenter, 60),
         Movimentos::ColunaMaterial(180),
         ColunaGrade(QStringLiteral("T13_Qtd"), QStringLiteral("Qtd."), direita, 80),
         ColunaGrade(QStringLiteral("T13_Valor"), QStringLiteral("Valor"), direita, 80)
             .comEdicao(edicao)
             .comMinimo(Decimal(), QStringLiteral("O valor unitário não pode ser negativo."))   // the server's text
             .comMaximo(999999999),
         Movimentos::ColunaLote(100),
         ColunaGrade(QStringLiteral("T05_Validade"), QStringLiteral("Validade"), Qt::AlignCenter, 85),
         ColunaGrade(QStringLiteral("T05_Local"), QStringLiteral("Local de Armaz."), Qt::AlignLeft | Qt::AlignVCenter, 100),
         ColunaGrade(QStringLiteral("T13_Total"), QStringLiteral("Total"), direita, 90)});
    DBGrid2->setMinimumHeight(140);
    BotaoExcluiItem = botaoPequeno("BotaoExcluiItem", QStringLiteral("excluir"), QStringLiteral("Exclui"),
                                   QStringLiteral("exclui o item selecionado na grade ao lado."));
    BotaoExcluiItem->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Room for a total of fifteen digits; a larger one widens the box.
    frTotalNota = new EditNumero;
    frTotalNota->setObjectName(QStringLiteral("frTotalNota"));
    frTotalNota->setEnabled(false);
    frTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Read-only and never negative. It shows TotalNota of the detail source, the sum over the
    // posted items' T13_Total, which is the field handed to CriaDetalhe.
    frTotalNota->defineMaximo(999999999999999.0);
    frTotalNota->definePermiteNegativo(false);
    frTotalNota->vincula(p->DataSourceDet, QStringLiteral("TotalNota"));
    LabelTotal = new QLabel(QStringLiteral("Total da Nota"));
    LabelTotal->setObjectName(edicao ? QStringLiteral("Label6") : QStringLiteral("Label5"));
    LabelTotal->setBuddy(frTotalNota);

    // The template's name box is reused as the first observation line, bound to T12_Obs1 with 60
    // characters; frObs2 is the second line.
    p->Label3->setText(QStringLiteral("Observações da nota de entrada"));
    p->frNome->defineCaixa(EditTexto::Caixa::Normal);
    p->frNome->defineMaximoCaracteres(60);
    p->frNome->defineCampo(QStringLiteral("T12_Obs1"));
    p->frNome->setFixedWidth(560);
    frObs2 = new EditTexto(EditTexto::Caixa::Normal, 60);
    frObs2->setObjectName(QStringLiteral("frObs2"));
    frObs2->setFixedWidth(560);
    frObs2->vincula(mestre, QStringLiteral("T12_Obs2"));

    // ---- layout: header, material, item boxes, grid, total, observations ----
    p->LayoutCampos()->removeWidget(p->BlocoNome);
    // The edit panel passes its read-only entry number box as antes, so the entry number leads the
    // header row.
    if (antes)
        p->AdicionaLinha({antes, blocoFornec, P::Rotulado(QStringLiteral("Data"), frData),
                          P::Rotulado(QStringLiteral("Documento"), frNF)});
    else
        p->AdicionaLinha({blocoFornec, P::Rotulado(QStringLiteral("Data"), frData),
                          P::Rotulado(QStringLiteral("Documento"), frNF)});
    p->AdicionaCampo(Frame_Material1);
    // Quantity and value, then lot, validity and place with the add button: in tab order, two
    // rows, so that the panel fits the narrowest tab.
    p->AdicionaLinha({GroupBox5});
    p->AdicionaLinha({GroupBox1, BotaoAdicionaItem});
    auto* grade = new QWidget;
    auto* hg = new QHBoxLayout(grade);
    hg->setContentsMargins(0, 0, 0, 0);
    hg->addWidget(DBGrid2, 1);
    hg->addWidget(BotaoExcluiItem, 0, Qt::AlignTop);
    // Inserted just before the layout's last item, so that item stays at the end. Stretch 1 gives
    // the grid the spare height.
    p->LayoutCampos()->insertWidget(p->LayoutCampos()->count() - 1, grade, 1);
    auto* total = new QWidget;
    auto* ht = new QHBoxLayout(total);
    ht->setContentsMargins(0, 0, 0, 0);
    ht->addStretch(1);
    ht->addWidget(LabelTotal);
    ht->addWidget(frTotalNota);
    p->LayoutCampos()->insertWidget(p->LayoutCampos()->count() - 1, total);
    // The name block, taken out of the layout earlier, comes back here below the total as the
    // first observation line, followed by the second.
    p->AdicionaCampo(p->BlocoNome);
    p->AdicionaCampo(frObs2);

    // Tab runs through the header, barcode, item boxes, add button, observations and OK. The grid
    // and the small tool buttons are left out.
    QWidget* ordem[] = {frLookupFornec, frData, frNF, Frame_Material1->frCodBarras, frQtd, frValor, frLote,
                        frValidade, frLocal, BotaoAdicionaItem, p->frNome, frObs2, p->BotaoOK};
    for (size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    // Focus targets for the error field codes in FuncTAB_ENTR::vCampoErro: 1 is the supplier, 2
    // the date, 3 the document and 4 the material code.
    p->DefineFocosCampoErro(
        {{1, frLookupFornec}, {2, frData}, {3, frNF}, {4, Frame_Material1->frCodBarras}});
    p->DefineTamanhoProjeto(900, 600);
}

void TPainelEntrada::formataItens(TabelaMemoria& itens)
{
    // Quantities get the quantity format, and unit values and line totals the value format. The
    // total box follows DM's value decimal places.
    Movimentos::AplicaFormato(itens, {"T13_Qtd"}, Movimentos::FormatoQtd());
    Movimentos::AplicaFormato(itens, {"T13_Valor", "T13_Total"}, Movimentos::FormatoValor());
    frTotalNota->defineCasasDecimais(DM->vCasasDecVal);
    frTotalNota->defineFormato(Movimentos::FormatoValor());
}

void TPainelEntrada::saiCodigo()
{
    // The typed code is saved before the picker's exit handler runs, and it is what
    // MaterialResolvido later compares the box against.
    const QString codigo = Frame_Material1->frCodBarras->text().trimmed();
    Frame_Material1->frCodBarrasExit();
    // An empty code leaves m_codigoResolvido as it was. MaterialResolvido still gives 0, because
    // it needs a non-empty code.
    if (!codigo.isEmpty()) {
        // Found when the picker's answer is the material it now shows.
        const TabelaMemoria& t = DM->MemTable1;
        // The picker's answer is read from DM->MemTable1. The code counts as resolved only if that
        // answer has T04_NumMaterial equal to the number the picker now shows.
        const bool achou = Frame_Material1->frNumMaterial->value() > 0 && t.aberta() && !t.vazia()
                           && t.temCampo(u"T04_NumMaterial")
                           && t.comoInteiro(u"T04_NumMaterial") == Frame_Material1->frNumMaterial->value();
        m_codigoResolvido = achou ? codigo : QString();
    }
    frValor->propoeValor(DM->vValor);
}

// The same existing-lot check as the conversion window, for the material the picker shows. When a
// lot with that code exists, its validity and place are copied in and the warning is raised inside
// Protegido::executa.
void TPainelEntrada::saiLote(TModeloPainel* painel)
{
    const qint64 material = Frame_Material1->frNumMaterial->value();
    if (material <= 0 || frLote->text().trimmed().isEmpty())
        return;
    const bool ok = Protegido::executa(painel, frValidade, [&] {
        TabelaMemoria& t = DM->MemTable1;
        t.fecha();
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, frLote->text(), QString::number(material));
        if (t.aberta() && !t.vazia()) {
            frValidade->defineData(t.comoData(u"T05_Validade"));
            frLocal->setText(t.comoTexto(u"T05_Local"));
            throw ErroVorrelo(QStringLiteral(
                "Um outro lote com esta mesma descrição já foi cadastrado anteriormente para este material.\r"
                "O cadastro poderá prosseguir normalmente, mas a quantidade informada será adicionada ao lote existente."));
        }
    });
    Q_UNUSED(ok);
}

// Runs the first checks in order and leaves p->Tag at the one that failed: 1 for material, 2 for
// quantity, 3 for lot. The panels' DefineFocosTag maps these codes to the barcode, quantity and
// lot boxes.
void TPainelEntrada::verificaMaterialQtdLote(TModeloPainel* p)
{
    p->Tag = 1;
    if (Frame_Material1->frCodBarras->text().trimmed().isEmpty() || MaterialResolvido() <= 0)
        throw ErroVorrelo(QStringLiteral("É necessário informar o número ou o código de barras do material."));
    p->Tag = 2;
    // Zero or a negative quantity fails.
    if (frQtd->valorDecimal() <= Decimal())
        throw ErroVorrelo(QStringLiteral("É necessário informar a quantidade."));
    p->Tag = 3;
    if (frLote->text().trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
}

// Refuses a second row with the same material and lot; the same material with another lot is
// allowed. Tag 3 sends focus to the lot box.
void TPainelEntrada::verificaDuplicado(TModeloPainel* p)
{
    p->Tag = 3;
    TabelaMemoria& itens = *p->MemTableDet;
    if (itens.aberta() && !itens.vazia()
        && itens.localiza(QStringLiteral("T05_NumMaterial;T05_Lote"),
                          QVariantList{MaterialResolvido(), frLote->text()}))
        throw ErroVorrelo(QStringLiteral("Este item/lote já foi incluído nesta nota de entrada."));
}

// Reads quantity and value, appends a row, fills it and posts it. T13_Total is computed in
// Decimal, so 3 and 12.50 give 37.50. If any step throws, the half-filled row is cancelled and the
// error rethrown, so no partial item stays in the table.
void TPainelEntrada::adicionaItem(TabelaMemoria& itens)
{
    const Decimal qtd = frQtd->valorDecimal();
    const Decimal valor = frValor->valorDecimal();
    itens.adiciona();
    try {
        itens.defineValor(u"T05_NumMaterial", MaterialResolvido());
        itens.defineValor(u"T04_Material", Frame_Material1->frMaterial->text());
        itens.defineValor(u"T13_Qtd", QVariant::fromValue(qtd));
        itens.defineValor(u"T13_Valor", QVariant::fromValue(valor));
        itens.defineValor(u"T13_Total", QVariant::fromValue(qtd * valor));
        itens.defineValor(u"T05_Lote", frLote->text());
        itens.defineValor(u"T05_Local", frLocal->text());
        itens.defineValor(u"T05_Validade", frValidade->data());
        itens.grava();
    } catch (...) {
        itens.cancela();
        throw;
    }
}

// Does nothing without a current row. Otherwise it asks first and deletes only the current item
// when the user confirms.
void TPainelEntrada::excluiItem(TModeloPainel* painel)
{
    TabelaMemoria* itens = painel->MemTableDet;
    if (!temLinha(itens))
        return;
    Protegido::executa(painel, nullptr, [&] {
        if (Protegido::confirma(QStringLiteral("Confirma a exclusão do item dessa entrada ?"), painel))
            itens->exclui();
    });
}

// ---------------------------------------------------------------------------------------------
// Include panel

TFormT12_ENTR_Inclui::TFormT12_ENTR_Inclui(QWidget* pai) : TModelo_Inclui(pai)
{
    setObjectName(QStringLiteral("FormT12_ENTR_Inclui"));
    // The include panel defines its own header and item fields. The edit panel instead takes its
    // item fields from what the server loads.
    MemTable1->defineCampos(camposMestre());
    CriaDetalhe(camposItens(), QStringLiteral("T13_Total"));
    // A hidden holder for the header's T12_NumEntrada, with no decimals and no focus.
    frNumero = new EditNumero(Panel1);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->defineCasasDecimais(0);
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->vincula(DSinclui, kChave);
    frNumero->hide();
    // edicao false keeps unit values read-only in the grid, and no entry number box leads the
    // header row.
    montaControles(this, DSinclui, false, nullptr);

    // The exit handlers are hooked only after montaControles, because that call creates
    // Frame_Material1 and frLote.
    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    Movimentos::AoSair(frLote, [this] { frLoteExit(); });
    connect(BotaoRefreshFornec, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupFornec, [this] { BotaoRefreshFornecClick(); }); });
    connect(BotaoAdicionaItem, &QPushButton::clicked, this, &TFormT12_ENTR_Inclui::BotaoAdicionaItemClick);
    connect(BotaoExcluiItem, &QToolButton::clicked, this, &TFormT12_ENTR_Inclui::BotaoExcluiItemClick);
    // The Tag codes set by the add checks: 1 code, 2 quantity, 3 lot, 4 validity, 5 unit value.
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLote}, {4, frValidade}, {5, frValor}});
}

void TFormT12_ENTR_Inclui::FormShow()
{
    TModelo_Inclui::FormShow();
    // The default validity is one year from today. After each added item it becomes that item's
    // validity instead.
    vValidade = Relogio::hoje().addMonths(12);
    frValidade->defineData(vValidade);
    Movimentos::ConfiguraQtd(frQtd);
    Movimentos::ConfiguraValor(frValor);
    if (!DM->MemFornec_Inc.aberta())
        BotaoRefreshFornecClick();
    frLookupFornec->defineLista(&DM->DSMemFornec_Inc, QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"));
}

void TFormT12_ENTR_Inclui::BotaoRefreshFornecClick()
{
    FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Inc);
}

void TFormT12_ENTR_Inclui::NovoRegistro()
{
    TModelo_Inclui::NovoRegistro();
    // A new entry is dated today. The items table is emptied and formatted again.
    MemTable1->defineValor(u"T12_Data", Relogio::hoje());
    MemTableDet->fecha();
    MemTableDet->abre();
    formataItens(*MemTableDet);
    // The proposed unit value starts at 0 for the new entry.
    DM->vValor = 0;
    Protegido::foca(frLookupFornec);
}

// Clears the item boxes for the next item. This includes the resolved code, so MaterialResolvido
// gives 0 until a code is left again. The validity returns to vValidade.
void TFormT12_ENTR_Inclui::NovoRegistroDetalhe()
{
    Frame_Material1->frNumMaterial->setValue(0);
    Frame_Material1->frCodBarras->clear();
    Frame_Material1->frMaterial->clear();
    m_codigoResolvido.clear();
    frLote->clear();
    frLocal->clear();
    frQtd->defineValor(0.0);
    frValor->defineValor(0.0);
    frValidade->defineData(vValidade);
    Protegido::foca(Frame_Material1->frCodBarras);
}

void TFormT12_ENTR_Inclui::Frame_Material1frCodBarrasExit()
{
    saiCodigo();
}

void TFormT12_ENTR_Inclui::frLoteExit()
{
    saiLote(this);
}

// The checks run in order, with Tag set before each one so that ExecutaPorTag can focus the
// failing box. Only when all of them pass is the item added, its validity kept as the next default
// and the boxes cleared.
void TFormT12_ENTR_Inclui::BotaoAdicionaItemClick()
{
    ExecutaPorTag([this] {
        verificaMaterialQtdLote(this);
        Tag = 4;
        const QDate validade = frValidade->data();
        // An empty or invalid date gets the same message as a past one; today's date passes.
        if (!validade.isValid() || validade < Relogio::hoje())
            throw ErroVorrelo(QStringLiteral("A data da validade não pode ser anterior à data atual."));
        Tag = 5;
        // The include panel requires a positive unit value.
        if (frValor->valorDecimal() <= Decimal())
            throw ErroVorrelo(QStringLiteral("É necessário informar o valor unitário."));
        verificaDuplicado(this);
        adicionaItem(*MemTableDet);
        vValidade = validade;
        NovoRegistroDetalhe();
    });
}

void TFormT12_ENTR_Inclui::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT12_ENTR_Inclui::Salva()
{
    // Validation comes first: if Valida_ENTR throws, Grava_ENTR is never reached.
    FuncTAB_ENTR::Valida_ENTR(*MemTable1, *MemTableDet);
    FuncTAB_ENTR::Grava_ENTR(*MemTable1, *MemTableDet);
}

int TFormT12_ENTR_Inclui::CampoErro() const
{
    return FuncTAB_ENTR::vCampoErro;
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT12_ENTR_Altera::TFormT12_ENTR_Altera(QWidget* pai) : TModelo_Altera(pai)
{
    setObjectName(QStringLiteral("FormT12_ENTR_Altera"));
    // No field list: the item table takes the fields that ConsultaDetail_ENTR loads in FormShow.
    CriaDetalhe({}, QStringLiteral("T13_Total"));
    // The template's number box is bound to the entry key of the row being edited.
    frNumero->defineCampo(kChave);
    frNumMaterial = new EditNumeroZeros;
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(80);
    frNumMaterial->vincula(DSaltera, kChave);
    // edicao true makes unit values editable in the grid, and the read-only entry number box leads
    // the header row.
    montaControles(this, DSaltera, true, Rotulado(QStringLiteral("Entrada"), frNumMaterial));

    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    Movimentos::AoSair(frLote, [this] { frLoteExit(); });
    connect(BotaoRefreshFornec, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupFornec, [this] { BotaoRefreshFornecClick(); }); });
    connect(BotaoAdicionaItem, &QPushButton::clicked, this, &TFormT12_ENTR_Altera::BotaoAdicionaItemClick);
    connect(BotaoExcluiItem, &QToolButton::clicked, this, &TFormT12_ENTR_Altera::BotaoExcluiItemClick);
    // A unit value changed in the grid carries its item's total (and the note's) along.
    connect(MemTableDet, &TabelaMemoria::linhaAlterada, this, [this](int) { recalculaTotal(); });
    // Only codes 1 to 3, because this panel's add runs only the material, quantity, lot and
    // duplicate checks.
    DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}, {3, frLote}});
}

void TFormT12_ENTR_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    // The validity starts a year ahead. Unlike the include panel, it is not carried over between
    // items.
    frValidade->defineData(Relogio::hoje().addMonths(12));
    Movimentos::ConfiguraQtd(frQtd);
    Movimentos::ConfiguraValor(frValor);
    MemTableDet->fecha();
    // The items table is closed first, so a failed query leaves no rows from an earlier entry.
    FuncTAB_ENTR::ConsultaDetail_ENTR({MemTableDet, vNumero, QString(), QString()});
    // the line totals exact, from the quantities and unit values (the server's product is a double)
    if (MemTableDet->aberta() && MemTableDet->temCampo(u"T13_Total"))
        MemTableDet->defineProduto(u"T13_Total", u"T13_Qtd", u"T13_Valor");
    // Formats are applied only when items arrived.
    if (MemTableDet->aberta() && !MemTableDet->vazia())
        formataItens(*MemTableDet);
    if (!DM->MemFornec_Alt.aberta())
        BotaoRefreshFornecClick();
    frLookupFornec->defineLista(&DM->DSMemFornec_Alt, QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"));
}

// Used when the entry's lots already have exits. Header, material picker, item boxes and buttons
// are disabled and the note total is hidden; the observations and the grid's unit values stay
// editable.
void TFormT12_ENTR_Altera::AplicaRestricao()
{
    m_restrita = true;
    for (QWidget* w : std::initializer_list<QWidget*>{frLookupFornec, BotaoRefreshFornec, frData, Frame_Material1,
                                                      BotaoAdicionaItem, BotaoExcluiItem, GroupBox1, GroupBox5, frNF})
        w->setEnabled(false);
    LabelTotal->hide();
    frTotalNota->hide();
}

// Keeps the current item's T13_Total equal to quantity times unit value, and posts a row still
// being edited in the grid. m_recalculando stops the re-entry that its own defineValor or grava
// would cause through linhaAlterada. Any error from setting or posting is dropped here, so the
// signal handler never throws.
void TFormT12_ENTR_Altera::recalculaTotal()
{
    TabelaMemoria* t = MemTableDet;
    if (m_recalculando || !temLinha(t) || !t->temCampo(u"T13_Qtd") || !t->temCampo(u"T13_Valor")
        || !t->temCampo(u"T13_Total"))
        return;
    // For example 4 and 2.50 give 10.00. A null total always counts as changed.
    const Decimal total = t->comoDecimal(u"T13_Qtd") * t->comoDecimal(u"T13_Valor");
    const bool mudou = t->nulo(u"T13_Total") || t->comoDecimal(u"T13_Total") != total;
    // A value changed in the grid is settled at once: the item's total and the note's total
    // ("Total da Nota", summed over the posted items) always tell the same.
    const bool naGrade = t->estado() == TabelaMemoria::Estado::Edicao;
    // Nothing to do when the total is already right and the row is not in edit state.
    if (!mudou && !naGrade)
        return;
    m_recalculando = true;
    try {
        if (mudou)
            t->defineValor(u"T13_Total", QVariant::fromValue(total));
        if (naGrade)
            t->grava();
    } catch (...) {
    }
    m_recalculando = false;
}

void TFormT12_ENTR_Altera::BotaoRefreshFornecClick()
{
    FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Alt);
}

void TFormT12_ENTR_Altera::Frame_Material1frCodBarrasExit()
{
    saiCodigo();
}

void TFormT12_ENTR_Altera::frLoteExit()
{
    saiLote(this);
}

void TFormT12_ENTR_Altera::BotaoAdicionaItemClick()
{
    // Unlike the include panel, there is no validity or unit value check, and the boxes are not
    // cleared after adding. The items must already be loaded.
    ExecutaPorTag([this] {
        verificaMaterialQtdLote(this);
        verificaDuplicado(this);
        if (!MemTableDet->aberta())
            throw ErroVorrelo(QStringLiteral("Os itens desta entrada não foram carregados."));
        adicionaItem(*MemTableDet);
    });
}

void TFormT12_ENTR_Altera::BotaoExcluiItemClick()
{
    excluiItem(this);
}

void TFormT12_ENTR_Altera::Salva()
{
    // Validates and saves the row being edited, TabelaRegistro(), together with the loaded items.
    FuncTAB_ENTR::Valida_ENTR(*TabelaRegistro(), *MemTableDet);
    FuncTAB_ENTR::Grava_ENTR(*TabelaRegistro(), *MemTableDet);
}

int TFormT12_ENTR_Altera::CampoErro() const
{
    return FuncTAB_ENTR::vCampoErro;
}

// ---------------------------------------------------------------------------------------------
// Browse window

const DefMovimento& TFormT12_ENTR_Exclui::Definicao()
{
    // Built once on the first call. Its entries must follow the member order of DefMovimento.
    static const DefMovimento def{
        QStringLiteral("FormT12_ENTR_Exclui"),
        QStringLiteral("T12_ENTR"),
        kChave,
        QStringLiteral("e as iniciais do fornecedor ou o número da entrada (opcional)"),
        {ColunaGrade(QStringLiteral("T12_NumEntrada"), QStringLiteral("Número")),
         ColunaGrade(QStringLiteral("T12_Data"), QStringLiteral("Data"), Qt::AlignCenter),
         ColunaGrade(QStringLiteral("T08_Fornecedor"), QStringLiteral("Nome do Fornecedor"))},
        QStringLiteral("Imprime a nota de entrada."),
        QStringLiteral("MOV_Entradas_Inc"),
        QStringLiteral("MOV_Entradas_Alt"),
        QStringLiteral("MOV_Entradas_Exc"),
        QStringLiteral("MOV_Entradas_Con"),
        QStringLiteral("Rel5_NotaEntrada"),
        QString(),
        FuncTAB_ENTR::ConsultaMaster_ENTR,
        FuncTAB_ENTR::Exclui_ENTR,
        QStringLiteral("Confirma a exclusão da nota de entrada número %1 ?"),
        [] { return static_cast<TModeloNota*>(new TFormT12_ENTR_RelNota); },
    };
    return def;
}

TFormT12_ENTR_Exclui::TFormT12_ENTR_Exclui(QWidget* pai) : TMovimento_Exclui(Definicao(), pai) {}

TModelo_Inclui* TFormT12_ENTR_Exclui::CriaInclusao()
{
    return new TFormT12_ENTR_Inclui;
}

TModelo_Altera* TFormT12_ENTR_Exclui::CriaAlteracao()
{
    return new TFormT12_ENTR_Altera;
}

// Gives the current entry's T12_TotalSaidas, read again from the server into DM->MemTable1. Throws
// when that entry is not in the answer.
Decimal TFormT12_ENTR_Exclui::TotalSaidas()
{
    // The entry is asked for by its number and its own date, so the answer is that entry whatever
    // the period shown; an entry the server no longer lists is never taken for one without exits.
    const qint64 numero = NumeroAtual();
    const QString dia = Movimentos::TextoData(MemTable1->comoData(u"T12_Data"));
    TabelaMemoria& t = DM->MemTable1;
    t.fecha();
    FuncTAB_ENTR::ConsultaMaster_ENTR({&t, QString::number(numero), dia, dia});
    // Locating by key makes sure the row read is this entry, even if the query returns others.
    if (!t.aberta() || !t.temCampo(kChave) || !t.localiza(kChave, numero))
        throw ErroVorrelo(QStringLiteral("Não existem registros que atendam ao filtro informado."));
    return t.comoDecimal(u"T12_TotalSaidas");
}

// Nenhuma when the exits total is zero or less, Cancelada when the user declines, Restrita when
// the user accepts the limited edit.
TFormT12_ENTR_Exclui::Saidas TFormT12_ENTR_Exclui::VerificaSaidasAlteracao()
{
    if (TotalSaidas() <= Decimal())
        return Saidas::Nenhuma;
    if (!Confirma(QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.\r"
                                 "Sendo assim ela não poderá ser totalmente alterada.\r"
                                 "Somente os valores da entrada do item poderá ser alterado.\r"
                                 "Deseja realizar esta alteração ?")))
        return Saidas::Cancelada;
    return Saidas::Restrita;
}

void TFormT12_ENTR_Exclui::VerificaSaidasExclusao()
{
    // Any positive exit total blocks the deletion.
    if (TotalSaidas() > Decimal())
        throw ErroVorrelo(QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.\r"
                                         "Sendo assim ela não poderá ser mais excluída."));
}

void TFormT12_ENTR_Exclui::VerificaExclusao()
{
    VerificaSaidasExclusao();
}

void TFormT12_ENTR_Exclui::BotaoAlteraClick()
{
    // The flag is reset first, so an earlier restricted edit never carries over.
    FAlteracaoRestrita = false;
    if (!BotaoAltera->isEnabled())
        return;
    AcertaLinhaAtual();
    // A declined prompt returns before the template's step, so no panel is opened.
    if (TemLinhaAtual()) {   // without a row the template's step below says so
        const Saidas s = VerificaSaidasAlteracao();
        if (s == Saidas::Cancelada)
            return;
        FAlteracaoRestrita = s == Saidas::Restrita;
    }
    // The template's step runs before the panel is created. The restriction is applied only after
    // the panel is opened; without it, focus goes to the date.
    TModeloCadastro::BotaoAlteraClick();
    auto* painel = new TFormT12_ENTR_Altera;
    AbreAlteracaoMovimento(painel);
    if (FAlteracaoRestrita)
        painel->AplicaRestricao();
    else
        Protegido::foca(painel->frData);
}
