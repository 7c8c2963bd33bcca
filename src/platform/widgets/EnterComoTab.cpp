/*
 * Turns Enter, and Up and Down when arrows are on, into Tab or Shift+Tab presses sent to the
 * control with the focus in one window. The filter is installed on the application, so it sees
 * every key press and must narrow them to the first delivery to the focused control inside
 * m_janela. instala reuses the filter already owned by the window, so each window has at most one.
 */
#include "EnterComoTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

EnterComoTab::EnterComoTab(QWidget* janela, bool setas) : QObject(janela), m_janela(janela), m_setas(setas) {
    // Filtering the application covers controls added to the window later without installing
    // anything on them.
    qApp->installEventFilter(this);
}

EnterComoTab::~EnterComoTab() {
    if (qApp)
        qApp->removeEventFilter(this);
}

EnterComoTab* EnterComoTab::instala(QWidget* janela, bool setas) {
    if (auto* existente = janela->findChild<EnterComoTab*>(QString(), Qt::FindDirectChildrenOnly)) {
        existente->defineSetas(setas);
        return existente;
    }
    return new EnterComoTab(janela, setas);
}

namespace {
// The widget itself or one of its parents up to the window is of kind T.
template <class T>
bool dentroDe(QWidget* w, QWidget* janela) {
    // The climb stops at the window or at any top-level widget, so parents outside the window
    // never count.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<T*>(p))
            return true;
        if (p == janela || p->isWindow())
            break;
    }
    return false;
}

bool marcadoIsento(QWidget* w, QWidget* janela) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property("semEnterComoTab").toBool())
            return true;
        if (p == janela || p->isWindow())
            break;
    }
    return false;
}

void moveFoco(QWidget* alvo, bool adiante) {
    // Sending a real Tab lets Qt's own focus chain choose the next control; backwards is Backtab
    // with Shift.
    QKeyEvent tab(QEvent::KeyPress, adiante ? Qt::Key_Tab : Qt::Key_Backtab,
                  adiante ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(alvo, &tab);
}
} // namespace

bool EnterComoTab::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || !m_janela)
        return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || (w->isWindow() && w != m_janela))
        return false;
    // Only the first delivery, to the control with the focus (not the parents it climbs to).
    QWidget* foco = w->window()->focusWidget();
    // A key the control ignores climbs to its parents and passes this filter again; matching the
    // focused widget moves the focus once only.
    if (foco ? foco != w : QApplication::focusWidget() != w)
        return false;
    if (w != m_janela && !m_janela->isAncestorOf(w))
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Keypad Enter counts as plain Enter; Shift+Enter or Ctrl+Down pass through untouched.
    const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const int k = tecla->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool seta = m_setas && (k == Qt::Key_Down || k == Qt::Key_Up);
    if (!enter && !seta)
        return false;
    if (marcadoIsento(w, m_janela) || dentroDe<QAbstractItemView>(w, m_janela) ||
        dentroDe<QPlainTextEdit>(w, m_janela) || dentroDe<QTextEdit>(w, m_janela))
        return false;
    // A combo's line edit has the combo as parent, so the combo is tested; an open list takes
    // Enter and the arrows change the item.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())
                                                  ? w->parentWidget() : w)) {
        if (combo->view() && combo->view()->isVisible())
            return false;
        if (seta)
            return false;
    }
    if (seta && dentroDe<QAbstractSpinBox>(w, m_janela))
        return false;
    if (enter) {
        auto* botao = qobject_cast<QAbstractButton*>(w);
        if (botao && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) {
            if (botao->isEnabled())
                botao->click();
            // A disabled button still consumes Enter, so the focus stays on it.
            return true;
        }
    }
    moveFoco(w, enter || k == Qt::Key_Down);
    return true;
}
