/*
 * Builds the reports menu: titled panels in three columns, filled with flat buttons, inside a
 * scroll area. Two name-keyed tables drive it. botoes() gives each button its panel and the
 * main-window action that supplies its caption and enabled state. janelas() gives each button a
 * factory for its report dialog. FormShow refreshes captions and enabled states from both tables.
 * Clicks reach Abre through one named slot per button, and Abre runs the dialog modally.
 * DefineJanela edits the factory table at run time and refreshes the global menu instance.
 */
#include "FormMenu_Relatorios1.h"

#include "RelacaoNotas.h"
#include "T04_MATE_CodBar.h"
#include "T04_MATE_Estoque.h"
#include "T04_MATE_Grafic.h"
#include "T04_MATE_Inventario.h"
#include "T04_MATE_Movimento.h"
#include "T05_LOTE_Validade.h"
#include "T12_ENTR_Grafic.h"
#include "T12_ENTR_Itens.h"
#include "T16_SAID_Itens.h"
#include "T16_SAID_Resumo.h"
#include "T18_PERD_Grafic.h"
#include "T18_PERD_Relat2.h"

#include "movements/T05_LOTE.h"
#include "movements/T10_PEDI_RelNot.h"
#include "movements/T12_ENTR_RelNot.h"
#include "movements/T14_REQU_RelNot.h"
#include "movements/T16_SAID_RelNot.h"
#include "movements/T18_PERD_RelNot.h"
#include "registers/T01_USUA_Relat1.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"

#include "shell/CatalogoAcoes.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"
#include "shell/templates/Protegido.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

// The instance DefineJanela refreshes after editing the factory table; while it is null, an edit
// only takes effect at that menu's next FormShow.
TMenuRelatorios1* MenuRelatorios1 = nullptr;

