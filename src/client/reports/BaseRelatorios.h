#pragma once
// TBaseRelatorio: what the report windows of the reports menu share on top of the report template:
// their filter controls (the period, the look-up combos with their refresh buttons, the material
// picker, check boxes), the steps of the Validacao pattern, the SQL pieces built from the filters and
// a few layout helpers for the monospaced column headings.
//
// A report window builds its filters in its constructor with the adiciona... helpers (they stack
// in the filter area in the order of the calls), builds its bands, and implements Validacao():
//
//   bool TFormX::Validacao() {
//       const QString sql = kTexto + periodoSql("  and T12_Data <= ");   // step 1
//       if (!TDM::ValidaPeriodo2(this, "frData1", "frData2")) return false;  // step 2
//       return executaValidacao(frData1, [&] {                               // steps 3 to 5
//           carrega(sql, "T12_Data;T12_NumEntrada:N");
//       });
//   }
//
// Filter values enter SQL texts only as numbers (look-up keys, the picked material) and as dates
// 'yyyy-mm-dd' from the date edits: never as text a user typed.
#include "shell/templates/FormModelo_Relatorio.h"

#include <QPushButton>
#include <QString>
#include <functional>

class ComboLookup;
class EditData;
class FonteDados;
class QCheckBox;
class QGroupBox;
class QToolButton;
class QVBoxLayout;
class TFrame_Material;
class TabelaMemoria;

class TBaseRelatorio : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TBaseRelatorio(QWidget* pai = nullptr);

    // ---- filter controls (null when the window has none of that kind) ----
    QGroupBox* GroupBoxPeriodo = nullptr;       // " Informe o período "
    EditData* frData1 = nullptr;
    EditData* frData2 = nullptr;
    TFrame_Material* Frame_Material1 = nullptr;
    ComboLookup* frLookupGrupo = nullptr;       // over DM->MemGrupo_Inc
    QToolButton* BotaoRefreshGrupo = nullptr;
    ComboLookup* frLookupFornec = nullptr;      // over DM->MemFornec_Inc
    QToolButton* BotaoRefreshFornec = nullptr;
    ComboLookup* frLookupCenCusto = nullptr;    // over DM->MemCenCusto_Inc
    QToolButton* BotaoRefreshCenCusto = nullptr;
    ComboLookup* frLookupUsuario = nullptr;     // over DM->MemUsuario_Inc
    QToolButton* BotaoRefreshUsuario = nullptr;

    // The SQL text the filters give (what Validacao sends first); for tests and the windows themselves.
    virtual QString TextoSQL() const { return {}; }

    // Runs once, when the window is first shown: period defaults, look-up lists, first focus.
    virtual void FormShow();

public slots:
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void BotaoRefreshGrupoClick();
    void BotaoRefreshFornecClick();
    void BotaoRefreshCenCustoClick();
    void BotaoRefreshUsuarioClick();

