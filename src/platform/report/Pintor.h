#pragma once
// Draws the page model onto a device: the preview, a printer, a PDF file, a picture.
#include "Documento.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace Relatorios {

// Draws page `pagina` (0-based) with the paper's top-left corner at `origem` (device pixels) and
// `pxPorMm` device pixels per millimetre. The painter's device may have any resolution.
void pintaPagina(const Documento& doc, QPainter& p, int pagina, QPointF origem, double pxPorMm);

// Writes the document as a PDF file. The file appears complete or not at all.
// Throws ErroVorrelo with the reason when it cannot be written.
void gravaPdf(const Documento& doc, const QString& arquivo);

// Prints the document on a printer already set up (by the print dialog): paper size and orientation
// from the document, the job name from its document name, the page range the printer asks for; a
// printer writing a PDF file writes it under its name with ".pdf" added when that is missing.
// Answers false when the printer could not be started.
bool imprime(const Documento& doc, QPrinter& impressora);

// Before printing to a file (the print dialog's PDF): the name typed there gets its ".pdf" now, and a
// file of that name is replaced only when `pergunta` (the question put to the user; true = Yes) agrees,
// unless the dialog itself asked about it (the name as typed). False when the user does not want the
// file replaced: nothing is to be printed then. A printer that writes no file needs no question.
bool confirmaArquivoImpressao(QPrinter& impressora, const std::function<bool(const QString&)>& pergunta);

// A page as a picture at `dpi` (white background).
QImage imagemDaPagina(const Documento& doc, int pagina, double dpi);

}  // namespace Relatorios
