/*
 * Encodes a table's fields and rows as compact JSON text and decodes such text back, checking
 * every value against its field's type. Writing goes through Escritor, which appends straight into
 * one std::string with its own string escaping and UTF-8 encoding, so no intermediate JSON
 * document is built. Reading goes through Leitor, a cursor over the raw bytes that throws
 * ErroVorrelo with a Portuguese message at the first problem. leCampos and leLinhas read the two
 * lists, and le ties them together, accepting "fields" and "rows" in either order. Type names on
 * the wire come from nomeTipo and are mapped back by tipoDeNome, so the two must stay in step.
 */
#include "JsonDataset_p.h"
#include "Decimal_p.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace JsonDataset {

// Wire name of a field type; tipoDeNome maps these same strings back, so a name added here must be
// added there too. A value outside the enum falls through to "text".
const char* nomeTipo(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Inteiro: return "integer";
    case TipoCampo::Texto: return "text";
    case TipoCampo::Decimal: return "decimal";
    case TipoCampo::Float: return "float";
    case TipoCampo::Booleano: return "boolean";
    case TipoCampo::Data: return "date";
    case TipoCampo::DataHora: return "datetime";
    }
    return "text";
}

namespace {

// ---------------------------------------------------------------- writing

class Escritor {
public:
    // Output buffer; escreve copies it into the returned QByteArray once everything has been
    // appended.
    std::string s;

    void bruto(const char* t) { s.append(t); }
    void bruto(const char* t, size_t n) { s.append(t, n); }
    void c(char x) { s.push_back(x); }

    void texto(const QString& t)
    {
        s.push_back('"');
        const char16_t* u = reinterpret_cast<const char16_t*>(t.utf16());
        const qsizetype n = t.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t ch = u[i];
            if (ch < 0x80) {
                if (ch >= 0x20 && ch != '"' && ch != '\\') { s.push_back(char(ch)); continue; }
                switch (ch) {
                case '"': s.append("\\\""); break;
                case '\\': s.append("\\\\"); break;
                case '\n': s.append("\\n"); break;
                case '\r': s.append("\\r"); break;
                case '\t': s.append("\\t"); break;
                case '\b': s.append("\\b"); break;
                case '\f': s.append("\\f"); break;
                default: {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", unsigned(ch));
                    s.append(b);
                }
                }
                continue;
            }
            // A high surrogate followed by a low one stands for one code point above U+FFFF that
            // needs four UTF-8 bytes; combining them here and skipping the low unit keeps the pair
            // from being written as two separate three-byte sequences.
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                ch = 0x10000 + ((ch - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
                ++i;
            } else if (ch >= 0xD800 && ch <= 0xDFFF) {
                ch = 0xFFFD;   // a lone surrogate cannot be written in UTF-8
            }
            if (ch < 0x800) {
                s.push_back(char(0xC0 | (ch >> 6)));
                s.push_back(char(0x80 | (ch & 0x3F)));
            } else if (ch < 0x10000) {
                s.push_back(char(0xE0 | (ch >> 12)));
                s.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
                s.push_back(char(0x80 | (ch & 0x3F)));
            } else {
                s.push_back(char(0xF0 | (ch >> 18)));
                s.push_back(char(0x80 | ((ch >> 12) & 0x3F)));
                s.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
                s.push_back(char(0x80 | (ch & 0x3F)));
            }
        }
        s.push_back('"');
    }

    // std::to_chars writes the shortest decimal form without locale or allocation; 24 bytes hold
    // the 20 characters of the most negative long long.
    void inteiro(long long v)
    {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        s.append(b, size_t(r.ptr - b));
    }

    void doisDigitos(int v) { s.push_back(char('0' + v / 10)); s.push_back(char('0' + v % 10)); }

    // Writes the opening quote and the date as yyyy-mm-dd, 11 characters in all; the caller
    // appends either the closing quote or the 'T' and the time, which is how both date types share
    // this. Years are written as exactly four digits, hence the 0 to 9999 range.
    void data(const QDate& d)
    {
        int a, m, dia;
        d.getDate(&a, &m, &dia);
        if (a < 0 || a > 9999) { s.append("null"); return; }
        char b[16];
        b[0] = '"';
        b[1] = char('0' + a / 1000); b[2] = char('0' + a / 100 % 10); b[3] = char('0' + a / 10 % 10); b[4] = char('0' + a % 10);
        b[5] = '-'; b[6] = char('0' + m / 10); b[7] = char('0' + m % 10);
        b[8] = '-'; b[9] = char('0' + dia / 10); b[10] = char('0' + dia % 10);
        s.append(b, 11);
    }

