/*
 * Builds the materials register: the include and edit panels sharing one control set, the browse
 * window, a summary list report with an optional group filter, and a modal look-up.
 * TPainelMaterial::montaControles creates the group combo over one of DM's two group lists, plus
 * the bar code, unit, weight, NCM, stock and notes edits. It binds them to the panel's data source
 * and chains their tab order. Each panel's FormShow then applies DM's quantity decimals and reads
 * its group list only if that list is not open yet. The browse, look-up and report fetch rows from
 * the server and format the balance with those same decimals.
 */
#include "T04_MATE.h"

#include "FuncTAB_GRUP.h"
#include "FuncTAB_MATE.h"
#include "RegistroNome.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/dataset/Formatos.h"
#include "platform/report/GradeColunas.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Relatorios::Alinhamento;
using Relatorios::Banda;
using Relatorios::Campo;
using Relatorios::Fonte;
using Relatorios::GradeColunas;
using Relatorios::Grupo;

namespace {

const QString kChave = QStringLiteral("T04_NumMaterial");

QString formatoQuantidade()
{
    // With no DM there are zero decimals; otherwise DM's quantity setting decides the format.
    return Formatos::formatoCasas(DM ? DM->vCasasDecQtd : 0);
}

QString formatoValor()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecVal : 0);
}

EditTexto* texto(const char* nome, EditTexto::Caixa caixa, int maximo, int largura)
{
    // The edit is created without a parent; the panel's layout adopts it when it is added.
    auto* e = new EditTexto(caixa, maximo);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

EditNumero* numero(const char* nome)
{
    auto* e = new EditNumero;
    e->setObjectName(QString::fromLatin1(nome));
    e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // as wide as its largest figure
    // Weight and stock edits take no negatives and at most nine digits before any decimals.
    e->defineMaximo(999999999);
    e->definePermiteNegativo(false);
    return e;
}

QToolButton* botaoReler(QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QStringLiteral("BotaoRefreshGrupo"));
    b->setIcon(b->style()->standardIcon(QStyle::SP_BrowserReload));
    b->setToolTip(QStringLiteral("Reler lista de grupos"));
    b->setAccessibleName(QStringLiteral("Reler lista de grupos"));
    // The button never takes the focus, so Tab passes straight from the combo to the next field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

ComboLookup* comboGrupo(FonteDados* lista)
{
    auto* c = new ComboLookup;
    c->setObjectName(QStringLiteral("frLookupGrupo"));
    // The combo offers the T06_NumGrupo keys of the list and shows their T06_Grupo names.
    c->defineLista(lista, QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"));
    c->setMaxVisibleItems(10);
    c->setFixedWidth(260);
    return c;
}

// The combo and its refresh button side by side, under one caption.
QWidget* comBotao(QWidget* combo, QToolButton* botao)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(combo);
    h->addWidget(botao);
    return w;
}

}

// ---------------------------------------------------------------------------------------------
// What both panels share

