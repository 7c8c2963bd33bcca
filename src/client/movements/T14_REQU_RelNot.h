#pragma once
// TFormT14_REQU_RelNota: the requisition note ("Emissão da Nota de Requisição"), from the
// requisitions' "Consulta" (a converted requisition still prints).
#include "Modelo_RelNot.h"

class TFormT14_REQU_RelNota : public TModeloNota {
    Q_OBJECT
public:
    explicit TFormT14_REQU_RelNota(QWidget* pai = nullptr);

protected:
    void CarregaLinhas(qint64 numero) override;
    void AplicaFormatos() override;
    std::unique_ptr<TFormModal_Consultas1> CriaConsulta() override;
    QString CampoConsulta() const override { return QStringLiteral("T14_NumRequis"); }
};
