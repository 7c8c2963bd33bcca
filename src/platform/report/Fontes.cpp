/*
 * Maps layout fonts onto Qt fonts and measures them at a fixed 1200-dpi reference resolution
 * instead of the screen's. qfont builds the nominal font and qfontReferencia sizes it in reference
 * pixels. Metricas takes its metrics against a 1 x 1 image that carries that resolution and
 * converts them to millimetres. Metricas::de keeps one Metricas per distinct Fonte. largura, cabem
 * and quebra build on one another for width, fitting prefix and word wrap, and glifosSimples makes
 * a raw font on first use so fixed-pitch text can be drawn glyph by glyph.
 */
#include "Fontes.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <mutex>
#include <vector>

namespace Relatorios {

void iniciaFontes() {
    // call_once registers the substitutions a single time even though qfont calls this on every
    // font it builds.
    static std::once_flag uma;
    std::call_once(uma, [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    });
}

QFont qfont(const Fonte& f) {
    iniciaFontes();
    QFont q(f.familia);
    q.setPointSizeF(f.pontos);
    q.setBold(f.negrito);
    q.setItalic(f.italico);
    q.setUnderline(f.sublinhado);
    // No hinting and no kerning keep advances proportional to size and independent of neighbouring
    // characters, so a measured width holds on every device.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    // Families named like Courier or Mono also get the monospace style hint, so a fallback font is
    // still fixed-pitch.
    if (f.familia.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
        f.familia.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        q.setStyleHint(QFont::Monospace);
    return q;
}

QFont qfontReferencia(const Fonte& f) {
    QFont q = qfont(f);
    // Example: 10 pt gives 10 * 1200 / 72 = 166.7, which rounds to 167 px; the floor of 1 keeps a
    // tiny size a valid pixel size.
    q.setPixelSize(std::max(1, qRound(f.pontos * DpiReferencia / 72.0)));
    return q;
}

namespace {
// A 1 x 1 image whose resolution is the reference one: metrics taken against it are in 1200-dpi pixels.
const QImage& dispositivoReferencia() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 1200 / 0.0254 is about 47244 dots per metre, so QFontMetricsF on this image reports in
        // 1200-dpi pixels.
        const int dpm = qRound(DpiReferencia / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}
// One reference pixel in millimetres, about 0.0212.
constexpr double MmPorPx = 25.4 / DpiReferencia;

// Characters that a fixed-pitch font draws with exactly one advance.
bool simples(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Control characters, tab and newline among them, are never simple. Everything below
        // U+0300 is, since combining marks start there.
        if (u < 0x20) return false;
        if (u < 0x0300) continue;
        if (u >= 0x2010 && u < 0x20D0) continue;   // dashes, quotes, bullets, currency signs
        return false;
    }
    return true;
}
}  // namespace

struct Metricas::Impl {
    QFont fonte;
    QFontMetricsF fm;
    QRawFont crua;
    int estadoCrua = 0;   // 0 not made yet, 1 usable, -1 not usable
    explicit Impl(const QFont& f) : fonte(f), fm(f, &dispositivoReferencia()) {}
};

Metricas::Metricas(const Fonte& fonte) : d(std::make_unique<Impl>(qfontReferencia(fonte))) {
    m_ascente = d->fm.ascent() * MmPorPx;
    m_descente = d->fm.descent() * MmPorPx;
    m_alturaLinha = d->fm.lineSpacing() * MmPorPx;
    const double m = d->fm.horizontalAdvance(QLatin1Char('M'));
    const double i = d->fm.horizontalAdvance(QLatin1Char('i'));
    // A font counts as fixed-pitch when QFontInfo says so, or also when 'M' and 'i' have the same
    // advance.
    m_passoFixo = QFontInfo(qfont(fonte)).fixedPitch() || qAbs(m - i) < 1e-6;
    // The advance of 'M' in millimetres serves as the width of every character of simple
    // fixed-pitch text.
    m_avanco = m * MmPorPx;
}

Metricas::~Metricas() = default;

const Metricas& Metricas::de(const Fonte& fonte) {
    struct Entrada { Fonte f; std::unique_ptr<Metricas> m; };
    // Linear search over the fonts seen so far; entries are never removed, and unique_ptr keeps
    // each Metricas at one address, so returned references stay valid while the vector grows.
    static std::vector<Entrada> cache;
    for (const auto& e : cache)
        if (e.f == fonte) return *e.m;
    cache.push_back({fonte, std::make_unique<Metricas>(fonte)});
    return *cache.back().m;
}

const QFont& Metricas::fonteReferencia() const { return d->fonte; }

const QRawFont& Metricas::fonteCrua() const { return d->crua; }

bool Metricas::glifosSimples(const QString& texto, std::vector<quint32>& glifos) const {
    if (!m_passoFixo || texto.isEmpty() || !simples(texto)) return false;
    // The raw font is made on the first call; a failure is stored as -1 so the attempt is not
    // repeated.
    if (d->estadoCrua == 0) {
        d->crua = QRawFont::fromFont(d->fonte);
        d->estadoCrua = d->crua.isValid() ? 1 : -1;
    }
    if (d->estadoCrua < 0) return false;
    glifos.resize(size_t(texto.size()));
    int n = int(glifos.size());
    // n is the capacity going in and the glyph count coming out; a count other than the character
    // count means the text is not one glyph per character.
    if (!d->crua.glyphIndexesForChars(texto.constData(), int(texto.size()), glifos.data(), &n) || n != texto.size())
        return false;
    for (quint32 g : glifos)
        if (g == 0) return false;   // a character the font lacks: the text path finds it another font
    return true;
}

double Metricas::largura(const QString& texto) const {
    if (texto.isEmpty()) return 0;
    // Simple fixed-pitch text is character count times advance, e.g. 10 characters at 2.1 mm give
    // 21 mm, with no shaping call.
    if (m_passoFixo && simples(texto)) return texto.size() * m_avanco;
    return d->fm.horizontalAdvance(texto) * MmPorPx;
}

int Metricas::cabem(const QString& texto, double larguraMm, bool peloMenosUm) const {
    // The 0.01 mm tolerance absorbs rounding, so a text exactly as wide as the box is not cut.
    const double tolerancia = 0.01;
    int n = texto.size();
    if (largura(texto) <= larguraMm + tolerancia) return n;
    if (m_passoFixo && simples(texto)) {
        // Direct division: a 20 mm box with a 2.1 mm advance gives 20.01 / 2.1 = 9.53, so 9
        // characters.
        n = int((larguraMm + tolerancia) / m_avanco);
    } else {
        int lo = 0, hi = n;   // largest prefix that fits: binary search
        while (lo < hi) {
            // Rounding the midpoint up makes lo = meio always advance and the loop end; lo always
            // fits and anything past hi never does.
            const int meio = (lo + hi + 1) / 2;
            if (largura(texto.left(meio)) <= larguraMm + tolerancia) lo = meio; else hi = meio - 1;
        }
        n = lo;
    }
    // The prefix never ends on a high surrogate, so a surrogate pair is not split.
    if (n > 0 && n < texto.size() && texto.at(n - 1).isHighSurrogate()) --n;
    // At least one character (two code units for a surrogate pair) lets quebra always make
    // progress.
    if (peloMenosUm && n == 0 && !texto.isEmpty()) n = texto.at(0).isHighSurrogate() && texto.size() > 1 ? 2 : 1;
    return n;
}

QStringList Metricas::quebra(const QString& texto, double larguraMm) const {
    QStringList linhas;
    QString normal = texto;
    // CRLF and a lone CR both become LF, so each break splits paragraphs exactly once.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragrafos = normal.split(QLatin1Char('\n'));
    for (const QString& par : paragrafos) {
        QString resto = par;
        while (!resto.isEmpty()) {
            if (largura(resto) <= larguraMm + 0.01) { linhas << resto; resto.clear(); break; }
            const int n = cabem(resto, larguraMm, true);
            // break at the last blank inside the part that fits, when there is one
            int corte = -1;
            // A blank right after the fitting prefix is the break point; otherwise the last blank
            // inside it, searched down to index 1 so a line is never empty because of a leading
            // blank.
            if (n < resto.size() && resto.at(n).isSpace()) corte = n;
            else
                for (int i = n - 1; i > 0; --i)
                    if (resto.at(i).isSpace()) { corte = i; break; }
            if (corte > 0) {
                QString linha = resto.left(corte);
                while (!linha.isEmpty() && linha.back().isSpace()) linha.chop(1);
                linhas << linha;
                resto = resto.mid(corte);
                int k = 0;
                while (k < resto.size() && resto.at(k).isSpace()) ++k;
                resto = resto.mid(k);
            } else {
                // No blank to break at: the word is cut at n, which is at least one character.
                linhas << resto.left(n);
                resto = resto.mid(n);
            }
        }
        // An empty paragraph yields an empty line, so "a\n\nb" gives "a", "" and "b" and keeps the
        // blank line's height.
        if (par.isEmpty()) linhas << QString();
    }
    return linhas;
}

}  // namespace Relatorios
