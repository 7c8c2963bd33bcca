/*
 * Holds the movement windows' shared helpers: decimal formats read from DM's configured places,
 * the item boxes' limits, the grid columns and the focus-leave hook. It also holds
 * TMovimento_Exclui, which drives a document list through its DefMovimento. The browse window
 * builds the list query from the period and the filter, and opens include and edit panels in its
 * split page. On delete and print, it hands the current row's key to the kind's server call or
 * note window. Subclasses supply the panels and may hook the delete check, the step after the
 * delete and the edit focus.
 */
#include "Movimento.h"

#include "Modelo_RelNot.h"

#include "shell/DataModu.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QFocusEvent>
#include <memory>
#include <QLabel>
#include <QPushButton>

namespace Movimentos {

QString FormatoQtd()
{
    // Without a data module, the format has no decimal places.
    return Formatos::formatoCasas(DM ? DM->vCasasDecQtd : 0);
}

QString FormatoValor()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecVal : 0);
}

void AplicaFormato(TabelaMemoria& vTabela, std::initializer_list<const char*> vCampos, const QString& vFormato)
{
    // Each name is tested before the format is set, so the list may name fields that only some
    // queries return.
    for (const char* c : vCampos) {
        const QString nome = QString::fromLatin1(c);
        if (vTabela.temCampo(nome))
            vTabela.defineFormato(nome, vFormato);
    }
}

namespace {
// Both item boxes share the ceiling of 999999999; only the decimal places and the format differ
// between quantities and values.
void configuraNumero(EditNumero* e, int casas, const QString& formato)
{
    e->defineMaximo(999999999);
    e->defineCasasDecimais(casas);
    e->defineFormato(formato);
}
}

void ConfiguraQtd(EditNumero* vEdit)
{
    configuraNumero(vEdit, DM ? DM->vCasasDecQtd : 0, FormatoQtd());
}

void ConfiguraValor(EditNumero* vEdit)
{
    configuraNumero(vEdit, DM ? DM->vCasasDecVal : 0, FormatoValor());
}

QString TextoData(const QDate& vData)
{
    // An invalid or null date becomes an empty string, which the period parameters read as no
    // date.
    return vData.isValid() ? vData.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

ColunaGrade ColunaMaterial(int vLargura)
{
    // The character floor keeps at least 30 characters of the name visible (20 for the lot below).
    return ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material"), Qt::AlignLeft | Qt::AlignVCenter, vLargura)
        .comPisoCaracteres(30);
}

ColunaGrade ColunaLote(int vLargura)
{
    return ColunaGrade(QStringLiteral("T05_Lote"), QStringLiteral("Lote"), Qt::AlignLeft | Qt::AlignVCenter, vLargura)
        .comPisoCaracteres(20);
}

namespace {

// Watches one control's focus-out; it is parented to the control, so it lives and dies with it.
class ObservaSaida : public QObject {
public:
    ObservaSaida(QWidget* controle, std::function<void()> aoSair)
        : QObject(controle), m_controle(controle), m_aoSair(std::move(aoSair))
    {
        controle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // m_executando blocks a second run while the step is still going, for instance when the
        // step itself moves the focus and causes another focus-out.
        if (objeto == m_controle && evento->type() == QEvent::FocusOut && !m_executando) {
            switch (static_cast<QFocusEvent*>(evento)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::MouseFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                // A hidden or disabled control does not run its step, even when it loses the
                // focus.
                if (m_controle->isVisible() && m_controle->isEnabled()) {
                    m_executando = true;
                    Protegido::executa(m_controle->window(), nullptr, m_aoSair);
                    m_executando = false;
                }
                break;
            default:   // another window or a pop-up took the focus
                break;
            }
        }
        // The event is not swallowed: the control still receives its focus-out.
        return QObject::eventFilter(objeto, evento);
    }

private:
    QWidget* m_controle;
    std::function<void()> m_aoSair;
    bool m_executando = false;
};

}

void AoSair(QWidget* vControle, std::function<void()> aoSair)
{
    // The filter object is owned by the control through its parent, so nothing here keeps or
    // deletes it.
    new ObservaSaida(vControle, std::move(aoSair));
}

}

// ---------------------------------------------------------------------------------------------
// Browse window of a movement document

