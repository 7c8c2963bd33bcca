#include "Estilos.h"

#include "AuxJanelas.h"

#include "platform/widgets/EditData.h"
#include "platform/widgets/EstiloSenha.h"
#include "platform/widgets/ModeloTabela.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

// The colours one style is made of: the palette's roles, then the colours of CoresEstilo.
struct DefEstilo {
    const char* nome;
    bool escuro;
    // palette
    QRgb janela, texto, base, alternada, botao, botaoTexto, destaque, destaqueTexto, link, dicaBase, dicaTexto,
        desabilitado, lembrete;
    // the rest
    QRgb faixaInicio, faixaFim, menu, menuTexto, menuDestaque, painel, painelTexto, borda, abaAtiva, abaAtivaTexto, aba,
        abaTexto, suave, listra, listraTexto, aviso;
};

// Dark styles keep text light on dark grounds; light styles the reverse. Every pair of a text and its
// ground keeps a contrast ratio of at least 4.5 (checked by the tests).
const DefEstilo kEstilos[] = {
    // Auric: warm charcoal with gold.
    {"Auric", true,
     0x2A2520, 0xEDE3CF, 0x1E1A16, 0x28221C, 0x3A3128, 0xF2E8D2, 0xC99A2E, 0x1A1510, 0xE6BE55, 0x3A3128, 0xF2E8D2,
     0x8F8472, 0x9C907A,
     0x946F1F, 0x4E3A12, 0x211D18, 0xE8DCC2, 0xE6BE55, 0x332C24, 0xDCD0B8, 0x4A4036, 0xC99A2E, 0x1A1510, 0x3A3128,
     0xDCD0B8, 0xB8AB92, 0x2E2822, 0xEDE3CF, 0xFF9A8A},
    // Cyan Night: deep navy with cyan.
    {"Cyan Night", true,
     0x17222D, 0xDCE9F0, 0x0F1922, 0x172531, 0x213345, 0xE3F1F7, 0x22B8CF, 0x04181D, 0x5CD6E6, 0x213345, 0xE3F1F7,
     0x6F8494, 0x7F94A4,
     0x0F8094, 0x0B3A52, 0x111C26, 0xD3E4EC, 0x4FD1E3, 0x1C2B38, 0xC7D9E3, 0x2C4152, 0x22B8CF, 0x04181D, 0x213345,
     0xC7D9E3, 0x9DB3C1, 0x172A38, 0xDCE9F0, 0xFF9494},
    // Iceberg Classico: white and ice blue.
    {"Iceberg Classico", false,
     0xE8F1F8, 0x12324A, 0xFFFFFF, 0xEEF6FB, 0xD9E9F5, 0x12324A, 0x23709F, 0xFFFFFF, 0x1F6A9A, 0xFFFFFF, 0x12324A,
     0x6B8498, 0x7F97AA,
     0x327BA9, 0x1C5D8A, 0xFFFFFF, 0x12324A, 0x1A6CA3, 0xDCEAF5, 0x2A4A62, 0xB9D0E2, 0x8FD0EE, 0x0B2A40, 0xD3E4F1,
     0x2A4A62, 0x486379, 0xE6F1F9, 0x12324A, 0xB3261E},
    // Luna: beige window, blue title strips, sky-blue tabs.
    {"Luna", false,
     0xECE9D8, 0x1B1B1B, 0xFFFFFF, 0xF5F3E8, 0xF4F2E6, 0x1B1B1B, 0x316AC5, 0xFFFFFF, 0x0B4FB8, 0xFFFFE1, 0x1B1B1B,
     0x7E7C70, 0x8C8A7E,
     0x3574CC, 0x1A4DB5, 0xFFFFFF, 0x1E2A36, 0x1459C2, 0xE2DECB, 0x3A3A30, 0xC9C4AE, 0x87CEEB, 0x0E2A47, 0xDCD8C4,
     0x33332B, 0x5E5B4E, 0xDCE6DC, 0x1B1B1B, 0xB3261E},
    // Silver: neutral light greys, steel-blue selection.
    {"Silver", false,
     0xE4E6E9, 0x1F2328, 0xFFFFFF, 0xF2F3F5, 0xEEF0F2, 0x1F2328, 0x4F6F95, 0xFFFFFF, 0x2F5C8F, 0xFFFFFF, 0x1F2328,
     0x757A80, 0x8C9299,
     0x6E767F, 0x4F5964, 0xF7F8F9, 0x1F2328, 0x3F6390, 0xD9DCE0, 0x33383E, 0xBFC4CA, 0xC9D6E3, 0x14202C, 0xD6D9DD,
     0x33383E, 0x5B6168, 0xEDEEF0, 0x1F2328, 0xB3261E},
    // Slate Classico: blue-grey slate, darker panels.
    {"Slate Classico", false,
     0xCDD3DA, 0x18212A, 0xF5F7F9, 0xE6EAEE, 0xBCC5CF, 0x18212A, 0x41596F, 0xFFFFFF, 0x2C4A66, 0xF5F7F9, 0x18212A,
     0x5E6873, 0x6F7A85,
     0x5B7186, 0x34475A, 0xE3E7EB, 0x18212A, 0x2F4F6D, 0xB9C2CC, 0x1F2933, 0x9EA9B5, 0x4F677D, 0xFFFFFF, 0xC3CBD4,
     0x24303B, 0x3E4A56, 0xE3E8ED, 0x18212A, 0x9E1C14},
    // TabletDark: near-black greys with a clear blue.
    {"TabletDark", true,
     0x262626, 0xEAEAEA, 0x1B1B1B, 0x232323, 0x353535, 0xF0F0F0, 0x2A6FBF, 0xFFFFFF, 0x6AAEF2, 0x353535, 0xF0F0F0,
     0x808080, 0x8A8A8A,
     0x2E5F99, 0x1A2B40, 0x1F1F1F, 0xE0E0E0, 0x5AA2EC, 0x2E2E2E, 0xCFCFCF, 0x444444, 0x2A6FBF, 0xFFFFFF, 0x353535,
     0xCFCFCF, 0xA8A8A8, 0x262626, 0xEAEAEA, 0xFF8A80},
};
const QString kSistema = QStringLiteral("Sistema");

