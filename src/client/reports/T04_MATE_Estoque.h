#pragma once
// The material stock reports: the stock card of a material with its lots, the materials below their
// minimum stock, the purchase suggestion, the total cost of the stock and the materials without stock.
// Balances are the sums of entries minus exits of the materials' live lots.
#include "BaseRelatorios.h"

class QCheckBox;
class QGroupBox;

// "Ficha do Material": one group per material (its lots, two lines each), with the average cost.
class TFormT04_MATE_Ficha1 : public TBaseRelatorio {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Ficha1(QWidget* pai = nullptr);
    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // Per material: Σ T05_TCusto / Σ T05_Entradas (0 when the entries sum to 0 or less) into ppCustoMedio.
    void ppGroupFooterBand1BeforePrint();
private:
    void ppGroupHeaderBand1BeforePrint();
    std::vector<std::pair<Relatorios::Item*, double>> m_abaixoDoNome;   // group header items under the name
    double m_alturaCabecalhoGrupo = 0;
};

// The materials with a group filter in the box " Filtro Opcional " (label "Grupo").
class TRelatorioMateriaisGrupo : public TBaseRelatorio {
    Q_OBJECT
public:
    TRelatorioMateriaisGrupo(const QString& texto, const QString& clausula, QWidget* pai = nullptr);
    QGroupBox* GroupBox1;
    QString TextoSQL() const override;
    bool Validacao() override;
protected:
    virtual void PassosExtras() {}
    const QString m_texto, m_clausula;
};

// "Relatório dos Materiais com Estoque Mínimo": balance strictly below the minimum.
class TFormT04_MATE_EtqMin : public TRelatorioMateriaisGrupo {
    Q_OBJECT
public:
    explicit TFormT04_MATE_EtqMin(QWidget* pai = nullptr);
    void ppReport1HeaderBand1BeforePrint() override;
};

// "Sugstão de Compra": as the minimum-stock report, with the suggestion ideal − balance per line.
class TFormT04_MATE_Sugest : public TRelatorioMateriaisGrupo {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Sugest(QWidget* pai = nullptr);
    void ppReport1HeaderBand1BeforePrint() override;
    void ppReport1DetailBand1BeforePrint();
};

// "Relatório do Custo Total do Estoque": balance x average cost of the active materials, by group.
class TFormT04_MATE_Custo1 : public TRelatorioMateriaisGrupo {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Custo1(QWidget* pai = nullptr);
    QCheckBox* CheckBox1;   // "Relatório Analítico"
    void ppReport1HeaderBand1BeforePrint() override;
    // T04_Total := T04_Saldo x T04_CustoMedio on every row.
    void CalculaTotais();
protected:
    void PassosExtras() override { CalculaTotais(); }
};

// "Relatório dos Materiais Sem Estoque": active materials whose balance is exactly 0.
class TFormT04_MATE_SemEtq : public TRelatorioMateriaisGrupo {
    Q_OBJECT
public:
    explicit TFormT04_MATE_SemEtq(QWidget* pai = nullptr);
    void ppReport1HeaderBand1BeforePrint() override;
};
