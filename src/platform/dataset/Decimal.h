#pragma once
// Exact decimal value: a 128-bit integer scaled by 10^12 (whole parts up to 1.7 x 10^26).
//
// Figures as the server stores them (quantities, unit values, costs) have at most 6 fraction digits, and a
// value read from text, from a double or from JSON keeps 6, rounded half away from zero. Arithmetic keeps
// what it makes: the product of two figures (a line's quantity x unit value: up to 10^18 with 12 fraction
// digits) and any sum of such products are exact, so a total is rounded once, when it is shown.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <compare>

class QVariant;

class Decimal {
public:
    static constexpr int Casas = 6;                  // fraction digits of a stored figure
    static constexpr int64_t Escala = 1000000;       // 10^Casas
    static constexpr int CasasExatas = 12;           // fraction digits held

    constexpr Decimal() = default;
    // escalado / 10^6.
    static constexpr Decimal deEscalado(int64_t escalado) { return deBruto(__int128(escalado) * Escala); }
    static Decimal deInteiro(int64_t v);
    // Rounds half away from zero to 6 fraction digits; throws ErroVorrelo when not finite or beyond the range.
    static Decimal deDouble(double v);
    // Parses "1234.5", "-0.125", "1e3" (JSON number text), rounding half away from zero to 6 fraction digits;
    // throws ErroVorrelo when it is not a number or beyond the range.
    static Decimal deTexto(QStringView texto);
    // A variant's number: a Decimal, any integer, a double or float (as deDouble) or a text in the plain form
    // of paraTexto (as deTexto). Throws ErroVorrelo for anything else (null, NaN, 1e30, "abc").
    static Decimal deVariant(const QVariant& v);
    // Registers the QVariant conversions (done once; the table does it too): Decimal -> double, float,
    // qlonglong, QString (paraTexto), and double, float, int, uint, qlonglong, qulonglong, QString -> Decimal
    // (as deVariant). A conversion to Decimal that fails answers false (QVariant::convert) and leaves 0
    // (QVariant::value): where a failure must not pass for 0, use deVariant.
    static void registraConversoes();

    // The value at 6 fraction digits (rounded half away from zero) scaled by 10^6; throws ErroVorrelo when that
    // does not fit 64 bits (whole parts past 9,223,372,036,854).
    int64_t escalado() const;
    double paraDouble() const;   // the double nearest to the value
    // Shortest plain form with "." ("12.5", "-3", "0.000000000001"), as JSON writes it.
    QString paraTexto() const;

    // Rounded half away from zero to `casas` fraction digits (0 to 12).
    Decimal arredondado(int casas) const;
    Decimal absoluto() const { return bruto() < 0 ? -*this : *this; }
    // The quotient at 12 fraction digits. When the division is not exact its last digit is made odd, so that
    // rounding the quotient again to 10 or fewer fraction digits gives the exact quotient rounded once.
    // Throws ErroVorrelo when the divisor is zero.
    Decimal dividido(const Decimal& divisor) const;

    // Sums and differences are exact; products are exact up to 12 fraction digits (always, for two figures
    // of 6) and rounded half away from zero beyond. A result past the range throws ErroVorrelo.
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
    friend constexpr std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return a.bruto() <=> b.bruto(); }

    // The held value scaled by 10^12: the dataset's own code (formats, JSON, sorting) works on it.
    constexpr __int128 bruto() const
    {
        return __int128((static_cast<unsigned __int128>(static_cast<uint64_t>(m_hi)) << 64) | m_lo);
    }
    static constexpr Decimal deBruto(__int128 v)
    {
        Decimal d;
        d.m_lo = static_cast<uint64_t>(static_cast<unsigned __int128>(v));
        d.m_hi = static_cast<int64_t>(static_cast<uint64_t>(static_cast<unsigned __int128>(v) >> 64));
        return d;
    }

private:
    // Two 64-bit halves rather than one 128-bit integer: 8-byte alignment keeps the value inside a QVariant.
    uint64_t m_lo = 0;
    int64_t m_hi = 0;
};
Q_DECLARE_TYPEINFO(Decimal, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Decimal)