namespace {

using Fabrica = std::function<QDialog*()>;

// Each call of the returned factory creates a new window with its default constructor; Abre owns
// it and deletes it when the dialog closes.
template <class Janela>
Fabrica fabrica()
{
    return [] { return new Janela; };
}

// The table is built on the first call and shared after that; the reference returned is mutable,
// so DefineJanela's inserts and removals are what FormShow and Abre see. Keys must equal the
// button object names from botoes().
QHash<QString, Fabrica>& janelas()
{
    static QHash<QString, Fabrica> tabela = [] {
        QHash<QString, Fabrica> t;
        t.insert(QStringLiteral("SpeedButton11"), fabrica<TFormT06_GRUP_Relat1>());
        t.insert(QStringLiteral("SpeedButton12"), fabrica<TFormT07_CENC_Relat1>());
        t.insert(QStringLiteral("SpeedButton13"), fabrica<TFormT08_FORN_Relat1>());
        t.insert(QStringLiteral("SpeedButton14"), fabrica<TFormT01_USUA_Relat1>());
        t.insert(QStringLiteral("SpeedButton15"), fabrica<TFormT04_MATE_Relat1>());
        t.insert(QStringLiteral("SpeedButton18"), fabrica<TFormT05_LOTE_Relat1>());
        t.insert(QStringLiteral("SpeedButton01"), fabrica<TFormT10_PEDI_RelNota>());
        t.insert(QStringLiteral("SpeedButton02"), fabrica<TFormT12_ENTR_RelNota>());
        t.insert(QStringLiteral("SpeedButton03"), fabrica<TFormT14_REQU_RelNota>());
        t.insert(QStringLiteral("SpeedButton04"), fabrica<TFormT16_SAID_RelNota>());
        t.insert(QStringLiteral("SpeedButton05"), fabrica<TFormT18_PERD_RelNota>());
        t.insert(QStringLiteral("SpeedButton16"), fabrica<TFormT04_MATE_Ficha1>());
        t.insert(QStringLiteral("SpeedButton19"), fabrica<TFormT05_LOTE_Relat2>());
        t.insert(QStringLiteral("SpeedButton10"), fabrica<TFormT05_LOTE_Vencim>());
        t.insert(QStringLiteral("SpeedButton21"), fabrica<TFormT10_PEDI_Relat1>());
        t.insert(QStringLiteral("SpeedButton22"), fabrica<TFormT14_REQU_Relat1>());
        t.insert(QStringLiteral("SpeedButton46"), fabrica<TFormT12_ENTR_Relat1>());
        t.insert(QStringLiteral("SpeedButton56"), fabrica<TFormT16_SAID_Relat1>());
        t.insert(QStringLiteral("SpeedButton25"), fabrica<TFormT18_PERD_Relat1>());
        t.insert(QStringLiteral("SpeedButton61"), fabrica<TFormT04_MATE_EtqMin>());
        t.insert(QStringLiteral("SpeedButton68"), fabrica<TFormT04_MATE_SemEtq>());
        t.insert(QStringLiteral("SpeedButton62"), fabrica<TFormT04_MATE_Sugest>());
        t.insert(QStringLiteral("SpeedButton65"), fabrica<TFormT04_MATE_Custo1>());
        t.insert(QStringLiteral("SpeedButton66"), fabrica<TFormT04_MATE_InvMat>());
        t.insert(QStringLiteral("SpeedButton67"), fabrica<TFormT04_MATE_InvLot>());
        t.insert(QStringLiteral("SpeedButton63"), fabrica<TFormT04_MATE_MovMat>());
        t.insert(QStringLiteral("SpeedButton64"), fabrica<TFormT04_MATE_MovLot>());
        t.insert(QStringLiteral("SpeedButton69"), fabrica<TFormT04_MATE_MovGrp>());
        t.insert(QStringLiteral("SpeedButton41"), fabrica<TFormT12_ENTR_Datas1>());
        t.insert(QStringLiteral("SpeedButton42"), fabrica<TFormT12_ENTR_Numero>());
        t.insert(QStringLiteral("SpeedButton43"), fabrica<TFormT12_ENTR_Fornec>());
        t.insert(QStringLiteral("SpeedButton44"), fabrica<TFormT12_ENTR_Lotes1>());
        t.insert(QStringLiteral("SpeedButton45"), fabrica<TFormT12_ENTR_Mater1>());
        t.insert(QStringLiteral("SpeedButton48"), fabrica<TFormT12_ENTR_Grupos>());
        t.insert(QStringLiteral("SpeedButton47"), fabrica<TFormT12_ENTR_Notas1>());
        t.insert(QStringLiteral("SpeedButton51"), fabrica<TFormT16_SAID_Datas1>());
        t.insert(QStringLiteral("SpeedButton52"), fabrica<TFormT16_SAID_Numero>());
        t.insert(QStringLiteral("SpeedButton53"), fabrica<TFormT16_SAID_CCusto>());
        t.insert(QStringLiteral("SpeedButton54"), fabrica<TFormT16_SAID_Lotes1>());
        t.insert(QStringLiteral("SpeedButton55"), fabrica<TFormT16_SAID_Mater1>());
        t.insert(QStringLiteral("SpeedButton58"), fabrica<TFormT16_SAID_Grupos>());
        t.insert(QStringLiteral("SpeedButton57"), fabrica<TFormT16_SAID_Notas1>());
        t.insert(QStringLiteral("SpeedButton59"), fabrica<TFormT16_SAID_Usuari>());
        t.insert(QStringLiteral("SpeedButton60"), fabrica<TFormT16_SAID_Resumo>());
        t.insert(QStringLiteral("SpeedButton26"), fabrica<TFormT18_PERD_Relat2>());
        t.insert(QStringLiteral("SpeedButton81"), fabrica<TFormT04_MATE_CodBar>());
        t.insert(QStringLiteral("SpeedButton91"), fabrica<TFormT04_MATE_Grafic>());
        t.insert(QStringLiteral("SpeedButton92"), fabrica<TFormT12_ENTR_Grafic>());
        t.insert(QStringLiteral("SpeedButton93"), fabrica<TFormT18_PERD_Grafic>());
        return t;
    }();
    return tabela;
}

// coluna picks one of the three columns, 0 to 2; adicionaPainel clamps any other value into that
// range.
struct DefPainel {
    const char* nome;
    const char* titulo;
    int coluna;
};

// Panels in the same column stack in the order of this array, each inserted before the column's
// trailing stretch. For example, column 0 shows Relatórios Gerais, then Notas, then Pedidos /
// Requisições, from top to bottom.
const DefPainel kPaineis[] = {
    {"AdvPanelGerais", "Relatórios Gerais", 0},      {"AdvPanelNotas", "Notas", 0},
    {"AdvPanelPedidos", "Pedidos / Requisições", 0}, {"AdvPanelEntradas", "Entradas", 1},
    {"AdvPanelSaidas", "Saídas", 1},                 {"AdvPanelEstoque", "Estoque", 2},
    {"AdvPanelGraficos", "Gráficos", 2},             {"AdvPanelEtiquetas", "Etiquetas", 2},
    {"AdvPanelPerdas", "Perdas", 2},
};

}

