#pragma once
// The page model: what a report produced, page by page, as positioned drawing operations in millimetres
// from the paper's top-left corner. Painted by Pintor onto the preview, the printer or a PDF.
#include "Fontes.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace Relatorios {

struct Operacao {
    enum class Tipo : quint8 { Texto, Variavel, Linha, Retangulo, Imagem, Barras, Desenho };
    Tipo tipo = Tipo::Texto;
    quint8 alinhamento = 0;   // Variavel: 0 left, 1 centre, 2 right within `area`
    quint16 fonte = 0;        // index into Documento::fontes (Texto, Variavel)
    qint32 indice = 0;        // Variavel: the variable; Imagem/Barras/Desenho: index into the document's lists
    float espessura = 0;      // Linha/Retangulo: points; Linha: negative = dotted
    float escalaX = 1;        // Texto: horizontal scale of the run (below 1 when a text that is never cut was
                              // narrowed to its box)
    QRectF area;              // Texto: the drawn run (left edge, top, width as drawn, line height)
    QString texto;
    quint32 cor = 0xff000000; // ARGB; Retangulo: fill colour in `indice` (0 = none)
    float caixaEsquerda = 0;  // Texto: left and right edges of the item's box on the page (mm); the run stays
    float caixaDireita = 0;   // between them
};

struct Pagina {
    std::vector<Operacao> operacoes;
};

struct BarrasCodigo {
    double modulo = 0.254;          // mm per module
    std::vector<quint8> larguras;   // alternating bar, space, bar... widths in modules, starting with a bar
};

struct FonteDocumento {
    Fonte fonte;
    double ascente = 0;   // mm
};

struct Documento {
    double larguraPagina = 210;   // mm
    double alturaPagina = 297;
    bool paisagem = false;
    QString nomeDocumento;
    QDate dataImpressao;
    std::vector<Pagina> paginas;
    std::vector<FonteDocumento> fontes;
    std::vector<QImage> imagens;
    std::vector<BarrasCodigo> barras;
    std::vector<std::function<void(QPainter&, const QRectF&)>> desenhos;

    int contaPaginas() const { return int(paginas.size()); }
    // The text of a page as lines, rebuilt from the text operations (a line per baseline, left to right,
    // one blank between runs that do not touch). Page variables are resolved. For tests and searches.
    QStringList textoDaPagina(int pagina) const;
    // Text of a page variable operation on page `pagina` (0-based).
    QString textoVariavel(const Operacao& op, int pagina) const;
    // Where a page variable operation's text `texto` lies (mm): placed in its area by its alignment.
    QRectF areaVariavel(const Operacao& op, const QString& texto) const;
    quint16 indiceFonte(const Fonte& f);
};

}  // namespace Relatorios
