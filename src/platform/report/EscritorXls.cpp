/*
 * Builds an Excel workbook stream in memory and wraps it in a compound file. PastaXls stores cells
 * per sheet, keeping each distinct text once in m_textos (found through m_indiceTexto) while
 * m_totalTextos counts every text cell; nothing is encoded until fluxoWorkbook runs. That method
 * writes the globals (fonts, formats, one BOUNDSHEET per sheet with a zero offset, the shared
 * string table), then each sheet, patching its BOUNDSHEET offset once the sheet's start is known.
 * conteudo hands the stream to arquivoComposto, and grava writes the result through QSaveFile.
 */
#include "EscritorXls.h"

#include "platform/dataset/ErroVorrelo.h"

#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace Relatorios {

namespace {

// ---- little-endian output -------------------------------------------------------------------
struct Saida {
    // Every writer appends little-endian bytes to b; poe32 later overwrites four bytes already
    // written, which is how sheet offsets are patched.
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v) { u8(quint8(v)); u8(quint8(v >> 8)); }
    void u32(quint32 v) { u16(quint16(v)); u16(quint16(v >> 16)); }
    // Copies the double's bits and writes them as two 32-bit halves, low half first, giving the
    // 8-byte little-endian form.
    void f64(double v) { quint64 x; std::memcpy(&x, &v, 8); u32(quint32(x)); u32(quint32(x >> 32)); }
    void bytes(const QByteArray& d) { b.append(d); }
    int tamanho() const { return int(b.size()); }
    // pos must point at four bytes already in b.
    void poe32(int pos, quint32 v) {
        for (int i = 0; i < 4; ++i) b[pos + i] = char(quint8(v >> (8 * i)));
    }
    // A record: type, length, data.
    void registro(quint16 tipo, const QByteArray& dados) {
        u16(tipo);
        // The length field has 16 bits; escreveSst keeps its data within MaxDados by splitting
        // into CONTINUE records.
        u16(quint16(dados.size()));
        bytes(dados);
    }
};

// Decides whether the 1-byte form is enough: only when every UTF-16 unit is at most 0xFF; an empty
// string counts as fitting.
bool cabeEmLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// Characters of a string, 1 byte each (compressed) or UTF-16LE.
QByteArray caracteres(QStringView s, bool largos) {
    QByteArray r;
    r.reserve(s.size() * (largos ? 2 : 1));
    for (QChar c : s) {
        // Low byte first; in the 1-byte form only the low byte is kept, which cabeEmLatin1 makes
        // lossless.
        r.append(char(quint8(c.unicode())));
        if (largos) r.append(char(quint8(c.unicode() >> 8)));
    }
    return r;
}

// ShortXLUnicodeString: 1-byte length, flags, characters.
QByteArray textoCurto(const QString& s) {
    const bool largos = !cabeEmLatin1(s);
    Saida o;
    // The length is a single byte; sheet names reach here already cut to 31 units by
    // adicionaPlanilha.
    o.u8(quint8(s.size()));
    o.u8(largos ? 1 : 0);
    o.bytes(caracteres(s, largos));
    return o.b;
}

constexpr quint16 BOF = 0x0809, EOF_ = 0x000A, CODEPAGE = 0x0042, WINDOW1 = 0x003D, DATEMODE = 0x0022,
                  FONT = 0x0031, XF = 0x00E0, STYLE = 0x0293, BOUNDSHEET = 0x0085, SST = 0x00FC,
                  CONTINUE = 0x003C, EXTSST = 0x00FF, DIMENSIONS = 0x0200, COLINFO = 0x007D, ROW = 0x0208,
                  LABELSST = 0x00FD, NUMBER = 0x0203, BLANK = 0x0201, WINDOW2 = 0x023E, PALETTE_PRETO = 8;
// escreveSst starts a CONTINUE record whenever the SST data would pass this limit.
constexpr int MaxDados = 8224;   // data bytes of one record

