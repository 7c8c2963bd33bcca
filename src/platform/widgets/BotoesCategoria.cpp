/*
 * Builds a vertical strip of flat, unfocusable tool buttons and reports clicks on them by index.
 * criaBotao() is the one place where buttons are made: it styles each button for the current
 * compact mode, inserts it above a trailing stretch and records it in `m_itens`, whose order gives
 * the indices. adicionaAcao() then ties a button to a QAction, mirroring its enabled state and
 * caption and triggering it. The button also still emits itemClicado(). defineCompacto() restyles
 * the buttons already made.
 */
#include "BotoesCategoria.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

BotoesCategoria::BotoesCategoria(QWidget* pai) : QWidget(pai), m_caixa(new QVBoxLayout(this)) {
    m_caixa->setContentsMargins(0, 0, 0, 0);
    m_caixa->setSpacing(0);
    // The stretch stays last, so buttons pile up at the top. criaBotao() inserts each one just
    // before it.
    m_caixa->addStretch(1);
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPixelSize(15);
    setFont(fonte);
    setStyleSheet(QStringLiteral(
        "QToolButton { border: none; text-align: left; padding-left: 6px; }"
        "QToolButton:hover:enabled { background-color: rgb(20, 100, 190); color: white; }"));
}

QToolButton* BotoesCategoria::criaBotao(const QString& texto, const QIcon& icone, const QString& dica) {
    auto* b = new QToolButton(this);
    b->setText(texto);
    b->setIcon(icone);
    b->setIconSize(QSize(32, 32));
    b->setToolTip(dica);
    b->setFixedHeight(40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(m_compacto ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // count() - 1 is the stretch's position: with two buttons already present (count 3) the new
    // one goes to position 2, below them.
    m_caixa->insertWidget(m_caixa->count() - 1, b);
    m_itens << b;
    // The index is looked up at click time rather than captured, so it always matches the button's
    // place in `m_itens`.
    connect(b, &QToolButton::clicked, this, [this, b] {
        const int i = indiceDe(b);
        if (i >= 0)
            emit itemClicado(i);
    });
    return b;
}

QToolButton* BotoesCategoria::adicionaItem(const QString& texto, const QIcon& icone, const QString& dica) {
    return criaBotao(texto, icone, dica);
}

QToolButton* BotoesCategoria::adicionaAcao(QAction* acao, const QIcon& icone, const QString& texto, const QString& dica) {
    // An empty caption or hint falls back to the action's own text or tool tip.
    QToolButton* b = criaBotao(texto.isEmpty() ? acao->text() : texto, icone, dica.isEmpty() ? acao->toolTip() : dica);
    b->setEnabled(acao->isEnabled());
    const bool textoProprio = !texto.isEmpty();
    // The lambdas hold a guarded pointer, so a deleted action is never touched if a queued call
    // still arrives.
    QPointer<QAction> a(acao);
    connect(acao, &QAction::changed, b, [b, a, textoProprio] {
        if (!a)
            return;
        b->setEnabled(a->isEnabled());
        if (!textoProprio)
            b->setText(a->text());
    });
    // Using the action as the context object drops this connection when the action is destroyed. A
    // disabled action is not triggered even if the button was left enabled.
    connect(b, &QToolButton::clicked, acao, [a] {
        if (a && a->isEnabled())
            a->trigger();
    });
    return b;
}

QToolButton* BotoesCategoria::item(int indice) const {
    // Out-of-range indices, negative ones included, answer nullptr rather than asserting.
    return indice >= 0 && indice < m_itens.size() ? m_itens.at(indice) : nullptr;
}

int BotoesCategoria::indiceDe(const QToolButton* botao) const {
    // -1 when the button is not one of this strip's items.
    return int(m_itens.indexOf(const_cast<QToolButton*>(botao)));
}

void BotoesCategoria::defineCompacto(bool compacto) {
    m_compacto = compacto;
    for (auto* b : m_itens)
        b->setToolButtonStyle(compacto ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}
