#include "AuxJanelas.h"

#include "Estilos.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

static void vorreloRecursos()
{
    Q_INIT_RESOURCE(recursos);
}

namespace AuxJanelas {

namespace {

// The strip's ground: a gradient in the style's strip colours with two soft circles for depth.
class Faixa : public QWidget {
public:
    explicit Faixa(QWidget* pai) : QWidget(pai)
    {
        connect(GerenciadorEstilos::Notificador(), &GerenciadorEstilos::estiloAlterado, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const CoresEstilo c = GerenciadorEstilos::Cores();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, c.faixaInicio);
        g.setColorAt(1, c.faixaFim);
        p.fillRect(rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 16));
        p.drawEllipse(QPointF(width() - 40, -10), height() * 0.9, height() * 0.9);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawEllipse(QPointF(width() - 130, height() + 20), height() * 0.7, height() * 0.7);
    }
};

} // namespace

QWidget* faixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo, int altura, int pxTitulo)
{
    iniciaRecursos();
    auto* f = new Faixa(pai);
    f->setObjectName(QStringLiteral("FaixaTitulo"));
    f->setFixedHeight(altura);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(22, 0, 22, 0);
    h->setSpacing(14);

    auto* marca = new QLabel(f);
    marca->setObjectName(QStringLiteral("Marca"));
    const int lado = qMin(56, altura - 24);
    marca->setPixmap(QIcon(QStringLiteral(":/vorrelo/logo.svg")).pixmap(lado, lado));
    marca->setFixedSize(lado, lado);
    h->addWidget(marca, 0, Qt::AlignVCenter);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addStretch(1);
    auto* t = new QLabel(titulo, f);
    t->setObjectName(QStringLiteral("TituloFaixa"));
    textos->addWidget(t);
    if (!subtitulo.isEmpty()) {
        auto* s = new QLabel(subtitulo, f);
        s->setObjectName(QStringLiteral("SubtituloFaixa"));
        textos->addWidget(s);
    }
    textos->addStretch(1);
    h->addLayout(textos, 1);
    GerenciadorEstilos::AplicaFolha(
        f, QStringLiteral("#FaixaTitulo QLabel { color: @faixaTexto; font-size: 12px; background: transparent; }"
                          "#FaixaTitulo #TituloFaixa { font-size: %1px; font-weight: bold; }")
               .arg(pxTitulo));
    return f;
}

QString folhaDialogo()
{
    return GerenciadorEstilos::Fundo(QStringLiteral("#Corpo"), QStringLiteral("base"), QStringLiteral("texto"))
           + GerenciadorEstilos::Fundo(QStringLiteral("#Rodape"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
           + GerenciadorEstilos::Fundo(QStringLiteral("#Barra"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
           + QStringLiteral(
               "#Corpo QLabel { font-size: 13px; }"
               "QLineEdit { border: 1px solid @contorno; border-radius: 4px; padding: 6px 6px; font-size: 14px;"
               "  background: @base; color: @texto; min-height: 20px; }"
               "QLineEdit:focus { border: 1px solid @destaque; }"
               "QLineEdit:disabled { background: @janela; color: @figuraDesabilitada; }"
               "QPushButton[principal=\"true\"] { background: @destaque; color: @destaqueTexto; border: none;"
               "  border-radius: 4px; font-size: 14px; font-weight: bold; padding: 0 18px; }"
               "QPushButton[principal=\"true\"]:hover, QPushButton[principal=\"true\"]:focus,"
               "  QPushButton[principal=\"true\"]:pressed { border: 2px solid @texto; }"
               "#Rodape, #Barra { border-top: 1px solid @borda; }"
               "#Rodape QLabel { font-size: 11px; }");
}

QIcon icone(const QString& nome, const QString& cor)
{
    iniciaRecursos();
    return GerenciadorEstilos::Icone(QStringLiteral(":/vorrelo/icones/") + nome + QStringLiteral(".svg"), cor);
}

void iniciaRecursos()
{
    static bool feito = false;
    if (!feito) {
        vorreloRecursos();
        feito = true;
    }
}

} // namespace AuxJanelas
