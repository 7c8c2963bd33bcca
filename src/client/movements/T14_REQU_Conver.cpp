/*
 * Builds and runs the dialog that turns a requisition into a stock exit. FormShow reads the
 * requisition's items for vNumero and copies them into MemTableDet_Sai with no lot, and fills one
 * exit header row in MemTable1. Clicking an item loads its material's lots into MemTableLote and
 * records that material in m_materialLotes; informaLote then gives the chosen lot to the item,
 * splitting it when the lot's balance is short, and the popup action clears an item's lot.
 * BotaoOKClick writes the header, validates, checks lots, asks for confirmation and saves;
 * vNumero, set by the caller before the dialog is shown, then holds the new exit's number for the
 * exit note.
 */
#include "T14_REQU_Conver.h"

#include "FuncTAB_LOTE.h"
#include "FuncTAB_REQU.h"
#include "FuncTAB_SAID.h"
#include "Movimento.h"
#include "T16_SAID_RelNot.h"

#include "registers/FuncTAB_CENC.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Makes a text field with the given letter case, maximum length and fixed pixel width.
EditTexto* texto(QWidget* pai, const char* nome, EditTexto::Caixa caixa, int maximo, int largura)
{
    auto* e = new EditTexto(caixa, maximo, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

// The reload buttons take no focus, so the tab order passes straight from the combo to the next
// field.
QToolButton* botaoReler(QWidget* pai, const char* nome, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(ComponentesModelo::icone(QStringLiteral("filtrar")));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

// Puts two widgets side by side with no margins; the wrapper gets its parent when a layout adopts
// it.
QWidget* lado(QWidget* a, QWidget* b)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(a);
    h->addWidget(b);
    return w;
}
}

TFormT14_REQU_Conver::TFormT14_REQU_Conver(QWidget* pai) : TModeloConversao(pai)
{
    setObjectName(QStringLiteral("FormT14_REQU_Conver"));
    setWindowTitle(QStringLiteral("Conversão da Requisição em Saída"));
    resize(860, 640);
    using C = EditTexto::Caixa;

    // The exit header: FormShow adds its single row.
    MemTable1->defineCampos({{QStringLiteral("T16_NumSaida"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T16_NumUsuario"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T16_Data"), TipoCampo::Data, 0, {}, {}, {}},
                             {QStringLiteral("T16_NF"), TipoCampo::Texto, 10, {}, {}, {}},
                             {QStringLiteral("T16_Obs1"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T16_Obs2"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T16_NumRequis"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T16_NumCC"), TipoCampo::Inteiro, 0, {}, {}, {}}});
    // MemTableDet_Req gets no field list here; ConsultaDetail_REQU fills it with the requisition's
    // item columns (T15_Qtd, T15_NumMaterial, T04_Material).
    MemTableDet_Req = new TabelaMemoria(QStringLiteral("MemTableDet_Req"), this);
    MemTableDet_Sai = new TabelaMemoria(QStringLiteral("MemTableDet_Sai"), this);
    // T17_NumLote defaults to 0, which the code reads everywhere as "no lot chosen yet".
    MemTableDet_Sai->defineCampos({{QStringLiteral("T05_NumMaterial"), TipoCampo::Inteiro, 0, {}, {}, {}},
                                   {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                                   {QStringLiteral("T17_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}},
                                   {QStringLiteral("T17_NumLote"), TipoCampo::Inteiro, 0, QVariant(0), {}, {}},
                                   {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}}});
    // The items grid works on the exit's items, not on the requisition's.
    DataSourceDet->defineTabela(MemTableDet_Sai);
    MemTableLote = new TabelaMemoria(QStringLiteral("MemTableLote"), this);
    DSMemTableLote = new FonteDados(MemTableLote, this);
    DSMemTableLote->setObjectName(QStringLiteral("DSMemTableLote"));

    // ---- header ----
    QWidget* cab = PanelCabecalho;
    frNumMaterial = new EditNumeroZeros(cab);
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    // Requisition number, requester and observations come from DSaltera, whose table CriaConversao
    // points at the requisition list row; they are shown, not edited, except the observations.
    frNumMaterial->vincula(DSaltera, QStringLiteral("T14_NumRequis"));
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(90);
    frNome = texto(cab, "frNome", C::Maiusculas, 0, 260);
    frNome->vincula(DSaltera, QStringLiteral("T01_Usuario"));
    frNome->setEnabled(false);
    frLookupCenCusto = new ComboLookup(cab);
    frLookupCenCusto->setObjectName(QStringLiteral("frLookupCenCusto"));
    frLookupCenCusto->defineLista(&DM->DSMemCenCusto_Inc, QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"));
    frLookupCenCusto->setMaxVisibleItems(7);
    frLookupCenCusto->setFixedWidth(260);
    // The cost centre is written into the exit header, not into the requisition.
    frLookupCenCusto->vincula(DSMemTable1, QStringLiteral("T16_NumCC"));
    BotaoRefreshCenCusto = botaoReler(cab, "BotaoRefreshCenCusto", QStringLiteral("Reler lista de centros de custo"));
    frObs1 = texto(cab, "frObs1", C::Normal, 60, 460);
    frObs1->vincula(DSaltera, QStringLiteral("T14_Obs1"));
    frObs2 = texto(cab, "frObs2", C::Normal, 60, 460);
    frObs2->vincula(DSaltera, QStringLiteral("T14_Obs2"));
    // The date field is not bound; its value is read when the header is written in BotaoOKClick.
    frData = new EditData(cab);
    frData->setObjectName(QStringLiteral("frData"));
    frData->setFixedWidth(120);
    // The exit's document number has 10 characters.
    frNF = texto(cab, "frNF", C::Maiusculas, 10, 120);
    frNumero = new QSpinBox(cab);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->setRange(0, std::numeric_limits<int>::max());
    frNumero->hide();
    QGridLayout* g = GradeCabecalho();
    g->addWidget(Rotulado(QStringLiteral("Requis."), frNumMaterial), 0, 0, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Requisitante"), frNome), 0, 1, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Centro de Custo"), lado(frLookupCenCusto, BotaoRefreshCenCusto)), 0, 2,
                 Qt::AlignLeft);
    auto* obs = Rotulado(QStringLiteral("Observações"), frObs1);
    obs->layout()->addWidget(frObs2);
    g->addWidget(obs, 1, 0, 1, 2, Qt::AlignLeft);
    g->addWidget(Rotulado(QStringLiteral("Data Conversão"), frData), 1, 2, Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(Rotulado(QStringLiteral("Documento"), frNF), 1, 3, Qt::AlignLeft | Qt::AlignTop);
    g->setColumnStretch(4, 1);
    // The reload runs inside Protegido::executa so an error while reading the list is handled
    // there and not thrown out of the slot.
    connect(BotaoRefreshCenCusto, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupCenCusto, [this] { BotaoRefreshCenCustoClick(); }); });

    // ---- items ----
    DBGrid2->defineColunas({ColunaGrade(QStringLiteral("T05_NumMaterial"), QStringLiteral("Número")),
                            Movimentos::ColunaMaterial(),
                            ColunaGrade(QStringLiteral("T17_Qtd"), QStringLiteral("Qtd.")),
                            Movimentos::ColunaLote()});
    DBGrid2->setToolTip(
        QStringLiteral("Clique no botão direito do mouse para excluir o lote já informado do material selecionado."));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    BotaoPopupExcluiLote = PopupMenu1->addAction(QStringLiteral("Exclui o lote do item selecionado"));
    BotaoPopupExcluiLote->setObjectName(QStringLiteral("BotaoPopupExcluiLote"));
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup is shown at the clicked point, turned from viewport to screen coordinates.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(p)); });
    connect(BotaoPopupExcluiLote, &QAction::triggered, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoPopupExcluiLoteClick(); }); });
    // A single click and a double click both select the item and load its lots.
    connect(DBGrid2, &QAbstractItemView::clicked, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoSelecionaClick(); }); });
    connect(DBGrid2, &GradeDados::duploClique, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoSelecionaClick(); }); });

    QWidget* it = PanelItem;
    frMaterial = texto(it, "frMaterial", C::Maiusculas, 0, 280);
    frMaterial->setEnabled(false);
    frMaterial->setFocusPolicy(Qt::NoFocus);
    frLookupLote = new ComboLookup(it);
    frLookupLote->setObjectName(QStringLiteral("frLookupLote"));
    frLookupLote->defineLista(DSMemTableLote, QStringLiteral("T05_NumLote"),
                              QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    frLookupLote->setMaxVisibleItems(5);
    frLookupLote->setFixedWidth(220);
    BotaoRefreshLotes = botaoReler(it, "BotaoRefreshLotes", QStringLiteral("Reler lista de lotes baseado no material informado."));
    frSaldo = new EditNumero(it);
    frSaldo->setObjectName(QStringLiteral("frSaldo"));
    // The balance follows whichever row of MemTableLote is current, and cannot be edited.
    frSaldo->vincula(DSMemTableLote, QStringLiteral("T05_Saldo"));
    frSaldo->defineCasasDecimais(3);
    frSaldo->defineFormato(QStringLiteral(",0.###"));
    frSaldo->defineSomenteLeitura(true);
    frSaldo->setEnabled(false);
    frSaldo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // as wide as its largest figure
    BotaoInformaLote = new QPushButton(QStringLiteral("OK"), it);
    BotaoInformaLote->setObjectName(QStringLiteral("BotaoInformaLote"));
    BotaoInformaLote->setAutoDefault(false);
    BotaoInformaLote->setFixedSize(60, 28);
    QGridLayout* gi = GradeItem();
    gi->addWidget(Rotulado(QStringLiteral("Material"), frMaterial), 0, 0, Qt::AlignBottom);
    gi->addWidget(Rotulado(QStringLiteral("Lote/Validade/Local"), lado(frLookupLote, BotaoRefreshLotes)), 0, 1,
                  Qt::AlignBottom);
    gi->addWidget(Rotulado(QStringLiteral("Saldo"), frSaldo), 0, 2, Qt::AlignBottom);
    gi->addWidget(BotaoInformaLote, 0, 3, Qt::AlignBottom);
    gi->setColumnStretch(4, 1);
    connect(BotaoRefreshLotes, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupLote, [this] { BotaoRefreshLotesClick(); }); });
    // Not wrapped here because BotaoInformaLoteClick already runs informaLote through
    // Protegido::executa.
    connect(BotaoInformaLote, &QPushButton::clicked, this, [this] { BotaoInformaLoteClick(); });

    // Tab order runs through the header fields, then the lot choice and its OK button, then the
    // dialog's buttons.
    QWidget* ordem[] = {frLookupCenCusto, frObs1, frObs2, frData, frNF, frLookupLote, BotaoInformaLote, BotaoOK,
                        BotaoFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // FormCreate: the cost centres (when not loaded yet) and today's date.
    Protegido::executa(this, nullptr, [this] {
        // The cost-centre list in DM is shared, so it is read only when still closed.
        if (!DM->MemCenCusto_Inc.aberta())
            BotaoRefreshCenCustoClick();
    });
    // The conversion date starts as today and can be changed before saving.
    frData->defineData(Relogio::hoje());
}

