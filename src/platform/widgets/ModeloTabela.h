#pragma once
// Grid model over the visible rows of the table a FonteDados points at. Columns name a field,
// a title, a width and alignments; cells show the field's display format (or the column's),
// flags show as check boxes, and every second row is striped.
#include "FonteDados.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

#include <optional>

struct ColunaGrade {
    QString campo;
    QString titulo;                    // empty: the field's title or name
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft | Qt::AlignVCenter;
    int largura = -1;                  // the least width in pixels; -1: none (the contents decide)
    int larguraMaxima = -1;            // a text column: the most its contents make it take; -1: none
    Qt::Alignment alinhamento = {};    // cells; empty: numbers right, flags centred, the rest left
    QString formato;                   // overrides the field's display format when set
    bool editavel = false;             // a column the grid may edit in place
    std::optional<Decimal> minimo;     // a figure typed in place below it is refused with textoMinimo
    QString textoMinimo;
    std::optional<double> maximo;      // a figure typed in place takes no more (digits, places and value)
    int pisoCaracteres = 0;            // a text column: the first so many characters of every row stay
                                       // whole when the width runs short (the grid scrolls sideways)

    ColunaGrade() = default;
    ColunaGrade(QString campo_, QString titulo_ = {}, Qt::Alignment alinhamentoTitulo_ = Qt::AlignLeft | Qt::AlignVCenter,
                int largura_ = -1)
        : campo(std::move(campo_)), titulo(std::move(titulo_)), alinhamentoTitulo(alinhamentoTitulo_), largura(largura_) {}
    // Chainable settings: ColunaGrade("T08_Telefone1", "Telefone", Qt::AlignCenter).comLarguraMaxima(150)
    ColunaGrade& comLarguraMaxima(int pixels) { larguraMaxima = pixels; return *this; }
    ColunaGrade& comAlinhamento(Qt::Alignment a) { alinhamento = a; return *this; }
    ColunaGrade& comFormato(const QString& f) { formato = f; return *this; }
    ColunaGrade& comEdicao(bool sim = true) { editavel = sim; return *this; }
    ColunaGrade& comMinimo(const Decimal& m, const QString& texto) { minimo = m; textoMinimo = texto; return *this; }
    ColunaGrade& comMaximo(double m) { maximo = m; return *this; }
    ColunaGrade& comPisoCaracteres(int caracteres) { pisoCaracteres = caracteres; return *this; }
};

class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QColor CorListra;     // RGB 220, 230, 220
    // The stripe's ground and text in use: CorListra and the view's own text colour until the style
    // manager sets the colours of the style it applies (an invalid text colour: the view's own).
    static void DefineCoresListra(const QColor& fundo, const QColor& texto);

    explicit ModeloTabela(QObject* pai = nullptr);
    explicit ModeloTabela(FonteDados* fonte, QObject* pai = nullptr);

    void defineFonte(FonteDados* fonte);
    FonteDados* fonte() const { return m_fonte; }
    TabelaMemoria* tabela() const;

    // No columns given: one column per field of the table, in its order.
    void defineColunas(const QList<ColunaGrade>& colunas);
    const QList<ColunaGrade>& colunasDefinidas() const { return m_colunas; }
    ColunaGrade coluna(int indice) const;          // the effective column (also without definitions)
    QString campoDaColuna(int indice) const;
    int colunaDoCampo(const QString& campo) const; // -1 when not shown

    void defineListras(bool ativas);
    bool listras() const { return m_listras; }

    // True while the model is passing a change of the table on to the views.
    bool atualizando() const { return m_atualizando > 0; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

private:
    void religa();
    void reinicia();
    void confere();
    int contaTabela() const;
    int indiceCampo(int coluna) const;
    const DefCampo* defCampo(int coluna) const;

    QPointer<FonteDados> m_fonte;
    QPointer<TabelaMemoria> m_tabelaLigada;
    QList<QMetaObject::Connection> m_conexoes;
    QList<ColunaGrade> m_colunas;
    QList<int> m_indices;        // field index of each shown column in the current table
    int m_linhas = 0;
    int m_atualizando = 0;
    // While rows are announced after the table already changed, the rows at or after
    // m_desvioInicio are read m_desvio rows further on (the views still see the old rows).
    int m_desvioInicio = -1;
    int m_desvio = 0;
    int m_linhaSumida = -1;
    bool m_listras = true;
};
