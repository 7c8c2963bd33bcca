#pragma once
// What the stock exit and loss panels share: the documents whose items draw a quantity of a material
// from one of its lots. The material picker loads the material's lot list (CarregaLotes); the lot
// chosen gives the balance compared with the quantity, the date of its first entry (the document may
// not be dated before it) and the item's lot; each lot of a material goes once per document; the
// document's date is locked while it has items.
//
// The balance shown and compared, the lot stored and the text shown always come from the one row of
// the lot list that is chosen; with none chosen the balance box is empty and the item asks for a lot.
// Reloading the list clears the choice.
#include <QString>

class ComboLookup;
class EditData;
class EditNumero;
class EditTexto;
class FonteDados;
class GradeDados;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TabelaMemoria;
class TFrame_Material;
class TModeloPainel;

// The kind's names and texts.
struct DefBaixa {
    QString campoQtd;               // "T17_Qtd"
    QString campoLote;              // "T17_NumLote"
    QString dicaAdiciona;           // "Inclui o item informado na saída atual."
    QString textoPrimeiraEntrada;   // "A data da saída não pode ser anterior à primeira entrada ..., que foi em "
    QString textoDuplicado;         // "Este item/lote já foi incluído nesta nota de saída."
    QString perguntaItem;           // "Confirma a exclusão do item dessa saída ?"
    QString rotuloObs;              // "Observações da nota de saída"
    bool lookLote2NaInclusao;       // a new exit lists the lots it may draw from ("ConsultaLookLote2")
    bool tag4NaAlteracao;           // losses' edit panel: the first-entry check is step 4 (focus stays)
};

class TPainelBaixa {
public:
    EditData* frData = nullptr;               // "Data"
    TFrame_Material* Frame_Material1 = nullptr;
    ComboLookup* frLookupLote = nullptr;      // "Lote/Validade/Local"
    QToolButton* BotaoRefreshLotes = nullptr; // "Reler lista de lotes baseado no material informado."
    EditNumero* frSaldo = nullptr;            // "Saldo": T05_Saldo of the chosen lot, disabled
    EditNumero* frQtd = nullptr;              // "Quantidade"
    QPushButton* BotaoAdicionaItem = nullptr; // "Adiciona"
    GradeDados* DBGrid2 = nullptr;            // the items
    QToolButton* BotaoExcluiItem = nullptr;   // "Exclui"
    EditTexto* frObs2 = nullptr;              // second observation line
    TabelaMemoria* MemTableLote = nullptr;    // the lots of the picked material
    FonteDados* DSMemTableLote = nullptr;

    // The material the picker last found for the text now in its code box (0 when none).
    qint64 MaterialResolvido() const;

protected:
    explicit TPainelBaixa(const DefBaixa& def) : m_def(def) {}
    virtual ~TPainelBaixa() = default;

    // Creates the shared controls (not yet placed). `mestre` is the header's source (frData is bound
    // to it in the edit panel only); `campoData` its date field.
    void criaControles(TModeloPainel* p, FonteDados* mestre, bool edicao, const QString& campoObs1,
                       const QString& campoObs2, const QString& campoData);
    // Places the controls: the header row (the kind's own controls and frData), the picker, the lot
    // row, the grid, the observations; then the tab order.
    void montaLayout(TModeloPainel* p, const QList<QWidget*>& cabecalho, const QList<QWidget*>& ordemCabecalho);

    // J: the picker's own lookup, then CarregaLotes.
    void saiCodigo(bool edicao);
    // The lot list of the picked material; closed when the picker found none.
    void carregaLotes(bool edicao);
    // L: the checks in order, the item appended; the date locked.
    void adicionaItem(TModeloPainel* p, bool edicao);
    // M: the current item, after the question; the date unlocked when no item is left.
    void excluiItem(TModeloPainel* p);
    // The balance box: the chosen lot's balance, or empty.
    void mostraSaldo();
    // The quantity boxes' and the item grid's decimal places.
    void formataQuantidades(TabelaMemoria* itens);

    const DefBaixa& m_def;
    QString m_codigoResolvido;
};