QString g_atual;

// Fusion draws the frames of edits, spin boxes and combo boxes and the boxes of check boxes and radio
// buttons in a shade darker than the window colour: too faint on a light window (an empty box or an
// edit's edge at 1.6 to 2.7 against it) and lost on a dark one. Here every style draws them in its
// contour colour, which keeps 3:1 against the grounds they stand on. Fusion takes that outline as
// the window colour darkened by 140, and lightens the boxes' pen by 110 again: the window colour
// handed to it is worked back from the contour.
//
// The message dialogs' pictures are the program's own (a coloured shape with its sign cut out in the
// window colour), in colours that keep 3:1 against the window of every style; Qt's own pale ones
// fade into a light window and the red one into a dark one.
class EstiloVorrelo : public EstiloSenha {
public:
    // `foco`: the frame of the control that has the focus (Fusion draws it from the selection colour,
    // darkened; too dark on a dark window). `figuraCombo`: the text of a disabled drop-down box.
    EstiloVorrelo(QStyle* base, const QColor& contorno, const QColor& foco, const QColor& figuraCombo)
        : EstiloSenha(base), m_contorno(contorno), m_foco(foco), m_figuraCombo(figuraCombo)
    {
    }

    // The text of a disabled drop-down box is read, not chosen (the supplier of an entry that can no
    // longer change, the requester of a requisition): drawn in the figures' colour made for the box's
    // own ground, as the figures of a disabled edit are, not in the muted colour of captions.
    void drawControl(ControlElement elemento, const QStyleOption* opcao, QPainter* pintor,
                     const QWidget* widget) const override
    {
        if (elemento == CE_ComboBoxLabel && opcao && !(opcao->state & State_Enabled) && m_figuraCombo.isValid()) {
            if (auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(opcao)) {
                QStyleOptionComboBox copia(*o);
                copia.palette.setColor(QPalette::Disabled, QPalette::ButtonText, m_figuraCombo);
                copia.palette.setColor(QPalette::Disabled, QPalette::Text, m_figuraCombo);
                pintor->save();
                pintor->setPen(m_figuraCombo);
                EstiloSenha::drawControl(elemento, &copia, pintor, widget);
                pintor->restore();
                return;
            }
        }
        EstiloSenha::drawControl(elemento, opcao, pintor, widget);
    }

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* pintor,
                       const QWidget* widget) const override
    {
        switch (elemento) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_FrameLineEdit:
        case PE_PanelLineEdit:
            if (m_contorno.isValid() && opcao) {
                std::unique_ptr<QStyleOption> copia(clona(opcao));
                ajusta(copia->palette, elemento == PE_IndicatorCheckBox);
                EstiloSenha::drawPrimitive(elemento, copia.get(), pintor, widget);
                return;
            }
            break;
        default:
            break;
        }
        EstiloSenha::drawPrimitive(elemento, opcao, pintor, widget);
    }

    void drawComplexControl(ComplexControl controle, const QStyleOptionComplex* opcao, QPainter* pintor,
                            const QWidget* widget) const override
    {
        if (m_contorno.isValid() && opcao && (controle == CC_SpinBox || controle == CC_ComboBox)) {
            if (controle == CC_SpinBox) {
                if (auto* o = qstyleoption_cast<const QStyleOptionSpinBox*>(opcao)) {
                    QStyleOptionSpinBox copia(*o);
                    ajusta(copia.palette, false);
                    EstiloSenha::drawComplexControl(controle, &copia, pintor, widget);
                    return;
                }
            } else if (auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(opcao)) {
                QStyleOptionComboBox copia(*o);
                ajusta(copia.palette, false);
                EstiloSenha::drawComplexControl(controle, &copia, pintor, widget);
                return;
            }
        }
        EstiloSenha::drawComplexControl(controle, opcao, pintor, widget);
    }

    // The buttons of the message and file dialogs read as text only ("OK", "&Sim", "&Não", "&Abrir",
    // "Cancelar"), on every desktop: the X11 desktops' own setting would put their icon theme's
    // pictures on them, drawn for no style of this program (down to 1.5:1 on its buttons).
    int styleHint(StyleHint dica, const QStyleOption* opcao = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* retorno = nullptr) const override
    {
        if (dica == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return EstiloSenha::styleHint(dica, opcao, widget, retorno);
    }

    QIcon standardIcon(StandardPixmap figura, const QStyleOption* opcao, const QWidget* widget) const override
    {
        switch (figura) {
        case SP_MessageBoxInformation:
        case SP_MessageBoxWarning:
        case SP_MessageBoxCritical:
        case SP_MessageBoxQuestion:
            return iconeAlerta(figura);
        default:
            break;
        }
        // The file dialog's tool buttons: the program's single-colour pictures, readable when
        // disabled too (Qt's own fade to 2.6:1 on a light window).
        static const QHash<int, QString> kArquivo{
            {SP_ArrowBack, QStringLiteral("voltar")},
            {SP_ArrowForward, QStringLiteral("avancar")},
            {SP_FileDialogToParent, QStringLiteral("acima")},
            {SP_FileDialogNewFolder, QStringLiteral("nova-pasta")},
            {SP_FileDialogListView, QStringLiteral("lista")},
            {SP_FileDialogDetailedView, QStringLiteral("detalhes")},
        };
        if (const auto it = kArquivo.constFind(figura); it != kArquivo.constEnd())
            return AuxJanelas::icone(*it, QStringLiteral("botaoTexto"));
        // The calendar's previous and next month, on its bar in the selection colour.
        if ((figura == SP_ArrowLeft || figura == SP_ArrowRight) && qobject_cast<const QCalendarWidget*>(widget))
            return AuxJanelas::icone(figura == SP_ArrowLeft ? QStringLiteral("voltar") : QStringLiteral("avancar"),
                                     QStringLiteral("destaqueTexto"));
        return EstiloSenha::standardIcon(figura, opcao, widget);
    }

private:
    // The colours that make Fusion draw the outline (and the pen of a check box, which it lightens
    // by 110) in the contour colour, and the focus frame (the selection colour darkened by 125) in
    // the focus colour.
    void ajusta(QPalette& p, bool caixa) const
    {
        const QColor contorno = caixa ? m_contorno.darker(110) : m_contorno;
        p.setColor(QPalette::Window, contorno.lighter(140));
        if (m_foco.isValid())
            p.setColor(QPalette::Highlight, m_foco.lighter(125));
    }

    static QIcon iconeAlerta(StandardPixmap figura);

    static QStyleOption* clona(const QStyleOption* o)
    {
        if (auto* f = qstyleoption_cast<const QStyleOptionFrame*>(o))
            return new QStyleOptionFrame(*f);
        if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(o))
            return new QStyleOptionButton(*b);
        return new QStyleOption(*o);
    }

    QColor m_contorno;
    QColor m_foco;
    QColor m_figuraCombo;
};

