/*
 * A line edit masked as dd/MM/yyyy that keeps a taken date in m_data, either free or bound to a
 * field through VinculoCampo. atualiza reads the field and its editability into the edit; assume
 * writes a date to the field first and emits dataAlterada only when the date changes. Typing is
 * taken only once all eight digits are filled in. Anything else is checked when the edit loses
 * focus, where an impossible date is reported and focus is taken back. The calendar pop-up is
 * built on first opening, and at each opening takes its colours from two settings shared by every
 * instance.
 */
#include "EditData.h"
#include "Guarda.h"

#include <QAction>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

// The text the mask shows when no digit is typed, with its blank character set to a space.
const QString EditData::TextoVazio = QStringLiteral("  /  /    ");

namespace {
QIcon iconeCalendario() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(60, 60, 60));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(40, 100, 190));
    g.setPen(QColor(90, 90, 90));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}
} // namespace

EditData::EditData(QWidget* pai) : QLineEdit(pai), m_vinculo(new VinculoCampo(this)) {
    // Each '0' allows a digit without requiring one, and "; " makes a space the blank, so
    // half-typed dates can exist in the text.
    setInputMask(QStringLiteral("00/00/0000; "));
    m_acaoCalendario = addAction(iconeCalendario(), QLineEdit::TrailingPosition);
    m_acaoCalendario->setToolTip(QStringLiteral("Calendário"));
    connect(m_acaoCalendario, &QAction::triggered, this, &EditData::abreCalendario);
    connect(m_vinculo, &VinculoCampo::atualizar, this, &EditData::atualiza);
    connect(this, &QLineEdit::textEdited, this, &EditData::aoEditar);
    // Sets read-only, the calendar button and the text before the edit is first shown.
    atualiza();
}

// Empty means no digit at all, so "1 /  /    " already counts as not empty.
bool EditData::textoVazio() const {
    for (const QChar c : displayText())
        if (c.isDigit())
            return false;
    return true;
}

bool EditData::vazia() const { return textoVazio(); }

// Spaces inside a part are removed, so "5 /03/24" reads as day 5, month 3, with a two-digit year.
QDate EditData::leTexto(const QString& texto) {
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    int n[3];
    for (int i = 0; i < 3; ++i) {
        QString p = partes.at(i);
        p.remove(QLatin1Char(' '));
        if (p.isEmpty())
            return {};
        for (const QChar c : p)
            if (!c.isDigit())
                return {};
        // Day and month take at most two digits; a year takes two or four, so "202" is refused.
        if (i < 2 && p.size() > 2)
            return {};
        if (i == 2 && p.size() != 2 && p.size() != 4)
            return {};
        n[i] = p.toInt();
        if (i == 2 && p.size() == 2) {
            // two-digit years fall within 50 years of the current one
            const int agora = QDate::currentDate().year();
            // The current century plus the digits, then moved by a century when that lands more
            // than 50 years away: "99" typed in a year ending in 30 would be 69 years ahead, so it
            // goes to the previous century.
            int ano = (agora / 100) * 100 + n[2];
            if (ano > agora + 50)
                ano -= 100;
            else if (ano < agora - 50)
                ano += 100;
            n[2] = ano;
        }
    }
    // A four-digit "0000" reaches here and is refused.
    if (n[2] < 1)
        return {};
    // QDate checks day against month and year, so "31/02" of any year comes back invalid.
    const QDate d(n[2], n[1], n[0]);
    return d.isValid() ? d : QDate();
}

QDate EditData::data() const {
    if (textoVazio())
        return {};
    return leTexto(displayText());
}

void EditData::defineSomenteLeitura(bool somenteLeitura) {
    m_somenteLeitura = somenteLeitura;
    atualiza();
}

// setText is skipped when the text already matches, so the cursor and undo history survive; an
// invalid date empties the edit only if a digit is shown.
void EditData::mostra(const QDate& data) {
    const QString novo = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    if (novo.isEmpty() ? !textoVazio() : displayText() != novo)
        setText(novo);
}

// A null or invalid field value becomes an empty date; when unbound, m_data is kept and only shown
// again.
void EditData::atualiza() {
    if (m_vinculo->vinculado()) {
        setReadOnly(m_somenteLeitura || !m_vinculo->podeEditar());
        const QVariant v = m_vinculo->valor();
        m_data = v.isValid() && !v.isNull() ? v.toDate() : QDate();
    } else {
        setReadOnly(m_somenteLeitura);
    }
    mostraBotaoCalendario();
    mostra(m_data);
}

void EditData::mostraBotaoCalendario() {
    // The calendar's picture only where it opens one.
    m_acaoCalendario->setVisible(isEnabled() && !isReadOnly());
}

// Keeps the calendar button in step when the edit is enabled or disabled from outside.
void EditData::changeEvent(QEvent* evento) {
    QLineEdit::changeEvent(evento);
    if (evento->type() == QEvent::EnabledChange)
        mostraBotaoCalendario();
}

