/*
 * Builds the suppliers register's windows. montaControles creates one set of edits bound to the
 * panel's data source and lays them out in rows, with a fixed tab order and a map from error
 * numbers to controls. The include panel first defines its memory table's fields and sizes, while
 * the edit panel caps each edit's length itself. Both panels save by running Valida_FORN, then
 * Grava_FORN, and report the error number kept in FuncTAB_FORN::vCampoErro. The browse window
 * refills MemTable1 through Consulta_FORN, opens the panels keyed by kChave, deletes and prints.
 * The report prints two lines per supplier.
 */
#include "T08_FORN.h"

#include "FuncTAB_FORN.h"
#include "RegistroNome.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Relatorios::Alinhamento;
using Relatorios::Banda;
using Relatorios::Campo;
using Relatorios::Fonte;
using Relatorios::GradeColunas;
using Relatorios::Grupo;

namespace {

// The key field name, used by the include field list, the edit panel's number, and the browse
// window's open, return and delete calls.
const QString kChave = QStringLiteral("T08_NumFornec");

// A text edit bound to a field; `maximo` 0: the field's size.
EditTexto* texto(const char* nome, FonteDados* fonte, const char* campo, int largura,
                 EditTexto::Caixa caixa = EditTexto::Caixa::Normal, int maximo = 0)
{
    // Passing `maximo` 0 through leaves the limit to the field's size; the width is fixed before
    // binding, and `nome` becomes the object name.
    auto* e = new EditTexto(caixa, maximo);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    e->vincula(fonte, QString::fromLatin1(campo));
    return e;
}

}

// ---------------------------------------------------------------------------------------------
// What both panels share

QStringList TPainelFornecedor::Estados()
{
    // The empty text comes first so the bound state can be cleared; the other codes are two
    // letters, matching the T08_Estado size of 2 set in the include panel.
    return {QString(),          QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("RS"),
            QStringLiteral("SC"), QStringLiteral("PR"), QStringLiteral("ES"), QStringLiteral("DF"), QStringLiteral("MT"),
            QStringLiteral("MS"), QStringLiteral("GO"), QStringLiteral("TO"), QStringLiteral("BA"), QStringLiteral("SE"),
            QStringLiteral("AL"), QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("MA"), QStringLiteral("RN"),
            QStringLiteral("CE"), QStringLiteral("PI"), QStringLiteral("PA"), QStringLiteral("AM"), QStringLiteral("AP"),
            QStringLiteral("FN"), QStringLiteral("AC"), QStringLiteral("RR"), QStringLiteral("RO")};
}

