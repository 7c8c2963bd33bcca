#pragma once
// Exact decimal value with 6 fraction digits: a 64-bit integer scaled by 1,000,000 (whole parts up
// to 9,223,372,036,854). Six digits keep every figure the server writes and the five decimal places
// the settings allow.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <compare>

class Decimal {
public:
    static constexpr int Casas = 6;
    static constexpr int64_t Escala = 1000000;

    constexpr Decimal() = default;
    static constexpr Decimal deEscalado(int64_t escalado) { Decimal d; d.m_v = escalado; return d; }
    // Throws ErroVorrelo when the whole number is beyond the range.
    static Decimal deInteiro(int64_t v);
    // Rounds half away from zero to 6 fraction digits.
    static Decimal deDouble(double v);
    // Parses "1234.5", "-0.125", "1e3" (JSON number text); throws ErroVorrelo when it is not a number.
    static Decimal deTexto(QStringView texto);
    // Registers the QVariant conversions Decimal <-> double, qlonglong, QString (done once; the table does it too).
    static void registraConversoes();

    constexpr int64_t escalado() const { return m_v; }
    double paraDouble() const { return double(m_v) / double(Escala); }
    // Shortest plain form with "." ("12.5", "-3", "0.0001"), as JSON writes it.
    QString paraTexto() const;

    Decimal operator+(Decimal o) const { return deEscalado(m_v + o.m_v); }
    Decimal operator-(Decimal o) const { return deEscalado(m_v - o.m_v); }
    Decimal operator-() const { return deEscalado(-m_v); }
    Decimal& operator+=(Decimal o) { m_v += o.m_v; return *this; }
    Decimal& operator-=(Decimal o) { m_v -= o.m_v; return *this; }
    constexpr auto operator<=>(const Decimal&) const = default;

private:
    int64_t m_v = 0;
};
Q_DECLARE_TYPEINFO(Decimal, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Decimal)
