#pragma once
// TFormT10_PEDI_RelNota: the purchase order note ("Emissão do Pedido de Compra"). Its rows come from a
// dynamic query of the order's header and items; an order already converted into an entry, or a
// deleted one, has no note. Items are listed by material name (letter case ignored) and every line
// total is worked out here (quantity x unit value).
#include "Modelo_RelNot.h"

class TFormT10_PEDI_RelNota : public TModeloNota {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_RelNota(QWidget* pai = nullptr);

    // The SELECT of the note of that order (the number enters as the whole number it was read as).
    static QString TextoSQL(qint64 numero);

protected:
    void CarregaLinhas(qint64 numero) override;
    void ProcessaLinhas() override;
    void AplicaFormatos() override;
    std::unique_ptr<TFormModal_Consultas1> CriaConsulta() override;
    QString CampoConsulta() const override { return QStringLiteral("T10_NumPedido"); }
};
