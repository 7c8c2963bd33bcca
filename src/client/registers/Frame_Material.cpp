/*
 * Builds the material picker and runs its two lookups. The code field is a subclass that reports
 * each focus loss with its reason. perdeuFoco passes on only the reasons listed to sai, which
 * blocks re-entry and runs either the bound handler or frCodBarrasExit under Protegido::executa.
 * frCodBarrasExit asks the server (Consulta2_MATE) about the typed code and fills the name, the
 * hidden number and DM->vValor, or else shows an error and puts the focus back. F3 or the field's
 * button opens the material look-up window instead.
 */
#include "Frame_Material.h"

#include "FuncTAB_MATE.h"
#include "T04_MATE.h"

#include "shell/DataModu.h"
#include "shell/Prog000.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>

namespace {
// The code field: tells the frame when it has lost the focus, with the reason, after handling it.
class EditCodigo : public EditTexto {
public:
    EditCodigo(QWidget* pai, std::function<void(Qt::FocusReason)> aoPerder)
        : EditTexto(EditTexto::Caixa::Normal, 20, pai), m_aoPerder(std::move(aoPerder))
    {
    }

protected:
    void focusOutEvent(QFocusEvent* evento) override
    {
        // The base handling runs first, so the field has finished with the focus before the frame
        // starts a lookup.
        EditTexto::focusOutEvent(evento);
        m_aoPerder(evento->reason());
    }

private:
    std::function<void(Qt::FocusReason)> m_aoPerder;
};
}

TFrame_Material::TFrame_Material(QWidget* pai) : QGroupBox(pai)
{
    setObjectName(QStringLiteral("Frame_Material1"));
    setTitle(QStringLiteral(" No. Material ou Cód. de Barras "));
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 8, 6);
    h->setSpacing(6);

    QFont normal = negrito;
    normal.setBold(false);
    frCodBarras = new EditCodigo(this, [this](Qt::FocusReason razao) { perdeuFoco(razao); });
    frCodBarras->setObjectName(QStringLiteral("frCodBarras"));
    frCodBarras->setFont(normal);
    // Refuses anything but digits while typing, up to 20 of them.
    frCodBarras->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), frCodBarras));
    frCodBarras->setFixedWidth(180);
    BotaoConsulta = frCodBarras->addAction(ComponentesModelo::icone(QStringLiteral("filtrar")), QLineEdit::TrailingPosition);
    BotaoConsulta->setObjectName(QStringLiteral("frCodBarrasBotao"));
    BotaoConsulta->setToolTip(QStringLiteral("Consulta materiais (F3)"));
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), frCodBarras);
    // WidgetShortcut: F3 acts only while the code field itself has the focus.
    f3->setContext(Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, BotaoConsulta, &QAction::trigger);
    connect(BotaoConsulta, &QAction::triggered, this,
            [this] { Protegido::executa(this, frCodBarras, [this] { frCodBarrasButtonClick(); }); });

    frMaterial = new EditTexto(EditTexto::Caixa::Maiusculas, 0, this);
    frMaterial->setObjectName(QStringLiteral("frMaterial"));
    frMaterial->setFont(normal);
    // frMaterial only displays the name found: it is disabled and never takes the focus.
    frMaterial->setEnabled(false);
    frMaterial->setFocusPolicy(Qt::NoFocus);

    frNumMaterial = new QSpinBox(this);
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    // Covers every non-negative int, the values frCodBarrasExit writes through int(...).
    frNumMaterial->setRange(0, std::numeric_limits<int>::max());
    frNumMaterial->setFocusPolicy(Qt::NoFocus);
    frNumMaterial->hide();

    h->addWidget(frCodBarras);
    h->addWidget(frMaterial, 1);
}

void TFrame_Material::defineAoSair(std::function<void()> aoSair)
{
    m_aoSair = std::move(aoSair);
}

void TFrame_Material::perdeuFoco(Qt::FocusReason razao)
{
    switch (razao) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        sai();
        break;
    default:   // another window (a dialog, the look-up window) or a pop-up took the focus
        break;
    }
}

void TFrame_Material::sai()
{
    // A focus loss that arrives while the handler is still running returns here instead of
    // starting a second lookup.
    if (m_consultando)
        return;
    m_consultando = true;
    // A failure (the server cannot be reached) is shown as any unexpected error is.
    Protegido::executa(TDM::JanelaPrincipal(), nullptr, [this] {
        // Once a handler is bound, frCodBarrasExit runs only if that handler calls it.
        if (m_aoSair)
            m_aoSair();
        else
            frCodBarrasExit();
    });
    m_consultando = false;
}

void TFrame_Material::frCodBarrasButtonClick()
{
    {
        // The look-up window lives in this inner block, so it is destroyed before the focus goes
        // back to the field.
        TFormT04_MATE_Consul consulta;
        consulta.exec();
        // Closing without a choice leaves both fields as they were.
        if (consulta.TemEscolha()) {
            frCodBarras->setText(QString::number(consulta.MemTable1->comoInteiro(u"T04_NumMaterial")));
            frMaterial->setText(consulta.MemTable1->comoTexto(u"T04_Material"));
        }
    }
    // The focus returns to the field even without a choice, so leaving it afterwards runs the code
    // lookup.
    Protegido::foca(frCodBarras);
}

void TFrame_Material::frCodBarrasExit()
{
    const QString codigo = frCodBarras->text().trimmed();
    // An empty field does nothing: the previous name, number and DM->vValor stay.
    if (codigo.isEmpty())
        return;
    // The field cannot take the focus: its window is hidden, closing or disabled.
    if (!frCodBarras->isEnabled() || !frCodBarras->isVisible() || !window()->isVisible())
        return;
    TabelaMemoria& t = DM->MemTable1;
    // DM->MemTable1 belongs to the data module; it is closed first so that nothing left from an
    // earlier query is read as this answer.
    t.fecha();
    FuncTAB_MATE::Consulta2_MATE(t, frCodBarras->text(), true);
    // The current row after the load supplies the name, the number and the average cost; the cost
    // goes to DM->vValor for the calling window.
    if (t.aberta() && !t.vazia()) {
        frMaterial->setText(t.comoTexto(u"T04_Material"));
        frNumMaterial->setValue(int(t.comoInteiro(u"T04_NumMaterial")));
        DM->vValor = t.comoFloat(u"T04_CustoMedio");
        return;
    }
    // The dialog is parented to Form000 when it exists, otherwise to the main window. Because
    // another window takes the focus, perdeuFoco ignores this focus loss and no second lookup
    // starts.
    TDM::MyMessage(QStringLiteral("Código de barras/número do material inexistente ou desativado."),
                   QStringLiteral("OK"), TipoDialogo::Erro, Form000 ? static_cast<QWidget*>(Form000) : TDM::JanelaPrincipal());
    Protegido::foca(frCodBarras);
}
