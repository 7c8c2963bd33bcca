#include "TextoLongo.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace TextoLongo {

namespace {

// Where a line edit draws its line of text: what Qt's own drawing uses (the contents less the text
// margins and the pictures of its actions, two pixels on each side, the font's height centred). Qt
// takes a text as fitting when it leaves one pixel of that width free.
QRect linhaEdit(const QLineEdit* edit, const QStyleOptionFrame& opcao)
{
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, edit).marginsRemoved(edit->textMargins());
    // The pictures of its actions stand at its sides, each taking a quarter of a small icon and
    // six pixels beyond the icon's own width.
    const int icone = edit->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, edit);
    const int porFigura = icone / 4 + icone + 6;
    for (const QToolButton* b : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (!b->isVisibleTo(edit))
            continue;
        if (b->geometry().center().x() < edit->width() / 2)
            r.setLeft(r.left() + porFigura);
        else
            r.setRight(r.right() - porFigura);
    }
    const QFontMetrics fm = edit->fontMetrics();
    const int altura = std::max(fm.boundingRect(edit->text()).height(), fm.height());
    int topo;
    switch (QStyle::visualAlignment(edit->layoutDirection(), edit->alignment()) & Qt::AlignVertical_Mask) {
    case Qt::AlignTop: topo = r.y() + 1; break;
    case Qt::AlignBottom: topo = r.y() + r.height() - altura - 1; break;
    default: topo = r.y() + (r.height() - altura + 1) / 2; break;
    }
    return QRect(r.x() + 2, topo, r.width() - 4, altura);
}

// The part of a drop-down box where its text goes (as Qt's label drawing takes it).
int larguraCombo(const QComboBox* combo, const QStyleOptionComboBox& opcao)
{
    QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, combo);
    if (!opcao.currentIcon.isNull())
        r.setLeft(r.left() + opcao.iconSize.width() + 4);
    return r.width() - 2;
}

} // namespace

QString ajusta(const QString& texto, const QFontMetrics& fm, int largura)
{
    return fm.horizontalAdvance(texto) <= largura ? texto : fm.elidedText(texto, Qt::ElideRight, largura);
}

bool editCorta(const QLineEdit* edit, const QStyleOptionFrame& opcao)
{
    return edit->echoMode() == QLineEdit::Normal && !edit->text().isEmpty()
           && edit->fontMetrics().horizontalAdvance(edit->text()) > linhaEdit(edit, opcao).width() - 1;
}

bool pintaEdit(QLineEdit* edit, const QStyleOptionFrame& opcao)
{
    if (edit->hasFocus() || !editCorta(edit, opcao))
        return false;
    QPainter p(edit);
    edit->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, edit);
    const QRect linha = linhaEdit(edit, opcao);
    p.setClipRect(linha);
    p.setPen(edit->palette().text().color());
    p.drawText(linha, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               ajusta(edit->text(), edit->fontMetrics(), linha.width() - 1));
    return true;
}

bool comboCorta(const QComboBox* combo, const QStyleOptionComboBox& opcao)
{
    return !opcao.currentText.isEmpty()
           && combo->fontMetrics().horizontalAdvance(opcao.currentText) > larguraCombo(combo, opcao);
}

void pintaCombo(QComboBox* combo, QStyleOptionComboBox opcao)
{
    // QComboBox's own drawing, with the text shortened.
    QStylePainter p(combo);
    p.setPen(combo->palette().color(QPalette::Text));
    p.drawComplexControl(QStyle::CC_ComboBox, opcao);
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty()) {
        opcao.palette.setBrush(QPalette::ButtonText, opcao.palette.placeholderText());
        opcao.currentText = combo->placeholderText();
    }
    opcao.currentText = ajusta(opcao.currentText, combo->fontMetrics(), larguraCombo(combo, opcao));
    p.drawControl(QStyle::CE_ComboBoxLabel, opcao);
}

bool mostraDica(QWidget* caixa, QEvent* evento, const QString& texto, bool corta)
{
    if (evento->type() != QEvent::ToolTip || !caixa->toolTip().isEmpty() || !corta)
        return false;
    QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(), texto, caixa);
    return true;
}

} // namespace TextoLongo
