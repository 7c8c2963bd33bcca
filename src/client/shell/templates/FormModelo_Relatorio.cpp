/*
 * Builds the modal report window: a filter area inside a scroll box above a fixed button bar, plus
 * the report's A4 page set-up with a standard page header and footer whose before-print handlers
 * are virtual. Every button click runs inside ExecutaPasso. On failure, ExecutaPasso restores the
 * cursor and lets Protegido::executa show the error and focus BotaoVisualiza. Preview and print
 * both go through GeraDocumento, which stamps the date, takes the rows from ppDBPipeline1,
 * produces the pages and keeps them as m_ultimoDocumento. The main window's Form000->vFlagModal is
 * raised in the constructor and lowered by done, the destructor or showEvent, with
 * m_pediuSobreposicao and m_fechando keeping these in step. Settings come from DM->MemConfig
 * through configuracao, which falls back to defaults.
 */
#include "FormModelo_Relatorio.h"

#include "ComponentesModelo.h"
#include "Protegido.h"

#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"
#include "shell/Relogio.h"
#include "shell/uTraducao.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/report/Documento.h"
#include "platform/report/ExportaXls.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/AtalhoEsc.h"
#include "platform/widgets/DialogoArquivo.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/FonteDados.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Relatorios;

namespace {
// Shown when either the chosen name or its ".xls" form already exists; SaveDialog does not confirm
// overwrites, so this message is the only guard against replacing a file.
const QString MsgJaExiste = QStringLiteral("Já existe um arquivo com este nome. Operação cancelada.");
// Shown only after exportaXls returns without throwing.
const QString MsgGerado = QStringLiteral("Arquivo gerado com sucesso.\rQuando for o caso, será necessário formatar as "
                                         "colunas\rnuméricas que sejam data para o formato numérico de data.");
// The failure's own message is appended to this text.
const QString MsgErroExcel = QStringLiteral("Ocorreu um erro gerar ao gerar o relatório no excel.\r");

#ifdef VORRELO_TEST_HOOKS
std::function<int(TModeloRelatorio&, JanelaVisualizacao&)> g_visualizacao;
std::function<bool(TModeloRelatorio&, QPrinter&)> g_impressao;
std::function<QString(TModeloRelatorio&)> g_saveDialog;
#endif

// A settings column of DM->MemConfig (loaded at login); `padrao` while the settings are not loaded.
QVariant configuracao(QStringView campo, const QVariant& padrao) {
    // Every missing piece gives the default: no DM, a closed or empty settings table, or no such
    // column. The callers therefore work before login; for example, with no "T03_MargemSup"
    // column, aplicaMargemSuperior reads 12.
    if (!DM || !DM->MemConfig.aberta() || DM->MemConfig.vazia() || !DM->MemConfig.temCampo(campo)) return padrao;
    return DM->MemConfig.valor(campo);
}

}  // namespace

// The pictures of the report buttons (resources of this static library: registered on first use).
static void iniciaRecursosRelatorio()
{
    // A function-local static is initialised once, so the resource registration runs only on the
    // first icon request; resources compiled into a static library must be registered explicitly
    // before ":/" paths resolve.
    static const bool iniciado = [] {
        Q_INIT_RESOURCE(relatorio);
        return true;
    }();
    Q_UNUSED(iniciado);
}

static QIcon iconeRelatorio(const QString& nome)
{
    iniciaRecursosRelatorio();
    // For example, "visualiza" becomes ":/relatorio/icones_relatorio/visualiza.svg".
    return GerenciadorEstilos::Icone(QStringLiteral(":/relatorio/icones_relatorio/%1.svg").arg(nome));
}

#ifdef VORRELO_TEST_HOOKS
namespace GanchosRelatorio {
void defineVisualizacao(std::function<int(TModeloRelatorio&, JanelaVisualizacao&)> gancho) { g_visualizacao = std::move(gancho); }
void defineDialogoImpressao(std::function<bool(TModeloRelatorio&, QPrinter&)> gancho) { g_impressao = std::move(gancho); }
void defineSaveDialog(std::function<QString(TModeloRelatorio&)> gancho) { g_saveDialog = std::move(gancho); }
}
#endif

