#pragma once
// TModeloRelatorio: the report-window template. It owns what every report window shares: the frame
// (a filter area and a button bar), the report's page set-up, page header and page footer, the screen
// preview with its placement, printing, and the export of the report's rows (DM->RelMemTable) to an
// .xls file. It knows nothing of any report's data.
//
// A report window derives from it and, in its constructor:
//  - puts its filter controls into ScrollBoxInterno (the widget inside ScrollBox);
//  - builds its bands in ppReport1 below the template's page header: enlarges the header band
//    (ppReport1HeaderBand1()->altura) and adds its column headings there, fills the detail band
//    (ppReport1DetailBand1()), adds groups (ppReport1.adicionaGrupo) and the summary (ppSummaryBand1());
//  - may hide template items, e.g. ppReport1.item<Linha>("ppLine2")->visivel = false.
// It overrides:
//  - bool Validacao(): checks the filters, loads DM->RelMemTable, sets its order, binds
//    DataSource1 to it and ppDBPipeline1 to DataSource1 (PipelineDados::defineFonte);
//  - BotaoVisualizaClick / BotaoImprimeClick / BotaoExcelClick: `if (Validacao()) TModeloRelatorio::X();`
//  - ppReport1HeaderBand1BeforePrint(): TModeloRelatorio::ppReport1HeaderBand1BeforePrint() first, then
//    the title (ppRelator()->texto) and the display formats of its fields.
// During production the handlers see the row being printed as DM->RelMemTable's current row, and the
// band's context in contextoBanda().
#include "platform/report/GradeColunas.h"
#include "platform/report/Relatorio.h"
#include "platform/widgets/FonteDados.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QFileDialog;
class QFrame;
class QPrinter;
class QPushButton;
class QScrollArea;
class TabelaMemoria;

namespace Relatorios {
class JanelaVisualizacao;
struct Documento;
}

// ppDBPipeline1: the report's link to its rows, through a data source (DataSource1).
class PipelineDados {
public:
    void defineFonte(::FonteDados* fonte) { m_fonte = fonte; }
    ::FonteDados* fonte() const { return m_fonte; }
    TabelaMemoria* tabela() const;
private:
    QPointer<::FonteDados> m_fonte;
};

class TModeloRelatorio : public QDialog {
    Q_OBJECT
public:
    // Without a parent the main window is the owner (the window is centred on it).
    explicit TModeloRelatorio(QWidget* pai = nullptr);
    ~TModeloRelatorio() override;

    // ---- components (objectName = member name) ----
    QWidget* Panel1;                // bottom, 60 high: the button bar
    QPushButton* BotaoVisualiza;
    QPushButton* BotaoImprime;
    QPushButton* BotaoExcel;
    QPushButton* BotaoFechar;
    QFrame* Panel2;                 // the rest, lowered bevel, border 4
    QScrollArea* ScrollBox;         // no border, no scroll bars
    QWidget* ScrollBoxInterno;      // the subclass's filter controls go here
    ::FonteDados* DataSource1;      // bound to DM->RelMemTable by Validacao
    PipelineDados ppDBPipeline1;    // its source is set by Validacao
    Relatorios::Relatorio ppReport1;
    QFileDialog* SaveDialog;        // filter "*.xls", title "Gravar em formato XLS"

    // The template's report items.
    Relatorios::Banda* ppReport1HeaderBand1() { return &ppReport1.cabecalhoPagina(); }
    Relatorios::Banda* ppReport1DetailBand1() { return &ppReport1.detalhe(); }
    Relatorios::Banda* ppReport1FooterBand1() { return &ppReport1.rodapePagina(); }
    Relatorios::Banda* ppSummaryBand1() { return &ppReport1.sumario(); }
    Relatorios::Rotulo* ppRelator() const;      // the title (bold, third header line)
    Relatorios::Rotulo* ppSistema() const;      // the product line
    Relatorios::Rotulo* ppRodape() const;       // the footer text
    // The printable width of the template's page (186 mm) and the heights of its header and footer.
    static constexpr double LarguraUtil = 186;
    static constexpr double AlturaCabecalho = 15;
    static constexpr double AlturaRodape = 6;
    // The characters of a line of Courier New 10 across the printable width.
    static constexpr int CaracteresLinha = 87;

