#pragma once
// TGraficoSemestre: what the three semester chart windows share. For one half-year (frAno, frMes) each
// draws one value per month, 0 for a month in which nothing happened, from grouped SQL texts sent as
// "QueryDinamica" into DM->RelMemTable (MEM_Qtd, MEM_Ano, MEM_Mes: one row per month with live items).
// The chart (Chart1, a Qt Charts chart) sits in the detail band of a one-page report under the
// template's page header, which carries the window's title.
//
// A window adds its series in its constructor (adicionaBarras / adicionaLinha) and answers its SQL
// texts (TextosSQL: one per series, in the series' order) and its title (Titulo).
#include "shell/templates/FormModelo_Relatorio.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QGroupBox;
class QLineSeries;
class QScatterSeries;
class QSpinBox;
class QValueAxis;

class TGraficoSemestre : public TModeloRelatorio {
    Q_OBJECT
public:
    // ---- components (objectName = member name) ----
    QGroupBox* GroupBox1;            // " Informe o Período "
    QSpinBox* frAno;                 // the year, 2010 to 2499
    QSpinBox* frMes;                 // the half-year, 1 or 2
    Relatorios::Grafico* Chart1;     // in the detail band

    // A series of the chart: bars (one bar set of the chart's bar series) or a line with square points.
    struct Serie {
        QString nome;
        QBarSet* barras = nullptr;
        QLineSeries* linha = nullptr;
        QScatterSeries* marcas = nullptr;
        QColor cor;
    };
    int contaSeries() const { return int(m_series.size()); }
    // What the chart draws for a series: the month labels and the values of its points, and its colour.
    QStringList rotulosSerie(int serie) const;
    QList<double> valoresSerie(int serie) const;
    QColor corSerie(int serie) const;
    QChart* grafico() const;
    // The value axis: its top and the step between its labels.
    double topoEixo() const;
    double passoEixo() const;
    bool legendaVisivel() const;

    // The first and last day of the chosen half-year.
    QDate InicioSemestre() const;
    QDate FimSemestre() const;
    // The SQL texts of the chosen half-year, one per series, in the order they are sent.
    virtual QStringList TextosSQL() const = 0;
    // The report's title for the chosen half-year.
    virtual QString Titulo() const = 0;

    // Runs the queries and fills the series; false (the failure shown) when the chart cannot be drawn.
    virtual bool MontaGrafico();

    // "text + 'first day' + closing piece + 'last day' + grouping clause".
    static QString TextoSemestre(const QString& texto, const QString& fechamento, const QDate& inicio, const QDate& fim);
    // The month abbreviations, "Jan" to "Dez".
    static QString NomeMes(int mes);
    // A monthly total drawn as a whole number: rounded to the nearest, halves to the even number.
    static qint64 ValorInteiro(const QVariant& valor);

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;   // charts are not exported

public:
    void ppReport1HeaderBand1BeforePrint() override;

protected:
    // alturaDetalhe: the detail band's height (mm); the chart is 185 x 136 mm inside it.
    TGraficoSemestre(const QString& caption, double alturaDetalhe, QWidget* pai = nullptr);

    Serie& adicionaBarras(const QString& nome, const QColor& cor);
    Serie& adicionaLinha(const QString& nome, const QColor& cor);
    void mostraLegenda(bool visivel);
    // The window's extra controls go here, under the period box.
    void adicionaFiltro(QWidget* controle);

    // Refills a series from DM->RelMemTable for the months mesInicial..mesFinal.
    void PreencheSerie(Serie& serie, const QColor& cor, int mesInicial, int mesFinal);

    void showEvent(QShowEvent* evento) override;
    virtual void FormShow();

private:
    void ajustaEixoValores();

    QList<Serie> m_series;
    QBarSeries* m_barras = nullptr;
    QBarCategoryAxis* m_eixoMeses = nullptr;
    QValueAxis* m_eixoValores = nullptr;
    class QVBoxLayout* m_filtros = nullptr;
    bool m_mostrada = false;
};