QColor mistura(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// WCAG contrast ratio of two colours.
double contraste(const QColor& a, const QColor& b)
{
    auto luminancia = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    double la = luminancia(a), lb = luminancia(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// `cor` taken towards `alvo` in small steps, as little as it takes to keep `minimo` against every
// ground of `fundos` (all the way to `alvo` when it cannot).
QColor realcada(const QColor& cor, const QColor& alvo, std::initializer_list<QColor> fundos, double minimo)
{
    for (int passo = 0; passo <= 100; ++passo) {
        const QColor c = mistura(cor, alvo, passo / 100.0);
        bool basta = true;
        for (const QColor& f : fundos)
            basta = basta && contraste(c, f) >= minimo;
        if (basta)
            return c;
    }
    return alvo;
}

// Frames of edits and boxes: between the window and the text colour, as near the window as keeps
// 3:1 (3.4, with some to spare for the smoothing of round boxes) against every ground an edit or a
// box stands on or holds: the window, the edit ground, panels, buttons and grid rows.
QColor contornoDe(const QPalette& p, std::initializer_list<QColor> outros)
{
    const QColor janela = p.color(QPalette::Window);
    const QColor inicio = mistura(janela, p.color(QPalette::WindowText), 0.38);
    QColor c = realcada(inicio, p.color(QPalette::WindowText),
                        {janela, p.color(QPalette::Base), p.color(QPalette::AlternateBase), p.color(QPalette::Button)}, 3.4);
    for (const QColor& f : outros)
        if (contraste(c, f) < 3.4)
            c = realcada(c, p.color(QPalette::WindowText), {f}, 3.4);
    return c;
}

// Disabled colours. Captions and pictures stay muted at the style's own colour (3:1 or more, as
// the table keeps it); on a button Fusion lightens the ground (a dark button by up to about 40%),
// so the text of a disabled button is made to keep 3.5 against that lighter ground as well. The
// figures in a disabled box (a total, a balance, a name looked up) are read, not chosen: they keep
// 4.5 (4.7 with a little to spare) against the box's ground.
void defineDesabilitadas(QPalette& p, const QColor& apagado, const QColor& baseApagada)
{
    const QColor janela = p.color(QPalette::Window), botao = p.color(QPalette::Button);
    p.setColor(QPalette::Disabled, QPalette::WindowText, apagado);
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               realcada(apagado, p.color(QPalette::ButtonText), {botao, botao.lighter(140)}, 3.5));
    p.setColor(QPalette::Disabled, QPalette::Base, baseApagada);
    const QColor figura = realcada(apagado, p.color(QPalette::Text), {baseApagada, janela}, 4.7);
    p.setColor(QPalette::Disabled, QPalette::Text, figura);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, apagado);
}

const DefEstilo* defDe(const QString& nome)
{
    for (const DefEstilo& d : kEstilos)
        if (nome == QLatin1String(d.nome))
            return &d;
    return nullptr;
}

QPalette paletaDe(const DefEstilo& d)
{
    QPalette p;
    const QColor janela(d.janela), texto(d.texto), base(d.base), botao(d.botao);
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(d.alternada));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, botao);
    p.setColor(QPalette::ButtonText, QColor(d.botaoTexto));
    p.setColor(QPalette::BrightText, d.escuro ? QColor(Qt::white) : QColor(Qt::red));
    p.setColor(QPalette::Highlight, QColor(d.destaque));
    p.setColor(QPalette::HighlightedText, QColor(d.destaqueTexto));
    p.setColor(QPalette::Link, QColor(d.link));
    p.setColor(QPalette::LinkVisited, QColor(d.link).darker(d.escuro ? 90 : 120));
    p.setColor(QPalette::ToolTipBase, QColor(d.dicaBase));
    p.setColor(QPalette::ToolTipText, QColor(d.dicaTexto));
    p.setColor(QPalette::PlaceholderText, QColor(d.lembrete));
    // Bevels and frames: Fusion draws its outlines from these.
    if (d.escuro) {
        p.setColor(QPalette::Light, botao.lighter(150));
        p.setColor(QPalette::Midlight, botao.lighter(125));
        p.setColor(QPalette::Mid, botao.darker(130));
        p.setColor(QPalette::Dark, janela.darker(160));
        p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    } else {
        p.setColor(QPalette::Light, QColor(Qt::white));
        p.setColor(QPalette::Midlight, botao.lighter(104));
        p.setColor(QPalette::Mid, botao.darker(130));
        p.setColor(QPalette::Dark, botao.darker(160));
        p.setColor(QPalette::Shadow, botao.darker(250));
    }
    // Disabled controls: the same grounds, muted text.
    defineDesabilitadas(p, QColor(d.desabilitado), d.escuro ? janela : janela.lighter(103));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(d.destaque).darker(d.escuro ? 140 : 110));
    // A window that is not active keeps its selection readable.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(d.destaque));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(d.destaqueTexto));
    return p;
}