// Null until Validacao binds a source, and also null if that source has since been destroyed
// (QPointer); GeraDocumento passes the result straight to defineDados.
TabelaMemoria* PipelineDados::tabela() const { return m_fonte ? m_fonte->tabela() : nullptr; }

// ---------------------------------------------------------------------------------------------
TModeloRelatorio::TModeloRelatorio(QWidget* pai)
    : QDialog(pai ? pai : TDM::JanelaPrincipal(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormModelo_Relatorio"));
    setModal(true);
    TTraducao::ChangeValues();   // the print, page set-up and save dialogs in Portuguese
    resize(560, 330);

    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFrameShadow(QFrame::Sunken);
    auto* l2 = new QVBoxLayout(Panel2);
    l2->setContentsMargins(4, 4, 4, 4);
    ScrollBox = new QScrollArea(Panel2);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With widgetResizable, ScrollBoxInterno is stretched to the viewport, so the subclass's
    // filter controls lay out across the full width.
    ScrollBox->setWidgetResizable(true);
    ScrollBoxInterno = new QWidget;
    ScrollBoxInterno->setObjectName(QStringLiteral("ScrollBoxInterno"));
    ScrollBox->setWidget(ScrollBoxInterno);
    l2->addWidget(ScrollBox);
    // Stretch 1 gives all spare height to the filter area; Panel1 stays fixed at 60.
    geral->addWidget(Panel2, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_StyledBackground, true);
    Panel1->setFixedHeight(60);
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(6, 4, 6, 4);
    barra->setSpacing(6);
    // Every bar button is built the same way, 64 x 50 with a 32-pixel icon. Auto-default is off so
    // that Enter, which EnterComoTab turns into Tab, never presses a button.
    auto botao = [&](const QString& nome, const QIcon& icone, const QString& dica) {
        auto* b = new QPushButton(Panel1);
        b->setObjectName(nome);
        b->setIcon(icone);
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(64, 50);
        b->setToolTip(dica);
        b->setAccessibleName(dica);
        b->setAutoDefault(false);
        return b;
    };
    BotaoVisualiza = botao(QStringLiteral("BotaoVisualiza"), iconeRelatorio(QStringLiteral("visualiza")),
                           QStringLiteral("Visualiza o relatório na tela."));
    BotaoImprime = botao(QStringLiteral("BotaoImprime"), ComponentesModelo::icone(QStringLiteral("imprimir")),
                         QStringLiteral("Envia o relatório para a impressora."));
    BotaoExcel = botao(QStringLiteral("BotaoExcel"), iconeRelatorio(QStringLiteral("planilha")),
                       QStringLiteral("Grava relatório em um arquivo no formato do Excel"));
    BotaoFechar = botao(QStringLiteral("BotaoFechar"), ComponentesModelo::icone(QStringLiteral("fechar")),
                        QStringLiteral("Fechar"));
    QFont negrito = BotaoFechar->font();
    negrito.setBold(true);
    BotaoFechar->setFont(negrito);
    barra->addWidget(BotaoVisualiza);
    barra->addWidget(BotaoImprime);
    barra->addWidget(BotaoExcel);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);
    geral->addWidget(Panel1);
    // The selector "#Panel1" limits the background colours and the top border line to the button
    // bar.
    GerenciadorEstilos::AplicaFolha(
        this, GerenciadorEstilos::Fundo(QStringLiteral("#Panel1"), QStringLiteral("painel"), QStringLiteral("painelTexto"))
                  + QStringLiteral("#Panel1 { border-top: 1px solid @borda; }"));

    setTabOrder(BotaoVisualiza, BotaoImprime);
    setTabOrder(BotaoImprime, BotaoExcel);
    setTabOrder(BotaoExcel, BotaoFechar);

    DataSource1 = new ::FonteDados(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    SaveDialog = new QFileDialog(this, QStringLiteral("Gravar em formato XLS"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setNameFilter(QStringLiteral("*.xls"));
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, true);   // existing names are refused instead
    DialogoArquivo::prepara(SaveDialog);

    // Routing each click through ExecutaPasso means a throw from a subclass override is reported
    // and the cursor reset, instead of escaping the Qt event loop.
    connect(BotaoVisualiza, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoVisualizaClick(); }); });
    connect(BotaoImprime, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoImprimeClick(); }); });
    connect(BotaoExcel, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoExcelClick(); }); });
    connect(BotaoFechar, &QPushButton::clicked, this, [this] { ExecutaPasso([this] { BotaoFecharClick(); }); });
    // KeyPreview: Esc closes the window whichever control has the focus.
    AtalhoEsc::instala(this, Qt::WindowShortcut, [this] { close(); });
    EnterComoTab::instala(this);   // JvEnterAsTab1

    // Runs before any subclass constructor body, so the subclass finds the template bands and the
    // named items (ppRelator, ppSistema, ppRodape) already in ppReport1 when it adds its own.
    montaRelatorio();

    // FormCreate: the main window shows its overlay while this window is up.
    if (Form000) {
        // m_pediuSobreposicao records that this window raised the flag, so only this window lowers
        // it later.
        Form000->vFlagModal = true;
        m_pediuSobreposicao = true;
    }
}

