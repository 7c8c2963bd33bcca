/*
 * A modal preview window over a finished Documento: a toolbar for printing, PDF, page moves and
 * zoom, page thumbnails on the left and scrolling pages on the right. VisaoPaginas stacks every
 * page in one tall fixed-size widget and paints only the pages that meet the exposed area.
 * ModeloMiniaturas renders thumbnails when the list asks for them and caches them. The vertical
 * scroll bar's value decides the current page: moves set it, and every change refreshes the page
 * indicator and the thumbnail selection and emits paginaAlterada. The view and the model hold
 * references to the document, which the window keeps alive through its shared_ptr.
 */
#include "JanelaVisualizacao.h"

#include "Pintor.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/widgets/DialogoArquivo.h"

#include <QAbstractListModel>
#include <QCache>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace Relatorios {

namespace {
constexpr int Espaco = 8;   // pixels between pages and around them
}

// Pages one under the other, drawn as they come into view.
class VisaoPaginas : public QWidget {
public:
    VisaoPaginas(const Documento& doc, QWidget* pai) : QWidget(pai), m_doc(doc) {
        // Opaque, because paintEvent itself fills the whole exposed area.
        setAttribute(Qt::WA_OpaquePaintEvent);
        ajusta();
    }
    double zoom() const { return m_zoom; }
    void defineZoom(double z) { m_zoom = z; ajusta(); update(); }
    // Logical dpi / 25.4 gives pixels per mm at 100 %: 96 dpi gives 3.78 px/mm, and at 150 % 5.67.
    double pxPorMm() const { return logicalDpiX() / 25.4 * m_zoom; }
    QSize tamanhoPagina() const {
        return QSize(qRound(m_doc.larguraPagina * pxPorMm()), qRound(m_doc.alturaPagina * pxPorMm()));
    }
    // One gap above the first page and one after each page.
    int topoDaPagina(int i) const { return Espaco + i * (tamanhoPagina().height() + Espaco); }
    int paginaEm(int y) const {
        const int passo = tamanhoPagina().height() + Espaco;
        // The inverse of topoDaPagina: a y from half a gap above a page's top down to half a gap
        // above the next page's top counts as that page. Example: pages 1000 px tall (step 1008)
        // put y = 1013 on page 1. The result is clamped to existing pages.
        return std::clamp((y - Espaco / 2) / std::max(1, passo), 0, std::max(0, m_doc.contaPaginas() - 1));
    }
    void ajusta() {
        const QSize p = tamanhoPagina();
        // Room for at least one page, so an empty document still gives the view a size.
        const int n = std::max(1, m_doc.contaPaginas());
        // A fixed size makes the scroll area's range follow the zoom and the page count.
        setFixedSize(p.width() + 2 * Espaco, Espaco + n * (p.height() + Espaco));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(0x80, 0x80, 0x80));
        const QSize tam = tamanhoPagina();
        // Starts at the first page the exposed area touches instead of page 0, and the loop stops
        // at the first page below it.
        const int primeira = paginaEm(e->rect().top());
        for (int i = primeira; i < m_doc.contaPaginas(); ++i) {
            const QRect r(Espaco, topoDaPagina(i), tam.width(), tam.height());
            if (r.top() > e->rect().bottom()) break;
            if (!r.intersects(e->rect())) continue;
            // A darker rectangle 2 px down and right, drawn before the white page, gives its
            // shadow.
            p.fillRect(r.translated(2, 2), QColor(0x50, 0x50, 0x50));
            p.fillRect(r, Qt::white);
            p.save();
            // Clipped to the page so its content cannot spill onto the gap or a neighbour.
            p.setClipRect(r);
            pintaPagina(m_doc, p, i, r.topLeft(), pxPorMm());
            p.restore();
        }
    }

private:
    const Documento& m_doc;
    double m_zoom = 1.0;
};

// Page thumbnails, drawn when the list shows them.
class ModeloMiniaturas : public QAbstractListModel {
public:
    // QCache with a maximum cost of 300 and the default cost of 1 per insert holds up to 300
    // thumbnails and drops the least recently used past that.
    ModeloMiniaturas(const Documento& doc, QObject* pai) : QAbstractListModel(pai), m_doc(doc), m_cache(300) {}
    static constexpr int Largura = 110;
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : m_doc.contaPaginas(); }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid()) return {};
        if (papel == Qt::DisplayRole) return QString::number(i.row() + 1);
        if (papel == Qt::ToolTipRole) return QStringLiteral("Página %1").arg(i.row() + 1);
        if (papel == Qt::DecorationRole) {
            if (QPixmap* pm = m_cache.object(i.row())) return *pm;
            // A resolution that maps the page width to 110 px: a 210 mm page gives 110 / 8.27,
            // about 13.3 dpi.
            const double dpi = Largura / (m_doc.larguraPagina / 25.4);
            auto* pm = new QPixmap(QPixmap::fromImage(imagemDaPagina(m_doc, i.row(), dpi)));
            // The cache owns the new pixmap.
            m_cache.insert(i.row(), pm);
            return *pm;
        }
        return {};
    }
    QSize tamanhoIcone() const {
        // The page's own height-to-width ratio.
        return QSize(Largura, qRound(Largura * m_doc.alturaPagina / m_doc.larguraPagina));
    }

