#pragma once
// The entry item reports: the items of the stock entries of a period, by date, entry number,
// supplier, material, lot, material group or invoice.
#include "ItensMovimento.h"

// "Relação das Entradas por Data"
class TFormT12_ENTR_Datas1 : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Datas1(QWidget* pai = nullptr);
};

// "Relação das Entradas por No. Entrada"
class TFormT12_ENTR_Numero : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Numero(QWidget* pai = nullptr);
};

// "Relação das Entradas por Fornecedor"
class TFormT12_ENTR_Fornec : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Fornec(QWidget* pai = nullptr);
};

// "Relação das Entradas por Material"
class TFormT12_ENTR_Mater1 : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Mater1(QWidget* pai = nullptr);
};

// "Relação das Entradas por Lote"
class TFormT12_ENTR_Lotes1 : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Lotes1(QWidget* pai = nullptr);
};

// "Relação das Entradas por Grupo"
class TFormT12_ENTR_Grupos : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Grupos(QWidget* pai = nullptr);
};

// "Relação por Nota de Entrada"
class TFormT12_ENTR_Notas1 : public TRelatorioItens {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Notas1(QWidget* pai = nullptr);
};
