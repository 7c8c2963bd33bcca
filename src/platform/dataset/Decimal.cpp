#include "Decimal.h"
#include "ErroVorrelo.h"
#include "Decimal_p.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr int64_t kE6 = Decimal::Escala;
constexpr int64_t kE12 = kE6 * kE6;
constexpr i128 kMaximo = i128(~u128(0) >> 1);   // 2^127 - 1; the range is symmetric: -kMaximo .. kMaximo
constexpr uint64_t kE19 = 10000000000000000000ull;

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void foraDoIntervalo()
{
    throw ErroVorrelo(QStringLiteral("O valor calculado está fora do intervalo aceito."));
}

Decimal confere(i128 v)
{
    if (v < -kMaximo)
        foraDoIntervalo();
    return Decimal::deBruto(v);
}

u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// A 256-bit unsigned number, four 64-bit limbs, least significant first.
struct U256 {
    uint64_t p[4] = {0, 0, 0, 0};
};

U256 multiplica(u128 a, u128 b)
{
    const uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
    const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0, p11 = u128(a1) * b1;
    U256 r;
    r.p[0] = uint64_t(p00);
    u128 meio = (p00 >> 64) + uint64_t(p01) + uint64_t(p10);
    r.p[1] = uint64_t(meio);
    u128 alto = (meio >> 64) + (p01 >> 64) + (p10 >> 64) + uint64_t(p11);
    r.p[2] = uint64_t(alto);
    r.p[3] = uint64_t((alto >> 64) + (p11 >> 64));
    return r;
}

// n / d, the remainder in `resto`.
U256 divide(const U256& n, uint64_t d, uint64_t& resto)
{
    U256 q;
    u128 r = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 atual = (r << 64) | n.p[i];
        q.p[i] = uint64_t(atual / d);
        r = atual % d;
    }
    resto = uint64_t(r);
    return q;
}

// n / d by shifts and subtractions (d > 0), the remainder in `resto`.
U256 divide(const U256& n, u128 d, u128& resto)
{
    U256 q;
    u128 r = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const bool transbordou = (r >> 127) != 0;   // r * 2 passes 128 bits: then it is past d for sure
        r = (r << 1) | ((n.p[bit / 64] >> (bit % 64)) & 1);
        if (transbordou || r >= d) {
            r -= d;
            q.p[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }
    resto = r;
    return q;
}

// The number when it fits 127 bits.
bool cabe(const U256& n, u128& saida)
{
    if (n.p[3] != 0 || n.p[2] != 0 || (n.p[1] >> 63) != 0)
        return false;
    saida = (u128(n.p[1]) << 64) | n.p[0];
    return true;
}

bool cabe64(i128 v, int64_t& saida)
{
    if (v < i128(INT64_MIN) || v > i128(INT64_MAX))
        return false;
    saida = int64_t(v);
    return true;
}

} // namespace