    // Writes one cell by the field's declared type rather than the variant's own type, converting
    // with the QVariant to* functions; invalid and null variants become JSON null for every type.
    void valor(const QVariant& v, TipoCampo tipo)
    {
        if (!v.isValid() || v.isNull()) { s.append("null"); return; }
        switch (tipo) {
        case TipoCampo::Inteiro: inteiro(v.toLongLong()); break;
        case TipoCampo::Texto: texto(v.toString()); break;
        // DecimalInterno::escreveAscii fills the buffer and returns the length it wrote, so the
        // Decimal keeps its exact digits instead of passing through double.
        case TipoCampo::Decimal: {
            char b[64];
            int n = DecimalInterno::escreveAscii(v.value<Decimal>(), b);
            s.append(b, size_t(n));
            break;
        }
        case TipoCampo::Float: {
            double d = v.toDouble();
            // JSON has no NaN or infinity, so non-finite floats become null; finite ones use
            // to_chars' shortest form that reads back to the same double.
            if (!std::isfinite(d)) { s.append("null"); break; }
            char b[40];
            auto r = std::to_chars(b, b + sizeof b, d);
            s.append(b, size_t(r.ptr - b));
            break;
        }
        case TipoCampo::Booleano: s.append(v.toBool() ? "true" : "false"); break;
        case TipoCampo::Data: {
            QDate d = v.toDate();
            if (!d.isValid()) { s.append("null"); break; }
            data(d);
            s.push_back('"');
            break;
        }
        // Datetimes are written to whole seconds as yyyy-mm-ddThh:mm:ss, dropping milliseconds;
        // leDataHora reads this form back.
        case TipoCampo::DataHora: {
            QDateTime dh = v.toDateTime();
            if (!dh.isValid()) { s.append("null"); break; }
            QDate d = dh.date();
            QTime t = dh.time();
            data(d);
            s.push_back('T');
            doisDigitos(t.hour()); s.push_back(':');
            doisDigitos(t.minute()); s.push_back(':');
            doisDigitos(t.second());
            s.push_back('"');
            break;
        }
        }
    }
};

// ---------------------------------------------------------------- reading

const char* descricaoTipo(TipoCampo tipo)
{
    // Phrase that completes the Portuguese message "o valor deve ser ..." in leLinhas; Decimal and
    // Float share one wording.
    switch (tipo) {
    case TipoCampo::Inteiro: return "um número inteiro";
    case TipoCampo::Texto: return "um texto";
    case TipoCampo::Decimal: return "um número";
    case TipoCampo::Float: return "um número";
    case TipoCampo::Booleano: return "true ou false";
    case TipoCampo::Data: return "uma data \"aaaa-mm-dd\"";
    case TipoCampo::DataHora: return "uma data e hora \"aaaa-mm-ddThh:mm:ss\"";
    }
    return "";
}

// Inverse of nomeTipo that ignores case, because the name is lowered before lookup: "Integer" and
// "INTEGER" both give Inteiro. An unknown name returns false and leaves tipo untouched.
bool tipoDeNome(const QString& nome, TipoCampo& tipo)
{
    static const QHash<QString, TipoCampo> mapa = {
        {QStringLiteral("integer"), TipoCampo::Inteiro}, {QStringLiteral("text"), TipoCampo::Texto},
        {QStringLiteral("decimal"), TipoCampo::Decimal}, {QStringLiteral("float"), TipoCampo::Float},
        {QStringLiteral("boolean"), TipoCampo::Booleano}, {QStringLiteral("date"), TipoCampo::Data},
        {QStringLiteral("datetime"), TipoCampo::DataHora},
    };
    auto it = mapa.find(nome.toLower());
    if (it == mapa.end()) return false;
    tipo = *it;
    return true;
}

inline bool digito(char c) { return c >= '0' && c <= '9'; }

// Reads exactly n ASCII digits as a number, or returns -1 at the first non-digit. Callers pass at
// most 4, so the value cannot overflow.
int digitos(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!digito(p[i])) return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd"
bool leData(const char* p, size_t n, QDate& d)
{
    // Requires exactly ten bytes with dashes at offsets 4 and 7; the digit groups are parsed and
    // QDate then rejects impossible values such as month 13 or day 30 of month 02.
    if (n != 10 || p[4] != '-' || p[7] != '-') return false;
    int a = digitos(p, 4), m = digitos(p + 5, 2), dia = digitos(p + 8, 2);
    if (a < 0 || m < 0 || dia < 0) return false;
    d = QDate(a, m, dia);
    return d.isValid();
}

// "yyyy-mm-ddThh:mm:ss", also with " " for "T", with a fraction of second, or a bare date (midnight).
bool leDataHora(const char* p, size_t n, QDateTime& dh)
{
    // Three shapes are accepted: ten bytes is a bare date at midnight; nineteen bytes is a date,
    // 'T' or a space, and hh:mm:ss; longer text must go on with '.' and at least one digit.
    QDate d;
    if (n == 10) {
        if (!leData(p, 10, d)) return false;
        dh = QDateTime(d, QTime(0, 0));
        return true;
    }
    if (n < 19 || !leData(p, 10, d) || (p[10] != 'T' && p[10] != ' ') || p[13] != ':' || p[16] != ':') return false;
    int h = digitos(p + 11, 2), mi = digitos(p + 14, 2), se = digitos(p + 17, 2);
    if (h < 0 || mi < 0 || se < 0) return false;
    int ms = 0;
    // Fraction digits become milliseconds: the first three are kept and shorter fractions are
    // scaled up, so ".5" gives 500 and ".1234" gives 123; each extra digit must still be a digit.
    // QTime then rejects an hour above 23 and the like.
    if (n > 19) {
        if (p[19] != '.' || n == 20) return false;
        int casas = 0;
        for (size_t i = 20; i < n; ++i) {
            if (!digito(p[i])) return false;
            if (casas < 3) { ms = ms * 10 + (p[i] - '0'); ++casas; }
        }
        while (casas < 3) { ms *= 10; ++casas; }
    }
    QTime t(h, mi, se, ms);
    if (!t.isValid()) return false;
    dh = QDateTime(d, t);
    return true;
}

void poeUtf8(std::string& s, char32_t ch)
{
    if (ch < 0x80) s.push_back(char(ch));
    else if (ch < 0x800) { s.push_back(char(0xC0 | (ch >> 6))); s.push_back(char(0x80 | (ch & 0x3F))); }
    else if (ch < 0x10000) {
        s.push_back(char(0xE0 | (ch >> 12))); s.push_back(char(0x80 | ((ch >> 6) & 0x3F))); s.push_back(char(0x80 | (ch & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (ch >> 18))); s.push_back(char(0x80 | ((ch >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((ch >> 6) & 0x3F))); s.push_back(char(0x80 | (ch & 0x3F)));
    }
}

// Recursive-descent reader over a byte range it does not own: the text must outlive the reader and
// every pointer pair it returns. Each helper skips JSON whitespace before looking, and every error
// leaves through erro, which throws, so callers never receive a partial result.
class Leitor {
public:
    Leitor(const char* ini, const char* fim) : m_ini(ini), p(ini), m_fim(fim) {}

    [[noreturn]] void erro(const QString& detalhe) const
    {
        throw ErroVorrelo(QStringLiteral("Texto de tabela inválido: %1.").arg(detalhe));
    }
    // Tells text cut short apart from a bad character; the position given is the byte offset from
    // the start of the text.
    [[noreturn]] void erroSintaxe() const
    {
        if (p >= m_fim) erro(QStringLiteral("o JSON termina antes do fim"));
        erro(QStringLiteral("JSON malformado na posição %1").arg(qint64(p - m_ini)));
    }

    // Only the four JSON whitespace bytes are skipped.
    void ws() { while (p < m_fim && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p; }
    // Returns '\0' at the end of the text, which no caller takes as the start of a value, so
    // truncated text ends in a syntax error.
    char olha() { ws(); return p < m_fim ? *p : '\0'; }
    void espera(char c) { ws(); if (p >= m_fim || *p != c) erroSintaxe(); ++p; }
    bool consome(char c) { ws(); if (p < m_fim && *p == c) { ++p; return true; } return false; }
    bool fim() { ws(); return p >= m_fim; }
    const char* posicao() const { return p; }
    void vaiPara(const char* q) { p = q; }

    // A string at p. Returns its UTF-8 bytes: straight from the text when it holds no escape, else decoded into `buf`.
    std::pair<const char*, size_t> string(std::string& buf)
    {
        if (p >= m_fim || *p != '"') erroSintaxe();
        ++p;
        // The fast scan also stops at a control byte below 0x20, so that byte is rejected on the
        // decoding path below with its position.
        const char* ini = p;
        while (p < m_fim) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') { size_t n = size_t(p - ini); ++p; return {ini, n}; }
            if (c == '\\' || c < 0x20) break;
            ++p;
        }
        // From here the returned pair points into buf, so it stays valid only until buf is next
        // changed, which in leLinhas happens at the next string read.
        buf.assign(ini, size_t(p - ini));
        while (p < m_fim) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') { ++p; return {buf.data(), buf.size()}; }
            if (c < 0x20) erro(QStringLiteral("caractere de controle dentro de um texto na posição %1").arg(qint64(p - m_ini)));
            if (c != '\\') { buf.push_back(char(c)); ++p; continue; }
            ++p;
            if (p >= m_fim) erroSintaxe();
            switch (*p) {
            case '"': buf.push_back('"'); break;
            case '\\': buf.push_back('\\'); break;
            case '/': buf.push_back('/'); break;
            case 'b': buf.push_back('\b'); break;
            case 'f': buf.push_back('\f'); break;
            case 'n': buf.push_back('\n'); break;
            case 'r': buf.push_back('\r'); break;
            case 't': buf.push_back('\t'); break;
            case 'u': {
                char32_t ch = hex4();
                if (ch >= 0xD800 && ch <= 0xDBFF) {
                    if (p + 2 < m_fim && p[1] == '\\' && p[2] == 'u') {
                        // Moves p from the last hex digit of the first escape to the 'u' of the
                        // second, where hex4 expects to start.
                        p += 2;
                        char32_t baixo = hex4();
                        if (baixo >= 0xDC00 && baixo <= 0xDFFF) ch = 0x10000 + ((ch - 0xD800) << 10) + (baixo - 0xDC00);
                        else { poeUtf8(buf, 0xFFFD); ch = (baixo >= 0xD800 && baixo <= 0xDFFF) ? 0xFFFD : baixo; }
                    } else {
                        ch = 0xFFFD;
                    }
                } else if (ch >= 0xDC00 && ch <= 0xDFFF) {
                    ch = 0xFFFD;
                }
                poeUtf8(buf, ch);
                break;
            }
            default: erroSintaxe();
            }
            // hex4 and the one-character escapes leave p on the last byte of the escape; this
            // steps past it.
            ++p;
        }
        erroSintaxe();
    }

    // Decoded string as a QString, for keys and field names; buf is local, so the pair from
    // string() is converted before it goes out of scope.
    QString stringQt()
    {
        std::string buf;
        auto [d, n] = string(buf);
        return QString::fromUtf8(d, qsizetype(n));
    }

    // A JSON number at p (strict grammar); returns its text.
    std::pair<const char*, const char*> numero()
    {
        // Returns the span [ini, p) unconverted so each field type parses it its own way. No
        // leading '+', no leading zeros and no bare '.' are allowed: for "012" only "0" is
        // consumed, and the following '1' then fails at the caller's next espera or consome.
        const char* ini = p;
        if (p < m_fim && *p == '-') ++p;
        if (p >= m_fim) erroSintaxe();
        if (*p == '0') ++p;
        else if (*p >= '1' && *p <= '9') { while (p < m_fim && digito(*p)) ++p; }
        else erroSintaxe();
        if (p < m_fim && *p == '.') {
            ++p;
            if (p >= m_fim || !digito(*p)) erroSintaxe();
            while (p < m_fim && digito(*p)) ++p;
        }
        if (p < m_fim && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_fim && (*p == '+' || *p == '-')) ++p;
            if (p >= m_fim || !digito(*p)) erroSintaxe();
            while (p < m_fim && digito(*p)) ++p;
        }
        return {ini, p};
    }

    // Matches the exact bytes of true, false or null; text that ends in the middle of the word is
    // a syntax error.
    void literal(const char* t)
    {
        size_t n = std::strlen(t);
        if (size_t(m_fim - p) < n || std::memcmp(p, t, n) != 0) erroSintaxe();
        p += n;
    }

    // Skips one value of any kind, for unknown keys and for "rows" met before "fields". Nesting
    // past 200 levels is refused so the recursion stays bounded. Anything that is not a string,
    // literal, array or object falls to numero, which raises the syntax error.
    void pulaValor(int profundidade = 0)
    {
        if (profundidade > 200) erro(QStringLiteral("aninhamento profundo demais"));
        std::string buf;
        switch (olha()) {
        case '"': string(buf); break;
        case 't': literal("true"); break;
        case 'f': literal("false"); break;
        case 'n': literal("null"); break;
        case '[':
            ++p;
            if (consome(']')) break;
            do { pulaValor(profundidade + 1); } while (consome(','));
            espera(']');
            break;
        case '{':
            ++p;
            if (consome('}')) break;
            do {
                ws();
                string(buf);
                espera(':');
                pulaValor(profundidade + 1);
            } while (consome(','));
            espera('}');
            break;
        default:
            numero();
        }
    }

private:
    // Reads the four hex digits after the 'u' at p, that is p[1] to p[4], in either case, and
    // leaves p on the last of them; at least five bytes must remain.
    char32_t hex4()
    {
        if (m_fim - p < 5) erroSintaxe();
        char32_t v = 0;
        for (int i = 1; i <= 4; ++i) {
            char c = p[i];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= char32_t(c - 'A' + 10);
            else erroSintaxe();
        }
        p += 4;
        return v;
    }

    const char* m_ini;
    const char* p;
    const char* m_fim;
};

// Reads the "fields" array. Each item is an object in which "name" and "type" are required and
// "size" is optional, null leaving the default; other keys are skipped. Names must be non-blank
// and unique ignoring case, so "Id" and "ID" clash. An empty array yields no fields.
QList<DefCampo> leCampos(Leitor& l)
{
    QList<DefCampo> campos;
    QHash<QString, int> nomes;
    if (l.olha() != '[') l.erro(QStringLiteral("\"fields\" deve ser uma lista"));
    l.espera('[');
    if (l.consome(']')) return campos;
    do {
        if (l.olha() != '{') l.erro(QStringLiteral("cada item de \"fields\" deve ser um objeto"));
        l.espera('{');
        DefCampo c;
        bool temNome = false, temTipo = false;
        if (!l.consome('}')) {
            do {
                l.ws();
                const QString chave = l.stringQt();
                l.espera(':');
                if (chave == QLatin1String("name")) {
                    if (l.olha() != '"') l.erro(QStringLiteral("o nome de um campo deve ser um texto"));
                    c.nome = l.stringQt();
                    temNome = true;
                } else if (chave == QLatin1String("type")) {
                    if (l.olha() != '"') l.erro(QStringLiteral("o tipo de um campo deve ser um texto"));
                    const QString t = l.stringQt();
                    if (!tipoDeNome(t, c.tipo)) l.erro(QStringLiteral("tipo de campo desconhecido \"%1\"").arg(t));
                    temTipo = true;
                } else if (chave == QLatin1String("size")) {
                    const char o = l.olha();
                    // continue inside a do-while jumps to the loop condition, so a null size moves
                    // on to the next key like any other.
                    if (o == 'n') { l.literal("null"); continue; }
                    if (o != '-' && !digito(o)) l.erro(QStringLiteral("o tamanho de um campo deve ser um número"));
                    // The size must be a whole number from 0 to 1000000000; from_chars into long
                    // long stops at '.' for "12.5", leaving r.ptr short of b, so that is refused.
                    auto [a, b] = l.numero();
                    long long v = 0;
                    auto r = std::from_chars(a, b, v);
                    if (r.ec != std::errc() || r.ptr != b || v < 0 || v > 1000000000)
                        l.erro(QStringLiteral("tamanho de campo inválido"));
                    c.tamanho = int(v);
                } else {
                    l.pulaValor();
                }
            } while (l.consome(','));
            l.espera('}');
        }
        if (!temNome || c.nome.trimmed().isEmpty()) l.erro(QStringLiteral("há um campo sem nome"));
        if (!temTipo) l.erro(QStringLiteral("o campo \"%1\" não tem tipo").arg(c.nome));
        const QString chaveNome = c.nome.toLower();
        if (nomes.contains(chaveNome)) l.erro(QStringLiteral("o campo \"%1\" aparece duas vezes").arg(c.nome));
        nomes.insert(chaveNome, int(campos.size()));
        campos.append(c);
    } while (l.consome(','));
    l.espera(']');
    return campos;
}

// Reads the "rows" array into linhas; each row is an array with exactly one value per field, in
// field order. Null fits any field, true and false only boolean, strings only text, date and
// datetime, numbers only integer, decimal and float, and arrays and objects fit none. numLinha
// counts from 1 for the messages, and buf is reused for every string.
void leLinhas(Leitor& l, const QList<DefCampo>& campos, std::vector<std::unique_ptr<LinhaTabela>>& linhas)
{
    if (l.olha() != '[') l.erro(QStringLiteral("\"rows\" deve ser uma lista"));
    l.espera('[');
    if (l.consome(']')) return;
    const int nc = int(campos.size());
    std::vector<TipoCampo> tipos;
    for (const DefCampo& c : campos) tipos.push_back(c.tipo);
    std::string buf;
    int numLinha = 0;
    auto erroTipo = [&](int i) {
        l.erro(QStringLiteral("linha %1, campo \"%2\": o valor deve ser %3")
                   .arg(numLinha).arg(campos[i].nome, QString::fromUtf8(descricaoTipo(tipos[size_t(i)]))));
    };
    do {
        ++numLinha;
        if (l.olha() != '[') l.erro(QStringLiteral("a linha %1 não é uma lista").arg(numLinha));
        l.espera('[');
        auto linha = std::make_unique<LinhaTabela>();
        // pos is the row's index in load order, which TabelaMemoria keeps equal to its index among
        // the stored rows.
        linha->pos = int(linhas.size());
        linha->v.reserve(size_t(nc));
        int i = 0;
        if (!l.consome(']')) {
            do {
                if (i >= nc) {
                    l.erro(QStringLiteral("a linha %1 tem mais valores que os %2 campos").arg(numLinha).arg(nc));
                }
                const TipoCampo tipo = tipos[size_t(i)];
                const char c = l.olha();
                QVariant v;
                if (c == 'n') {
                    l.literal("null");
                } else if (c == 't' || c == 'f') {
                    l.literal(c == 't' ? "true" : "false");
                    if (tipo != TipoCampo::Booleano) erroTipo(i);
                    v = QVariant(c == 't');
                } else if (c == '"') {
                    auto [d, n] = l.string(buf);
                    switch (tipo) {
                    case TipoCampo::Texto: v = QVariant(QString::fromUtf8(d, qsizetype(n))); break;
                    case TipoCampo::Data: {
                        QDate dt;
                        if (!leData(d, n, dt)) erroTipo(i);
                        v = QVariant(dt);
                        break;
                    }
                    case TipoCampo::DataHora: {
                        QDateTime dh;
                        if (!leDataHora(d, n, dh)) erroTipo(i);
                        v = QVariant(dh);
                        break;
                    }
                    default: erroTipo(i);
                    }
                } else if (c == '-' || digito(c)) {
                    auto [a, b] = l.numero();
                    switch (tipo) {
                    // Integers are parsed as long long first. When that fails, as for "1.5e2"
                    // where parsing stops at '.', the text is read as a double and kept only if it
                    // is whole and below 9.2e18 in magnitude, so "1.5e2" gives 150 and "1.5" is
                    // refused.
                    case TipoCampo::Inteiro: {
                        long long x = 0;
                        auto r = std::from_chars(a, b, x);
                        if (r.ec != std::errc() || r.ptr != b) {
                            double dv = 0;
                            auto r2 = std::from_chars(a, b, dv);
                            if (r2.ec != std::errc() || r2.ptr != b || dv != std::trunc(dv) || std::fabs(dv) >= 9.2e18)
                                erroTipo(i);
                            x = static_cast<long long>(dv);
                        }
                        v = QVariant(qlonglong(x));
                        break;
                    }
                    case TipoCampo::Decimal: {
                        Decimal d;
                        // DecimalInterno::deAscii returns false when the number does not fit a
                        // Decimal, and the message quotes the number's own text.
                        if (!DecimalInterno::deAscii(a, b, d))
                            l.erro(QStringLiteral("linha %1, campo \"%2\": o número %3 está fora do intervalo aceito")
                                       .arg(numLinha).arg(campos[i].nome, QString::fromLatin1(a, b - a)));
                        v = QVariant::fromValue(d);
                        break;
                    }
                    case TipoCampo::Float: {
                        double dv = 0;
                        auto r = std::from_chars(a, b, dv);
                        if (r.ptr != b || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) erroTipo(i);
                        v = QVariant(dv);
                        break;
                    }
                    default: erroTipo(i);
                    }
                } else if (c == '[' || c == '{') {
                    erroTipo(i);
                } else {
                    l.erroSintaxe();
                }
                linha->v.push_back(std::move(v));
                ++i;
            } while (l.consome(','));
            l.espera(']');
        }
        // A row with fewer values than fields is refused here; one with more was already refused
        // inside the loop.
        if (i != nc)
            l.erro(QStringLiteral("a linha %1 tem %2 valores; são esperados %3").arg(numLinha).arg(i).arg(nc));
        linhas.push_back(std::move(linha));
    } while (l.consome(','));
    l.espera(']');
}

} // namespace

// Writes the name, then the field list, then the given rows in the given order. A row holding
// fewer values than there are fields is padded with null, and "size" is written only for text
// fields with a positive size.
QByteArray escreve(const QString& nome, const QList<DefCampo>& campos, const std::vector<LinhaTabela*>& linhas)
{
    Escritor e;
    // Capacity guess of 12 bytes per cell plus 256 for the header: 1000 rows of 5 fields reserve
    // 60256 bytes, which spares most regrowth of the string.
    e.s.reserve(256 + linhas.size() * size_t(qMax<qsizetype>(1, campos.size())) * 12);
    e.bruto("{\"name\":");
    e.texto(nome);
    e.bruto(",\"fields\":[");
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i) e.c(',');
        e.bruto("{\"name\":");
        e.texto(campos[i].nome);
        e.bruto(",\"type\":\"");
        e.bruto(nomeTipo(campos[i].tipo));
        e.c('"');
        if (campos[i].tipo == TipoCampo::Texto && campos[i].tamanho > 0) {
            e.bruto(",\"size\":");
            e.inteiro(campos[i].tamanho);
        }
        e.c('}');
    }
    e.bruto("],\"rows\":[");
    std::vector<TipoCampo> tipos;
    for (const DefCampo& c : campos) tipos.push_back(c.tipo);
    bool primeira = true;
    for (const LinhaTabela* l : linhas) {
        if (!primeira) e.c(',');
        primeira = false;
        e.c('[');
        for (size_t i = 0; i < tipos.size(); ++i) {
            if (i) e.c(',');
            e.valor(i < l->v.size() ? l->v[i] : QVariant(), tipos[i]);
        }
        e.c(']');
    }
    e.bruto("]}");
    return QByteArray(e.s.data(), qsizetype(e.s.size()));
}

