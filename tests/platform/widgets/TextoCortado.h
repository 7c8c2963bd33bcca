#pragma once
// Whether a grid draws a cell's text cut short ("150…" for 150,50), or the text's beginning: measured
// with the grid's font against the cell's rectangle less the text margins the style leaves on either side.
#include <QAbstractItemView>
#include <QHash>
#include <QImage>
#include <QStringList>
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

// The cells of the given columns that the grid's edge cuts (the part of the grid that shows ends inside
// them) and whose drawing shows a part of a figure: glyphs that run into that edge (cut mid-figure), or
// no glyph at all in the part that shows (a figure drawn off-screen). Read from the grid's pixels: the
// ink of a cell is what differs from its ground (the colour most of its pixels have). As "row: text".
inline QStringList figurasCortadasNaBorda(QAbstractItemView& grade, const QList<int>& colunas)
{
    const QImage img = grade.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal escala = img.devicePixelRatio();
    const QRect visivel = grade.viewport()->rect();
    QStringList r;
    const QAbstractItemModel* m = grade.model();
    for (int linha = 0; linha < m->rowCount(); ++linha) {
        for (int coluna : colunas) {
            const QModelIndex i = m->index(linha, coluna);
            const QRect celula = grade.visualRect(i);
            const QRect parte = celula.intersected(visivel);
            if (parte.height() < celula.height() || parte.width() == celula.width() || parte.width() < 24)
                continue;   // whole, off-screen, cut at the top or bottom, or a sliver
            const QRect px(qRound(parte.left() * escala), qRound(parte.top() * escala), qRound(parte.width() * escala),
                           qRound(parte.height() * escala));
            QHash<QRgb, int> cores;
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    ++cores[img.pixel(x, y)];
            QRgb fundo = 0;
            int maior = -1;
            for (auto it = cores.cbegin(); it != cores.cend(); ++it)
                if (it.value() > maior) {
                    maior = it.value();
                    fundo = it.key();
                }
            int primeira = -1, ultima = -1;
            for (int x = px.left(); x <= px.right(); ++x)
                for (int y = px.top() + 1; y < px.bottom(); ++y) {
                    const QRgb c = img.pixel(x, y);
                    if (qAbs(qRed(c) - qRed(fundo)) + qAbs(qGreen(c) - qGreen(fundo)) + qAbs(qBlue(c) - qBlue(fundo)) > 150) {
                        if (primeira < 0)
                            primeira = x;
                        ultima = x;
                        break;
                    }
                }
            const QString texto = i.data(Qt::DisplayRole).toString();
            const int folga = qRound(2 * escala);
            if (primeira < 0)
                r << QStringLiteral("%1: %2 (em branco)").arg(linha).arg(texto);
            else if ((celula.right() > visivel.right() && ultima >= px.right() - folga)
                     || (celula.left() < visivel.left() && primeira <= px.left() + folga))
                r << QStringLiteral("%1: %2 (cortado na borda)").arg(linha).arg(texto);
        }
    }
    return r;
}
