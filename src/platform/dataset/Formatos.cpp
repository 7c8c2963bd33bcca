/*
 * Turns numbers, decimals and dates into the text Brazilian users read, and reads typed figures
 * back. Each number is first made exact as a NumeroDecimal, which holds digits and a power of ten
 * with the sign kept apart; it can come from a Decimal, an integer, a double or plain text. A
 * format string is split at ';' into positive, negative and zero sections, the chosen section is
 * parsed into a Secao, and aplica rounds the digits once with arredonda and lays out sign, groups
 * and comma. Date formats map Delphi-style letters onto Qt's. Reading works the other way:
 * figuraEmAscii checks the Brazilian form and rewrites it as ASCII with '.' for Decimal's parser
 * or std::from_chars.
 */
#include "Formatos.h"
#include "Decimal.h"
#include "Decimal_p.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A number as its decimal digits: valor = digitos * 10^exp10 (digitos without leading zeros; "" is zero).
struct NumeroDecimal {
    bool negativo = false;
    std::string digitos;
    int exp10 = 0;
};

// v * 10^exp10, exactly.
NumeroDecimal deMagnitude(bool negativo, unsigned __int128 a, int exp10)
{
    NumeroDecimal n;
    n.negativo = negativo;
    n.exp10 = exp10;
    if (a == 0) return n;
    char buf[48];
    n.digitos.assign(buf, size_t(DecimalInterno::escreveDigitos(a, buf)));
    // Trailing zeros move into exp10, so digitos never ends in 0: 1200 at exp10 0 becomes "12" at
    // exp10 2. arredonda and simples rely on this.
    while (!n.digitos.empty() && n.digitos.back() == '0') { n.digitos.pop_back(); ++n.exp10; }
    return n;
}

NumeroDecimal deInteiro(int64_t v)
{
    // The magnitude is taken in unsigned 128 bits, so INT64_MIN, whose negation does not fit
    // int64_t, still comes out exact.
    return deMagnitude(v < 0, v < 0 ? (unsigned __int128)(0) - (unsigned __int128)(v) : (unsigned __int128)(v), 0);
}

// The exact value, whatever its size and fraction digits.
NumeroDecimal deDecimal(const Decimal& d)
{
    // bruto is the value times 10^12, so exp10 starts at -12: 1.5 has bruto 1500000000000, which
    // gives digits "15" and exp10 -1 once the zeros are stripped.
    const __int128 b = d.bruto();
    return deMagnitude(b < 0, b < 0 ? (unsigned __int128)(0) - (unsigned __int128)(b) : (unsigned __int128)(b),
                       -Decimal::CasasExatas);
}

// A double is read as the figure it stands for: at 6 fraction digits, as the table keeps a double it is given
// (15 significant digits below 10^9, which drops the noise of binary arithmetic; the double's own shortest
// form beyond). Past the range of a Decimal, its shortest form.
NumeroDecimal deDouble(double v)
{
    // Below 1e26 the double fits a Decimal, whose deDouble rounds it to 6 fraction digits; the
    // check also keeps deDouble's range error from being thrown here.
    if (std::fabs(v) < 1e26)
        return deDecimal(Decimal::deDouble(v));
    char buf[40];
    // Beyond that, the shortest scientific form of the magnitude is used: 1.5e30 gives "1.5e+30",
    // digits "15" and exp10 30 - (2 - 1) = 29, that is 15 x 10^29.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    std::string dig;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') dig += s[i];
    NumeroDecimal n;
    n.negativo = std::signbit(v);
    n.exp10 = std::atoi(s.c_str() + e + 1) - int(dig.size() - 1);
    while (!dig.empty() && dig.back() == '0') { dig.pop_back(); ++n.exp10; }
    n.digitos = dig;
    return n;
}

// A plain decimal text ("-1234.5", "0.000011", "81"; any number of digits) exactly; reading stops at
// anything else.
NumeroDecimal dePlano(QStringView t)
{
    NumeroDecimal n;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) { n.negativo = t[i] == u'-'; ++i; }
    bool ponto = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !ponto) { ponto = true; continue; }
        // Reading stops at the first other character, so "1e3" reads as 1 and a second '.' ends
        // the number.
        if (c < u'0' || c > u'9') break;
        // Leading zeros are not kept, but after the point each one still lowers exp10: "0.000011"
        // gives digits "11" and exp10 -6.
        if (!n.digitos.empty() || c != u'0') n.digitos += char(c);
        if (ponto) --n.exp10;
    }
    while (!n.digitos.empty() && n.digitos.back() == '0') { n.digitos.pop_back(); ++n.exp10; }
    return n;
}