    // Figure columns of the layouts, sized from the decimals set (DM's vCasasDecQtd, vCasasDecVal) and the
    // largest figure each holds (with a minus sign when `sinal`): whole when the line has room, never
    // narrower than the engine's floor.
    static Relatorios::Coluna ColunaQtd(const QString& titulo, bool sinal = false);      // a quantity: 9 integer digits
    static Relatorios::Coluna ColunaSomaQtd(const QString& titulo, bool sinal = false);  // a sum of quantities: 11
    static Relatorios::Coluna ColunaValor(const QString& titulo);                        // a unit value: 9
    static Relatorios::Coluna ColunaTotal(const QString& titulo, bool sinal = false);    // a line value (quantity x
                                                                                         // value) or a sum of them: 18
    // A name column (a material's, by default): wraps or is cut, gives way first, down to 16 characters.
    static Relatorios::Coluna ColunaNome(const QString& titulo = QStringLiteral("Nome do Material"));
    // The characters of the same figures.
    static int CaracteresQtd(bool sinal = false);
    static int CaracteresSomaQtd(bool sinal = false);
    static int CaracteresValor();
    static int CaracteresTotal(bool sinal = false);

    // The band being produced (valid inside a band handler only).
    const Relatorios::ContextoBanda* contextoBanda() const { return m_contexto; }
    // The page model of the last preview or print (empty before the first one).
    std::shared_ptr<const Relatorios::Documento> ultimoDocumento() const { return m_ultimoDocumento; }

    // Produces the report (the template's settings applied) without showing it.
    std::shared_ptr<const Relatorios::Documento> GeraDocumento();

public slots:
    virtual void FormActivate();
    virtual void BotaoVisualizaClick();
    virtual void BotaoImprimeClick();
    virtual void BotaoExcelClick();
    virtual void BotaoFecharClick();

public:
    // Report events; a subclass's override calls the template's first.
    virtual void ppReport1BeforePrint();
    virtual void ppReport1HeaderBand1BeforePrint();
    virtual void ppReport1FooterBand1BeforePrint();
    virtual void ppReport1PreviewFormCreate(Relatorios::JanelaVisualizacao* janela);
    virtual void ppReport1PreviewFormClose(Relatorios::JanelaVisualizacao* janela);

    // The check a subclass supplies (the template's answers False).
    virtual bool Validacao();

    // Normal mouse cursor (undoes every hourglass set by Validacao).
    static void CursorNormal();

protected:
    void keyPressEvent(QKeyEvent* evento) override;    // FormKeyDown: Esc closes
    void closeEvent(QCloseEvent* evento) override;     // FormCloseQuery
    void done(int resultado) override;                 // FormClose
    bool event(QEvent* evento) override;               // FormActivate on every activation
    void showEvent(QShowEvent* evento) override;

    // Runs a step guarded: a failure is shown as an error and the focus goes to BotaoVisualiza.
    bool ExecutaPasso(const std::function<void()>& passo);

private:
    void AjustaPreview(Relatorios::JanelaVisualizacao* janela);
    void montaRelatorio();
    void aplicaMargemSuperior();
    int executaVisualizacao(Relatorios::JanelaVisualizacao& janela);
    bool executaDialogoImpressao(QPrinter& impressora);
    QString executaSaveDialog();

    const Relatorios::ContextoBanda* m_contexto = nullptr;
    std::shared_ptr<const Relatorios::Documento> m_ultimoDocumento;
    bool m_pediuSobreposicao = false;
    bool m_fechando = false;
};

#ifdef VORRELO_TEST_HOOKS
// Test seams of the report windows (builds with VORRELO_TEST_HOOKS only). Each one, when set, stands in
// for a modal dialog: the preview (it gets the prepared preview window instead of exec(); its answer is
// the dialog's result), the print dialog (it may set the printer up, for example to write a PDF file;
// true prints), the save dialog (the chosen file name; empty = cancelled). Set to null to restore.
namespace GanchosRelatorio {
void defineVisualizacao(std::function<int(TModeloRelatorio&, Relatorios::JanelaVisualizacao&)> gancho);
void defineDialogoImpressao(std::function<bool(TModeloRelatorio&, QPrinter&)> gancho);
void defineSaveDialog(std::function<QString(TModeloRelatorio&)> gancho);
}
#endif