void TPainelMaterial::montaControles(TModeloPainel* painel, FonteDados* fonte, TabelaMemoria* lista)
{
    using C = EditTexto::Caixa;
    // The combo's source is parented to the panel, so it is deleted with it, while the list table
    // itself belongs to DM. The object name follows the DM list that was passed in.
    DSMemGrupo = new FonteDados(lista, painel);
    DSMemGrupo->setObjectName(lista == &DM->MemGrupo_Alt ? QStringLiteral("DSMemGrupo_Alt")
                                                         : QStringLiteral("DSMemGrupo_Inc"));
    frLookupGrupo = comboGrupo(DSMemGrupo);
    // The chosen group's key is written to T04_NumGrupo of the panel's source.
    frLookupGrupo->vincula(fonte, QStringLiteral("T04_NumGrupo"));
    BotaoRefreshGrupo = botaoReler(painel);
    frCodBarras = texto("frCodBarras", C::Normal, 20, 170);
    frCodBarras->vincula(fonte, QStringLiteral("T04_CodBarra"));
    frUnidade = texto("frUnidade", C::Normal, 0, 70);
    frUnidade->vincula(fonte, QStringLiteral("T04_Unidade"));
    frPeso = numero("frPeso");
    frPeso->defineCasasDecimais(3);
    // The weight always has three decimals, whatever the DM quantity setting is.
    frPeso->defineFormato(QStringLiteral(",0.###"));
    frPeso->vincula(fonte, QStringLiteral("T04_Peso"));
    frNCM = texto("frNCM", C::Maiusculas, 0, 120);
    frNCM->setToolTip(QStringLiteral("Nomenclatura Comum Mercosul"));
    frNCM->vincula(fonte, QStringLiteral("T04_NCM"));
    frEstqMinimo = numero("frEstqMinimo");
    frEstqMinimo->vincula(fonte, QStringLiteral("T04_EstqMinimo"));
    frEstqIdeal = numero("frEstqIdeal");
    frEstqIdeal->vincula(fonte, QStringLiteral("T04_EstqIdeal"));
    frObs1 = texto("frObs1", C::Normal, 0, 440);
    frObs1->vincula(fonte, QStringLiteral("T04_Obs1"));
    frObs2 = texto("frObs2", C::Normal, 0, 440);
    frObs2->vincula(fonte, QStringLiteral("T04_Obs2"));

    painel->AdicionaLinha({TModeloPainel::Rotulado(QStringLiteral("Grupo"), comBotao(frLookupGrupo, BotaoRefreshGrupo)),
                           TModeloPainel::Rotulado(QStringLiteral("Código de Barras"), frCodBarras)});
    painel->AdicionaLinha({TModeloPainel::Rotulado(QStringLiteral("Unidade"), frUnidade),
                           TModeloPainel::Rotulado(QStringLiteral("Peso"), frPeso),
                           TModeloPainel::Rotulado(QStringLiteral("NCM"), frNCM)});
    painel->AdicionaLinha({TModeloPainel::Rotulado(QStringLiteral("Estoque Mínimo"), frEstqMinimo),
                           TModeloPainel::Rotulado(QStringLiteral("Estoque Ideal"), frEstqIdeal)});
    GroupBox1 = new QGroupBox(QStringLiteral(" Observações "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(GroupBox1);
    v->setContentsMargins(8, 4, 8, 8);
    v->addWidget(frObs1);
    v->addWidget(frObs2);
    painel->AdicionaCampo(GroupBox1);

    // This matches the 440 width of the notes lines, so the name is never narrower than they are.
    painel->frNome->setMinimumWidth(440);

    // Each widget is chained to the next one, and the last goes to OK. The edit panel's number,
    // balance and box stay outside this chain.
    QWidget* ordem[] = {painel->frNome, frLookupGrupo, frCodBarras, frUnidade, frPeso, frNCM,
                        frEstqMinimo,   frEstqIdeal,   frObs1,      frObs2,    painel->BotaoOK};
    for (size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void TPainelMaterial::aplicaCasasQuantidade()
{
    // The value is read at show time, so a changed DM setting applies at the next show. Example:
    // vCasasDecQtd 2 gives both stock edits two decimals and the formatoCasas(2) format.
    const int casas = DM ? DM->vCasasDecQtd : 0;
    for (EditNumero* e : {frEstqMinimo, frEstqIdeal}) {
        e->defineCasasDecimais(casas);
        e->defineFormato(formatoQuantidade());
    }
}

// ---------------------------------------------------------------------------------------------
// Include panel

TFormT04_MATE_Inclui::TFormT04_MATE_Inclui(QWidget* pai) : TModelo_Inclui(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Inclui"));
    // The weight keeps its three decimals (the table's decimals hold six).
    MemTable1->defineCampos({{QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T04_Desativado"), TipoCampo::Booleano, 0, {}, {}, {}},
                             {QStringLiteral("T04_NumGrupo"), TipoCampo::Inteiro, 0, {}, {}, {}},
                             {QStringLiteral("T04_CustoMedio"), TipoCampo::Decimal, 0, {}, {}, {}},
                             {QStringLiteral("T04_EstqMinimo"), TipoCampo::Decimal, 0, {}, {}, {}},
                             {QStringLiteral("T04_EstqIdeal"), TipoCampo::Decimal, 0, {}, {}, {}},
                             {QStringLiteral("T04_Peso"), TipoCampo::Decimal, 0, {}, {}, {}},
                             {QStringLiteral("T04_Unidade"), TipoCampo::Texto, 5, {}, {}, {}},
                             {QStringLiteral("T04_CodBarra"), TipoCampo::Texto, 20, {}, {}, {}},
                             {QStringLiteral("T04_NCM"), TipoCampo::Texto, 20, {}, {}, {}},
                             {QStringLiteral("T04_Obs1"), TipoCampo::Texto, 60, {}, {}, {}},
                             {QStringLiteral("T04_Obs2"), TipoCampo::Texto, 60, {}, {}, {}}});
    Label3->setText(QStringLiteral("Nome do Material"));
    frNome->defineCampo(QStringLiteral("T04_Material"));
    frNome->defineMaximoCaracteres(60);
    // The shared controls are bound to DSinclui and to DM->MemGrupo_Inc, the same list that the
    // report uses.
    montaControles(this, DSinclui, &DM->MemGrupo_Inc);
    // The codes come from FuncTAB_MATE::vCampoErro, returned by GravaInclusao's second argument: 1
    // goes to the name, 2 to the group, 3 to the ideal stock.
    DefineFocosCampoErro({{1, frNome}, {2, frLookupGrupo}, {3, frEstqIdeal}});
    connect(BotaoRefreshGrupo, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupGrupo, [this] { BotaoRefreshGrupoClick(); }); });
    DefineTamanhoProjeto(620, 400);
}

QString TFormT04_MATE_Inclui::MensagemNovoMaterial(qint64 numero)
{
    // The number is padded to six digits; example: 42 gives "...o número 000042".
    return QStringLiteral("Inclusão realizada com sucesso.\rEste material recebeu o número ")
        + Formatos::formataNumero(double(numero), QStringLiteral("000000"));
}

void TFormT04_MATE_Inclui::FormShow()
{
    TModelo_Inclui::FormShow();
    aplicaCasasQuantidade();
    // The list is shared in DM, so it is read only the first time; after that the refresh button
    // rereads it.
    if (!DM->MemGrupo_Inc.aberta())
        BotaoRefreshGrupoClick();
    // The list is set again after a possible reread, so the combo reflects the table as it now
    // stands.
    frLookupGrupo->defineLista(DSMemGrupo);
}

void TFormT04_MATE_Inclui::BotaoRefreshGrupoClick()
{
    FuncTAB_GRUP::RelerLista_GRUP(DM->MemGrupo_Inc);
}

void TFormT04_MATE_Inclui::NovoRegistro()
{
    // Closing and reopening empties the row table; the template's NovoRegistro is not called here.
    MemTable1->fecha();
    MemTable1->abre();
    MemTable1->adiciona();
    // The weight and stocks start at zero rather than empty, while the group and texts stay empty.
    MemTable1->defineValor(u"T04_Peso", 0);
    MemTable1->defineValor(u"T04_EstqMinimo", 0);
    MemTable1->defineValor(u"T04_EstqIdeal", 0);
    Protegido::foca(frNome);
}

void TFormT04_MATE_Inclui::BotaoOKClick()
{
    GravaInclusao(
        [this] {
            FuncTAB_MATE::Valida_MATE(*MemTable1);
            const qint64 numero = FuncTAB_MATE::Grava_MATE(*MemTable1);
            TDM::MyMessage(MensagemNovoMaterial(numero), QStringLiteral("OK"), TipoDialogo::Informacao, this);
        },
        [] { return FuncTAB_MATE::vCampoErro; }, QString());
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT04_MATE_Altera::TFormT04_MATE_Altera(QWidget* pai) : TModelo_Altera(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Altera"));
    Label3->setText(QStringLiteral("Nome do Material"));
    frNome->defineCampo(QStringLiteral("T04_Material"));
    frNome->defineMaximoCaracteres(60);
    frNumero->defineCampo(kChave);

    // The number is shown in six zero-padded digits and cannot be edited.
    frNumMaterial = new EditNumeroZeros;
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->vincula(DSaltera, kChave);
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(90);
    // T04_Saldo comes with the browsed row; here it is read-only and disabled, shown only.
    frSaldo = new EditNumero;
    frSaldo->setObjectName(QStringLiteral("frSaldo"));
    frSaldo->vincula(DSaltera, QStringLiteral("T04_Saldo"));
    frSaldo->defineSomenteLeitura(true);
    frSaldo->setEnabled(false);
    frSaldo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frDesativado = new CaixaMarcacao(QStringLiteral("Desativado"));
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    frDesativado->vincula(DSaltera, QStringLiteral("T04_Desativado"));
    AdicionaLinha({Rotulado(QStringLiteral("Número"), frNumMaterial), Rotulado(QStringLiteral("Saldo"), frSaldo),
                   frDesativado});

    // The edit panel uses MemGrupo_Alt, a list apart from the one used by the include panel and
    // the report.
    montaControles(this, DSaltera, &DM->MemGrupo_Alt);
    connect(BotaoRefreshGrupo, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupGrupo, [this] { BotaoRefreshGrupoClick(); }); });
    DefineTamanhoProjeto(620, 450);
}

void TFormT04_MATE_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    aplicaCasasQuantidade();
    // The balance is not one of the edits aplicaCasasQuantidade covers, so it gets its decimals
    // here.
    frSaldo->defineCasasDecimais(DM->vCasasDecQtd);
    frSaldo->defineFormato(formatoQuantidade());
    if (!DM->MemGrupo_Alt.aberta())
        BotaoRefreshGrupoClick();
    frLookupGrupo->defineLista(DSMemGrupo);
}

void TFormT04_MATE_Altera::BotaoRefreshGrupoClick()
{
    FuncTAB_GRUP::RelerLista_GRUP(DM->MemGrupo_Alt);
}

void TFormT04_MATE_Altera::BotaoOKClick()
{
    // Whichever check fails, the focus goes to the name.
    GravaAlteracao([this] {
        // Validation and saving run on TabelaRegistro(), the row being edited, not on a copy of
        // it.
        FuncTAB_MATE::Valida_MATE(*TabelaRegistro());
        FuncTAB_MATE::Grava_MATE(*TabelaRegistro());
    });
}

// ---------------------------------------------------------------------------------------------
// Browse window

TFormT04_MATE_Exclui::TFormT04_MATE_Exclui(QWidget* pai) : TModeloCadastro(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Exclui"));
    Label1->setText(QStringLiteral("Informe o número/código de barras ou as iniciais do material"));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Nome do Material"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T04_NumMaterial"), QStringLiteral("Número"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T04_CodBarra"), QStringLiteral("Cód. Barras"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T04_Saldo"), QStringLiteral("Saldo"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T06_Grupo"), QStringLiteral("Grupo"))});
    BotaoImprime->show();
    BotaoImprime->setToolTip(QStringLiteral("Imprime a relação dos materiais."));
}

void TFormT04_MATE_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    // The five rights map to include, edit, delete, filter and the report, in that order.
    AplicaDireitos(QStringLiteral("CAD_Materiais_Inc"), QStringLiteral("CAD_Materiais_Alt"),
                   QStringLiteral("CAD_Materiais_Exc"), QStringLiteral("CAD_Materiais_Con"),
                   QStringLiteral("REL4_RelacaoMateriais"));
    Protegido::foca(frFiltro);
}

