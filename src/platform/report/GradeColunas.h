#pragma once
// The column grid of a monospaced layout, read from its rule of dashes: every run of dashes is one column.
//   GradeColunas g("-------------------- ---------- ----------------", Fonte::courier(10));
//   banda.adicionaCampo("ppLote", g.area(0, linha), "T05_Lote");
// Or laid out from its columns within a line of so many characters: fixed columns (codes, dates), figure
// columns sized from their largest figure, and names that take what is left:
//   GradeColunas g({Coluna::fixa("Lote", 20), Coluna::figura("Saldo", 18), Coluna::nome("Material", 16)}, 87);
//   g.titulos(), g.regua()   // the heading and its rule of dashes
// A row printed on two lines heads the fields of its second line on a second heading line
// (Coluna::comSegundoTitulo), and a name narrower than its heading wraps the heading onto further heading
// lines: print every line, linhaTitulos(0) to linhaTitulos(contaLinhasTitulos() - 1), over the rule.
#include "Fontes.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace Relatorios {

// A text that is never cut (a figure, a code) and is wider than its box is drawn narrower, to the box; figure
// columns are sized so that their largest figures need no less than this share of their width (narrower, "."
// and "," no longer read apart in print).
constexpr double EscalaMinima = 0.8;

// Characters of the widest figure of `inteiros` integer digits with their thousands separators, `casas`
// decimals and, when `sinal`, a minus sign.
int caracteresFigura(int inteiros, int casas, bool sinal);
// The fewest characters that show a text of `caracteres` characters no narrower than EscalaMinima.
int caracteresMinimos(int caracteres);

// A column of a grid laid out from its columns (characters).
struct Coluna {
    QString titulo;          // its heading; the column is never narrower than it, unless it is elastic: a name's
                             // heading gives way with the name (it wraps onto further heading lines)
    int minimo = 0;          // the width it never goes below
    int ideal = 0;           // the width it takes when the line has room (figures: the largest figure whole)
    bool elastica = false;   // takes what the line has left once the figures are whole (names; a figure column
                             // that shares its column with a name on another line)
    bool direita = false;    // heading at the column's right (figures)
    QString titulo2;         // the heading of the field under this one on a row's second line (second heading line)
    bool direita2 = false;   // that heading at the column's right

    Coluna comSegundoTitulo(const QString& titulo, bool aDireita = false) const {
        Coluna c = *this;
        c.titulo2 = titulo;
        c.direita2 = aDireita;
        return c;
    }

    static Coluna fixa(const QString& titulo, int largura, bool direita = false) {
        return {titulo, largura, largura, false, direita};
    }
    // A figure column: its largest figure (`caracteres`) whole when there is room, never below the floor.
    static Coluna figura(const QString& titulo, int caracteres) {
        return {titulo, caracteresMinimos(caracteres), caracteres, false, true};
    }
    // A name: gives way first (down to `minimo`), takes the rest of the line.
    static Coluna nome(const QString& titulo, int minimo) { return {titulo, minimo, minimo, true, false}; }
};

class GradeColunas {
public:
    GradeColunas(const QString& regua, const Fonte& fonte = Fonte::courier(10), double esquerda = 0);
    // Columns side by side, one blank apart, within `caracteres` characters: every column gets its minimum,
    // then the figures grow towards their largest figure, then the names towards their headings, then the names
    // take what is left.
    GradeColunas(const std::vector<Coluna>& colunas, int caracteres, const Fonte& fonte = Fonte::courier(10),
                 double esquerda = 0);
    int contaColunas() const { return int(m_colunas.size()); }
    double esquerda(int coluna) const;
    double largura(int coluna) const;
    double direita(int coluna) const { return esquerda(coluna) + largura(coluna); }
    // Column `coluna` on text line `linha` (0-based) of height alturaLinha() from `topo` mm.
    QRectF area(int coluna, int linha = 0, double topo = 0) const;
    // Several adjacent columns together (from `de` to `ate`, inclusive).
    QRectF areaDe(int de, int ate, int linha = 0, double topo = 0) const;
    double alturaLinha() const { return m_alturaLinha; }
    double larguraCaractere() const { return m_caractere; }
    // Position of character `coluna` (0-based) of the rule.
    double x(int caractere) const { return m_esquerda + caractere * m_caractere; }
    // The rule of dashes and (for a grid laid out from its columns) the heading over it: its first line.
    QString regua() const;
    QString titulos() const { return m_titulos; }
    // The heading's lines (one, unless a second heading line was asked for or a name's heading wraps).
    int contaLinhasTitulos() const { return int(m_linhasTitulos.size()); }
    QString linhaTitulos(int linha) const { return m_linhasTitulos.value(linha); }
    // The same for the columns from `de` to `ate` (inclusive) alone.
    QString regua(int de, int ate) const;
    QString titulos(int de, int ate) const;
    // Characters of a column.
    int caracteres(int coluna) const { return m_colunas.at(size_t(coluna)).tamanho; }

private:
    void medidas(const Fonte& fonte);
    struct Faixa { int inicio, tamanho; };
    std::vector<Faixa> m_colunas;
    QString m_titulos;
    QStringList m_linhasTitulos;
    double m_esquerda, m_caractere = 0, m_alturaLinha = 0;
};

}  // namespace Relatorios
