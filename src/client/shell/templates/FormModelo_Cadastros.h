#pragma once
// TModeloCadastro: the browse-window template of every register and movement. It lives in a tab
// of the main window (TForm000::AbreForm) and holds:
//  - PanelCadastro: the filter bar (PanelFiltro0 "Filtro", PanelFiltro1 with Label1 above
//    frFiltro, PanelFiltro2 with BotaoFiltrar; InsereNoFiltro / AdicionaPeriodo put the movements'
//    period box " Informe o período " before the text filter), the grid DBGrid1 over DSconsulta /
//    MemTable1 with LblPesq in its place when nothing was found, and the button bar Panel1
//    (BotaoInclui, BotaoAltera, BotaoExclui, extra buttons, BotaoImprime and BotaoConverte hidden,
//    BotaoFechar at the right);
//  - SplitView1: the split page that covers the window while an include or edit panel is shown:
//    PanelSplit (40 high; caption "Inclusão" or "Alteração"; BotaoFecharSplit, hint "Retorna") and
//    PanelBox, centred, sized to the panel (its design size where the page has room, else as much
//    as the page gives down to what its controls need), hosting one panel at a time (the previous
//    one is destroyed). PanelBox lies on FundoSplit inside the scroll area AreaSplit: a tab
//    smaller than that scrolls, never cuts.
//
// The handlers are virtual slots. A subclass overrides the ones it needs and calls the template's
// handler (TModeloCadastro::BotaoAlteraClick()) before, between or after its own code. Every
// button, the grid's double click and Esc run their handler guarded: a failure that leaves the
// handler is shown with TDM::MyMessage as an error and the focus goes to frFiltro, so a
// subclass's handler may simply throw.
//
// A register's browse window, in short:
//
//   class TFormT06_GRUP_Exclui : public TModeloCadastro {
//   public:
//       TFormT06_GRUP_Exclui() {
//           setObjectName("FormT06_GRUP_Exclui");
//           Label1->setText("Informe as iniciais do grupo");
//           DBGrid1->defineColunas({{"T06_Grupo", "Nome do Grupo"}});
//           BotaoImprime->show();
//           BotaoImprime->setToolTip("Imprime a relação dos grupos.");
//       }
//   protected:
//       void FormShow() override {
//           TModeloCadastro::FormShow();
//           AplicaDireitos("CAD_Grupos_Inc", "CAD_Grupos_Alt", "CAD_Grupos_Exc", "CAD_Grupos_Con",
//                          "REL4_RelacaoGrupos");
//           frFiltro->setFocus();
//       }
//   public slots:
//       void BotaoFiltrarClick() override {
//           TModeloCadastro::BotaoFiltrarClick();
//           MemTable1->fecha();
//           FuncTAB_GRUP::Consulta_GRUP(*MemTable1, frFiltro->text(), true);
//           ConfiguraGrid();
//       }
//       void BotaoIncluiClick() override {
//           TModeloCadastro::BotaoIncluiClick();
//           AbreInclusao(new TFormT06_GRUP_Inclui);
//       }
//       void BotaoAlteraClick() override {
//           TModeloCadastro::BotaoAlteraClick();
//           AbreAlteracao(new TFormT06_GRUP_Altera, "T06_NumGrupo");
//       }
//       void BotaoFecharSplitClick() override { RetornaNaChave("T06_NumGrupo"); }
//       void BotaoExcluiClick() override {
//           TModeloCadastro::BotaoExcluiClick();
//           if (!Confirma("Confirma a exclusão ?")) return;
//           FuncTAB_GRUP::Exclui_GRUP(MemTable1->comoInteiro("T06_NumGrupo"));
//           RemoveLinhaAtual();
//       }
//   };
#include "platform/dataset/TabelaMemoria.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class EditData;
class EditTexto;
class FonteDados;
class GradeDados;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class TModeloPainel;
class TModelo_Altera;
class TModelo_Inclui;

class TModeloCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TModeloCadastro(QWidget* pai = nullptr);
    ~TModeloCadastro() override;

    // ---- components (objectName = member name) ----
    QWidget* SplitView1;        // the split page
    QWidget* PanelSplit = nullptr;   // 40 high, at the top of the split page
    QLabel* LegendaSplit;       // PanelSplit's caption: "Inclusão" / "Alteração"
    QToolButton* BotaoFecharSplit;   // "Retorna"
    QScrollArea* AreaSplit = nullptr;   // the split page under PanelSplit; scrolls when the panel is larger
    QWidget* FundoSplit = nullptr;      // AreaSplit's page: PanelBox's parent
    QWidget* PanelBox = nullptr;        // hosts the include or edit panel
    QWidget* PanelCadastro;     // filter bar, list and button bar
    QWidget* PanelFiltro0;
    QWidget* PanelFiltro1;
    QWidget* PanelFiltro2;
    QLabel* Label1;             // caption of the filter box (subclass)
    EditTexto* frFiltro;        // capitals, at most 60 characters
    QPushButton* BotaoFiltrar;
    GradeDados* DBGrid1;        // hidden until a filter finds rows
    QLabel* LblPesq;            // "Não existem registros que atendam ao filtro solicitado."
    QWidget* Panel1;            // button bar, 50 high
    QPushButton* BotaoInclui;
    QPushButton* BotaoAltera;
    QPushButton* BotaoExclui;
    QPushButton* BotaoImprime;  // hidden unless the subclass shows it
    QPushButton* BotaoConverte; // hidden; "Converte Pedido em Entrada"
    QPushButton* BotaoFechar;
    FonteDados* DSconsulta;     // over MemTable1 (a subclass may point it elsewhere)
    TabelaMemoria* MemTable1;   // the list: closed until the first filter

    // Movements' period box (AdicionaPeriodo): " Informe o período " frData1 "a" frData2.
    QGroupBox* GroupPeriodo = nullptr;
    EditData* frData1 = nullptr;
    EditData* frData2 = nullptr;

    QString vDirecaoIndice;     // "" or "DESC": the direction the next title click does not take

    bool SplitAberto() const;
    QString TextoSplit() const;             // PanelSplit's caption
    TModeloPainel* PainelAtual() const;     // the panel in PanelBox, or nullptr