void TFormT04_MATE_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    MemTable1->fecha();
    FuncTAB_MATE::Consulta_MATE(*MemTable1, frFiltro->text(), true);
    ConfiguraGrid();
    // A failed or empty answer, or one without a balance column, is left without a format.
    if (MemTable1->aberta() && !MemTable1->vazia() && MemTable1->temCampo(u"T04_Saldo"))
        MemTable1->defineFormato(u"T04_Saldo", formatoQuantidade());
}

void TFormT04_MATE_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(new TFormT04_MATE_Inclui);
}

void TFormT04_MATE_Exclui::BotaoAlteraClick()
{
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    // Binding, filtering and showing are left to AbreAlteracao, given the key column.
    AbreAlteracao(new TFormT04_MATE_Altera, kChave);
}

void TFormT04_MATE_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(kChave);
}

void TFormT04_MATE_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    // Unlike the users register, no row is protected here; any material can be deleted once the
    // user confirms.
    FuncTAB_MATE::Exclui_MATE(MemTable1->comoInteiro(kChave));
    RemoveLinhaAtual();
}

void TFormT04_MATE_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    Registros::executaModal(new TFormT04_MATE_Relat1);
}

// ---------------------------------------------------------------------------------------------
// List report

namespace {
// The balance is entries minus exits over the material's lots that are not deleted, and 0 when
// there are none. The average cost is entries times cost divided by entries, rounded to five
// places; NullIf makes a material with no entries give 0 instead of dividing by zero. Example: 10
// at 2 and 30 at 4 gives 140/40 = 3.5. Only active, non-deleted materials are listed, joined to
// their group. The trailing space lets TextoSQL append the group condition.
const QString kSqlMateriais = QStringLiteral(
    "Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   "
    "Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and "
    "        T05_Exclusao is Null) as T04_Saldo,    (Select   Coalesce(Round( Sum(T05_Entradas * T05_Custo) / "
    "NullIf(Sum(T05_Entradas), 0), 5) ,0.00000)   From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and   "
    "T05_Exclusao is Null) as T04_CustoMedio     From T04_MATE, T06_GRUP  Where not T04_Desativado and T04_Exclusao "
    "is Null and T04_NumGrupo = T06_NumGrupo ");
}

