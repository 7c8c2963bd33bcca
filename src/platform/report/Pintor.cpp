#include "Pintor.h"

#include "platform/dataset/ErroVorrelo.h"

#include <QFileInfo>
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

void pintaPagina(const Documento& doc, QPainter& p, int pagina, QPointF origem, double pxPorMm) {
    if (pagina < 0 || pagina >= doc.contaPaginas()) return;
    // Text is drawn with the font the layout was measured with (reference pixels), scaled down or up to the
    // device: glyphs then advance exactly as measured on the screen, the printer and the PDF alike.
    const double escala = pxPorMm * 25.4 / DpiReferencia;
    std::vector<QFont> fontes;
    fontes.reserve(doc.fontes.size());
    for (const FonteDocumento& f : doc.fontes) fontes.push_back(qfontReferencia(f.fonte));
    const QTransform transformacao = p.worldTransform();
    auto px = [&](double xmm, double ymm) { return QPointF(origem.x() + xmm * pxPorMm, origem.y() + ymm * pxPorMm); };
    auto escreve = [&](double xmm, double basemm, const QString& texto) {
        const QPointF alvo = px(xmm, basemm);
        p.setWorldTransform(QTransform(escala, 0, 0, escala, alvo.x(), alvo.y()) * transformacao);
        p.drawText(QPointF(0, 0), texto);
        p.setWorldTransform(transformacao);
    };
    auto rect = [&](const QRectF& r) { return QRectF(px(r.left(), r.top()), QSizeF(r.width() * pxPorMm, r.height() * pxPorMm)); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int fonteAtual = -1;
    quint32 corAtual = 0;
    bool temCor = false;
    for (const Operacao& op : doc.paginas[size_t(pagina)].operacoes) {
        switch (op.tipo) {
        case Operacao::Tipo::Texto:
        case Operacao::Tipo::Variavel: {
            if (op.fonte != fonteAtual) { p.setFont(fontes[op.fonte]); fonteAtual = op.fonte; }
            if (!temCor || corAtual != op.cor) { p.setPen(QColor::fromRgba(op.cor)); corAtual = op.cor; temCor = true; }
            const double base = op.area.top() + doc.fontes[op.fonte].ascente;
            if (op.tipo == Operacao::Tipo::Texto) {
                escreve(op.area.left(), base, op.texto);
            } else {
                const QString t = doc.textoVariavel(op, pagina);
                const double w = Metricas::de(doc.fontes[op.fonte].fonte).largura(t);
                double x = op.area.left();
                if (op.alinhamento == 2) x = op.area.right() - w;
                else if (op.alinhamento == 1) x = op.area.left() + (op.area.width() - w) / 2;
                escreve(x, base, t);
            }
            break;
        }
        case Operacao::Tipo::Linha: {
            QPen caneta(QColor::fromRgba(op.cor));
            caneta.setWidthF(std::abs(op.espessura) * MmPorPonto * pxPorMm);
            caneta.setCapStyle(Qt::FlatCap);
            if (op.espessura < 0) caneta.setStyle(Qt::DotLine);
            p.setPen(caneta);
            temCor = false;
            p.drawLine(px(op.area.left(), op.area.top()), px(op.area.right(), op.area.bottom()));
            break;
        }
        case Operacao::Tipo::Retangulo: {
            if (op.indice != 0) p.fillRect(rect(op.area), QColor::fromRgba(quint32(op.indice)));
            if (op.espessura > 0) {
                QPen caneta(QColor::fromRgba(op.cor));
                caneta.setWidthF(op.espessura * MmPorPonto * pxPorMm);
                caneta.setJoinStyle(Qt::MiterJoin);
                p.setPen(caneta);
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect(op.area));
            }
            temCor = false;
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
            p.save();
            doc.desenhos[size_t(op.indice)](p, rect(op.area));
            p.restore();
            fonteAtual = -1;
            temCor = false;
            break;
        }
        }
    }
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
