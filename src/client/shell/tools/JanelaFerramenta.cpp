#include "JanelaFerramenta.h"

#include "shell/AuxJanelas.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"

#include "platform/widgets/EnterComoTab.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

static void iniciaRecursosFerramentas()
{
    static bool feito = false;
    if (!feito) {
        feito = true;
        Q_INIT_RESOURCE(ferramentas);
    }
}

namespace {

const char* const kIcone = "vorreloIcone";
const char* const kPrincipal = "vorreloPrincipal";

// The title strip: a gradient in the style's strip colours, the product's mark, title and subtitle.
class FaixaTitulo : public QWidget {
public:
    FaixaTitulo(QWidget* pai, const QString& titulo, const QString& subtitulo) : QWidget(pai)
    {
        setObjectName(QStringLiteral("FaixaTitulo"));
        setFixedHeight(subtitulo.isEmpty() ? 56 : 68);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(20, 0, 20, 0);
        h->setSpacing(14);
        auto* marca = new QLabel(this);
        marca->setObjectName(QStringLiteral("Marca"));
        marca->setPixmap(QIcon(QStringLiteral(":/vorrelo/logo.svg")).pixmap(40, 40));
        marca->setFixedSize(40, 40);
        h->addWidget(marca, 0, Qt::AlignVCenter);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(1);
        textos->addStretch(1);
        auto* t = new QLabel(titulo, this);
        t->setObjectName(QStringLiteral("TituloFaixa"));
        t->setStyleSheet(QStringLiteral("color: white; font-size: 19px; font-weight: bold; background: transparent;"));
        textos->addWidget(t);
        if (!subtitulo.isEmpty()) {
            auto* s = new QLabel(subtitulo, this);
            s->setObjectName(QStringLiteral("SubtituloFaixa"));
            s->setStyleSheet(QStringLiteral("color: rgba(255,255,255,225); font-size: 12px; background: transparent;"));
            textos->addWidget(s);
        }
        textos->addStretch(1);
        h->addLayout(textos, 1);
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
        p.drawEllipse(QPointF(width() - 36, -12), height() * 0.9, height() * 0.9);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawEllipse(QPointF(width() - 120, height() + 18), height() * 0.7, height() * 0.7);
    }
};

} // namespace