void TFormT14_REQU_Conver::BotaoRefreshCenCustoClick()
{
    FuncTAB_CENC::RelerLista_CENC(DM->MemCenCusto_Inc);
}

void TFormT14_REQU_Conver::FormShow()
{
    // The exit items are emptied on each show so rows from an earlier show do not stay.
    MemTableDet_Sai->fecha();
    MemTableDet_Sai->abre();
    MemTableDet_Req->fecha();
    T14Parametros p;
    p.vTabela = MemTableDet_Req;
    p.vFiltro = vNumero;
    FuncTAB_REQU::ConsultaDetail_REQU(p);
    // The header row is built only when the requisition has items; otherwise BotaoOKClick stops
    // with the "no items" message if MemTable1 is closed or empty.
    if (MemTableDet_Req->aberta() && !MemTableDet_Req->vazia()) {
        MemTable1->fecha();
        MemTable1->abre();
        MemTable1->adiciona();
        MemTable1->defineValor(u"T16_NumSaida", 0);
        // vNumero is text; a value that is not a whole number gives 0 by QString::toLongLong.
        MemTable1->defineValor(u"T16_NumRequis", vNumero.toLongLong());
        // The exit is recorded under the requester.
        MemTable1->defineValor(u"T16_NumUsuario", DSaltera->tabela()->valor(u"T14_NumUsuario"));
        // Each requisition item becomes one exit item with the same material and quantity; its lot
        // stays at the field default of 0.
        for (int i = 0; i < MemTableDet_Req->contaRegistros(); ++i) {
            MemTableDet_Sai->adiciona();
            MemTableDet_Sai->defineValor(u"T17_Qtd", MemTableDet_Req->valorEm(i, u"T15_Qtd"));
            MemTableDet_Sai->defineValor(u"T05_NumMaterial", MemTableDet_Req->valorEm(i, u"T15_NumMaterial"));
            MemTableDet_Sai->defineValor(u"T04_Material", MemTableDet_Req->valorEm(i, u"T04_Material"));
            MemTableDet_Sai->grava();
        }
        MemTableDet_Sai->primeiro();
        // Quantities are shown with the number of decimals kept in DM->vCasasDecQtd.
        MemTableDet_Sai->defineFormato(u"T17_Qtd", Formatos::formatoCasas(DM->vCasasDecQtd));
    }
    Foca(frLookupCenCusto);
}

