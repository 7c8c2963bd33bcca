#pragma once
// Numbers as the user types them: "1234,5" or "1.234,5" (thousands "." and decimals ",").
#include "platform/dataset/Decimal.h"
#include "platform/dataset/Formatos.h"

#include <QRegularExpression>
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

// How a pasted text reads as a figure (leExibido).
enum class Leitura { Figura, NaoFigura, CasasDemais };

// Reads a figure as the boxes show it: "1.500" is one thousand five hundred, "1.500,43329" and
// "1500,5" read as shown, a "-" may lead; the thousands "." stand only between groups of three digits
// of the whole part. Nothing else may be in the text (blanks around it are the caller's to take off).
// A figure answers its plain form typed into a box ("1500,43329") in *plano, with decimals past
// `casas` left out when they are zeros ("1.500,4300" with 2 places: "1500,43"); *decimais holds the
// decimal places it would need.
inline Leitura leExibido(const QString& texto, int casas, QString* plano, int* decimais = nullptr) {
    static const QRegularExpression forma(QStringLiteral("^(-?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:(,)([0-9]*))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(4) == 0))
        return Leitura::NaoFigura;
    QString fracao = m.captured(4);
    while (fracao.size() > casas && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    if (decimais)
        *decimais = int(fracao.size());
    if (fracao.size() > casas)
        return Leitura::CasasDemais;
    QString r = m.captured(1) + m.captured(2).remove(QLatin1Char('.'));
    if (!m.captured(3).isEmpty() && casas > 0)
        r += QLatin1Char(',') + fracao;
    *plano = r;
    return Leitura::Figura;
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