private:
    const Documento& m_doc;
    mutable QCache<int, QPixmap> m_cache;
};

JanelaVisualizacao::JanelaVisualizacao(std::shared_ptr<const Documento> documento, QWidget* pai)
    : QDialog(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint),
      m_doc(std::move(documento)) {
    setObjectName(QStringLiteral("JanelaVisualizacao"));
    setModal(true);
    setWindowTitle(m_doc->nomeDocumento.isEmpty() ? QStringLiteral("Visualização do relatório")
                                                  : m_doc->nomeDocumento);
    // mostraErro and pergunta are function members set here to message boxes; printing and saving
    // go through them, so replacing them changes how errors and questions are shown.
    mostraErro = [](QWidget* dono, const QString& texto) {
        QMessageBox::critical(dono, QStringLiteral("Atenção"), texto);
    };
    pergunta = [](QWidget* dono, const QString& texto) {
        // CRs become line feeds, so a text broken with CR shows on separate lines.
        return QMessageBox::question(dono, QStringLiteral("Atenção"), QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')))
               == QMessageBox::Yes;
    };

    auto* barra = new QHBoxLayout;
    // Adds a text-only, auto-raised button to the toolbar, so the order of the calls below is the
    // toolbar's order.
    auto botao = [&](const QString& nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        barra->addWidget(b);
        return b;
    };
    QToolButton* imprimir = botao(QStringLiteral("BotaoImprimir"), QStringLiteral("Imprimir"),
                                  QStringLiteral("Envia o relatório para a impressora."));
    QToolButton* pdf = botao(QStringLiteral("BotaoSalvarPdf"), QStringLiteral("Salvar PDF"),
                             QStringLiteral("Grava o relatório em um arquivo PDF."));
    barra->addSpacing(16);
    QToolButton* primeira = botao(QStringLiteral("BotaoPrimeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    QToolButton* anterior = botao(QStringLiteral("BotaoAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    m_indicador = new QLabel(this);
    m_indicador->setObjectName(QStringLiteral("IndicadorPagina"));
    m_indicador->setMinimumWidth(130);
    m_indicador->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_indicador);
    QToolButton* proxima = botao(QStringLiteral("BotaoProxima"), QStringLiteral(">"), QStringLiteral("Próxima página"));
    QToolButton* ultima = botao(QStringLiteral("BotaoUltima"), QStringLiteral(">|"), QStringLiteral("Última página"));
    barra->addSpacing(16);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    // Each item's data is its zoom factor (0.5 to 2.0); index 2 is 100 %.
    for (int z : {50, 75, 100, 125, 150, 200}) m_zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Set before the connections below, so this first selection runs no zoom handler.
    m_zoom->setCurrentIndex(2);
    barra->addWidget(m_zoom);
    barra->addStretch();
    QToolButton* fechar = botao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("Fechar"));

    m_modelo = new ModeloMiniaturas(*m_doc, this);
    m_miniaturas = new QListView(this);
    m_miniaturas->setObjectName(QStringLiteral("Miniaturas"));
    m_miniaturas->setModel(m_modelo);
    m_miniaturas->setViewMode(QListView::ListMode);
    m_miniaturas->setFlow(QListView::TopToBottom);
    m_miniaturas->setUniformItemSizes(true);
    // Icons take the page's proportions, so every thumbnail fits its slot.
    m_miniaturas->setIconSize(m_modelo->tamanhoIcone());
    m_miniaturas->setSpacing(6);
    m_miniaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_miniaturas->setMinimumWidth(ModeloMiniaturas::Largura + 60);
    m_miniaturas->setMaximumWidth(ModeloMiniaturas::Largura + 90);

    m_visao = new VisaoPaginas(*m_doc, this);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("AreaPaginas"));
    m_rolagem->setWidget(m_visao);
    m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_rolagem->verticalScrollBar()->setSingleStep(40);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    divisor->addWidget(m_miniaturas);
    divisor->addWidget(m_rolagem);
    // The page view takes any extra width.
    divisor->setStretchFactor(1, 1);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->addLayout(barra);
    raiz->addWidget(divisor, 1);

    connect(imprimir, &QToolButton::clicked, this, [this] { imprimeComDialogo(); });
    connect(pdf, &QToolButton::clicked, this, [this] { salvaPdfComDialogo(); });
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);
    connect(primeira, &QToolButton::clicked, this, [this] { vaiParaPagina(0); });
    connect(anterior, &QToolButton::clicked, this, [this] { vaiParaPagina(paginaAtual() - 1); });
    connect(proxima, &QToolButton::clicked, this, [this] { vaiParaPagina(paginaAtual() + 1); });
    connect(ultima, &QToolButton::clicked, this, [this] { vaiParaPagina(m_doc->contaPaginas() - 1); });
    // The page is read before the zoom changes the view's size and so its scroll range, then
    // scrolled back to that page's top.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int) {
        const int pagina = paginaAtual();
        m_visao->defineZoom(m_zoom->currentData().toDouble());
        vaiParaPagina(pagina);
    });
    connect(m_miniaturas, &QListView::clicked, this, [this](const QModelIndex& i) { vaiParaPagina(i.row()); });
    // Every scroll, by the user or by vaiParaPagina, refreshes the indicator.
    connect(m_rolagem->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizaIndicador(); });

    resize(900, 700);
    atualizaIndicador();
}

