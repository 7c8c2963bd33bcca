#pragma once
// What the include panel (TModelo_Inclui) and the edit panel (TModelo_Altera) share: a
// borderless window placed by the browse window in its split page, with Panel1 (the controls,
// first Label3 above frNome), Panel11 at the bottom (52 high) with BotaoOK, enter-as-tab, the
// step number `Tag` of the add-item checks, focus maps for `Tag` and for the save checks'
// vCampoErro, and the movement panels' item table with its total.
//
// A subclass builds its controls in its constructor (AdicionaLinha / AdicionaCampo / Rotulado
// place them in Panel1's column), gives its design size (DefineTamanhoProjeto: the size of the
// browse window's PanelBox) and overrides the handlers it needs, calling the template's first.
#include "platform/dataset/TabelaMemoria.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class EditTexto;
class EnterComoTab;
class FonteDados;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class TModeloPainel : public QWidget {
    Q_OBJECT
public:
    explicit TModeloPainel(QWidget* pai = nullptr);
    ~TModeloPainel() override;

    // ---- components (objectName = member name) ----
    QWidget* Panel1;            // the controls
    QWidget* BlocoNome;         // Label3 above frNome: the first item of Panel1's column
    QLabel* Label3;             // caption of frNome, given by the subclass
    EditTexto* frNome;          // bound to the panel's data source; capitals, at most 40 characters
    QWidget* Panel11;           // bottom bar, 52 high
    QPushButton* BotaoOK;       // 100 x 50, "Grava informações no banco de dados."
    EnterComoTab* JvEnterAsTab1;
    int Tag = 0;                // the add-item check under way (1, 2, ...): says where the focus goes

    // Items of a movement document (CriaDetalhe): MemTableDet through DataSourceDet.
    TabelaMemoria* MemTableDet = nullptr;
    FonteDados* DataSourceDet = nullptr;

    // ---- design size: the browse window gives PanelBox this size ----
    void DefineTamanhoProjeto(int largura, int altura) { m_tamanho = QSize(largura, altura); }
    QSize TamanhoProjeto() const;   // the given size, or the panel's size hint

    // The table that holds the panel's record: the include panel's own MemTable1, or the browse
    // list behind the edit panel's DSaltera (nullptr before it is bound).
    virtual TabelaMemoria* TabelaRegistro() const = 0;

    // ---- layout helpers ----
    QVBoxLayout* LayoutCampos() const { return m_coluna; }
    void AdicionaCampo(QWidget* controle);                          // below the last one
    QWidget* AdicionaLinha(std::initializer_list<QWidget*> controles);   // side by side, to the left
    // A caption above a control, as one widget (the caption is returned through `rotulo`).
    static QWidget* Rotulado(const QString& texto, QWidget* controle, QLabel** rotulo = nullptr);

    // ---- focus after a failure ----
    // vCampoErro of the table's unit -> control (unmapped: frNome).
    void DefineFocosCampoErro(std::initializer_list<std::pair<int, QWidget*>> focos);
    // Tag -> control (unmapped: frNome).
    void DefineFocosTag(std::initializer_list<std::pair<int, QWidget*>> focos);
    QWidget* ControleCampoErro(int vCampoErro) const;
    QWidget* ControleTag() const;
    void FocaCampoErro(int vCampoErro);
    void FocaTag();

    // Runs an add-item step guarded: the step sets Tag before each check; a failure is shown as
    // an error and the focus goes by Tag.
    bool ExecutaPorTag(const std::function<void()>& passo);

    // ---- items of movement panels ----
    // Creates MemTableDet (open, with these fields; none for an edit panel whose items come from
    // the server) and DataSourceDet; with campoTotal, the aggregate "TotalNota" = Sum(campoTotal),
    // which survives every reload of the items; a control bound to DataSourceDet with the field
    // name "TotalNota" shows it.
    void CriaDetalhe(const QList<DefCampo>& campos, const QString& campoTotal = {});

public slots:
    // Run by the browse window once the panel is placed and shown (the "show" handler).
    virtual void FormShow();
    // The OK button: the subclasses' save (TModelo_Inclui / TModelo_Altera give the cycle).
    virtual void BotaoOKClick();

protected:
    // Validation and save of the record (the table's Valida_ and Grava_ routines); throws the
    // first failure. Used by the default BotaoOKClick of both panels.
    virtual void Salva() {}
    // vCampoErro of the table's unit, read after a failure to place the focus (0: frNome).
    virtual int CampoErro() const { return 0; }

    // Posts the pending row of TabelaRegistro() (nothing when it is not being edited).
    void PostaRegistro();
    // Cancels what is pending in TabelaRegistro().
    void CancelaRegistro();
    // Puts the current row of TabelaRegistro() back into edit (nothing when it already is).
    void ReeditaRegistro();

private:
    QVBoxLayout* m_coluna;
    QSize m_tamanho;
    QHash<int, QPointer<QWidget>> m_focosCampoErro;
    QHash<int, QPointer<QWidget>> m_focosTag;
};
