#pragma once
// A small writer of Excel 97-2003 workbooks (.xls, BIFF8 inside a compound file): text, number and blank
// cells with thin borders, bold fonts and column widths; several worksheets. Everything is kept in memory
// until grava() writes the file in one go (through a temporary file that is renamed at the end).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace Relatorios {

class PastaXls {
public:
    enum class Estilo : quint8 { Normal, Titulo, Borda, BordaNegrito };
    static constexpr int MaxLinhas = 65536;    // rows of a BIFF8 worksheet
    static constexpr int MaxColunas = 256;
    static constexpr int MaxTexto = 32767;     // characters of a cell

    int adicionaPlanilha(const QString& nome);   // answers its index; names are cut to 31 characters
    int contaPlanilhas() const { return int(m_planilhas.size()); }
    // Cells; a row or column outside the limits throws ErroVorrelo.
    void texto(int planilha, int linha, int coluna, const QString& texto, Estilo estilo = Estilo::Borda);
    void numero(int planilha, int linha, int coluna, double valor, Estilo estilo = Estilo::Borda);
    void vazia(int planilha, int linha, int coluna, Estilo estilo = Estilo::Borda);
    void larguraColuna(int planilha, int coluna, int caracteres);

    QByteArray conteudo() const;              // the whole file
    void grava(const QString& arquivo) const; // throws ErroVorrelo; a failure leaves no file behind

private:
    struct Celula {
        quint32 linha;
        quint16 coluna;
        quint8 tipo;     // 0 text (SST index in `sst`), 1 number, 2 blank
        quint8 estilo;
        union { double numero; quint32 sst; };
    };
    struct Planilha {
        QString nome;
        std::vector<Celula> celulas;
        QHash<int, int> larguras;
    };
    void confere(int planilha, int linha, int coluna) const;
    QByteArray fluxoWorkbook() const;

    std::vector<Planilha> m_planilhas;
    QStringList m_textos;
    QHash<QString, quint32> m_indiceTexto;
    quint32 m_totalTextos = 0;
};

// Wraps a stream in a compound file (version 3, 512-byte sectors) as its only stream, named `nomeFluxo`.
// Streams under 4,096 bytes are padded, so no mini stream is needed.
QByteArray arquivoComposto(const QByteArray& fluxo, const QString& nomeFluxo);

}  // namespace Relatorios