// Creates every control before placing any, because the rows and the tab order chain below need
// them all to exist.
void TPainelFornecedor::montaControles(TModeloPainel* painel, FonteDados* fonte)
{
    using C = EditTexto::Caixa;
    using P = TModeloPainel;
    frRazaoSocial = texto("frRazaoSocial", fonte, "T08_RazaoSocial", 470);
    frContato = texto("frContato", fonte, "T08_Contato", 230);
    frEmail = texto("frEmail", fonte, "T08_Email", 300, C::Minusculas);
    frSite = texto("frSite", fonte, "T08_Site", 300, C::Minusculas);
    frTelefone1 = texto("frTelefone1", fonte, "T08_Telefone1", 150);
    frTelefone2 = texto("frTelefone2", fonte, "T08_Telefone2", 150);
    frCNPJ = texto("frCNPJ", fonte, "T08_CNPJ", 170, C::Normal, 18);
    frInscricao = texto("frInscricao", fonte, "T08_Inscricao", 170);
    frEndereco = texto("frEndereco", fonte, "T08_Endereco", 330);
    frBairro = texto("frBairro", fonte, "T08_Bairro", 230);
    frCidade = texto("frCidade", fonte, "T08_Cidade", 250);
    DBComboBox1 = new ComboDados;
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(Estados());
    DBComboBox1->setFixedWidth(70);
    DBComboBox1->vincula(fonte, QStringLiteral("T08_Estado"));
    frCEP = texto("frCEP", fonte, "T08_CEP", 110);
    frPontoRefer = texto("frPontoRefer", fonte, "T08_PontoRefer", 330);
    frObs1 = texto("frObs1", fonte, "T08_Obs1", 560);
    frObs2 = texto("frObs2", fonte, "T08_Obs2", 560);

    // frNome belongs to the base panel; only its width is set here.
    painel->frNome->setFixedWidth(330);
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Razão Social"), frRazaoSocial)});
    // Contact and e-mail, then site and telephones: in tab order, each row within the panel.
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Contato"), frContato),
                           P::Rotulado(QStringLiteral("E-mail"), frEmail)});
    // The two telephone edits share one row widget, so they sit under a single "Telefones" label.
    auto* telefones = new QWidget;
    auto* h = new QHBoxLayout(telefones);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(frTelefone1);
    h->addWidget(frTelefone2);
    QLabel* rotuloTelefones = nullptr;
    // Rotulado fills rotuloTelefones through the pointer; the next line depends on that.
    QWidget* blocoTelefones = P::Rotulado(QStringLiteral("Telefones"), telefones, &rotuloTelefones);
    // The label wraps a plain container, so its buddy is pointed at the first telephone edit to
    // give the label's shortcut a focusable target.
    rotuloTelefones->setBuddy(frTelefone1);
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Site"), frSite), blocoTelefones});
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("CNPJ"), frCNPJ),
                           P::Rotulado(QStringLiteral("Inscrição Estadual"), frInscricao)});
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Endereço"), frEndereco),
                           P::Rotulado(QStringLiteral("Bairro"), frBairro)});
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Cidade"), frCidade),
                           P::Rotulado(QStringLiteral("Estado"), DBComboBox1), P::Rotulado(QStringLiteral("CEP"), frCEP)});
    painel->AdicionaLinha({P::Rotulado(QStringLiteral("Ponto de Referência"), frPontoRefer)});
    // Both observation lines go in one group box, added to the panel as a single field.
    GroupBox1 = new QGroupBox(QStringLiteral(" Observações "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(GroupBox1);
    v->setContentsMargins(8, 4, 8, 8);
    v->addWidget(frObs1);
    v->addWidget(frObs2);
    painel->AdicionaCampo(GroupBox1);

    // The chain runs from frNome to BotaoOK, so the loop makes 17 setTabOrder calls, one for each
    // consecutive pair; frDesativado of the edit panel is not in it.
    QWidget* ordem[] = {painel->frNome, frRazaoSocial, frContato, frEmail,   frSite,      frTelefone1,
                        frTelefone2,    frCNPJ,        frInscricao, frEndereco, frBairro, frCidade,
                        DBComboBox1,    frCEP,         frPontoRefer, frObs1,    frObs2,   painel->BotaoOK};
    for (size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    // Maps each error number that CampoErro can return to the control to focus: 1 the name, 2 the
    // CNPJ, 3 the e-mail.
    painel->DefineFocosCampoErro({{1, painel->frNome}, {2, frCNPJ}, {3, frEmail}});
}

// ---------------------------------------------------------------------------------------------
// Include panel

TFormT08_FORN_Inclui::TFormT08_FORN_Inclui(QWidget* pai) : TModelo_Inclui(pai)
{
    setObjectName(QStringLiteral("FormT08_FORN_Inclui"));
    // The fields are defined on MemTable1 before montaControles binds edits to DSinclui; frNome's
    // limit of 0 then takes this field's 40.
    QList<DefCampo> campos{{kChave, TipoCampo::Inteiro, 0, {}, {}, {}},
                           {QStringLiteral("T08_Fornecedor"), TipoCampo::Texto, 40, {}, {}, {}},
                           {QStringLiteral("T08_Desativado"), TipoCampo::Booleano, 0, {}, {}, {}}};
    // T08_CNPJ holds 20 characters, but montaControles caps its edit at 18.
    const std::pair<const char*, int> textos[] = {
        {"T08_RazaoSocial", 60}, {"T08_Contato", 40},   {"T08_CNPJ", 20},      {"T08_Inscricao", 20},
        {"T08_Email", 40},       {"T08_Site", 40},      {"T08_Telefone1", 20}, {"T08_Telefone2", 20},
        {"T08_Endereco", 40},    {"T08_Bairro", 30},    {"T08_Cidade", 30},    {"T08_Estado", 2},
        {"T08_CEP", 10},         {"T08_PontoRefer", 40}, {"T08_Obs1", 60},     {"T08_Obs2", 60}};
    for (const auto& [nome, tamanho] : textos)
        campos.append({QString::fromLatin1(nome), TipoCampo::Texto, tamanho, {}, {}, {}});
    MemTable1->defineCampos(campos);
    Label3->setText(QStringLiteral("Nome do Fornecedor"));
    frNome->defineCampo(QStringLiteral("T08_Fornecedor"));
    frNome->defineMaximoCaracteres(0);   // the field's 40 characters
    montaControles(this, DSinclui);
    // The edit panel asks for 30 more in height, and its only extra control is frDesativado.
    DefineTamanhoProjeto(720, 500);
}

void TFormT08_FORN_Inclui::Salva()
{
    // Validation runs before recording, on the same table the constructor defined.
    FuncTAB_FORN::Valida_FORN(*MemTable1);
    FuncTAB_FORN::Grava_FORN(*MemTable1);
}

int TFormT08_FORN_Inclui::CampoErro() const
{
    // The number sits in a variable shared through FuncTAB_FORN, so it holds whatever the last
    // Valida_FORN run left there.
    return FuncTAB_FORN::vCampoErro;
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT08_FORN_Altera::TFormT08_FORN_Altera(QWidget* pai) : TModelo_Altera(pai)
{
    setObjectName(QStringLiteral("FormT08_FORN_Altera"));
    Label3->setText(QStringLiteral("Nome do Fornecedor"));
    frNome->defineCampo(QStringLiteral("T08_Fornecedor"));
    // The edit panel sets 40 here, where the include panel uses 0 and lets its own field
    // definition supply the size.
    frNome->defineMaximoCaracteres(40);
    // The read-only number shows the key field of the loaded record.
    frNumero->defineCampo(kChave);
    montaControles(this, DSaltera);
    // Each edit at most its field's size, also when the list answers no sizes.
    const std::pair<EditTexto*, int> limites[] = {
        {frRazaoSocial, 60}, {frContato, 40}, {frEmail, 40},    {frSite, 40},   {frTelefone1, 20},
        {frTelefone2, 20},   {frCNPJ, 18},    {frInscricao, 20}, {frEndereco, 40}, {frBairro, 30},
        {frCidade, 30},      {frCEP, 10},     {frPontoRefer, 40}, {frObs1, 60},  {frObs2, 60}};
    for (const auto& [edit, maximo] : limites)
        edit->defineMaximoCaracteres(maximo);
    frDesativado = new CaixaMarcacao(QStringLiteral("Desativado"));
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    // Click focus only, so Tab passes over the box, matching its absence from the tab chain.
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    frDesativado->vincula(DSaltera, QStringLiteral("T08_Desativado"));
    // Added after montaControles, so the box sits below the observations group.
    AdicionaCampo(frDesativado);
    DefineTamanhoProjeto(720, 530);
}

void TFormT08_FORN_Altera::Salva()
{
    // The same pair as in the include panel, here on the edit record's table.
    FuncTAB_FORN::Valida_FORN(*TabelaRegistro());
    FuncTAB_FORN::Grava_FORN(*TabelaRegistro());
}

int TFormT08_FORN_Altera::CampoErro() const
{
    return FuncTAB_FORN::vCampoErro;
}

// ---------------------------------------------------------------------------------------------
// Browse window

TFormT08_FORN_Exclui::TFormT08_FORN_Exclui(QWidget* pai) : TModeloCadastro(pai)
{
    setObjectName(QStringLiteral("FormT08_FORN_Exclui"));
    Label1->setText(QStringLiteral("Informe as iniciais do fornecedor"));
    // Only the telephone column is capped, at 150; the other two columns get no maximum.
    DBGrid1->defineColunas(
        {ColunaGrade(QStringLiteral("T08_Fornecedor"), QStringLiteral("Nome do Fornecedor"), Qt::AlignCenter),
         ColunaGrade(QStringLiteral("T08_Telefone1"), QStringLiteral("Telefone"), Qt::AlignCenter).comLarguraMaxima(150),
         ColunaGrade(QStringLiteral("T08_Email"), QStringLiteral("Email"), Qt::AlignCenter)});
    BotaoImprime->show();
    BotaoImprime->setToolTip(QStringLiteral("Imprime a relação dos fornecedores."));
}

void TFormT08_FORN_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    // Runs after the base FormShow; the five names are the include, edit, delete, query and report
    // rights.
    AplicaDireitos(QStringLiteral("CAD_Fornecedores_Inc"), QStringLiteral("CAD_Fornecedores_Alt"),
                   QStringLiteral("CAD_Fornecedores_Exc"), QStringLiteral("CAD_Fornecedores_Con"),
                   QStringLiteral("REL4_Fornecedores"));
    // Focus goes to the filter last, once the rights have been applied.
    Protegido::foca(frFiltro);
}

void TFormT08_FORN_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    // The table is closed before Consulta_FORN refills it from the filter text; ConfiguraGrid then
    // runs on the new rows.
    MemTable1->fecha();
    FuncTAB_FORN::Consulta_FORN(*MemTable1, frFiltro->text(), true);
    ConfiguraGrid();
}

void TFormT08_FORN_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(new TFormT08_FORN_Inclui);
}