namespace DecimalInterno {

// Reads a plain or exponent number ("-12.345", "1e3", "+.5") and rounds it half away from zero to 6 fraction
// digits. False when the text is not a number or does not fit.
bool deAscii(const char* p, const char* fim, Decimal& saida)
{
    bool negativo = false;
    if (p < fim && (*p == '-' || *p == '+')) { negativo = (*p == '-'); ++p; }
    // Significant digits as written (without leading zeros) and the power of ten of the last one.
    const char* iniInt = p;
    while (p < fim && ehDigito(*p)) ++p;
    const char* fimInt = p;
    const char* iniFrac = p;
    const char* fimFrac = p;
    if (p < fim && *p == '.') {
        ++p;
        iniFrac = p;
        while (p < fim && ehDigito(*p)) ++p;
        fimFrac = p;
    }
    if (fimInt == iniInt && fimFrac == iniFrac) return false;   // no digit at all
    long long expoente = 0;
    if (p < fim && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNeg = false;
        if (p < fim && (*p == '-' || *p == '+')) { expNeg = (*p == '-'); ++p; }
        if (p >= fim || !ehDigito(*p)) return false;
        while (p < fim && ehDigito(*p)) {
            if (expoente < 100000) expoente = expoente * 10 + (*p - '0');
            ++p;
        }
        if (expNeg) expoente = -expoente;
    }
    if (p != fim) return false;

    // The significant digits (the first 48 are plenty: the range holds 33): value = digitos * 10^exp10.
    char digitos[48];
    int n = 0;
    long long total = 0;
    auto poe = [&](char c) {
        if (total == 0 && c == '0') return;   // leading zero
        if (n < int(sizeof digitos)) digitos[n++] = c;
        ++total;
    };
    const long long casasFrac = fimFrac - iniFrac;
    for (const char* q = iniInt; q < fimInt; ++q) poe(*q);
    for (const char* q = iniFrac; q < fimFrac; ++q) poe(*q);
    if (n == 0) { saida = Decimal(); return true; }
    const long long exp10 = expoente - casasFrac + (total - n);
    const long long deslocamento = exp10 + Decimal::Casas;   // value * 10^6 = digitos * 10^deslocamento
    const u128 limite = u128(kMaximo) / u128(kE6);           // the most that value * 10^6 may be
    u128 v = 0;
    auto soma = [&](u128 fator, u128 parcela) {
        return !__builtin_mul_overflow(v, fator, &v) && !__builtin_add_overflow(v, parcela, &v) && v <= limite;
    };
    if (deslocamento >= 0) {
        for (int i = 0; i < n; ++i)
            if (!soma(10, u128(digitos[i] - '0'))) return false;
        for (long long i = 0; i < deslocamento; ++i)
            if (!soma(10, 0)) return false;
    } else {
        const long long manter = n + deslocamento;   // digits kept before the rounding point
        for (long long i = 0; i < manter; ++i)
            if (!soma(10, u128(digitos[i] - '0'))) return false;
        // Half away from zero: only the first dropped digit decides.
        if (manter >= 0 && manter < n && digitos[manter] >= '5')
            if (!soma(1, 1)) return false;
    }
    const i128 bruto = i128(v) * kE6;
    saida = Decimal::deBruto(negativo ? -bruto : bruto);
    return true;
}

int escreveDigitos(u128 v, char* buf)
{
    if (v <= UINT64_MAX)
        return int(std::to_chars(buf, buf + 40, uint64_t(v)).ptr - buf);
    // Chunks of 19 digits: the high part, then the lower ones with their leading zeros.
    const uint64_t baixo = uint64_t(v % kE19);
    v /= kE19;
    int n = escreveDigitos(v, buf);
    char tmp[20];
    const int m = int(std::to_chars(tmp, tmp + sizeof tmp, baixo).ptr - tmp);
    for (int i = m; i < 19; ++i) buf[n++] = '0';
    for (int i = 0; i < m; ++i) buf[n++] = tmp[i];
    return n;
}

int escreveAscii(const Decimal& valor, char* buf)
{
    const i128 b = valor.bruto();
    const u128 a = magnitude(b);
    const u128 inteiro = a / u128(kE12);
    uint64_t frac = uint64_t(a % u128(kE12));
    char* p = buf;
    if (b < 0) *p++ = '-';
    p += escreveDigitos(inteiro, p);
    if (frac) {
        *p++ = '.';
        char f[Decimal::CasasExatas];
        for (int i = Decimal::CasasExatas - 1; i >= 0; --i) { f[i] = char('0' + frac % 10); frac /= 10; }
        int casas = Decimal::CasasExatas;
        while (casas > 0 && f[casas - 1] == '0') --casas;
        for (int i = 0; i < casas; ++i) *p++ = f[i];
    }
    return int(p - buf);
}

// The shortest text of a double with up to 15 significant digits when the value is small enough for them to
// hold its 6 fraction digits (this drops the noise of binary arithmetic), the shortest exact form otherwise.
int textoDeDouble(double v, char* buf, int tamanho)
{
    static_assert(Decimal::Casas == 6, "15 significant digits hold the fraction digits below 10^9");
    // to_chars writes as printf would in the C locale, whatever LC_NUMERIC the program runs under (a user's
    // pt_BR desktop would give "1,5" through printf, which no reader of data takes).
    auto r = std::fabs(v) < 1e9 ? std::to_chars(buf, buf + tamanho, v, std::chars_format::general, 15)
                                : std::to_chars(buf, buf + tamanho, v);
    return int(r.ptr - buf);
}

} // namespace DecimalInterno