// Fusion's own palette, with a selection dark enough for its white text and disabled text that can
// still be read.
QPalette paletaSistema()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = fusion ? fusion->standardPalette() : QPalette();
    const QColor selecao = p.color(QPalette::Active, QPalette::Highlight).darker(135);
    p.setColor(QPalette::Active, QPalette::Highlight, selecao);
    p.setColor(QPalette::Inactive, QPalette::Highlight, selecao);
    // Muted, but still legible.
    const QColor apagado(0x8A, 0x8A, 0x8A);
    const QColor baseApagada = p.color(QPalette::Disabled, QPalette::Base);
    const QColor apagadoSelecao = p.color(QPalette::Disabled, QPalette::HighlightedText);
    defineDesabilitadas(p, apagado, baseApagada);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, apagadoSelecao);
    return p;
}

CoresEstilo coresDe(const DefEstilo& d)
{
    CoresEstilo c;
    c.escuro = d.escuro;
    c.faixaInicio = QColor(d.faixaInicio);
    c.faixaFim = QColor(d.faixaFim);
    c.menu = QColor(d.menu);
    c.menuTexto = QColor(d.menuTexto);
    c.menuDestaque = QColor(d.menuDestaque);
    c.painel = QColor(d.painel);
    c.painelTexto = QColor(d.painelTexto);
    c.borda = QColor(d.borda);
    c.abaAtiva = QColor(d.abaAtiva);
    c.abaAtivaTexto = QColor(d.abaAtivaTexto);
    c.aba = QColor(d.aba);
    c.abaTexto = QColor(d.abaTexto);
    c.suave = QColor(d.suave);
    c.listra = QColor(d.listra);
    c.listraTexto = QColor(d.listraTexto);
    c.aviso = QColor(d.aviso);
    c.contorno = contornoDe(paletaDe(d), {c.painel, c.listra});
    c.sucesso = QColor(0x87, 0xCE, 0xEB);
    c.sucessoTexto = QColor(Qt::black);
    return c;
}