JanelaFerramenta::JanelaFerramenta(const QString& nome, const QString& titulo, const QString& subtitulo, QWidget* pai,
                                   const QString& tituloFaixa)
    : QDialog(pai ? pai : TDM::JanelaPrincipal())
{
    iniciaRecursosFerramentas();
    AuxJanelas::iniciaRecursos();
    setObjectName(nome);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Faixa = new FaixaTitulo(this, tituloFaixa.isEmpty() ? titulo : tituloFaixa, subtitulo);
    v->addWidget(Faixa);

    Corpo = new QWidget(this);
    Corpo->setObjectName(QStringLiteral("Corpo"));
    Corpo->setAttribute(Qt::WA_StyledBackground, true);
    layoutCorpo = new QVBoxLayout(Corpo);
    layoutCorpo->setContentsMargins(22, 16, 22, 14);
    layoutCorpo->setSpacing(10);
    v->addWidget(Corpo, 1);

    Barra = new QWidget(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setAttribute(Qt::WA_StyledBackground, true);
    layoutBarra = new QHBoxLayout(Barra);
    layoutBarra->setContentsMargins(22, 10, 22, 12);
    layoutBarra->setSpacing(8);
    layoutBarra->addStretch(1);
    v->addWidget(Barra);

    EnterComoTab::instala(this);
    aplicaFolha();
    connect(GerenciadorEstilos::Notificador(), &GerenciadorEstilos::estiloAlterado, this, [this] { pintaIcones(); });
}

QPushButton* JanelaFerramenta::adicionaBotao(const QString& nome, const QString& texto, const QString& icone,
                                             const QString& dica, bool principal)
{
    auto* b = new QPushButton(texto, Barra);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setMinimumSize(principal ? 112 : 100, 34);
    b->setProperty(kIcone, icone);
    b->setProperty(kPrincipal, principal);
    if (principal)
        b->setProperty("principal", true);
    b->setIconSize(QSize(18, 18));
    layoutBarra->addWidget(b);
    pintaIcones();
    return b;
}

QPushButton* JanelaFerramenta::botaoIcone(QWidget* pai, const QString& nome, const QString& icone, const QString& dica)
{
    auto* b = new QPushButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setFixedSize(34, 30);
    b->setIconSize(QSize(18, 18));
    b->setProperty(kIcone, icone);
    b->setProperty(kPrincipal, false);
    pintaIcones();
    return b;
}

QIcon JanelaFerramenta::Icone(const QString& nome, const QColor& corPedida)
{
    iniciaRecursosFerramentas();
    const QColor cor = corPedida.isValid() ? corPedida
                                           : GerenciadorEstilos::Paleta(GerenciadorEstilos::Atual()).color(QPalette::ButtonText);
    QFile f(QStringLiteral(":/ferramentas/icones/") + nome + QStringLiteral(".svg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = f.readAll();
    static const QRegularExpression traco(QStringLiteral("stroke=\"#[0-9A-Fa-f]{6}\""));
    svg = QString::fromUtf8(svg).replace(traco, QStringLiteral("stroke=\"%1\"").arg(cor.name())).toUtf8();
    QIcon icone;
    for (int lado : {18, 24, 36, 48}) {
        QBuffer buffer(&svg);
        QImageReader leitor(&buffer, "svg");
        leitor.setScaledSize(QSize(lado, lado));
        const QImage imagem = leitor.read();
        if (!imagem.isNull())
            icone.addPixmap(QPixmap::fromImage(imagem));
    }
    return icone;
}

void JanelaFerramenta::pintaIcones()
{
    const QPalette p = GerenciadorEstilos::Paleta(GerenciadorEstilos::Atual());
    for (QPushButton* b : findChildren<QPushButton*>()) {
        const QString nome = b->property(kIcone).toString();
        if (nome.isEmpty())
            continue;
        const bool principal = b->property(kPrincipal).toBool();
        b->setIcon(Icone(nome, p.color(principal ? QPalette::HighlightedText : QPalette::ButtonText)));
    }
}

void JanelaFerramenta::defineFolhaExtra(const QString& regras)
{
    m_folhaExtra = regras;
    aplicaFolha();
}

void JanelaFerramenta::aplicaFolha()
{
    GerenciadorEstilos::AplicaFolha(
        this,
        QStringLiteral(
            "#Corpo { background: @janela; }"
            "#Corpo QLabel { color: @texto; }"
            "#Corpo QLabel[nota=\"true\"] { color: @suave; }"
            "#Corpo QGroupBox { color: @texto; font-weight: bold; border: 1px solid @borda; border-radius: 5px;"
            "  margin-top: 10px; padding: 10px 10px 8px 10px; background: @janela; }"
            "#Corpo QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
            "  padding: 0px 2px; }"
            "#Corpo QGroupBox QLabel, #Corpo QGroupBox QCheckBox, #Corpo QGroupBox QRadioButton,"
            "  #Corpo QGroupBox QLineEdit, #Corpo QGroupBox QSpinBox, #Corpo QGroupBox QComboBox { font-weight: normal; }"
            "#Barra { background: @painel; border-top: 1px solid @borda; }"
            "QPushButton[principal=\"true\"] { background: @destaque; color: @destaqueTexto; border: 1px solid @destaque;"
            "  border-radius: 4px; font-weight: bold; padding: 0px 14px; }"
            "QPushButton[principal=\"true\"]:hover { border: 1px solid @texto; }"
            "QPushButton[principal=\"true\"]:focus { border: 2px solid @texto; }"
            "QPushButton[principal=\"true\"]:disabled { background: @botao; color: @desabilitado; border-color: @borda; }")
            + m_folhaExtra);
}

void JanelaFerramenta::showEvent(QShowEvent* ev)
{
    // The sheet once more, whole, now that every control exists: a sheet changed before the window
    // was first polished can leave the controls with the rules of the earlier one.
    if (!m_folhaFinal) {
        m_folhaFinal = true;
        setStyleSheet(QString());
        aplicaFolha();
    }
    QDialog::showEvent(ev);
}

void JanelaFerramenta::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier) {
        if (m_escFecha)
            reject();
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}
