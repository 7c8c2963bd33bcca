#pragma once
// The head parser of the server's connections (ServidorHttp): where a request's head ends, how its
// body is framed, and a chunked body followed as its bytes arrive. Internal to the connection layer.
//
// Framing: where a request's body ends, read from its head (RFC 9112 section 6.3) by this layer
// alone. The library is then shown exactly that request, so it can never read into the next one nor
// wait for bytes; whatever this reading could take otherwise than the library would is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace servidor::http {

constexpr size_t maxCabecalho = 64 * 1024;          // a head longer than this is refused (431)
constexpr size_t maxLinhaParte = 4096;              // a chunk's size line, with its extensions
constexpr size_t semFim = SIZE_MAX;                 // Conexao::fimCabecalho: a line ends in a bare LF

// What this layer answers when it refuses a head or a chunked body itself.
extern const char* const textoCabecalhoGrande;
extern const char* const textoLinha;
extern const char* const textoPartes;

bool mesmoNome(const char* a, size_t n, const char* b);
// The value of a field line whose colon is at `dp` and whose CRLF is at `e`, without the blanks around it.
std::string_view valorDoCampo(const char* dp, const char* e);
// The request target of a head's first line, without its query, for the log ("" while unknown).
std::string alvoDe(const char* p, size_t n);

struct Quadro {
    enum class Corpo { Nenhum, Tamanho, Partes };
    Corpo corpo = Corpo::Nenhum;
    uint64_t tamanho = 0;           // Tamanho: the declared length (saturated at UINT64_MAX)
    bool continua = false;          // "Expect: 100-continue"
    bool comprimido = false;        // a Content-Encoding other than "identity"
    const char* recusa = nullptr;   // the head is refused (400) with this text
};

// `p`, `n`: a whole head, from its request line to its blank line. Every line must end in CRLF and
// hold no bare CR, LF or NUL; a field line is a token name, a colon (no blank before it) and a value;
// a line that begins with a blank (an obsolete folded line) is refused. Content-Encoding values are
// put in lower case where they stand: codings are case-insensitive, and the library takes "gzip" only
// as written so.
Quadro leQuadro(char* p, size_t n);

// Follows a chunked body as its bytes arrive, looking at each byte once: sizes in hexadecimal (at
// most 15 digits), optional extensions after ';', CRLF after each line and each chunk's data, and
// the last chunk followed directly by CRLF (trailer fields are not taken). A line that ends in a
// bare LF is refused as soon as that LF is there.
struct Partes {
    enum class Fase { Tamanho, Dados, FimDados, Final };
    static constexpr int64_t incompleto = 0, malformado = -1, grandeDemais = -2;
    Fase fase = Fase::Tamanho;
    size_t pos = 0;        // the next byte of the body to look at
    uint64_t resta = 0;    // data bytes of the current chunk still to come
    int64_t resultado = incompleto;   // once decided, every later call answers it

    // `b`, `n`: the body so far. Its whole length once complete; incompleto, malformado, or
    // grandeDemais when it would pass `limite` bytes.
    int64_t avanca(const char* b, size_t n, uint64_t limite)
    {
        if (resultado == incompleto)
            resultado = segue(b, n, limite);
        return resultado;
    }

private:
    int64_t segue(const char* b, size_t n, uint64_t limite);
};

} // namespace servidor::http
