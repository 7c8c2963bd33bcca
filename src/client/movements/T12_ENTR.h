#pragma once
// The stock entries: browse window (tab "Entradas"), include and edit panels with the item grid,
// (the entry look-up of the entry note is T12_ENTR_Consul.h). The fullest instance of the movement-window pattern
// (Movimento.h): the lot box looks up the material's lot of that code, the next item proposes the
// validity of the last one, and an entry whose lots already had exits can only have its unit values
// and observations changed, and cannot be deleted.
#include "Movimento.h"

#include <QDate>

class ComboLookup;
class EditData;
class EditNumero;
class EditNumeroZeros;
class EditTexto;
class GradeDados;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFrame_Material;

// What the include and edit panels share: their controls after the hidden number, in tab order,
// and the item steps.
class TPainelEntrada {
public:
    ComboLookup* frLookupFornec = nullptr;    // "Fornecedor": T12_NumFornec, key T08_NumFornec
    QToolButton* BotaoRefreshFornec = nullptr;   // "Reler lista de fornecedores"
    EditData* frData = nullptr;               // "Data": T12_Data
    EditTexto* frNF = nullptr;                // "Documento": T12_NF, capitals, 10
    TFrame_Material* Frame_Material1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;           // quantity and value
    EditNumero* frQtd = nullptr;              // "Quantidade"
    EditNumero* frValor = nullptr;            // "Valor Unit."
    QGroupBox* GroupBox1 = nullptr;           // lot, validity and place
    EditTexto* frLote = nullptr;              // "Lote", capitals, 20
    EditData* frValidade = nullptr;           // "Validade"
    EditTexto* frLocal = nullptr;             // "Local de Armaz.", capitals, 20
    QPushButton* BotaoAdicionaItem = nullptr; // "Adiciona"
    GradeDados* DBGrid2 = nullptr;            // the items
    QToolButton* BotaoExcluiItem = nullptr;   // "Exclui"
    EditTexto* frObs2 = nullptr;              // T12_Obs2
    QLabel* LabelTotal = nullptr;             // "Total da Nota" (Label5 / Label6)
    EditNumero* frTotalNota = nullptr;        // TotalNota, disabled

    // The material the picker last found for the text now in its code box (0 when the code was not
    // found, or changed since).
    qint64 MaterialResolvido() const;

protected:
    void montaControles(class TModeloPainel* painel, FonteDados* mestre, bool edicao, QWidget* antes);
    // J: the picker's own lookup, then frValor := the average cost of the material last found.
    void saiCodigo();
    // K: a lot of that code the material already has fills validity and place, with a warning.
    void saiLote(TModeloPainel* painel);
    // L, the checks shared by both panels (steps 1 to 3), and the duplicate check (step 6).
    void verificaMaterialQtdLote(TModeloPainel* painel);
    void verificaDuplicado(TModeloPainel* painel);
    // L.7: the item appended and posted.
    void adicionaItem(TabelaMemoria& itens);
    // M: the current item, after the question.
    void excluiItem(TModeloPainel* painel);
    // The item table's display formats.
    void formataItens(TabelaMemoria& itens);
    QString m_codigoResolvido;
};

class TFormT12_ENTR_Inclui : public TModelo_Inclui, public TPainelEntrada {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Inclui(QWidget* pai = nullptr);
    EditNumero* frNumero;      // hidden: T12_NumEntrada
    QDate vValidade;           // the validity proposed for the next item

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void NovoRegistroDetalhe();
    void BotaoRefreshFornecClick();
    void Frame_Material1frCodBarrasExit();
    void frLoteExit();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();

protected:
    void Salva() override;
    int CampoErro() const override;
};

class TFormT12_ENTR_Altera : public TModelo_Altera, public TPainelEntrada {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Altera(QWidget* pai = nullptr);
    EditNumeroZeros* frNumMaterial;   // "Entrada": the entry's number, six digits

    // Exits already drew from the entry's lots: only the observations and the items' unit values
    // (in the grid) stay open.
    void AplicaRestricao();
    bool Restrita() const { return m_restrita; }

public slots:
    void FormShow() override;
    void BotaoRefreshFornecClick();
    void Frame_Material1frCodBarrasExit();
    void frLoteExit();
    void BotaoAdicionaItemClick();
    void BotaoExcluiItemClick();

protected:
    void Salva() override;
    int CampoErro() const override;

private:
    void recalculaTotal();
    bool m_restrita = false;
    bool m_recalculando = false;
};

class TFormT12_ENTR_Exclui : public TMovimento_Exclui {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Exclui(QWidget* pai = nullptr);
    static const DefMovimento& Definicao();
    bool FAlteracaoRestrita = false;

public slots:
    void BotaoAlteraClick() override;

protected:
    TModelo_Inclui* CriaInclusao() override;
    TModelo_Altera* CriaAlteracao() override;
    void VerificaExclusao() override;

private:
    enum class Saidas { Nenhuma, Restrita, Cancelada };
    Saidas VerificaSaidasAlteracao();
    void VerificaSaidasExclusao();
    // T12_TotalSaidas of the current entry, read again from the server.
    Decimal TotalSaidas();
};
