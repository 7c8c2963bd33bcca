/*
 * Builds the shared semester chart window: a year and semester box in the template's inner scroll
 * box, and a Qt Charts chart in the detail band of a one-page report. Subclasses add series in
 * their constructor; on Visualiza or Imprime, MontaGrafico sends each text from TextosSQL into
 * DM->RelMemTable and PreencheSerie copies that table's monthly totals into the series with the
 * same index, before the template's own handler runs. Each refill rebuilds the month labels if
 * they changed and rescales the value axis over all series filled so far. Only the first show sets
 * the year to today's.
 */
#include "GraficoSemestre.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/Protegido.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/dataset/Decimal.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/Fontes.h"
#include "platform/widgets/FonteDados.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGroupBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Relatorios;

namespace {
// TextoSemestre appends this after the closing date, so every query ends grouped by year and month
// and returns at most one row per month.
const QString kAgrupamento = QStringLiteral("Group by MEM_Ano, MEM_Mes             ");
// The chart's size in the detail band; the constructor centres it horizontally.
constexpr double LarguraGrafico = 185;
constexpr double AlturaGrafico = 136;

QFont fonteGrafico(double pontos, bool negrito = false)
{
    return qfont(Fonte::arial(pontos, negrito));
}
}  // namespace

TGraficoSemestre::TGraficoSemestre(const QString& caption, double alturaDetalhe, QWidget* pai) : TModeloRelatorio(pai)
{
    setWindowTitle(caption);
    resize(470, 300);

    BotaoVisualiza->setToolTip(QStringLiteral("Visualiza o gráfico na tela."));
    BotaoVisualiza->setAccessibleName(BotaoVisualiza->toolTip());
    BotaoImprime->setToolTip(QStringLiteral("Envia o gráfico para a impressora."));
    BotaoImprime->setAccessibleName(BotaoImprime->toolTip());
    BotaoExcel->setVisible(false);
    BotaoExcel->setEnabled(false);

    // ---- the period ----
    m_filtros = new QVBoxLayout(ScrollBoxInterno);
    m_filtros->setContentsMargins(12, 12, 12, 12);
    m_filtros->setSpacing(10);
    m_filtros->addStretch(1);
    GroupBox1 = new QGroupBox(QStringLiteral(" Informe o Período "), ScrollBoxInterno);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    frAno = new QSpinBox(GroupBox1);
    frAno->setObjectName(QStringLiteral("frAno"));
    // setValue clamps into this range, so FormShow cannot leave a year outside it.
    frAno->setRange(2010, 2499);   // four characters; the control holds its value within the limits
    frAno->setFixedWidth(80);
    frAno->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frMes = new QSpinBox(GroupBox1);
    frMes->setObjectName(QStringLiteral("frMes"));
    // InicioSemestre and FimSemestre map 1 to January–June and any other value to July–December.
    frMes->setRange(1, 2);
    frMes->setValue(1);
    frMes->setFixedWidth(56);
    frMes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* h = new QHBoxLayout(GroupBox1);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(8);
    auto* lAno = new QLabel(QStringLiteral("Ano"), GroupBox1);
    lAno->setBuddy(frAno);
    auto* lMes = new QLabel(QStringLiteral("Semestre"), GroupBox1);
    lMes->setBuddy(frMes);
    h->addStretch(1);
    h->addWidget(lAno);
    h->addWidget(frAno);
    h->addSpacing(16);
    h->addWidget(lMes);
    h->addWidget(frMes);
    h->addStretch(1);
    GroupBox1->setMinimumWidth(320);
    m_filtros->addWidget(GroupBox1, 0, Qt::AlignHCenter);
    // The stretches above and below keep the period box centred vertically; adicionaFiltro inserts
    // before this last one.
    m_filtros->addStretch(1);
    setTabOrder(frAno, frMes);

    // ---- the report: one page, the chart in the detail band ----
    ppReport1.limitePaginas = 1;
    Banda* det = ppReport1DetailBand1();
    det->altura = alturaDetalhe;
    // Centred by its left edge: with a usable width of 200 the chart starts at (200 - 185) / 2 =
    // 7.5.
    Chart1 = det->adicionaGrafico(QStringLiteral("Chart1"),
                                  QRectF((LarguraUtil - LarguraGrafico) / 2, 4, LarguraGrafico, AlturaGrafico));
    QChart* g = Chart1->grafico();
    g->setTheme(QChart::ChartThemeLight);
    g->setBackgroundBrush(Qt::white);
    g->setBackgroundPen(QPen(QColor(190, 190, 190), 0.8));
    g->setBackgroundRoundness(0);
    g->setPlotAreaBackgroundVisible(false);
    g->setTitle(QString());
    g->setMargins(QMargins(8, 10, 14, 8));
    // the axis labels as the other figures read: "1.400.000.000.000"
    g->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Without localized numbers the locale set above would not apply to the axis labels.
    g->setLocalizeNumbers(true);
    // Hidden until a subclass calls mostraLegenda(true).
    g->legend()->setVisible(false);
    g->legend()->setAlignment(Qt::AlignBottom);
    g->legend()->setFont(fonteGrafico(10));
    g->legend()->setLabelColor(Qt::black);

    m_eixoMeses = new QBarCategoryAxis;
    m_eixoMeses->setLabelsFont(fonteGrafico(10));
    m_eixoMeses->setLabelsColor(Qt::black);
    m_eixoMeses->setGridLineVisible(false);
    m_eixoMeses->setLinePen(QPen(QColor(90, 90, 90), 1));
    g->addAxis(m_eixoMeses, Qt::AlignBottom);

    m_eixoValores = new QValueAxis;
    m_eixoValores->setLabelFormat(QStringLiteral("%.0f"));   // whole numbers, with thousands separators
    m_eixoValores->setLabelsFont(fonteGrafico(9));
    m_eixoValores->setLabelsColor(Qt::black);
    // Ticks anchored at 0 with interval 1 over 0..1 are only starting values; ajustaEixoValores
    // replaces interval and range on every fill.
    m_eixoValores->setTickType(QValueAxis::TicksDynamic);
    m_eixoValores->setTickAnchor(0);
    m_eixoValores->setTickInterval(1);
    m_eixoValores->setMinorTickCount(0);
    m_eixoValores->setRange(0, 1);
    QPen grade(QColor(150, 150, 150), 1, Qt::DotLine, Qt::RoundCap);
    m_eixoValores->setGridLinePen(grade);
    m_eixoValores->setLinePen(QPen(QColor(90, 90, 90), 1, Qt::SolidLine, Qt::RoundCap));
    g->addAxis(m_eixoValores, Qt::AlignLeft);

}

