#include "CenaGrafico.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>

namespace Relatorios {

namespace {
// Chart texts are laid out in 96-dpi scene pixels; a point size would be resolved again against the
// resolution of the page device (1200 dpi for a PDF) and come out many times too large. Pixel sizes
// scale with the page instead.
QFont emPixels(QFont f) {
    if (f.pointSizeF() > 0) f.setPixelSize(std::max(1, qRound(f.pointSizeF() * 96.0 / 72.0)));
    return f;
}
}  // namespace

Grafico::Cena::Cena() = default;
Grafico::Cena::~Cena() = default;   // the scene deletes the chart

QChart* Grafico::Cena::grafico() {
    if (!m_grafico) {
        m_grafico = new QChart;
        m_grafico->setAnimationOptions(QChart::NoAnimation);
        m_grafico->setBackgroundRoundness(0);
        m_grafico->setDropShadowEnabled(false);
        cena.addItem(m_grafico);
    }
    return m_grafico;
}

void Grafico::Cena::pinta(QPainter& p, const QRectF& alvo, const QSizeF& tamanhoMm) {
    QChart* g = grafico();
    g->setTitleFont(emPixels(g->titleFont()));
    if (g->legend()) g->legend()->setFont(emPixels(g->legend()->font()));
    for (QAbstractAxis* a : g->axes()) {
        a->setLabelsFont(emPixels(a->labelsFont()));
        a->setTitleFont(emPixels(a->titleFont()));
    }
    for (QAbstractSeries* s : g->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s))
            for (QBarSet* set : b->barSets()) set->setLabelFont(emPixels(set->labelFont()));

    const QRectF geometria(0, 0, tamanhoMm.width() / 25.4 * 96.0, tamanhoMm.height() / 25.4 * 96.0);
    g->setGeometry(geometria);
    cena.setSceneRect(geometria);
    QCoreApplication::sendPostedEvents();
    if (g->layout()) g->layout()->activate();
    QCoreApplication::sendPostedEvents();
    p.save();
    cena.render(&p, alvo, geometria, Qt::IgnoreAspectRatio);
    p.restore();
}

}  // namespace Relatorios