// Buttons are appended to their panel in the order of this table; for example, under Entradas,
// SpeedButton46 sits below SpeedButton48. Every panel named here must be a kPaineis entry, because
// the constructor adds the button to that panel's layout. acao is the action name FormShow looks
// up.
const std::vector<TMenuRelatorios1::DefBotao>& TMenuRelatorios1::botoes()
{
    static const std::vector<DefBotao> tabela = {
        {"SpeedButton11", "AdvPanelGerais", "REL4_RelacaoGrupos"},
        {"SpeedButton12", "AdvPanelGerais", "REL4_CentroCusto"},
        {"SpeedButton13", "AdvPanelGerais", "REL4_Fornecedores"},
        {"SpeedButton14", "AdvPanelGerais", "REL4_RelacaoUsuarios"},
        {"SpeedButton15", "AdvPanelGerais", "REL4_RelacaoMateriais"},
        {"SpeedButton16", "AdvPanelGerais", "REL4_FichaMaterial"},
        {"SpeedButton18", "AdvPanelGerais", "REL4_RelacaoLotes"},
        {"SpeedButton19", "AdvPanelGerais", "REL4_ValidadeLotes"},
        {"SpeedButton10", "AdvPanelGerais", "REL4_VencimentoLote"},
        {"SpeedButton01", "AdvPanelNotas", "Rel5_NotaPedido"},
        {"SpeedButton02", "AdvPanelNotas", "Rel5_NotaEntrada"},
        {"SpeedButton03", "AdvPanelNotas", "Rel5_NotaRequis"},
        {"SpeedButton04", "AdvPanelNotas", "Rel5_NotaSaida"},
        {"SpeedButton05", "AdvPanelNotas", "Rel5_NotaPerda"},
        {"SpeedButton21", "AdvPanelPedidos", "Rel5_RelacaoPedidos"},
        {"SpeedButton22", "AdvPanelPedidos", "Rel5_RelacaoRequis"},
        {"SpeedButton41", "AdvPanelEntradas", "REL6_EntradasData"},
        {"SpeedButton42", "AdvPanelEntradas", "REL6_EntradasNumero"},
        {"SpeedButton43", "AdvPanelEntradas", "REL6_EntradasFornec"},
        {"SpeedButton44", "AdvPanelEntradas", "REL6_EntradasLote"},
        {"SpeedButton45", "AdvPanelEntradas", "REL6_EntradasMaterial"},
        {"SpeedButton48", "AdvPanelEntradas", "REL6_EntradasGrupos"},
        {"SpeedButton46", "AdvPanelEntradas", "Rel5_RelacaoEntradas"},
        {"SpeedButton47", "AdvPanelEntradas", "REL6_EntradasNota"},
        {"SpeedButton51", "AdvPanelSaidas", "REL7_SaidasData"},
        {"SpeedButton52", "AdvPanelSaidas", "REL7_SaidasNumero"},
        {"SpeedButton53", "AdvPanelSaidas", "REL7_SaidasCentroCusto"},
        {"SpeedButton54", "AdvPanelSaidas", "REL7_SaidasLote"},
        {"SpeedButton55", "AdvPanelSaidas", "REL7_SaidasMaterial"},
        {"SpeedButton58", "AdvPanelSaidas", "REL7_SaidasGrupos"},
        {"SpeedButton56", "AdvPanelSaidas", "Rel5_RelacaoSaidas"},
        {"SpeedButton57", "AdvPanelSaidas", "REL7_SaidasNota"},
        {"SpeedButton59", "AdvPanelSaidas", "REL7_SaidasUsuarios"},
        {"SpeedButton60", "AdvPanelSaidas", "REL7_SaidasResumo"},
        {"SpeedButton61", "AdvPanelEstoque", "REL8_EstoqueMinimo"},
        {"SpeedButton68", "AdvPanelEstoque", "REL8_MaterialSemEstoq"},
        {"SpeedButton62", "AdvPanelEstoque", "REL8_SugestaoCompra"},
        {"SpeedButton63", "AdvPanelEstoque", "REL8_MovMaterial"},
        {"SpeedButton64", "AdvPanelEstoque", "REL8_MovLote"},
        {"SpeedButton69", "AdvPanelEstoque", "REL8_MovGrupo"},
        {"SpeedButton65", "AdvPanelEstoque", "REL8_CustoEstoque"},
        {"SpeedButton66", "AdvPanelEstoque", "REL8_InventMaterial"},
        {"SpeedButton67", "AdvPanelEstoque", "REL8_InventLote"},
        {"SpeedButton91", "AdvPanelGraficos", "GRAF_EntradaSaida"},
        {"SpeedButton92", "AdvPanelGraficos", "GRAF_CustoCompra"},
        {"SpeedButton93", "AdvPanelGraficos", "GRAF_PerdaAnual"},
        {"SpeedButton81", "AdvPanelEtiquetas", "REL8_EtiquetaMateriais"},
        {"SpeedButton25", "AdvPanelPerdas", "Rel5_RelacaoPerdas"},
        {"SpeedButton26", "AdvPanelPerdas", "Rel5_PerdaMaterial"},
    };
    return tabela;
}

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
    // Margins and gaps small enough for the three columns to fit the main window's design size.
    linhas->setContentsMargins(10, 10, 10, 10);
    linhas->setSpacing(10);
    // Each column ends with a stretch, so its panels pack at the top. The stretch added after the
    // loop keeps the three columns packed to the left when the window is wider.
    for (int i = 0; i < 3; ++i) {
        m_colunas[i] = new QVBoxLayout;
        m_colunas[i]->setSpacing(10);
        m_colunas[i]->addStretch(1);
        linhas->addLayout(m_colunas[i], 0);
    }
    linhas->addStretch(1);
    ScrollBox1->setWidget(conteudo);
    // The panels: a ground of the base colour, a title bar in the strip colours, buttons in bold.
    GerenciadorEstilos::AplicaFolha(
        this, QStringLiteral(
                  "#ScrollBox1, #ConteudoRelatorios { background: @janela; }"
                  "QFrame[painelRelatorios=\"true\"] { background: @base; border: 1px solid @borda; border-radius: 4px; }"
                  "QLabel[tituloPainel=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @faixaInicio,"
                  "  stop:1 @faixaFim); color: @faixaTexto; font-family: Arial, 'Liberation Sans', sans-serif;"
                  "  font-weight: bold; font-size: 13px; border-top-left-radius: 3px; border-top-right-radius: 3px; }"
                  "QFrame[painelRelatorios=\"true\"] QPushButton { font-family: Arial, 'Liberation Sans', sans-serif;"
                  "  font-weight: bold; font-size: 12px; color: @texto; background: @base; text-align: center; border: none; }"
                  "QFrame[painelRelatorios=\"true\"] QPushButton:hover { background: @listra; color: @listraTexto; }"
                  "QFrame[painelRelatorios=\"true\"] QPushButton:disabled { color: @desabilitado; }"));

    // Panels are created before the buttons because each button is placed through this
    // name-to-panel map.
    QHash<QString, QFrame*> paineis;
    for (const DefPainel& p : kPaineis)
        paineis.insert(QString::fromLatin1(p.nome), adicionaPainel(p.coluna, QString::fromLatin1(p.nome), QString::fromUtf8(p.titulo)));
    for (const DefBotao& b : botoes()) {
        QFrame* painel = paineis.value(QString::fromLatin1(b.painel));
        auto* botao = new QPushButton(painel);
        const QString nome = QString::fromLatin1(b.botao);
        botao->setObjectName(nome);
        botao->setFlat(true);
        botao->setFixedHeight(30);
        botao->setFocusPolicy(Qt::NoFocus);
        botao->setCursor(Qt::PointingHandCursor);
        static_cast<QVBoxLayout*>(painel->layout())->addWidget(botao);
        // the named click handler of the button
        const QByteArray slot = QByteArray("1") + b.botao + "Click()";
        connect(botao, SIGNAL(clicked()), this, slot.constData());
    }
    // Buttons have no caption until this first FormShow gives them their text and enabled state.
    FormShow();
}

