/*
 * Builds the window that turns one purchase order into a stock entry, and drives the conversion.
 * The caller sets vNumero and points DSaltera at the order row. FormShow then reads the order's
 * items into MemTableDet_Ped, copies them into MemTableDet_Ent and creates the single header row
 * in MemTable1. Picking a grid row loads that item into the item boxes; leaving the lot box looks
 * for an existing lot; the OK button beside them writes lot, validity and place back to the item.
 * BotaoOKClick writes the header, validates, confirms, saves the entry and then finishes the
 * conversion.
 */
#include "T10_PEDI_Conver.h"

#include "FuncTAB_ENTR.h"
#include "FuncTAB_LOTE.h"
#include "FuncTAB_PEDI.h"
#include "Movimento.h"
#include "T12_ENTR_RelNot.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Thrown as an error only after the existing lot's validity and place have been copied into the
// boxes, so the user sees the warning with the lot's data already in place and can still go on.
const QString kAvisoLoteExistente = QStringLiteral(
    "Um outro lote com esta mesma descrição já foi cadastrado anteriormente para este material.\rO cadastro poderá "
    "prosseguir normalmente, mas a quantidade informada será adicionada ao lote existente.");

// Makes a named text box with a fixed width; maximo is the character limit handed to EditTexto,
// and the read-only name and material boxes pass 0.
EditTexto* texto(QWidget* pai, const char* nome, EditTexto::Caixa caixa, int maximo, int largura)
{
    auto* e = new EditTexto(caixa, maximo, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}
}