void TFormT14_REQU_Conver::CarregaLotes(qint64 material)
{
    // The list is closed and m_materialLotes reset first, so a zero material or a failed read
    // leaves no list tied to an old material.
    MemTableLote->fecha();
    m_materialLotes = 0;
    // Only a positive material is looked up; m_materialLotes takes it only when the lot table
    // opened.
    if (material > 0) {
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(*MemTableLote, QString::number(material), false);
        if (MemTableLote->aberta())
            m_materialLotes = material;
    }
}

void TFormT14_REQU_Conver::BotaoSelecionaClick()
{
    TabelaMemoria* t = MemTableDet_Sai;
    if (!t->aberta() || t->linhaAtual() < 0)
        return;
    // An item that already has a lot shows it preselected; otherwise the lot choice is emptied
    // before the material's lots are read.
    frMaterial->setText(t->comoTexto(u"T04_Material"));
    const qint64 lote = t->comoInteiro(u"T17_NumLote");
    const qint64 material = t->comoInteiro(u"T05_NumMaterial");
    frLookupLote->defineValorChave(lote > 0 ? QVariant(lote) : QVariant());
    CarregaLotes(material);
    Foca(frLookupLote);
}

void TFormT14_REQU_Conver::BotaoRefreshLotesClick()
{
    // Reloads the lots of the current item's material; nothing happens when no item row is
    // current.
    if (MemTableDet_Sai->aberta() && MemTableDet_Sai->linhaAtual() >= 0)
        CarregaLotes(MemTableDet_Sai->comoInteiro(u"T05_NumMaterial"));
}

