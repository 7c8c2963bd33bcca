#include "BotoesCategoria.h"

#include "Estilos.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kLegenda = "legendaCategoria";
}

BotoesCategoria::BotoesCategoria(QWidget* pai) : QWidget(pai), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("catMenuItems"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    aplicaEstilo();
    connect(GerenciadorEstilos::Notificador(), &GerenciadorEstilos::estiloAlterado, this, [this] { aplicaEstilo(); });
}

QPushButton* BotoesCategoria::adicionaBotao(const QString& nome, const QString& legenda, const QString& dica,
                                            const QIcon& icone)
{
    auto* b = new QPushButton(this);
    b->setObjectName(nome);
    b->setProperty(kLegenda, legenda);
    b->setText(m_compacto ? QString() : legenda);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    b->setFixedHeight(40);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setIconSize(QSize(m_tamanhoImagem, m_tamanhoImagem));
    b->setCursor(Qt::PointingHandCursor);
    m_layout->insertWidget(m_layout->count() - 1, b);
    m_botoes << b;
    return b;
}

void BotoesCategoria::vinculaAcao(QPushButton* botao, QAction* acao)
{
    botao->setEnabled(acao->isEnabled());
    connect(acao, &QAction::changed, botao, [botao, acao] { botao->setEnabled(acao->isEnabled()); });
    connect(botao, &QPushButton::clicked, acao, [acao] {
        if (acao->isEnabled())
            acao->trigger();
    });
}

QPushButton* BotoesCategoria::botao(const QString& nome) const
{
    for (QPushButton* b : m_botoes)
        if (b->objectName() == nome)
            return b;
    return nullptr;
}

QString BotoesCategoria::legenda(const QPushButton* botao)
{
    return botao->property(kLegenda).toString();
}

void BotoesCategoria::defineCompacto(bool compacto)
{
    m_compacto = compacto;
    for (QPushButton* b : m_botoes)
        b->setText(compacto ? QString() : b->property(kLegenda).toString());
    aplicaEstilo();
}

void BotoesCategoria::defineDeslocamento(int pixels)
{
    m_layout->setContentsMargins(0, -pixels, 0, 0);
}

void BotoesCategoria::defineTamanhoImagem(int pixels)
{
    m_tamanhoImagem = pixels;
    for (QPushButton* b : m_botoes)
        b->setIconSize(QSize(pixels, pixels));
}

void BotoesCategoria::aplicaEstilo()
{
    // Grounds, text and the button under the mouse follow the style in use (the pictures, drawn in
    // one of its colours, follow it by themselves).
    const QColor c = GerenciadorEstilos::Cores().menuDestaque;
    const QString fundo = QStringLiteral("rgba(%1,%2,%3,26)").arg(c.red()).arg(c.green()).arg(c.blue());
    GerenciadorEstilos::AplicaFolha(this, QStringLiteral(
        "BotoesCategoria { background: @menu; }"
        "QPushButton { border: none; border-left: 3px solid transparent; border-radius: 0px;"
        "  background: transparent; color: @menuTexto; text-align: left; padding: 0px 0px 0px %1px;"
        "  font-family: 'Segoe UI', 'Liberation Sans', 'DejaVu Sans', sans-serif; font-size: 15px; }"
        "QPushButton:hover { color: @menuDestaque; background: %2; border-left-color: @menuDestaque; }"
        "QPushButton:pressed { background: rgba(0,0,0,28); }"
        "QPushButton:focus { background: %2; }"
        "QPushButton:disabled { color: @desabilitado; }")
                      .arg(m_compacto ? 4 : 6)
                      .arg(fundo));
}