TFormT10_PEDI_Conver::TFormT10_PEDI_Conver(QWidget* pai) : TModeloConversao(pai)
{
    setObjectName(QStringLiteral("FormT10_PEDI_Conver"));
    setWindowTitle(QStringLiteral("Conversão do Pedido em Entrada"));
    resize(860, 620);
    using C = EditTexto::Caixa;

    // The entry header has the same seven fields as the entry panels' MemTable1. FormShow adds its
    // one row, and GravaCabecalho fills date, document and observations before saving.
    MemTable1->defineCampos({{QStringLiteral("T12_NumEntrada"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T12_NumFornec"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T12_Data"), TipoCampo::Data, 0, {}, {}, {}},
                             {QStringLiteral("T12_NF"), TipoCampo::Texto, 10, {}, {}, {}},
                             {QStringLiteral("T12_Obs1"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T12_Obs2"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T12_NumPedido"), TipoCampo::Inteiro, 0, {}, {}, {}}});
    // No fields are defined for the order's items: FormShow reads T11_Qtd, T11_Valor,
    // T11_NumMaterial and T04_Material by name from whatever ConsultaDetail_PEDI loads.
    MemTableDet_Ped = new TabelaMemoria(QStringLiteral("MemTableDet_Ped"), this);
    MemTableDet_Ent = new TabelaMemoria(QStringLiteral("MemTableDet_Ent"), this);
    // The entry's items use the entry panels' item fields without T13_Total, which this window
    // never sets.
    MemTableDet_Ent->defineCampos({{QStringLiteral("T05_NumMaterial"), TipoCampo::Inteiro, 0, {}, {}, {}},
                                   {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                                   {QStringLiteral("T13_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
                                   {QStringLiteral("T13_Valor"), TipoCampo::Decimal, 0, {}, {}, {}},
                                   {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}},
                                   {QStringLiteral("T05_Local"), TipoCampo::Texto, 20, {}, {}, {}},
                                   {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}}});
    // The detail source shows the entry's items, not the order's, which is why the grid columns
    // below use T05_ and T13_ names.
    DataSourceDet->defineTabela(MemTableDet_Ent);

    // ---- header ----
    QWidget* cab = PanelCabecalho;
    // Shows T10_NumPedido of the order row, read-only, padded to six digits.
    frNumMaterial = new EditNumeroZeros(cab);
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->vincula(DSaltera, QStringLiteral("T10_NumPedido"));
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(90);
    frNome = texto(cab, "frNome", C::Maiusculas, 0, 360);
    frNome->vincula(DSaltera, QStringLiteral("T08_Fornecedor"));
    frNome->setEnabled(false);
    // The observations are bound to the order's T10_Obs1 and T10_Obs2, so they start with the
    // order's text. On save their text goes to GravaCabecalho.
    frObs1 = texto(cab, "frObs1", C::Normal, 60, 460);
    frObs1->vincula(DSaltera, QStringLiteral("T10_Obs1"));
    frObs2 = texto(cab, "frObs2", C::Normal, 60, 460);
    frObs2->vincula(DSaltera, QStringLiteral("T10_Obs2"));
    // Not bound to any field: FormShow sets it to today, and BotaoOKClick passes its date to
    // GravaCabecalho.
    frData = new EditData(cab);
    frData->setObjectName(QStringLiteral("frData"));
    frData->setFixedWidth(120);
    // The entry's document number has 10 characters.
    frNF = texto(cab, "frNF", C::Maiusculas, 10, 120);
    frNumero = new QSpinBox(cab);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->setRange(0, std::numeric_limits<int>::max());
    frNumero->hide();
    QGridLayout* g = GradeCabecalho();
    g->addWidget(Rotulado(QStringLiteral("Pedido"), frNumMaterial), 0, 0, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Fornecedor"), frNome), 0, 1, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Data Conversão"), frData), 0, 2, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Documento"), frNF), 0, 3, Qt::AlignLeft);
    auto* obs = Rotulado(QStringLiteral("Observações"), frObs1);
    // The second observation line goes into the same labelled block as the first, under one
    // caption.
    obs->layout()->addWidget(frObs2);
    g->addWidget(obs, 1, 0, 1, 3, Qt::AlignLeft);
    // Column 4 takes all the spare width, so the fixed-width blocks stay packed to the left.
    g->setColumnStretch(4, 1);

    // ---- items ----
    DBGrid2->defineColunas({ColunaGrade(QStringLiteral("T05_NumMaterial"), QStringLiteral("Número")),
                            Movimentos::ColunaMaterial(),
                            ColunaGrade(QStringLiteral("T13_Qtd"), QStringLiteral("Qtd.")),
                            ColunaGrade(QStringLiteral("T13_Valor"), QStringLiteral("Valor")),
                            Movimentos::ColunaLote(),
                            ColunaGrade(QStringLiteral("T05_Validade"), QStringLiteral("Validade"), Qt::AlignCenter)
                                .comAlinhamento(Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T05_Local"), QStringLiteral("Local de Armaz."))});
    // A single click and a double click both load the clicked item into the item boxes. The call
    // is wrapped in Protegido::executa, so an error raised while loading is handled there and does
    // not escape the slot.
    connect(DBGrid2, &QAbstractItemView::clicked, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoSelecionaClick(); }); });
    connect(DBGrid2, &GradeDados::duploClique, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoSelecionaClick(); }); });

    QWidget* it = PanelItem;
    frMaterial = texto(it, "frMaterial", C::Maiusculas, 0, 300);
    frMaterial->setEnabled(false);
    // Read-only and out of the tab order: the material changes only by picking a grid row.
    frMaterial->setFocusPolicy(Qt::NoFocus);
    frLote = texto(it, "frLote", C::Maiusculas, 20, 170);
    // The lot check is run from eventFilter on focus-out, and only for the focus reasons listed
    // there.
    frLote->installEventFilter(this);
    frValidade = new EditData(it);
    frValidade->setObjectName(QStringLiteral("frValidade"));
    frValidade->setFixedWidth(120);
    frLocal = texto(it, "frLocal", C::Maiusculas, 20, 170);
    BotaoInformaLote = new QPushButton(QStringLiteral("OK"), it);
    BotaoInformaLote->setObjectName(QStringLiteral("BotaoInformaLote"));
    // Not auto-default, so it never becomes the dialog's default button when it gets focus, and
    // Enter does not press it.
    BotaoInformaLote->setAutoDefault(false);
    BotaoInformaLote->setFixedSize(60, 28);
    QGridLayout* gi = GradeItem();
    gi->addWidget(Rotulado(QStringLiteral("Material"), frMaterial), 0, 0, Qt::AlignBottom);
    gi->addWidget(Rotulado(QStringLiteral("Lote"), frLote), 0, 1, Qt::AlignBottom);
    gi->addWidget(Rotulado(QStringLiteral("Validade"), frValidade), 0, 2, Qt::AlignBottom);
    gi->addWidget(Rotulado(QStringLiteral("Local de Armaz."), frLocal), 0, 3, Qt::AlignBottom);
    gi->addWidget(BotaoInformaLote, 0, 4, Qt::AlignBottom);
    gi->setColumnStretch(5, 1);
    connect(BotaoInformaLote, &QPushButton::clicked, this, [this] { BotaoInformaLoteClick(); });

    // Tab goes from the header boxes through the item boxes to the dialog buttons. The read-only
    // boxes and the grid are left out.
    QWidget* ordem[] = {frObs1, frObs2, frData, frNF, frLote, frValidade, frLocal, BotaoInformaLote, BotaoOK, BotaoFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

bool TFormT10_PEDI_Conver::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == frLote && evento->type() == QEvent::FocusOut) {
        // Only when the focus moves on inside this window (never when a dialog takes it).
        switch (static_cast<QFocusEvent*>(evento)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            frLoteExit();
            break;
        default:
            break;
        }
    }
    // The event is always passed on, so frLote still loses focus normally.
    return TModeloConversao::eventFilter(objeto, evento);
}