TModeloRelatorio::~TModeloRelatorio()
{
    // Covers destruction without a close: done sets m_fechando and has already lowered the flag,
    // so it is not lowered twice.
    if (m_pediuSobreposicao && Form000 && !m_fechando)
        Form000->vFlagModal = false;
}

void TModeloRelatorio::montaRelatorio()
{
    // 210 minus the 12 mm left margin and the 12 mm right margin leaves 186 mm, which is
    // LarguraUtil.
    ConfigPagina& p = ppReport1.pagina;
    p.largura = 210;
    p.altura = 297;
    p.paisagem = false;
    p.margemEsquerda = 12;
    p.margemDireita = 12;
    p.margemInferior = 15;
    p.margemSuperior = 12;
    p.colunas = 1;
    p.larguraColuna = LarguraUtil;

    // The header rows fit inside AlturaCabecalho (15 mm): a rule at 0, the print date at 1, the
    // product line at 5.4, page N of M at 5.2, the bold title at 9.6 and a thinner rule at 14.2.
    const Fonte c9 = Fonte::courier(9), c10 = Fonte::courier(10);
    Banda& cab = ppReport1.cabecalhoPagina();
    cab.nome = QStringLiteral("ppReport1HeaderBand1");
    cab.altura = AlturaCabecalho;
    cab.adicionaLinha(QStringLiteral("ppLine1"), QRectF(0, 0, LarguraUtil, 0), 1.5);
    cab.adicionaVariavel(QStringLiteral("ppReport1Calc2"), QRectF(LarguraUtil - 70, 1, 70, 4.2),
                         VariavelSistema::Variavel::DataImpressao, c10, Alinhamento::Direita);
    cab.adicionaRotulo(QStringLiteral("ppSistema"), QRectF(0, 5.4, 110, 4.2), QString(), c9);
    cab.adicionaVariavel(QStringLiteral("ppReport1Calc3"), QRectF(LarguraUtil - 70, 5.2, 70, 4.2),
                         VariavelSistema::Variavel::PaginaNdeM, c10, Alinhamento::Direita);
    cab.adicionaRotulo(QStringLiteral("ppRelator"), QRectF(0, 9.6, LarguraUtil, 4.2), QString(), c9.comNegrito());
    cab.adicionaLinha(QStringLiteral("ppLine2"), QRectF(0, 14.2, LarguraUtil, 0), 0.75);

    ppReport1.detalhe().nome = QStringLiteral("ppReport1DetailBand1");
    ppReport1.sumario().nome = QStringLiteral("ppSummaryBand1");

    Banda& rod = ppReport1.rodapePagina();
    rod.nome = QStringLiteral("ppReport1FooterBand1");
    rod.altura = AlturaRodape;
    rod.adicionaLinha(QStringLiteral("ppLine3"), QRectF(0, 0.6, LarguraUtil, 0), 0.75);
    rod.adicionaRotulo(QStringLiteral("ppRodape"), QRectF(0, 1.4, LarguraUtil, 4.2), QString(), c9, Alinhamento::Centro);

    // The lambdas call the virtual handlers, so a subclass's overrides run during production.
    ppReport1.antesDeGerar = [this](Relatorio&) { ppReport1BeforePrint(); };
    cab.antesDeImprimir = [this](const ContextoBanda& c) {
        // contextoBanda() is non-null only while a band handler runs; it is cleared right after
        // the handler returns.
        m_contexto = &c;
        ppReport1HeaderBand1BeforePrint();
        m_contexto = nullptr;
    };
    rod.antesDeImprimir = [this](const ContextoBanda& c) {
        m_contexto = &c;
        ppReport1FooterBand1BeforePrint();
        m_contexto = nullptr;
    };
}

