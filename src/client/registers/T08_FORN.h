#pragma once
// The suppliers register: browse window (tab "Fornecedores"), include and edit panels with the
// address and contact record, and the two-line list report.
#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"
#include "shell/templates/FormModelo_Relatorio.h"

class CaixaMarcacao;
class ComboDados;
class EditTexto;
class FonteDados;
class QGroupBox;
class QLabel;

// What the include and edit panels share: every control after frNome, in tab order.
class TPainelFornecedor {
public:
    EditTexto* frRazaoSocial = nullptr;   // "Razão Social"
    EditTexto* frContato = nullptr;       // "Contato"
    EditTexto* frEmail = nullptr;         // "E-mail", small letters
    EditTexto* frSite = nullptr;          // "Site", small letters
    EditTexto* frTelefone1 = nullptr;     // "Telefones"
    EditTexto* frTelefone2 = nullptr;
    EditTexto* frCNPJ = nullptr;          // "CNPJ", at most 18
    EditTexto* frInscricao = nullptr;     // "Inscrição Estadual"
    EditTexto* frEndereco = nullptr;      // "Endereço"
    EditTexto* frBairro = nullptr;        // "Bairro"
    EditTexto* frCidade = nullptr;        // "Cidade"
    ComboDados* DBComboBox1 = nullptr;    // "Estado": the empty text, then the states
    EditTexto* frCEP = nullptr;           // "CEP"
    EditTexto* frPontoRefer = nullptr;    // "Ponto de Referência"
    QGroupBox* GroupBox1 = nullptr;       // " Observações "
    EditTexto* frObs1 = nullptr;
    EditTexto* frObs2 = nullptr;

    // The states list, in its order (the empty text first, so a state can be cleared).
    static QStringList Estados();

protected:
    void montaControles(class TModeloPainel* painel, FonteDados* fonte);
};

class TFormT08_FORN_Inclui : public TModelo_Inclui, public TPainelFornecedor {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Inclui(QWidget* pai = nullptr);

protected:
    void Salva() override;
    int CampoErro() const override;
};

class TFormT08_FORN_Altera : public TModelo_Altera, public TPainelFornecedor {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Altera(QWidget* pai = nullptr);
    CaixaMarcacao* frDesativado;   // "Desativado", skipped by Tab

protected:
    void Salva() override;
    int CampoErro() const override;
};

class TFormT08_FORN_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Exclui(QWidget* pai = nullptr);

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

class TFormT08_FORN_Relat1 : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Relat1(QWidget* pai = nullptr);
    QLabel* Label1;   // "Listagem dos fornecedores ativos (resumido)"

    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
};
