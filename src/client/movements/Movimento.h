#pragma once
// What the movement windows share: the number formats of quantities and values, the item boxes'
// settings, the "left the control" hook of the lot and code boxes, and TMovimento_Exclui, the browse window of every movement document
// (procedures A to G of the movement-window pattern):
//
//  A  show: the template's step, the buttons from the kind's actions, the period today - 30 days to
//     today, the focus on frData1; the list stays closed until the first filter;
//  B  filter: the period check (TDM::ValidaPeriodo2), the kind's list query with the trimmed filter
//     and the period, the grid or the "not found" label;
//  C  include: the split page "Inclusão" with a new include panel, shown, with a new document;
//  D  alter: only while BotaoAltera is enabled; the template's step; a new edit panel bound to the
//     list, which is filtered to the document and put into edit; the panel shown (it loads its items);
//  E  return: the split page closed, the grid back on the same document (the list is not read again);
//  F  delete: the template's step, the kind's own check, the question with the document's number,
//     the kind's delete, the row removed (the filter runs again when the list is then empty);
//  G  print: the template's step; without a row "Não há nota selecionada para ser impressa."; the
//     kind's note window with the document's number.
// A kind gives its names, texts, actions and server calls in a DefMovimento and its panels through
// CriaInclusao / CriaAlteracao, and overrides the steps it changes.
#include "ParametrosMovimento.h"

#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"

#include "platform/widgets/ModeloTabela.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>

class EditNumero;
class TModeloNota;

namespace Movimentos {

// ",0." followed by the configured decimal places of quantities (values).
QString FormatoQtd();
QString FormatoValor();
// Gives the format to those fields the table has (a missing field is skipped).
void AplicaFormato(TabelaMemoria& vTabela, std::initializer_list<const char*> vCampos, const QString& vFormato);
// The quantity and value boxes of the item area: at most 999999999 (as many characters as that
// figure takes with the decimal places in force), the configured decimal places and format.
void ConfiguraQtd(EditNumero* vEdit);
void ConfiguraValor(EditNumero* vEdit);
// A date as the server's period parameters read it ("dd/mm/yyyy"; empty for no date).
QString TextoData(const QDate& vData);
// The material's name and the lot code in the item grids: however narrow the window, the lot code
// stays whole (its 20 characters) and the name keeps its beginning (30 characters), so that two
// lots or two materials read apart; the grid scrolls sideways instead of squeezing them.
ColunaGrade ColunaMaterial(int vLargura = -1);
ColunaGrade ColunaLote(int vLargura = -1);

// Runs `aoSair` (guarded: a failure is shown as an error) whenever the control loses the focus to
// another control of its window: Tab, Shift+Tab, a click, a shortcut or the program. Not when
// another window (a dialog) takes the focus, so a message shown by the step does not start it again.
void AoSair(QWidget* vControle, std::function<void()> aoSair);

}

struct DefMovimento {
    QString nomeJanela;          // objectName of the browse window ("FormT12_ENTR_Exclui")
    QString tabela;              // the kind's code ("T12_ENTR")
    QString campoChave;          // "T12_NumEntrada"
    QString rotuloFiltro;        // Label1: "e as iniciais do fornecedor ou o número da entrada (opcional)"
    QList<ColunaGrade> colunas;  // DBGrid1
    QString dicaImprime;         // BotaoImprime's hint
    QString direitoInclui, direitoAltera, direitoExclui, direitoConsulta, direitoImprime, direitoConverte;
    void (*consultaMaster)(TParametros);
    void (*exclui)(qint64);
    QString perguntaExclusao;    // "%1" is the number as plain text
    TModeloNota* (*criaNota)();  // the kind's note window (G)
};

class TMovimento_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TMovimento_Exclui(const DefMovimento& def, QWidget* pai = nullptr);
    const DefMovimento& Definicao() const { return m_def; }

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;

protected:
    void FormShow() override;
    virtual TModelo_Inclui* CriaInclusao() = 0;
    virtual TModelo_Altera* CriaAlteracao() = 0;
    // The kind's checks before the delete question (F.2); throws to refuse.
    virtual void VerificaExclusao() {}
    // After the delete: the row leaves the list (and the filter runs again when it is empty).
    virtual void AposExclusao();
    // Where the focus goes once the edit panel is shown (D).
    virtual void FocaAlteracao(TModelo_Altera* painel);

    // The query record of the list: the list table, the trimmed filter and the browse period.
    TParametros ParametrosLista(TabelaMemoria* vTabela, const QString& vFiltro) const;
    // D.5 to D.8: a new edit panel with vNumero and DSaltera, the list filtered to the document and in
    // edit, then the panel placed and shown.
    void AbreAlteracaoMovimento(TModelo_Altera* painel);
    // The current document's number (0 without a current row).
    qint64 NumeroAtual() const;

    const DefMovimento& m_def;
};