// These look items up by the names given in montaRelatorio, so renaming an item there breaks these
// accessors.
Rotulo* TModeloRelatorio::ppRelator() const { return ppReport1.item<Rotulo>(QStringLiteral("ppRelator")); }
Rotulo* TModeloRelatorio::ppSistema() const { return ppReport1.item<Rotulo>(QStringLiteral("ppSistema")); }
Rotulo* TModeloRelatorio::ppRodape() const { return ppReport1.item<Rotulo>(QStringLiteral("ppRodape")); }

// ---------------------------------------------------------------------------------------------
int TModeloRelatorio::CaracteresQtd(bool sinal)
{
    // Nine integer digits plus DM's quantity decimals; without DM the count assumes no decimals.
    // The other sizes below follow the same pattern with 11, 9 and 18 digits.
    return Relatorios::caracteresFigura(9, DM ? DM->vCasasDecQtd : 0, sinal);
}

int TModeloRelatorio::CaracteresSomaQtd(bool sinal)
{
    return Relatorios::caracteresFigura(11, DM ? DM->vCasasDecQtd : 0, sinal);
}

int TModeloRelatorio::CaracteresValor()
{
    return Relatorios::caracteresFigura(9, DM ? DM->vCasasDecVal : 0, false);
}

int TModeloRelatorio::CaracteresTotal(bool sinal)
{
    return Relatorios::caracteresFigura(18, DM ? DM->vCasasDecVal : 0, sinal);
}

Relatorios::Coluna TModeloRelatorio::ColunaQtd(const QString& titulo, bool sinal)
{
    return Relatorios::Coluna::figura(titulo, CaracteresQtd(sinal));
}

Relatorios::Coluna TModeloRelatorio::ColunaSomaQtd(const QString& titulo, bool sinal)
{
    return Relatorios::Coluna::figura(titulo, CaracteresSomaQtd(sinal));
}

Relatorios::Coluna TModeloRelatorio::ColunaValor(const QString& titulo)
{
    return Relatorios::Coluna::figura(titulo, CaracteresValor());
}

Relatorios::Coluna TModeloRelatorio::ColunaTotal(const QString& titulo, bool sinal)
{
    return Relatorios::Coluna::figura(titulo, CaracteresTotal(sinal));
}

Relatorios::Coluna TModeloRelatorio::ColunaNome(const QString& titulo)
{
    // 16 is the narrowest the name column may shrink to when the line runs out of room.
    return Relatorios::Coluna::nome(titulo, 16);
}

void TModeloRelatorio::CursorNormal()
{
    // Override cursors stack, so one restore would only undo the last one set; looping clears
    // every level, whatever number of hourglasses Validacao pushed.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TModeloRelatorio::ExecutaPasso(const std::function<void()>& passo)
{
    // The catch-all resets the cursor and rethrows, so Protegido::executa still sees the failure
    // and reports it.
    return Protegido::executa(this, BotaoVisualiza, [&] {
        try {
            passo();
        } catch (...) {
            CursorNormal();
            throw;
        }
    });
}

bool TModeloRelatorio::Validacao()
{
    // The template answers false, so a subclass following `if (Validacao()) ...` without its own
    // check never produces output.
    return false;
}

void TModeloRelatorio::FormActivate()
{
    // The report pack's extra output formats are not offered here: the preview saves PDF only.
    CursorNormal();
}

bool TModeloRelatorio::event(QEvent* evento)
{
    // The base handling runs first, then FormActivate on every WindowActivate. Returning from the
    // preview or print dialog reactivates this window and so resets the cursor.
    const bool r = QDialog::event(evento);
    if (evento->type() == QEvent::WindowActivate)
        ExecutaPasso([this] { FormActivate(); });
    return r;
}

void TModeloRelatorio::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // If the window is shown again after done, it raises the overlay flag again, because done
    // lowered it.
    if (m_fechando && m_pediuSobreposicao && Form000)
        Form000->vFlagModal = true;   // shown again after it was closed
    m_fechando = false;
}