protected:
    void showEvent(QShowEvent* evento) override;

    // ---- filter area ----
    QVBoxLayout* areaFiltros() const { return m_filtros; }
    void adicionaFiltro(QWidget* controle);
    // The period box (frData1 "a" frData2). FormShow sets frData1 := today + diasInicio and
    // frData2 := today + diasFim (unless aoCriar: then they are set at once, when the window is made).
    QGroupBox* adicionaPeriodo(int diasInicio = -30, int diasFim = 0, bool aoCriar = false,
                               const QString& titulo = QStringLiteral(" Informe o período "));
    // The material picker, with its box's caption.
    TFrame_Material* adicionaMaterial(const QString& titulo);
    // The look-up boxes (combo, 10 rows, and its refresh button) with their captions.
    QGroupBox* adicionaGrupo(const QString& titulo = QStringLiteral(" Informe o grupo (opcional) "),
                             const QString& rotulo = QString());
    QGroupBox* adicionaFornecedor(const QString& titulo = QStringLiteral(" Informe o fornecedor (opcional) "));
    QGroupBox* adicionaCentroCusto(const QString& titulo = QStringLiteral(" Informe o centro de custo (opcional) "));
    QGroupBox* adicionaUsuario(const QString& titulo = QStringLiteral(" Informe usuário (opcional) "));
    // A plain check box (not a tab stop unless asked).
    QCheckBox* criaCaixa(const QString& nome, const QString& texto, bool marcada, bool paradaTab = false);
    // The control that takes the focus when the window opens.
    void definePrimeiroFoco(QWidget* controle) { m_primeiroFoco = controle; }

    // ---- the Validacao pattern ----
    // Steps 4 and 5: runs `passos` with the hourglass; a failure sets the normal cursor, shows its
    // text as an error owned by the window and focuses `foco`. True when the steps ran to their end
    // (the pipeline is then bound to DataSource1).
    bool executaValidacao(QWidget* foco, const std::function<void()>& passos);
    // Closes RelMemTable, binds DataSource1 to it, runs the query into it and sets its order.
    void carrega(const QString& sql, const QString& ordem);
    // The material picker's number, checked: when the typed code is not the one the picker last found,
    // it is looked up now. False when it does not match an active material (the picker has shown its
    // message and taken the focus back). True with *numero = 0 when no code is typed.
    bool materialConfirmado(qint64* numero);
    // What runs when the picker's code field is left: the picker's lookup, remembering the code found.
    virtual void Frame_Material1frCodBarrasExit();

    // ---- SQL pieces ----
    // A date edit's day as 'yyyy-mm-dd' in single quotes.
    static QString dataSql(const EditData* edit);
    // frData1 + meio + frData2 as SQL dates.
    QString periodoSql(const QString& meio) const;
    // "prefixo" + the combo's key, when a row is chosen (its shown text not empty); "" otherwise.
    static QString clausulaCombo(const ComboLookup* combo, const QString& prefixo);
    // "prefixo" + the material's number when a code is typed ("" otherwise). `aparado`: the code is
    // tested trimmed. Uses the number found by the picker for the code typed (see materialConfirmado).
    QString clausulaMaterial(const QString& prefixo, bool aparado = true) const;
    bool materialInformado(bool aparado = true) const;

    // ---- titles and formats ----
    // frData1 + " a " + frData2, dates "dd/mm/yyyy".
    QString periodoTitulo() const;
    static QString formatoQtd();   // ",0." + vCasasDecQtd zeros
    static QString formatoVal();   // ",0." + vCasasDecVal zeros
    // A number as a computed label prints it: thousands separators, `casas` decimals, rounded once.
    static QString numeroRotulo(const Decimal& valor, int casas);
    void defineFormato(const QString& item, const QString& formato);

    // ---- layout helpers ----
    // Adds a heading and its rule (two labels, Courier New 10) at `topo`; answers the bottom.
    double adicionaTitulosColunas(Relatorios::Banda& banda, double topo, const QString& titulos,
                                  const QString& regua, const QString& nome = QStringLiteral("ppCabec"),
                                  double esquerda = 0);

private:
    void montaLookup(QGroupBox* caixa, ComboLookup*& combo, QToolButton*& botao, const QString& nomeCombo,
                     const QString& nomeBotao, const QString& dica, ::FonteDados* lista, const QString& chave,
                     const QString& exibicao, const QString& rotulo, void (TBaseRelatorio::*reler)());

    QVBoxLayout* m_filtros;
    QWidget* m_primeiroFoco = nullptr;
    bool m_mostrada = false;
    int m_diasInicio = -30, m_diasFim = 0;
    bool m_periodoAoMostrar = false;
    QString m_codigoAchado;    // the code the picker last found a material for
};

namespace Relatorios1 {
// The empty-result text of the report queries.
inline QString semRegistros() { return QStringLiteral("Não existem registros que atendam ao filtro informado."); }
// The hourglass of a Validacao (TModeloRelatorio::CursorNormal undoes it).
void cursorEspera();
}
