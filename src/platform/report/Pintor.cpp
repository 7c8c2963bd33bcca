#include "Pintor.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/widgets/DialogoArquivo.h"

#include <QFileInfo>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace Relatorios {

namespace {
constexpr double MmPorPonto = 25.4 / 72.0;

QPageLayout layoutDe(const Documento& doc) {
    const double w = doc.paisagem ? doc.alturaPagina : doc.larguraPagina;
    const double h = doc.paisagem ? doc.larguraPagina : doc.alturaPagina;
    QPageSize tamanho(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (qAbs(w - 210) < 0.01 && qAbs(h - 297) < 0.01) tamanho = QPageSize(QPageSize::A4);
    return QPageLayout(tamanho, doc.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}  // namespace

namespace {
// Text of one colour and font drawn as glyphs placed by the layout's own advance: consecutive runs of a
// page are gathered and drawn in one call (no shaping, one text object in a PDF for many runs).
class Glifos {
public:
    explicit Glifos(QPainter& p) : m_p(p) {}
    ~Glifos() { descarrega(); }
    // Adds a run at `origem` (baseline start, reference pixels); false when it must be drawn as text.
    bool adiciona(const Metricas& m, quint32 cor, QPointF origem, double avanco, const QString& texto) {
        if (!m.glifosSimples(texto, m_temp)) return false;
        if (m_metricas != &m || m_cor != cor) {
            descarrega();
            m_metricas = &m;
            m_cor = cor;
        }
        for (size_t i = 0; i < m_temp.size(); ++i) {
            m_indices.push_back(m_temp[i]);
            m_posicoes.push_back(QPointF(origem.x() + double(i) * avanco, origem.y()));
        }
        return true;
    }
    // Draws what was gathered; true when something was drawn (the painter's pen is then the runs' colour).
    bool descarrega() {
        if (m_indices.isEmpty()) return false;
        QGlyphRun run;
        run.setRawFont(m_metricas->fonteCrua());
        run.setGlyphIndexes(m_indices);
        run.setPositions(m_posicoes);
        m_p.setPen(QColor::fromRgba(m_cor));
        m_p.drawGlyphRun(QPointF(0, 0), run);
        m_indices.clear();
        m_posicoes.clear();
        return true;
    }
private:
    QPainter& m_p;
    const Metricas* m_metricas = nullptr;
    quint32 m_cor = 0;
    QList<quint32> m_indices;
    QList<QPointF> m_posicoes;
    std::vector<quint32> m_temp;
};
}  // namespace

void pintaPagina(const Documento& doc, QPainter& p, int pagina, QPointF origem, double pxPorMm) {
    if (pagina < 0 || pagina >= doc.contaPaginas()) return;
    // The page is drawn in reference pixels (DpiReferencia) under one scale to the device, and text with the font
    // the layout was measured with: glyphs advance exactly as measured on the screen, the printer and the PDF alike.
    // (A PDF is written at the reference resolution: no scale at all.)
    const double escala = pxPorMm * 25.4 / DpiReferencia;
    constexpr double RefPorMm = DpiReferencia / 25.4;
    const QTransform transformacao = p.worldTransform();
    const QPointF o(origem.x() / escala, origem.y() / escala);
    auto px = [&](double xmm, double ymm) { return QPointF(o.x() + xmm * RefPorMm, o.y() + ymm * RefPorMm); };
    auto rect = [&](const QRectF& r) { return QRectF(px(r.left(), r.top()), QSizeF(r.width() * RefPorMm, r.height() * RefPorMm)); };

    // Glyph runs go to the devices that keep them as text (PDF, printer) or draw them directly (images, the
    // screen); a recorded picture would keep only their outlines, so other devices get plain text.
    const QPaintEngine* motor = p.paintEngine();
    const bool usaGlifos = motor && (motor->type() == QPaintEngine::Pdf || motor->type() == QPaintEngine::Raster);

    p.save();
    if (escala != 1.0) p.setWorldTransform(QTransform::fromScale(escala, escala), true);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int fonteAtual = -1;
    quint32 corAtual = 0;
    bool temCor = false;
    std::vector<const Metricas*> metricas;
    metricas.reserve(doc.fontes.size());
    for (const FonteDocumento& f : doc.fontes) metricas.push_back(&Metricas::de(f.fonte));
    Glifos glifos(p);
    // A text run: gathered as glyphs when it can be, else drawn as text (narrowed to its box when it was).
    auto escreve = [&](const Operacao& op, double xmm, const QString& texto) {
        const FonteDocumento& f = doc.fontes[op.fonte];
        const Metricas& m = *metricas[op.fonte];
        const QPointF alvo = px(xmm, op.area.top() + f.ascente);
        if (op.escalaX == 1.0f && usaGlifos && !f.fonte.sublinhado &&
            glifos.adiciona(m, op.cor, alvo, m.larguraCaractere() * RefPorMm, texto))
            return;
        if (glifos.descarrega()) temCor = false;
        if (op.fonte != fonteAtual) { p.setFont(m.fonteReferencia()); fonteAtual = op.fonte; }
        if (!temCor || corAtual != op.cor) { p.setPen(QColor::fromRgba(op.cor)); corAtual = op.cor; temCor = true; }
        if (op.escalaX == 1.0f) {
            p.drawText(alvo, texto);
            return;
        }
        const QTransform antes = p.worldTransform();
        p.setWorldTransform(QTransform(op.escalaX, 0, 0, 1, alvo.x(), alvo.y()) * antes);
        p.drawText(QPointF(0, 0), texto);
        p.setWorldTransform(antes);
    };

    for (const Operacao& op : doc.paginas[size_t(pagina)].operacoes) {
        if (op.tipo == Operacao::Tipo::Texto) {
            escreve(op, op.area.left(), op.texto);
            continue;
        }
        if (op.tipo == Operacao::Tipo::Variavel) {
            const QString t = doc.textoVariavel(op, pagina);
            escreve(op, doc.areaVariavel(op, t).left(), t);
            continue;
        }
        glifos.descarrega();
        temCor = false;   // the glyphs and the other drawings set pens of their own
        switch (op.tipo) {
        case Operacao::Tipo::Texto:
        case Operacao::Tipo::Variavel: break;
        case Operacao::Tipo::Linha: {
            QPen caneta(QColor::fromRgba(op.cor));
            caneta.setWidthF(std::abs(op.espessura) * MmPorPonto * RefPorMm);
            caneta.setCapStyle(Qt::FlatCap);
            if (op.espessura < 0) caneta.setStyle(Qt::DotLine);
            p.setPen(caneta);
            p.drawLine(px(op.area.left(), op.area.top()), px(op.area.right(), op.area.bottom()));
            break;
        }
        case Operacao::Tipo::Retangulo: {
            if (op.indice != 0) p.fillRect(rect(op.area), QColor::fromRgba(quint32(op.indice)));
            if (op.espessura > 0) {
                QPen caneta(QColor::fromRgba(op.cor));
                caneta.setWidthF(op.espessura * MmPorPonto * RefPorMm);
                caneta.setJoinStyle(Qt::MiterJoin);
                p.setPen(caneta);
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect(op.area));
            }
            break;
        }
        case Operacao::Tipo::Imagem:
            p.drawImage(rect(op.area), doc.imagens[size_t(op.indice)]);
            break;
        case Operacao::Tipo::Barras: {
            const BarrasCodigo& b = doc.barras[size_t(op.indice)];
            const QColor cor = QColor::fromRgba(op.cor);
            const bool suave = p.testRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::Antialiasing, false);
            double x = op.area.left();
            bool escuro = true;
            for (quint8 w : b.larguras) {
                const double largura = w * b.modulo;
                if (escuro && w > 0) p.fillRect(rect(QRectF(x, op.area.top(), largura, op.area.height())), cor);
                x += largura;
                escuro = !escuro;
            }
            p.setRenderHint(QPainter::Antialiasing, suave);
            break;
        }
        case Operacao::Tipo::Desenho: {
            // a drawing of the caller's works in device pixels
            p.save();
            p.setWorldTransform(transformacao);
            const QRectF r(QPointF(origem.x() + op.area.left() * pxPorMm, origem.y() + op.area.top() * pxPorMm),
                           QSizeF(op.area.width() * pxPorMm, op.area.height() * pxPorMm));
            doc.desenhos[size_t(op.indice)](p, r);
            p.restore();
            fonteAtual = -1;
            break;
        }
        }
    }
    glifos.descarrega();
    p.restore();
}

void gravaPdf(const Documento& doc, const QString& arquivo) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroVorrelo(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    {
        QPdfWriter w(&f);
        w.setResolution(1200);
        w.setPageLayout(layoutDe(doc));
        w.setTitle(doc.nomeDocumento);
        w.setCreator(QStringLiteral("Vorrelo"));
        QPainter p;
        if (!p.begin(&w)) {
            f.cancelWriting();
            throw ErroVorrelo(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
        }
        const double pxPorMm = w.resolution() / 25.4;
        const int n = std::max(1, doc.contaPaginas());
        for (int i = 0; i < n; ++i) {
            if (i > 0) w.newPage();
            pintaPagina(doc, p, i, QPointF(0, 0), pxPorMm);
        }
        p.end();
    }
    if (!f.commit())
        throw ErroVorrelo(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

bool imprime(const Documento& doc, QPrinter& impressora) {
    // Printed to a file (the print dialog's PDF): the name typed there gets its ".pdf".
    if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty())
        impressora.setOutputFileName(DialogoArquivo::comExtensao(impressora.outputFileName(), QStringLiteral("pdf")));
    impressora.setFullPage(true);
    impressora.setPageLayout(layoutDe(doc));
    if (!doc.nomeDocumento.isEmpty()) impressora.setDocName(doc.nomeDocumento);
    int de = 1, ate = doc.contaPaginas();
    if (impressora.printRange() == QPrinter::PageRange && impressora.fromPage() > 0) {
        de = std::max(1, impressora.fromPage());
        ate = std::min(ate, impressora.toPage() > 0 ? impressora.toPage() : ate);
    }
    QPainter p;
    if (!p.begin(&impressora)) return false;
    const double pxPorMm = impressora.resolution() / 25.4;
    // With a full page the painter's origin is the paper's corner.
    const QRectF papel = impressora.paperRect(QPrinter::DevicePixel);
    const QRectF pagina = impressora.pageRect(QPrinter::DevicePixel);
    const QPointF origem(papel.left() - pagina.left(), papel.top() - pagina.top());
    bool primeira = true;
    for (int i = de; i <= ate; ++i) {
        if (!primeira) impressora.newPage();
        primeira = false;
        pintaPagina(doc, p, i - 1, origem, pxPorMm);
    }
    p.end();
    return true;
}

bool confirmaArquivoImpressao(QPrinter& impressora, const std::function<bool(const QString&)>& pergunta) {
    if (impressora.outputFormat() != QPrinter::PdfFormat || impressora.outputFileName().isEmpty())
        return true;
    const QString digitado = impressora.outputFileName();
    const QString arquivo = DialogoArquivo::nomeParaGravar(digitado, QStringLiteral("pdf"), pergunta, digitado);
    if (arquivo.isEmpty())
        return false;
    impressora.setOutputFileName(arquivo);
    return true;
}

QImage imagemDaPagina(const Documento& doc, int pagina, double dpi) {
    const double pxPorMm = dpi / 25.4;
    QImage img(qMax(1, qRound(doc.larguraPagina * pxPorMm)), qMax(1, qRound(doc.alturaPagina * pxPorMm)),
               QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    pintaPagina(doc, p, pagina, QPointF(0, 0), pxPorMm);
    return img;
}

}  // namespace Relatorios
