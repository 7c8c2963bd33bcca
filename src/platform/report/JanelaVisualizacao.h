#pragma once
// The screen preview of a report: modal, pages one under the other at 100 % zoom, page thumbnails at the
// left, print and save-as-PDF buttons, no minimise button.
#include "Documento.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListView;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace Relatorios {

class VisaoPaginas;
class ModeloMiniaturas;

class JanelaVisualizacao : public QDialog {
    Q_OBJECT
public:
    explicit JanelaVisualizacao(std::shared_ptr<const Documento> documento, QWidget* pai = nullptr);
    ~JanelaVisualizacao() override;

    const Documento& documento() const { return *m_doc; }
    double zoom() const;                 // 1.0 = 100 %
    void defineZoom(double zoom);
    int paginaAtual() const;             // 0-based: the page at the top of the view
    void vaiParaPagina(int pagina);

    // Runs the print dialog and prints; answers true when pages were sent to the printer.
    bool imprimeComDialogo();
    // Asks for a file name and writes the PDF; answers true when the file was written. A file of the
    // name it is written under (with ".pdf" added when typed without) is replaced only when the user
    // agrees (pergunta).
    bool salvaPdfComDialogo();
    // Writes the PDF to `arquivo` (errors are shown through mostraErro); true when written.
    bool salvaPdf(const QString& arquivo);

    // How errors are shown (a message box titled "Atenção" unless replaced).
    std::function<void(QWidget*, const QString&)> mostraErro;
    // How a yes/no question is put (a question box titled "Atenção" unless replaced); true for Yes.
    std::function<bool(QWidget*, const QString&)> pergunta;
    // Runs each time the window is shown, before it appears (its placement).
    std::function<void(JanelaVisualizacao*)> aoMostrar;

signals:
    void paginaAlterada(int pagina);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void atualizaIndicador();
    std::shared_ptr<const Documento> m_doc;
    VisaoPaginas* m_visao = nullptr;
    QScrollArea* m_rolagem = nullptr;
    QListView* m_miniaturas = nullptr;
    ModeloMiniaturas* m_modelo = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_indicador = nullptr;
};

}  // namespace Relatorios
