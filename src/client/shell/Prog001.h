#pragma once
// TForm001: the translucent overlay that covers the main window while a modal window is up.
// It is a child of the main window laid over its whole client area (alpha 228), so it needs no
// top-level translucent window and works the same on every display server.
#include <QWidget>

class TForm001 : public QWidget {
    Q_OBJECT
public:
    explicit TForm001(QWidget* janelaPrincipal);
    // Takes the main window's area and shows itself (no modality of its own).
    void Display();
    static constexpr int kAlpha = 228;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
};

extern TForm001* Form001;
