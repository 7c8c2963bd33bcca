#include "GradeColunas.h"

namespace Relatorios {

GradeColunas::GradeColunas(const QString& regua, const Fonte& fonte, double esquerda) : m_esquerda(esquerda) {
    const Metricas& m = Metricas::de(fonte);
    m_caractere = m.passoFixo() ? m.larguraCaractere() : m.largura(QStringLiteral("-"));
    m_alturaLinha = m.alturaLinha();
    int i = 0;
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

double GradeColunas::esquerda(int coluna) const { return x(m_colunas.at(size_t(coluna)).inicio); }

double GradeColunas::largura(int coluna) const { return m_colunas.at(size_t(coluna)).tamanho * m_caractere; }

QRectF GradeColunas::area(int coluna, int linha, double topo) const {
    return QRectF(esquerda(coluna), topo + linha * m_alturaLinha, largura(coluna), m_alturaLinha);
}

QRectF GradeColunas::areaDe(int de, int ate, int linha, double topo) const {
    const double e = esquerda(de);
    return QRectF(e, topo + linha * m_alturaLinha, direita(ate) - e, m_alturaLinha);
}

}  // namespace Relatorios
