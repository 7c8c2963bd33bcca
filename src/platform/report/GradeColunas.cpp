/*
 * Builds a grid of character columns and turns character positions into millimetres through the
 * font's character width and line height. One constructor reads the columns from a rule string,
 * where each run of dashes is a column. The other splits a line of so many characters among
 * columns: minimums first, then figures grow in turns towards their ideal, then elastic columns
 * towards their headings, then the elastic columns share the rest. It then wraps and pads the
 * headings into heading lines. Both constructors call medidas first, so the millimetre conversions
 * use that font.
 */
#include "GradeColunas.h"

#include <algorithm>
#include <cmath>

namespace Relatorios {

int caracteresFigura(int inteiros, int casas, bool sinal)
{
    inteiros = std::max(1, inteiros);
    // Example: 7 integer digits, 2 decimals and a sign give 7 + 2 separators + 3 for the point and
    // decimals + 1 = 13; inteiros is raised to 1 so a zero count still holds one digit.
    return inteiros + (inteiros - 1) / 3 + (casas > 0 ? casas + 1 : 0) + (sinal ? 1 : 0);
}

int caracteresMinimos(int caracteres)
{
    // Example: 13 * 0.8 = 10.4, which rounds up to 11. The small epsilon keeps a product a hair
    // above a whole number from floating-point error from rounding up one more.
    return int(std::ceil(caracteres * EscalaMinima - 1e-9));
}

GradeColunas::GradeColunas(const QString& regua, const Fonte& fonte, double esquerda) : m_esquerda(esquerda) {
    medidas(fonte);
    int i = 0;
    // Each maximal run of dashes becomes a column at its index, and any other character is a gap:
    // "--- --" gives {0, 3} and {4, 2}.
    while (i < regua.size()) {
        if (regua.at(i) == QLatin1Char('-')) {
            int j = i;
            while (j < regua.size() && regua.at(j) == QLatin1Char('-')) ++j;
            m_colunas.push_back({i, j - i});
            i = j;
        } else {
            ++i;
        }
    }
}

namespace {

int larguraTitulos(const Coluna& c)
{
    // The wider of the two headings.
    return int(std::max(c.titulo.size(), c.titulo2.size()));
}

// A heading within `largura` characters: whole when it fits, otherwise on several lines, broken at a blank or
// after a "/" (inside a word only when a word alone is wider).
QStringList quebraTitulo(const QString& titulo, int largura)
{
    QStringList linhas;
    QString resto = titulo;
    // Stops once the rest fits; the largura > 0 test keeps a zero-width column from looping
    // forever.
    while (resto.size() > largura && largura > 0) {
        int corte = -1, retoma = -1;
        // Scans back from the width limit. A blank at i breaks before it and resumes after it; a
        // '/' at i - 1 breaks right after the slash. Example: width 5 and "Saldo total" break at
        // the blank into "Saldo" and "total".
        for (int i = std::min<int>(largura, int(resto.size()) - 1); i > 0 && corte < 0; --i) {
            if (resto.at(i) == QLatin1Char(' '))
                corte = i, retoma = i + 1;
            else if (resto.at(i - 1) == QLatin1Char('/'))
                corte = retoma = i;
        }
        // No blank or slash in reach: a hard cut at the width.
        if (corte < 0)
            corte = retoma = largura;
        linhas << resto.left(corte).trimmed();
        resto = resto.mid(retoma).trimmed();
    }
    // An empty heading still yields one (empty) line.
    if (!resto.isEmpty() || linhas.isEmpty())
        linhas << resto;
    return linhas;
}

}  // namespace

GradeColunas::GradeColunas(const std::vector<Coluna>& colunas, int caracteres, const Fonte& fonte, double esquerda)
    : m_esquerda(esquerda) {
    medidas(fonte);
    const size_t n = colunas.size();
    std::vector<int> w(n), ideal(n);
    // The n - 1 blanks between columns count as used from the start.
    int usados = n > 0 ? int(n) - 1 : 0;
    for (size_t k = 0; k < n; ++k) {
        const Coluna& c = colunas[k];
        // a name's heading gives way with the name; any other column holds its heading whole
        w[k] = c.elastica ? c.minimo : std::max(c.minimo, larguraTitulos(c));
        ideal[k] = std::max(w[k], c.ideal);
        usados += w[k];
    }
    // Negative when the minimums already exceed the line; nothing then grows and the grid is wider
    // than `caracteres`.
    int resto = caracteres - usados;
    // the figures grow one character at a time, in turn, towards their largest figure
    for (bool cresceu = true; resto > 0 && cresceu;) {
        cresceu = false;
        for (size_t k = 0; k < n && resto > 0; ++k)
            if (w[k] < ideal[k]) {
                ++w[k];
                --resto;
                cresceu = true;
            }
    }
    // then the names (and a figure column that is told to) towards their headings whole, and they share what is left
    for (size_t k = 0; k < n && resto > 0; ++k)
        if (colunas[k].elastica && w[k] < larguraTitulos(colunas[k])) {
            const int mais = std::min(resto, larguraTitulos(colunas[k]) - w[k]);
            w[k] += mais;
            resto -= mais;
        }
    const auto elasticas = std::count_if(colunas.begin(), colunas.end(), [](const Coluna& c) { return c.elastica; });
    for (size_t k = 0, vistas = 0; k < n && resto > 0; ++k)
        if (colunas[k].elastica) {
            // Dividing by the elastic columns not yet served lets the last one take the remainder:
            // 7 characters over 3 names give 2, 2 and 3.
            const int parte = resto / int(elasticas - vistas++);
            w[k] += parte;
            resto -= parte;
        }
    // the heading lines: each column's heading (wrapped when a name is narrower than it), then its second heading
    std::vector<QStringList> titulos(n);
    std::vector<std::vector<bool>> aDireita(n);
    int linhas = 1;
    for (size_t k = 0; k < n; ++k) {
        const Coluna& c = colunas[k];
        titulos[k] = quebraTitulo(c.titulo, w[k]);
        // One alignment flag per heading line, so a first and a second heading can sit on
        // different sides.
        aDireita[k].assign(size_t(titulos[k].size()), c.direita);
        if (!c.titulo2.isEmpty()) {
            const QStringList t2 = quebraTitulo(c.titulo2, w[k]);
            titulos[k] += t2;
            aDireita[k].insert(aDireita[k].end(), size_t(t2.size()), c.direita2);
        }
        linhas = std::max(linhas, int(titulos[k].size()));
    }
    for (int linha = 0; linha < linhas; ++linha)
        m_linhasTitulos << QString();
    int inicio = 0;
    for (size_t k = 0; k < n; ++k) {
        m_colunas.push_back({inicio, w[k]});
        for (int linha = 0; linha < linhas; ++linha) {
            // value() gives an empty string past this column's heading lines, and it is padded to
            // blanks below.
            QString t = titulos[k].value(linha);
            // The size test comes before indexing aDireita, so lines past the column's headings
            // are blank left-justified padding.
            t = linha < titulos[k].size() && aDireita[k][size_t(linha)] ? t.rightJustified(w[k]) : t.leftJustified(w[k]);
            // One blank between columns, the same gap inicio += w[k] + 1 leaves.
            m_linhasTitulos[linha] += (k ? QStringLiteral(" ") : QString()) + t;
        }
        inicio += w[k] + 1;
    }
    for (QString& t : m_linhasTitulos)
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    m_titulos = m_linhasTitulos.value(0);
}

void GradeColunas::medidas(const Fonte& fonte) {
    const Metricas& m = Metricas::de(fonte);
    // A proportional font uses the width of "-" as its character, the character the rule is drawn
    // with.
    m_caractere = m.passoFixo() ? m.larguraCaractere() : m.largura(QStringLiteral("-"));
    m_alturaLinha = m.alturaLinha();
}

QString GradeColunas::regua() const {
    QString r;
    for (const Faixa& f : m_colunas) {
        // Pads with blanks up to the column's start, giving the gaps between the runs.
        r = r.leftJustified(f.inicio, QLatin1Char(' '));
        r += QString(f.tamanho, QLatin1Char('-'));
    }
    return r;
}

QString GradeColunas::regua(int de, int ate) const {
    const int inicio = m_colunas.at(size_t(de)).inicio, fim = m_colunas.at(size_t(ate)).inicio + m_colunas.at(size_t(ate)).tamanho;
    // The columns' part of the full rule, cut from the first column's start to the last column's
    // end in characters.
    return regua().mid(inicio, fim - inicio);
}

QString GradeColunas::titulos(int de, int ate) const {
    const int inicio = m_colunas.at(size_t(de)).inicio, fim = m_colunas.at(size_t(ate)).inicio + m_colunas.at(size_t(ate)).tamanho;
    QString t = m_titulos.mid(inicio, fim - inicio);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

double GradeColunas::esquerda(int coluna) const { return x(m_colunas.at(size_t(coluna)).inicio); }

double GradeColunas::largura(int coluna) const { return m_colunas.at(size_t(coluna)).tamanho * m_caractere; }

QRectF GradeColunas::area(int coluna, int linha, double topo) const {
    // Text line `linha` lies linha * alturaLinha below `topo`, one line height tall.
    return QRectF(esquerda(coluna), topo + linha * m_alturaLinha, largura(coluna), m_alturaLinha);
}

QRectF GradeColunas::areaDe(int de, int ate, int linha, double topo) const {
    const double e = esquerda(de);
    return QRectF(e, topo + linha * m_alturaLinha, direita(ate) - e, m_alturaLinha);
}

}  // namespace Relatorios