Decimal Decimal::deDouble(double v)
{
    if (!std::isfinite(v))
        throw ErroVorrelo(QStringLiteral("Valor numérico inválido."));
    // The usual double: a figure of 6 fraction digits (as stored, or a sum of such), read at once. Below 10^9
    // the scaled value is exact to within 0.07, so one within a quarter of a whole number is that number, as
    // the text below would read it too; anything nearer a half goes the long way.
    if (std::fabs(v) < 1e9) {
        const double escalado = v * double(Escala);
        const double k = std::nearbyint(escalado);
        if (std::fabs(escalado - k) <= 0.25)
            return deEscalado(int64_t(k));
    }
    char buf[64];
    int n = DecimalInterno::textoDeDouble(v, buf, sizeof buf);
    Decimal d;
    if (!DecimalInterno::deAscii(buf, buf + n, d))
        throw ErroVorrelo(QStringLiteral("O valor %1 está fora do intervalo aceito.").arg(QString::fromLatin1(buf, n)));
    return d;
}

Decimal Decimal::deInteiro(int64_t v)
{
    return deBruto(i128(v) * kE12);
}

Decimal Decimal::deTexto(QStringView texto)
{
    QStringView t = texto.trimmed();
    QByteArray a = t.toLatin1();
    Decimal d;
    if (t.isEmpty() || !DecimalInterno::deAscii(a.constData(), a.constData() + a.size(), d))
        throw ErroVorrelo(QStringLiteral("\"%1\" não é um número válido.").arg(texto.toString()));
    return d;
}

int64_t Decimal::escalado() const
{
    int64_t e = 0;
    if (!cabe64(arredondado(Casas).bruto() / kE6, e))
        foraDoIntervalo();
    return e;
}

double Decimal::paraDouble() const
{
    const i128 b = bruto();
    int64_t e = 0;
    // A figure of 6 fraction digits whose scaled integer a double holds: one division, correctly rounded.
    if (b % kE6 == 0 && cabe64(b / kE6, e) && e < (int64_t(1) << 53) && e > -(int64_t(1) << 53))
        return double(e) / double(kE6);
    char buf[64];
    const int n = DecimalInterno::escreveAscii(*this, buf);
    double d = 0;
    std::from_chars(buf, buf + n, d);
    return d;
}

QString Decimal::paraTexto() const
{
    char buf[64];
    int n = DecimalInterno::escreveAscii(*this, buf);
    return QString::fromLatin1(buf, n);
}

Decimal Decimal::arredondado(int casas) const
{
    if (casas >= CasasExatas)
        return *this;
    i128 passo = 1;
    for (int i = casas < 0 ? 0 : casas; i < CasasExatas; ++i)
        passo *= 10;
    const i128 b = bruto();
    i128 q = b / passo;
    const i128 r = b % passo;
    if (2 * magnitude(r) >= u128(passo))
        q += b < 0 ? -1 : 1;
    i128 v = 0;
    if (__builtin_mul_overflow(q, passo, &v))
        foraDoIntervalo();
    return confere(v);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    i128 v = 0;
    if (__builtin_add_overflow(bruto(), o.bruto(), &v))
        foraDoIntervalo();
    return confere(v);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    i128 v = 0;
    if (__builtin_sub_overflow(bruto(), o.bruto(), &v))
        foraDoIntervalo();
    return confere(v);
}

Decimal Decimal::operator-() const
{
    return deBruto(-bruto());   // the range is symmetric
}

