#pragma once
// The materials register: browse window (tab "Materiais"), include and edit panels, the list report
// grouped by group, and the material look-up window opened by the material picker.
#include "shell/templates/FormModal_Consultas1.h"
#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"
#include "shell/templates/FormModelo_Relatorio.h"

class CaixaMarcacao;
class ComboLookup;
class EditNumero;
class EditNumeroZeros;
class EditTexto;
class FonteDados;
class QGroupBox;
class QToolButton;

// What the include and edit panels share: every control but the edit panel's extras.
class TPainelMaterial {
public:
    ComboLookup* frLookupGrupo = nullptr;       // T04_NumGrupo; list key T06_NumGrupo, shows T06_Grupo
    QToolButton* BotaoRefreshGrupo = nullptr;   // "Reler lista de grupos"
    EditTexto* frCodBarras = nullptr;           // T04_CodBarra, at most 20
    EditTexto* frUnidade = nullptr;             // T04_Unidade
    EditNumero* frPeso = nullptr;               // T04_Peso, 3 decimals ",0.###"
    EditTexto* frNCM = nullptr;                 // T04_NCM, capitals
    EditNumero* frEstqMinimo = nullptr;         // T04_EstqMinimo, quantity format
    EditNumero* frEstqIdeal = nullptr;          // T04_EstqIdeal, quantity format
    QGroupBox* GroupBox1 = nullptr;             // " Observações "
    EditTexto* frObs1 = nullptr;
    EditTexto* frObs2 = nullptr;
    FonteDados* DSMemGrupo = nullptr;           // over DM->MemGrupo_Inc or DM->MemGrupo_Alt

protected:
    // Builds the controls into the panel below frNome, bound to `fonte`; the group list is `lista`.
    void montaControles(class TModeloPainel* painel, FonteDados* fonte, TabelaMemoria* lista);
    // Quantity edits take the configured decimal places and format.
    void aplicaCasasQuantidade();
};

class TFormT04_MATE_Inclui : public TModelo_Inclui, public TPainelMaterial {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Inclui(QWidget* pai = nullptr);

    static QString MensagemNovoMaterial(qint64 numero);   // the information shown after a save

public slots:
    void FormShow() override;
    void NovoRegistro() override;
    void BotaoOKClick() override;
    void BotaoRefreshGrupoClick();
};

class TFormT04_MATE_Altera : public TModelo_Altera, public TPainelMaterial {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Altera(QWidget* pai = nullptr);
    CaixaMarcacao* frDesativado;       // "Desativado", skipped by Tab
    EditNumeroZeros* frNumMaterial;    // "Número", read-only, "000000"
    EditNumero* frSaldo;               // "Saldo", read-only, quantity format

public slots:
    void FormShow() override;
    void BotaoOKClick() override;
    void BotaoRefreshGrupoClick();
};

class TFormT04_MATE_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Exclui(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;

protected:
    void FormShow() override;
};

class TFormT04_MATE_Relat1 : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Relat1(QWidget* pai = nullptr);
    QGroupBox* GroupBox1;              // " Filtro Opcional "
    ComboLookup* frLookupGrupo;        // over DM->MemGrupo_Inc
    QToolButton* BotaoRefreshGrupo;    // "Reler lista de grupos"
    FonteDados* DSMemGrupo_Inc;

    // The SELECT text for the current filter.
    QString TextoSQL() const;

    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void FormShow();
    void BotaoRefreshGrupoClick();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool m_mostrada = false;
};

class TFormT04_MATE_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};
