#include "AtalhoEsc.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Esc pressed while a drop-down list is open belongs to the list. A combo's list closes itself while
// the key is offered to it but leaves the key to the window's shortcuts; this filter, which sees the
// key first, claims it for the list, so no window shortcut runs.
class EscDaLista : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape
            && QApplication::activePopupWidget())
            evento->accept();
        return false;
    }
};

void instalaFiltro()
{
    static QPointer<EscDaLista> filtro;
    if (!filtro && qApp) {
        filtro = new EscDaLista;
        filtro->setParent(qApp);
        qApp->installEventFilter(filtro);
    }
}

}

namespace AtalhoEsc {

QShortcut* instala(QWidget* janela, Qt::ShortcutContext contexto, std::function<void()> passo)
{
    instalaFiltro();
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), janela);
    esc->setObjectName(QStringLiteral("AtalhoEsc"));
    esc->setContext(contexto);
    QObject::connect(esc, &QShortcut::activated, janela, [passo = std::move(passo)] {
        if (QWidget* lista = QApplication::activePopupWidget()) {   // a list that left the key alone
            if (auto* combo = qobject_cast<QComboBox*>(lista->parentWidget()))
                combo->hidePopup();
            else
                lista->close();
            return;
        }
        passo();
    });
    return esc;
}

}
