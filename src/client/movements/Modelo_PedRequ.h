#pragma once
// What the purchase-order and requisition windows share: both are movement documents made of a header
// (a party, a date, two observation lines) and items (material and quantity; orders also a unit value
// and a line total), both move no stock and both are converted into another document (an entry, an
// exit). A DefPedRequ gives each kind its names, texts, rights and server calls; the windows are told
// once here:
//  - TPedRequ_Exclui: the browse window (period and filter, include, alter, delete, print the note,
//    convert), opened as a main-window tab;
//  - TPedRequ_Inclui / TPedRequ_Altera: the include and edit panels shown in its split page, with the
//    party combo, the date, the material picker, the quantity (and unit value), the item grid, the
//    observations (and the order's total).
// TFormT10_PEDI_* and TFormT14_REQU_* derive from these and add what is the kind's own.
#include "ParametrosMovimento.h"

#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"

#include <QString>

#include <memory>

class ComboLookup;
class EditData;
class EditNumero;
class EditNumeroZeros;
class EditTexto;
class FonteDados;
class GradeDados;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class TFrame_Material;
class TModeloNota;

struct DefPedRequ {
    QString prefixoJanela;      // "FormT10_PEDI": objectNames "<prefixo>_Exclui", "_Inclui", "_Altera"
    // ---- header ----
    QString campoNumero;        // "T10_NumPedido"
    QString campoParte;         // "T10_NumFornec"
    QString campoData;          // "T10_Data"
    QString campoObs1, campoObs2;
    // ---- items ----
    QString campoMaterial;      // "T11_NumMaterial"
    QString campoQtd;           // "T11_Qtd"
    QString campoValor;         // "T11_Valor"; empty: the kind's items have no value
    QString campoTotal;         // "T11_Total"; empty: no line total and no document total
    // ---- browse window ----
    QString rotuloFiltro;       // "e as iniciais do fornecedor ou o número do pedido (opcional)"
    QString campoNomeParte;     // list column with the party's name: "T08_Fornecedor"
    QString tituloNomeParte;    // its grid title: "Nome do Fornecedor"
    QString dicaImprime, dicaConverte;
    QString direitoInclui, direitoAltera, direitoExclui, direitoConsulta, direitoImprime, direitoConverte;
    QString perguntaExclusao;   // "Confirma a exclusão da nota de pedido número " (+ number + " ?")
    // ---- panels ----
    QString rotuloParte;        // "Fornecedor" / "Requisitante"
    QString nomeComboParte;     // "frLookupFornec" / "frLookupUsuario"
    QString chaveParte;         // the list's key: "T08_NumFornec" / "T01_NumUsuario"
    QString exibicaoParte;      // the list's shown field: "T08_Fornecedor" / "T01_Usuario"
    QString nomeBotaoParte;     // "BotaoRefreshFornec" / "BotaoRefreshUsuario"
    QString dicaBotaoParte;     // "Reler lista de fornecedores"
    QString rotuloData;         // "Data do Pedido"
    QString rotuloNumero;       // edit panel: "Pedido" / "Requis."
    QString rotuloObs;          // "Observações do pedido de compra"
    QString dicaAdiciona;       // "Inclui o item informado no pedido atual."
    QString msgDuplicado;       // "Este item já foi incluído neste pedido."
    QString perguntaExcluiItem; // "Confirma a exclusão do item desse pedido ?"
    // ---- server calls (the kind's FuncTAB_ unit) ----
    void (*valida)(const TabelaMemoria&, const TabelaMemoria&);
    void (*grava)(const TabelaMemoria&, const TabelaMemoria&);
    void (*exclui)(qint64);
    void (*consultaMaster)(TParametros);
    void (*consultaDetail)(TParametros);
    int* vCampoErro;
};

