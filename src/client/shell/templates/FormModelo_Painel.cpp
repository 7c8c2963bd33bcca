/*
 * Builds the common panel shell: the field column Panel1 and the bar Panel11 with BotaoOK, whose
 * click runs the virtual BotaoOKClick guarded by Protegido. Subclasses add fields before a
 * trailing stretch, map error codes or Tag values to the controls that get the focus after a
 * failure (frNome otherwise), may create a detail table with a total, and use post, cancel and
 * re-edit helpers on whatever table TabelaRegistro() returns.
 */
#include "FormModelo_Painel.h"

#include "ComponentesModelo.h"
#include "Protegido.h"

#include "shell/Estilos.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/FonteDados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TModeloPainel::TModeloPainel(QWidget* pai) : QWidget(pai)
{
    setAttribute(Qt::WA_StyledBackground, true);
    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_StyledBackground, true);
    m_coluna = new QVBoxLayout(Panel1);
    m_coluna->setContentsMargins(16, 12, 16, 8);
    m_coluna->setSpacing(8);

    // frNome starts without a parent; it is adopted through the layout of the block built by
    // Rotulado, which also hands back Label3.
    frNome = new EditTexto(EditTexto::Caixa::Maiusculas, 40);
    frNome->setObjectName(QStringLiteral("frNome"));
    BlocoNome = Rotulado(QString(), frNome, &Label3);
    BlocoNome->setObjectName(QStringLiteral("BlocoNome"));
    Label3->setObjectName(QStringLiteral("Label3"));
    frNome->setMinimumWidth(320);
    m_coluna->addWidget(BlocoNome, 0, Qt::AlignLeft);
    // The stretch must stay the last item: AdicionaCampo and AdicionaLinha insert at count() - 1
    // so that fields stay packed at the top.
    m_coluna->addStretch(1);
    geral->addWidget(Panel1, 1);

    Panel11 = new QWidget(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    Panel11->setFixedHeight(52);
    Panel11->setAttribute(Qt::WA_StyledBackground, true);
    auto* barra = new QHBoxLayout(Panel11);
    barra->setContentsMargins(8, 1, 8, 1);
    BotaoOK = ComponentesModelo::botao(Panel11, QStringLiteral("BotaoOK"), QStringLiteral("ok"),
                                       QStringLiteral("OK"),
                                       QStringLiteral("Grava informações no banco de dados."));
    BotaoOK->setFixedSize(100, 50);
    barra->addWidget(BotaoOK);
    barra->addStretch(1);
    geral->addWidget(Panel11);

    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#Panel1"), QStringLiteral("base"), QStringLiteral("texto"))
                  + GerenciadorEstilos::Fundo(QStringLiteral("#Panel11"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + QStringLiteral("#Panel11 { border-top: 1px solid @borda; }"));

    JvEnterAsTab1 = EnterComoTab::instala(this);

    // The last net: whatever the subclass's handler lets out is shown and the focus goes to frNome.
    connect(BotaoOK, &QPushButton::clicked, this,
            [this] { Protegido::executa(this, frNome, [this] { BotaoOKClick(); }); });
}

TModeloPainel::~TModeloPainel() = default;

QSize TModeloPainel::TamanhoProjeto() const
{
    // An explicit design size wins; otherwise the hint is raised to at least 420x200, e.g. a hint
    // of 380x260 gives 420x260.
    if (m_tamanho.isValid())
        return m_tamanho;
    return sizeHint().expandedTo(QSize(420, 200));
}

void TModeloPainel::AdicionaCampo(QWidget* controle)
{
    // before the final stretch
    m_coluna->insertWidget(m_coluna->count() - 1, controle, 0, Qt::AlignLeft);
}

QWidget* TModeloPainel::AdicionaLinha(std::initializer_list<QWidget*> controles)
{
    auto* linha = new QWidget(Panel1);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    for (QWidget* c : controles)
        h->addWidget(c, 0, Qt::AlignBottom);
    h->addStretch(1);
    m_coluna->insertWidget(m_coluna->count() - 1, linha);
    return linha;
}

QWidget* TModeloPainel::Rotulado(const QString& texto, QWidget* controle, QLabel** rotulo)
{
    // The block has no parent until the caller adds it to a layout.
    auto* bloco = new QWidget;
    auto* v = new QVBoxLayout(bloco);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* l = new QLabel(texto, bloco);
    // With the buddy set, the label's mnemonic moves the focus to the control.
    l->setBuddy(controle);
    v->addWidget(l);
    v->addWidget(controle);
    if (rotulo)
        *rotulo = l;
    return bloco;
}

void TModeloPainel::DefineFocosCampoErro(std::initializer_list<std::pair<int, QWidget*>> focos)
{
    m_focosCampoErro.clear();
    for (const auto& [codigo, controle] : focos)
        m_focosCampoErro.insert(codigo, controle);
}

void TModeloPainel::DefineFocosTag(std::initializer_list<std::pair<int, QWidget*>> focos)
{
    m_focosTag.clear();
    for (const auto& [codigo, controle] : focos)
        m_focosTag.insert(codigo, controle);
}

QWidget* TModeloPainel::ControleCampoErro(int vCampoErro) const
{
    // Both an unmapped code and a control destroyed since it was registered give a null pointer,
    // and both fall back to frNome.
    const QPointer<QWidget> c = m_focosCampoErro.value(vCampoErro);
    return c ? c.data() : frNome;
}

QWidget* TModeloPainel::ControleTag() const
{
    const QPointer<QWidget> c = m_focosTag.value(Tag);
    return c ? c.data() : frNome;
}

void TModeloPainel::FocaCampoErro(int vCampoErro)
{
    Protegido::foca(ControleCampoErro(vCampoErro));
}

void TModeloPainel::FocaTag()
{
    Protegido::foca(ControleTag());
}

bool TModeloPainel::ExecutaPorTag(const std::function<void()>& passo)
{
    // Unlike the error-code path, a failure here moves the focus by the current Tag; the result of
    // Protegido::executa is returned.
    return Protegido::executa(this, passo, [this](const QString&) { FocaTag(); });
}

void TModeloPainel::CriaDetalhe(const QList<DefCampo>& campos, const QString& campoTotal)
{
    // The detail table and its source are created once and reused; later calls only redefine its
    // fields.
    if (!MemTableDet) {
        MemTableDet = new TabelaMemoria(QStringLiteral("MemTableDet"), this);
        DataSourceDet = new FonteDados(MemTableDet, this);
        DataSourceDet->setObjectName(QStringLiteral("DataSourceDet"));
    }
    MemTableDet->fecha();
    // Removing the old aggregates keeps repeated calls from stacking TotalNota definitions. For
    // example, campoTotal "Valor" defines "Sum(Valor)".
    MemTableDet->removeAgregados();
    MemTableDet->defineCampos(campos);
    if (!campoTotal.isEmpty())
        MemTableDet->adicionaAgregado(QStringLiteral("TotalNota"),
                                      QStringLiteral("Sum(") + campoTotal + QLatin1Char(')'));
    MemTableDet->abre();
}

// Default no-ops so that subclasses override only what they need.
void TModeloPainel::FormShow() {}

void TModeloPainel::BotaoOKClick() {}

void TModeloPainel::PostaRegistro()
{
    TabelaMemoria* t = TabelaRegistro();
    // With no table or a closed table there is nothing to post.
    if (!t || !t->aberta())
        return;
    const auto e = t->estado();
    // Only a pending edit or insert is posted; a row already in browse state is left untouched.
    if (e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao)
        t->grava();
}

void TModeloPainel::CancelaRegistro()
{
    TabelaMemoria* t = TabelaRegistro();
    if (t && t->aberta())
        t->cancela();
}

void TModeloPainel::ReeditaRegistro()
{
    TabelaMemoria* t = TabelaRegistro();
    // Only a browse-state row is reopened, for example after PostaRegistro in a failed save; with
    // no current row nothing is edited.
    if (!t || !t->aberta() || t->estado() != TabelaMemoria::Estado::Navegacao)
        return;
    if (t->linhaAtual() >= 0)
        t->edita();
}
