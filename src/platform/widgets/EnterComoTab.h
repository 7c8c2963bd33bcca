#pragma once
// Enter moves to the next control of a window, as Tab does; Down moves on too and Up goes
// back (arrows can be switched off). One event filter serves a whole window and every control
// placed in it later. Exempt: grids (Enter there is the dialog's default button), multi-line
// text, a drop-down while its list is open, and controls marked with the property
// "semEnterComoTab". Arrows also leave combo boxes, spin boxes and text areas alone.
// Enter on a push or tool button clicks it.
#include <QObject>
#include <QPointer>

class QWidget;

class EnterComoTab : public QObject {
    Q_OBJECT
public:
    explicit EnterComoTab(QWidget* janela, bool setas = true);
    ~EnterComoTab() override;

    static EnterComoTab* instala(QWidget* janela, bool setas = true);

    void defineSetas(bool ativas) { m_setas = ativas; }
    bool setas() const { return m_setas; }
    QWidget* janela() const { return m_janela; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> m_janela;
    bool m_setas;
};
