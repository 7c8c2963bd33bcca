#pragma once
// Data grid over a FonteDados: read-only, whole-row selection, striped rows, column titles
// that act as buttons. The grid's current row and the table's cursor follow each other.
// A title click sorts by that column: the first click after the grid is made sorts
// descending and every further click flips the direction, whichever column is clicked.
#include "ModeloTabela.h"

#include <QTableView>

class GradeDados : public QTableView {
    Q_OBJECT
public:
    explicit GradeDados(QWidget* pai = nullptr);

    void defineFonte(FonteDados* fonte);
    FonteDados* fonte() const { return m_modelo->fonte(); }
    TabelaMemoria* tabela() const { return m_modelo->tabela(); }
    ModeloTabela* modelo() const { return m_modelo; }

    void defineColunas(const QList<ColunaGrade>& colunas);

    // Title clicks sort by themselves (on by default); off, only tituloClicado() is emitted.
    void defineOrdenacaoPorTitulo(bool ativa) { m_ordenaTitulo = ativa; }
    bool ordenacaoPorTitulo() const { return m_ordenaTitulo; }
    // "" or "DESC": the direction the next title click does NOT take.
    const QString& direcaoIndice() const { return m_direcaoIndice; }
    void defineDirecaoIndice(const QString& direcao) { m_direcaoIndice = direcao; }
    // The title-click sort on any table: drops an index named after the field, adds it
    // descending when `direcao` is empty (then "DESC") or ascending (then ""), makes it current
    // and moves to the first row. Nothing happens on a closed table.
    static void ordenaPorTitulo(TabelaMemoria* tabela, const QString& campo, QString& direcao);
    // Sorts this grid's table by the field of a column, as a title click does.
    void ordenaPelaColuna(int coluna);

    // Makes the table's cursor row the grid's current row (done by itself on every change).
    void sincronizaComTabela();

signals:
    void tituloClicado(int coluna, const QString& campo);
    void duploClique();   // a double click on a row

protected:
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;

private:
    void ajustaLarguras();
    void aoMudarLinhaDaGrade(int linha);

    ModeloTabela* m_modelo;
    QString m_direcaoIndice;
    bool m_ordenaTitulo = true;
    int m_sincronizando = 0;
    bool m_larguraPendente = true;
    int m_colunasAjustadas = -1;
};
