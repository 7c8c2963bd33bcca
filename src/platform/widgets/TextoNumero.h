#pragma once
// Numbers as the user types them: "1234,5" or "1.234,5" (thousands "." and decimals ",").
#include "platform/dataset/Decimal.h"
#include "platform/dataset/Formatos.h"

#include <QString>
#include <QVariant>

namespace TextoNumero {

// The plain form shown while editing: no thousands separators, `casas` decimals ("1234,50").
// casas < 0: every decimal the value holds (up to Decimal::Casas), trailing zeros dropped.
inline QString paraEdicao(const Decimal& valor, int casas) {
    if (casas < 0)
        return Formatos::formataNumero(valor, QStringLiteral("0.") + QString(Decimal::Casas, QLatin1Char('#')));
    if (casas == 0)
        return Formatos::formataNumero(valor, QStringLiteral("0"));
    return Formatos::formataNumero(valor, QStringLiteral("0.") + QString(casas, QLatin1Char('0')));
}

// Reads typed text into a Decimal, as every text of a figure is read (Formatos::leFigura: "1.234,5",
// "1234,5"; "72.982" is 72982); "" answers false with vazio = true; what typing passes through on its way
// to a figure reads as far as it goes ("-" and "," as 0, "12," as 12).
inline bool le(const QString& texto, Decimal* valor, bool* vazio = nullptr) {
    const QString t = texto.trimmed();
    if (vazio)
        *vazio = t.isEmpty();
    if (t.isEmpty())
        return false;
    if (t == QLatin1String("-") || t == QLatin1String(",") || t == QLatin1String("-,")) {
        *valor = Decimal();
        return true;
    }
    return Formatos::leFigura(t, valor);
}

// The value to write into a field of the given kind.
inline QVariant paraCampo(const Decimal& valor, TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Decimal:
        return QVariant::fromValue(valor);
    case TipoCampo::Inteiro: {
        const int64_t e = valor.escalado();
        const int64_t meio = Decimal::Escala / 2;
        return QVariant::fromValue<qint64>(e >= 0 ? (e + meio) / Decimal::Escala : -((-e + meio) / Decimal::Escala));
    }
    case TipoCampo::Texto:
        return Formatos::formataNumero(valor, QString());
    default:
        return valor.paraDouble();
    }
}

// A field value as a Decimal (null answers false).
inline bool deCampo(const QVariant& v, Decimal* valor) {
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        *valor = v.value<Decimal>();
        return true;
    }
    bool ok = false;
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        *valor = Decimal::deDouble(v.toDouble());
        return true;
    }
    if (v.metaType().id() == QMetaType::QString)
        return Formatos::leFigura(v.toString(), valor);   // a text field holds the figure as it is shown
    const qlonglong i = v.toLongLong(&ok);
    if (ok) {
        *valor = Decimal::deInteiro(i);
        return true;
    }
    const double d = v.toDouble(&ok);
    if (ok)
        *valor = Decimal::deDouble(d);
    return ok;
}

} // namespace TextoNumero