// Needs vNumero and DSaltera set before it runs; CriaConversao in the order browse window sets
// both.
void TFormT10_PEDI_Conver::FormShow()
{
    frData->defineData(Relogio::hoje());
    // Closing and reopening empties the entry's items, so showing the window again does not append
    // a second copy of the order's items.
    MemTableDet_Ent->fecha();
    MemTableDet_Ent->abre();
    MemTableDet_Ped->fecha();
    T10Parametros p;
    p.vTabela = MemTableDet_Ped;
    p.vFiltro = vNumero;
    FuncTAB_PEDI::ConsultaDetail_PEDI(p);
    // With no items, or a failed query, no header row is created. BotaoOKClick then stops on its
    // "no items" check because MemTable1 is closed or empty.
    if (MemTableDet_Ped->aberta() && !MemTableDet_Ped->vazia()) {
        MemTable1->fecha();
        MemTable1->abre();
        MemTable1->adiciona();
        // The entry number is 0 here. BotaoOKClick takes the saved entry's number from
        // Grava_ENTR's return value.
        MemTable1->defineValor(u"T12_NumEntrada", 0);
        MemTable1->defineValor(u"T12_NumPedido", vNumero.toLongLong());
        // The supplier comes from the order row that DSaltera points at, not from the item query.
        MemTable1->defineValor(u"T12_NumFornec", DSaltera->tabela()->valor(u"T10_NumFornec"));
        // Each order item becomes one entry item carrying its quantity, unit value, material
        // number and name. Lot, place and validity stay empty for the user to fill in through the
        // item boxes.
        for (int i = 0; i < MemTableDet_Ped->contaRegistros(); ++i) {
            MemTableDet_Ent->adiciona();
            MemTableDet_Ent->defineValor(u"T13_Qtd", MemTableDet_Ped->valorEm(i, u"T11_Qtd"));
            MemTableDet_Ent->defineValor(u"T13_Valor", MemTableDet_Ped->valorEm(i, u"T11_Valor"));
            MemTableDet_Ent->defineValor(u"T05_NumMaterial", MemTableDet_Ped->valorEm(i, u"T11_NumMaterial"));
            MemTableDet_Ent->defineValor(u"T04_Material", MemTableDet_Ped->valorEm(i, u"T04_Material"));
            MemTableDet_Ent->grava();
        }
        // Back on the first item; quantities and values are then formatted with the decimal places
        // configured in DM.
        MemTableDet_Ent->primeiro();
        MemTableDet_Ent->defineFormato(u"T13_Qtd", Formatos::formatoCasas(DM->vCasasDecQtd));
        MemTableDet_Ent->defineFormato(u"T13_Valor", Formatos::formatoCasas(DM->vCasasDecVal));
    }
    Foca(frData);
}

// Copies the current entry item into the item boxes and keeps its material number in TagMaterial,
// which the lot check and the item OK button need. With no open table or no current row, nothing
// changes.
void TFormT10_PEDI_Conver::BotaoSelecionaClick()
{
    TabelaMemoria* t = MemTableDet_Ent;
    if (!t->aberta() || t->linhaAtual() < 0)
        return;
    TagMaterial = t->comoInteiro(u"T05_NumMaterial");
    frMaterial->setText(t->comoTexto(u"T04_Material"));
    frLote->setText(t->comoTexto(u"T05_Lote"));
    frLocal->setText(t->comoTexto(u"T05_Local"));
    frValidade->defineData(t->comoData(u"T05_Validade"));
    Foca(frLote);
}

