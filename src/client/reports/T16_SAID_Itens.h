#pragma once
// The exit item reports: the items of the stock exits of a period, by date, exit number, cost
// centre, material, lot, document, material group or user. Each line is costed at the material's
// average cost on the exit's day (by date: optionally on the period's last day), unless in draft mode.
#include "ItensMovimento.h"

class TRelatorioSaidas : public TRelatorioItens {
    Q_OBJECT
public:
    TRelatorioSaidas(const DefItens& def, bool ultimoDia, QWidget* pai = nullptr);
    // Unless CheckRascunho, the query brings qCusto: the material's average cost at each exit's day or
    // (CheckBox1) at frData2.
    QString TextoSQL() const override;
protected:
    // Unless CheckRascunho: CalculaCusto (qTotal) on the costed rows.
    void Custeia() override;
};

// "Relação das Saídas por Data"
class TFormT16_SAID_Datas1 : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Datas1(QWidget* pai = nullptr);
};

// "Relação das Saídas por No. Saída"
class TFormT16_SAID_Numero : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Numero(QWidget* pai = nullptr);
};

// "Relação das Saídas por Centro de Custo"
class TFormT16_SAID_CCusto : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_CCusto(QWidget* pai = nullptr);
};

// "Relação das Saídas por Material"
class TFormT16_SAID_Mater1 : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Mater1(QWidget* pai = nullptr);
};

// "Relação das Saídas por Lote"
class TFormT16_SAID_Lotes1 : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Lotes1(QWidget* pai = nullptr);
};

// "Relação por Nota de Saída"
class TFormT16_SAID_Notas1 : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Notas1(QWidget* pai = nullptr);
};

// "Relação das Saídas por Grupo"
class TFormT16_SAID_Grupos : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Grupos(QWidget* pai = nullptr);
};

// "Relação das Saídas por Usuário"
class TFormT16_SAID_Usuari : public TRelatorioSaidas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Usuari(QWidget* pai = nullptr);
};
