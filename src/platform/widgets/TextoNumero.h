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

// Reads typed text into a Decimal; "" answers false with vazio = true; "-" and "," read as 0.
inline bool le(const QString& texto, Decimal* valor, bool* vazio = nullptr) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (vazio)
        *vazio = t.isEmpty();
    if (t.isEmpty())
        return false;
    if (t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-."))
        t = QStringLiteral("0");
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    else if (t.startsWith(QLatin1String("-.")))
        t.insert(1, QLatin1Char('0'));
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c.isDigit() || c == QLatin1Char('.') || (c == QLatin1Char('-') && i == 0)))
            return false;
    }
    try {
        *valor = Decimal::deTexto(t);
        return true;
    } catch (...) {
        return false;
    }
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
