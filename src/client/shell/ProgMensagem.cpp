/*
 * Shows a message strip that closes by itself. AbreForm builds one on the stack, sets its text
 * (which may widen it), places it and runs it modally. Showing sets a wait cursor and starts a
 * one-second animation whose values reshape the window mask from 0 to 1. When the animation
 * finishes Timer1 starts, and its first tick accepts the dialog. done() stops both and gives back
 * the cursor on every way out.
 */
#include "ProgMensagem.h"

#include "DataModu.h"
#include "Estilos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

TFormMensagem::TFormMensagem(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMensagem"));
    setModal(true);
    setFixedSize(Largura, Altura);

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, Largura, Altura);
    Shape1->setAutoFillBackground(true);
    const CoresEstilo cores = GerenciadorEstilos::Cores();
    QPalette pal = Shape1->palette();
    pal.setColor(QPalette::Window, cores.sucesso);   // sky blue
    Shape1->setPalette(pal);

    frMensagem = new QLabel(this);
    frMensagem->setObjectName(QStringLiteral("frMensagem"));
    frMensagem->setGeometry(0, 8, Largura, 19);
    frMensagem->setAlignment(Qt::AlignCenter);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(16);
    fonte.setBold(true);
    frMensagem->setFont(fonte);
    QPalette palTexto = frMensagem->palette();
    palTexto.setColor(QPalette::WindowText, cores.sucessoTexto);
    frMensagem->setPalette(palTexto);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &TFormMensagem::Timer1Timer);

    m_animacao = new QVariantAnimation(this);
    m_animacao->setStartValue(0.0);
    m_animacao->setEndValue(1.0);
    m_animacao->setDuration(DuracaoAnimacaoMs);
    connect(m_animacao, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { aplicaMascara(v.toDouble()); });
    // The timer starts once the window has unfolded.
    connect(m_animacao, &QVariantAnimation::finished, Timer1, qOverload<>(&QTimer::start));

    // The mask is full until the dialog is shown, so the shape is right even before showEvent
    // restarts it at 0.
    aplicaMascara(1.0);
}

TFormMensagem::~TFormMensagem()
{
    // Override cursors stack, so the one set in showEvent needs exactly one restore; the flag says
    // whether that restore is still pending.
    if (m_cursorEspera)
        QGuiApplication::restoreOverrideCursor();
}

void TFormMensagem::defineMensagem(const QString& texto)
{
    frMensagem->setText(texto);
    // A text wider than the strip widens it, so that it shows whole (the face asked for may be
    // missing and its stand-in wider).
    const int largura = std::max<int>(Largura, frMensagem->fontMetrics().horizontalAdvance(texto) + 2 * MargemTexto);
    setFixedSize(largura, Altura);
    Shape1->setGeometry(0, 0, largura, Altura);
    frMensagem->setGeometry(0, 8, largura, 19);
    aplicaMascara(1.0);
}

void TFormMensagem::aplicaMascara(double fracao)
{
    // Without a window system (offscreen tests) there is no shape to give.
    static const bool semJanelas = QGuiApplication::platformName() == QLatin1String("offscreen")
                                   || QGuiApplication::platformName() == QLatin1String("minimal");
    if (semJanelas)
        return;
    // The rounded strip (corner ellipses of 40 x 40), cut to a centred rectangle that grows to the
    // whole window: the window unfolds from its centre.
    QPainterPath arredondado;
    const int largura = width();
    arredondado.addRoundedRect(QRectF(0, 0, largura, Altura), 20, 20);
    const QRegion forma(arredondado.toFillPolygon().toPolygon());
    // Example: width 400 and fracao 0.5 give w = 200, h = 20 and a rectangle at (100, 10); qMax
    // keeps it at least 1 x 1 at fracao 0, where almost nothing shows.
    const int w = qMax(1, int(largura * fracao + 0.5));
    const int h = qMax(1, int(Altura * fracao + 0.5));
    const QRegion centro((largura - w) / 2, (Altura - h) / 2, w, h);
    setMask(forma.intersected(centro));
}

void TFormMensagem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A second show must not push a second wait cursor that done() would never pop.
    if (!m_cursorEspera) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorEspera = true;
    }
    aplicaMascara(0.0);
    m_animacao->start();
}

void TFormMensagem::keyPressEvent(QKeyEvent* e)
{
    // It closes by itself only; Esc does not end it early.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormMensagem::Timer1Timer()
{
    // Timer1 repeats, so it is stopped before accepting.
    Timer1->stop();
    if (m_cursorEspera) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorEspera = false;
    }
    accept();
}

void TFormMensagem::done(int r)
{
    // Every way out passes here, so the animation, the timer and the cursor are wound down whether
    // the timer or something else ends the dialog.
    m_animacao->stop();
    Timer1->stop();
    if (m_cursorEspera) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorEspera = false;
    }
    QDialog::done(r);
}

QPoint TFormMensagem::Posicao(const QRect& j, int largura)
{
    // Example: an outer geometry of (0, 0, 1000 x 700) and width 400 give x = 300 + 150 = 450 and
    // y = 600.
    return QPoint(j.left() + (j.width() - largura) / 2 + 150, j.top() + j.height() - 100);
}

void TFormMensagem::AbreForm(const QVariant& pMensagem)
{
    TFormMensagem f;
    f.defineMensagem(pMensagem.toString());
    // Without a visible main window the strip is centred on the primary screen's available area.
    if (QWidget* principal = TDM::JanelaPrincipal(); principal && principal->isVisible()) {
        f.move(Posicao(principal->frameGeometry(), f.width()));
    } else if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->availableGeometry();
        f.move(g.center() - QPoint(f.width() / 2, Altura / 2));
    }
    // exec blocks until Timer1 accepts the dialog; f is destroyed on return.
    f.exec();
}
