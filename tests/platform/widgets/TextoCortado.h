#pragma once
// Whether a grid draws a cell's text cut short ("150…" for 150,50): measured with the grid's font
// against the cell's rectangle less the text margins the style leaves on either side.
#include <QAbstractItemView>
#include <QStyle>

inline bool textoCortado(const QAbstractItemView& grade, const QModelIndex& celula)
{
    const QString texto = celula.data(Qt::DisplayRole).toString();
    const int margem = grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1;
    return grade.fontMetrics().horizontalAdvance(texto) > grade.visualRect(celula).width() - 2 * margem;
}