void TFormT14_REQU_Conver::BotaoPopupExcluiLoteClick()
{
    TabelaMemoria* t = MemTableDet_Sai;
    // Does nothing when the current item has no lot.
    if (!t->aberta() || t->linhaAtual() < 0 || t->comoInteiro(u"T17_NumLote") <= 0)
        return;
    // Only the lot number and code are cleared; the quantity stays, so the two rows of a split
    // item stay separate.
    t->edita();
    t->defineValor(u"T17_NumLote", 0);
    t->defineValor(u"T05_Lote", QString());
    t->grava();
}

void TFormT14_REQU_Conver::BotaoInformaLoteClick()
{
    Protegido::executa(this, frLookupLote, [this] { informaLote(); });
}

void TFormT14_REQU_Conver::informaLote()
{
    TabelaMemoria* t = MemTableDet_Sai;
    // Errors here are thrown as ErroVorrelo and handled by the Protegido::executa call in
    // BotaoInformaLoteClick.
    if (!t->aberta() || t->linhaAtual() < 0)
        throw ErroVorrelo(QStringLiteral("Erro na alteração do item."));
    const qint64 M = t->comoInteiro(u"T05_NumMaterial");
    const QString N = t->comoTexto(u"T04_Material");
    const Decimal Q = t->comoDecimal(u"T17_Qtd");
    // An item keeps its first lot; to change it the user clears it with the popup action first.
    if (t->comoInteiro(u"T17_NumLote") > 0)
        throw ErroVorrelo(QStringLiteral("O lote já foi informado para este material."));
    // The lot list belongs to another item's material when the grid was moved without a click:
    // it is read again for this item and the user chooses anew.
    if (m_materialLotes != M) {
        frMaterial->setText(N);
        frLookupLote->limpa();
        CarregaLotes(M);
        throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
    }
    const QString codigo = frLookupLote->texto();
    const QVariant chave = frLookupLote->valorChave();
    // Both a visible lot text and a key are required; an empty or null key means nothing was
    // chosen.
    if (codigo.trimmed().isEmpty() || !chave.isValid() || chave.isNull())
        throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
    const qint64 numLote = chave.toLongLong();
    // The balance of the chosen lot itself, as listed when the list was loaded.
    Decimal B;
    {
        TabelaMemoria* l = MemTableLote;
        // localiza moves MemTableLote to the chosen lot, and its balance is read from that row.
        if (!l->aberta() || !l->localiza(QStringLiteral("T05_NumLote"), numLote))
            throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
        B = l->comoDecimal(u"T05_Saldo");
    }
    if (B <= Decimal())
        throw ErroVorrelo(QStringLiteral("O lote informado não possui saldo em estoque."));
    // The duplicate search moves the item table's current row, so its position is saved and
    // restored with vaiPara.
    const int atual = t->linhaAtual();
    // The same lot code of the same material may be given to one item only.
    if (t->localiza(QStringLiteral("T05_NumMaterial;T05_Lote"), {M, codigo}))
        throw ErroVorrelo(QStringLiteral("Este lote já foi utilizado. Escolha um outro."));
    t->vaiPara(atual);
    // With enough balance the whole item takes the lot: e.g. quantity 10 and balance 12; the row
    // is found again by material, quantity and lot 0.
    if (!(B < Q)) {
        if (!t->localiza(QStringLiteral("T05_NumMaterial;T17_Qtd;T17_NumLote"),
                         {M, QVariant::fromValue(Q), 0}))
            throw ErroVorrelo(QStringLiteral("Erro na alteração do item."));
        t->edita();
        t->defineValor(u"T17_NumLote", numLote);
        t->defineValor(u"T05_Lote", codigo);
        t->grava();
        return;
    }
    // Short balance, e.g. quantity 10 and balance 4: on confirmation the current item keeps 4 with
    // this lot and a new row of 6 with no lot is added for another lot.
    if (!Protegido::confirma(QStringLiteral("Este lote não possui saldo suficiente. \rDeseja dividir em dois lotes ?"), this))
        throw ErroVorrelo(QStringLiteral("Este lote não possui saldo suficiente para realizar esta saída."));
    t->edita();
    t->defineValor(u"T17_Qtd", QVariant::fromValue(B));
    t->defineValor(u"T17_NumLote", numLote);
    t->defineValor(u"T05_Lote", codigo);
    t->grava();
    t->adiciona();
    t->defineValor(u"T05_NumMaterial", M);
    t->defineValor(u"T04_Material", N);
    t->defineValor(u"T17_Qtd", QVariant::fromValue(Q - B));
    t->defineValor(u"T17_NumLote", 0);
    t->defineValor(u"T05_Lote", QString());
    t->grava();
    // The grid is synchronised because a row was added, and takes the focus so the user can pick
    // the new row.
    DBGrid2->sincronizaComTabela();
    Foca(DBGrid2);
}