TFormT04_MATE_Relat1::TFormT04_MATE_Relat1(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Relat1"));
    setWindowTitle(QStringLiteral("Relatório dos Materiais (Resumido)"));

    // The report shares MemGrupo_Inc with the include panel, so a reread in either one updates
    // both.
    DSMemGrupo_Inc = new FonteDados(&DM->MemGrupo_Inc, this);
    DSMemGrupo_Inc->setObjectName(QStringLiteral("DSMemGrupo_Inc"));
    auto* fora = new QVBoxLayout(ScrollBoxInterno);
    GroupBox1 = new QGroupBox(QStringLiteral(" Filtro Opcional "), ScrollBoxInterno);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(GroupBox1);
    frLookupGrupo = comboGrupo(DSMemGrupo_Inc);
    BotaoRefreshGrupo = botaoReler(GroupBox1);
    auto* rotulo = new QLabel(QStringLiteral("Grupo"), GroupBox1);
    rotulo->setBuddy(frLookupGrupo);
    v->addWidget(rotulo);
    v->addWidget(comBotao(frLookupGrupo, BotaoRefreshGrupo));
    fora->addStretch(1);
    fora->addWidget(GroupBox1, 0, Qt::AlignHCenter);
    fora->addStretch(1);
    connect(BotaoRefreshGrupo, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, frLookupGrupo, [this] { BotaoRefreshGrupoClick(); }); });

    // One group per group name, kept together on a page; a two-line block per material.
    // The bar code whole and the figures as wide as their largest; the name wraps.
    const Fonte c10 = Fonte::courier(10);
    using Relatorios::Coluna;
    // The five columns are sized in characters of 10-point Courier across CaracteresLinha; g gives
    // each column's area, titles, ruler and line height.
    const GradeColunas g({ColunaNome(), Coluna::fixa(QStringLiteral("No/Unid"), 7),
                          Coluna::fixa(QStringLiteral("Cód. Barras"), 20), ColunaQtd(QStringLiteral("Saldo"), true),
                          ColunaValor(QStringLiteral("Custo Médio"))},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();
    Grupo& grupo = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    grupo.mantemJunto = true;
    Banda& cab = grupo.cabecalho;
    // Group header layout: a rule at 1, the group name from 2 to 7, the titles at 7.5 and the
    // ruler one line below. Example: with a line height l of 4, the header is 7.5 + 8 + 0.5 = 16
    // tall.
    cab.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 1, LarguraUtil, 0), 2.25);
    cab.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(0, 2, LarguraUtil, 5), QStringLiteral("T06_Grupo"),
                      Fonte::courier(11, true));
    const double t = 7.5;
    cab.adicionaRotulo(QStringLiteral("ppCabecalho"), QRectF(0, t, LarguraUtil, l), g.titulos(), c10);
    cab.adicionaRotulo(QStringLiteral("ppRegua"), QRectF(0, t + l, LarguraUtil, l), g.regua(), c10);
    cab.altura = t + 2 * l + 0.5;

    Banda* det = ppReport1DetailBand1();
    // Each material takes two lines: the name memo can wrap onto the second line, and the unit
    // sits under the number.
    det->altura = 2 * l + 0.5;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T04_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    // area(1, 1) is the number's column on its second line.
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(1, 1), QStringLiteral("T04_Unidade"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCodBarra"), g.area(2), QStringLiteral("T04_CodBarra"), c10);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(3), QStringLiteral("T04_Saldo"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppCusto"), g.area(4), QStringLiteral("T04_CustoMedio"), c10, Alinhamento::Direita);
}

