/*
 * Lot register. The browse window loads lots matching the filter into MemTable1 through
 * FuncTAB_LOTE::Consulta_LOTE. From there it opens the edit panel for the current row, deletes
 * lots without movements or opens the report. The edit panel binds its controls to DSaltera and
 * saves with Valida_LOTE followed by Grava_LOTE; CampoErro hands FuncTAB_LOTE::vCampoErro to the
 * template, which maps it to a field. The report window builds one group per material with two
 * detail lines per lot, and its Validacao loads the rows before each preview, print or Excel
 * export.
 */
#include "T05_LOTE.h"

#include "FuncTAB_LOTE.h"
#include "Movimento.h"

#include "registers/Frame_Material.h"
#include "registers/RegistroNome.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using Relatorios::Alinhamento;
using Relatorios::Banda;
using Relatorios::Fonte;
using Relatorios::GradeColunas;
using Relatorios::Grupo;

namespace {
// The key field name shared by the edit panel's number box, AbreAlteracao, RetornaNaChave and the
// delete.
const QString kChave = QStringLiteral("T05_NumLote");
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TFormT05_LOTE_Altera::TFormT05_LOTE_Altera(QWidget* pai) : TModelo_Altera(pai)
{
    setObjectName(QStringLiteral("FormT05_LOTE_Altera"));
    Label3->setText(QStringLiteral("Lote"));
    // Lot codes are kept in capitals, up to 20 characters.
    frNome->defineCaixa(EditTexto::Caixa::Maiusculas);
    frNome->defineMaximoCaracteres(20);
    frNome->defineCampo(QStringLiteral("T05_Lote"));
    frNome->setFixedWidth(200);
    frNumero->defineCampo(kChave);

    frDesativado = new CaixaMarcacao(QStringLiteral("Desativado"));
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    // Click focus only, which keeps the box out of the tab chain below.
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    frDesativado->vincula(DSaltera, QStringLiteral("T05_Desativado"));

    frValidade = new EditData;
    frValidade->setObjectName(QStringLiteral("frValidade"));
    frValidade->setFixedWidth(110);
    frValidade->vincula(DSaltera, QStringLiteral("T05_Validade"));

    frLocal = new EditTexto(EditTexto::Caixa::Normal, 20);
    frLocal->setObjectName(QStringLiteral("frLocal"));
    frLocal->setFixedWidth(200);
    frLocal->vincula(DSaltera, QStringLiteral("T05_Local"));

    frCusto = new EditNumero;
    frCusto->setObjectName(QStringLiteral("frCusto"));
    // Disabled, so the cost is only shown; no control here can change it.
    frCusto->setEnabled(false);
    frCusto->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // as wide as its largest figure
    frCusto->vincula(DSaltera, QStringLiteral("T05_Custo"));

    frSaldo = new EditNumero;
    frSaldo->setObjectName(QStringLiteral("frSaldo"));
    frSaldo->setEnabled(false);
    frSaldo->setFocusPolicy(Qt::NoFocus);
    frSaldo->setToolTip(QStringLiteral("Calculado a partir dos lançamentos de entradas e saídas."));
    frSaldo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frSaldo->vincula(DSaltera, QStringLiteral("T05_Saldo"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Observações "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* v = new QVBoxLayout(GroupBox1);
    v->setContentsMargins(8, 4, 8, 8);
    frObs1 = new EditTexto(EditTexto::Caixa::Normal, 60);
    frObs1->setObjectName(QStringLiteral("frObs1"));
    frObs1->vincula(DSaltera, QStringLiteral("T05_Obs1"));
    frObs2 = new EditTexto(EditTexto::Caixa::Normal, 60);
    frObs2->setObjectName(QStringLiteral("frObs2"));
    frObs2->vincula(DSaltera, QStringLiteral("T05_Obs2"));
    for (EditTexto* e : {frObs1, frObs2}) {
        e->setMinimumWidth(480);
        v->addWidget(e);
    }

    GroupMaterial = new QGroupBox(QStringLiteral(" Material "));
    GroupMaterial->setObjectName(QStringLiteral("GroupMaterial"));
    auto* m = new QVBoxLayout(GroupMaterial);
    m->setContentsMargins(4, 2, 4, 4);
    // The lot's material cannot be changed here: the picker, its code box and its lookup button
    // are all unusable. BotaoAlteraClick fills the picker after the panel opens.
    Frame_Material1 = new TFrame_Material(GroupMaterial);
    Frame_Material1->setTitle(QString());
    Frame_Material1->BotaoConsulta->setVisible(false);
    Frame_Material1->frCodBarras->setEnabled(false);
    Frame_Material1->setEnabled(false);
    Frame_Material1->setMinimumWidth(480);
    m->addWidget(Frame_Material1);

    // BlocoNome is moved from its own row to share a row with the Desativado box.
    LayoutCampos()->removeWidget(BlocoNome);
    AdicionaLinha({BlocoNome, frDesativado});
    AdicionaCampo(GroupMaterial);
    AdicionaLinha({Rotulado(QStringLiteral("Validade"), frValidade),
                   Rotulado(QStringLiteral("Local de Armazenamento"), frLocal)});
    AdicionaLinha({Rotulado(QStringLiteral("Custo Médio"), frCusto), Rotulado(QStringLiteral("Saldo"), frSaldo)});
    AdicionaCampo(GroupBox1);

    // Chains the editable fields pairwise, ending at OK.
    QWidget* ordem[] = {frNome, frValidade, frLocal, frObs1, frObs2, BotaoOK};
    for (size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    // Pairs the numbers CampoErro may return with the field to focus: 1 the lot code, 2 the
    // validity.
    DefineFocosCampoErro({{1, frNome}, {2, frValidade}});
    DefineTamanhoProjeto(560, 470);
}

void TFormT05_LOTE_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    // The decimal places come from DM and are applied when the panel is shown, after the
    // template's own FormShow.
    frCusto->defineCasasDecimais(DM->vCasasDecVal);
    frCusto->defineFormato(Movimentos::FormatoValor());
    frSaldo->defineCasasDecimais(DM->vCasasDecQtd);
    frSaldo->defineFormato(Movimentos::FormatoQtd());
}

void TFormT05_LOTE_Altera::Salva()
{
    // Grava_LOTE runs only after Valida_LOTE returns; a validation error stops the save before
    // anything is written.
    FuncTAB_LOTE::Valida_LOTE(*TabelaRegistro());
    FuncTAB_LOTE::Grava_LOTE(*TabelaRegistro());
}

int TFormT05_LOTE_Altera::CampoErro() const
{
    // Reads the static value left by FuncTAB_LOTE's last validation.
    return FuncTAB_LOTE::vCampoErro;
}

// ---------------------------------------------------------------------------------------------
// Browse window

TFormT05_LOTE_Exclui::TFormT05_LOTE_Exclui(QWidget* pai) : TModeloCadastro(pai)
{
    setObjectName(QStringLiteral("FormT05_LOTE_Exclui"));
    Label1->setText(QStringLiteral("Informe as iniciais do lote"));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T05_Lote"), QStringLiteral("Lote")),
                            ColunaGrade(QStringLiteral("T05_Validade"), QStringLiteral("Validade"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T05_Saldo"), QStringLiteral("Saldo"), Qt::AlignRight | Qt::AlignVCenter),
                            ColunaGrade(QStringLiteral("T05_Local"), QStringLiteral("Local")),
                            ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material"))});
    BotaoImprime->show();
    BotaoImprime->setToolTip(QStringLiteral("Imprime a relação dos lotes por materiais."));
}

void TFormT05_LOTE_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    // Hidden after the template's FormShow; lots have no include here. The empty first name passed
    // to AplicaDireitos is the include right.
    BotaoInclui->hide();
    AplicaDireitos(QString(), QStringLiteral("CAD_Lotes_Alt"), QStringLiteral("CAD_Lotes_Exc"),
                   QStringLiteral("CAD_Lotes_Con"), QStringLiteral("REL4_RelacaoLotes"));
    Protegido::foca(frFiltro);
}

void TFormT05_LOTE_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    // The previous rows are closed before the query reloads them with the filter text.
    MemTable1->fecha();
    FuncTAB_LOTE::Consulta_LOTE(*MemTable1, frFiltro->text(), true);
    ConfiguraGrid();
    // The quantity format is applied only when rows came back.
    if (MemTable1->aberta() && !MemTable1->vazia())
        Movimentos::AplicaFormato(*MemTable1, {"T05_Saldo"}, Movimentos::FormatoQtd());
}

// Left empty so the template's include action does nothing for lots.
void TFormT05_LOTE_Exclui::BotaoIncluiClick() {}

void TFormT05_LOTE_Exclui::BotaoAlteraClick()
{
    // Returns when the button is disabled, so the edit panel opens only when the button allows it.
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    auto* painel = new TFormT05_LOTE_Altera;
    AbreAlteracao(painel, kChave);
    // Copies the current row's material into the disabled picker. The code is padded to six
    // digits, so 42 shows as "000042", and the number is set as an int.
    const qint64 material = MemTable1->comoInteiro(u"T05_NumMaterial");
    painel->Frame_Material1->frMaterial->setText(MemTable1->comoTexto(u"T04_Material"));
    painel->Frame_Material1->frCodBarras->setText(QStringLiteral("%1").arg(material, 6, 10, QLatin1Char('0')));
    painel->Frame_Material1->frNumMaterial->setValue(int(material));
}

void TFormT05_LOTE_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(kChave);
}

void TFormT05_LOTE_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    // Blocks the delete when the row's entries plus exits are above zero. A lot with 0 and 0 can
    // be deleted; one with 10 entries and no exits cannot.
    if (MemTable1->comoDecimal(u"T05_Entradas") + MemTable1->comoDecimal(u"T05_Saidas") > Decimal())
        throw ErroVorrelo(QStringLiteral("Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído."));
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    // Deleted by key, then the row is dropped from the list without a reload.
    FuncTAB_LOTE::Exclui_LOTE(MemTable1->comoInteiro(kChave));
    RemoveLinhaAtual();
}

void TFormT05_LOTE_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // The report opens modally from the browse window.
    Registros::executaModal(new TFormT05_LOTE_Relat1);
}

