#pragma once
// Whether a grid draws a cell's text cut short ("150…" for 150,50), or the text's beginning: measured
// with the grid's font against the cell's rectangle less the text margins the style leaves on either side.
#include <QAbstractItemView>
#include <QStyle>

// With `caracteres` >= 0, whether the text's first so many characters are cut (a longer text then
// ends in "…" after them).
inline bool textoCortado(const QAbstractItemView& grade, const QModelIndex& celula, int caracteres = -1)
{
    const QString inteiro = celula.data(Qt::DisplayRole).toString();
    QString texto = inteiro.left(caracteres);
    if (texto.size() < inteiro.size())
        texto += QChar(0x2026);
    const int margem = grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1;
    return grade.fontMetrics().horizontalAdvance(texto) > grade.visualRect(celula).width() - 2 * margem;
}