// The plain style: Fusion's own palette, with the rest taken from it.
CoresEstilo coresSistema()
{
    const QPalette p = paletaSistema();
    CoresEstilo c;
    c.escuro = false;
    const QColor destaque = p.color(QPalette::Highlight);
    c.faixaInicio = destaque;
    c.faixaFim = destaque.darker(150);
    c.menu = p.color(QPalette::Base);
    c.menuTexto = p.color(QPalette::Text);
    c.menuDestaque = destaque.darker(115);
    c.painel = p.color(QPalette::Window);
    c.painelTexto = p.color(QPalette::WindowText);
    c.borda = p.color(QPalette::Mid);
    c.abaAtiva = p.color(QPalette::Base);
    c.abaAtivaTexto = p.color(QPalette::Text);
    c.aba = p.color(QPalette::Button);
    c.abaTexto = p.color(QPalette::ButtonText);
    c.suave = QColor(0x55, 0x55, 0x55);
    c.listra = p.color(QPalette::AlternateBase);
    c.listraTexto = p.color(QPalette::Text);
    c.aviso = QColor(0xB3, 0x26, 0x1E);
    c.contorno = contornoDe(p, {c.painel, c.listra});
    c.sucesso = QColor(0x87, 0xCE, 0xEB);
    c.sucessoTexto = QColor(Qt::black);
    return c;
}

QString corCss(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

QStringList GerenciadorEstilos::Nomes()
{
    QStringList r;
    for (const DefEstilo& d : kEstilos)
        r << QString::fromLatin1(d.nome);
    r << kSistema;
    return r;
}

int GerenciadorEstilos::Indice(const QString& nome)
{
    return Nomes().indexOf(nome);
}

bool GerenciadorEstilos::Aplica(int indice)
{
    const QStringList nomes = Nomes();
    if (indice < 0 || indice >= nomes.size())
        return false;
    return Aplica(nomes.at(indice));
}

bool GerenciadorEstilos::Aplica(const QString& nome)
{
    if (Indice(nome) < 0)
        return false;
    const CoresEstilo cores = CoresDe(nome);
    ModeloTabela::DefineCoresListra(cores.listra, cores.listraTexto);
    g_atual = nome;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The palette first: the new style then polishes every widget against it.
        const QPalette p = Paleta(nome);
        QApplication::setPalette(p);
        const QColor foco = realcada(p.color(QPalette::Highlight).darker(125), p.color(QPalette::Text),
                                     {p.color(QPalette::Window), p.color(QPalette::Base)}, 3.2);
        // A drop-down box is drawn as a button, which Fusion lightens (a dark one by up to about 40%)
        // and shades from top to bottom: its text keeps 4.5 where the shade is lightest too, with some
        // to spare for the smoothing of the letters' edges.
        const QColor botao = p.color(QPalette::Button);
        const QColor figuraCombo = realcada(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::ButtonText),
                                            {botao, botao.lighter(140), botao.lighter(165)}, 5.0);
        QApplication::setStyle(
            new EstiloVorrelo(QStyleFactory::create(QStringLiteral("Fusion")), cores.contorno, foco, figuraCombo));
        // The calendars' weekends in the warning colour, made to read on their days (the base) and
        // on their names (the alternate base).
        EditData::DefineCorFimDeSemana(realcada(cores.aviso, p.color(QPalette::Text),
                                                {p.color(QPalette::Base), p.color(QPalette::AlternateBase)}, 4.7));
        // The chosen day: the selection colour, taken away from its text's colour until the day's small
        // figures (whose thin strokes never show the text's full colour) read at 4.5 on the shaded
        // selection Fusion draws.
        const QColor textoSelecao = p.color(QPalette::HighlightedText);
        const QColor longe = contraste(textoSelecao, Qt::black) >= contraste(textoSelecao, Qt::white) ? QColor(Qt::black)
                                                                                                        : QColor(Qt::white);
        EditData::DefineCorSelecao(realcada(p.color(QPalette::Highlight), longe, {textoSelecao}, 5.6));
    }
    emit Notificador()->estiloAlterado(nome);
    return true;
}

