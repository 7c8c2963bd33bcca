/*
 * Shades its parent with a child widget: Display() fits it to the parent's rect, raises it and
 * shows it, and the filter installed on the parent refits it on each parent resize while it is
 * visible. It paints the window colour, darkened, at alpha 228 of 255.
 */
#include "Prog001.h"

#include <QEvent>
#include <QPainter>

TForm001* Form001 = nullptr;

TForm001::TForm001(QWidget* janelaPrincipal) : QWidget(janelaPrincipal)
{
    setObjectName(QStringLiteral("Form001"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (janelaPrincipal)
        janelaPrincipal->installEventFilter(this);
}

void TForm001::Display()
{
    if (QWidget* p = parentWidget())
        setGeometry(p->rect());
    raise();
    show();
}

void TForm001::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor cor = palette().color(QPalette::Window).darker(112);
    cor.setAlpha(kAlpha);
    p.fillRect(rect(), cor);
}

bool TForm001::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == parentWidget() && ev->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(obj, ev);
}
