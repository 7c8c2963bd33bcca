/*
 * Exports every record of an in-memory table to an .xls file: a title row, a bold bordered row of
 * field titles (the name when a title is empty), a blank row, then one row per record. When a
 * sheet reaches the row limit, a new sheet with the same headings continues. Column widths grow
 * over all sheets and are applied to each sheet before the file is written.
 */
#include "ExportaXls.h"

#include "EscritorXls.h"
#include "platform/dataset/Decimal.h"
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"
#include "platform/dataset/TabelaMemoria.h"

#include <algorithm>

namespace Relatorios {

void exportaXls(const TabelaMemoria& tabela, const QString& arquivo, const QString& titulo) {
    const QList<DefCampo>& campos = tabela.campos();
    if (campos.size() > PastaXls::MaxColunas)
        throw ErroVorrelo(QStringLiteral("A planilha comporta no máximo %1 colunas.").arg(PastaXls::MaxColunas));
    // A table that is not open exports only the headings.
    const int linhas = tabela.aberta() ? tabela.contaRegistros() : 0;
    const int nc = int(campos.size());

    PastaXls pasta;
    // Widths start at 8 characters, only grow, and are shared by all sheets.
    std::vector<int> larguras(size_t(nc), 8);
    int planilha = -1;
    int linhaPlanilha = 0;
    auto novaPlanilha = [&] {
        const int n = pasta.contaPlanilhas();
        planilha = pasta.adicionaPlanilha(n == 0 ? QStringLiteral("Relatório") : QStringLiteral("Relatório (%1)").arg(n + 1));
        pasta.texto(planilha, 0, 0, titulo, PastaXls::Estilo::Titulo);
        for (int c = 0; c < nc; ++c) {
            const QString legenda = campos[c].titulo.isEmpty() ? campos[c].nome : campos[c].titulo;
            pasta.texto(planilha, 1, c, legenda, PastaXls::Estilo::BordaNegrito);
            larguras[size_t(c)] = std::max(larguras[size_t(c)], int(legenda.size()));
        }
        linhaPlanilha = 3;   // row 2 stays blank
    };
    novaPlanilha();

    for (int r = 0; r < linhas; ++r) {
        // Row 65536 is past the last valid row, so the record moves to a new sheet, which restarts
        // at row 3.
        if (linhaPlanilha >= PastaXls::MaxLinhas) novaPlanilha();
        for (int c = 0; c < nc; ++c) {
            const QVariant v = tabela.valorEm(r, c);
            // Null or invalid values become bordered blank cells.
            if (!v.isValid() || v.isNull()) {
                pasta.vazia(planilha, linhaPlanilha, c);
                continue;
            }
            QString texto;
            switch (campos[c].tipo) {
            case TipoCampo::Inteiro:
            case TipoCampo::Float:
            case TipoCampo::Decimal: {
                double d;
                // Decimal values go through paraDouble, so the cell holds a double and may lose
                // precision.
                if (v.metaType() == QMetaType::fromType<Decimal>()) d = v.value<Decimal>().paraDouble();
                else d = v.toDouble();
                pasta.numero(planilha, linhaPlanilha, c, d);
                larguras[size_t(c)] = std::max(larguras[size_t(c)], 12);
                continue;
            }
            case TipoCampo::Data: texto = Formatos::formataData(v.toDate()); break;
            case TipoCampo::DataHora: texto = Formatos::formataDataHora(v.toDateTime()); break;
            case TipoCampo::Booleano: texto = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
            case TipoCampo::Texto: texto = v.toString(); break;
            }
            pasta.texto(planilha, linhaPlanilha, c, texto);
            // Texts widen a column by their length up to 60 characters; numbers reserve 12.
            larguras[size_t(c)] = std::max(larguras[size_t(c)], std::min(60, int(texto.size())));
        }
        ++linhaPlanilha;
    }
    for (int p = 0; p < pasta.contaPlanilhas(); ++p)
        for (int c = 0; c < nc; ++c) pasta.larguraColuna(p, c, larguras[size_t(c)] + 1);
    pasta.grava(arquivo);
}

}  // namespace Relatorios
