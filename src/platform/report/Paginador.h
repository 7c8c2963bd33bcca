#pragma once
// Lays a report out into pages (internal to the engine; reports call Relatorio::gera()).
#include "Documento.h"
#include "Relatorio.h"

#include <QHash>
#include <unordered_map>
#include <vector>

namespace Relatorios {

class Paginador {
public:
    Paginador(Relatorio& relatorio, Documento& documento);
    void executa();

private:
    struct BandaPronta {
        double altura = 0;
        std::vector<Operacao> operacoes;   // x from the band's left edge, y from its top
    };
    struct LimiteAtingido {};

    BandaPronta instancia(Banda& banda, int linha, bool medindo);
    double mede(Banda& banda, int linha) { return instancia(banda, linha, true).altura; }
    void itemTexto(const ItemTexto& item, const QString& texto, bool numero, double desloc, bool medindo,
                   std::vector<Operacao>& saida, double& alturaReal);

    void abrePagina(int linha);
    void fechaPagina();
    void novaPagina(int linha);
    void avancaColuna(int linha, bool paginaInteira = false);   // next column, or next page
    bool colunaVazia() const;
    double espacoRestante() const { return m_fundoCorpo - m_y; }
    double espacoColunaVazia() const { return m_fundoCorpo - m_topoColuna; }
    double xColuna() const;
    void coloca(BandaPronta& b, double x, double y);
    void imprimeNoFluxo(Banda& banda, int linha);

    double medeRodapes(int linha);          // the group footers that print after the line
    double espacoNovaColuna(int linha);     // room on a new page or column under the headers repeated there
    void mantemRodapesComLinha(int linha);  // a footer that would start a page takes the line along
    void abreGrupos(int nivel, int linha);
    void fechaGrupos(int nivel, int linha);
    double medeGrupo(int nivel, int linha, int* fim, double limite);
    void acumulaSomas(int linha);
    int indiceCampo(const Item* item, const QString& campo);
    QVariant chaveGrupo(int nivel, int linha);

    Relatorio& m_rel;
    Documento& m_doc;
    const FonteDados* m_dados;
    int m_linhas = 0;
    std::vector<Grupo*> m_grupos;
    std::vector<int> m_quebra;            // per row: outermost group level that starts anew there
    std::vector<bool> m_grupoAberto;
    std::vector<Soma*> m_somas;
    std::unordered_map<const Item*, int> m_indices;
    QHash<QString, int> m_barras;         // text -> index into the document's bar codes

    int m_pagina = 0;
    bool m_paginaAberta = false;
    double m_y = 0, m_topoColuna = 0, m_fundoCorpo = 0;
    int m_coluna = 0;
    int m_ultimaLinha = -1;
    bool m_repetindo = false;
    QString m_dataImpressao, m_dataHoraImpressao;
};

}  // namespace Relatorios