Decimal Decimal::operator*(const Decimal& o) const
{
    const i128 a = bruto(), b = o.bruto();
    // Two figures of at most 6 fraction digits: the product of their integers scaled by 10^6 is the product
    // scaled by 10^12, exactly.
    if (a % kE6 == 0 && b % kE6 == 0) {
        i128 v = 0;
        if (__builtin_mul_overflow(a / kE6, b / kE6, &v))
            foraDoIntervalo();
        return confere(v);
    }
    // Otherwise on 256 bits: |a| x |b| / 10^12, rounded half away from zero.
    uint64_t resto = 0;
    U256 q = divide(multiplica(magnitude(a), magnitude(b)), uint64_t(kE12), resto);
    u128 m = 0;
    if (!cabe(q, m))
        foraDoIntervalo();
    if (2 * u128(resto) >= u128(kE12))
        ++m;
    if (m > u128(kMaximo))
        foraDoIntervalo();
    return deBruto((a < 0) != (b < 0) ? -i128(m) : i128(m));
}

Decimal Decimal::dividido(const Decimal& divisor) const
{
    const i128 a = bruto(), b = divisor.bruto();
    if (b == 0)
        throw ErroVorrelo(QStringLiteral("Divisão por zero."));
    // A divisor of at most 6 fraction digits (a quantity) and 13 whole ones: |a| x 10^6 over its integer
    // scaled by 10^6, on 64-bit limbs; otherwise bit by bit. The quotient and whether it is exact are the same.
    const u128 mb = magnitude(b);
    bool exata = true;
    U256 q;
    if (mb % u128(kE6) == 0 && mb / u128(kE6) <= UINT64_MAX) {
        uint64_t resto = 0;
        q = divide(multiplica(magnitude(a), u128(kE6)), uint64_t(mb / u128(kE6)), resto);
        exata = resto == 0;
    } else {
        u128 resto = 0;
        q = divide(multiplica(magnitude(a), u128(kE12)), mb, resto);
        exata = resto == 0;
    }
    u128 m = 0;
    if (!cabe(q, m))
        foraDoIntervalo();
    if (!exata)
        m |= 1;   // rounding to odd: the digits dropped are never mistaken for a half
    return deBruto((a < 0) != (b < 0) ? -i128(m) : i128(m));
}

Decimal Decimal::deVariant(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return *static_cast<const Decimal*>(v.constData());
    switch (v.metaType().id()) {
    case QMetaType::Double: return deDouble(v.toDouble());
    case QMetaType::Float: return deDouble(double(v.toFloat()));
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::SChar: case QMetaType::Char:
        return deInteiro(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return deBruto(i128(v.toULongLong()) * kE12);
    case QMetaType::QString: return deTexto(v.toString());
    default: break;
    }
    throw ErroVorrelo(QStringLiteral("Valor numérico inválido."));
}

namespace {

// A conversion into Decimal that answers false, and leaves 0, when the value does not convert.
template <class De>
void registraParaDecimal()
{
    QMetaType::registerConverterFunction(
        [](const void* de, void* para) {
            Decimal& d = *static_cast<Decimal*>(para);
            try {
                d = Decimal::deVariant(QVariant::fromValue(*static_cast<const De*>(de)));
                return true;
            } catch (const ErroVorrelo&) {
                d = Decimal();
                return false;
            }
        },
        QMetaType::fromType<De>(), QMetaType::fromType<Decimal>());
}

} // namespace

void Decimal::registraConversoes()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.paraDouble(); });
        QMetaType::registerConverter<Decimal, float>([](const Decimal& d) { return float(d.paraDouble()); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.paraTexto(); });
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal& d) {
            // Whole part, rounded half away from zero (the nearest 64-bit number beyond that range).
            const i128 q = d.arredondado(0).bruto() / kE12;
            return qlonglong(q > i128(INT64_MAX) ? INT64_MAX : q < i128(INT64_MIN) ? INT64_MIN : int64_t(q));
        });
        registraParaDecimal<double>();
        registraParaDecimal<float>();
        registraParaDecimal<int>();
        registraParaDecimal<uint>();
        registraParaDecimal<qlonglong>();
        registraParaDecimal<qulonglong>();
        registraParaDecimal<QString>();
    });
}

namespace {
struct RegistroDecimal { RegistroDecimal() { Decimal::registraConversoes(); } };
const RegistroDecimal registroDecimal;
}
