#pragma once
// The lot reports by validity: every lot with its present balance (TFormT05_LOTE_Relat2) and the lots
// that still hold stock and expire within a period (TFormT05_LOTE_Vencim); both may be restricted to
// one material.
#include "BaseRelatorios.h"

class TRelatorioLotesValidade : public TBaseRelatorio {
    Q_OBJECT
public:
    TRelatorioLotesValidade(const QString& titulo, QWidget* pai = nullptr);
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
protected:
    // False when a check failed (its message shown).
    virtual bool Verifica() { return true; }
    const QString m_titulo;
};

// "Relação dos Lotes por Validade".
class TFormT05_LOTE_Relat2 : public TRelatorioLotesValidade {
    Q_OBJECT
public:
    explicit TFormT05_LOTE_Relat2(QWidget* pai = nullptr);
    QString TextoSQL() const override;
};

// "Relatório de Validade dos Lotes": lots with a balance above 0 whose validity lies in the period.
class TFormT05_LOTE_Vencim : public TRelatorioLotesValidade {
    Q_OBJECT
public:
    explicit TFormT05_LOTE_Vencim(QWidget* pai = nullptr);
    QString TextoSQL() const override;
protected:
    bool Verifica() override;
};
