/*
 * Builds the page's fixed layout once, in the constructor: an outer zero-margin column holding the
 * 148-pixel SplitView, aligned left, with the category buttons inside it. showEvent forwards every
 * show to FormShow, so subclasses can react each time the page appears.
 */
#include "PaginaMenu.h"

#include "Estilos.h"

#include <QVBoxLayout>

PaginaMenu::PaginaMenu(const QString& nome, QWidget* pai) : QWidget(pai)
{
    setObjectName(nome);
    setAttribute(Qt::WA_StyledBackground, true);
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(0);

    SplitView = new QWidget(this);
    SplitView->setObjectName(QStringLiteral("SplitView"));
    SplitView->setAttribute(Qt::WA_StyledBackground, true);
    // GerenciadorEstilos resolves @menu from the style in use.
    GerenciadorEstilos::AplicaFolha(SplitView, QStringLiteral("#SplitView { background: @menu; }"));
    SplitView->setFixedWidth(148);
    auto* dentro = new QVBoxLayout(SplitView);
    dentro->setContentsMargins(0, 6, 0, 0);
    dentro->setSpacing(0);

    catMenuItems = new BotoesCategoria(SplitView);
    catMenuItems->defineTamanhoImagem(0);
    dentro->addWidget(catMenuItems);
    fora->addWidget(SplitView, 1, Qt::AlignLeft);
}

void PaginaMenu::showEvent(QShowEvent* ev)
{
    // The base handling runs first, then the page's own hook.
    QWidget::showEvent(ev);
    FormShow();
}