// The value rounded half away from zero to `casas` fraction digits, as the digits of value * 10^casas.
std::string arredonda(const NumeroDecimal& n, int casas)
{
    if (n.digitos.empty()) return "0";
    // deslocamento is where the kept digits end relative to digitos: when positive, zeros are
    // appended; when negative, digits are dropped.
    int deslocamento = n.exp10 + casas;
    std::string r;
    if (deslocamento >= 0) {
        r = n.digitos + std::string(size_t(deslocamento), '0');
    } else {
        int manter = int(n.digitos.size()) + deslocamento;
        // When manter is negative the first dropped digit is a leading zero, so the result is 0:
        // "5" at exp10 -8 with 6 places gives "0", while at exp10 -7 manter is 0 and the 5 rounds
        // up to "1".
        if (manter < 0) return "0";
        r = n.digitos.substr(0, size_t(manter));
        // Only the first dropped digit decides: 5 or more rounds the magnitude up, which is half
        // away from zero because the sign is kept apart.
        bool sobe = n.digitos[size_t(manter)] >= '5';
        if (r.empty()) r = "0";
        if (sobe) {
            int i = int(r.size()) - 1;
            // A carry runs through trailing 9s and may add a digit: "999" rounded up becomes
            // "1000".
            while (i >= 0 && r[size_t(i)] == '9') { r[size_t(i)] = '0'; --i; }
            if (i < 0) r.insert(r.begin(), '1');
            else ++r[size_t(i)];
        }
    }
    // Leading zeros are dropped, but one digit is kept so that zero stays "0".
    size_t z = 0;
    while (z + 1 < r.size() && r[z] == '0') ++z;
    return r.substr(z);
}

// One section of a format: literal text before and after the digit placeholders.
struct Secao {
    QString prefixo, sufixo;
    // Each '0' before the point adds one: the whole part is padded with zeros to this many digits.
    int minInteiros = 0;
    // A ',' before the point in the format asks for '.' thousands groups in the output.
    bool milhar = false;
    // minFrac counts the fraction places up to the last '0' and maxFrac counts all of them, so
    // "0.#0" always shows 2; places past minFrac are shown only when not zero.
    int minFrac = 0;
    int maxFrac = 0;
    bool temDigitos = false;   // a section of literal text only ("zero") shows just that text
};

