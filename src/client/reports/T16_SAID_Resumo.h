#pragma once
// The exit summary: per material group, one line per material with the quantity that left in the
// period and the material's current balance (read in one query over the lots).
#include "BaseRelatorios.h"

#include <memory>

class TFormT16_SAID_Resumo : public TBaseRelatorio {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Resumo(QWidget* pai = nullptr);
    ~TFormT16_SAID_Resumo() override;

    std::unique_ptr<TabelaMemoria> MemTable2;   // the balances: T05_NumMaterial, qSaldoAtual

    QString TextoSQL() const override;
    // The balance query: every material's current balance over all its lots.
    static QString TextoSaldos();
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // Copies each positive balance of MemTable2 onto the first report row of its material.
    void AtualizaSaldoAtual();
};
