/*
 * Builds the shared window of the printed document notes: one number field whose look-up button
 * (or F3) fills it from the kind's query window, and report buttons that each pass through
 * Validacao before the template previews, prints or exports. Validacao reloads DM->RelMemTable for
 * the number through the subclass's CarregaLinhas and ProcessaLinhas. The header band then reads
 * the band's current row, or that table, to write the title with its document part. The first
 * activation, real or stood in for by the first show, previews at once when a caller left a number
 * above 0 in the field.
 */
#include "Modelo_RelNot.h"

#include "shell/DataModu.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/FormModal_Consultas1.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Relatorios;

TModeloNota::TModeloNota(const DefNota& def, QWidget* pai) : TModeloRelatorio(pai), m_def(def)
{
    setObjectName(m_def.objeto);
    setWindowTitle(m_def.legenda);
    resize(420, 260);

    auto* fora = new QVBoxLayout(ScrollBoxInterno);
    GroupBox1 = new QGroupBox(m_def.grupoNumero, ScrollBoxInterno);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* h = new QHBoxLayout(GroupBox1);
    h->setContentsMargins(10, 6, 10, 10);
    frNumNota = new EditTexto(EditTexto::Caixa::Normal, 10, GroupBox1);
    frNumNota->setObjectName(QStringLiteral("frNumNota"));
    frNumNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frNumNota->setFixedWidth(150);
    // The look-up button sits inside the line edit as a trailing action, so a click and the F3
    // shortcut below both trigger the same action.
    frNumNotaBotao = frNumNota->addAction(ComponentesModelo::icone(QStringLiteral("filtrar")), QLineEdit::TrailingPosition);
    frNumNotaBotao->setObjectName(QStringLiteral("frNumNotaBotao"));
    frNumNotaBotao->setToolTip(m_def.dicaConsulta);
    frNumNota->setToolTip(m_def.dicaConsulta);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), frNumNota);
    // WidgetShortcut makes F3 open the look-up only while the number field has the focus.
    f3->setContext(Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, frNumNotaBotao, &QAction::trigger);
    // Protegido::executa runs the look-up guarded: a failure is shown as an error and the focus
    // returns to frNumNota.
    connect(frNumNotaBotao, &QAction::triggered, this,
            [this] { Protegido::executa(this, frNumNota, [this] { frNumNotaButtonClick(); }); });
    h->addWidget(frNumNota);
    fora->addStretch(1);
    fora->addWidget(GroupBox1, 0, Qt::AlignHCenter);
    fora->addStretch(1);
    setTabOrder(frNumNota, BotaoVisualiza);
    frNumNota->setFocus();

    // The note's date takes the place of the print date; the page number stays below it.
    if (auto* data = ppReport1.item<VariavelSistema>(QStringLiteral("ppReport1Calc2")))
        data->visivel = false;
}

TModeloNota::~TModeloNota() = default;

// Only plain digits pass: " 0042 " gives 42, while "12a" or "-5" gives 0. More than 18 digits also
// gives 0, since any 18-digit figure fits a qint64 and a 19-digit one may not.
qint64 TModeloNota::LeNumero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return 0;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return t.toLongLong();
}

qint64 TModeloNota::NumeroNota() const
{
    return LeNumero(frNumNota->text());
}

QString TModeloNota::FormatoQtd()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecQtd : 0);
}

QString TModeloNota::FormatoVal()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecVal : 0);
}

void TModeloNota::DefineFormato(const QString& item, const QString& formato)
{
    if (auto* c = ppReport1.item<Campo>(item))
        c->formato = formato;
    else if (auto* s = ppReport1.item<Soma>(item))
        s->formato = formato;
}

GradeColunas TModeloNota::MontaCabecalho(const std::vector<Coluna>& colunas)
{
    // Every width is counted in Courier 10 characters, and passo is one character's width. A recuo
    // of 2 moves the heading two characters right and leaves CaracteresLinha - 2 characters for
    // the columns.
    const Fonte c10 = Fonte::courier(10);
    const double passo = Metricas::de(c10).larguraCaractere();
    const double recuo = m_def.recuo * passo;
    const GradeColunas g(colunas, CaracteresLinha - int(m_def.recuo), c10, recuo);
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    cab->adicionaCampo(QStringLiteral("ppData"), QRectF(LarguraUtil - 70, 1, 70, 4.2), m_def.campoData,
                       c10.comNegrito(), Alinhamento::Direita, QStringLiteral("dd/mm/yyyy"));
    double y = AlturaCabecalho + 0.6;
    // The party's label takes its length plus one character, so "Centro de Custo:" (16) takes 17.
    // The bold party field fills the rest of the line, and the heading then starts one line plus
    // 1.2 lower.
    if (!m_def.rotuloParte.isEmpty()) {
        const double largura = (m_def.rotuloParte.size() + 1) * passo;
        cab->adicionaRotulo(QStringLiteral("ppRotuloParte"), QRectF(0, y, largura, l), m_def.rotuloParte,
                            c10.comNegrito());
        cab->adicionaCampo(QStringLiteral("ppParte"), QRectF(largura, y, LarguraUtil - largura, l), m_def.campoParte,
                           c10.comNegrito());
        y += l + 1.2;
    }
    cab->adicionaRotulo(QStringLiteral("ppCabec"), QRectF(recuo, y, LarguraUtil - recuo, l), g.titulos(), c10);
    cab->adicionaRotulo(QStringLiteral("ppRegua"), QRectF(recuo, y + l, LarguraUtil - recuo, l), g.regua(), c10);
    // The band grows to hold the heading and its rule, which take two line heights below y.
    cab->altura = y + 2 * l + 0.6;
    return g;
}

