#include "BotoesCategoria.h"

#include "Estilos.h"

#include <QAction>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kLegenda = "legendaCategoria";
const char* const kIconeOriginal = "iconeOriginal";

// The icon drawn in one colour (the menus' pictures are single-colour line drawings).
QIcon tinge(const QIcon& icone, const QColor& cor)
{
    if (icone.isNull())
        return icone;
    QPixmap pm = icone.pixmap(64, 64);
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), cor);
    p.end();
    return QIcon(pm);
}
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
    b->setProperty(kIconeOriginal, icone);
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
    if (GerenciadorEstilos::Cores().escuro)
        b->setIcon(tinge(icone, GerenciadorEstilos::Cores().menuTexto));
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

void BotoesCategoria::defineCorDestaque(const QColor& cor)
{
    m_destaque = cor;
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
    // Grounds and text follow the style in use; in a dark style its own hot colour replaces the
    // configured one, and the pictures are drawn in the menu's text colour.
    const CoresEstilo estilo = GerenciadorEstilos::Cores();
    const QColor c = estilo.escuro ? estilo.menuDestaque : m_destaque;
    const QString cor = c.name();
    const QString fundo = QStringLiteral("rgba(%1,%2,%3,26)").arg(c.red()).arg(c.green()).arg(c.blue());
    GerenciadorEstilos::AplicaFolha(this, QStringLiteral(
        "BotoesCategoria { background: @menu; }"
        "QPushButton { border: none; border-left: 3px solid transparent; border-radius: 0px;"
        "  background: transparent; color: @menuTexto; text-align: left; padding: 0px 0px 0px %1px;"
        "  font-family: 'Segoe UI', 'Liberation Sans', 'DejaVu Sans', sans-serif; font-size: 15px; }"
        "QPushButton:hover { color: %2; background: %3; border-left-color: %2; }"
        "QPushButton:pressed { background: rgba(0,0,0,28); }"
        "QPushButton:focus { background: %3; }"
        "QPushButton:disabled { color: @desabilitado; }")
                      .arg(m_compacto ? 4 : 6)
                      .arg(cor, fundo));
    for (QPushButton* b : m_botoes) {
        const QIcon original = b->property(kIconeOriginal).value<QIcon>();
        b->setIcon(estilo.escuro ? tinge(original, estilo.menuTexto) : original);
    }
}
