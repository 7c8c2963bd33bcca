/*
 * Builds the about box: logo, a title from DM's heading and version date, the server's version
 * line, requirement texts, site and e-mail links, and a single close button. The constructor calls
 * FuncSIS_FERR::Sobre_FERR while it builds the window, so the server is asked before anything is
 * shown. An empty answer leaves the server line blank. showEvent centres the fixed-width window on
 * its screen each time it appears, and Fechar closes it with an accepted result.
 */
#include "SIS_FERR_Sobre1.h"

#include "FuncSIS_FERR.h"
#include "shell/DataModu.h"
#include "shell/Prog000.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// One source for the site address, used both as the link's target and as its visible text.
QString TFormSIS_FERR_Sobre1::EnderecoSite()
{
    return QStringLiteral("https://www.vorrelo.example/");
}

QString TFormSIS_FERR_Sobre1::EnderecoSuporte()
{
    return QStringLiteral("suporte@vorrelo.example");
}

TFormSIS_FERR_Sobre1::TFormSIS_FERR_Sobre1(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormSIS_FERR_Sobre1"), QStringLiteral("Apresentação"),
                       QStringLiteral("Controle de almoxarifado"), pai, QStringLiteral("Vorrelo"))
{
    defineEscFecha(false);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(18);
    Image2 = new QLabel(Corpo);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The icon is rendered at 96x96 and the label is fixed to that size, so the layout neither
    // stretches nor crops the logo.
    Image2->setPixmap(QIcon(QStringLiteral(":/vorrelo/logo.svg")).pixmap(96, 96));
    Image2->setFixedSize(96, 96);
    topo->addWidget(Image2, 0, Qt::AlignTop);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    frTitulo = new QLabel(Corpo);
    frTitulo->setObjectName(QStringLiteral("frTitulo"));
    textos->addWidget(frTitulo);
    frServidor = new QLabel(Corpo);
    frServidor->setObjectName(QStringLiteral("frServidor"));
    textos->addWidget(frServidor);
    textos->addSpacing(8);
    auto* resolucao = new QLabel(QStringLiteral("Requer resolução mínima de 1024x768"), Corpo);
    textos->addWidget(resolucao);
    auto* compativel = new QLabel(QStringLiteral("Compatível com:"), Corpo);
    textos->addWidget(compativel);
    auto* sistemas = new QLabel(QStringLiteral("Windows 7,  Windows 8 e Windows 10"), Corpo);
    sistemas->setProperty("nota", true);
    textos->addWidget(sistemas);
    textos->addStretch(1);
    topo->addLayout(textos, 1);
    layoutCorpo->addLayout(topo);
    layoutCorpo->addSpacing(6);

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(10);
    links->addWidget(new QLabel(QStringLiteral("Nosso Site:"), Corpo), 0, 0);
    LinkSite = new QLabel(Corpo);
    LinkSite->setObjectName(QStringLiteral("LinkSite"));
    // The %1 placeholder appears twice, so the same address is both the href and the visible text.
    LinkSite->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(EnderecoSite()));
    // With external links enabled, Qt opens the clicked address itself through the desktop's
    // default handler instead of only emitting linkActivated.
    LinkSite->setOpenExternalLinks(true);
    links->addWidget(LinkSite, 0, 1);
    links->addWidget(new QLabel(QStringLiteral("Nosso e-mail de suporte"), Corpo), 1, 0);
    LinkEmail = new QLabel(Corpo);
    LinkEmail->setObjectName(QStringLiteral("LinkEmail"));
    // The mailto: scheme makes the click open the user's mail program with the address filled in.
    LinkEmail->setText(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(EnderecoSuporte()));
    LinkEmail->setOpenExternalLinks(true);
    links->addWidget(LinkEmail, 1, 1);
    // Only column 1 stretches, so the captions in column 0 keep their natural width.
    links->setColumnStretch(1, 1);
    layoutCorpo->addLayout(links);
    layoutCorpo->addSpacing(8);
    auto* autor = new QLabel(QStringLiteral("Desenvolvido pela equipe Vorrelo."), Corpo);
    autor->setProperty("nota", true);
    layoutCorpo->addWidget(autor);
    auto* direitos = new QLabel(QStringLiteral("Todos os direitos reservados."), Corpo);
    direitos->setProperty("nota", true);
    layoutCorpo->addWidget(direitos);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"), true);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormSIS_FERR_Sobre1::BotaoFecharClick);
    defineFolhaExtra(QStringLiteral("#Corpo #frTitulo { font-size: 17px; font-weight: bold; }"
                                    "#Corpo #frServidor { color: @suave; }"));
    // The width is fixed and the height comes from the layout.
    setFixedWidth(470);

    // FormCreate: this box does not raise the overlay; the title; the server's version.
    if (Form000)
        Form000->vFlagModal = false;
    // For example, a heading of "X 1.5" and a date of "Jan/2024" give "X 1.5 - Jan/2024".
    frTitulo->setText(DM->vCabecalho + QStringLiteral(" - ") + DM->vDataVersao);
    const QString versao = FuncSIS_FERR::Sobre_FERR();
    // An empty version gives a null text, so the label shows nothing rather than the prefix on its
    // own.
    frServidor->setText(versao.isEmpty() ? QString() : QStringLiteral("Versão do Servidor: ") + versao);
    // Focus starts on the only button, so pressing Enter closes the box.
    BotaoFechar->setFocus();
}

void TFormSIS_FERR_Sobre1::showEvent(QShowEvent* ev)
{
    JanelaFerramenta::showEvent(ev);
    // Centred on the screen, not on the main window.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Example: an available area of 1920x1040 at the origin has its centre at (959,519); a
        // 470x300 window then moves to (724,369).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormSIS_FERR_Sobre1::BotaoFecharClick()
{
    // Closes the dialog with an accepted result.
    accept();
}