void TModeloNota::showEvent(QShowEvent* evento)
{
    TModeloRelatorio::showEvent(evento);
    // Should the window system not report the activation, the first show stands in for it.
    if (!m_ativado)
        QTimer::singleShot(0, this, [this] {
            // Both conditions are checked again because a real activation, or a close, may come
            // before the queued call runs.
            if (!m_ativado && isVisible())
                ExecutaPasso([this] { FormActivate(); });
        });
}

void TModeloNota::FormActivate()
{
    TModeloRelatorio::FormActivate();
    // Only the first activation previews; later activations leave the note as it is.
    if (m_ativado)
        return;
    m_ativado = true;
    if (NumeroNota() > 0)
        BotaoVisualizaClick();
}

void TModeloNota::frNumNotaButtonClick()
{
    {
        std::unique_ptr<TFormModal_Consultas1> consulta = CriaConsulta();
        if (consulta) {
            consulta->exec();
            // Only a chosen row changes the field; closing the look-up without a choice keeps the
            // number already typed.
            if (consulta->TemEscolha())
                frNumNota->setText(QString::number(consulta->MemTable1->comoInteiro(CampoConsulta())));
        }
    }
    Protegido::foca(frNumNota);
}

bool TModeloNota::Validacao()
{
    return Protegido::executa(this, frNumNota, [this] {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const qint64 numero = NumeroNota();
            // Zero covers an empty field, letters and any number not above 0, and all of them are
            // turned away with the kind's missing-number text.
            if (numero <= 0)
                throw ErroVorrelo(m_def.msgSemNumero);
            TabelaMemoria& rel = DM->RelMemTable;
            // The shared table is closed and unfiltered before it is bound and loaded, so rows or
            // a filter left by another report do not carry into this note.
            rel.fecha();
            rel.limpaFiltro();
            DataSource1->defineTabela(&rel);
            CarregaLinhas(numero);
            // A table the subclass left closed and one with no rows both mean the number has no
            // document.
            if (!rel.aberta() || rel.vazia())
                throw ErroVorrelo(m_def.msgInexistente);
            ProcessaLinhas();
            // The table returns to its first row before the formats and the pipeline take it.
            rel.primeiro();
            AplicaFormatos();
            ppDBPipeline1.defineFonte(DataSource1);
        } catch (...) {
            // The cursor is restored before rethrowing, so the guard shows the error with a normal
            // cursor and refocuses frNumNota.
            CursorNormal();
            throw;
        }
    });
}

void TModeloNota::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // For number 42, the title reads the kind's prefix followed by "000042".
    QString titulo = m_def.prefixoTitulo + Formatos::formataNumero(double(NumeroNota()), QStringLiteral("000000"));
    if (!m_def.prefixoDocumento.isEmpty()) {
        QString documento;
        // While a page prints, the band's current row supplies the document field. Otherwise the
        // shared table's current row does, provided the table has that field.
        if (const ContextoBanda* c = contextoBanda(); c && c->linha >= 0)
            documento = c->texto(m_def.campoDocumento);
        else if (DM->RelMemTable.aberta() && !DM->RelMemTable.vazia() && DM->RelMemTable.temCampo(m_def.campoDocumento))
            documento = DM->RelMemTable.comoTexto(m_def.campoDocumento);
        // A blank document field leaves the title without the document part.
        if (!documento.trimmed().isEmpty())
            titulo += m_def.prefixoDocumento + documento;
    }
    ppRelator()->texto = titulo;
}

void TModeloNota::BotaoVisualizaClick()
{
    // Each button runs only when Validacao succeeds; on failure the guard has already shown the
    // message.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TModeloNota::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TModeloNota::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}
