/*
 * Answers a report's requests for rows and values from an in-memory table. Row counts and field
 * lookups go through the table only when one is set, and the row count also needs it to be open.
 * Text comes either from the shared formatter or, when no format is given, from the table's own
 * display text. posiciona moves the table's cursor so that code reading "the current row" sees the
 * row being printed. ehNumero sorts values into those that print as numbers and those that don't.
 */
#include "FonteDados.h"

#include "platform/dataset/Decimal.h"
#include "platform/dataset/Formatos.h"
#include "platform/dataset/TabelaMemoria.h"

namespace Relatorios {

QString FonteDados::texto(int linha, int campo, const QString& formato) const {
    return Formatos::formataValor(valor(linha, campo), formato);
}

int FonteTabela::contaLinhas() const {
    // A missing or closed table reports zero rows, so a report over it prints no data rows.
    return m_tabela && m_tabela->aberta() ? m_tabela->contaRegistros() : 0;
}

int FonteTabela::indiceCampo(QStringView nome) const {
    return m_tabela ? m_tabela->indiceCampo(nome) : -1;
}

QVariant FonteTabela::valor(int linha, int campo) const {
    return m_tabela->valorEm(linha, campo);
}

QString FonteTabela::texto(int linha, int campo, const QString& formato) const {
    // With no format, the field's own display text is used, so it matches what the table shows
    // elsewhere.
    if (formato.isEmpty()) return m_tabela->textoExibicaoEm(linha, campo);
    return Formatos::formataValor(m_tabela->valorEm(linha, campo), formato);
}

void FonteTabela::posiciona(int linha) const {
    // Moves only for an index inside the visible rows, and only when the cursor is elsewhere, so
    // repeated calls for the same row do not move it again.
    if (m_tabela && linha >= 0 && linha < contaLinhas() && m_tabela->linhaAtual() != linha) m_tabela->vaiPara(linha);
}

bool ehNumero(const QVariant& v) {
    // Invalid and null values are never numbers, so a null in a numeric field is not treated as a
    // figure.
    if (!v.isValid() || v.isNull()) return false;
    // Decimal is checked by its meta type before the switch because it is not one of the built-in
    // type ids listed below.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return true;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace Relatorios
