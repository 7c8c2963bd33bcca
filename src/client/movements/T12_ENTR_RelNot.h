#pragma once
// TFormT12_ENTR_RelNota: the entry note ("Emissão da Nota de Entrada"). Its rows come from a dynamic
// query of the entry's header, items and lots; a deleted entry has no note. Items are listed by
// material name (letter case ignored) and every line total is worked out here (quantity x unit value).
#include "Modelo_RelNot.h"

class TFormT12_ENTR_RelNota : public TModeloNota {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_RelNota(QWidget* pai = nullptr);

    // The SELECT of the note of that entry (the number enters as the whole number it was read as).
    static QString TextoSQL(qint64 numero);

protected:
    void CarregaLinhas(qint64 numero) override;
    void ProcessaLinhas() override;
    void AplicaFormatos() override;
    std::unique_ptr<TFormModal_Consultas1> CriaConsulta() override;
    QString CampoConsulta() const override { return QStringLiteral("T12_NumEntrada"); }
};
