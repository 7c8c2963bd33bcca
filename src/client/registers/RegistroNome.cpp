/*
 * Implements the generic windows of a number, name and deactivation register, each driven by a
 * DefRegistroNome whose function pointers do the checks, query, save and delete. The browse window
 * fills MemTable1 through def.consulta and opens the include panel, edit panel and list report
 * through its pure virtual factories. Both panels save by calling def.valida and then def.grava on
 * their table, so a failed check throws before anything is sent. The list report's Validacao and
 * layout come from the Registros helpers. Every window keeps only a reference to the definition,
 * so the DefRegistroNome must outlive the windows built from it.
 */
#include "RegistroNome.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Relatorios::Alinhamento;
using Relatorios::Banda;
using Relatorios::Campo;
using Relatorios::Fonte;
using Relatorios::GradeColunas;
using Relatorios::Grupo;

namespace Registros {

void exigeRegistros(const TabelaMemoria& tabela)
{
    // A closed table gets the same "no records" message as an empty one, so a query that left the
    // table closed is rejected too.
    if (!tabela.aberta() || tabela.vazia())
        throw ErroVorrelo(semRegistros());
}

void cursorEspera()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

bool validaLista(TModeloRelatorio& janela, const std::function<void(TabelaMemoria&)>& consulta)
{
    // The catch only restores the cursor and rethrows, so Protegido::executa still sees the
    // failure and answers False. On success the wait cursor is left set here.
    return Protegido::executa(&janela, janela.BotaoVisualiza, [&] {
        try {
            cursorEspera();
            // The table is closed before the query, so a query that does not load it leaves it
            // closed and exigeRegistros rejects it. Otherwise the previous report's rows could
            // still be printed.
            DM->RelMemTable.fecha();
            janela.DataSource1->defineTabela(&DM->RelMemTable);
            consulta(DM->RelMemTable);
            exigeRegistros(DM->RelMemTable);
            // The report's pipeline is bound to the source only after exigeRegistros has passed.
            janela.ppDBPipeline1.defineFonte(janela.DataSource1);
        } catch (...) {
            TModeloRelatorio::CursorNormal();
            throw;
        }
    });
}

QLabel* montaListaNomes(TModeloRelatorio& janela, const QString& rotulo, const QString& cabecalho,
                        const QString& nomeMemo, const QString& campo)
{
    // The stretches above and below the caption centre it vertically in the filter area.
    auto* v = new QVBoxLayout(janela.ScrollBoxInterno);
    auto* label = new QLabel(rotulo, janela.ScrollBoxInterno);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    QFont negrito = label->font();
    negrito.setBold(true);
    label->setFont(negrito);
    v->addStretch(1);
    v->addWidget(label);
    v->addStretch(1);

    const Fonte c10 = Fonte::courier(10);
    const QString regua(39, QLatin1Char('-'));
    // The grid is built from the rule's text and font, and every area below comes from it, so the
    // heading, the rule and the memo share one width.
    const GradeColunas g(regua, c10);
    Banda* cab = janela.ppReport1HeaderBand1();
    const double topo = TModeloRelatorio::AlturaCabecalho + 1;
    cab->adicionaRotulo(QStringLiteral("ppCabecalho"), g.area(0, 0, topo), cabecalho, c10, Alinhamento::Centro);
    cab->adicionaRotulo(QStringLiteral("ppRegua"), g.area(0, 1, topo), regua, c10);
    // Row 0 holds the heading and row 1 the rule. The band is two line heights below topo, plus
    // one.
    cab->altura = topo + 2 * g.alturaLinha() + 1;
    Banda* det = janela.ppReport1DetailBand1();
    det->altura = g.alturaLinha();
    det->adicionaMemo(nomeMemo, g.area(0), campo, c10);
    return label;
}

void executaModal(QDialog* janela)
{
    // The unique_ptr owns the dialog, so it is deleted when exec returns or throws.
    std::unique_ptr<QDialog> dono(janela);
    janela->exec();
}

}

// ---------------------------------------------------------------------------------------------
// Include panel

TRegistroNome_Inclui::TRegistroNome_Inclui(const DefRegistroNome& def, QWidget* pai) : TModelo_Inclui(pai), m_def(def)
{
    setObjectName(def.prefixoJanela + QStringLiteral("_Inclui"));
    MemTable1->defineCampos({{def.campoChave, TipoCampo::Inteiro, 0, {}, {}, {}},
                             {def.campoNome, TipoCampo::Texto, 30, {}, {}, {}},
                             {def.campoDesativado, TipoCampo::Booleano, 0, {}, {}, {}}});
    Label3->setText(def.rotuloNome);
    frNome->defineCampo(def.campoNome);
    frNome->defineMaximoCaracteres(0);   // the field's 30 characters
    setTabOrder(frNome, BotaoOK);
    DefineTamanhoProjeto(460, 150);
}

