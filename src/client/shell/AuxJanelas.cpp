#include "AuxJanelas.h"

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

class Faixa : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x2C, 0x76, 0xC6));
        g.setColorAt(1, QColor(0x15, 0x4F, 0x91));
        p.fillRect(rect(), g);
        // Two soft circles give the strip some depth.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawEllipse(QPointF(width() - 40, -10), height() * 0.9, height() * 0.9);
        p.setBrush(QColor(255, 255, 255, 12));
        p.drawEllipse(QPointF(width() - 130, height() + 20), height() * 0.7, height() * 0.7);
    }
};

} // namespace

QWidget* faixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo, int altura)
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
    t->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: bold; background: transparent;"));
    textos->addWidget(t);
    if (!subtitulo.isEmpty()) {
        auto* s = new QLabel(subtitulo, f);
        s->setObjectName(QStringLiteral("SubtituloFaixa"));
        s->setStyleSheet(QStringLiteral("color: rgba(255,255,255,215); font-size: 12px; background: transparent;"));
        textos->addWidget(s);
    }
    textos->addStretch(1);
    h->addLayout(textos, 1);
    return f;
}

QIcon icone(const QString& nome)
{
    iniciaRecursos();
    return QIcon(QStringLiteral(":/vorrelo/icones/") + nome + QStringLiteral(".svg"));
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
