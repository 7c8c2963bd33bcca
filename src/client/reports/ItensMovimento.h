#pragma once
// The item reports of the entries and of the exits: one line per document item of a period, ordered
// and grouped by one key (date, number, supplier or cost centre, material, lot, invoice, group, user).
// Each window is told by a DefItens: its SQL text and optional clause, its order and group key, its
// headings and the fields of its two item lines, its group footer and summary. The exit reports are
// costed (unless in draft mode) by CalculaCusto after the rows arrive.
#include "BaseRelatorios.h"

class QCheckBox;
class QGroupBox;

struct DefItens {
    enum class Filtro { Nenhum, Fornecedor, Material, Grupo, CentroCusto, Usuario };
    enum class Rodape { Nenhum, Valor, QtdValor };          // group footer: Σ value, or Σ quantity and Σ value
    enum class Sumario { Valor, TotalValor, TotalQtdValor }; // "Valor Total:" Σ value (no rules), "Total Geral:" ...

    const char* objeto;        // "FormT12_ENTR_Datas1"
    const char* legenda;       // window caption
    const char* titulo;        // title prefix, followed by the period
    const char* texto;         // the SQL text up to the start date
    const char* meio;          // "  and T12_Data <= "
    Filtro filtro;
    const char* clausula;      // optional clause, followed by the filter's key
    const char* ordem;         // RelMemTable's order
    const char* chave;         // the group key field
    bool porNumero;            // the four-column layout, with the observations in the group header
    const char* titulos;       // column headings
    const char* linha1[5];     // fields of the item's first line, by column ("" = none)
    const char* linha2[5];     // and of its second line
    Rodape rodape;
    const char* rotuloRodape;  // "Valor Total:", "Total do Material:", "Total do Lote:"
    Sumario sumario;
    bool novaPagina;           // every group on a new page
    bool mantemJunto;          // a group kept together on a page
};

class TRelatorioItens : public TBaseRelatorio {
    Q_OBJECT
public:
    TRelatorioItens(const DefItens& def, bool saida, QWidget* pai = nullptr);

    QGroupBox* GroupBoxObs;
    QCheckBox* CheckObs;                  // "Imprimir observações"
    QCheckBox* CheckRascunho = nullptr;   // exits: "Modo rascunho (não calcula custo médio)"
    QCheckBox* CheckBox1 = nullptr;       // exits by date: cost on the period's last day

    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
    void ppReport1DetailBand1BeforePrint();

protected:
    // The line values: an entry's quantity times its unit value, exactly (the query's own product is a double,
    // rounded to 5 places); the exits cost their rows.
    virtual void Custeia();
    const DefItens& m_def;
    const bool m_saida;
    QString campoQtd() const;
    QString campoValorLinha() const;   // what stands under the quantity
    QString campoObs1() const;
    QString campoObs2() const;
    double m_alturaCabecalhoGrupo = 0;
};