QChart* TGraficoSemestre::grafico() const { return Chart1->grafico(); }

void TGraficoSemestre::adicionaFiltro(QWidget* controle)
{
    // Filters match the period box's minimum width, and inserting before the trailing stretch
    // keeps them below the box in the order they were added.
    controle->setMinimumWidth(GroupBox1->minimumWidth());
    m_filtros->insertWidget(m_filtros->count() - 1, controle, 0, Qt::AlignHCenter);
}

TGraficoSemestre::Serie& TGraficoSemestre::adicionaBarras(const QString& nome, const QColor& cor)
{
    QChart* g = grafico();
    // Every bar series shares one QBarSeries, created and attached on the first call; each call
    // only appends a bar set, so bars of different series stand side by side per month.
    if (!m_barras) {
        m_barras = new QBarSeries;
        m_barras->setBarWidth(0.72);
        m_barras->setLabelsVisible(false);   // no value labels on the bars
        g->addSeries(m_barras);
        m_barras->attachAxis(m_eixoMeses);
        m_barras->attachAxis(m_eixoValores);
    }
    Serie s;
    s.nome = nome;
    s.cor = cor;
    s.barras = new QBarSet(nome);
    s.barras->setColor(cor);
    s.barras->setBorderColor(cor.darker(140));
    s.barras->setLabelFont(fonteGrafico(8));
    m_barras->append(s.barras);
    m_series.append(s);
    return m_series.last();
}