QFrame* TMenuRelatorios1::adicionaPainel(int coluna, const QString& nome, const QString& titulo)
{
    // Out-of-range columns are clamped; for example, 5 becomes 2 and -1 becomes 0.
    coluna = qBound(0, coluna, 2);
    auto* painel = new QFrame;
    painel->setObjectName(nome);
    painel->setFixedWidth(kLarguraPainel);
    // The panelRelatorios and tituloPainel properties are the selectors the constructor's style
    // sheet matches, so removing them removes the panel styling.
    painel->setProperty("painelRelatorios", true);
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(1, 1, 1, 6);
    v->setSpacing(0);

    auto* barra = new QLabel(titulo, painel);
    barra->setObjectName(nome + QStringLiteral("_Titulo"));
    barra->setFixedHeight(26);
    barra->setAlignment(Qt::AlignCenter);
    barra->setProperty("tituloPainel", true);
    v->addWidget(barra);

    // Inserts before the column's stretch, keeping panels in creation order above it.
    m_colunas[coluna]->insertWidget(m_colunas[coluna]->count() - 1, painel);
    return painel;
}

QPushButton* TMenuRelatorios1::botao(const QString& nome) const
{
    // findChild searches recursively, so it reaches buttons inside the panels, the content widget
    // and the scroll area. It returns null for an unknown name.
    return findChild<QPushButton*>(nome);
}

