#pragma once
// TModeloNota: what the five document notes share (the printed note of a purchase order, an entry, a
// requisition, an exit or a loss). It is a report window (TModeloRelatorio) with one field, the
// document's number (frNumNota, inside GroupBox1, with a look-up button that F3 presses), and the
// note's page header: the document's date in bold at the top right in place of the print date, the
// title "<kind>: 000042" built afresh on every page, an optional bold party line and the column heading.
//
// A caller puts the number into frNumNota before showing the window modally; on its first activation
// the window previews the note at once when the field holds a number above 0. Opened with an empty
// field (reports menu), it waits for a number and a button.
//
// Each button (preview, print, spreadsheet) runs Validacao first: the number is read strictly (digits
// only, above 0; otherwise the kind's "missing number" text), the rows are loaded into
// DM->RelMemTable (CarregaLinhas), an empty answer fails with the kind's "does not exist" text, the
// rows are post-processed (ProcessaLinhas) and the display formats are set (AplicaFormatos). Any
// failure is shown as an error and the focus goes back to frNumNota.
//
// A note class gives its DefNota, builds its detail and summary bands in its constructor (the column
// grid comes from MontaCabecalho, from its columns) and overrides CarregaLinhas, CriaConsulta and, when needed,
// ProcessaLinhas, AplicaFormatos and Titulo.
#include "shell/templates/FormModelo_Relatorio.h"

#include "platform/report/GradeColunas.h"

#include <QString>

#include <memory>

class EditTexto;
class QAction;
class QGroupBox;
class TFormModal_Consultas1;

struct DefNota {
    QString objeto;             // objectName: "FormT16_SAID_RelNota"
    QString legenda;            // window caption: "Emissão da Nota de Saída"
    QString grupoNumero;        // " No. Saída "
    QString dicaConsulta;       // "Consulta Saídas [F3]"
    QString msgSemNumero;       // "O número da nota de saída precisa ser informado."
    QString msgInexistente;     // "Número da nota de saída inexistente."
    QString prefixoTitulo;      // "Nota de Saída .: "
    QString campoData;          // header date: "T16_Data"
    QString rotuloParte;        // "Centro de Custo:" (empty: no party line)
    QString campoParte;         // "T07_CentroCusto"
    QString prefixoDocumento;   // "    Doc. Saída: " (empty: the title has no document part)
    QString campoDocumento;     // "T16_NF"
    double recuo = 0;           // characters the heading and the detail are indented by
};

class TModeloNota : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TModeloNota(const DefNota& def, QWidget* pai = nullptr);
    ~TModeloNota() override;

    // ---- components (objectName = member name) ----
    QGroupBox* GroupBox1;           // the number's group box (" No. Saída ")
    EditTexto* frNumNota;           // the document's number, right-aligned
    QAction* frNumNotaBotao;        // its look-up button (F3)

    // The number as the notes read it: trimmed, digits only, above 0; 0 for anything else.
    static qint64 LeNumero(const QString& texto);
    qint64 NumeroNota() const;

    const DefNota& Definicao() const { return m_def; }

    bool Validacao() override;
    void ppReport1HeaderBand1BeforePrint() override;

public slots:
    void FormActivate() override;
    // The look-up window of the kind; a chosen row's number goes into frNumNota (nothing is previewed).
    virtual void frNumNotaButtonClick();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;

protected:
    // Fills DM->RelMemTable (closed on entry, bound to DataSource1) with the note's rows and sets their
    // order. May throw (the dynamic query's own "no records" text).
    virtual void CarregaLinhas(qint64 numero) = 0;
    // The row pass (line totals, costs); DM->RelMemTable stands on its first row afterwards.
    virtual void ProcessaLinhas() {}
    // Display formats of the quantity and value items (from the configured decimal places).
    virtual void AplicaFormatos() {}
    // The kind's look-up window and the column of its number.
    virtual std::unique_ptr<TFormModal_Consultas1> CriaConsulta() = 0;
    virtual QString CampoConsulta() const = 0;

    // Builds the page header below the template's lines: the date, the party line and the heading.
    // Lays the columns out across the line (indented by the definition's recuo), puts their heading and
    // its rule of dashes into the page header and answers the grid.
    Relatorios::GradeColunas MontaCabecalho(const std::vector<Relatorios::Coluna>& colunas);
    // Sets the display format of a report item (a field or a sum) when it exists.
    void DefineFormato(const QString& item, const QString& formato);
    // Configured display formats.
    static QString FormatoQtd();
    static QString FormatoVal();

    void showEvent(QShowEvent* evento) override;

private:
    const DefNota m_def;
    bool m_ativado = false;
};