TMovimento_Exclui::TMovimento_Exclui(const DefMovimento& def, QWidget* pai) : TModeloCadastro(pai), m_def(def)
{
    setObjectName(def.nomeJanela);
    Label1->setText(def.rotuloFiltro);
    DBGrid1->defineColunas(def.colunas);
    AdicionaPeriodo();
    BotaoImprime->show();
    // An empty hint keeps the template's tooltip.
    if (!def.dicaImprime.isEmpty())
        BotaoImprime->setToolTip(def.dicaImprime);
}

void TMovimento_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    // The buttons follow the kind's six rights, applied after the template's own show step.
    AplicaDireitos(m_def.direitoInclui, m_def.direitoAltera, m_def.direitoExclui, m_def.direitoConsulta,
                   m_def.direitoImprime, m_def.direitoConverte);
    DefinePeriodoPadrao(30);
    Protegido::foca(frData1);
}

TParametros TMovimento_Exclui::ParametrosLista(TabelaMemoria* vTabela, const QString& vFiltro) const
{
    TParametros p;
    p.vTabela = vTabela;
    p.vFiltro = vFiltro;
    p.vData1 = Movimentos::TextoData(frData1->data());
    p.vData2 = Movimentos::TextoData(frData2->data());
    return p;
}

void TMovimento_Exclui::BotaoFiltrarClick()
{
    // A bad period stops here before the list is closed, so the grid keeps its earlier rows.
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return;
    TModeloCadastro::BotaoFiltrarClick();
    const TParametros p = ParametrosLista(MemTable1, frFiltro->text().trimmed());
    // The list is closed before the kind's query fills it through the table passed in the
    // parameters.
    MemTable1->fecha();
    m_def.consultaMaster(p);
    ConfiguraGrid();
}

void TMovimento_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(CriaInclusao());
}

void TMovimento_Exclui::BotaoAlteraClick()
{
    // The slot is public and can be called without a click, so a disabled button refuses the edit
    // here.
    if (!BotaoAltera->isEnabled())
        return;
    TModeloCadastro::BotaoAlteraClick();
    TModelo_Altera* painel = CriaAlteracao();
    AbreAlteracaoMovimento(painel);
    FocaAlteracao(painel);
}

void TMovimento_Exclui::FocaAlteracao(TModelo_Altera* painel)
{
    Protegido::foca(painel->frNome);
}

qint64 TMovimento_Exclui::NumeroAtual() const
{
    // Zero stands for no current row, and also for a list without the key column.
    if (!TemLinhaAtual() || !MemTable1->temCampo(m_def.campoChave))
        return 0;
    return MemTable1->comoInteiro(m_def.campoChave);
}

void TMovimento_Exclui::AbreAlteracaoMovimento(TModelo_Altera* painel)
{
    // The guard owns the new panel until MostraPainel takes it. If any step throws, the panel is
    // deleted and the split page closed before the error goes on.
    std::unique_ptr<TModelo_Altera> guarda(painel);
    try {
        painel->vNumero = QString::number(NumeroAtual());
        painel->DSaltera->defineTabela(MemTable1);
        FiltraParaAlteracao(m_def.campoChave);
        MostraPainel(guarda.release());
    } catch (...) {
        // Nothing is left half open: the split page closes and the list is whole again.
        guarda.reset();
        TModeloCadastro::BotaoFecharSplitClick();
        throw;
    }
}

void TMovimento_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(m_def.campoChave);
}

void TMovimento_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    // The kind's check runs before the question and may throw to refuse; a declined question
    // deletes nothing.
    VerificaExclusao();
    const qint64 numero = NumeroAtual();
    // With a question ending in "número %1 ?" and document 57, the user is asked "... número 57
    // ?".
    if (!Confirma(m_def.perguntaExclusao.arg(numero)))
        return;
    m_def.exclui(numero);
    AposExclusao();
}

void TMovimento_Exclui::AposExclusao()
{
    RemoveLinhaAtual();
}

void TMovimento_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // Printing needs a current row; otherwise the message is raised as an error.
    if (!TemLinhaAtual())
        throw ErroVorrelo(QStringLiteral("Não há nota selecionada para ser impressa."));
    std::unique_ptr<TModeloNota> nota(m_def.criaNota());
    // The number is set before exec, so the note previews on its first activation; the window is
    // deleted when exec returns.
    nota->frNumNota->setText(QString::number(NumeroAtual()));
    nota->exec();
}