void TFormT04_MATE_Relat1::showEvent(QShowEvent* evento)
{
    TModeloRelatorio::showEvent(evento);
    // FormShow runs only on the first show, through ExecutaPasso; later shows skip the group list
    // check.
    if (!m_mostrada) {
        m_mostrada = true;
        ExecutaPasso([this] { FormShow(); });
    }
}

void TFormT04_MATE_Relat1::FormShow()
{
    if (!DM->MemGrupo_Inc.aberta())
        BotaoRefreshGrupoClick();
    frLookupGrupo->defineLista(DSMemGrupo_Inc);
}

void TFormT04_MATE_Relat1::BotaoRefreshGrupoClick()
{
    FuncTAB_GRUP::RelerLista_GRUP(DM->MemGrupo_Inc);
}

QString TFormT04_MATE_Relat1::TextoSQL() const
{
    QString sql = kSqlMateriais;
    // Only the combo's whole-number key enters the text, never what it shows.
    if (!frLookupGrupo->texto().isEmpty()) {
        bool ok = false;
        const qlonglong grupo = frLookupGrupo->valorChave().toLongLong(&ok);
        if (ok)
            sql += QStringLiteral("and T04_NumGrupo = ") + QString::number(grupo);
    }
    return sql;
}

bool TFormT04_MATE_Relat1::Validacao()
{
    return Protegido::executa(this, BotaoVisualiza, [this] {
        try {
            const QString sql = TextoSQL();
            Registros::cursorEspera();
            DM->RelMemTable.fecha();
            DataSource1->defineTabela(&DM->RelMemTable);
            // The query result goes straight into DM->RelMemTable, which DataSource1 already
            // points to.
            FuncSIS_FERR::QueryDinamica_FERR(DM->RelMemTable, sql);
            // Rows are ordered by group and then by material, so each group's materials reach its
            // band together.
            DM->RelMemTable.defineIndiceCampos(QStringLiteral("T06_Grupo;T04_Material:N"));
            ppDBPipeline1.defineFonte(DataSource1);
        } catch (...) {
            // A failure restores the cursor and rethrows, so Protegido::executa handles it and
            // Validacao answers false.
            CursorNormal();
            throw;
        }
    });
}