void TModeloRelatorio::keyPressEvent(QKeyEvent* evento)
{
    // close() is used instead of QDialog's own Esc handling (reject), so closeEvent's focus step
    // runs; QDialog::closeEvent then rejects, which reaches done.
    if (evento->key() == Qt::Key_Escape) {   // FormKeyDown
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TModeloRelatorio::closeEvent(QCloseEvent* evento)
{
    // FormCloseQuery: the focus goes to BotaoVisualiza when it can take it; the window always may close.
    if (BotaoVisualiza->isVisible())
        Protegido::foca(BotaoVisualiza);
    QDialog::closeEvent(evento);
}

void TModeloRelatorio::done(int resultado)
{
    // FormClose
    m_fechando = true;
    // m_fechando tells the destructor that the flag is already lowered and tells showEvent to
    // raise it on a re-show.
    if (m_pediuSobreposicao && Form000)
        Form000->vFlagModal = false;
    if (DM) {
        try {
            // Clears the index fields of the shared RelMemTable so that the next report does not
            // inherit this one's order. Failures are swallowed so the close always completes.
            DM->RelMemTable.defineIndiceCampos(QString());
        } catch (...) {
        }
    }
    CursorNormal();
    QDialog::done(resultado);
}

void TModeloRelatorio::BotaoFecharClick()
{
    close();
}

// ---------------------------------------------------------------------------------------------
void TModeloRelatorio::aplicaMargemSuperior()
{
    // Only a positive integer replaces the margin. A value of 0, or text that is not a number,
    // leaves the current value, which is 12 from montaRelatorio or the last one applied.
    bool ok = false;
    const int margem = configuracao(u"T03_MargemSup", 12).toInt(&ok);
    if (ok && margem > 0)
        ppReport1.pagina.margemSuperior = margem;
}

void TModeloRelatorio::ppReport1BeforePrint()
{
    // Resets only the page dimensions to A4 before each production; orientation and margins are
    // left as they are.
    ppReport1.pagina.altura = 297;
    ppReport1.pagina.largura = 210;
}

void TModeloRelatorio::ppReport1HeaderBand1BeforePrint()
{
    ppReport1.nomeDocumento = ppRelator()->texto;
    ppSistema()->texto = DM ? DM->vCabecalho : QString();
}

void TModeloRelatorio::ppReport1FooterBand1BeforePrint()
{
    // Without the setting the footer prints empty.
    ppRodape()->texto = configuracao(u"T03_Rodape", QString()).toString();
}

std::shared_ptr<const Documento> TModeloRelatorio::GeraDocumento()
{
    // This is the date the header's DataImpressao variable prints.
    ppReport1.dataImpressao = Relogio::hoje();
    ppReport1.defineDados(ppDBPipeline1.tabela());
    auto doc = std::make_shared<Documento>(ppReport1.gera());
    // The job is named after the report's title as printed.
    if (!ppRelator()->texto.isEmpty())
        doc->nomeDocumento = ppRelator()->texto;
    // Kept so the print dialog can offer the page range and so ultimoDocumento() returns it.
    m_ultimoDocumento = doc;
    return doc;
}

void TModeloRelatorio::BotaoVisualizaClick()
{
    CursorNormal();
    aplicaMargemSuperior();
    const auto doc = GeraDocumento();
    JanelaVisualizacao janela(doc, this);
    // Errors and questions raised inside the preview use the application's own message boxes,
    // owned by the preview window.
    janela.mostraErro = [](QWidget* dono, const QString& texto) {
        TDM::MyMessage(texto, QStringLiteral("OK"), TipoDialogo::Erro, dono);
    };
    janela.pergunta = [](QWidget* dono, const QString& texto) { return Protegido::confirma(texto, dono); };
    ppReport1PreviewFormCreate(&janela);
    executaVisualizacao(janela);
    // Placement is applied again once the preview returns, using the same rule as on show.
    ppReport1PreviewFormClose(&janela);
}

void TModeloRelatorio::ppReport1PreviewFormCreate(JanelaVisualizacao* janela)
{
    janela->aoMostrar = [this](JanelaVisualizacao* j) { AjustaPreview(j); };
    janela->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    janela->setModal(true);
    janela->defineZoom(1.0);
}

void TModeloRelatorio::ppReport1PreviewFormClose(JanelaVisualizacao* janela)
{
    AjustaPreview(janela);
}

void TModeloRelatorio::AjustaPreview(JanelaVisualizacao* janela)
{
    // By default (false) the preview is maximised, with any minimised bit cleared. With
    // "T03_RelTelaParcial" true it opens in normal state over the main window's geometry.
    if (!configuracao(u"T03_RelTelaParcial", false).toBool()) {
        janela->setWindowState((janela->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        janela->setWindowState(Qt::WindowNoState);
        if (QWidget* principal = TDM::JanelaPrincipal())
            janela->setGeometry(principal->geometry());
    }
}

int TModeloRelatorio::executaVisualizacao(JanelaVisualizacao& janela)
{
#ifdef VORRELO_TEST_HOOKS
    if (g_visualizacao) return g_visualizacao(*this, janela);
#endif
    return janela.exec();
}

bool TModeloRelatorio::executaDialogoImpressao(QPrinter& impressora)
{
#ifdef VORRELO_TEST_HOOKS
    if (g_impressao) return g_impressao(*this, impressora);
#endif
    QPrintDialog dlg(&impressora, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The range runs from 1 to the page count, but never below 1, so a document with no pages
    // still gives a valid 1..1 range.
    if (m_ultimoDocumento)
        dlg.setMinMax(1, std::max(1, m_ultimoDocumento->contaPaginas()));
    return dlg.exec() == QDialog::Accepted;
}

void TModeloRelatorio::BotaoImprimeClick()
{
    CursorNormal();
    aplicaMargemSuperior();
    const auto doc = GeraDocumento();
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(doc->nomeDocumento);
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(doc->paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    QString falha;
    // A file typed without ".pdf" is written with it; a file of that name is replaced only on a Yes.
    if (executaDialogoImpressao(impressora)
        && confirmaArquivoImpressao(impressora, [this](const QString& texto) { return Protegido::confirma(texto, this); })
        && !imprime(*doc, impressora))
        falha = QStringLiteral("Não foi possível iniciar a impressão.");
    // The window is closed before throwing, so the error appears after the window is gone.
    close();   // printed or not, the window closes
    if (!falha.isEmpty())
        throw ErroVorrelo(falha);
}

QString TModeloRelatorio::executaSaveDialog()
{
#ifdef VORRELO_TEST_HOOKS
    if (g_saveDialog) return g_saveDialog(*this);
#endif
    if (SaveDialog->exec() != QDialog::Accepted) return {};
    // Takes the first selected file, or an empty string if there is none, which the caller treats
    // as cancelled.
    return SaveDialog->selectedFiles().value(0);
}

void TModeloRelatorio::BotaoExcelClick()
{
    CursorNormal();
    const QString escolhido = executaSaveDialog();
    if (escolhido.isEmpty())
        return;   // cancelled
    // A name without the extension is written with it: a file the desktop opens as a spreadsheet.
    const QString arquivo = DialogoArquivo::comExtensao(escolhido, QStringLiteral("xls"));
    try {
        // Both forms are checked. For example, choosing "rel" is refused when "rel" or "rel.xls"
        // exists.
        if (QFileInfo::exists(escolhido) || QFileInfo::exists(arquivo)) {
            TDM::MyMessage(MsgJaExiste, QStringLiteral("OK"), TipoDialogo::Informacao, this);
            return;
        }
        // Exports DM->RelMemTable as it stands, with the rows and order of the last load, and uses
        // the window title as the sheet's title.
        exportaXls(DM->RelMemTable, arquivo, windowTitle());
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(MsgErroExcel + e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    } catch (const std::exception& e) {
        TDM::MyMessage(MsgErroExcel + QString::fromLocal8Bit(e.what()), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    // Reached only when the export completed; both failure paths return after their own message.
    TDM::MyMessage(MsgGerado, QStringLiteral("OK"), TipoDialogo::Informacao, this);
}
