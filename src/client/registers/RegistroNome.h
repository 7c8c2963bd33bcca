#pragma once
// The windows of the registers made of a number, a name and a deactivation flag (groups and cost
// centres): the browse window, the include and edit panels and the list report, told once and
// given each register's names, captions, rights and server calls by a DefRegistroNome.
// TFormT06_GRUP_* and TFormT07_CENC_* derive from these.
#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"
#include "shell/templates/FormModelo_Relatorio.h"

#include <QString>
#include <functional>

class CaixaMarcacao;
class QLabel;

struct DefRegistroNome {
    QString prefixoJanela;          // "FormT06_GRUP": objectNames "<prefixo>_Exclui", "_Inclui", ...
    QString campoChave;             // "T06_NumGrupo"
    QString campoNome;              // "T06_Grupo" (30 characters)
    QString campoDesativado;        // "T06_Desativado"
    QString rotuloNome;             // "Nome do Grupo": grid title and panel label
    QString rotuloFiltro;           // "Informe as iniciais do grupo"
    QString dicaImprime;            // "Imprime a relação dos grupos."
    QString direitoInclui, direitoAltera, direitoExclui, direitoConsulta, direitoImprime;
    QString legendaRelatorio;       // window caption: "Relatório dos Grupos"
    QString rotuloRelatorio;        // filter area: "Listagem dos grupos ativos"
    QString tituloRelatorio;        // report title: "Relação dos Grupos"
    QString cabecalhoRelatorio;     // column heading: "Nome do Grupo"
    void (*valida)(const TabelaMemoria&);
    void (*consulta)(TabelaMemoria&, const QString&, bool);
    qint64 (*grava)(const TabelaMemoria&);
    void (*exclui)(qint64);
};

class TRegistroNome_Inclui : public TModelo_Inclui {
    Q_OBJECT
public:
    explicit TRegistroNome_Inclui(const DefRegistroNome& def, QWidget* pai = nullptr);

protected:
    void Salva() override;
    const DefRegistroNome& m_def;
};

class TRegistroNome_Altera : public TModelo_Altera {
    Q_OBJECT
public:
    explicit TRegistroNome_Altera(const DefRegistroNome& def, QWidget* pai = nullptr);
    CaixaMarcacao* frDesativado;    // "Desativado", skipped by Tab

protected:
    void Salva() override;
    const DefRegistroNome& m_def;
};

class TRegistroNome_Relat1 : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TRegistroNome_Relat1(const DefRegistroNome& def, QWidget* pai = nullptr);
    QLabel* Label1;                 // the centred bold caption of the filter area

    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;

protected:
    const DefRegistroNome& m_def;
};

class TRegistroNome_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    explicit TRegistroNome_Exclui(const DefRegistroNome& def, QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;

protected:
    void FormShow() override;
    // The register's own windows.
    virtual TModelo_Inclui* CriaInclusao() = 0;
    virtual TModelo_Altera* CriaAlteracao() = 0;
    virtual TModeloRelatorio* CriaRelatorio() = 0;
    const DefRegistroNome& m_def;
};

namespace Registros {
// The list reports' failure when the query brought nothing (also when the server reported a failure).
inline QString semRegistros() { return QStringLiteral("Não existem registros que atendam ao filtro informado."); }
// Throws semRegistros() unless the table is open with at least one row.
void exigeRegistros(const TabelaMemoria& tabela);
// The hourglass of a report's Validacao (TModeloRelatorio::CursorNormal undoes it).
void cursorEspera();
// Shows a report window modally and frees it when it closes.
void executaModal(QDialog* janela);
// The layout of a list of one name per row: the bold caption centred in the filter area (returned),
// and in the report the heading centred over a rule of 39 dashes with one stretching memo (named
// nomeMemo, showing campo) per row under it.
// A list report's Validacao: the hourglass, DM->RelMemTable filled by the query and bound to the
// report, exigeRegistros; a failure restores the cursor and is shown (answers False).
bool validaLista(TModeloRelatorio& janela, const std::function<void(TabelaMemoria&)>& consulta);
QLabel* montaListaNomes(TModeloRelatorio& janela, const QString& rotulo, const QString& cabecalho,
                        const QString& nomeMemo, const QString& campo);
}
