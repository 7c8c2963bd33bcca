/*
 * Builds the frame shared by the tools windows. The dialog is laid out as a title strip, a
 * stretching body and a bottom button bar, with no outer margins. Subclasses place their controls
 * in Corpo through layoutCorpo, add bar buttons with adicionaBotao, and may add rules with
 * defineFolhaExtra. The style sheet is always rebuilt from the shared rules followed by the extra
 * ones. It is applied in the constructor, again on each defineFolhaExtra, and once more on the
 * first show.
 */
#include "JanelaFerramenta.h"

#include "shell/AuxJanelas.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"

#include "platform/widgets/EnterComoTab.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Registers the tools resources once per process. It is called from both the constructor and
// Icone, so a static Icone call made before any window exists still finds the pictures.
static void iniciaRecursosFerramentas()
{
    static bool feito = false;
    if (!feito) {
        feito = true;
        Q_INIT_RESOURCE(ferramentas);
    }
}

JanelaFerramenta::JanelaFerramenta(const QString& nome, const QString& titulo, const QString& subtitulo, QWidget* pai,
                                   const QString& tituloFaixa)
    : QDialog(pai ? pai : TDM::JanelaPrincipal())
{
    iniciaRecursosFerramentas();
    AuxJanelas::iniciaRecursos();
    setObjectName(nome);
    setWindowTitle(titulo);
    // CustomizeWindowHint with only WindowTitleHint keeps the caption but drops the close,
    // minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The strip is 68 pixels tall when there is a subtitle and 56 when there is none.
    Faixa = AuxJanelas::faixaTitulo(this, tituloFaixa.isEmpty() ? titulo : tituloFaixa, subtitulo,
                                    subtitulo.isEmpty() ? 56 : 68, 19);
    v->addWidget(Faixa);

    Corpo = new QWidget(this);
    Corpo->setObjectName(QStringLiteral("Corpo"));
    Corpo->setAttribute(Qt::WA_StyledBackground, true);
    layoutCorpo = new QVBoxLayout(Corpo);
    layoutCorpo->setContentsMargins(22, 16, 22, 14);
    layoutCorpo->setSpacing(10);
    // A stretch of 1 gives the body all the extra height; the strip and the bar keep their own
    // height.
    v->addWidget(Corpo, 1);

    Barra = new QWidget(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setAttribute(Qt::WA_StyledBackground, true);
    layoutBarra = new QHBoxLayout(Barra);
    layoutBarra->setContentsMargins(22, 10, 22, 12);
    layoutBarra->setSpacing(8);
    // The stretch goes in before any button, so buttons added later pack to the right end in the
    // order they are added.
    layoutBarra->addStretch(1);
    v->addWidget(Barra);

    EnterComoTab::instala(this);
    aplicaFolha();
}

QPushButton* JanelaFerramenta::adicionaBotao(const QString& nome, const QString& texto, const QString& icone,
                                             const QString& dica, bool principal)
{
    auto* b = new QPushButton(texto, Barra);
    b->setObjectName(nome);
    b->setToolTip(dica);
    // Auto-default is off because Enter moves focus like Tab here, and it must not press a bar
    // button.
    b->setAutoDefault(false);
    b->setMinimumSize(principal ? 112 : 100, 34);
    // The dynamic property is what the QPushButton[principal="true"] rules in aplicaFolha select
    // on.
    if (principal)
        b->setProperty("principal", true);
    b->setIconSize(QSize(18, 18));
    if (!icone.isEmpty())
        b->setIcon(Icone(icone, principal ? QStringLiteral("destaqueTexto") : QStringLiteral("botaoTexto")));
    layoutBarra->addWidget(b);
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
    b->setIcon(Icone(icone));
    return b;
}

QIcon JanelaFerramenta::Icone(const QString& nome, const QString& cor)
{
    iniciaRecursosFerramentas();
    // For example, Icone("ok") loads ":/ferramentas/icones/ok.svg" and colours it with the style's
    // colour of that name.
    return GerenciadorEstilos::Icone(QStringLiteral(":/ferramentas/icones/") + nome + QStringLiteral(".svg"), cor);
}

void JanelaFerramenta::defineFolhaExtra(const QString& regras)
{
    // A new call replaces the earlier extra rules instead of adding to them.
    m_folhaExtra = regras;
    aplicaFolha();
}

void JanelaFerramenta::aplicaFolha()
{
    // The window's extra rules come last, so at equal selector weight they override the shared
    // rules.
    GerenciadorEstilos::AplicaFolha(
        this,
        GerenciadorEstilos::Fundo(QStringLiteral("#Corpo"), QStringLiteral("janela"), QStringLiteral("texto"))
            + GerenciadorEstilos::Fundo(QStringLiteral("#Barra"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
            + QStringLiteral(
                "#Corpo QLabel[nota=\"true\"] { color: @suave; }"
                "#Corpo QGroupBox { font-weight: bold; border: 1px solid @borda; border-radius: 5px;"
                "  margin-top: 10px; padding: 10px 10px 8px 10px; }"
                "#Corpo QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
                "  padding: 0px 2px; }"
                "#Corpo QGroupBox QLabel, #Corpo QGroupBox QCheckBox, #Corpo QGroupBox QRadioButton,"
                "  #Corpo QGroupBox QLineEdit, #Corpo QGroupBox QSpinBox, #Corpo QGroupBox QComboBox { font-weight: normal; }"
                "#Barra { border-top: 1px solid @borda; }"
                "QPushButton[principal=\"true\"] { background: @destaque; color: @destaqueTexto; border: 1px solid @destaque;"
                "  border-radius: 4px; font-weight: bold; padding: 0px 14px; }"
                "QPushButton[principal=\"true\"]:hover { border: 1px solid @texto; }"
                "QPushButton[principal=\"true\"]:focus { border: 2px solid @texto; }"
                "QPushButton[principal=\"true\"]:disabled { background: @botao; color: @desabilitado; border-color: @borda; }")
            + m_folhaExtra);
}

void JanelaFerramenta::setVisible(bool visivel)
{
    // The sheet once more, whole, now that every control exists (a sheet changed before the window
    // was first polished can leave the controls with the rules of the earlier one), and the size
    // the controls then need, before the window reaches the screen: a size settled later, while a
    // show handler holds a message over the window, may never reach it.
    if (visivel && !m_folhaFinal) {
        m_folhaFinal = true;
        ensurePolished();   // a sheet set on a polished window reaches every control at once
        setStyleSheet(QString());
        aplicaFolha();
        // Activating the layout now fixes the size the re-polished controls need before QDialog
        // shows the window.
        if (layout())
            layout()->activate();
    }
    QDialog::setVisible(visivel);
}

void JanelaFerramenta::keyPressEvent(QKeyEvent* ev)
{
    // Only a bare Esc is handled here; Esc with a modifier falls through to QDialog.
    if (ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier) {
        if (m_escFecha)
            reject();
        // The key is accepted even when Esc must not close, so QDialog's own Esc handling, which
        // would reject, never sees it.
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}
