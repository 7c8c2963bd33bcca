#pragma once
// The inventory reports: the stock as it stood at the end of a chosen day, rebuilt from the entry,
// exit and loss items dated up to that day (one line per material, or one per lot).
#include "BaseRelatorios.h"

class QCheckBox;
class QGroupBox;

class TRelatorioInventario : public TBaseRelatorio {
    Q_OBJECT
public:
    explicit TRelatorioInventario(bool porLote, QWidget* pai = nullptr);

    QGroupBox* GroupBoxDia;    // " Apurar o saldo do estoque até o dia: "
    QCheckBox* CheckBox2;      // print the date in the page header
    QCheckBox* CheckBox3;      // a blank first page
    QCheckBox* CheckBox4;      // deactivated materials and lines without a positive balance too
    QCheckBox* CheckBox5 = nullptr;   // by group (material inventory only)

    QString TextoSQL() const override;
    bool Validacao() override;
    void FormShow() override;
    void ppReport1BeforePrint() override;

    // The movement texts for the day of frData1: entries (quantity and weighted average) and exits
    // with losses (negative quantities), keyed by material, or by lot in the lot inventory.
    QString TextoEntradas() const;
    QString TextoSaidas() const;
    // Computes MEM_Entradas, MEM_Saidas, MEM_CustoMed, then the balances and totals (dropping the lines
    // without a positive balance unless CheckBox4). Throws on any failure.
    void ApuraSaldos();
    // Adds the movement rows of vOrigem (MemTable1) into the report rows, matched on the key column.
    void SomaMovimentos(TabelaMemoria& vOrigem, TabelaMemoria& vDestino);

protected:
    virtual QString TextoBase() const = 0;
    virtual QString Ordem() const = 0;
    const bool m_porLote;
    QString chave() const { return m_porLote ? QStringLiteral("T05_NumLote") : QStringLiteral("T04_NumMaterial"); }
};

// "Relatório de Inventário por Material".
class TFormT04_MATE_InvMat : public TRelatorioInventario {
    Q_OBJECT
public:
    explicit TFormT04_MATE_InvMat(QWidget* pai = nullptr);
    void ppReport1BeforePrint() override;
protected:
    QString TextoBase() const override;
    QString Ordem() const override;
};

// "Relatório de Inventário por Lote".
class TFormT04_MATE_InvLot : public TRelatorioInventario {
    Q_OBJECT
public:
    explicit TFormT04_MATE_InvLot(QWidget* pai = nullptr);
protected:
    QString TextoBase() const override;
    QString Ordem() const override;
};
