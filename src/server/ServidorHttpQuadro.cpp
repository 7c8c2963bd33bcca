// The head parser (ServidorHttpQuadro.h).
#include "server/ServidorHttp.h"
#include "server/ServidorHttpQuadro.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace servidor::http {

// These three texts are visible to the connection layer through the header; the four below are
// used only by leQuadro in this file.
const char* const textoCabecalhoGrande = "O cabeçalho do pedido passa de 64 KB.";
const char* const textoLinha = "Pedido recusado: linha malformada no cabeçalho.";
const char* const textoPartes = "Pedido recusado: corpo em partes (chunked) malformado.";

namespace {

const char* const textoAmbiguo = "Pedido recusado: Content-Length e Transfer-Encoding juntos tornam o tamanho do corpo ambíguo.";
const char* const textoTamanhos = "Pedido recusado: Content-Length repetido com valores diferentes.";
const char* const textoTamanho = "Pedido recusado: Content-Length inválido (somente dígitos).";
const char* const textoCodificacao = "Pedido recusado: Transfer-Encoding não suportado (somente chunked).";

// Accepts the characters a field name may be made of: letters, digits and the fifteen symbols
// listed. A space or tab is not among them, so a blank before the colon, or a folded line that
// begins with one, fails the name check in leQuadro.
bool ehToken(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

bool ehEspaco(char c) { return c == ' ' || c == '\t'; }
// A line is cut at its first CRLF, so any CR or LF still inside it is a bare one.
bool proibidoNaLinha(char c) { return c == '\r' || c == '\n' || c == '\0'; }

} // namespace

// Compares lengths first, so a prefix does not match: "Content-Len" (n = 11) against
// "Content-Length" (14) is false. The letters are compared without regard to case.
bool mesmoNome(const char* a, size_t n, const char* b)
{
    return std::strlen(b) == n && ::strncasecmp(a, b, n) == 0;
}

// Starts just past the colon and trims spaces and tabs from both ends: for "Expect:  100-continue
// \t" it gives "100-continue". An all-blank value gives an empty view.
std::string_view valorDoCampo(const char* dp, const char* e)
{
    const char* v = dp + 1;
    const char* ve = e;
    while (v < ve && ehEspaco(*v))
        ++v;
    while (ve > v && ehEspaco(ve[-1]))
        --ve;
    return {v, size_t(ve - v)};
}

// Looks only at the first line, from just after its first space up to the next space or '?': "GET
// /a?x=1 HTTP/1.1" gives "/a". Without a CRLF or a space the result is empty.
std::string alvoDe(const char* p, size_t n)
{
    const char* fim = static_cast<const char*>(::memmem(p, n, "\r\n", 2));
    if (!fim)
        return {};
    const char* a = static_cast<const char*>(std::memchr(p, ' ', size_t(fim - p)));
    if (!a)
        return {};
    ++a;
    const char* b = a;
    while (b < fim && *b != ' ' && *b != '?')
        ++b;
    return std::string(a, b);
}

Quadro leQuadro(char* p, size_t n)
{
    Quadro q;
    auto recusa = [&](const char* texto) {
        q.recusa = texto;
        return q;
    };
    // The head ends in the blank line's CRLF, and fim is where that CRLF starts. Each earlier line
    // finds its own CRLF by searching up to fim + 2.
    const char* const fim = p + n - 2;   // the blank line
    const char* l = p;
    bool primeira = true, temTamanho = false, temCodificacao = false;
    while (l < fim) {
        const char* e = static_cast<const char*>(::memmem(l, size_t(fim + 2 - l), "\r\n", 2));
        // This also checks the request line, which is otherwise skipped just below.
        if (std::any_of(l, e, proibidoNaLinha))
            return recusa(textoLinha);
        if (primeira) {
            primeira = false;
            l = e + 2;
            continue;
        }
        const char* dp = static_cast<const char*>(std::memchr(l, ':', size_t(e - l)));
        // The name must be non-empty and made only of token characters.
        if (!dp || dp == l || !std::all_of(l, dp, [](char c) { return ehToken(static_cast<unsigned char>(c)); }))
            return recusa(textoLinha);
        const std::string_view valor = valorDoCampo(dp, e);
        const char* v = valor.data();
        const char* ve = v + valor.size();
        const size_t nome = size_t(dp - l);
        if (mesmoNome(l, nome, "Content-Length")) {
            if (v == ve || !std::all_of(v, ve, [](char c) { return c >= '0' && c <= '9'; }))
                return recusa(textoTamanho);
            uint64_t valor = 0;
            // Never wraps. Once the value passes (UINT64_MAX - 9) / 10 it stays at UINT64_MAX, so
            // twenty nines give UINT64_MAX. Leading zeros are harmless: "0012" gives 12.
            for (const char* k = v; k < ve; ++k)
                valor = valor > (UINT64_MAX - 9) / 10 ? UINT64_MAX : valor * 10 + uint64_t(*k - '0');
            // Repeats are accepted only when they give the same number, so "5" and "05" agree.
            if (temTamanho && valor != q.tamanho)
                return recusa(textoTamanhos);
            temTamanho = true;
            q.tamanho = valor;
        } else if (mesmoNome(l, nome, "Transfer-Encoding")) {
            // A second Transfer-Encoding line, or any value other than "chunked" in any case, is
            // refused, so "gzip, chunked" is refused.
            if (temCodificacao || !mesmoNome(v, size_t(ve - v), "chunked"))
                return recusa(textoCodificacao);
            temCodificacao = true;
        } else if (mesmoNome(l, nome, "Expect")) {
            // The last Expect line decides.
            q.continua = mesmoNome(v, size_t(ve - v), "100-continue");
        } else if (mesmoNome(l, nome, "Content-Encoding")) {
            // Writes the lowered value back into the caller's buffer; p + (v - p) turns the const
            // pointer back into a writable one. Once set, comprimido is not cleared by a later
            // line.
            std::transform(p + (v - p), p + (ve - p), p + (v - p),
                           [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
            q.comprimido = q.comprimido || (v != ve && !mesmoNome(v, size_t(ve - v), "identity"));
        }
        l = e + 2;
    }
    // Both headers together are refused even when the length is 0. A length of 0 on its own leaves
    // the body as Nenhum.
    if (temTamanho && temCodificacao)
        return recusa(textoAmbiguo);
    if (temCodificacao)
        q.corpo = Quadro::Corpo::Partes;
    else if (temTamanho && q.tamanho > 0)
        q.corpo = Quadro::Corpo::Tamanho;
    return q;
}

// Resumes from pos, fase and resta across calls, so b must be the same body, grown. The limite
// check at the top runs before each step.
int64_t Partes::segue(const char* b, size_t n, uint64_t limite)
{
    for (;;) {
        if (pos > limite)
            return grandeDemais;
        switch (fase) {
        case Fase::Tamanho: {
            const size_t tem = n - pos;
            const char* l = b + pos;
            // The line ends at its first LF, which must follow a CR: a bare LF is refused as soon as it is
            // there, not waited past.
            const char* lf = static_cast<const char*>(std::memchr(l, '\n', tem));
            // Without an LF yet, the line is malformed only once more than maxLinhaParte bytes
            // wait; until then it waits for more.
            if (!lf)
                return tem > maxLinhaParte ? malformado : incompleto;
            if (lf == l || lf[-1] != '\r')
                return malformado;
            const char* e = lf - 1;
            const size_t len = size_t(e - l);
            if (len > maxLinhaParte)
                return malformado;
            size_t k = 0;
            uint64_t v = 0;
            // The 16th digit is refused before it is added, so v stays below 2^60 and pos + v + 2
            // cannot overflow. "1a" gives 26.
            for (; k < len && std::isxdigit(static_cast<unsigned char>(l[k])); ++k) {
                if (k == 15)
                    return malformado;
                const char c = l[k];
                v = v * 16 + uint64_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
            }
            // After the digits only ';' may follow, with no blank before it.
            if (k == 0 || (k < len && l[k] != ';') || std::any_of(l + k, e, proibidoNaLinha))
                return malformado;
            pos += len + 2;
            if (v == 0) {
                fase = Fase::Final;
            } else {
                // The whole chunk, with its CRLF, must fit before its data is taken: pos 10 and v
                // 100 against limite 100 gives 112 > 100.
                if (uint64_t(pos) + v + 2 > limite)
                    return grandeDemais;
                resta = v;
                fase = Fase::Dados;
            }
            break;
        }
        case Fase::Dados: {
            const size_t k = size_t(std::min<uint64_t>(n - pos, resta));
            pos += k;
            resta -= k;
            if (resta > 0)
                return incompleto;
            fase = Fase::FimDados;
            break;
        }
        case Fase::FimDados:
        case Fase::Final:
            // Testing the first byte before the length means a lone LF is refused without waiting
            // for a second byte. After the last chunk, a trailer line such as "X: y" fails here.
            if (n - pos >= 1 && b[pos] != '\r')
                return malformado;   // a bare LF, or anything but CRLF, is refused at once
            if (n - pos < 2)
                return incompleto;
            if (b[pos + 1] != '\n')
                return malformado;
            pos += 2;
            // The body ends right after the last chunk's CRLF, and pos is its whole length.
            if (fase == Fase::Final)
                return int64_t(pos);
            fase = Fase::Tamanho;
            break;
        }
    }
}

} // namespace servidor::http

namespace servidor {

using http::alvoDe;
using http::mesmoNome;
using http::valorDoCampo;

// ------------------------------------------------------------------------------------------------
// A request's head for the admission (a whole head, already found well framed by leQuadro).

std::string ServidorHttp::CabecalhoPedido::metodo() const
{
    const char* e = static_cast<const char*>(std::memchr(m_p, ' ', m_n));
    return e ? std::string(m_p, e) : std::string();
}

std::string ServidorHttp::CabecalhoPedido::alvo() const { return alvoDe(m_p, m_n); }

std::string ServidorHttp::CabecalhoPedido::campo(const char* nome) const
{
    const char* const fim = m_p + m_n;
    const char* l = static_cast<const char*>(::memmem(m_p, m_n, "\r\n", 2));
    // Skips the request line. The blank line has no colon, and stepping past it reaches fim. A
    // missing field and an empty one both give "".
    while (l && (l += 2) < fim) {
        const char* e = static_cast<const char*>(::memmem(l, size_t(fim - l), "\r\n", 2));
        if (!e)
            break;
        const char* dp = static_cast<const char*>(std::memchr(l, ':', size_t(e - l)));
        if (dp && mesmoNome(l, size_t(dp - l), nome))
            return std::string(valorDoCampo(dp, e));
        l = e;
    }
    return {};
}

} // namespace servidor