// Placeholders are Delphi-style: ',' asks for thousands and '.' marks the fraction, the reverse of
// what is shown.
bool ehMarca(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

Secao leSecao(const QString& f)
{
    Secao s;
    int i = 0;
    const int n = int(f.size());
    // Literal text (quoted or not) up to the next placeholder.
    auto leLiteral = [&](QString& destino, bool ateMarca) {
        while (i < n && !(ateMarca && ehMarca(f[i]))) {
            const QChar c = f[i];
            // Quoted text is copied without its quotes and may hold placeholder characters; an
            // unclosed quote runs to the end.
            if (c == u'"' || c == u'\'') {
                ++i;
                while (i < n && f[i] != c) destino += f[i++];
                ++i;
            } else {
                destino += c;
                ++i;
            }
        }
    };
    leLiteral(s.prefixo, true);
    bool fracao = false;
    // ',' after the point is ignored and '#' before it adds nothing: ",0.00" gives milhar,
    // minInteiros 1, minFrac 2 and maxFrac 2.
    while (i < n && ehMarca(f[i])) {
        const QChar c = f[i++];
        if (c == u'0' || c == u'#') s.temDigitos = true;
        if (c == u'.') fracao = true;
        else if (c == u',') { if (!fracao) s.milhar = true; }
        else if (c == u'0') { if (fracao) s.minFrac = ++s.maxFrac; else ++s.minInteiros; }
        else if (fracao) ++s.maxFrac;   // '#'
    }
    // The suffix takes the rest, placeholders included, so any that follow literal text are shown
    // as text.
    leLiteral(s.sufixo, false);
    return s;
}

QString aplica(const NumeroDecimal& n, const Secao& s, bool comSinal)
{
    if (!s.temDigitos) return s.prefixo + s.sufixo;
    // r is the rounded magnitude times 10^maxFrac: 1234.5 with ",0.00" gives "123450", which
    // splits into "1234" and "50".
    std::string r = arredonda(n, s.maxFrac);
    std::string inteiro, frac;
    if (int(r.size()) > s.maxFrac) {
        inteiro = r.substr(0, r.size() - size_t(s.maxFrac));
        frac = r.substr(r.size() - size_t(s.maxFrac));
    } else {
        // With fewer digits than places, the whole part is 0 and the fraction is padded on the
        // left: "5" at 2 places is 0,05.
        inteiro = "0";
        frac = std::string(size_t(s.maxFrac) - r.size(), '0') + r;
    }
    // zero is tested after rounding, so -0.001 shown at 2 places gets no minus sign.
    const bool zero = (r == "0");
    while (int(frac.size()) > s.minFrac && frac.back() == '0') frac.pop_back();
    // With no '0' before the point, a zero whole part is left out: 0.5 with "#.##" gives ",5".
    if (inteiro == "0" && s.minInteiros == 0) inteiro.clear();
    while (int(inteiro.size()) < s.minInteiros) inteiro.insert(inteiro.begin(), '0');
    QString out;
    // The minus goes before the prefix; the negative and zero sections pass comSinal false and
    // show only their own text.
    if (comSinal && n.negativo && !zero) out += u'-';
    out += s.prefixo;
    if (s.milhar && inteiro.size() > 3) {
        // The first group takes the leftover 1 to 3 digits: "1234567" has 7 digits, so the first
        // group is 1 and the result is "1.234.567".
        int primeiro = int(inteiro.size()) % 3;
        if (primeiro == 0) primeiro = 3;
        for (int i = 0; i < int(inteiro.size()); ++i) {
            if (i == primeiro || (i > primeiro && (i - primeiro) % 3 == 0)) out += u'.';
            out += QLatin1Char(inteiro[size_t(i)]);
        }
    } else {
        out += QLatin1String(inteiro.data(), qsizetype(inteiro.size()));
    }
    if (!frac.empty()) {
        out += u',';
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    // When both parts are empty, as for zero with "#", a 0 is still shown.
    if (inteiro.empty() && frac.empty()) out += u'0';
    out += s.sufixo;
    return out;
}

// Plain shortest form with "," (no thousands).
QString simples(const NumeroDecimal& n)
{
    if (n.digitos.empty()) return QStringLiteral("0");
    QString out;
    if (n.negativo) out += u'-';
    const int nd = int(n.digitos.size());
    const int pontoEm = nd + n.exp10;   // digits before the decimal comma
    // An exponent is used past 21 whole digits or more than 6 zeros after the comma, with one
    // digit before the comma: 1.5e30 becomes "1,5E+30" and 10^-12 becomes "1E-12".
    if (pontoEm > 21 || pontoEm < -6) {
        out += QLatin1Char(n.digitos[0]);
        if (nd > 1) { out += u','; out += QLatin1String(n.digitos.data() + 1, nd - 1); }
        out += QStringLiteral("E%1%2").arg(pontoEm - 1 >= 0 ? "+" : "-").arg(std::abs(pontoEm - 1));
        return out;
    }
    if (pontoEm <= 0) {
        out += QStringLiteral("0,");
        out += QString(-pontoEm, u'0');
        out += QLatin1String(n.digitos.data(), nd);
    } else if (pontoEm >= nd) {
        out += QLatin1String(n.digitos.data(), nd);
        out += QString(pontoEm - nd, u'0');
    } else {
        out += QLatin1String(n.digitos.data(), pontoEm);
        out += u',';
        out += QLatin1String(n.digitos.data() + pontoEm, nd - pontoEm);
    }
    return out;
}

QStringList secoes(const QString& formato)
{
    QStringList r;
    QString atual;
    QChar aspas;
    for (QChar c : formato) {
        // Quotes stay in the section text for leSecao to strip, and a ';' inside them does not
        // split.
        if (!aspas.isNull()) { if (c == aspas) aspas = QChar(); atual += c; continue; }
        if (c == u'"' || c == u'\'') { aspas = c; atual += c; continue; }
        if (c == u';') { r << atual; atual.clear(); continue; }
        atual += c;
    }
    r << atual;
    return r;
}

QString formata(const NumeroDecimal& n, const QString& formato)
{
    if (formato.isEmpty()) return simples(n);
    const QStringList sec = secoes(formato);
    const bool ehZero = n.digitos.empty();
    // Exact zero takes the third section and a negative the second, when given and not empty. A
    // value that only rounds to zero is not exact zero and stays with its sign's section.
    if (ehZero && sec.size() >= 3 && !sec[2].isEmpty()) return aplica(n, leSecao(sec[2]), false);
    if (n.negativo && !ehZero && sec.size() >= 2 && !sec[1].isEmpty()) return aplica(n, leSecao(sec[1]), false);
    return aplica(n, leSecao(sec[0]), true);
}

// Delphi-style date format ("dd/mm/yyyy hh:nn:ss") to a Qt one.
QString formatoQtDeData(const QString& f)
{
    QString r;
    bool aposHora = false;
    // The format is read in runs of one letter, case aside: "dd/mm/yyyy hh:nn:ss" becomes
    // "dd'/'MM'/'yyyy' 'HH':'mm':'ss".
    for (int i = 0; i < f.size();) {
        QChar c = f[i].toLower();
        int j = i;
        while (j < f.size() && f[j].toLower() == c) ++j;
        const int n = j - i;
        if (c == u'd') { r += QString(n, u'd'); aposHora = false; }
        else if (c == u'y') { r += QString(n, u'y'); aposHora = false; }
        else if (c == u'm') { r += QString(qMin(n, 4), aposHora ? u'm' : u'M'); aposHora = false; }
        else if (c == u'h') { r += QString(n, u'H'); aposHora = true; }
        else if (c == u'n') { r += QString(n, u'm'); aposHora = false; }
        else if (c == u's') { r += QString(n, u's'); aposHora = false; }
        else if (c == u'z') { r += QStringLiteral("zzz"); }
        else if (c == u'"' || c == u'\'') {
            // Quoted text ends at the same quote and is re-quoted in Qt's single quotes with '
            // doubled; an unclosed quote takes the rest.
            int k = i + 1;
            QString lit;
            while (k < f.size() && f[k] != f[i]) lit += f[k++];
            r += u'\'' + lit.replace(u'\'', QStringLiteral("''")) + u'\'';
            i = k + 1;
            continue;
        } else {
            // Anything else is quoted so that Qt does not read letters in it as fields.
            QString lit = f.mid(i, n);
            r += u'\'' + lit.replace(u'\'', QStringLiteral("''")) + u'\'';
        }
        i = j;
    }
    return r;
}

// A figure as the program shows it and as people type it, in plain ASCII ("-1234.5e3") for a reader of
// data: an optional sign; the whole part as plain digits or in groups of three after a first group of
// one to three digits that does not start with 0 ("1.234.567"); "," before the fraction digits; an
// optional exponent ("1,5E+3", as the plain display form writes the smallest and largest figures).
// Blanks and line ends around it are dropped. False when the text is anything else: "1.5", "0.250",
// "1,2,3", "1 234" or an empty text.
bool figuraEmAscii(QStringView texto, std::string& ascii)
{
    const QStringView t = texto.trimmed();
    ascii.clear();
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto digito = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        // Only '-' is copied; a '+' is dropped.
        if (t[i] == u'-') ascii += '-';
        ++i;
    }
    // The whole part, with its thousands points.
    int noGrupo = 0, digitos = 0;
    bool agrupado = false;
    const qsizetype inicio = i;
    for (; i < n; ++i) {
        if (digito(i)) {
            ascii += char(t[i].unicode());
            ++noGrupo;
            ++digitos;
        } else if (t[i] == u'.') {
            // The first '.' needs a leading group of 1 to 3 digits that does not start with 0, and
            // each later '.' needs exactly 3 digits since the last one. "1.234.567" passes and
            // "0.250" fails at once.
            const bool primeiroValido = !agrupado && noGrupo >= 1 && noGrupo <= 3 && t[inicio] != u'0';
            if (!(agrupado ? noGrupo == 3 : primeiroValido)) return false;
            agrupado = true;
            noGrupo = 0;
        } else {
            break;
        }
    }
    // The last group needs 3 digits too, so "1.5" is refused.
    if (agrupado && noGrupo != 3) return false;
    if (i < n && t[i] == u',') {
        ++i;
        // The '.' is written only when a fraction digit follows, so "5," reads as 5 and ",5"
        // becomes ".5".
        if (digito(i)) ascii += '.';
        for (; digito(i); ++i, ++digitos) ascii += char(t[i].unicode());
    }
    // A sign or comma with no digit is refused.
    if (digitos == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == u'-' || t[i] == u'+')) {
            if (t[i] == u'-') ascii += '-';
            ++i;
        }
        if (!digito(i)) return false;
        for (; digito(i); ++i) ascii += char(t[i].unicode());
    }
    // Anything left over, such as an inner space or a second ',', refuses the text.
    return i == n;
}

} // namespace

