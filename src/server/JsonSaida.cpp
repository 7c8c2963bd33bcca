#include "server/JsonSaida.h"
#include "server/Banco.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace servidor {

// ------------------------------------------------------------------------------------------------
// Text

namespace {

const char hex[] = "0123456789abcdef";

// Length of a valid UTF-8 sequence starting at p (at most n bytes available), 0 when invalid.
int sequenciaUtf8(const unsigned char* p, size_t n)
{
    const unsigned char c = p[0];
    int len;
    uint32_t cp;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (size_t(len) > n)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // overlong forms, surrogates and values past U+10FFFF are invalid
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

void escreveTextoJson(std::string& d, std::string_view s)
{
    d.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t inicio = 0;   // start of the pending run copied verbatim
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const int len = sequenciaUtf8(p + i, n - i);
            if (len > 0) {
                i += size_t(len);
                continue;
            }
            d.append(s.data() + inicio, i - inicio);
            d.append("\xEF\xBF\xBD");   // U+FFFD
            ++i;
            inicio = i;
            continue;
        }
        d.append(s.data() + inicio, i - inicio);
        switch (c) {
        case '"': d.append("\\\""); break;
        case '\\': d.append("\\\\"); break;
        case '\n': d.append("\\n"); break;
        case '\r': d.append("\\r"); break;
        case '\t': d.append("\\t"); break;
        case '\b': d.append("\\b"); break;
        case '\f': d.append("\\f"); break;
        default:
            d.append("\\u00");
            d.push_back(hex[c >> 4]);
            d.push_back(hex[c & 15]);
        }
        ++i;
        inicio = i;
    }
    d.append(s.data() + inicio, n - inicio);
    d.push_back('"');
}

int contaCaracteres(std::string_view s)
{
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

void EscritorJson::texto(std::string_view utf8) { escreveTextoJson(m_s, utf8); }

void EscritorJson::texto(const QString& s)
{
    const QByteArray u = s.toUtf8();
    escreveTextoJson(m_s, std::string_view(u.constData(), size_t(u.size())));
}

void EscritorJson::inteiro(int64_t v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_s.append(buf, r.ptr);
}

namespace {

void escreveReal(std::string& d, double v, int casas)
{
    if (!std::isfinite(v)) {
        d.append("null");
        return;
    }
    char buf[64];
    if (casas >= 0 && std::fabs(v) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
        char* fim = r.ptr;
        if (casas > 0) {
            while (fim[-1] == '0')
                --fim;
            if (fim[-1] == '.')
                --fim;
        }
        if (fim - buf == 2 && buf[0] == '-' && buf[1] == '0') {   // "-0"
            d.push_back('0');
            return;
        }
        d.append(buf, fim);
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    d.append(buf, r.ptr);
}

void escreveInteiro(std::string& d, int64_t v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    d.append(buf, r.ptr);
}

void escreveCampo(std::string& d, std::string_view nome, TipoCampo tipo, int tamanho)
{
    d.append("{\"name\":");
    escreveTextoJson(d, nome);
    d.append(",\"type\":\"");
    d.append(JsonDataset::nomeTipo(tipo));
    d.push_back('"');
    if (tipo == TipoCampo::Texto && tamanho > 0) {
        d.append(",\"size\":");
        escreveInteiro(d, tamanho);
    }
    d.push_back('}');
}

std::string_view textoColuna(sqlite3_stmt* s, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s, i))) : std::string_view();
}

