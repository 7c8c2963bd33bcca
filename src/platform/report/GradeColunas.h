#pragma once
// The column grid of a monospaced layout, read from its rule of dashes: every run of dashes is one column.
//   GradeColunas g("-------------------- ---------- ----------------", Fonte::courier(10));
//   banda.adicionaCampo("ppLote", g.area(0, linha), "T05_Lote");
#include "Fontes.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace Relatorios {

class GradeColunas {
public:
    GradeColunas(const QString& regua, const Fonte& fonte = Fonte::courier(10), double esquerda = 0);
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

private:
    struct Coluna { int inicio, tamanho; };
    std::vector<Coluna> m_colunas;
    double m_esquerda, m_caractere, m_alturaLinha;
};

}  // namespace Relatorios