public slots:
    // ---- the template's steps (call them from the overrides, as "inherited") ----
    virtual void BotaoFiltrarClick();       // hides DBGrid1 and LblPesq
    virtual void BotaoIncluiClick();        // caption "Inclusão"; opens the split page
    virtual void BotaoAlteraClick();        // settles the row; throws "Não há item selecionado para ser alterado."; "Alteração"; opens
    virtual void BotaoExcluiClick();        // settles the row; throws "Não há item selecionado para ser excluído."
    virtual void BotaoImprimeClick();       // settles the row
    virtual void BotaoConverteClick();      // nothing (the purchase orders' and requisitions' own)
    virtual void BotaoFecharSplitClick();   // closes the split page, destroys the panel, cancels the list's pending edit, filter off
    virtual void BotaoFecharClick();        // closes the window's tab (and the window)
    virtual void DBGrid1TitleClick(const QString& campo);   // sorts MemTable1 (vDirecaoIndice)
    virtual void DBGrid1DblClick();         // BotaoAlteraClick, only while BotaoAltera is enabled

protected:
    // ---- the template's other steps ----
    // First show: minimum size from the main window's page control (width - 8, height - 40),
    // which from then on follows the page control's size (the side menu and the sub-menu panel
    // change it), so that the window always fits its tab.
    virtual void FormShow();
    // Esc: with the split page open BotaoFecharSplitClick, otherwise BotaoFecharClick.
    virtual void FormKeyDown(int tecla);
    // Lays the split page out (PanelSplit at the top, AreaSplit under it) and centres PanelBox:
    // left = (w div 2) - (box w div 2); top = (h - box h - 92) div 2 + PanelSplit's height (never
    // above the caption bar nor left of the page).
    virtual void SplitView1Resize();
    void PosicionaCaixa();
    // PanelBox (and the page it scrolls on) as large as the panel's design size where the page has
    // room, smaller in a smaller page down to its controls' least, never below it.
    void AjustaCaixa();
    // Binds DBGrid1 to DSconsulta; with rows shows and focuses the grid, otherwise shows LblPesq
    // and focuses frFiltro.
    void ConfiguraGrid();

    // Settling the current row: a list standing past its last row goes back to it.
    void AcertaLinhaAtual();
    // The list is open and has a row.
    bool TemLinhaAtual() const;

    // ---- rights ----
    // The main window's action of that name is enabled (no main window or no such action: false).
    static bool Direito(const QString& nomeAcao);
    // Enables the buttons from the actions (an empty name leaves that button as it is); when
    // BotaoAltera or BotaoExclui ends up enabled, BotaoFiltrar is enabled too.
    void AplicaDireitos(const QString& inclui, const QString& altera, const QString& exclui,
                        const QString& consulta, const QString& imprime, const QString& converte = {});

    // ---- panels ----
    // Places a new panel in PanelBox (the previous one is destroyed), sizes PanelBox to the
    // panel's design size (or its controls' least), shows it and runs its FormShow().
    void MostraPainel(TModeloPainel* painel);
    // The include step of a register: MostraPainel, then the panel's NovoRegistro().
    void AbreInclusao(TModelo_Inclui* painel);
    // The edit step of a register: MostraPainel; focus on its frNome; its DSaltera bound to the
    // list; the list filtered to the current row's key and put into edit.
    void AbreAlteracao(TModelo_Altera* painel, const QString& campoChave);
    // Filter off, the filter "campoChave = <current row's key>" on, the row into edit. Returns the key.
    QVariant FiltraParaAlteracao(const QString& campoChave);
    // "Retorna" keeping the grid on the same record: remembers the current row's key (list open),
    // runs the template's BotaoFecharSplitClick and locates the key again.
    void RetornaNaChave(const QString& campoChave);
    // Deletes the current row from the list; when the list is then empty runs the filter again.
    void RemoveLinhaAtual();
    // A Yes/No question (TDM::MyMessage, confirmation); true only on Yes.
    bool Confirma(const QString& texto);

    // ---- layout ----
    // Puts a widget in the filter bar, before the text filter (the movements' period box).
    void InsereNoFiltro(QWidget* controle);
    // Builds the period box " Informe o período " (frData1 "a" frData2) before the text filter.
    void AdicionaPeriodo();
    // frData1 := today - dias; frData2 := today.
    void DefinePeriodoPadrao(int dias = 30);
    // An extra button of the bar, placed before BotaoImprime (the users' "Acessos").
    QPushButton* AdicionaBotao(const QString& nome, const QString& texto, const QString& dica,
                               const QIcon& icone = {});

    // Runs a step as the buttons do: a failure is shown as an error and the focus goes to frFiltro.
    bool ExecutaPasso(const std::function<void()>& passo);

    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ajustaMinimo();
    void abreSplit(const QString& legenda);
    // Runs an include or alter step; when it fails after opening a panel, the panel closes again.
    void abrePainel(const std::function<void()>& passo);
    void destroiPainel();
    void refazOrdemTab();
    QStackedLayout* m_pilha;
    QHBoxLayout* m_barraFiltro;
    QHBoxLayout* m_barraBotoes;
    QPointer<TModeloPainel> m_painel;
    bool m_mostrada = false;
};