QString GerenciadorEstilos::Atual()
{
    return g_atual;
}

namespace {

// A style's palette and colours are worked out once (the contrast searches take some time, and
// every style sheet asks for them).
struct Calculado {
    QPalette paleta;
    CoresEstilo cores;
};

const Calculado* calculado(const QString& nome)
{
    static QHash<QString, Calculado> feitos;
    if (const auto it = feitos.constFind(nome); it != feitos.constEnd())
        return &*it;
    Calculado c;
    if (const DefEstilo* d = defDe(nome)) {
        c.paleta = paletaDe(*d);
        c.cores = coresDe(*d);
    } else if (nome == kSistema) {
        c.paleta = paletaSistema();
        c.cores = coresSistema();
    } else {
        return nullptr;
    }
    return &*feitos.insert(nome, c);
}

} // namespace

QPalette GerenciadorEstilos::Paleta(const QString& nome)
{
    if (const Calculado* c = calculado(nome))
        return c->paleta;
    if (!g_atual.isEmpty() && g_atual != nome)
        return Paleta(g_atual);
    return calculado(kSistema)->paleta;
}

CoresEstilo GerenciadorEstilos::CoresDe(const QString& nome)
{
    if (const Calculado* c = calculado(nome))
        return c->cores;
    if (!g_atual.isEmpty() && g_atual != nome)
        return CoresDe(g_atual);
    return calculado(kSistema)->cores;
}

CoresEstilo GerenciadorEstilos::Cores()
{
    return CoresDe(g_atual);
}

namespace {

// The colours of the style in use by their @names.
QHash<QString, QColor> coresPorNome()
{
    const QPalette p = GerenciadorEstilos::Paleta(g_atual);
    const CoresEstilo c = GerenciadorEstilos::Cores();
    return {
        {QStringLiteral("janela"), p.color(QPalette::Window)},
        {QStringLiteral("texto"), p.color(QPalette::WindowText)},
        {QStringLiteral("base"), p.color(QPalette::Base)},
        {QStringLiteral("botao"), p.color(QPalette::Button)},
        {QStringLiteral("botaoTexto"), p.color(QPalette::ButtonText)},
        {QStringLiteral("destaque"), p.color(QPalette::Highlight)},
        {QStringLiteral("destaqueTexto"), p.color(QPalette::HighlightedText)},
        {QStringLiteral("link"), p.color(QPalette::Link)},
        {QStringLiteral("desabilitado"), p.color(QPalette::Disabled, QPalette::WindowText)},
        {QStringLiteral("botaoDesabilitado"), p.color(QPalette::Disabled, QPalette::ButtonText)},
        {QStringLiteral("figuraDesabilitada"), p.color(QPalette::Disabled, QPalette::Text)},
        {QStringLiteral("dicaBase"), p.color(QPalette::ToolTipBase)},
        {QStringLiteral("dicaTexto"), p.color(QPalette::ToolTipText)},
        {QStringLiteral("faixaInicio"), c.faixaInicio},
        {QStringLiteral("faixaFim"), c.faixaFim},
        {QStringLiteral("faixaTexto"), QColor(Qt::white)},
        {QStringLiteral("menu"), c.menu},
        {QStringLiteral("menuTexto"), c.menuTexto},
        {QStringLiteral("menuDestaque"), c.menuDestaque},
        {QStringLiteral("painel"), c.painel},
        {QStringLiteral("painelTexto"), c.painelTexto},
        {QStringLiteral("borda"), c.borda},
        {QStringLiteral("abaAtiva"), c.abaAtiva},
        {QStringLiteral("abaAtivaTexto"), c.abaAtivaTexto},
        {QStringLiteral("aba"), c.aba},
        {QStringLiteral("abaTexto"), c.abaTexto},
        {QStringLiteral("suave"), c.suave},
        {QStringLiteral("listra"), c.listra},
        {QStringLiteral("listraTexto"), c.listraTexto},
        {QStringLiteral("aviso"), c.aviso},
        {QStringLiteral("contorno"), c.contorno},
        {QStringLiteral("sucesso"), c.sucesso},
        {QStringLiteral("sucessoTexto"), c.sucessoTexto},
    };
}

// A single-colour SVG drawn in a colour of the style in use, looked up at every drawing.
class MotorIcone : public QIconEngine {
public:
    MotorIcone(QByteArray svg, QString cor) : m_svg(std::move(svg)), m_cor(std::move(cor)) {}

