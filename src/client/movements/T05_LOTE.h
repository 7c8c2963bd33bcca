#pragma once
// The lots: browse window (tab "Lotes": change, delete and print; lots are created by the entries
// only, so there is no include), edit panel, and the list of lots by material.
#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Relatorio.h"

class CaixaMarcacao;
class EditData;
class EditNumero;
class EditTexto;
class QGroupBox;
class TFrame_Material;

class TFormT05_LOTE_Altera : public TModelo_Altera {
    Q_OBJECT
public:
    explicit TFormT05_LOTE_Altera(QWidget* pai = nullptr);

    // frNome: the lot code (capitals, 20); frNumero (hidden): T05_NumLote.
    CaixaMarcacao* frDesativado;      // "Desativado", skipped by Tab
    EditNumero* frCusto;              // "Custo Médio", disabled
    EditNumero* frSaldo;              // "Saldo", disabled, skipped by Tab
    QGroupBox* GroupBox1;             // " Observações "
    EditTexto* frObs1;
    EditTexto* frObs2;
    EditData* frValidade;             // "Validade"
    EditTexto* frLocal;               // "Local de Armazenamento"
    QGroupBox* GroupMaterial;         // " Material "
    TFrame_Material* Frame_Material1; // disabled: shows the lot's material

public slots:
    void FormShow() override;

protected:
    void Salva() override;
    int CampoErro() const override;
};

class TFormT05_LOTE_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TFormT05_LOTE_Exclui(QWidget* pai = nullptr);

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

class TFormT05_LOTE_Relat1 : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT05_LOTE_Relat1(QWidget* pai = nullptr);
    TFrame_Material* Frame_Material1;   // " No. Material ou Cód. de Barras (opcional) "

    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;

protected:
    void showEvent(QShowEvent* evento) override;
};