void TFormT14_REQU_Conver::BotaoOKClick()
{
    // When Convertida() is true the button does nothing.
    if (Convertida())
        return;
    // The first lambda holds all the checks and the save; the second, which takes a message text,
    // re-edits the lines and moves the focus; ConcluiConversao runs only when executa returns
    // true.
    const bool salvo = Protegido::executa(
        this,
        [this] {
            if (!MemTable1->aberta() || MemTable1->vazia())
                throw ErroVorrelo(QStringLiteral("Não foram encontrados itens nesta requisição para a conversão."));
            // The header is written before validation so Valida_SAID sees the date, observations
            // and document.
            GravaCabecalho(QStringLiteral("T16"), frObs1->text(), frObs2->text(), frData->data(), frNF->text());
            FuncTAB_SAID::Valida_SAID(*MemTable1, *MemTableDet_Sai);
            VerificaLotes(*MemTableDet_Sai);
            if (!Protegido::confirma(QStringLiteral("Confirma a conversão da requisição em saída de materiais ? "), this))
                throw ErroVorrelo(QStringLiteral("A conversão não foi realizada."));
            // vNumero now holds the new exit's number, without surrounding spaces, in place of the
            // requisition's.
            vNumero = FuncTAB_SAID::Grava_SAID(*MemTable1, *MemTableDet_Sai).trimmed();
        },
        [this](const QString&) {
            ReeditaLinhas();
            // FuncTAB_SAID::vCampoErro picks the field to focus: 1 the cost centre, 2 the date,
            // any other value the items grid.
            switch (FuncTAB_SAID::vCampoErro) {
            case 1: Foca(frLookupCenCusto); break;
            case 2: Foca(frData); break;
            default: Foca(DBGrid2); break;
            }
        });
    if (salvo)
        ConcluiConversao([] { return new TFormT16_SAID_RelNota; });
}
