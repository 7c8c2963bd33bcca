#pragma once
// TFormT16_SAID_RelNota: the exit note ("Emissão da Nota de Saída"). Its rows come from the exits'
// "Consulta"; every item's total is the quantity drawn times the lot's present average cost
// (CalculaTotais), and the note's only total is the sum of those.
#include "Modelo_RelNot.h"

class TFormT16_SAID_RelNota : public TModeloNota {
    Q_OBJECT
public:
    explicit TFormT16_SAID_RelNota(QWidget* pai = nullptr);

    // qTotal := T05_Custo x T17_Qtd on every row; back on the first row.
    void CalculaTotais();

protected:
    void CarregaLinhas(qint64 numero) override;
    void ProcessaLinhas() override { CalculaTotais(); }
    void AplicaFormatos() override;
    std::unique_ptr<TFormModal_Consultas1> CriaConsulta() override;
    QString CampoConsulta() const override { return QStringLiteral("T16_NumSaida"); }
};
