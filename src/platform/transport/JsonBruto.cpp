/*
 * Checks JSON by hand over raw bytes and keeps the members of the top-level object as spans into
 * the input, so values can be passed on as their text without being converted. Varredor holds a
 * read position, the end, and a nesting depth shared by the recursive object and list readers.
 * Each read moves the position past what it accepted and stops at the first error. valida and
 * membros drive it over a whole text and reject anything after the single value. busca picks the
 * last member of a name, and decodifica hands one span to Qt's parser when a real value is needed.
 */
#include "JsonBruto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <cstring>

namespace JsonBruto {

namespace {

// Each '{' or '[' raises the depth by one, so a text nested 1025 levels deep fails the whole read
// instead of recursing further.
constexpr int profundidadeMaxima = 1024;

// Bytes a text may hold as they are (no quote, no backslash, no control character, ASCII).
constexpr std::array<bool, 256> tabelaSimples()
{
    // Zero-initialised, so control characters and every byte from 0x80 up stay false; texto then
    // rejects the former and sends the latter to utf8().
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[size_t(c)] = c != '"' && c != '\\';
    return t;
}
constexpr std::array<bool, 256> simples = tabelaSimples();

inline bool digito(char c) { return c >= '0' && c <= '9'; }
inline bool hexa(char c) { return digito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// A UTF-8 continuation byte has its top two bits set to 10.
inline bool continuacao(unsigned char c) { return (c & 0xC0) == 0x80; }

class Varredor {
public:
    Varredor(const char* ini, const char* fim) : p(ini), m_fim(fim)
    {
        // A UTF-8 byte-order mark at the start, as Qt's reader skips it.
        if (m_fim - p >= 3 && (unsigned char)p[0] == 0xEF && (unsigned char)p[1] == 0xBB && (unsigned char)p[2] == 0xBF)
            p += 3;
    }

    void brancos()
    {
        while (p < m_fim && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    bool acabou() { brancos(); return p >= m_fim; }
    // Returns '\0' at the end, so a caller can compare the next byte without checking bounds
    // first.
    char atual() const { return p < m_fim ? *p : '\0'; }
    const char* posicao() const { return p; }

    // One value at p (no blanks before it).
    bool valor(Tipo& tipo)
    {
        if (p >= m_fim)
            return false;
        // The first byte chooses the reader, and any byte not listed is tried as a number;
        // numero() then rejects it.
        switch (*p) {
        case '{': tipo = Tipo::Objeto; return objeto(nullptr, {}, nullptr);
        case '[': tipo = Tipo::Lista; return lista();
        case '"': tipo = Tipo::Texto; return texto();
        case 't': tipo = Tipo::Logico; return literal("true", 4);
        case 'f': tipo = Tipo::Logico; return literal("false", 5);
        case 'n': tipo = Tipo::Nulo; return literal("null", 4);
        default: tipo = Tipo::Numero; return numero();
        }
    }

    // An object at p ('{'). Its members go to `saida` when given; the members of the object value of
    // member `nomeInterno` go to `interno`.
    bool objeto(std::vector<Membro>* saida, QStringView nomeInterno, std::vector<Membro>* interno)
    {
        // The depth is only lowered on success, which is enough because any failure ends the whole
        // read.
        if (++m_profundidade > profundidadeMaxima)
            return false;
        ++p;
        brancos();
        if (p < m_fim && *p == '}') {
            ++p;
            --m_profundidade;
            return true;
        }
        for (;;) {
            brancos();
            // Every member must begin with a quoted name, which also makes a trailing comma such
            // as {"a":1,} fail here.
            if (p >= m_fim || *p != '"')
                return false;
            const char* chave = p;
            // Tells nomeDe whether the name has to be decoded or can be taken as its bytes.
            bool escapes = false;
            if (!texto(&escapes))
                return false;
            const char* fimChave = p;
            brancos();
            if (p >= m_fim || *p != ':')
                return false;
            ++p;
            brancos();
            // The span begins after the blanks and ends right after the value, so it holds exactly
            // the value's text.
            const char* inicio = p;
            Tipo tipo = Tipo::Nulo;
            if (saida) {
                QString nome = nomeDe(chave, fimChave, escapes);
                // The match is on the decoded name. Only the outermost object gets a non-null
                // interno, because nested calls pass nullptr. Clearing the list means that when
                // "params" repeats, the members of its last object value are the ones kept.
                if (interno && p < m_fim && *p == '{' && nome == nomeInterno) {
                    interno->clear();
                    tipo = Tipo::Objeto;
                    if (!objeto(interno, {}, nullptr))
                        return false;
                } else if (!valor(tipo)) {
                    return false;
                }
                // The member holding the inner object is recorded too, with the span of that
                // object's whole text.
                saida->push_back(Membro{std::move(nome), QByteArrayView(inicio, p - inicio), tipo});
            } else if (!valor(tipo)) {
                return false;
            }
            brancos();
            if (p >= m_fim)
                return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p != '}')
                return false;
            ++p;
            break;
        }
        --m_profundidade;
        return true;
    }

private:
    bool lista()
    {
        if (++m_profundidade > profundidadeMaxima)
            return false;
        ++p;
        brancos();
        if (p < m_fim && *p == ']') {
            ++p;
            --m_profundidade;
            return true;
        }
        for (;;) {
            brancos();
            Tipo tipo;
            if (!valor(tipo))
                return false;
            brancos();
            if (p >= m_fim)
                return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p != ']')
                return false;
            ++p;
            break;
        }
        --m_profundidade;
        return true;
    }

    // A text at p ('"'); p ends after the closing quote.
    bool texto(bool* escapes = nullptr)
    {
        ++p;
        for (;;) {
            // Plain bytes are skipped in a tight loop; only quotes, backslashes, control
            // characters and non-ASCII bytes stop it.
            while (p < m_fim && simples[(unsigned char)*p])
                ++p;
            if (p >= m_fim)
                return false;
            const unsigned char c = (unsigned char)*p;
            if (c == '"') {
                ++p;
                return true;
            }
            if (c == '\\') {
                if (escapes)
                    *escapes = true;
                if (++p >= m_fim)
                    return false;
                switch (*p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++p;
                    break;
                case 'u':
                    if (m_fim - p < 5 || !hexa(p[1]) || !hexa(p[2]) || !hexa(p[3]) || !hexa(p[4]))
                        return false;
                    p += 5;
                    break;
                default:
                    return false;
                }
                continue;
            }
            // A control character, or a byte of 0x80 or above that does not begin a well-formed
            // sequence, ends the text as invalid.
            if (c < 0x20 || !utf8())
                return false;
        }
    }

    // One multi-byte UTF-8 character at p (RFC 3629).
    bool utf8()
    {
        const unsigned char c = (unsigned char)*p;
        const qsizetype resta = m_fim - p;
        auto u = [&](int i) { return (unsigned char)p[i]; };
        // Lead bytes C0 and C1 are left out because every two-byte form they start is overlong.
        if (c >= 0xC2 && c <= 0xDF) {
            if (resta < 2 || !continuacao(u(1)))
                return false;
            p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (resta < 3 || !continuacao(u(1)) || !continuacao(u(2)))
                return false;
            if ((c == 0xE0 && u(1) < 0xA0) || (c == 0xED && u(1) > 0x9F))   // overlong; surrogate
                return false;
            p += 3;
            return true;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (resta < 4 || !continuacao(u(1)) || !continuacao(u(2)) || !continuacao(u(3)))
                return false;
            if ((c == 0xF0 && u(1) < 0x90) || (c == 0xF4 && u(1) > 0x8F))   // overlong; above U+10FFFF
                return false;
            p += 4;
            return true;
        }
        return false;
    }

    // Takes an optional minus, then a single 0 or digits starting 1 to 9, then an optional
    // fraction and exponent. For "-01" it stops after the 0, and the caller then fails on the '1'.
    // "1." and "1e" fail here, and "+1" fails because '+' is not a digit.
    bool numero()
    {
        if (*p == '-')
            ++p;
        if (p >= m_fim)
            return false;
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < m_fim && digito(*p))
                ++p;
        } else {
            return false;
        }
        if (p < m_fim && *p == '.') {
            ++p;
            if (p >= m_fim || !digito(*p))
                return false;
            while (p < m_fim && digito(*p))
                ++p;
        }
        if (p < m_fim && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_fim && (*p == '+' || *p == '-'))
                ++p;
            if (p >= m_fim || !digito(*p))
                return false;
            while (p < m_fim && digito(*p))
                ++p;
        }
        return true;
    }