// Parses the whole text into fields and rows or throws; nothing outside the returned Conteudo is
// touched. Keys other than "fields" and "rows" are skipped, and only whitespace may follow the
// closing brace.
Conteudo le(const QByteArray& texto)
{
    Conteudo r;
    Leitor l(texto.constData(), texto.constData() + texto.size());
    if (l.olha() != '{') l.erro(QStringLiteral("o texto não é um objeto JSON"));
    l.espera('{');
    bool temCampos = false;
    const char* inicioLinhas = nullptr;
    bool linhasLidas = false;
    if (!l.consome('}')) {
        do {
            l.ws();
            const QString chave = l.stringQt();
            l.espera(':');
            // A later "fields" replaces the earlier list and drops rows already read against it,
            // so those rows are read again from inicioLinhas at the end, against the new fields.
            if (chave == QLatin1String("fields")) {
                r.campos = leCampos(l);
                temCampos = true;
                r.linhas.clear();
                linhasLidas = false;
            } else if (chave == QLatin1String("rows")) {
                l.ws();
                // The start of the "rows" value is remembered in both branches, so with a repeated
                // "rows" key the last one counts.
                inicioLinhas = l.posicao();
                if (temCampos) {
                    r.linhas.clear();
                    leLinhas(l, r.campos, r.linhas);
                    linhasLidas = true;
                } else {
                    l.pulaValor();   // read once the fields are known
                }
            } else {
                l.pulaValor();
            }
        } while (l.consome(','));
        l.espera('}');
    }
    if (!l.fim()) l.erroSintaxe();
    if (!temCampos) l.erro(QStringLiteral("falta a lista de campos (\"fields\")"));
    if (!inicioLinhas) l.erro(QStringLiteral("falta a lista de linhas (\"rows\")"));
    // Rows that came before the field list were only skipped; the reader goes back to their start
    // and reads them now. The text after them was already checked by the first pass.
    if (!linhasLidas) {
        l.vaiPara(inicioLinhas);
        leLinhas(l, r.campos, r.linhas);
    }
    return r;
}

} // namespace JsonDataset
