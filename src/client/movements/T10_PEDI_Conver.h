#pragma once
// TFormT10_PEDI_Conver ("Conversão do Pedido em Entrada"): turns one open purchase order into a new
// stock entry. The order's supplier and items (quantity and unit value) are copied into the entry; the
// user gives every item its lot code, validity and storage place, the conversion date and the entry's
// document number; the entry is checked (Valida_ENTR) and saved (Grava_ENTR) with the order's number
// in T12_NumPedido, its note is shown and the window closes. The server files the items into lots and
// marks the order as converted.
#include "Modelo_Conver.h"

class EditData;
class EditNumeroZeros;
class EditTexto;
class QPushButton;
class QSpinBox;

class TFormT10_PEDI_Conver : public TModeloConversao {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Conver(QWidget* pai = nullptr);

    // ---- header ----
    EditNumeroZeros* frNumMaterial; // "Pedido": T10_NumPedido of the order row
    EditTexto* frNome;              // "Fornecedor": T08_Fornecedor
    EditTexto* frObs1;              // "Observações": T10_Obs1 and T10_Obs2 of the order row
    EditTexto* frObs2;
    EditData* frData;               // "Data Conversão"
    EditTexto* frNF;                // "Documento"
    QSpinBox* frNumero;             // hidden: T10_NumPedido
    // ---- item ----
    EditTexto* frMaterial;          // the selected item's material
    qint64 TagMaterial = 0;         // its number (frMaterial's Tag; 0 while none is selected)
    EditTexto* frLote;
    EditData* frValidade;
    EditTexto* frLocal;
    QPushButton* BotaoInformaLote;  // "OK"

    TabelaMemoria* MemTableDet_Ped; // the order's items as the server answers them
    TabelaMemoria* MemTableDet_Ent; // the new entry's items


public slots:
    void FormShow() override;
    void BotaoSelecionaClick();     // a cell click or a double click on the grid
    void frLoteExit();
    void BotaoInformaLoteClick();
    void BotaoOKClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
