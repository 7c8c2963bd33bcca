/*
 * Resolves a document's fonts and page variables, and rebuilds a page's text lines by grouping its
 * text runs on their baselines.
 */
#include "Documento.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace Relatorios {

// Linear search; a new font is appended with its ascent measured once, so indices already stored
// in operations stay valid.
quint16 Documento::indiceFonte(const Fonte& f) {
    for (size_t i = 0; i < fontes.size(); ++i)
        if (fontes[i].fonte == f) return quint16(i);
    fontes.push_back({f, Metricas::de(f).ascente()});
    return quint16(fontes.size() - 1);
}

QString Documento::textoVariavel(const Operacao& op, int pagina) const {
    switch (op.indice) {
    // Page numbers shown are 1-based, while pagina is 0-based.
    case 2: return QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(contaPaginas());   // PaginaNdeM
    case 3: return QString::number(pagina + 1);                                           // Pagina
    case 4: return QString::number(contaPaginas());                                       // TotalPaginas
    default: return {};
    }
}

QRectF Documento::areaVariavel(const Operacao& op, const QString& texto) const {
    const double w = Metricas::de(fontes[op.fonte].fonte).largura(texto);
    double x = op.area.left();
    // Alignment 2 puts the text's right edge on the area's right edge and 1 centres it; an area
    // from 10 to 50 mm with a 20 mm text gives x = 10 + (40 - 20) / 2 = 20.
    if (op.alinhamento == 2) x = op.area.right() - w;
    else if (op.alinhamento == 1) x = op.area.left() + (op.area.width() - w) / 2;
    return QRectF(x, op.area.top(), w, op.area.height());
}

QStringList Documento::textoDaPagina(int pagina) const {
    struct Run { double x, fim; QString t; };
    QMap<qint64, std::vector<Run>> linhas;   // by baseline in 1/10 mm
    if (pagina < 0 || pagina >= contaPaginas()) return {};
    for (const Operacao& op : paginas[size_t(pagina)].operacoes) {
        if (op.tipo != Operacao::Tipo::Texto && op.tipo != Operacao::Tipo::Variavel) continue;
        const FonteDocumento& f = fontes[op.fonte];
        QString t = op.texto;
        double x = op.area.left(), fim = op.area.right();
        if (op.tipo == Operacao::Tipo::Variavel) {
            t = textoVariavel(op, pagina);
            const QRectF r = areaVariavel(op, t);
            x = r.left();
            fim = r.right();
        }
        // Baselines are rounded to 0.1 mm, so runs whose top plus ascent differ by under about
        // 0.05 mm share a line, and QMap yields the lines top to bottom.
        const qint64 base = qint64(std::llround((op.area.top() + f.ascente) * 10));
        linhas[base].push_back({x, fim, t});
    }
    QStringList saida;
    for (auto it = linhas.begin(); it != linhas.end(); ++it) {
        auto& runs = it.value();
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.x < b.x; });
        QString l;
        double fim = -1e9;
        for (const Run& r : runs) {
            // A blank goes in only when the gap after the previous run's end exceeds 0.3 mm;
            // touching or overlapping runs are joined directly.
            if (!l.isEmpty() && r.x > fim + 0.3) l += QLatin1Char(' ');
            l += r.t;
            fim = r.fim;
        }
        saida << l;
    }
    return saida;
}

}  // namespace Relatorios