// ---------------------------------------------------------------------------------------------
// Lots by material

TFormT05_LOTE_Relat1::TFormT05_LOTE_Relat1(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT05_LOTE_Relat1"));
    setWindowTitle(QStringLiteral("Relatório dos Lotes por Materiais"));
    auto* v = new QVBoxLayout(ScrollBoxInterno);
    Frame_Material1 = new TFrame_Material(ScrollBoxInterno);
    Frame_Material1->setTitle(QStringLiteral(" No. Material ou Cód. de Barras (opcional) "));
    Frame_Material1->setMinimumWidth(460);
    // The stretches on both sides centre the optional material picker vertically.
    v->addStretch(1);
    v->addWidget(Frame_Material1, 0, Qt::AlignHCenter);
    v->addStretch(1);

    // One group per material, kept together on a page: the name, the column headings and their rule;
    // two lines per lot (the exits under the entries); the material's total balance under it.
    // The lot code whole and the figures, a lot's sums of entries and exits, as wide as their largest; the
    // storage place wraps.
    const Fonte c10 = Fonte::courier(10);
    using Relatorios::Coluna;
    const GradeColunas g({Coluna::fixa(QStringLiteral("Lote"), 20), Coluna::fixa(QStringLiteral("Validade"), 10),
                          Coluna::nome(QStringLiteral("Local"), 10),
                          ColunaSomaQtd(QStringLiteral("Entradas")).comSegundoTitulo(QStringLiteral("Saídas"), true),
                          ColunaSomaQtd(QStringLiteral("Saldo"))},
                         CaracteresLinha, c10);
    // The row height from the column grid sets every vertical position below. The title lines
    // start 7.5 units down, so with a height of 4 they sit at 7.5 and 11.5, the rule at 15.5, and
    // the header band is 20 high.
    const double l = g.alturaLinha();
    // Groups the rows by T04_Material; mantemJunto keeps each group together on a page.
    Grupo& grupo = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T04_Material"));
    grupo.mantemJunto = true;
    Banda& cab = grupo.cabecalho;
    cab.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 1, LarguraUtil, 0), 1.5);
    cab.adicionaCampo(QStringLiteral("ppMaterial"), QRectF(0, 2, LarguraUtil, 5), QStringLiteral("T04_Material"),
                      Fonte::courier(11, true));
    const double t = 7.5;
    cab.adicionaRotulo(QStringLiteral("ppCabecalho"), QRectF(0, t, LarguraUtil, l), g.linhaTitulos(0), c10);
    cab.adicionaRotulo(QStringLiteral("ppCabecalho2"), QRectF(0, t + l, LarguraUtil, l), g.linhaTitulos(1), c10);
    cab.adicionaRotulo(QStringLiteral("ppRegua"), QRectF(0, t + 2 * l, LarguraUtil, l), g.regua(), c10);
    cab.altura = t + 3 * l + 0.5;

    Banda* det = ppReport1DetailBand1();
    // Two lines per lot: area (3, 1) places the exits on the second line of the entries' column.
    det->altura = 2 * l + 0.3;
    det->adicionaMemo(QStringLiteral("ppLote"), g.area(0), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(1), QStringLiteral("T05_Validade"), c10);
    det->adicionaMemo(QStringLiteral("ppLocal"), g.area(2), QStringLiteral("T05_Local"), c10);
    det->adicionaCampo(QStringLiteral("ppEntradas"), g.area(3), QStringLiteral("T05_Entradas"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppSaidas"), g.area(3, 1), QStringLiteral("T05_Saidas"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(4), QStringLiteral("T05_Saldo"), c10, Alinhamento::Direita);

    Banda& rod = grupo.rodape;
    // A rule over the balance column only, half a unit below the band's top.
    rod.adicionaLinha(QStringLiteral("ppLineTotal"), QRectF(g.esquerda(4), 0.5, g.largura(4), 0), 0.75);
    // the material's balance under the lots', over the entries' column too, which is empty on this line
    rod.adicionaSoma(QStringLiteral("ppTotSaldo"), g.areaDe(3, 4, 0, 1), QStringLiteral("T05_Saldo"),
                     QStringLiteral("ppGroup1"), Fonte::courier(10, true), Alinhamento::Direita);
    // One unit above the sum line, a row for it, and two below.
    rod.altura = 1 + l + 2;
}

void TFormT05_LOTE_Relat1::showEvent(QShowEvent* evento)
{
    TModeloRelatorio::showEvent(evento);
    // Deferred through a zero-delay timer so the focus is set after the show completes and the
    // event loop runs again.
    QTimer::singleShot(0, this, [this] { Protegido::foca(Frame_Material1->frCodBarras); });
}

bool TFormT05_LOTE_Relat1::Validacao()
{
    return Registros::validaLista(*this, [this](TabelaMemoria& t) {
        // With a code typed, lists the lots of the picker's number; with the box empty, passes an
        // empty material. The number is used as the picker holds it, without checking it against
        // the typed code.
        if (!Frame_Material1->frCodBarras->text().trimmed().isEmpty())
            FuncTAB_LOTE::ConsultaLookupLote_LOTE(t, QString::number(Frame_Material1->frNumMaterial->value()), false);
        else
            FuncTAB_LOTE::ConsultaLookupLote_LOTE(t, QString(), false);
    });
}

void TFormT05_LOTE_Relat1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    ppRelator()->texto = QStringLiteral("Relação dos Lotes por Materiais");
    // The quantity format is set just before printing on the three figure fields and the balance
    // sum; a name that is not found is skipped.
    const QString qtd = Movimentos::FormatoQtd();
    for (const char* nome : {"ppEntradas", "ppSaidas", "ppSaldo"})
        if (auto* c = ppReport1.item<Relatorios::Campo>(QString::fromLatin1(nome)))
            c->formato = qtd;
    if (auto* s = ppReport1.item<Relatorios::Soma>(QStringLiteral("ppTotSaldo")))
        s->formato = qtd;
}

void TFormT05_LOTE_Relat1::BotaoVisualizaClick()
{
    // Each output first runs Validacao and stops when it returns false, so the rows are reloaded
    // every time.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TFormT05_LOTE_Relat1::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TFormT05_LOTE_Relat1::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}