    bool literal(const char* t, qsizetype n)
    {
        // The length test keeps memcmp within the input. Bytes after the literal, as in "trueX",
        // are left to the caller's separator check.
        if (m_fim - p < n || std::memcmp(p, t, size_t(n)) != 0)
            return false;
        p += n;
        return true;
    }

    // A member's name from its quoted text [ini, fim).
    static QString nomeDe(const char* ini, const char* fim, bool escapes)
    {
        if (!escapes)
            return QString::fromUtf8(ini + 1, fim - ini - 2);
        return decodifica(QByteArrayView(ini, fim - ini)).toString();
    }

    const char* p;
    const char* m_fim;
    // Counts the objects and lists currently open around p.
    int m_profundidade = 0;
};

} // namespace

// A whole text is valid when it holds one value, with optional blanks on both sides and an
// optional leading byte-order mark.
bool valida(QByteArrayView texto, Tipo* tipo)
{
    Varredor v(texto.data(), texto.data() + texto.size());
    v.brancos();
    Tipo t = Tipo::Nulo;
    if (!v.valor(t) || !v.acabou())
        return false;
    if (tipo)
        *tipo = t;
    return true;
}

bool objetoValido(QByteArrayView texto)
{
    Tipo t;
    return valida(texto, &t) && t == Tipo::Objeto;
}

