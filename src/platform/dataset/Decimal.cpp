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

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

} // namespace

namespace DecimalInterno {

// Reads a plain or exponent number ("-12.345", "1e3", "+.5") and rounds it half away from zero to 6 fraction
// digits. False when the text is not a number or does not fit.
bool escaladoDeAscii(const char* p, const char* fim, int64_t& saida)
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

    // The significant digits (the first 40 are plenty: an int64 holds 19): value = digitos * 10^exp10.
    char digitos[40];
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
    if (n == 0) { saida = 0; return true; }
    const long long exp10 = expoente - casasFrac + (total - n);
    long long deslocamento = exp10 + Decimal::Casas;   // scaled = digitos * 10^deslocamento
    int64_t v = 0;
    if (deslocamento >= 0) {
        for (int i = 0; i < n; ++i) {
            if (__builtin_mul_overflow(v, int64_t(10), &v) || __builtin_add_overflow(v, int64_t(digitos[i] - '0'), &v))
                return false;
        }
        for (long long i = 0; i < deslocamento; ++i)
            if (__builtin_mul_overflow(v, int64_t(10), &v)) return false;
    } else {
        long long manter = n + deslocamento;   // digits kept before the rounding point
        for (long long i = 0; i < manter; ++i) {
            if (__builtin_mul_overflow(v, int64_t(10), &v) || __builtin_add_overflow(v, int64_t(digitos[i] - '0'), &v))
                return false;
        }
        // Half away from zero: only the first dropped digit decides.
        if (manter >= 0 && manter < n && digitos[manter] >= '5') {
            if (__builtin_add_overflow(v, int64_t(1), &v)) return false;
        }
    }
    saida = negativo ? -v : v;
    return true;
}

// The shortest text of a double with up to 15 significant digits when the value is small enough for them to
// hold its 6 fraction digits (this drops the noise of binary arithmetic), the shortest exact form otherwise.
int textoDeDouble(double v, char* buf, int tamanho)
{
    static_assert(Decimal::Casas == 6, "15 significant digits hold the fraction digits below 10^9");
    if (std::fabs(v) < 1e9) {
        int n = std::snprintf(buf, size_t(tamanho), "%.15g", v);
        return n;
    }
    auto r = std::to_chars(buf, buf + tamanho, v);
    return int(r.ptr - buf);
}

} // namespace DecimalInterno

Decimal Decimal::deDouble(double v)
{
    if (!std::isfinite(v))
        throw ErroVorrelo(QStringLiteral("Valor numérico inválido."));
    char buf[64];
    int n = DecimalInterno::textoDeDouble(v, buf, sizeof buf);
    int64_t e = 0;
    if (!DecimalInterno::escaladoDeAscii(buf, buf + n, e))
        throw ErroVorrelo(QStringLiteral("O valor %1 está fora do intervalo aceito.").arg(QString::fromLatin1(buf, n)));
    return deEscalado(e);
}

Decimal Decimal::deInteiro(int64_t v)
{
    int64_t e = 0;
    if (__builtin_mul_overflow(v, Escala, &e))
        throw ErroVorrelo(QStringLiteral("O valor %1 está fora do intervalo aceito.").arg(v));
    return deEscalado(e);
}

Decimal Decimal::deTexto(QStringView texto)
{
    QStringView t = texto.trimmed();
    QByteArray a = t.toLatin1();
    int64_t e = 0;
    if (t.isEmpty() || !DecimalInterno::escaladoDeAscii(a.constData(), a.constData() + a.size(), e))
        throw ErroVorrelo(QStringLiteral("\"%1\" não é um número válido.").arg(texto.toString()));
    return deEscalado(e);
}

QString Decimal::paraTexto() const
{
    char buf[40];
    int n = DecimalInterno::escreveAscii(m_v, buf);
    return QString::fromLatin1(buf, n);
}

namespace DecimalInterno {
int escreveAscii(int64_t escalado, char* buf)
{
    // Magnitude as unsigned so that the most negative value works too.
    uint64_t a = escalado < 0 ? uint64_t(0) - uint64_t(escalado) : uint64_t(escalado);
    uint64_t inteiro = a / uint64_t(Decimal::Escala);
    uint64_t frac = a % uint64_t(Decimal::Escala);
    char* p = buf;
    if (escalado < 0) *p++ = '-';
    auto r = std::to_chars(p, p + 24, inteiro);
    p = r.ptr;
    if (frac) {
        *p++ = '.';
        char f[Decimal::Casas];
        for (int i = Decimal::Casas - 1; i >= 0; --i) { f[i] = char('0' + frac % 10); frac /= 10; }
        int casas = Decimal::Casas;
        while (casas > 0 && f[casas - 1] == '0') --casas;
        for (int i = 0; i < casas; ++i) *p++ = f[i];
    }
    return int(p - buf);
}
} // namespace DecimalInterno

void Decimal::registraConversoes()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.paraDouble(); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.paraTexto(); });
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal& d) {
            // Whole part, rounded half away from zero.
            int64_t v = d.escalado();
            int64_t q = v / Escala, r = v % Escala;
            if (r >= Escala / 2) ++q; else if (r <= -Escala / 2) --q;
            return qlonglong(q);
        });
        QMetaType::registerConverter<double, Decimal>([](const double& v) {
            try { return Decimal::deDouble(v); } catch (const ErroVorrelo&) { return Decimal(); }
        });
        QMetaType::registerConverter<qlonglong, Decimal>([](const qlonglong& v) {
            try { return Decimal::deInteiro(v); } catch (const ErroVorrelo&) { return Decimal(); }
        });
        QMetaType::registerConverter<int, Decimal>([](const int& v) { return Decimal::deInteiro(v); });
    });
}

namespace {
struct RegistroDecimal { RegistroDecimal() { Decimal::registraConversoes(); } };
const RegistroDecimal registroDecimal;
}
