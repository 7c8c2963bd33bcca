#pragma once
// The document list reports: the headers of one kind of document dated within a period, one line
// per document with its number, date, other party and observations (open purchase orders, open
// requisitions, losses, entries, exits). Nothing is computed and nothing is totalled.
#include "BaseRelatorios.h"

struct DefRelacaoNotas {
    const char* objeto;      // "FormT10_PEDI_Relat1"
    const char* legenda;     // window caption; the title is the caption + " de " + the period
    const char* texto;       // base SQL text (followed by the start date, `meio`, the end date)
    const char* meio;        // "  and T10_Data <= "
    const char* ordem;       // "T10_NumPedido;T10_Data:N"
    const char* titulos;     // column headings
    const char* regua;       // the rule under them
    const char* numero;      // the document's number column
    const char* data;        // its date column
    const char* documento;   // the document number printed under the date ("" = none)
    const char* parte;       // the other party ("" = none: the observations take its place)
    const char* obs1;
    const char* obs2;
};

class TRelacaoNotas : public TBaseRelatorio {
    Q_OBJECT
public:
    TRelacaoNotas(const DefRelacaoNotas& def, QWidget* pai = nullptr);
    QString TextoSQL() const override;
    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // The observation memo: Obs1 + " " + Obs2, trimmed; printed only when not empty.
    void ppReport1DetailBand1BeforePrint();

protected:
    const DefRelacaoNotas& m_def;
};

class TFormT10_PEDI_Relat1 : public TRelacaoNotas {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Relat1(QWidget* pai = nullptr);
};
class TFormT14_REQU_Relat1 : public TRelacaoNotas {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Relat1(QWidget* pai = nullptr);
};
class TFormT18_PERD_Relat1 : public TRelacaoNotas {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Relat1(QWidget* pai = nullptr);
};
class TFormT12_ENTR_Relat1 : public TRelacaoNotas {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Relat1(QWidget* pai = nullptr);
};
class TFormT16_SAID_Relat1 : public TRelacaoNotas {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Relat1(QWidget* pai = nullptr);
};