void TFormT04_MATE_Relat1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // The formats are set at print time, so the current DM quantity and value decimals apply.
    ppReport1.item<Campo>(QStringLiteral("ppSaldo"))->formato = formatoQuantidade();
    ppReport1.item<Campo>(QStringLiteral("ppCusto"))->formato = formatoValor();
    ppRelator()->texto = QStringLiteral("Relação dos Materiais");
}

void TFormT04_MATE_Relat1::BotaoVisualizaClick()
{
    // Preview, print and export each rebuild the query, so a changed group filter takes effect at
    // once.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TFormT04_MATE_Relat1::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TFormT04_MATE_Relat1::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}

// ---------------------------------------------------------------------------------------------
// Look-up window

TFormT04_MATE_Consul::TFormT04_MATE_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_Consul"));
    setWindowTitle(QStringLiteral("Consulta Materiais"));
    Label1->setText(QStringLiteral("Informe o número/código de barras ou as iniciais do material"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona o material."));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T04_NumMaterial"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T04_CodBarra"), QStringLiteral("Cód. Barras")),
                            ColunaGrade(QStringLiteral("T04_Saldo"), QStringLiteral("Saldo")),
                            ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material"))});
    resize(760, 480);
}

void TFormT04_MATE_Consul::BotaoFiltrarClick()
{
    // The template's step runs first, before the materials are read.
    TFormModal_Consultas1::BotaoFiltrarClick();
    // The table is not closed first: after a failure report the rows of the last search stay.
    FuncTAB_MATE::Consulta_MATE(*MemTable1, frFiltro->text(), false);
    ConfiguraGrid();
    // The balance is formatted only when the answer is open, not empty and has the column, the
    // same check the browse window makes.
    if (MemTable1->aberta() && !MemTable1->vazia() && MemTable1->temCampo(u"T04_Saldo"))
        MemTable1->defineFormato(u"T04_Saldo", formatoQuantidade());
}