void EditData::DefineCorFimDeSemana(const QColor& cor) { corFimDeSemana() = cor; }

// One colour shared by every instance; it stays invalid until set, and then the calendar's own
// colours are left alone.
QColor& EditData::corFimDeSemana() {
    static QColor cor;
    return cor;
}

void EditData::DefineCorSelecao(const QColor& cor) { corSelecao() = cor; }

QColor& EditData::corSelecao() {
    static QColor cor;
    return cor;
}

// When the field refuses the write, nothing changes and false is returned, so callers can restore
// the field's value.
bool EditData::assume(const QDate& data) {
    if (m_vinculo->vinculado()) {
        if (!m_vinculo->grava(data.isValid() ? QVariant(data) : QVariant()))
            return false;
    }
    const bool mudou = m_data != data;
    m_data = data;
    if (mudou)
        emit dataAlterada(data);
    return true;
}

// Clearing the last digit empties the date at once.
void EditData::aoEditar() {
    if (textoVazio()) {
        assume(QDate());
        return;
    }
    // Taken while typing only once every digit is in place; the rest waits for the exit.
    int digitos = 0;
    for (const QChar c : displayText())
        digitos += c.isDigit();
    // Eight digits fill the whole mask (dd, MM and a four-digit year); a two-digit year waits for
    // the focus to leave.
    if (digitos == 8) {
        const QDate d = leTexto(displayText());
        if (d.isValid())
            assume(d);
    }
}

// When bound, the field is written and then read back, so the edit shows what the field holds;
// when unbound, the text is set before dataAlterada is emitted.
void EditData::defineData(const QDate& data) {
    if (m_vinculo->vinculado()) {
        if (assume(data))
            atualiza();
        return;
    }
    mostra(data);
    assume(data);
}

void EditData::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    // The calendar pop-up and window switches take the focus without leaving the edit.
    if (evento->reason() == Qt::PopupFocusReason || evento->reason() == Qt::ActiveWindowFocusReason || isReadOnly())
        return;
    if (textoVazio()) {
        assume(QDate());
        return;
    }
    const QDate d = leTexto(displayText());
    // A refused write shows the field's value again instead of the typed date.
    if (d.isValid()) {
        if (assume(d))
            mostra(d);
        else
            atualiza();
        return;
    }
    // Taken before the text is restored, which overwrites it.
    const QString digitado = displayText().trimmed();
    if (m_vinculo->vinculado())
        atualiza();
    else
        mostra(m_data);
    emit dataInvalida(digitado);
    Guarda::exibe(QStringLiteral("'%1' não é uma data válida.").arg(digitado), this);
    // Deferred to the event loop so the focus change under way finishes first; skipped if the edit
    // was disabled or hidden in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

void EditData::keyPressEvent(QKeyEvent* evento) {
    if ((evento->key() == Qt::Key_Down && (evento->modifiers() & Qt::AltModifier)) || evento->key() == Qt::Key_F4) {
        abreCalendario();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

bool EditData::calendarioAberto() const { return m_popup && m_popup->isVisible(); }

// The frame is a Qt::Popup child of the edit, so a click outside it closes it; it is built once
// and reused.
void EditData::abreCalendario() {
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::Box);
        auto* caixa = new QVBoxLayout(m_popup);
        caixa->setContentsMargins(1, 1, 1, 1);
        m_calendario = new QCalendarWidget(m_popup);
        m_calendario->setGridVisible(true);
        m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        caixa->addWidget(m_calendario);
        // Focus comes back with PopupFocusReason, the same reason the edit ignores when losing
        // focus to the pop-up.
        auto escolhe = [this](const QDate& d) {
            m_popup->hide();
            mostra(d);
            assume(d);
            setFocus(Qt::PopupFocusReason);
        };
        connect(m_calendario, &QCalendarWidget::activated, this, escolhe);
        connect(m_calendario, &QCalendarWidget::clicked, this, escolhe);
    }
    // Reapplied at every opening, so a colour set later reaches calendars already built.
    if (corFimDeSemana().isValid()) {
        for (const Qt::DayOfWeek dia : {Qt::Saturday, Qt::Sunday}) {
            QTextCharFormat f = m_calendario->weekdayTextFormat(dia);
            f.setForeground(corFimDeSemana());
            m_calendario->setWeekdayTextFormat(dia, f);
        }
    }
    if (corSelecao().isValid()) {
        // On the grid of days itself (it keeps a palette of its own once polished).
        m_calendario->ensurePolished();
        // Located by Qt's internal object name; when that view is not found, the highlight is left
        // alone.
        if (auto* dias = m_calendario->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))) {
            QPalette p = dias->palette();
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                p.setColor(g, QPalette::Highlight, corSelecao());
            dias->setPalette(p);
        }
    }
    const QDate atual = data();
    // Opens at the typed date, or at today when the edit is empty or invalid.
    m_calendario->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    m_popup->adjustSize();
    // Placed just below the edit, aligned with its left edge.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendario->setFocus(Qt::PopupFocusReason);
}