    QIconEngine* clone() const override { return new MotorIcone(m_svg, m_cor); }
    QString key() const override { return QStringLiteral("vorreloIcone"); }
    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override
    {
        const int lado = std::min(tamanho.width(), tamanho.height());
        return QSize(lado, lado);
    }
    void paint(QPainter* pintor, const QRect& r, QIcon::Mode modo, QIcon::State estado) override
    {
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(r.size() * escala, modo, estado);
        pm.setDevicePixelRatio(escala);
        const QSize s = pm.deviceIndependentSize().toSize();
        pintor->drawPixmap(QRect(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(),
                                 s.height()),
                           pm);
    }
    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State) override
    {
        const int lado = std::min(tamanho.width(), tamanho.height());
        if (lado <= 0)
            return {};
        const QColor cor = GerenciadorEstilos::Cor(modo == QIcon::Disabled ? QStringLiteral("botaoDesabilitado") : m_cor);
        const quint64 chave = (quint64(cor.rgba()) << 16) | quint64(lado);
        if (const auto it = m_feitas.constFind(chave); it != m_feitas.constEnd())
            return *it;
        static const QRegularExpression corSvg(QStringLiteral("(stroke|fill)=\"#[0-9A-Fa-f]{3,6}\""));
        QByteArray svg = QString::fromUtf8(m_svg).replace(corSvg, QStringLiteral("\\1=\"%1\"").arg(cor.name())).toUtf8();
        QBuffer buffer(&svg);
        QImageReader leitor(&buffer, "svg");
        leitor.setScaledSize(QSize(lado, lado));
        const QPixmap pm = QPixmap::fromImage(leitor.read());
        if (m_feitas.size() > 32)
            m_feitas.clear();
        m_feitas.insert(chave, pm);
        return pm;
    }

private:
    QByteArray m_svg;
    QString m_cor;
    QHash<quint64, QPixmap> m_feitas;
};

// The pictures of the message dialogs, drawn for the style in use at every drawing: a shape in a
// colour that keeps 3:1 against the window (the warning red for an error, amber for a warning, the
// selection colour for information and questions) with its sign in the window colour.
class MotorAlerta : public QIconEngine {
public:
    explicit MotorAlerta(QStyle::StandardPixmap figura) : m_figura(figura) {}

