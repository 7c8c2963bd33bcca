#pragma once
// TFormT14_REQU_Conver ("Conversão da Requisição em Saída"): turns one open requisition into a new
// stock exit recorded under the requester. The requisition's items (material and quantity) are copied
// into the exit; the user chooses the cost centre to charge and, for every item, the lot to draw from,
// splitting an item over two or more lots when one lot's balance is short; the exit is checked
// (Valida_SAID) and saved (Grava_SAID) with the requisition's number in T16_NumRequis, its note is shown
// and the window closes. The server draws the quantities from the lots and marks the requisition as
// converted.
#include "Modelo_Conver.h"

class ComboLookup;
class EditData;
class EditNumero;
class EditNumeroZeros;
class EditTexto;
class QAction;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

class TFormT14_REQU_Conver : public TModeloConversao {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Conver(QWidget* pai = nullptr);

    // ---- header ----
    EditNumeroZeros* frNumMaterial; // "Requis.": T14_NumRequis of the requisition row
    EditTexto* frNome;              // "Requisitante": T01_Usuario
    ComboLookup* frLookupCenCusto;  // "Centro de Custo": T16_NumCC of the exit header
    QToolButton* BotaoRefreshCenCusto;
    EditTexto* frObs1;              // "Observações": T14_Obs1 and T14_Obs2 of the requisition row
    EditTexto* frObs2;
    EditData* frData;               // "Data Conversão"
    EditTexto* frNF;                // "Documento"
    QSpinBox* frNumero;             // hidden: T14_NumRequis
    // ---- item ----
    EditTexto* frMaterial;          // the selected item's material
    ComboLookup* frLookupLote;      // "Lote/Validade/Local": the lots of that material
    QToolButton* BotaoRefreshLotes;
    EditNumero* frSaldo;            // the chosen lot's balance
    QPushButton* BotaoInformaLote;  // "OK": allots the chosen lot to the current item
    QMenu* PopupMenu1;              // the grid's right-click menu
    QAction* BotaoPopupExcluiLote;  // "Exclui o lote do item selecionado"

    TabelaMemoria* MemTableDet_Req; // the requisition's items as the server answers them
    TabelaMemoria* MemTableDet_Sai; // the new exit's items
    TabelaMemoria* MemTableLote;    // the lots of the material of the item being handled
    FonteDados* DSMemTableLote;

    // Loads the active lots of that material (closed for 0).
    void CarregaLotes(qint64 material);

public slots:
    void FormShow() override;
    void BotaoRefreshCenCustoClick();
    void BotaoRefreshLotesClick();
    void BotaoSelecionaClick();     // a cell click or a double click on the grid
    void BotaoPopupExcluiLoteClick();
    void BotaoInformaLoteClick();
    void BotaoOKClick() override;

private:
    void informaLote();
    qint64 m_materialLotes = 0;     // the material MemTableLote was loaded for
};