// ---------------------------------------------------------------------------------------------
// The controls both panels share. Built by the panels' constructors; `fonte` is the header's data
// source (DSinclui or DSaltera), `lista` the party list's data source.
class ItensPedRequ : public QObject {
    Q_OBJECT
public:
    ItensPedRequ(const DefPedRequ& def, TModeloPainel* painel, FonteDados* fonte, FonteDados* lista,
                 QWidget* antesDoCombo = nullptr);

    ComboLookup* frLookupParte;     // frLookupFornec / frLookupUsuario
    QToolButton* BotaoRefreshParte; // BotaoRefreshFornec / BotaoRefreshUsuario
    EditData* frData;
    TFrame_Material* Frame_Material1;
    EditNumero* frQtd;
    EditNumero* frValor = nullptr;  // orders only
    QPushButton* BotaoAdicionaItem;
    GradeDados* DBGrid2;
    QToolButton* BotaoExcluiItem;
    QLabel* LabelTotal = nullptr;   // orders only: "Total da Nota"
    EditNumero* frTotalNota = nullptr;
    EditTexto* frObs2;

    // Decimal places and display formats of the quantity and value boxes and of the item fields.
    void AplicaFormatos();
    // The material the picker last resolved for the text now in its code box (0 when the box holds
    // something that was not looked up, or nothing was found).
    qint64 MaterialResolvido() const;
    // The picker's exit (a material looked up by the code typed), remembered for MaterialResolvido.
    void SaiCodigo();
    // Empties the item boxes (the picker, the quantity and the value) and focuses the picker.
    void LimpaItem();

    // The add-item checks and the append (procedure L); throws the first failure with the panel's
    // Tag set (1 the picker's code box, 2 the quantity).
    void AdicionaItem();
    // Asks and removes the current item (procedure M).
    void ExcluiItem();

private:
    const DefPedRequ& m_def;
    TModeloPainel* m_painel;
    QString m_codigoResolvido;
    qint64 m_materialResolvido = 0;
};

// ---------------------------------------------------------------------------------------------
class TPedRequ_Inclui : public TModelo_Inclui {
    Q_OBJECT
public:
    TPedRequ_Inclui(const DefPedRequ& def, FonteDados* lista, QWidget* pai = nullptr);
    ItensPedRequ* Itens;
    EditNumeroZeros* frNumero;      // hidden: the header's number (empty for a new document)

public slots:
    void NovoRegistro() override;
    void NovoRegistroDetalhe();
    void FormShow() override;
    virtual void BotaoRefreshParteClick() = 0;
    void Frame_Material1frCodBarrasExit();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;

protected:
    const DefPedRequ& m_def;
};

class TPedRequ_Altera : public TModelo_Altera {
    Q_OBJECT
public:
    TPedRequ_Altera(const DefPedRequ& def, FonteDados* lista, QWidget* pai = nullptr);
    ItensPedRequ* Itens;
    EditNumeroZeros* frNumMaterial; // the document's number, six digits, disabled

public slots:
    void FormShow() override;
    virtual void BotaoRefreshParteClick() = 0;
    void Frame_Material1frCodBarrasExit();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();
    void BotaoOKClick() override;

protected:
    const DefPedRequ& m_def;
};

// ---------------------------------------------------------------------------------------------
class TPedRequ_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TPedRequ_Exclui(const DefPedRequ& def, QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;
    void BotaoConverteClick() override;

protected:
    void FormShow() override;
    // The kind's windows.
    virtual TPedRequ_Inclui* CriaInclusao() = 0;
    virtual TPedRequ_Altera* CriaAlteracao() = 0;
    virtual TModeloNota* CriaNota() = 0;
    // The conversion window for that document (its vNumero and DSaltera set).
    virtual QDialog* CriaConversao(const QString& vNumero, TabelaMemoria* lista) = 0;
    // Runs before alter and delete touch anything (the requisitions' owner rule); throws to refuse.
    virtual void VerificaDono() {}

    const DefPedRequ& m_def;
};
