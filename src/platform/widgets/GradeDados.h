#pragma once
// Data grid over a FonteDados: read-only, whole-row selection, striped rows, column titles
// that act as buttons. The grid's current row and the table's cursor follow each other.
// A title click sorts by that column: the first click after the grid is made sorts
// descending and every further click flips the direction, whichever column is clicked.
//
// Column widths follow the shown (formatted) contents on every load, on every row added or
// changed and on every resize: a number, a date or a flag is never cut; the spare width goes to
// the widest text column (one without a `larguraMaxima`; with none, the last column); when the
// width runs short the widest texts give way first (down to a few characters, or to the first
// `pisoCaracteres` characters of every row), a cut text shows whole in its tooltip, and what does
// not fit scrolls sideways. A figure cell the grid's edge cuts shows its figure in the part that shows:
// whole when it fits there, else marked cut with "…" at that edge (and whole in its tooltip).
// A figure edited in place is typed into the number box (EditNumero) with the column's maximum and
// the decimal places of its display format, its whole text chosen; its column is as wide as that
// box needs for the largest figure. Nothing typed, nothing is written back. A column's `largura` is the least it takes, `larguraMaxima` the
// most a text column's contents make it take. A right-aligned title keeps a few pixels free at its
// right, so that it and a left-aligned title beside it read apart.
#include "ModeloTabela.h"

#include <QTableView>

#include <optional>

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

    // The width each column's contents and title ask for, as last measured.
    const QList<int>& largurasNaturais() const { return m_naturais; }

signals:
    void tituloClicado(int coluna, const QString& campo);
    void duploClique();   // a double click on a row

protected:
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;

private:
    void ajustaLarguras();                                   // measures every column, then distributes
    void ajustaLinhas(int primeira, int ultima);             // widens for the rows given, then distributes
    void distribuiLarguras();
    int larguraCelula(int linha, int coluna) const;
    int pisoTexto(int coluna, int primeira, int ultima) const;   // the least a text column keeps, over rows given
    int larguraEditor(int coluna) const;                      // the number box's width; 0 when not edited
    int larguraMaisLongo(int coluna) const;                   // the longest text of a column, over all rows
    void varreNumeros();                                      // widens the figure columns for every row
    std::optional<TipoCampo> tipoDaColuna(int coluna) const;
    bool colunaDeTexto(int coluna) const;
    bool colunaNumerica(int coluna) const;
    void aoMudarLinhaDaGrade(int linha);

    ModeloTabela* m_modelo;
    QString m_direcaoIndice;
    bool m_ordenaTitulo = true;
    int m_sincronizando = 0;
    QList<int> m_naturais;       // per column: what title and contents ask for
    QList<int> m_pisos;          // per text column: the least it may be given; -1 for the rest
    int m_distribuindo = 0;
    bool m_redistribuir = false;
    bool m_varreduraAgendada = false;
    bool m_semLinhas = true;     // the widths were guessed from the fields' sizes, without rows
};
