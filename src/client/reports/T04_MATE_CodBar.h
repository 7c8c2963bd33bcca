#pragma once
// TFormT04_MATE_CodBar, "Etiqueta com Código de Barras": sheets of self-adhesive labels (A4, 5 columns
// of 13 labels of 38,2 x 21,2 mm), one label per copy of a material, each with the material's number
// as a Code 128 bar code and the number printed under it.
//
// The user adds ranges of material numbers to a list (MemTable2, one row per label, each material
// repeated frQtd times) and chooses the position of the first free label on the first sheet
// (frColuna, frLinha), so that a partly used sheet can be fed again: that many blank labels are put
// before the first material. The list lives until the end of the next preview or print.
#include "shell/templates/FormModelo_Relatorio.h"

class GradeDados;
class QGroupBox;
class QLabel;
class QSpinBox;
class QToolButton;

class TFormT04_MATE_CodBar : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT04_MATE_CodBar(QWidget* pai = nullptr);
    ~TFormT04_MATE_CodBar() override;

    // The sheet's layout.
    static constexpr int Colunas = 5;
    static constexpr int LinhasPorColuna = 13;
    static constexpr double LarguraColunaMm = 40;
    static constexpr double AlturaEtiquetaMm = 21.2;
    static constexpr double MargemSuperiorMm = 10;

    // ---- components (objectName = member name) ----
    QGroupBox* GroupBox1;            // " No. dos Itens a serem impressos "
    QSpinBox* frInicial;             // first material number of the range (1..999999)
    QSpinBox* frFinal;               // last material number of the range (1..999999)
    QSpinBox* frQtd;                 // labels per material (1..99)
    QToolButton* BotaoAdicionaItem;  // "Adiciona"
    QGroupBox* GroupBox2;            // " Iniciar a impressão a partir da "
    QSpinBox* frColuna;              // column of the first free label (1..5)
    QSpinBox* frLinha;               // line of the first free label (1..13)
    QWidget* PanelNotas;             // the sheet's model
    GradeDados* DBGrid1;             // the label list
    TabelaMemoria* MemTable2;        // MEM_NumMaterial (6 characters), MEM_Material (60); a blank number = a blank label
    ::FonteDados* DataSource2;       // over MemTable2

    // Checks that there are labels, puts the blank labels first and binds the report to the list.
    bool Validacao() override;

    // The SQL text of the range in the filters.
    QString TextoSQL() const;

public slots:
    void BotaoAdicionaItemClick();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;   // no spreadsheet for labels

public:
    void ppReport1BeforePrint() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // Appends frQtd labels per row of `origem` to `destino` (opened first when closed).
    void IncluiEtiquetas(TabelaMemoria& origem, TabelaMemoria& destino);
    // Puts (frColuna - 1) x 13 + (frLinha - 1) blank labels before the first one.
    void PulaEtiquetas();
    void montaEtiqueta();
    bool m_mostrada = false;
};
