#pragma once
// TFormT18_PERD_RelNota: the loss note ("Emissão da Nota de Perda"), from the losses' "Consulta".
#include "Modelo_RelNot.h"

class TFormT18_PERD_RelNota : public TModeloNota {
    Q_OBJECT
public:
    explicit TFormT18_PERD_RelNota(QWidget* pai = nullptr);

protected:
    void CarregaLinhas(qint64 numero) override;
    void AplicaFormatos() override;
    std::unique_ptr<TFormModal_Consultas1> CriaConsulta() override;
    QString CampoConsulta() const override { return QStringLiteral("T18_NumPerda"); }
};
