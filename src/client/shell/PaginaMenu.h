#pragma once
// Base of the sub-menu pages that the main window shows in its sub-menu panel (registers, stock,
// tools): a borderless page filling its host, with a white split view `SplitView` 148 pixels wide
// holding one column of category buttons `catMenuItems` (hot colour red 20, green 100, blue 190,
// no images). Each page adds its buttons in its constructor and may override FormShow.
#include "BotoesCategoria.h"

#include <QWidget>

class PaginaMenu : public QWidget {
    Q_OBJECT
public:
    explicit PaginaMenu(const QString& nome, QWidget* pai = nullptr);

    QWidget* SplitView;
    BotoesCategoria* catMenuItems;

protected:
    // Runs every time the page is shown (each pick of its category).
    virtual void FormShow() {}
    void showEvent(QShowEvent* ev) override;
};
