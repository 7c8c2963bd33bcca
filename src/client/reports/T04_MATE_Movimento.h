#pragma once
// The movement reports with opening balance: every stock movement of a period (of one material, of
// one lot, or of every material by group), each material preceded by one " Saldo" row that folds all
// its movements since 1 January 2001 and before the period into a quantity, a value and a unit cost.
//
// The rows come from the server's movement view (quantities signed: into the stock positive, out of
// it negative) with the material's average cost on their day, worked out by the server in the same
// query; CalculaCustoMov gives entries their purchase value; the rows are valued (MEM_Total = Qtd x
// MEM_Custo), then folded.
#include "BaseRelatorios.h"

#include <memory>

class ComboLookup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;

class TRelatorioMovimento : public TBaseRelatorio {
    Q_OBJECT
public:
    explicit TRelatorioMovimento(QWidget* pai = nullptr);
    ~TRelatorioMovimento() override;

    // MEM_Total := Qtd x MEM_Custo on every row.
    static void CalculaValores(TabelaMemoria& t);
    // Folds the rows dated before frData1 into one " Saldo" row per material (dated frData1 - 1), then
    // deletes the folded rows. `lote`: the lot code the " Saldo" rows carry (the lot report). One pass
    // over the rows, the material's " Saldo" found by its number, the folded rows removed in one sweep.
    void DobraSaldoAnterior(const QString& lote = QString());
    // The label of the row value: |MEM_Total| with thousands separators and the value decimals.
    void ppReport1DetailBand1BeforePrint();

protected:
    // The query's text with its reserved MEM_Custo brought by the server: the material's average cost
    // at the row's day (entries get their own value afterwards, CalculaCustoMov).
    static QString custeia(const QString& sql);
    // The period's end as SQL date: the lower bound is always 1 January 2001.
    QString limitesSql() const;
    // The detail's row value label, named ppTotal.
    void adicionaValorLinha(Relatorios::Banda& banda, const QRectF& area);
    // The columns of the movement lines of one material (and of the group report), and their two lines.
    static Relatorios::GradeColunas gradeMovimentos();
    void adicionaMovimentos(Relatorios::Banda& det, const Relatorios::GradeColunas& g);
    void formatos();
};

// "Movimentação do Material": the movements of one material.
class TFormT04_MATE_MovMat : public TRelatorioMovimento {
    Q_OBJECT
public:
    explicit TFormT04_MATE_MovMat(QWidget* pai = nullptr);
    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
};

// "Movimentação do Material por Lote": the movements of one lot of a material.
class TFormT04_MATE_MovLot : public TRelatorioMovimento {
    Q_OBJECT
public:
    explicit TFormT04_MATE_MovLot(QWidget* pai = nullptr);
    ~TFormT04_MATE_MovLot() override;
    QGroupBox* GroupBoxLote;                    // "Lote/Validade/Local"
    ComboLookup* frLookupLote;                  // over MemTableLote: key T05_NumLote
    QToolButton* BotaoRefreshLotes;
    std::unique_ptr<TabelaMemoria> MemTableLote;   // the material's lots
    ::FonteDados* DSMemTableLote;
    int Tag = 0;                                // the step Validacao reached (1 material, 2 lot, 3 query)

    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void BotaoRefreshLotesClick();

protected:
    // After the picker's own lookup, the lot list follows the material.
    void Frame_Material1frCodBarrasExit() override;
};

// "Movimentação do Material por Grupo": every material (or those of one group), by group and material.
class TFormT04_MATE_MovGrp : public TRelatorioMovimento {
    Q_OBJECT
public:
    explicit TFormT04_MATE_MovGrp(QWidget* pai = nullptr);
    QLabel* Label1;          // the two warnings
    QLabel* Label2;
    QCheckBox* CheckBox1;    // "Relatório Analítico"
    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
};