    QIconEngine* clone() const override { return new MotorAlerta(m_figura); }
    QString key() const override { return QStringLiteral("vorreloAlerta"); }
    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override
    {
        const int lado = std::min(tamanho.width(), tamanho.height());
        return QSize(lado, lado);
    }
    void paint(QPainter* pintor, const QRect& r, QIcon::Mode, QIcon::State) override
    {
        const int lado = std::min(r.width(), r.height());
        desenha(pintor, QRectF(r.x() + (r.width() - lado) / 2.0, r.y() + (r.height() - lado) / 2.0, lado, lado));
    }
    QPixmap pixmap(const QSize& tamanho, QIcon::Mode, QIcon::State) override
    {
        const int lado = std::min(tamanho.width(), tamanho.height());
        if (lado <= 0)
            return {};
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        desenha(&p, QRectF(0, 0, lado, lado));
        return pm;
    }

private:
    void desenha(QPainter* p, const QRectF& r) const
    {
        const QColor janela = GerenciadorEstilos::Cor(QStringLiteral("janela"));
        const QColor tinta = janela.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
        QColor forma;
        switch (m_figura) {
        case QStyle::SP_MessageBoxCritical: forma = GerenciadorEstilos::Cor(QStringLiteral("aviso")); break;
        case QStyle::SP_MessageBoxWarning: forma = QColor(0xE3, 0xA0, 0x1C); break;
        default: forma = GerenciadorEstilos::Cor(QStringLiteral("destaque")); break;
        }
        forma = realcada(forma, tinta, {janela}, 3.4);
        const double l = r.width();
        auto em = [&](double x, double y) { return QPointF(r.x() + x * l, r.y() + y * l); };
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(forma);
        if (m_figura == QStyle::SP_MessageBoxWarning) {
            QPainterPath triangulo;
            triangulo.moveTo(em(0.5, 0.1));
            triangulo.lineTo(em(0.93, 0.86));
            triangulo.lineTo(em(0.07, 0.86));
            triangulo.closeSubpath();
            p->setPen(QPen(forma, l * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawPath(triangulo);
        } else {
            p->drawEllipse(QRectF(em(0.05, 0.05), QSizeF(l * 0.9, l * 0.9)));
        }
        // The sign, in the window colour.
        QPen traco(janela, l * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        switch (m_figura) {
        case QStyle::SP_MessageBoxCritical:
            p->setPen(traco);
            p->drawLine(em(0.35, 0.35), em(0.65, 0.65));
            p->drawLine(em(0.65, 0.35), em(0.35, 0.65));
            break;
        case QStyle::SP_MessageBoxWarning:
            p->setPen(traco);
            p->drawLine(em(0.5, 0.38), em(0.5, 0.6));
            p->setPen(Qt::NoPen);
            p->setBrush(janela);
            p->drawEllipse(em(0.5, 0.74), l * 0.065, l * 0.065);
            break;
        case QStyle::SP_MessageBoxInformation:
            p->setPen(traco);
            p->drawLine(em(0.5, 0.45), em(0.5, 0.72));
            p->setPen(Qt::NoPen);
            p->setBrush(janela);
            p->drawEllipse(em(0.5, 0.29), l * 0.07, l * 0.07);
            break;
        default: {
            QPainterPath interrogacao;
            interrogacao.moveTo(em(0.36, 0.38));
            interrogacao.cubicTo(em(0.36, 0.2), em(0.64, 0.2), em(0.64, 0.37));
            interrogacao.cubicTo(em(0.64, 0.48), em(0.5, 0.48), em(0.5, 0.6));
            p->setPen(traco);
            p->setBrush(Qt::NoBrush);
            p->drawPath(interrogacao);
            p->setPen(Qt::NoPen);
            p->setBrush(janela);
            p->drawEllipse(em(0.5, 0.75), l * 0.065, l * 0.065);
            break;
        }
        }
        p->restore();
    }

    QStyle::StandardPixmap m_figura;
};

QIcon EstiloVorrelo::iconeAlerta(StandardPixmap figura)
{
    return QIcon(new MotorAlerta(figura));
}

} // namespace

QColor GerenciadorEstilos::Cor(const QString& nome)
{
    return coresPorNome().value(nome);
}

QIcon GerenciadorEstilos::Icone(const QString& recurso, const QString& cor)
{
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QIcon(new MotorIcone(f.readAll(), cor));
}

QString GerenciadorEstilos::Fundo(const QString& seletor, const QString& fundo, const QString& texto)
{
    QStringList legendas, apagadas;
    for (const char* tipo : {"QLabel", "QCheckBox", "QRadioButton", "QGroupBox"}) {
        legendas << seletor + QLatin1Char(' ') + QLatin1String(tipo);
        apagadas << seletor + QLatin1Char(' ') + QLatin1String(tipo) + QStringLiteral(":disabled");
    }
    return QStringLiteral("%1 { background: @%2; } %3 { color: @%4; } %5 { color: @desabilitado; }")
        .arg(seletor, fundo, legendas.join(QStringLiteral(", ")), texto, apagadas.join(QStringLiteral(", ")));
}

QString GerenciadorEstilos::Folha(const QString& modelo)
{
    const QHash<QString, QColor> cores = coresPorNome();
    static const QRegularExpression nomeCor(QStringLiteral("@([A-Za-z]+)"));
    QString r;
    r.reserve(modelo.size() + 64);
    qsizetype ultimo = 0;
    auto it = nomeCor.globalMatch(modelo);
    while (it.hasNext()) {
        const auto m = it.next();
        r += QStringView(modelo).mid(ultimo, m.capturedStart() - ultimo);
        const auto achada = cores.constFind(m.captured(1));
        r += achada == cores.constEnd() ? m.captured(0) : corCss(*achada);
        ultimo = m.capturedEnd();
    }
    r += QStringView(modelo).mid(ultimo);
    return r;
}

void GerenciadorEstilos::AplicaFolha(QWidget* widget, const QString& modelo)
{
    if (!widget)
        return;
    widget->setStyleSheet(Folha(modelo));
    // One connection per widget: a second call only replaces the sheet it keeps.
    const bool ligado = widget->property("vorreloFolhaLigada").toBool();
    widget->setProperty("vorreloFolhaModelo", modelo);
    if (ligado)
        return;
    widget->setProperty("vorreloFolhaLigada", true);
    QObject::connect(Notificador(), &GerenciadorEstilos::estiloAlterado, widget, [widget] {
        widget->setStyleSheet(Folha(widget->property("vorreloFolhaModelo").toString()));
    });
}

GerenciadorEstilos* GerenciadorEstilos::Notificador()
{
    static GerenciadorEstilos* n = new GerenciadorEstilos;
    return n;
}
