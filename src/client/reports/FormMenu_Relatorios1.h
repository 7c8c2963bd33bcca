#pragma once
// TMenuRelatorios1: the reports page, opened as the main window's tab "Relatórios".
// A scroll box `ScrollBox1` holds three columns of panels (276 pixels wide); each panel has a
// caption bar 26 pixels high and its buttons stacked under it.
#include <QWidget>

class QFrame;
class QScrollArea;
class QVBoxLayout;

class TMenuRelatorios1 : public QWidget {
    Q_OBJECT
public:
    explicit TMenuRelatorios1(QWidget* pai = nullptr);

    QScrollArea* ScrollBox1;
    // Appends a panel to column 0, 1 or 2 and returns it; its layout (a QVBoxLayout) takes the buttons.
    QFrame* adicionaPainel(int coluna, const QString& nome, const QString& titulo);
    static constexpr int kLarguraPainel = 276;

protected:
    // Runs every time the page is shown (each time its tab is chosen or it is opened again).
    virtual void FormShow() {}
    void showEvent(QShowEvent* ev) override;

private:
    QVBoxLayout* m_colunas[3];
};

extern TMenuRelatorios1* MenuRelatorios1;
