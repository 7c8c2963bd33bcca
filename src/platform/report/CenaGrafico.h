#pragma once
// The scene that holds a report chart and draws it onto any page device.
#include "Relatorio.h"

#include <QGraphicsScene>
#include <QSizeF>

namespace Relatorios {

struct Grafico::Cena {
    Cena();
    ~Cena();
    QChart* grafico();
    // Draws the chart, laid out for a `tamanhoMm` area, into `alvo` (device pixels).
    void pinta(QPainter& p, const QRectF& alvo, const QSizeF& tamanhoMm);
    QGraphicsScene cena;
    QChart* m_grafico = nullptr;
};

}  // namespace Relatorios