QByteArray bof(quint16 tipo) {
    Saida o;
    o.u16(0x0600);   // BIFF8
    // fluxoWorkbook passes 0x0005 for the workbook globals and 0x0010 for each worksheet.
    o.u16(tipo);
    o.u16(0x0DBB);   // build
    o.u16(0x07CC);   // year
    o.u32(0x00000000);
    o.u32(0x00000006);
    return o.b;
}

// Heights are in twips (twentieths of a point): fluxoWorkbook passes 200 for 10 pt and 240 for 12
// pt.
QByteArray fonte(quint16 alturaTwips, bool negrito) {
    Saida o;
    o.u16(alturaTwips);
    o.u16(negrito ? 0x0001 : 0);   // bold flag (older readers), not italic, not struck out
    o.u16(0x7FFF);       // automatic colour
    o.u16(negrito ? 700 : 400);
    o.u16(0);            // no super/subscript
    o.u8(0);             // no underline
    o.u8(2);             // swiss family
    o.u8(0);             // ANSI character set
    o.u8(0);
    o.bytes(textoCurto(QStringLiteral("Arial")));
    return o.b;
}

// fonte indexes the FONT records as readers count them, skipping 4; atributos is written
// unchanged; bordas adds thin black borders on all four sides.
QByteArray xf(quint16 fonte, bool estilo, quint8 atributos, bool bordas) {
    Saida o;
    o.u16(fonte);
    o.u16(0);                           // "General" number format
    o.u16(estilo ? 0xFFF5 : 0x0001);    // style XF (parent none) / cell XF locked, parent 0
    o.u8(0x20);                         // general alignment, bottom
    o.u8(0);                            // no rotation
    o.u8(0);
    o.u8(atributos);
    if (bordas) {
        o.u32(0x1111u | (PALETTE_PRETO << 16) | (PALETTE_PRETO << 23));   // thin left/right/top/bottom, black
        o.u32(PALETTE_PRETO | (PALETTE_PRETO << 7));                       // top and bottom colours, no fill
    } else {
        o.u32(0);
        o.u32(0);
    }
    o.u16(0x20C0);                      // pattern colours: automatic
    return o.b;
}

// Indexes of the cell XFs written after the 16 obligatory ones.
constexpr quint16 XfPadrao = 15, XfTitulo = 16, XfBorda = 17, XfBordaNegrito = 18;

// Maps a cell's stored Estilo to one of the four cell formats written at indexes 15 to 18; any
// other value falls back to the default cell format.
quint16 xfDe(quint8 estilo) {
    switch (PastaXls::Estilo(estilo)) {
    case PastaXls::Estilo::Normal: return XfPadrao;
    case PastaXls::Estilo::Titulo: return XfTitulo;
    case PastaXls::Estilo::Borda: return XfBorda;
    case PastaXls::Estilo::BordaNegrito: return XfBordaNegrito;
    }
    return XfPadrao;
}