TGraficoSemestre::Serie& TGraficoSemestre::adicionaLinha(const QString& nome, const QColor& cor)
{
    QChart* g = grafico();
    Serie s;
    s.nome = nome;
    s.cor = cor;
    // A line is two chart series, the line and a scatter of square markers, both on the same month
    // and value axes; PreencheSerie fills them with the same points.
    s.linha = new QLineSeries;
    s.linha->setName(nome);
    s.linha->setPen(QPen(cor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g->addSeries(s.linha);
    s.linha->attachAxis(m_eixoMeses);
    s.linha->attachAxis(m_eixoValores);
    // the square points over the line
    s.marcas = new QScatterSeries;
    s.marcas->setName(nome);
    s.marcas->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    s.marcas->setMarkerSize(9);
    s.marcas->setColor(cor);
    s.marcas->setBorderColor(cor.darker(150));
    g->addSeries(s.marcas);
    s.marcas->attachAxis(m_eixoMeses);
    s.marcas->attachAxis(m_eixoValores);
    m_series.append(s);
    return m_series.last();
}

void TGraficoSemestre::mostraLegenda(bool visivel)
{
    grafico()->legend()->setVisible(visivel);
}

bool TGraficoSemestre::legendaVisivel() const { return grafico()->legend()->isVisible(); }

// ---------------------------------------------------------------------------------------------
void TGraficoSemestre::showEvent(QShowEvent* evento)
{
    TModeloRelatorio::showEvent(evento);
    // m_mostrada makes FormShow run once, so showing the window again keeps the period the user
    // chose.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TGraficoSemestre::FormShow()
{
    frAno->setValue(Relogio::hoje().year());   // held within 2010..2499
    frMes->setFocus();
    frMes->selectAll();
}

QDate TGraficoSemestre::InicioSemestre() const
{
    // Year 2024, semester 2 gives 2024-07-01 here and 2024-12-31 from FimSemestre.
    return QDate(frAno->value(), frMes->value() == 1 ? 1 : 7, 1);
}

QDate TGraficoSemestre::FimSemestre() const
{
    return frMes->value() == 1 ? QDate(frAno->value(), 6, 30) : QDate(frAno->value(), 12, 31);
}

QString TGraficoSemestre::TextoSemestre(const QString& texto, const QString& fechamento, const QDate& inicio, const QDate& fim)
{
    // Dates are quoted in ISO form: TextoSemestre("... between ", " and ", 2024-01-01, 2024-06-30)
    // yields "... between '2024-01-01' and '2024-06-30'" followed by the grouping clause.
    const auto dia = [](const QDate& d) { return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''); };
    return texto + dia(inicio) + fechamento + dia(fim) + kAgrupamento;
}

QString TGraficoSemestre::NomeMes(int mes)
{
    static const char* const nomes[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    // Any month outside 1..12 gives an empty label.
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nomes[mes - 1]) : QString();
}

qint64 TGraficoSemestre::ValorInteiro(const QVariant& valor)
{
    // A missing or SQL-null total counts as 0.
    if (!valor.isValid() || valor.isNull())
        return 0;
    Decimal d;
    // A Decimal keeps its exact value; any other type goes through double first.
    if (valor.userType() == qMetaTypeId<Decimal>()) {
        d = valor.value<Decimal>();
    } else {
        const double v = valor.toDouble();
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)   // no month reaches it; drawn at the chart's edge
            return std::isfinite(v) && v < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        d = Decimal::deDouble(v);
    }
    // halves to the even number, on the exact value
    constexpr __int128 escala = __int128(Decimal::Escala) * Decimal::Escala;
    const __int128 e = d.bruto();
    __int128 q = e / escala;
    __int128 r = e % escala;
    // C++ division truncates toward zero; this turns it into floor so r lies in 0..escala-1. For
    // -2.5: q -2, r -half becomes q -3, r +half; a half with odd q rounds up to -2.
    if (r < 0) {
        r += escala;
        --q;
    }
    // 2.5 stays 2, 3.5 becomes 4, 2.6 becomes 3.
    if (2 * r > escala || (2 * r == escala && (q % 2 != 0)))
        ++q;
    return qint64(std::clamp<__int128>(q, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

// ---------------------------------------------------------------------------------------------
bool TGraficoSemestre::MontaGrafico()
{
    const QDate inicio = InicioSemestre();
    const int mesInicial = inicio.month();
    // Six months: semester 1 covers 1..6, semester 2 covers 7..12.
    const int mesFinal = mesInicial + 5;
    const QStringList textos = TextosSQL();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TabelaMemoria& rel = DM->RelMemTable;
        // The table is closed before each run and rebound to DataSource1, which the pipeline then
        // reads.
        rel.fecha();
        DataSource1->defineTabela(&rel);
        // Texts and series pair by index; extra texts or extra series are skipped, so such a
        // series keeps its previous points.
        for (int i = 0; i < textos.size() && i < m_series.size(); ++i) {
            // Each query overwrites the table, so the series must read it before the next text
            // runs.
            FuncSIS_FERR::QueryDinamica_FERR(rel, textos.at(i));
            PreencheSerie(m_series[i], m_series[i].cor, mesInicial, mesFinal);
        }
        ppDBPipeline1.defineFonte(DataSource1);
        return true;
    } catch (...) {
        const QString texto = Protegido::textoDe(std::current_exception());
        CursorNormal();
        Protegido::mostraErro(texto, this);
        Protegido::foca(BotaoVisualiza);
        return false;
    }
}

void TGraficoSemestre::PreencheSerie(Serie& serie, const QColor& cor, int mesInicial, int mesFinal)
{
    QChart* g = grafico();
    // The chart carries no title; the report's page header shows Titulo instead.
    g->setTitle(QString());
    if (serie.barras)
        serie.barras->remove(0, serie.barras->count());
    if (serie.linha)
        serie.linha->clear();
    if (serie.marcas)
        serie.marcas->clear();

    // The month's total by its number. The grouped query answers the months in ascending order; taking
    // them by number draws the same chart and does not depend on that order.
    const TabelaMemoria& rel = DM->RelMemTable;
    QHash<int, qint64> porMes;
    // A closed table leaves every month at 0.
    if (rel.aberta())
        for (int i = 0; i < rel.contaRegistros(); ++i) {
            bool ok = false;
            // MEM_Mes is read as trimmed text; a row whose month is not a number is skipped, and
            // for a repeated month the first row wins.
            const int mes = rel.valorEm(i, u"MEM_Mes").toString().trimmed().toInt(&ok);
            if (ok && !porMes.contains(mes))
                porMes.insert(mes, ValorInteiro(rel.valorEm(i, u"MEM_Qtd")));
        }

    QStringList rotulos;
    // Every month of the semester gets a point, 0 when the table had none; x is the month's
    // position, so in semester 2 July is x 0 and "Jul".
    for (int m = mesInicial; m <= mesFinal; ++m) {
        const double v = double(porMes.value(m, 0));
        rotulos << NomeMes(m);
        const double x = m - mesInicial;
        if (serie.barras)
            serie.barras->append(v);
        if (serie.linha)
            serie.linha->append(x, v);
        if (serie.marcas)
            serie.marcas->append(x, v);
    }
    serie.cor = cor;
    if (serie.barras) {
        serie.barras->setColor(cor);
        serie.barras->setBorderColor(cor.darker(140));
    }
    if (serie.linha) {
        QPen p = serie.linha->pen();
        p.setColor(cor);
        serie.linha->setPen(p);
    }
    if (serie.marcas) {
        serie.marcas->setColor(cor);
        serie.marcas->setBorderColor(cor.darker(150));
    }
    // Labels are replaced only when they differ, so refilling a second series does not reset the
    // axis.
    if (m_eixoMeses->categories() != rotulos) {
        m_eixoMeses->clear();
        m_eixoMeses->append(rotulos);
    }
    if (serie.linha)
        m_eixoMeses->setRange(rotulos.first(), rotulos.last());
    ajustaEixoValores();
}

// Whole-number labels, at least 1 apart: a step of 1, 2 or 5 times a power of ten giving about
// eight intervals, the top one step above the highest point.
void TGraficoSemestre::ajustaEixoValores()
{
    // Starting both at 0 keeps 0 inside the axis even when every value is positive or every value
    // negative.
    double maximo = 0, minimo = 0;
    for (int s = 0; s < m_series.size(); ++s)
        for (double v : valoresSerie(s)) {
            maximo = std::max(maximo, v);
            minimo = std::min(minimo, v);
        }
    const double amplitude = std::max(1.0, maximo - minimo);
    double passo = 1;
    // Worked case: highest 1234, lowest 0 gives amplitude 1234, raw step 154.25, power 100, f
    // 1.5425, so the step is 200 and the top 200 × (6 + 1) = 1400.
    const double bruto = amplitude / 8;
    if (bruto > 1) {
        const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
        const double f = bruto / potencia;
        passo = (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * potencia;
    }
    // A maximum on a step gets one more: 1400 with step 200 gives 1600; all-zero data gives a top
    // of one step.
    const double topo = maximo > 0 ? passo * (std::floor(maximo / passo) + 1) : passo;
    // A lowest value of -150 with step 200 gives a base of -200.
    double base = minimo < 0 ? -passo * (std::floor(-minimo / passo) + 1) : 0;
    // a line's square points at 0 are drawn whole: the axis starts a little below its first label
    bool temLinha = false;
    for (const Serie& s : m_series)
        temLinha = temLinha || s.linha;
    // With a line and no negatives the base drops 4% of a step, -8 for step 200, so markers at 0
    // are not cut.
    if (temLinha && minimo >= 0)
        base = -passo * 0.04;
    m_eixoValores->setTickInterval(passo);
    m_eixoValores->setRange(base, topo);
}

double TGraficoSemestre::topoEixo() const { return m_eixoValores->max(); }
double TGraficoSemestre::passoEixo() const { return m_eixoValores->tickInterval(); }

QStringList TGraficoSemestre::rotulosSerie(int serie) const
{
    if (serie < 0 || serie >= m_series.size())
        return {};
    const Serie& s = m_series.at(serie);
    // The labels are the first n month categories, n being the series' point count.
    const int n = s.barras ? s.barras->count() : s.linha ? int(s.linha->count()) : 0;
    return m_eixoMeses->categories().mid(0, n);
}

QList<double> TGraficoSemestre::valoresSerie(int serie) const
{
    QList<double> r;
    if (serie < 0 || serie >= m_series.size())
        return r;
    const Serie& s = m_series.at(serie);
    // Bars give their set's values and a line its points' y; the marker series is not read.
    if (s.barras)
        for (int i = 0; i < s.barras->count(); ++i)
            r << s.barras->at(i);
    else if (s.linha)
        for (const QPointF& p : s.linha->points())
            r << p.y();
    return r;
}

QColor TGraficoSemestre::corSerie(int serie) const
{
    if (serie < 0 || serie >= m_series.size())
        return {};
    const Serie& s = m_series.at(serie);
    // A bar series reports its set's colour, a line its pen's.
    return s.barras ? s.barras->color() : s.linha ? s.linha->pen().color() : QColor();
}

// ---------------------------------------------------------------------------------------------
void TGraficoSemestre::BotaoVisualizaClick()
{
    // The template's preview runs only after the chart was built; on failure nothing opens.
    if (MontaGrafico())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TGraficoSemestre::BotaoImprimeClick()
{
    if (MontaGrafico())
        TModeloRelatorio::BotaoImprimeClick();
}

void TGraficoSemestre::BotaoExcelClick()
{
}

void TGraficoSemestre::ppReport1HeaderBand1BeforePrint()
{
    // The header text takes the window's title for the chosen period before the template prints
    // the header.
    ppRelator()->texto = Titulo();
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}