namespace Formatos {

QString formataNumero(double valor, const QString& formato)
{
    // NaN and infinities are shown as an empty text.
    if (!std::isfinite(valor)) return {};
    return formata(deDouble(valor), formato);
}

QString formataNumero(const Decimal& valor, const QString& formato)
{
    return formata(deDecimal(valor), formato);
}

QString formataFigura(QStringView numero, int casasMinimas)
{
    // A fixed section as ",0." would give, with casasMinimas '0's then '#'s up to 6 places: "81"
    // at 2 gives "81,00", and "0.0000005" rounds to "0,000001".
    Secao s;
    s.temDigitos = true;
    s.milhar = true;
    s.minInteiros = 1;
    s.maxFrac = Decimal::Casas;
    s.minFrac = qBound(0, casasMinimas, s.maxFrac);
    return aplica(dePlano(numero), s, true);
}

QString formatoCasas(int casas)
{
    // Negative counts are taken as 0: formatoCasas(2) is ",0.00".
    return QStringLiteral(",0.") + QString(qMax(0, casas), u'0');
}

QString formataData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formataDataHora(const QDateTime& dataHora)
{
    return dataHora.isValid() ? dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDate leData(const QString& texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    // One-digit days or months are tried with the short pattern when the padded form does not
    // read.
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

QString dataSql(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString formataValor(const QVariant& valor, const QString& formato)
{
    if (!valor.isValid() || valor.isNull()) return {};
    const int tipo = valor.metaType().id();
    // Decimal's type id is known only at run time, so it cannot be a case label and is tested
    // first.
    if (tipo == qMetaTypeId<Decimal>()) {
        return formataNumero(valor.value<Decimal>(), formato);
    }
    switch (tipo) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        // Without a format, the integer is written by QString::number with no thousands points.
        if (formato.isEmpty()) return QString::number(valor.toLongLong());
        return formata(deInteiro(valor.toLongLong()), formato);   // exact, whatever its size
    case QMetaType::Double: case QMetaType::Float:
        return formataNumero(valor.toDouble(), formato);
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        if (formato.isEmpty()) return formataData(valor.toDate());
        // A format here is Delphi-style and is translated for Qt.
        return valor.toDate().toString(formatoQtDeData(formato));
    case QMetaType::QDateTime:
        if (formato.isEmpty()) return formataDataHora(valor.toDateTime());
        return valor.toDateTime().toString(formatoQtDeData(formato));
    default:
        return valor.toString();
    }
}

bool leFigura(QStringView texto, Decimal* valor)
{
    std::string ascii;
    Decimal d;
    // *valor is written only when both steps succeed; on failure it keeps its old value.
    if (!figuraEmAscii(texto, ascii) || !DecimalInterno::deAscii(ascii.data(), ascii.data() + ascii.size(), d))
        return false;
    *valor = d;
    return true;
}

double leNumero(const QString& texto, bool* ok)
{
    std::string ascii;
    double v = 0;
    bool lido = figuraEmAscii(texto, ascii);
    if (lido) {
        // from_chars must take the whole ASCII text; a value outside double's range sets an error
        // and is refused.
        const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
        lido = r.ec == std::errc() && r.ptr == ascii.data() + ascii.size();
    }
    if (ok) *ok = lido;
    // A refused text returns 0, so a caller that must tell a failure from 0 passes ok.
    return lido ? v : 0.0;
}

} // namespace Formatos