void TRegistroNome_Inclui::Salva()
{
    // valida throws on the first failed check, so grava never runs for an invalid row.
    m_def.valida(*MemTable1);
    m_def.grava(*MemTable1);
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TRegistroNome_Altera::TRegistroNome_Altera(const DefRegistroNome& def, QWidget* pai) : TModelo_Altera(pai), m_def(def)
{
    setObjectName(def.prefixoJanela + QStringLiteral("_Altera"));
    Label3->setText(def.rotuloNome);
    frNome->defineCampo(def.campoNome);
    frNome->defineMaximoCaracteres(30);
    frNumero->defineCampo(def.campoChave);
    frDesativado = new CaixaMarcacao(QStringLiteral("Desativado"));
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    // The checkbox is bound to the edit panel's data source, so ticking it writes campoDesativado
    // into the row that grava sends.
    frDesativado->vincula(DSaltera, def.campoDesativado);
    AdicionaCampo(frDesativado);
    setTabOrder(frNome, BotaoOK);
    DefineTamanhoProjeto(460, 180);
}

void TRegistroNome_Altera::Salva()
{
    m_def.valida(*TabelaRegistro());
    m_def.grava(*TabelaRegistro());
}

// ---------------------------------------------------------------------------------------------
// List report

TRegistroNome_Relat1::TRegistroNome_Relat1(const DefRegistroNome& def, QWidget* pai) : TModeloRelatorio(pai), m_def(def)
{
    setObjectName(def.prefixoJanela + QStringLiteral("_Relat1"));
    setWindowTitle(def.legendaRelatorio);
    Label1 = Registros::montaListaNomes(*this, def.rotuloRelatorio, def.cabecalhoRelatorio, QStringLiteral("ppNome"),
                                        def.campoNome);
}

bool TRegistroNome_Relat1::Validacao()
{
    // The report passes an empty filter and false as the query's third argument. The browse window
    // passes its filter text and true.
    return Registros::validaLista(*this, [this](TabelaMemoria& t) { m_def.consulta(t, QString(), false); });
}

void TRegistroNome_Relat1::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // The base call runs first, then the register's title replaces the report's title text.
    ppRelator()->texto = m_def.tituloRelatorio;
}

void TRegistroNome_Relat1::BotaoVisualizaClick()
{
    // Preview, print and Excel each rerun Validacao, so every output comes from a fresh query. The
    // base action runs only when that query brought rows.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TRegistroNome_Relat1::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TRegistroNome_Relat1::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}

// ---------------------------------------------------------------------------------------------
// Browse window

TRegistroNome_Exclui::TRegistroNome_Exclui(const DefRegistroNome& def, QWidget* pai) : TModeloCadastro(pai), m_def(def)
{
    setObjectName(def.prefixoJanela + QStringLiteral("_Exclui"));
    Label1->setText(def.rotuloFiltro);
    DBGrid1->defineColunas({ColunaGrade(def.campoNome, def.rotuloNome, Qt::AlignCenter)});
    BotaoImprime->show();
    BotaoImprime->setToolTip(def.dicaImprime);
}

void TRegistroNome_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    AplicaDireitos(m_def.direitoInclui, m_def.direitoAltera, m_def.direitoExclui, m_def.direitoConsulta,
                   m_def.direitoImprime);
    Protegido::foca(frFiltro);
}

void TRegistroNome_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    MemTable1->fecha();
    // Closing first means that a query which loads nothing leaves the grid over a closed table,
    // not over the previous filter's rows.
    m_def.consulta(*MemTable1, frFiltro->text(), true);
    ConfiguraGrid();
}

void TRegistroNome_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(CriaInclusao());
}

void TRegistroNome_Exclui::BotaoAlteraClick()
{
    // The slot does nothing while the button is disabled, so a direct call gets no further than a
    // click would.
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    AbreAlteracao(CriaAlteracao(), m_def.campoChave);
}

void TRegistroNome_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(m_def.campoChave);
}

void TRegistroNome_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    // The key is read from the current row before it is removed. If exclui throws,
    // RemoveLinhaAtual is skipped and the row stays.
    m_def.exclui(MemTable1->comoInteiro(m_def.campoChave));
    RemoveLinhaAtual();
}

void TRegistroNome_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // The report window is shown modally and freed when it closes.
    Registros::executaModal(CriaRelatorio());
}