// Asks the server for a lot with the typed code for the picked material. If one exists, its
// validity and place overwrite the boxes and the warning is raised inside Protegido::executa, with
// frValidade passed as its widget. Nothing is asked when no item is picked or the lot is blank.
void TFormT10_PEDI_Conver::frLoteExit()
{
    if (TagMaterial <= 0 || frLote->text().trimmed().isEmpty())
        return;
    Protegido::executa(this, frValidade, [this] {
        // DM->MemTable1 is a shared scratch table. It is closed first so that an earlier answer is
        // never read as this lot's.
        TabelaMemoria& t = DM->MemTable1;
        t.fecha();
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, frLote->text(), QString::number(TagMaterial));
        if (t.aberta() && !t.vazia()) {
            frValidade->defineData(t.comoData(u"T05_Validade"));
            frLocal->setText(t.comoTexto(u"T05_Local"));
            throw ErroVorrelo(kAvisoLoteExistente);
        }
    });
}

// Tag records which check failed: 2 while the validity is checked, 1 otherwise. The error handler
// focuses frValidade for 2 and frLote for anything else.
void TFormT10_PEDI_Conver::BotaoInformaLoteClick()
{
    Protegido::executa(
        this,
        [this] {
            Tag = 1;
            if (frLote->text().trimmed().isEmpty())
                throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
            Tag = 2;
            if (frValidade->texto() == EditData::TextoVazio || !frValidade->data().isValid())
                throw ErroVorrelo(QStringLiteral("É necessário informar a validade do lote."));
            // Today's date passes; only an earlier date fails.
            if (frValidade->data() < Relogio::hoje())
                throw ErroVorrelo(QStringLiteral("A data da validade não pode ser anterior à data atual."));
            Tag = 1;
            TabelaMemoria* t = MemTableDet_Ent;
            // A material appears once per order, so locating by material number lands on the
            // picked item. TagMaterial 0 means no row was picked.
            if (TagMaterial <= 0 || !t->aberta() || !t->localiza(QStringLiteral("T05_NumMaterial"), TagMaterial))
                throw ErroVorrelo(QStringLiteral("Erro na alteração do item."));
            t->edita();
            t->defineValor(u"T05_Lote", frLote->text());
            t->defineValor(u"T05_Local", frLocal->text());
            t->defineValor(u"T05_Validade", frValidade->data());
            t->grava();
        },
        [this](const QString&) { Foca(Tag == 2 ? static_cast<QWidget*>(frValidade) : frLote); });
}


void TFormT10_PEDI_Conver::BotaoOKClick()
{
    // Returns at once when Convertida() reports true, before any check or save.
    if (Convertida())
        return;
    const bool salvo = Protegido::executa(
        this,
        [this] {
            if (!MemTable1->aberta() || MemTable1->vazia())
                throw ErroVorrelo(QStringLiteral("Não foram encontrados itens neste pedido para a conversão."));
            // The header is written into MemTable1 from the boxes before Valida_ENTR reads it.
            GravaCabecalho(QStringLiteral("T12"), frObs1->text(), frObs2->text(), frData->data(), frNF->text());
            FuncTAB_ENTR::Valida_ENTR(*MemTable1, *MemTableDet_Ent);
            VerificaLotes(*MemTableDet_Ent);
            // A declined confirmation is thrown as an error, so the same handler reports it and
            // moves the focus.
            if (!Protegido::confirma(QStringLiteral("Confirma a conversão do pedido em entrada de materiais ? "), this))
                throw ErroVorrelo(QStringLiteral("A conversão não foi realizada."));
            // vNumero now holds the saved entry's number, trimmed, in place of the order number.
            vNumero = FuncTAB_ENTR::Grava_ENTR(*MemTable1, *MemTableDet_Ent).trimmed();
        },
        [this](const QString&) {
            // On any failure ReeditaLinhas runs first. Focus then follows
            // FuncTAB_ENTR::vCampoErro: 2 goes to the date, 3 to the document, and any other value
            // to the item grid.
            ReeditaLinhas();
            switch (FuncTAB_ENTR::vCampoErro) {
            case 2: Foca(frData); break;
            case 3: Foca(frNF); break;
            default: Foca(DBGrid2); break;
            }
        });
    // The conversion is finished only after a successful save, and ConcluiConversao is given a
    // factory for the entry note.
    if (salvo)
        ConcluiConversao([] { return new TFormT12_ENTR_RelNota; });
}