Leitura membros(QByteArrayView texto, std::vector<Membro>& saida, QStringView nomeInterno, std::vector<Membro>* interno)
{
    saida.clear();
    if (interno)
        interno->clear();
    Varredor v(texto.data(), texto.data() + texto.size());
    v.brancos();
    // Only a top-level list is told apart as NaoObjeto; a text, number or literal at the top level
    // reads as Invalida.
    if (v.atual() == '[') {
        Tipo t;
        if (v.valor(t) && v.acabou())
            return Leitura::NaoObjeto;
        return Leitura::Invalida;
    }
    if (v.atual() != '{' || !v.objeto(&saida, nomeInterno, interno) || !v.acabou()) {
        // A read that fails partway leaves no members behind.
        saida.clear();
        if (interno)
            interno->clear();
        return Leitura::Invalida;
    }
    return Leitura::Valida;
}

const Membro* busca(const std::vector<Membro>& membros, QStringView nome)
{
    // Searching from the end gives the last member of a name, the same member Qt keeps when a name
    // repeats.
    for (auto it = membros.rbegin(); it != membros.rend(); ++it)
        if (it->nome == nome)
            return &*it;
    return nullptr;
}

QJsonValue decodifica(QByteArrayView valor)
{
    QByteArray lista;
    lista.reserve(valor.size() + 2);
    // The span is wrapped in a list because Qt only parses an object or a list at the top level; a
    // bare scalar such as 42 is read as [42].
    lista.append('[').append(valor).append(']');
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(lista, &erro);
    // Any parse failure, or a span that holds more than one value, gives Undefined.
    if (erro.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

} // namespace JsonBruto