void TMenuRelatorios1::DefineJanela(const QString& botao, std::function<QDialog*()> criaJanela)
{
    // An empty function removes the entry, and the button turns disabled at the next FormShow. A
    // non-empty one replaces any factory already stored under that name.
    if (criaJanela)
        janelas().insert(botao, std::move(criaJanela));
    else
        janelas().remove(botao);
    // Refreshes at once so the change shows on the open menu.
    if (MenuRelatorios1)
        MenuRelatorios1->FormShow();
}

bool TMenuRelatorios1::TemJanela(const QString& botao)
{
    return janelas().contains(botao);
}

void TMenuRelatorios1::showEvent(QShowEvent* ev)
{
    // Refreshes on every show, since main-window actions may have been enabled or disabled while
    // the menu was hidden.
    QWidget::showEvent(ev);
    FormShow();
}

void TMenuRelatorios1::FormShow()
{
    for (const DefBotao& b : botoes()) {
        QPushButton* botao = this->botao(QString::fromLatin1(b.botao));
        if (!botao)
            continue;
        const QString acao = QString::fromLatin1(b.acao);
        bool habilitada = true;
        QString legenda;
        // There are three cases. If the main window has the action, its enabled state and text are
        // used. If it has none but the catalogue does, only the catalogue caption is used.
        // Otherwise the button stays enabled with an empty caption.
        if (QAction* a = Form000 ? Form000->acao(acao) : nullptr) {
            habilitada = a->isEnabled();
            legenda = a->text();
        } else if (const DefAcao* d = CatalogoAcoes::porNome(acao)) {
            legenda = d->legenda;   // no main window (a page shown on its own)
        }
        // Both conditions must hold: a disabled action, or a button with no factory, leaves the
        // button disabled.
        botao->setEnabled(habilitada && TemJanela(botao->objectName()));
        botao->setText(legenda);
    }
}

void TMenuRelatorios1::Abre(const QString& botao)
{
    // An unknown name, or a factory removed by DefineJanela, finds no factory here and does
    // nothing.
    const Fabrica cria = janelas().value(botao);
    if (!cria)
        return;
    // The unique_ptr deletes the dialog when exec returns, and also if creation or exec throws.
    // Protegido::executa then reports the exception against the menu's top-level window.
    Protegido::executa(window(), nullptr, [&] {
        std::unique_ptr<QDialog> janela(cria());
        janela->exec();
    });
}

