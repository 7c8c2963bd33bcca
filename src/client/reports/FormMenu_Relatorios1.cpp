#include "FormMenu_Relatorios1.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TMenuRelatorios1* MenuRelatorios1 = nullptr;

TMenuRelatorios1::TMenuRelatorios1(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("MenuRelatorios1"));
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    fora->addWidget(ScrollBox1);

    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("ConteudoRelatorios"));
    auto* linhas = new QHBoxLayout(conteudo);
    linhas->setContentsMargins(16, 16, 16, 16);
    linhas->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        m_colunas[i] = new QVBoxLayout;
        m_colunas[i]->setSpacing(16);
        m_colunas[i]->addStretch(1);
        linhas->addLayout(m_colunas[i]);
    }
    linhas->addStretch(1);
    ScrollBox1->setWidget(conteudo);
}

QFrame* TMenuRelatorios1::adicionaPainel(int coluna, const QString& nome, const QString& titulo)
{
    coluna = qBound(0, coluna, 2);
    auto* painel = new QFrame;
    painel->setObjectName(nome);
    painel->setFixedWidth(kLarguraPainel);
    painel->setStyleSheet(QStringLiteral(
        "#%1 { background: white; border: 1px solid #B9C8D8; border-radius: 4px; }").arg(nome));
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(1, 1, 1, 6);
    v->setSpacing(0);

    auto* barra = new QLabel(titulo, painel);
    barra->setObjectName(nome + QStringLiteral("_Titulo"));
    barra->setFixedHeight(26);
    barra->setAlignment(Qt::AlignCenter);
    barra->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4F8FD0, stop:1 #22609F);"
        "color: white; font-family: Arial, 'Liberation Sans', sans-serif; font-weight: bold; font-size: 13px;"
        "border-top-left-radius: 3px; border-top-right-radius: 3px;"));
    v->addWidget(barra);

    m_colunas[coluna]->insertWidget(m_colunas[coluna]->count() - 1, painel);
    return painel;
}

void TMenuRelatorios1::showEvent(QShowEvent* ev)
{
    QWidget::showEvent(ev);
    FormShow();
}
