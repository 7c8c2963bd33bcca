#pragma once
// What the five movement documents (orders, entries, requisitions, exits, losses) share on the
// server: the list filter and period, the item table, the material check and the items that draw
// stock from a lot (exits and losses).
#include "server/eventos/Apoio.h"
#include "server/eventos/Estoque.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace servidor::documentos {

// Appends the list filter: " AND <colunaNumero> = ?" for a number, " AND MAIUSCULAS(<colunaNome>) LIKE ?"
// for the beginning of a name.
void aplicaFiltro(const Contexto& ctx, apoio::Sql& s, const char* colunaNumero, const char* colunaNome);
// Appends the period of "Data1" and "Data2" (each end inclusive, an empty one leaves that side open).
void aplicaPeriodo(const Contexto& ctx, apoio::Sql& s, const char* colunaData);
// The document number of "ConsultaDetail" and of the note rows (-1 when the filter is not a number).
qint64 numeroDoFiltro(const Contexto& ctx);

// The item rows sent as "TabelaDet" (an empty table when none came).
std::unique_ptr<TabelaMemoria> itens(const Contexto& ctx);
// Calls f for every item row (the table positioned on it).
template <class F>
void paraCadaItem(TabelaMemoria& t, F&& f)
{
    if (!t.aberta())
        return;
    t.primeiro();
    while (!t.eof()) {
        f(t);
        t.proximo();
    }
}

// An item's material: required, refused with the picker's text when missing.
qint64 materialDoItem(const TabelaMemoria& t, QStringView campo);
// An item's quantity: above 0 and within the edits' limit.
Decimal quantidadeDoItem(const TabelaMemoria& t, QStringView campo);
// A unit value: 0 or more, within the limit; empty reads as 0.
Decimal valorDoItem(const TabelaMemoria& t, QStringView campo);
// Recusa("Material 000042 não cadastrado.") unless the material is live.
void exigeMaterial(Conexao& c, qint64 numMaterial);

// ---- exits and losses: items that draw a quantity from a lot ----
struct ItemBaixa {
    qint64 lote = 0;
    std::optional<qint64> material;   // as sent; the lot's material when absent
    Decimal quantidade;
};
struct TextosBaixa {
    QString duplicado;        // "Este item/lote já foi incluído nesta nota de saída."
    QString antesDaEntrada;   // "A data da saída não pode ser anterior à primeira entrada ..., que foi em "
};
// Reads and checks the items (lot, quantity, no lot twice). `colunaQtd`/`colunaLote`: T17_ or T19_.
std::vector<ItemBaixa> leItensBaixa(TabelaMemoria& t, QStringView colunaQtd, QStringView colunaLote,
                                    const TextosBaixa& textos);
// Inside the write transaction: checks each item's lot (live, of the item's material, first entry not
// after `data`) and inserts the item rows with `sqlInsercao` (?1 document, ?2 lot, ?3 quantity).
// Answers what the document draws from each lot.
std::map<qint64, Decimal> gravaItensBaixa(Conexao& c, qint64 documento, const QDate& data,
                                         const std::vector<ItemBaixa>& itens, const char* sqlInsercao,
                                         const TextosBaixa& textos);

} // namespace servidor::documentos