void TFormT08_FORN_Exclui::BotaoAlteraClick()
{
    // Checks the button itself, because this slot can be called directly and not only through a
    // click.
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    // The panel receives the key field's name to find the current record.
    AbreAlteracao(new TFormT08_FORN_Altera, kChave);
}

void TFormT08_FORN_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(kChave);
}

void TFormT08_FORN_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    // If the user declines, it returns before anything is deleted; the base handler has already
    // run by then.
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    // Deletes by the current row's key read as an integer, then drops that row from the table
    // without querying again.
    FuncTAB_FORN::Exclui_FORN(MemTable1->comoInteiro(kChave));
    RemoveLinhaAtual();
}

void TFormT08_FORN_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // The report is created without a parent and run modally.
    Registros::executaModal(new TFormT08_FORN_Relat1);
}

// ---------------------------------------------------------------------------------------------
// List report

TFormT08_FORN_Relat1::TFormT08_FORN_Relat1(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT08_FORN_Relat1"));
    setWindowTitle(QStringLiteral("Relatório dos Fornecedores"));
    auto* v = new QVBoxLayout(ScrollBoxInterno);
    Label1 = new QLabel(QStringLiteral("Listagem dos fornecedores ativos (resumido)"), ScrollBoxInterno);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    // The two equal stretches keep the bold label centred vertically.
    v->addStretch(1);
    v->addWidget(Label1);
    v->addStretch(1);

    // Name, contact and first telephone on one line; the e-mail under them at the right edge.
    const Fonte c10 = Fonte::courier(10);
    // The dash runs of the ruler give GradeColunas the three column areas, 0 to 2, used below, and
    // the same text is printed under the header so the columns line up with it.
    const QString regua =
        QStringLiteral("-------------------------------------- -------------------- ---------------------------");
    const GradeColunas g(regua, c10);
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    // The column header starts one unit below the base header; the band then holds two lines plus
    // 1, e.g. with AlturaCabecalho 20 and l 4: topo 21 and height 30.
    const double topo = AlturaCabecalho + 1;
    cab->adicionaRotulo(QStringLiteral("ppCabecalho"), QRectF(0, topo, LarguraUtil, l),
                        QStringLiteral("Nome do Fornecedor                     Contato              Telefone / Email"), c10);
    cab->adicionaRotulo(QStringLiteral("ppRegua"), QRectF(0, topo + l, LarguraUtil, l), regua, c10);
    cab->altura = topo + 2 * l + 1;
    Banda* det = ppReport1DetailBand1();
    // Two lines per supplier plus 0.8 of spacing.
    det->altura = 2 * l + 0.8;
    det->adicionaMemo(QStringLiteral("ppFornecedor"), g.area(0), QStringLiteral("T08_Fornecedor"), c10);
    det->adicionaCampo(QStringLiteral("ppContato"), g.area(1), QStringLiteral("T08_Contato"), c10);
    det->adicionaCampo(QStringLiteral("ppTelefone"), g.area(2), QStringLiteral("T08_Telefone1"), c10);
    // The e-mail goes on the second line (y = l), spanning from the left of the contact column to
    // the right of the telephone column, right-aligned so it ends under the telephone.
    det->adicionaCampo(QStringLiteral("ppEmail"), QRectF(g.esquerda(1), l, g.direita(2) - g.esquerda(1), l),
                       QStringLiteral("T08_Email"), c10, Alinhamento::Direita);
}

bool TFormT08_FORN_Relat1::Validacao()
{
    // validaLista receives a loader that queries every supplier with an empty filter and the flag
    // false, where the browse window passes true.
    return Registros::validaLista(*this, [](TabelaMemoria& t) { FuncTAB_FORN::Consulta_FORN(t, QString(), false); });
}

void TFormT08_FORN_Relat1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // Assigned after the base call, so this title replaces any text the base set.
    ppRelator()->texto = QStringLiteral("Relação dos Fornecedores (resumido)");
}

void TFormT08_FORN_Relat1::BotaoVisualizaClick()
{
    // The view runs only when Validacao succeeds; printing and Excel below use the same gate.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TFormT08_FORN_Relat1::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TFormT08_FORN_Relat1::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}