// One value of a column whose wire type is known.
void escreveValor(std::string& d, sqlite3_stmt* s, int i, TipoCampo tipo)
{
    const int classe = sqlite3_column_type(s, i);
    if (classe == SQLITE_NULL) {
        d.append("null");
        return;
    }
    switch (tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Decimal:
    case TipoCampo::Float:
        if (classe == SQLITE_INTEGER)
            escreveInteiro(d, sqlite3_column_int64(s, i));
        else if (classe == SQLITE_FLOAT || tipo != TipoCampo::Inteiro)
            escreveReal(d, sqlite3_column_double(s, i), tipo == TipoCampo::Float ? -1 : 6);
        else
            escreveInteiro(d, sqlite3_column_int64(s, i));
        return;
    case TipoCampo::Booleano:
        d.append(sqlite3_column_int64(s, i) != 0 ? "true" : "false");
        return;
    case TipoCampo::Data: {
        std::string_view t = textoColuna(s, i);
        escreveTextoJson(d, t.substr(0, 10));
        return;
    }
    case TipoCampo::DataHora: {
        std::string t(textoColuna(s, i));
        if (t.size() == 10)
            t += "T00:00:00";
        else if (t.size() > 10 && t[10] == ' ')
            t[10] = 'T';
        escreveTextoJson(d, t.substr(0, 19));
        return;
    }
    case TipoCampo::Texto:
        if (classe == SQLITE_BLOB)
            d.append("null");
        else
            escreveTextoJson(d, textoColuna(s, i));
        return;
    }
}

} // namespace

void EscritorJson::real(double v, int casas) { escreveReal(m_s, v, casas); }

// ------------------------------------------------------------------------------------------------
// Datasets of server-built answers

std::string tabelaVazia(const std::vector<CampoSaida>& campos)
{
    std::string d = "{\"name\":\"Tabela\",\"fields\":[";
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i)
            d.push_back(',');
        escreveCampo(d, campos[i].nome, campos[i].tipo, campos[i].tamanho);
    }
    d.append("],\"rows\":[]}");
    return d;
}

std::string tabelaDeComando(Comando& comando, const std::vector<CampoSaida>& campos)
{
    std::string d = tabelaVazia(campos);
    d.resize(d.size() - 2);   // drop "]}"
    sqlite3_stmt* s = comando.bruto();
    const int n = int(campos.size());
    bool primeira = true;
    while (comando.passo()) {
        d.append(primeira ? "[" : ",[");
        primeira = false;
        for (int i = 0; i < n; ++i) {
            if (i)
                d.push_back(',');
            escreveValor(d, s, i, campos[size_t(i)].tipo);
        }
        d.push_back(']');
    }
    d.append("]}");
    return d;
}

// ------------------------------------------------------------------------------------------------
// The dynamic query

namespace {

struct ColunaDinamica {
    std::string nome;
    bool declarada = false;   // type taken from the declared column type
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;
    // value kinds seen (undeclared columns)
    bool viuInteiro = false, viuReal = false, viuTexto = false;
};

bool contem(const std::string& s, const char* parte) { return s.find(parte) != std::string::npos; }

void tipoDeclarado(ColunaDinamica& c, const char* declarado)
{
    if (!declarado)
        return;
    std::string t(declarado);
    for (auto& ch : t)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    c.declarada = true;
    if (contem(t, "INT")) {
        c.tipo = TipoCampo::Inteiro;
    } else if (contem(t, "BOOL")) {
        c.tipo = TipoCampo::Booleano;
    } else if (contem(t, "DATETIME") || contem(t, "TIMESTAMP")) {
        c.tipo = TipoCampo::DataHora;
    } else if (contem(t, "DATE")) {
        c.tipo = TipoCampo::Data;
    } else if (contem(t, "DECIMAL") || contem(t, "NUMERIC") || contem(t, "REAL") || contem(t, "FLOA")
               || contem(t, "DOUB")) {
        c.tipo = TipoCampo::Decimal;
    } else if (contem(t, "CHAR") || contem(t, "TEXT") || contem(t, "CLOB")) {
        c.tipo = TipoCampo::Texto;
        const auto abre = t.find('(');
        if (abre != std::string::npos)
            c.tamanho = std::atoi(t.c_str() + abre + 1);
    } else {
        c.declarada = false;
    }
}

// Writes one value of an undeclared column by its storage class and notes what it saw.
void escreveInferido(std::string& d, sqlite3_stmt* s, int i, ColunaDinamica& c)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        c.viuInteiro = true;
        escreveInteiro(d, sqlite3_column_int64(s, i));
        return;
    case SQLITE_FLOAT:
        c.viuReal = true;
        escreveReal(d, sqlite3_column_double(s, i), -1);
        return;
    case SQLITE_TEXT: {
        c.viuTexto = true;
        std::string_view t = textoColuna(s, i);
        c.tamanho = std::max(c.tamanho, contaCaracteres(t));
        escreveTextoJson(d, t);
        return;
    }
    default:
        d.append("null");
        return;
    }
}