JanelaVisualizacao::~JanelaVisualizacao() = default;

void JanelaVisualizacao::showEvent(QShowEvent* evento) {
    // aoMostrar runs only for show events from inside the application (show or exec), not for
    // those the window system sends.
    if (aoMostrar && !evento->spontaneous()) aoMostrar(this);
    QDialog::showEvent(evento);
}

double JanelaVisualizacao::zoom() const { return m_visao->zoom(); }

void JanelaVisualizacao::defineZoom(double z) {
    // A zoom in the list is selected in the combo, whose handler keeps the page; any other value
    // goes straight to the view and leaves the combo's choice as it was.
    const int i = m_zoom->findData(z);
    if (i >= 0) m_zoom->setCurrentIndex(i);
    else m_visao->defineZoom(z);
}

int JanelaVisualizacao::paginaAtual() const {
    // A page's scroll position is its top minus Espaco (see vaiParaPagina), so adding Espaco back
    // points at the page's top.
    return m_visao->paginaEm(m_rolagem->verticalScrollBar()->value() + Espaco);
}

void JanelaVisualizacao::vaiParaPagina(int pagina) {
    // Clamped to the existing pages, and 0 when there are none.
    pagina = std::clamp(pagina, 0, std::max(0, m_doc->contaPaginas() - 1));
    // Leaves one gap above the page. The explicit refresh after it covers a value that did not
    // change and so emitted no valueChanged.
    m_rolagem->verticalScrollBar()->setValue(m_visao->topoDaPagina(pagina) - Espaco);
    atualizaIndicador();
}

void JanelaVisualizacao::atualizaIndicador() {
    const int atual = paginaAtual();
    m_indicador->setText(QStringLiteral("Página %1 de %2").arg(atual + 1).arg(m_doc->contaPaginas()));
    const QModelIndex i = m_modelo->index(atual, 0);
    // Only when the selection differs, so the list is not scrolled again on every scroll step.
    if (i.isValid() && m_miniaturas->currentIndex() != i) {
        m_miniaturas->setCurrentIndex(i);
        m_miniaturas->scrollTo(i);
    }
    // Emitted on every refresh, even when the page stayed the same.
    emit paginaAlterada(atual);
}

bool JanelaVisualizacao::imprimeComDialogo() {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(m_doc->nomeDocumento);
    QPrintDialog dlg(&impressora, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The page range offered is the document's pages, at least 1.
    dlg.setMinMax(1, std::max(1, m_doc->contaPaginas()));
    if (dlg.exec() != QDialog::Accepted) return false;
    // Questions go through pergunta; an unset pergunta counts as a no.
    if (!confirmaArquivoImpressao(impressora, [this](const QString& texto) { return pergunta && pergunta(this, texto); }))
        return false;
    if (!imprime(*m_doc, impressora)) {
        mostraErro(this, QStringLiteral("Não foi possível iniciar a impressão."));
        return false;
    }
    return true;
}

bool JanelaVisualizacao::salvaPdfComDialogo() {
    QString sugestao = m_doc->nomeDocumento.trimmed();
    sugestao.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    // A blank title falls back to a fixed name.
    if (sugestao.isEmpty()) sugestao = QStringLiteral("Relatorio");
    const QString arquivo = DialogoArquivo::nomeParaGravar(
        DialogoArquivo::salva(this, QStringLiteral("Salvar como PDF"), sugestao + QStringLiteral(".pdf"),
                              QStringLiteral("Arquivos PDF (*.pdf)")),
        QStringLiteral("pdf"), [this](const QString& texto) { return pergunta && pergunta(this, texto); });
    // An empty name ends without saving and returns false.
    if (arquivo.isEmpty()) return false;
    return salvaPdf(arquivo);
}

bool JanelaVisualizacao::salvaPdf(const QString& arquivo) {
    try {
        // gravaPdf reports failure by throwing ErroVorrelo, whose message is shown before
        // returning false.
        gravaPdf(*m_doc, arquivo);
        return true;
    } catch (const ErroVorrelo& e) {
        mostraErro(this, e.mensagem());
        return false;
    }
}

}  // namespace Relatorios