// One slot per button because the constructor connects by slot name; each one passes its own
// button name to Abre.
void TMenuRelatorios1::SpeedButton01Click() { Abre(QStringLiteral("SpeedButton01")); }
void TMenuRelatorios1::SpeedButton02Click() { Abre(QStringLiteral("SpeedButton02")); }
void TMenuRelatorios1::SpeedButton03Click() { Abre(QStringLiteral("SpeedButton03")); }
void TMenuRelatorios1::SpeedButton04Click() { Abre(QStringLiteral("SpeedButton04")); }
void TMenuRelatorios1::SpeedButton05Click() { Abre(QStringLiteral("SpeedButton05")); }
void TMenuRelatorios1::SpeedButton10Click() { Abre(QStringLiteral("SpeedButton10")); }
void TMenuRelatorios1::SpeedButton11Click() { Abre(QStringLiteral("SpeedButton11")); }
void TMenuRelatorios1::SpeedButton12Click() { Abre(QStringLiteral("SpeedButton12")); }
void TMenuRelatorios1::SpeedButton13Click() { Abre(QStringLiteral("SpeedButton13")); }
void TMenuRelatorios1::SpeedButton14Click() { Abre(QStringLiteral("SpeedButton14")); }
void TMenuRelatorios1::SpeedButton15Click() { Abre(QStringLiteral("SpeedButton15")); }
void TMenuRelatorios1::SpeedButton16Click() { Abre(QStringLiteral("SpeedButton16")); }
void TMenuRelatorios1::SpeedButton18Click() { Abre(QStringLiteral("SpeedButton18")); }
void TMenuRelatorios1::SpeedButton19Click() { Abre(QStringLiteral("SpeedButton19")); }
void TMenuRelatorios1::SpeedButton21Click() { Abre(QStringLiteral("SpeedButton21")); }
void TMenuRelatorios1::SpeedButton22Click() { Abre(QStringLiteral("SpeedButton22")); }
void TMenuRelatorios1::SpeedButton25Click() { Abre(QStringLiteral("SpeedButton25")); }
void TMenuRelatorios1::SpeedButton26Click() { Abre(QStringLiteral("SpeedButton26")); }
void TMenuRelatorios1::SpeedButton41Click() { Abre(QStringLiteral("SpeedButton41")); }
void TMenuRelatorios1::SpeedButton42Click() { Abre(QStringLiteral("SpeedButton42")); }
void TMenuRelatorios1::SpeedButton43Click() { Abre(QStringLiteral("SpeedButton43")); }
void TMenuRelatorios1::SpeedButton44Click() { Abre(QStringLiteral("SpeedButton44")); }
void TMenuRelatorios1::SpeedButton45Click() { Abre(QStringLiteral("SpeedButton45")); }
void TMenuRelatorios1::SpeedButton46Click() { Abre(QStringLiteral("SpeedButton46")); }
void TMenuRelatorios1::SpeedButton47Click() { Abre(QStringLiteral("SpeedButton47")); }
void TMenuRelatorios1::SpeedButton48Click() { Abre(QStringLiteral("SpeedButton48")); }
void TMenuRelatorios1::SpeedButton51Click() { Abre(QStringLiteral("SpeedButton51")); }
void TMenuRelatorios1::SpeedButton52Click() { Abre(QStringLiteral("SpeedButton52")); }
void TMenuRelatorios1::SpeedButton53Click() { Abre(QStringLiteral("SpeedButton53")); }
void TMenuRelatorios1::SpeedButton54Click() { Abre(QStringLiteral("SpeedButton54")); }
void TMenuRelatorios1::SpeedButton55Click() { Abre(QStringLiteral("SpeedButton55")); }
void TMenuRelatorios1::SpeedButton56Click() { Abre(QStringLiteral("SpeedButton56")); }
void TMenuRelatorios1::SpeedButton57Click() { Abre(QStringLiteral("SpeedButton57")); }
void TMenuRelatorios1::SpeedButton58Click() { Abre(QStringLiteral("SpeedButton58")); }
void TMenuRelatorios1::SpeedButton59Click() { Abre(QStringLiteral("SpeedButton59")); }
void TMenuRelatorios1::SpeedButton60Click() { Abre(QStringLiteral("SpeedButton60")); }
void TMenuRelatorios1::SpeedButton61Click() { Abre(QStringLiteral("SpeedButton61")); }
void TMenuRelatorios1::SpeedButton62Click() { Abre(QStringLiteral("SpeedButton62")); }
void TMenuRelatorios1::SpeedButton63Click() { Abre(QStringLiteral("SpeedButton63")); }
void TMenuRelatorios1::SpeedButton64Click() { Abre(QStringLiteral("SpeedButton64")); }
void TMenuRelatorios1::SpeedButton65Click() { Abre(QStringLiteral("SpeedButton65")); }
void TMenuRelatorios1::SpeedButton66Click() { Abre(QStringLiteral("SpeedButton66")); }
void TMenuRelatorios1::SpeedButton67Click() { Abre(QStringLiteral("SpeedButton67")); }
void TMenuRelatorios1::SpeedButton68Click() { Abre(QStringLiteral("SpeedButton68")); }
void TMenuRelatorios1::SpeedButton69Click() { Abre(QStringLiteral("SpeedButton69")); }
void TMenuRelatorios1::SpeedButton81Click() { Abre(QStringLiteral("SpeedButton81")); }
void TMenuRelatorios1::SpeedButton91Click() { Abre(QStringLiteral("SpeedButton91")); }
void TMenuRelatorios1::SpeedButton92Click() { Abre(QStringLiteral("SpeedButton92")); }
void TMenuRelatorios1::SpeedButton93Click() { Abre(QStringLiteral("SpeedButton93")); }