// SST with its CONTINUE records, and the EXTSST index. Strings never split inside a character and a
// continued string repeats its flags byte at the start of the CONTINUE record.
void escreveSst(Saida& o, const QStringList& textos, quint32 total) {
    const int unicos = int(textos.size());
    // EXTSST indexes every porGrupo-th string; at least 8, and larger for big tables so the
    // buckets stay near 128: 2000 strings give 2000 / 128 + 1 = 16 per bucket, 125 buckets.
    const int porGrupo = std::max(8, unicos / 128 + 1);
    std::vector<std::pair<quint32, quint16>> indice;   // stream position of a string, offset within its record

    QByteArray atual;          // data of the record being filled
    quint16 tipoAtual = SST;
    // Stream offset where the record being filled begins, its 4-byte header included; EXTSST needs
    // absolute positions.
    int inicioRegistro = o.tamanho();
    // Flushes the collected data as one record: the first flush is the SST itself, every later one
    // a CONTINUE.
    auto fecha = [&] {
        o.registro(tipoAtual, atual);
        atual.clear();
        tipoAtual = CONTINUE;
        inicioRegistro = o.tamanho();
    };
    {
        Saida c;
        // total counts every text cell, repeats included; unicos counts the distinct strings.
        c.u32(total);
        c.u32(quint32(unicos));
        atual = c.b;
    }
    for (int i = 0; i < unicos; ++i) {
        const QString& s = textos[i];
        const bool largos = !cabeEmLatin1(s);
        const int porCar = largos ? 2 : 1;
        // header (3 bytes) and at least one character must fit, or the string starts a new record
        if (MaxDados - int(atual.size()) < 3 + porCar) fecha();
        // The indexed position is that of the string's header: absolute in the stream (record
        // start, 4 header bytes, data so far) and relative to its record.
        if (i % porGrupo == 0)
            indice.emplace_back(quint32(inicioRegistro + 4 + atual.size()), quint16(4 + atual.size()));
        Saida h;
        h.u16(quint16(s.size()));
        h.u8(largos ? 1 : 0);
        atual.append(h.b);
        int feito = 0;
        while (feito < s.size()) {
            // Only whole characters are placed, so a 2-byte character never straddles records. A
            // 10,000-character 1-byte string starting at 8,000 bytes gets 221 characters here,
            // then 8,223 after the flags byte of the next record, then 1,556 in a third.
            const int cabem = (MaxDados - int(atual.size())) / porCar;
            if (cabem <= 0) {
                fecha();
                atual.append(char(largos ? 1 : 0));
                continue;
            }
            const int n = std::min<int>(cabem, int(s.size()) - feito);
            atual.append(caracteres(QStringView(s).mid(feito, n), largos));
            feito += n;
        }
    }
    // Flushes the last record; with no strings it holds only the two 32-bit counts.
    fecha();

    Saida e;
    // Strings per bucket, then 8 bytes per bucket: stream position, offset within the record and a
    // zero.
    e.u16(quint16(porGrupo));
    for (const auto& [pos, desloc] : indice) {
        e.u32(pos);
        e.u16(desloc);
        e.u16(0);
    }
    o.registro(EXTSST, e.b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
int PastaXls::adicionaPlanilha(const QString& nome) {
    // Characters in proibidos become '-', the name is cut to 31 units, and an empty result is
    // named after its position, so the third sheet added becomes Planilha3.
    QString n = nome;
    static const QString proibidos = QStringLiteral("[]:*?/\\");
    for (QChar& c : n)
        if (proibidos.contains(c)) c = QLatin1Char('-');
    n = n.left(31);
    if (n.isEmpty()) n = QStringLiteral("Planilha%1").arg(m_planilhas.size() + 1);
    m_planilhas.push_back({n, {}, {}});
    return int(m_planilhas.size()) - 1;
}

// Checks every index before a cell is stored, so fluxoWorkbook can narrow rows and columns to 16
// bits without loss.
void PastaXls::confere(int planilha, int linha, int coluna) const {
    if (planilha < 0 || planilha >= int(m_planilhas.size()))
        throw ErroVorrelo(QStringLiteral("Planilha inexistente."));
    if (linha < 0 || linha >= MaxLinhas)
        throw ErroVorrelo(QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(MaxLinhas));
    if (coluna < 0 || coluna >= MaxColunas)
        throw ErroVorrelo(QStringLiteral("A planilha comporta no máximo %1 colunas.").arg(MaxColunas));
}

void PastaXls::texto(int planilha, int linha, int coluna, const QString& texto, Estilo estilo) {
    confere(planilha, linha, coluna);
    // An empty text becomes a blank cell with the same style, keeping empty strings out of the
    // SST.
    if (texto.isEmpty()) { vazia(planilha, linha, coluna, estilo); return; }
    QString t = texto.size() > MaxTexto ? texto.left(MaxTexto) : texto;
    // After cutting at MaxTexto a trailing high surrogate would be half a character, so it is
    // dropped too.
    if (t.size() == MaxTexto && t.back().isHighSurrogate()) t.chop(1);
    // Equal texts share one SST index, while m_totalTextos still counts each cell, since the SST
    // header carries both counts.
    auto it = m_indiceTexto.find(t);
    quint32 i;
    if (it == m_indiceTexto.end()) {
        i = quint32(m_textos.size());
        m_indiceTexto.insert(t, i);
        m_textos << t;
    } else {
        i = it.value();
    }
    ++m_totalTextos;
    // Brace initialisation sets the union's first member; sst is assigned afterwards to hold the
    // index.
    Celula c{quint32(linha), quint16(coluna), 0, quint8(estilo), {}};
    c.sst = i;
    m_planilhas[size_t(planilha)].celulas.push_back(c);
}

void PastaXls::numero(int planilha, int linha, int coluna, double valor, Estilo estilo) {
    confere(planilha, linha, coluna);
    Celula c{quint32(linha), quint16(coluna), 1, quint8(estilo), {}};
    c.numero = valor;
    m_planilhas[size_t(planilha)].celulas.push_back(c);
}

void PastaXls::vazia(int planilha, int linha, int coluna, Estilo estilo) {
    confere(planilha, linha, coluna);
    Celula c{quint32(linha), quint16(coluna), 2, quint8(estilo), {}};
    c.sst = 0;
    m_planilhas[size_t(planilha)].celulas.push_back(c);
}

// Row 0 only lets confere check the sheet and column. Widths are clamped to 1..255 characters, and
// a later call for the same column replaces the earlier width.
void PastaXls::larguraColuna(int planilha, int coluna, int caracteres) {
    confere(planilha, 0, coluna);
    m_planilhas[size_t(planilha)].larguras.insert(coluna, std::clamp(caracteres, 1, 255));
}

QByteArray PastaXls::fluxoWorkbook() const {
    Saida o;
    // ---- workbook globals
    o.registro(BOF, bof(0x0005));
    { Saida d; d.u16(1200); o.registro(CODEPAGE, d.b); }   // UTF-16 strings
    {
        Saida d;
        d.u16(0); d.u16(0); d.u16(0x3A98); d.u16(0x2328);
        d.u16(0x0038);   // scroll bars and sheet tabs shown
        d.u16(0); d.u16(0); d.u16(1); d.u16(0x0258);
        o.registro(WINDOW1, d.b);
    }
    { Saida d; d.u16(0); o.registro(DATEMODE, d.b); }
    // Fonts 0-3 (index 4 is never used by readers), then 5: bold, 6: bold title.
    for (int i = 0; i < 4; ++i) o.registro(FONT, fonte(200, false));
    // Index 5, 10 pt bold, serves bordered bold cells; index 6, 12 pt bold, the title.
    o.registro(FONT, fonte(200, true));
    o.registro(FONT, fonte(240, true));
    // Fifteen style formats take indexes 0 to 14, so the cell formats below land on 15 to 18,
    // matching XfPadrao to XfBordaNegrito.
    for (int i = 0; i < 15; ++i) o.registro(XF, xf(0, true, i == 0 ? 0x00 : 0xF4, false));
    o.registro(XF, xf(0, false, 0x00, false));        // 15: default cell format
    o.registro(XF, xf(6, false, 0x08, false));        // 16: title
    o.registro(XF, xf(0, false, 0x20, true));         // 17: bordered
    o.registro(XF, xf(5, false, 0x28, true));         // 18: bordered, bold
    { Saida d; d.u16(0x8000); d.u8(0); d.u8(0xFF); o.registro(STYLE, d.b); }   // "Normal"
    std::vector<int> posicoes;
    for (const Planilha& p : m_planilhas) {
        Saida d;
        d.u32(0);        // patched below with the sheet's position
        d.u8(0);         // visible
        d.u8(0);         // worksheet
        d.bytes(textoCurto(p.nome));
        // Skips the record's 4-byte header so the position points at the zero placeholder written
        // first in the data.
        posicoes.push_back(o.tamanho() + 4);
        o.registro(BOUNDSHEET, d.b);
    }
    // The SST follows the BOUNDSHEETs and comes before the globals' EOF.
    escreveSst(o, m_textos, m_totalTextos);
    o.registro(EOF_, {});

    // ---- worksheets
    for (size_t n = 0; n < m_planilhas.size(); ++n) {
        const Planilha& p = m_planilhas[n];
        // Patches the placeholder with the stream offset of this sheet's BOF.
        o.poe32(posicoes[n], quint32(o.tamanho()));
        // Sorting a copy keeps the method const; being stable, the sort keeps insertion order
        // among cells at one place, which is what lets the loop below keep the one written last.
        std::vector<Celula> cel = p.celulas;
        std::stable_sort(cel.begin(), cel.end(), [](const Celula& a, const Celula& b) {
            return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
        });
        // the last of two cells at the same place wins
        std::vector<Celula> unicas;
        unicas.reserve(cel.size());
        for (const Celula& c : cel) {
            if (!unicas.empty() && unicas.back().linha == c.linha && unicas.back().coluna == c.coluna) unicas.back() = c;
            else unicas.push_back(c);
        }
        quint32 ultimaLinha = 0;
        quint16 ultimaColuna = 0;
        for (const Celula& c : unicas) {
            ultimaLinha = std::max(ultimaLinha, c.linha);
            ultimaColuna = std::max(ultimaColuna, c.coluna);
        }
        o.registro(BOF, bof(0x0010));
        {
            Saida d;
            d.u32(0);
            // DIMENSIONS holds the first unused row and column; an empty sheet writes zero for
            // both.
            d.u32(unicas.empty() ? 0 : ultimaLinha + 1);
            d.u16(0);
            d.u16(unicas.empty() ? 0 : quint16(ultimaColuna + 1));
            d.u16(0);
            o.registro(DIMENSIONS, d.b);
        }
        QList<int> colunas = p.larguras.keys();
        std::sort(colunas.begin(), colunas.end());
        for (int c : colunas) {
            Saida d;
            d.u16(quint16(c)); d.u16(quint16(c));
            // Width in 1/256 of a character with one character added: 10 characters give 11 * 256
            // = 2816; the result is capped at 255 * 256.
            d.u16(quint16(std::min(255 * 256, (p.larguras.value(c) + 1) * 256)));
            d.u16(XfPadrao); d.u16(0); d.u16(0);
            o.registro(COLINFO, d.b);
        }
        // Blocks of up to 32 rows: their ROW records, then their cells.
        size_t i = 0;
        // Each block covers 32 rows from its first remaining row: rows 0, 5 and 40 give one block
        // of rows 0 and 5, then one of row 40.
        while (i < unicas.size()) {
            const quint32 primeira = unicas[i].linha;
            size_t fim = i;
            while (fim < unicas.size() && unicas[fim].linha < primeira + 32) ++fim;
            size_t k = i;
            while (k < fim) {
                const quint32 l = unicas[k].linha;
                quint16 cmin = unicas[k].coluna, cmax = unicas[k].coluna;
                // Cells are sorted, so the last column seen in a row is its largest; ROW stores
                // the column past it.
                while (k < fim && unicas[k].linha == l) { cmax = unicas[k].coluna; ++k; }
                Saida d;
                d.u16(quint16(l)); d.u16(cmin); d.u16(quint16(cmax + 1));
                d.u16(0x00FF); d.u16(0); d.u16(0);
                d.u32(0x000F0100);
                o.registro(ROW, d.b);
            }
            // The block's cells follow all its ROW records, in row then column order.
            for (k = i; k < fim; ++k) {
                const Celula& c = unicas[k];
                Saida d;
                d.u16(quint16(c.linha)); d.u16(c.coluna); d.u16(xfDe(c.estilo));
                // tipo picks the record: LABELSST with the SST index, NUMBER with the 8-byte
                // double, or BLANK with only row, column and format.
                if (c.tipo == 0) { d.u32(c.sst); o.registro(LABELSST, d.b); }
                else if (c.tipo == 1) { d.f64(c.numero); o.registro(NUMBER, d.b); }
                else o.registro(BLANK, d.b);
            }
            i = fim;
        }
        {
            Saida d;
            d.u16(n == 0 ? 0x06B6 : 0x00B6);   // grid, headers, zeros; the first sheet selected and shown
            d.u16(0); d.u16(0);
            d.u32(64);
            d.u16(0); d.u16(0);
            d.u32(0);
            o.registro(WINDOW2, d.b);
        }
        o.registro(EOF_, {});
    }
    return o.b;
}

QByteArray PastaXls::conteudo() const {
    // A workbook without sheets is refused before any encoding.
    if (m_planilhas.empty()) throw ErroVorrelo(QStringLiteral("A pasta de trabalho não tem planilhas."));
    return arquivoComposto(fluxoWorkbook(), QStringLiteral("Workbook"));
}

void PastaXls::grava(const QString& arquivo) const {
    const QByteArray dados = conteudo();
    QSaveFile f(arquivo);
    // Without the direct-write fallback, open fails instead of writing straight into the target
    // when no temporary file can be made, so the target changes only on commit.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) throw ErroVorrelo(f.errorString());
    // A short write discards the temporary file so nothing partial is renamed; the error text is
    // read before cancelWriting.
    if (f.write(dados) != dados.size()) {
        const QString erro = f.errorString();
        f.cancelWriting();
        throw ErroVorrelo(erro);
    }
    if (!f.commit()) throw ErroVorrelo(f.errorString());
}

// ---------------------------------------------------------------------------------------------
QByteArray arquivoComposto(const QByteArray& fluxoOriginal, const QString& nomeFluxo) {
    constexpr quint32 FREESECT = 0xFFFFFFFF, ENDOFCHAIN = 0xFFFFFFFE, FATSECT = 0xFFFFFFFD, DIFSECT = 0xFFFFFFFC,
                      NOSTREAM = 0xFFFFFFFF;
    constexpr int Setor = 512;
    QByteArray fluxo = fluxoOriginal;
    if (fluxo.size() < 4096) fluxo.append(QByteArray(4096 - fluxo.size(), '\0'));
    // Sectors needed for the stream, rounding up: 5,000 bytes take 10.
    const quint32 w = quint32((fluxo.size() + Setor - 1) / Setor);
    const quint32 dir = 1;
    quint32 f = 1, x = 0;
    // The FAT must also map its own sectors and the DIFAT ones, so both counts are recomputed
    // until stable; a FAT sector holds 128 entries, the header lists 109 FAT sectors and a DIFAT
    // sector 127. With w = 10 the total is 12, so f = 1 and x = 0 at once.
    for (;;) {
        const quint32 total = w + dir + f + x;
        const quint32 nf = (total + 127) / 128;
        const quint32 nx = nf > 109 ? (nf - 109 + 126) / 127 : 0;
        if (nf == f && nx == x) break;
        f = nf;
        x = nx;
    }
    // Sector layout: the stream from 0 to w - 1, then the directory, the FAT sectors and the DIFAT
    // sectors.
    const quint32 setorDir = w, primeiroFat = w + dir, primeiroDifat = w + dir + f;
    const quint32 total = w + dir + f + x;

    std::vector<quint32> fat(size_t(f) * 128, FREESECT);
    // The stream's sectors form one chain, each pointing to the next.
    for (quint32 i = 0; i < w; ++i) fat[i] = (i + 1 < w) ? i + 1 : ENDOFCHAIN;
    // The directory fits one sector: four 128-byte entries.
    fat[setorDir] = ENDOFCHAIN;
    for (quint32 i = 0; i < f; ++i) fat[primeiroFat + i] = FATSECT;
    for (quint32 i = 0; i < x; ++i) fat[primeiroDifat + i] = DIFSECT;
    Q_ASSERT(total <= fat.size());

    Saida o;
    o.b.reserve(int(Setor * (1 + total)));
    // header
    o.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    o.bytes(QByteArray(16, '\0'));
    // Minor version, major version 3, the byte-order mark, sector shift 9 (512 bytes) and mini
    // sector shift 6 (64 bytes).
    o.u16(0x003E); o.u16(0x0003); o.u16(0xFFFE); o.u16(0x0009); o.u16(0x0006);
    o.bytes(QByteArray(6, '\0'));
    o.u32(0);                 // directory sectors (always 0 in version 3)
    o.u32(f);
    o.u32(setorDir);
    o.u32(0);
    // Mini stream cutoff.
    o.u32(4096);
    // No mini FAT: its start is ENDOFCHAIN and its sector count 0.
    o.u32(ENDOFCHAIN); o.u32(0);
    o.u32(x ? primeiroDifat : ENDOFCHAIN);
    o.u32(x);
    // The header itself lists the first 109 FAT sectors; unused slots hold FREESECT.
    for (quint32 i = 0; i < 109; ++i) o.u32(i < f ? primeiroFat + i : FREESECT);
    // the stream
    o.bytes(fluxo);
    // Pads the last stream sector so the directory starts on a sector boundary.
    if (fluxo.size() % Setor) o.bytes(QByteArray(Setor - fluxo.size() % Setor, '\0'));
    // directory: root entry, the stream, two unused entries
    auto entrada = [&](const QString& nome, quint8 tipo, quint32 filho, quint32 inicio, quint32 tamanho) {
        QByteArray n(64, '\0');
        const QString curto = nome.left(31);
        for (int i = 0; i < curto.size(); ++i) {
            n[2 * i] = char(quint8(curto.at(i).unicode()));
            n[2 * i + 1] = char(quint8(curto.at(i).unicode() >> 8));
        }
        o.bytes(n);
        // Name length in bytes with the terminating null: Workbook gives (8 + 1) * 2 = 18; unused
        // entries write 0.
        o.u16(nome.isEmpty() ? 0 : quint16((curto.size() + 1) * 2));
        o.u8(tipo);
        o.u8(tipo ? 1 : 0);    // black
        o.u32(NOSTREAM); o.u32(NOSTREAM); o.u32(filho);
        o.bytes(QByteArray(16, '\0'));
        o.u32(0);
        o.bytes(QByteArray(16, '\0'));
        o.u32(inicio);
        o.u32(tamanho); o.u32(0);
    };
    // The root's child is entry 1, the only stream, which starts at sector 0; with no mini stream
    // the root has no start sector.
    entrada(QStringLiteral("Root Entry"), 5, 1, ENDOFCHAIN, 0);
    entrada(nomeFluxo, 2, NOSTREAM, 0, quint32(fluxo.size()));
    entrada(QString(), 0, NOSTREAM, 0, 0);
    entrada(QString(), 0, NOSTREAM, 0, 0);
    // FAT
    for (quint32 v : fat) o.u32(v);
    // DIFAT: the FAT sectors past the 109 of the header, 127 a sector, chained by the last entry
    for (quint32 s = 0; s < x; ++s) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 i = 109 + s * 127 + k;
            o.u32(i < f ? primeiroFat + i : FREESECT);
        }
        // The last slot chains to the next DIFAT sector; the last one ends with ENDOFCHAIN.
        o.u32(s + 1 < x ? primeiroDifat + s + 1 : ENDOFCHAIN);
    }
    return o.b;
}

}  // namespace Relatorios
