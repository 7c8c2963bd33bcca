#pragma once
// Fonts of the report layouts and their measurements.
// Layouts are designed in "Courier New" and "Arial"; on Linux these are drawn with the
// metric-compatible Liberation Mono and Liberation Sans. Measurements are taken at a fixed
// 1200 dpi, so a layout never depends on the screen it happens to run on.
#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Relatorios {

// Reference resolution of the measurements (dots per inch).
constexpr double DpiReferencia = 1200.0;

struct Fonte {
    QString familia = QStringLiteral("Courier New");
    double pontos = 10;
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    QColor cor = Qt::black;

    static Fonte courier(double pontos, bool negrito = false, bool italico = false) {
        Fonte f; f.pontos = pontos; f.negrito = negrito; f.italico = italico; return f;
    }
    static Fonte arial(double pontos, bool negrito = false, bool italico = false) {
        Fonte f; f.familia = QStringLiteral("Arial"); f.pontos = pontos; f.negrito = negrito; f.italico = italico;
        return f;
    }
    Fonte comNegrito(bool b = true) const { Fonte f = *this; f.negrito = b; return f; }
    Fonte comItalico(bool b = true) const { Fonte f = *this; f.italico = b; return f; }
    Fonte comSublinhado(bool b = true) const { Fonte f = *this; f.sublinhado = b; return f; }
    bool operator==(const Fonte& o) const {
        return familia == o.familia && pontos == o.pontos && negrito == o.negrito && italico == o.italico &&
               sublinhado == o.sublinhado && cor == o.cor;
    }
};

// Registers the font substitutions once ("Courier New" -> "Liberation Mono", "Arial" -> "Liberation Sans").
// Needs a QGuiApplication.
void iniciaFontes();

// The QFont of a layout font at its nominal point size.
QFont qfont(const Fonte& fonte);

// The QFont of a layout font in pixels of the reference resolution (DpiReferencia): the font the layout is
// measured with. Every device draws the text with it, scaled to its own resolution, so that text lands where
// the layout put it on any device (a screen font in whole pixels would run short or long over a line).
QFont qfontReferencia(const Fonte& fonte);

// Measurements of one font at the reference resolution, in millimetres.
class Metricas {
public:
    static const Metricas& de(const Fonte& fonte);   // cached per font; GUI thread only

    double ascente() const { return m_ascente; }
    double descente() const { return m_descente; }
    double alturaLinha() const { return m_alturaLinha; }   // distance between baselines of wrapped lines
    bool passoFixo() const { return m_passoFixo; }
    double larguraCaractere() const { return m_avanco; }   // fixed-pitch fonts: the advance of one character
    double largura(const QString& texto) const;
    // The longest prefix of `texto` no wider than `larguraMm` (at least one character when the text is not empty
    // and `peloMenosUm` is set).
    int cabem(const QString& texto, double larguraMm, bool peloMenosUm = false) const;
    // Word wrap within `larguraMm`: explicit line breaks are kept, long words are cut.
    QStringList quebra(const QString& texto, double larguraMm) const;

    // For drawing. The font the layout is measured with (qfontReferencia), made once.
    const QFont& fonteReferencia() const;
    // The glyphs of a text that this fixed-pitch font draws one per character with one advance each (no shaping
    // needed): true with the glyph indexes in `glifos`; false for any other text (it is then drawn as text).
    bool glifosSimples(const QString& texto, std::vector<quint32>& glifos) const;
    // The raw font of those glyphs (valid once glifosSimples has answered true).
    const QRawFont& fonteCrua() const;

    explicit Metricas(const Fonte& fonte);
    ~Metricas();
private:
    struct Impl;
    std::unique_ptr<Impl> d;
    double m_ascente = 0, m_descente = 0, m_alturaLinha = 0, m_avanco = 0;
    bool m_passoFixo = false;
};

}  // namespace Relatorios