// A value of an undeclared text column written as text whatever its storage class (numbers too).
void escreveComoTexto(std::string& d, sqlite3_stmt* s, int i, ColunaDinamica& c)
{
    const int classe = sqlite3_column_type(s, i);
    if (classe == SQLITE_NULL || classe == SQLITE_BLOB) {
        d.append("null");
        return;
    }
    std::string_view t = textoColuna(s, i);
    c.tamanho = std::max(c.tamanho, contaCaracteres(t));
    escreveTextoJson(d, t);
}

} // namespace

std::string tabelaDinamica(Comando& comando, size_t limiteBytes, const std::function<bool(size_t)>& cabe)
{
    constexpr size_t passoLugar = size_t(1) << 20;
    size_t proximoLugar = passoLugar;   // the next size at which `cabe` is asked
    sqlite3_stmt* s = comando.bruto();
    const int n = sqlite3_column_count(s);
    std::vector<ColunaDinamica> cols{size_t(n)};
    for (int i = 0; i < n; ++i) {
        cols[size_t(i)].nome = sqlite3_column_name(s, i) ? sqlite3_column_name(s, i) : "";
        tipoDeclarado(cols[size_t(i)], sqlite3_column_decltype(s, i));
    }

    // Rows first, so that the undeclared columns' types are known before the field list is written.
    // In the second pass (`todoTexto`), an undeclared column found to be text writes every value as text.
    auto escreveLinhas = [&](std::string& d, bool todoTexto) {
        bool primeira = true;
        while (comando.passo()) {
            d.append(primeira ? "[" : ",[");
            primeira = false;
            for (int i = 0; i < n; ++i) {
                if (i)
                    d.push_back(',');
                auto& c = cols[size_t(i)];
                if (c.declarada)
                    escreveValor(d, s, i, c.tipo);
                else if (todoTexto && c.tipo == TipoCampo::Texto)
                    escreveComoTexto(d, s, i, c);
                else
                    escreveInferido(d, s, i, c);
            }
            d.push_back(']');
            if (d.size() > limiteBytes)
                throw ErroLimite();
            if (cabe && d.capacity() >= proximoLugar) {
                if (!cabe(d.capacity()))
                    throw ErroSemLugar();
                proximoLugar = d.capacity() + passoLugar;
            }
        }
    };
    std::string linhas;
    escreveLinhas(linhas, false);

    // Any real makes a float column, only integers an integer one, any text a text one (all NULL: text
    // without size). A column that mixed text with numbers is written again with every value as text
    // (the caller runs the query inside one read transaction, so the second pass sees the same rows).
    bool misto = false;
    for (auto& c : cols) {
        if (c.declarada)
            continue;
        c.tipo = c.viuTexto ? TipoCampo::Texto : c.viuReal ? TipoCampo::Float : c.viuInteiro ? TipoCampo::Inteiro : TipoCampo::Texto;
        if (c.viuTexto && (c.viuInteiro || c.viuReal)) {
            misto = true;
            c.tamanho = 0;   // measured again with the numbers as text
        }
    }
    if (misto) {
        sqlite3_reset(s);
        linhas.clear();
        escreveLinhas(linhas, true);
    }
    for (auto& c : cols) {
        if (!c.declarada && c.viuTexto)
            c.tamanho = std::max(c.tamanho, 1);   // a column of empty texts still has a size
    }

    // The head goes in front of the rows in their own buffer, with room for the answer's envelope
    // around the dataset (Contexto::corpoResposta): a large answer is copied whole only when its
    // buffer has no room left.
    std::string cabeca = "{\"name\":\"Tabela\",\"fields\":[";
    for (int i = 0; i < n; ++i) {
        if (i)
            cabeca.push_back(',');
        escreveCampo(cabeca, cols[size_t(i)].nome, cols[size_t(i)].tipo, cols[size_t(i)].tamanho);
    }
    cabeca.append("],\"rows\":[");
    linhas.reserve(cabeca.size() + linhas.size() + 2 + 256);
    linhas.insert(0, cabeca);
    linhas.append("]}");
    return linhas;
}

} // namespace servidor
