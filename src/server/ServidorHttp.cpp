#include "server/ServidorHttp.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <strings.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace servidor {

namespace {

constexpr size_t maxCabecalho = 64 * 1024;          // a head longer than this is refused (431)
constexpr size_t blocoSaida = 64 * 1024;            // buffered answer bytes are offered to the socket once this many gather
constexpr size_t corpoLivre = 128 * 1024;           // input a connection gathers without counting against memoriaCorpos
constexpr size_t maxLinhaParte = 4096;              // a chunk's size line, with its extensions
constexpr int naoEnviadoMax = 128 * 1024;           // answer bytes the system keeps queued for a peer, not yet sent
constexpr int porVez = 16;                          // pipelined requests served in a row before the worker is given up
constexpr size_t pedidoGrande = 256 * 1024;         // a request or answer this large gives its memory back
constexpr auto prazoEncerramento = std::chrono::seconds(2);   // lingering close: input read and dropped
constexpr auto intervaloVarredura = std::chrono::milliseconds(200);
constexpr int aceitesPorVez = 64;                   // connections the watcher accepts before it looks at the others
constexpr auto graca = std::chrono::milliseconds(100);   // a new connection is never made to give way sooner
constexpr size_t descartePorVez = 256 * 1024;       // input of a closing connection dropped before the others' turn
constexpr size_t semFim = SIZE_MAX;                 // Conexao::fimCabecalho: a line ends in a bare LF

// What this layer answers when it refuses a request itself (before any handler).
const char* const textoCabecalhoGrande = "O cabeçalho do pedido passa de 64 KB.";
const char* const textoLinha = "Pedido recusado: linha malformada no cabeçalho.";
const char* const textoAmbiguo = "Pedido recusado: Content-Length e Transfer-Encoding juntos tornam o tamanho do corpo ambíguo.";
const char* const textoTamanhos = "Pedido recusado: Content-Length repetido com valores diferentes.";
const char* const textoTamanho = "Pedido recusado: Content-Length inválido (somente dígitos).";
const char* const textoCodificacao = "Pedido recusado: Transfer-Encoding não suportado (somente chunked).";
const char* const textoPartes = "Pedido recusado: corpo em partes (chunked) malformado.";
const char* const textoGrande = "O pedido é grande demais.";
const char* const textoCorpoLento = "O corpo do pedido não chegou a tempo.";
const char* const textoOcupado = "O servidor está recebendo muitos pedidos grandes neste momento; tente novamente em instantes.";
const char* const continua100 = "HTTP/1.1 100 Continue\r\n\r\n";   // the library's interim answer, word for word

thread_local bool t_fechaAposResposta = false;
thread_local std::shared_ptr<ServidorHttp::RespostaAssumida> t_assumida;
// The body of the answer being written (set by the post-routing handler, just before the library
// writes the answer): a large one moves into the connection's output instead of being copied.
thread_local std::string* t_corpoResposta = nullptr;

const char* motivoStatus(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A whole answer written by this layer itself (not by the library): head and body. `tipo` empty: no
// Content-Type. A connection that stays open tells `keepAlive` (ServidorHttp::keepAlive).
std::string respostaEmBytes(int status, const std::string& tipo, const std::string& corpo,
                            const ServidorHttp::RespostaAssumida::Cabecalhos& cabecalhos, bool fechar,
                            const std::string& keepAlive = {})
{
    std::string s = "HTTP/1.1 " + std::to_string(status) + " " + motivoStatus(status) + "\r\n";
    for (const auto& [nome, valor] : cabecalhos)
        s += nome + ": " + valor + "\r\n";
    if (!tipo.empty())
        s += "Content-Type: " + tipo + "\r\n";
    s += "Content-Length: " + std::to_string(corpo.size()) + "\r\n";
    s += fechar ? std::string("Connection: close\r\n") : "Keep-Alive: " + keepAlive + "\r\n";
    s += "\r\n";
    s += corpo;
    return s;
}

// Acknowledges what has arrived at once. A peer that writes a request in two parts (head, then
// body) holds the second behind Nagle's algorithm until the first is acknowledged; on a kept-alive
// connection the acknowledgement would otherwise wait for the delayed-ACK timer (about 40 ms).
void confirmaJa(int fd)
{
    int um = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &um, sizeof um);
}

// Waits until the socket can be written; false after `ms` or on error.
bool esperaEscrita(int fd, int ms)
{
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

void endereco(const sockaddr_storage& a, std::string& ip, int& porta)
{
    char texto[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto);
        porta = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, texto, sizeof texto);
        porta = ntohs(v6->sin6_port);
    }
    ip = texto;
}

// ------------------------------------------------------------------------------------------------
// Framing: where a request's body ends, read from its head (RFC 9112 section 6.3) by this layer
// alone. The library is then shown exactly that request, so it can never read into the next one nor
// wait for bytes; whatever this reading could take otherwise than the library would is refused.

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
bool proibidoNaLinha(char c) { return c == '\r' || c == '\n' || c == '\0'; }

bool mesmoNome(const char* a, size_t n, const char* b)
{
    return std::strlen(b) == n && ::strncasecmp(a, b, n) == 0;
}

// The value of a field line whose colon is at `dp` and whose CRLF is at `e`, without the blanks around it.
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

// The request target of a head's first line, without its query, for the log ("" while unknown).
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

struct Quadro {
    enum class Corpo { Nenhum, Tamanho, Partes };
    Corpo corpo = Corpo::Nenhum;
    uint64_t tamanho = 0;           // Tamanho: the declared length (saturated at UINT64_MAX)
    bool continua = false;          // "Expect: 100-continue"
    const char* recusa = nullptr;   // the head is refused (400) with this text
};

// `p`, `n`: a whole head, from its request line to its blank line. Every line must end in CRLF and
// hold no bare CR, LF or NUL; a field line is a token name, a colon (no blank before it) and a value;
// a line that begins with a blank (an obsolete folded line) is refused. Content-Encoding values are
// put in lower case where they stand: codings are case-insensitive, and the library takes "gzip" only
// as written so.
Quadro leQuadro(char* p, size_t n)
{
    Quadro q;
    auto recusa = [&](const char* texto) {
        q.recusa = texto;
        return q;
    };
    const char* const fim = p + n - 2;   // the blank line
    const char* l = p;
    bool primeira = true, temTamanho = false, temCodificacao = false;
    while (l < fim) {
        const char* e = static_cast<const char*>(::memmem(l, size_t(fim + 2 - l), "\r\n", 2));
        if (std::any_of(l, e, proibidoNaLinha))
            return recusa(textoLinha);
        if (primeira) {
            primeira = false;
            l = e + 2;
            continue;
        }
        const char* dp = static_cast<const char*>(std::memchr(l, ':', size_t(e - l)));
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
            for (const char* k = v; k < ve; ++k)
                valor = valor > (UINT64_MAX - 9) / 10 ? UINT64_MAX : valor * 10 + uint64_t(*k - '0');
            if (temTamanho && valor != q.tamanho)
                return recusa(textoTamanhos);
            temTamanho = true;
            q.tamanho = valor;
        } else if (mesmoNome(l, nome, "Transfer-Encoding")) {
            if (temCodificacao || !mesmoNome(v, size_t(ve - v), "chunked"))
                return recusa(textoCodificacao);
            temCodificacao = true;
        } else if (mesmoNome(l, nome, "Expect")) {
            q.continua = mesmoNome(v, size_t(ve - v), "100-continue");
        } else if (mesmoNome(l, nome, "Content-Encoding")) {
            std::transform(p + (v - p), p + (ve - p), p + (v - p),
                           [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
        }
        l = e + 2;
    }
    if (temTamanho && temCodificacao)
        return recusa(textoAmbiguo);
    if (temCodificacao)
        q.corpo = Quadro::Corpo::Partes;
    else if (temTamanho && q.tamanho > 0)
        q.corpo = Quadro::Corpo::Tamanho;
    return q;
}

// Follows a chunked body as its bytes arrive, looking at each byte once: sizes in hexadecimal (at
// most 15 digits), optional extensions after ';', CRLF after each line and each chunk's data, and
// the last chunk followed directly by CRLF (trailer fields are not taken).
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
    int64_t segue(const char* b, size_t n, uint64_t limite)
    {
        for (;;) {
            if (pos > limite)
                return grandeDemais;
            switch (fase) {
            case Fase::Tamanho: {
                const size_t tem = n - pos;
                const char* l = b + pos;
                const char* e = static_cast<const char*>(::memmem(l, tem, "\r\n", 2));
                if (!e)
                    return tem > maxLinhaParte ? malformado : incompleto;
                const size_t len = size_t(e - l);
                if (len > maxLinhaParte)
                    return malformado;
                size_t k = 0;
                uint64_t v = 0;
                for (; k < len && std::isxdigit(static_cast<unsigned char>(l[k])); ++k) {
                    if (k == 15)
                        return malformado;
                    const char c = l[k];
                    v = v * 16 + uint64_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
                }
                if (k == 0 || (k < len && l[k] != ';') || std::any_of(l + k, e, proibidoNaLinha))
                    return malformado;
                pos += len + 2;
                if (v == 0) {
                    fase = Fase::Final;
                } else {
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
                if (n - pos < 2)
                    return incompleto;
                if (b[pos] != '\r' || b[pos + 1] != '\n')
                    return malformado;
                pos += 2;
                if (fase == Fase::Final)
                    return int64_t(pos);
                fase = Fase::Tamanho;
                break;
            }
        }
    }
};

} // namespace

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

// ------------------------------------------------------------------------------------------------
// A connection: its socket, the bytes read and not yet consumed, the request being gathered, the
// answer bytes not yet sent.

struct ServidorHttp::Conexao {
    enum class Estado { Cabecalho, Corpo, Ociosa, Adiada, Enviando, Encerrando };
    enum class Envio { Feito, Pendente, Falhou };
    int fd = -1;
    SSL* ssl = nullptr;     // HTTPS: the connection's TLS state
    bool seguro = false;    // HTTPS: the handshake is done
    std::string entrada;
    size_t consumido = 0;   // offsets below count from here
    size_t buscaFim = 0;    // where the search for the head's end goes on
    // Answer bytes not yet sent, in order: bytes gathered by copy (heads, short bodies) and large
    // bodies moved in whole, each sent from its own buffer and freed once sent.
    std::deque<std::string> saida;
    size_t saidaFeita = 0;     // bytes of saida.front() already sent
    size_t saidaPendente = 0;  // bytes of `saida` not yet sent
    bool ultimaMovida = false; // saida.back() is a body moved in: nothing is appended to it
    Estado estado = Estado::Cabecalho;
    std::shared_ptr<RespostaAssumida> assumida;   // Adiada: the answer another thread finishes
    Relogio::time_point inicioCabecalho;   // the connection's start, or the first byte of its next request
    Relogio::time_point prazoFase;         // Corpo, Enviando: the deadline the bytes moved so far earned
    Relogio::time_point prazo;             // while waiting in the watcher
    size_t pedidos = 0;
    size_t descartado = 0;                 // Encerrando: input read and dropped
    bool fecharAposEnvio = false;          // Adiada, Enviando: the connection ends once the answer is sent
    bool querLer = false;                  // Enviando over TLS: the write waits for input
    // The request being gathered.
    size_t tamCabecalho = 0;               // its head, once whole
    Quadro quadro;
    Partes partes;
    uint64_t limite = 0;                   // Corpo: the most its body may take
    size_t recebido = 0;                   // Corpo: body bytes counted so far
    bool continuaEnviado = false;          // "100 Continue" went out from here
    bool grande = false;                   // a large request or answer: its memory goes back (devolveMemoria)
    // Input counted against the server's memoriaCorpos.
    std::atomic<size_t>* memoriaTotal = nullptr;
    size_t memoria = 0;
    std::string ipRemoto, ipLocal;
    int portaRemota = 0, portaLocal = 0;

    ~Conexao()
    {
        liberaMemoria();
        if (ssl)
            SSL_free(ssl);
    }

    size_t pendente() const { return entrada.size() - consumido; }
    // HTTPS: bytes already decrypted that a read would give without waiting for the socket.
    bool tlsPendente() const { return ssl && SSL_pending(ssl) > 0; }

    // Reads what is there without waiting: > 0 bytes; 0 the peer closed; -1 with errno EAGAIN when
    // nothing came yet, EINTR to try again, anything else a failure. Over TLS the handshake comes first.
    ssize_t recebe(char* buf, size_t n)
    {
        if (!ssl)
            return ::recv(fd, buf, n, 0);
        ERR_clear_error();
        if (!seguro) {
            const int r = SSL_accept(ssl);
            if (r != 1)
                return falhaTls(r);
            seguro = true;
        }
        const int r = SSL_read(ssl, buf, int(std::min<size_t>(n, INT_MAX)));
        return r > 0 ? r : falhaTls(r);
    }

    ssize_t falhaTls(int r)
    {
        switch (SSL_get_error(ssl, r)) {
        case SSL_ERROR_WANT_READ:
            errno = EAGAIN;
            return -1;
        case SSL_ERROR_WANT_WRITE:   // handshake bytes wait for room in the socket: a moment, then again
            errno = esperaEscrita(fd, 1000) ? EINTR : ETIMEDOUT;
            return -1;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        default:
            ERR_clear_error();
            errno = ECONNRESET;
            return -1;
        }
    }

    // The length of the head waiting in `entrada` (its blank line included), 0 while it is not whole,
    // semFim once a line of it ends in a bare LF (it would never end as a head must).
    size_t fimCabecalho()
    {
        if (tamCabecalho > 0)
            return tamCabecalho;
        const size_t n = pendente();
        const char* p = entrada.data() + consumido;
        for (size_t i = buscaFim; i < n;) {
            const char* lf = static_cast<const char*>(std::memchr(p + i, '\n', n - i));
            if (!lf)
                break;
            const size_t k = size_t(lf - p);
            if (k == 0 || p[k - 1] != '\r')
                return semFim;
            if (k >= 3 && p[k - 2] == '\n')
                return k + 1;
            i = k + 1;
        }
        buscaFim = n;
        return 0;
    }

    // Reads what has arrived of the next head, without waiting (an idle connection has a head under
    // way from its first byte); false when the peer closed or the socket failed.
    bool leCabecalho()
    {
        const bool aberta = le([&] { return fimCabecalho() != 0 || pendente() > maxCabecalho; });
        if (estado == Estado::Ociosa && pendente() > 0) {
            estado = Estado::Cabecalho;
            inicioCabecalho = Relogio::now();
        }
        return aberta;
    }

    // The request's whole length (head and body) once its body is in memory; Partes::incompleto
    // while it is not; Partes::malformado or Partes::grandeDemais for a chunked body refused.
    int64_t corpoCompleto(uint64_t limite)
    {
        const size_t tem = pendente() - tamCabecalho;
        if (quadro.corpo == Quadro::Corpo::Tamanho)
            return tem >= quadro.tamanho ? int64_t(tamCabecalho + quadro.tamanho) : Partes::incompleto;
        const int64_t r = partes.avanca(entrada.data() + consumido + tamCabecalho, tem, limite);
        return r > 0 ? int64_t(tamCabecalho) + r : r;
    }

    // Reads what has arrived, without waiting, until `basta` says the request being gathered needs no
    // more. false when the peer closed or the socket failed.
    template <class Basta> bool le(Basta basta)
    {
        if (consumido > 0 && (consumido == entrada.size() || consumido >= blocoSaida)) {
            entrada.erase(0, consumido);
            consumido = 0;
        }
        char buf[16384];
        while (!basta()) {
            const ssize_t n = recebe(buf, sizeof buf);
            if (n > 0) {
                entrada.append(buf, size_t(n));
                continue;
            }
            if (n == 0)
                return false;
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        return true;
    }

    // Counts the memory this connection's input takes beyond corpoLivre against the server's
    // `limite`; false when that would pass it.
    bool contaMemoria(size_t limite)
    {
        const size_t n = entrada.capacity() > corpoLivre ? entrada.capacity() - corpoLivre : 0;
        if (n > memoria) {
            const size_t mais = n - memoria;
            if (memoriaTotal->fetch_add(mais) + mais > limite) {
                memoriaTotal->fetch_sub(mais);
                return false;
            }
        } else if (memoriaTotal) {
            memoriaTotal->fetch_sub(memoria - n);
        }
        memoria = n;
        return true;
    }
    void liberaMemoria()
    {
        if (memoriaTotal && memoria > 0)
            memoriaTotal->fetch_sub(memoria);
        memoria = 0;
    }

    // Ready for the next request's head.
    void novoPedido()
    {
        liberaMemoria();
        buscaFim = 0;
        tamCabecalho = 0;
        quadro = Quadro{};
        partes = Partes{};
        recebido = 0;
        continuaEnviado = false;
    }

    // Answer bytes, copied after those waiting.
    void acrescenta(const char* p, size_t n)
    {
        if (n == 0)
            return;
        if (saida.empty() || ultimaMovida)
            saida.emplace_back();
        saida.back().append(p, n);
        ultimaMovida = false;
        saidaPendente += n;
    }
    void acrescenta(const std::string& texto) { acrescenta(texto.data(), texto.size()); }
    // A whole body, moved in after the bytes waiting: sent from its own buffer, never copied.
    void acrescentaMovido(std::string&& corpo)
    {
        if (corpo.empty())
            return;
        saidaPendente += corpo.size();
        saida.push_back(std::move(corpo));
        ultimaMovida = true;
    }
    void descartaSaida()
    {
        saida.clear();
        saidaFeita = 0;
        saidaPendente = 0;
        ultimaMovida = false;
    }

    // Offers the buffered answer bytes to the socket without waiting; `feitos` gets how many it took.
    // Each part is freed as soon as it is sent.
    Envio enviaSemEsperar(size_t* feitos = nullptr)
    {
        querLer = false;
        size_t total = 0;
        Envio r = Envio::Feito;
        const auto enviou = [&](size_t k) {
            saidaFeita += k;
            saidaPendente -= k;
            total += k;
            if (saidaFeita == saida.front().size()) {
                saida.pop_front();
                saidaFeita = 0;
                if (saida.empty())
                    ultimaMovida = false;
            }
        };
        while (!saida.empty()) {
            const char* p = saida.front().data() + saidaFeita;
            const size_t n = saida.front().size() - saidaFeita;
            if (ssl) {
                ERR_clear_error();
                const int k = SSL_write(ssl, p, int(std::min<size_t>(n, INT_MAX)));
                if (k > 0) {
                    enviou(size_t(k));
                    continue;
                }
                const int e = SSL_get_error(ssl, k);
                if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
                    querLer = e == SSL_ERROR_WANT_READ;
                    r = Envio::Pendente;
                } else {
                    ERR_clear_error();
                    r = Envio::Falhou;
                }
                break;
            }
            const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
            if (k > 0) {
                enviou(size_t(k));
            } else if (k < 0 && errno == EINTR) {
                continue;
            } else {
                r = k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Envio::Pendente : Envio::Falhou;
                break;
            }
        }
        if (feitos)
            *feitos = total;
        return r;
    }

    // After a large request or answer: what its handling took goes back to the system (about 1 ms);
    // once more after its answer, when that had to wait for the peer (`pendente`), has gone.
    void devolveMemoria(bool pendente)
    {
        if (!grande)
            return;
        malloc_trim(0);
        grande = pendente;
    }

    // A short answer of the connection layer itself, before closing; offered to the socket once.
    void responde(int status, const std::string& texto = {}, const RespostaAssumida::Cabecalhos& cabecalhos = {})
    {
        if (ssl && !seguro)
            return;   // no answer before the handshake is done
        acrescenta(respostaEmBytes(status, texto.empty() ? std::string() : "text/plain; charset=utf-8", texto, cabecalhos, true));
        enviaSemEsperar();
    }
};

// ------------------------------------------------------------------------------------------------
// The stream the library reads a request from and writes its answer to. It reads exactly the request
// this layer framed, from memory, and then the end of input: never the socket, never the next request.
// Answer bytes gather in memory (offered to the socket every 64 KB, without waiting) and go out when
// the request is done.

class ServidorHttp::Fluxo : public httplib::Stream {
public:
    Fluxo(Conexao& c, size_t fim) : m_c(c), m_fim(fim) {}

    bool is_readable() const override { return true; }   // a read never waits
    bool is_writable() const override { return m_ok; }

    ssize_t read(char* ptr, size_t size) override
    {
        const size_t n = std::min(size, m_fim - m_c.consumido);
        std::memcpy(ptr, m_c.entrada.data() + m_c.consumido, n);
        m_c.consumido += n;
        m_bytes += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!m_ok)
            return -1;
        // The peer already had its "100 Continue" while the body was gathered.
        if (m_c.continuaEnviado && !m_continuaVisto && size == std::strlen(continua100)
            && std::memcmp(ptr, continua100, size) == 0) {
            m_continuaVisto = true;
            return ssize_t(size);
        }
        m_bytes += size;
        if (size >= blocoSaida && t_corpoResposta && ptr == t_corpoResposta->data() && size == t_corpoResposta->size()) {
            // The answer's whole body: it moves into the output as it is, never copied; the library
            // does not look at it again.
            m_c.acrescentaMovido(std::move(*t_corpoResposta));
            t_corpoResposta = nullptr;
        } else {
            m_c.acrescenta(ptr, size);
        }
        if (m_c.saidaPendente >= blocoSaida) {
            size_t n = 0;
            m_ok = m_c.enviaSemEsperar(&n) != Conexao::Envio::Falhou;
            m_enviou = m_enviou || n > 0;
        }
        return m_ok ? ssize_t(size) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& porta) const override
    {
        ip = m_c.ipRemoto;
        porta = m_c.portaRemota;
    }
    void get_local_ip_and_port(std::string& ip, int& porta) const override
    {
        ip = m_c.ipLocal;
        porta = m_c.portaLocal;
    }
    socket_t socket() const override { return m_c.fd; }

    bool ok() const { return m_ok; }
    bool enviouAlgo() const { return m_enviou; }
    size_t bytes() const { return m_bytes; }   // read and written

private:
    Conexao& m_c;
    size_t m_fim;
    bool m_ok = true;
    bool m_enviou = false;
    bool m_continuaVisto = false;
    size_t m_bytes = 0;
};

// ------------------------------------------------------------------------------------------------

ServidorHttp::ServidorHttp(Limites limites, SSL_CTX* tls) : m_limites(limites), m_tls(tls)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_aviso = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_aviso >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = m_aviso;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_aviso, &ev);
    }
    // Every waiting connection takes a file descriptor: the process's limit goes to its hard maximum,
    // and at most half of it waits.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        if (lim.rlim_cur < lim.rlim_max) {
            lim.rlim_cur = lim.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &lim);
            ::getrlimit(RLIMIT_NOFILE, &lim);
        }
        if (lim.rlim_cur != RLIM_INFINITY)
            m_limites.maxEsperando = std::max<size_t>(16, std::min<size_t>(m_limites.maxEsperando, size_t(lim.rlim_cur / 2)));
    }
    // The library calls this just before it writes an answer: the body it is about to write is the
    // one Fluxo::write may take over instead of copying.
    httplib::Server::set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { t_corpoResposta = &res.body; });
}

ServidorHttp::~ServidorHttp()
{
    para();
    if (m_aviso >= 0)
        ::close(m_aviso);
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_tls)
        SSL_CTX_free(m_tls);
}

void ServidorHttp::ampliaFilaDeEscuta()
{
    const socket_t s = svr_sock_;
    if (s != INVALID_SOCKET)
        ::listen(s, SOMAXCONN);   // on a listening socket this only changes the backlog
}

void ServidorHttp::fechaAposResposta() { t_fechaAposResposta = true; }

std::shared_ptr<ServidorHttp::RespostaAssumida> ServidorHttp::assumeResposta(std::chrono::milliseconds prazo)
{
    t_assumida = std::make_shared<RespostaAssumida>();
    t_assumida->m_prazo = prazo;
    return t_assumida;
}

bool ServidorHttp::respostaAssumida() { return bool(t_assumida); }

void ServidorHttp::RespostaAssumida::responde(int status, std::string tipoConteudo, std::string corpo, Cabecalhos cabecalhos)
{
    std::shared_ptr<Conexao> c;
    ServidorHttp* servidor = nullptr;
    int fd = -1;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (m_pronta)
            return;
        m_pronta = true;
        m_status = status;
        m_tipo = std::move(tipoConteudo);
        m_corpo = std::move(corpo);
        m_cabecalhos = std::move(cabecalhos);
        c = m_conexao.lock();
        m_conexao.reset();
        servidor = m_servidor;
        fd = m_fd;
    }
    if (c && servidor)
        servidor->desperta(c, fd);
}

void ServidorHttp::RespostaAssumida::aoFechar(std::function<void()> f)
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_aoFechar = std::move(f);
}

// Its connection closed before the answer was ready: a later answer finds nobody waiting.
void ServidorHttp::RespostaAssumida::abandonada()
{
    std::function<void()> f;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (m_pronta)
            return;
        m_pronta = true;
        m_conexao.reset();
        f = std::move(m_aoFechar);
    }
    if (f)
        f();
}

std::string ServidorHttp::RespostaAssumida::emBytes(bool fechar, const std::string& keepAlive) const
{
    return respostaEmBytes(m_status, m_tipo, m_corpo, m_cabecalhos, fechar, keepAlive);
}

std::string ServidorHttp::keepAlive() const
{
    return "timeout=" + std::to_string(keep_alive_timeout_sec_) + ", max=" + std::to_string(keep_alive_max_count_);
}

bool ServidorHttp::ativo() const
{
    return svr_sock_ != INVALID_SOCKET && !m_parandoAtomico.load();
}

// Serves the connection's requests while whole ones are in memory; otherwise hands it to the watcher.
void ServidorHttp::atende(std::shared_ptr<Conexao> c)
{
    using Estado = Conexao::Estado;
    const uint64_t limiteCorpo = payload_max_length_;
    const size_t limiteMemoria = std::max(m_limites.memoriaCorpos, 2 * size_t(std::min<uint64_t>(limiteCorpo, SIZE_MAX / 4)));
    int seguidos = 0;
    for (;;) {
        if (!ativo()) {
            fecha(*c);
            return;
        }
        bool aberta = true;
        size_t tamPedido = 0;          // head and body, once whole
        if (c->estado != Estado::Corpo) {
            aberta = c->leCabecalho();   // over TLS the handshake advances here too
            const size_t fim = c->fimCabecalho();
            if (fim == semFim) {
                recusa(std::move(c), 400, textoLinha);
                return;
            }
            if (fim == 0 || fim > maxCabecalho) {
                if (!aberta && c->pendente() <= maxCabecalho) {
                    fecha(*c);
                } else if (c->pendente() > maxCabecalho) {
                    recusa(std::move(c), 431, textoCabecalhoGrande);
                } else if (c->estado == Estado::Cabecalho && Relogio::now() >= prazoDe(*c)) {
                    if (c->pendente() > 0)
                        c->responde(408);
                    fecha(*c);
                } else {
                    if (c->pendente() > 0)
                        confirmaJa(c->fd);
                    aguarda(std::move(c));
                }
                return;
            }
            c->tamCabecalho = fim;
            c->quadro = leQuadro(c->entrada.data() + c->consumido, fim);
            if (c->quadro.recusa) {
                recusa(std::move(c), 400, c->quadro.recusa);
                return;
            }
            // A declared length over the payload limit is never read: the pre-routing handler refuses it
            // (and the library would too), and the connection ends.
            if (c->quadro.corpo == Quadro::Corpo::Nenhum
                || (c->quadro.corpo == Quadro::Corpo::Tamanho && c->quadro.tamanho > limiteCorpo)) {
                tamPedido = fim;
            } else {
                c->estado = Estado::Corpo;
                c->limite = limiteCorpo;
                c->prazoFase = Relogio::now() + m_limites.prazoCabecalho;
                if (c->corpoCompleto(c->limite) == Partes::incompleto && !admiteCorpo(c))
                    return;
            }
        }

        if (c->estado == Estado::Corpo) {
            int64_t r = c->corpoCompleto(c->limite);
            bool semMemoria = false;
            if (r == Partes::incompleto && aberta)
                aberta = c->le([&] {
                    r = c->corpoCompleto(c->limite);
                    semMemoria = r == Partes::incompleto && !c->contaMemoria(limiteMemoria);
                    return r != Partes::incompleto || semMemoria;
                });
            if (r == Partes::malformado) {
                recusa(std::move(c), 400, textoPartes);
                return;
            }
            if (r == Partes::grandeDemais) {
                recusa(std::move(c), 413, textoGrande);
                return;
            }
            if (r == Partes::incompleto) {
                const size_t tem = c->pendente() - c->tamCabecalho;
                avanca(*c, tem - c->recebido);
                c->recebido = tem;
                if (!aberta) {
                    fecha(*c);
                } else if (semMemoria || !c->contaMemoria(limiteMemoria)) {
                    recusa(std::move(c), 503, textoOcupado);
                } else if (Relogio::now() >= prazoDe(*c)) {
                    recusa(std::move(c), 408, textoCorpoLento);
                } else {
                    if (c->quadro.continua && !c->continuaEnviado) {
                        // The peer waits for this before it sends the body.
                        c->continuaEnviado = true;
                        c->acrescenta(continua100, std::strlen(continua100));
                        if (c->enviaSemEsperar() == Conexao::Envio::Falhou) {
                            fecha(*c);
                            return;
                        }
                    }
                    confirmaJa(c->fd);
                    aguarda(std::move(c));
                }
                return;
            }
            tamPedido = size_t(r);
            c->liberaMemoria();
        }

        // The whole request is in memory.
        ++c->pedidos;
        const bool ultimo = c->pedidos >= keep_alive_max_count_ || !ativo();
        bool encerrada = false;
        bool cabecalhoAceito = false;   // a head the library could not read ends the connection
        t_fechaAposResposta = false;
        t_assumida.reset();
        if (aoIniciarPedido)
            aoIniciarPedido();
        const size_t fimPedido = c->consumido + tamPedido;
        bool ok, enviouAlgo;
        {
            Fluxo fluxo(*c, fimPedido);
            t_corpoResposta = nullptr;
            ok = process_request(fluxo, ultimo, encerrada, [&](httplib::Request&) { cabecalhoAceito = true; });
            t_corpoResposta = nullptr;   // the answer it pointed to is gone
            ok = ok && fluxo.ok();
            enviouAlgo = fluxo.enviouAlgo();
            c->grande = fluxo.bytes() >= pedidoGrande;
        }
        c->consumido = fimPedido;   // what the library left unread of this request's body goes with it
        c->novoPedido();
        const bool fechar = !ok || encerrada || ultimo || !cabecalhoAceito || t_fechaAposResposta || !aberta;
        if (auto a = std::move(t_assumida); a && ok && !enviouAlgo) {
            // The library's answer is dropped; the connection waits for the real one holding no worker.
            c->descartaSaida();
            c->fecharAposEnvio = fechar;
            c->estado = Estado::Adiada;
            c->prazo = Relogio::now() + a->m_prazo;
            std::unique_lock<std::mutex> t(a->m_mutex);
            if (!a->m_pronta) {
                a->m_servidor = this;
                a->m_conexao = c;
                a->m_fd = c->fd;
                c->assumida = std::move(a);
                // Under the answer's lock: the answer cannot look for the connection before it waits.
                aguarda(std::move(c));
                return;
            }
            c->acrescentaMovido(a->emBytes(fechar, keepAlive()));   // ready already: it goes as any answer
        }
        if (!despacha(c, fechar))
            return;
        if (++seguidos >= porVez) {
            // Others get their turn before this connection's next request.
            if (!enfileira(c))
                fecha(*c);
            return;
        }
    }
}

// After a request: its answer is offered to the socket without waiting; what the socket does not take
// waits in the watcher, and the connection's next request with it. true when the next request is
// already here and the caller goes on serving it.
bool ServidorHttp::despacha(std::shared_ptr<Conexao>& c, bool fechar)
{
    const auto envio = c->enviaSemEsperar();
    c->devolveMemoria(envio == Conexao::Envio::Pendente);
    switch (envio) {
    case Conexao::Envio::Falhou:
        fecha(*c);
        return false;
    case Conexao::Envio::Pendente:
        c->fecharAposEnvio = fechar;
        c->estado = Conexao::Estado::Enviando;
        c->prazoFase = Relogio::now() + m_limites.prazoEnvio;
        aguarda(std::move(c));
        return false;
    case Conexao::Envio::Feito:
        break;
    }
    return concluiPedido(c, fechar);
}

// After an answer was sent: ends the connection, or lets it wait for its next request; true when the
// next request is already here and the caller goes on serving it.
bool ServidorHttp::concluiPedido(std::shared_ptr<Conexao>& c, bool fechar)
{
    if (fechar) {
        encerra(std::move(c));
        return false;
    }
    c->inicioCabecalho = Relogio::now();
    if (c->pendente() == 0 && !c->tlsPendente()) {
        c->estado = Conexao::Estado::Ociosa;
        c->entrada.clear();
        c->entrada.shrink_to_fit();
        c->consumido = 0;
        aguarda(std::move(c));
        return false;
    }
    c->estado = Conexao::Estado::Cabecalho;   // the next request is already here (pipelining)
    return true;
}

// The socket of a connection whose answer waits can take more (or, over TLS, has input the write needs).
void ServidorHttp::continuaEnvio(std::shared_ptr<Conexao> c)
{
    size_t n = 0;
    switch (c->enviaSemEsperar(&n)) {
    case Conexao::Envio::Falhou:
        c->descartaSaida();
        c->devolveMemoria(false);
        fecha(*c);
        return;
    case Conexao::Envio::Pendente:
        avanca(*c, n);
        aguarda(std::move(c));
        return;
    case Conexao::Envio::Feito:
        c->devolveMemoria(false);
        break;
    }
    if (concluiPedido(c, c->fecharAposEnvio))
        atende(std::move(c));
}

// An assumed answer that is ready or whose time ran out. It goes as any answer: offered to the socket without waiting, what the socket does not take waits in
// the watcher under the peer's deadlines, which begin only now.
void ServidorHttp::retoma(std::shared_ptr<Conexao> c)
{
    if (auto a = std::move(c->assumida)) {
        std::lock_guard<std::mutex> t(a->m_mutex);
        if (!a->m_pronta) {
            a->m_pronta = true;   // an answer that comes later finds nobody waiting
            a->m_status = 503;
            a->m_tipo = "text/plain; charset=utf-8";
            a->m_corpo = "O servidor está ocupado; tente novamente em instantes.";
            a->m_cabecalhos.clear();
        }
        a->m_conexao.reset();
        c->acrescentaMovido(a->emBytes(c->fecharAposEnvio, keepAlive()));
    }
    if (despacha(c, c->fecharAposEnvio))
        atende(std::move(c));
}

// An assumed answer is ready: its connection leaves the watcher for a worker.
void ServidorHttp::desperta(const std::shared_ptr<Conexao>& c, int fd)
{
    std::lock_guard<std::mutex> t(m_mutex);
    auto it = m_esperando.find(fd);
    if (m_parando || !m_fila || it == m_esperando.end() || it->second != c)
        return;   // gone meanwhile (closed, stopped), or its time ran out and it is answered already
    tiraDaEspera(it);
    m_fila->enqueue([this, c] { retoma(c); });
}

// A request refused by this layer once its head was in memory (it still is, at `consumido`): logged, a
// short answer, and the end.
void ServidorHttp::recusa(std::shared_ptr<Conexao> c, int status, const std::string& texto,
                          const RespostaAssumida::Cabecalhos& cabecalhos)
{
    if (aoRecusar)
        aoRecusar(alvoDe(c->entrada.data() + c->consumido, c->pendente()), status,
                  std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - c->inicioCabecalho));
    c->responde(status, texto, cabecalhos);
    c->novoPedido();
    encerra(std::move(c));
}

// The head of a request whose body is not all here yet is judged before more of the body is gathered
// (and before "100 Continue"): a refusal is answered at once, the body never read. false when the
// request was refused (the connection is gone).
bool ServidorHttp::admiteCorpo(std::shared_ptr<Conexao>& c)
{
    if (!admite)
        return true;
    const Admissao a = admite(CabecalhoPedido(c->entrada.data() + c->consumido, c->tamCabecalho));
    if (a.status != 0) {
        recusa(std::move(c), a.status, a.texto, a.cabecalhos);
        return false;
    }
    if (a.limiteCorpo > 0 && a.limiteCorpo < c->limite) {
        c->limite = a.limiteCorpo;
        if (c->quadro.corpo == Quadro::Corpo::Tamanho && c->quadro.tamanho > c->limite) {
            recusa(std::move(c), 413, textoGrande);
            return false;
        }
    }
    return true;
}

// Puts a connection at the end of the workers' queue; false while stopping.
bool ServidorHttp::enfileira(std::shared_ptr<Conexao> c)
{
    std::lock_guard<std::mutex> t(m_mutex);
    if (m_parando || !m_fila)
        return false;
    m_fila->enqueue([this, c] { atende(c); });
    return true;
}

// After an answer that ends the connection: no more writes (the peer reads the answer and an end),
// and whatever the peer still sends is read and dropped for a moment, so the answer is not lost to
// a reset while the peer is still sending a body the server did not read.
void ServidorHttp::encerra(std::shared_ptr<Conexao> c)
{
    // Over TLS no close_notify goes first: the answer's length frames it, and a peer that keeps
    // connections sees the bare end at once (pending alert bytes would make the connection look alive).
    ::shutdown(c->fd, SHUT_WR);
    c->estado = Conexao::Estado::Encerrando;
    c->prazo = Relogio::now() + prazoEncerramento;
    std::string().swap(c->entrada);
    c->consumido = 0;
    aguarda(std::move(c));
}

void ServidorHttp::fecha(Conexao& c)
{
    c.liberaMemoria();
    if (c.fd >= 0) {
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.fd = -1;
    }
}

// ------------------------------------------------------------------------------------------------
// The watcher: connections waiting for bytes, or for room to send them, each with its deadline.

// How long a connection may take over its head (Cabecalho), its body (Corpo) or the peer over its
// answer (Enviando). A head has its fixed time; a body or an answer has what its bytes earned (avanca).
ServidorHttp::Relogio::time_point ServidorHttp::prazoDe(const Conexao& c) const
{
    switch (c.estado) {
    case Conexao::Estado::Cabecalho: return c.inicioCabecalho + m_limites.prazoCabecalho;
    case Conexao::Estado::Corpo:
    case Conexao::Estado::Enviando: return c.prazoFase;
    default: return c.prazo;
    }
}

// `bytes` of a body came, or of an answer went: each earns 1/taxaMinima s, but the deadline never lies
// more than the phase's own time ahead, so what moved fast earns no long silence afterwards: the rate
// is judged over the last few seconds, not from the start.
void ServidorHttp::avanca(Conexao& c, size_t bytes) const
{
    const auto janela = c.estado == Conexao::Estado::Enviando ? m_limites.prazoEnvio : m_limites.prazoCabecalho;
    const auto ganho = std::chrono::nanoseconds(std::chrono::seconds(1)) * double(bytes) / double(std::max<size_t>(1, m_limites.taxaMinima));
    c.prazoFase = std::min(c.prazoFase + std::chrono::duration_cast<Relogio::duration>(ganho), Relogio::now() + janela);
}

void ServidorHttp::aguarda(std::shared_ptr<Conexao> c)
{
    uint32_t eventos = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    switch (c->estado) {
    case Conexao::Estado::Cabecalho:
    case Conexao::Estado::Corpo: c->prazo = prazoDe(*c); break;
    case Conexao::Estado::Ociosa: c->prazo = Relogio::now() + std::chrono::seconds(keep_alive_timeout_sec_); break;
    case Conexao::Estado::Enviando:
        c->prazo = prazoDe(*c);
        eventos = (c->querLer ? EPOLLIN : EPOLLOUT) | EPOLLONESHOT;
        break;
    case Conexao::Estado::Adiada: eventos = EPOLLRDHUP | EPOLLONESHOT; break;   // only the peer's close
    case Conexao::Estado::Encerrando: break;   // set by the one who put it there
    }
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (!m_parando) {
            const int fd = c->fd;
            epoll_event ev{};
            ev.events = eventos;
            ev.data.fd = fd;
            if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0) {
                m_prazos.emplace(c->prazo, fd);
                m_esperando[fd] = std::move(c);
            }
        }
    }
    if (c)
        fecha(*c);
}

void ServidorHttp::tiraDaEspera(std::map<int, std::shared_ptr<Conexao>>::iterator it)
{
    m_prazos.erase({it->second->prazo, it->first});
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
    m_esperando.erase(it);
}

std::shared_ptr<ServidorHttp::Conexao> ServidorHttp::cedeLugar()
{
    // The nearest deadlines: silent new connections in the order they came, then the idle ones.
    const auto agora = Relogio::now();
    int vistas = 0;
    for (auto p = m_prazos.begin(); p != m_prazos.end() && vistas < 16; ++p, ++vistas) {
        auto it = m_esperando.find(p->second);
        const Conexao& c = *it->second;
        const bool calada = (c.estado == Conexao::Estado::Cabecalho || c.estado == Conexao::Estado::Ociosa)
                            && c.pendente() == 0 && (!c.ssl || c.estado == Conexao::Estado::Ociosa || SSL_in_before(c.ssl))
                            && agora - c.inicioCabecalho >= graca;
        if (calada || c.estado == Conexao::Estado::Encerrando) {
            auto cedida = it->second;
            tiraDaEspera(it);
            return cedida;
        }
    }
    return nullptr;
}

bool ServidorHttp::escuta()
{
    const socket_t ouvinte = svr_sock_;
    if (ouvinte == INVALID_SOCKET || m_epoll < 0 || m_aviso < 0)
        return false;
    ::fcntl(ouvinte, F_SETFL, ::fcntl(ouvinte, F_GETFL) | O_NONBLOCK);
    httplib::ThreadPool trabalhadores(std::max<size_t>(1, m_limites.trabalhadores));
    {
        std::lock_guard<std::mutex> t(m_mutex);
        if (!m_parando) {
            m_fila = &trabalhadores;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = ouvinte;
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, ouvinte, &ev);
        }
    }
    if (m_fila)
        vigia();
    // No new connection; the waiting ones close, and the workers finish what they hold (what they
    // would hand back to the watcher closes).
    svr_sock_ = INVALID_SOCKET;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, ouvinte, nullptr);
    ::close(ouvinte);
    std::map<int, std::shared_ptr<Conexao>> restantes;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        restantes.swap(m_esperando);
        m_prazos.clear();
    }
    for (auto& [fd, c] : restantes) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        fecha(*c);
    }
    trabalhadores.shutdown();
    std::lock_guard<std::mutex> t(m_mutex);
    m_fila = nullptr;
    return true;
}

void ServidorHttp::para()
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_parando = true;
    m_parandoAtomico = true;
    if (m_aviso >= 0) {
        const uint64_t um = 1;
        [[maybe_unused]] const auto r = ::write(m_aviso, &um, sizeof um);
    }
}

// New connections, as many as wait (up to aceitesPorVez, then the others get their turn). With the
// watcher full, or no descriptor left, a waiting connection that has sent nothing for a moment gives
// way to each; with none, the listening socket rests for that moment and the new ones wait in the
// system's queue, where their first bytes gather meanwhile.
void ServidorHttp::aceita()
{
    for (int i = 0; i < aceitesPorVez; ++i) {
        bool cheio = false;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            cheio = m_esperando.size() >= m_limites.maxEsperando;
        }
        if (cheio) {
            pollfd p{svr_sock_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return;   // nobody is waiting to be let in
        }
        int fd = -1;
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        if (!cheio)
            fd = ::accept4(svr_sock_, reinterpret_cast<sockaddr*>(&a), &n, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (!cheio && (errno == EINTR || errno == ECONNABORTED))
                continue;
            if (!cheio && errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM)
                return;   // none waiting
            std::shared_ptr<Conexao> cedida;
            {
                std::lock_guard<std::mutex> t(m_mutex);
                cedida = cedeLugar();
                if (!cedida) {
                    m_retomaEscuta = Relogio::now() + graca;
                    epoll_event ev{};
                    ev.data.fd = svr_sock_;
                    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, svr_sock_, &ev);
                    return;
                }
            }
            fecha(*cedida);
            continue;
        }
        auto c = std::make_shared<Conexao>();
        c->fd = fd;
        c->memoriaTotal = &m_memoriaCorpos;
        c->inicioCabecalho = Relogio::now();
        int sim = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        // The system queues at most this much of an answer the peer has no room for; the rest waits
        // here, where it counts as the connection's pending answer.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &naoEnviadoMax, sizeof naoEnviadoMax);
        endereco(a, c->ipRemoto, c->portaRemota);
        n = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            endereco(a, c->ipLocal, c->portaLocal);
        if (m_tls) {
            c->ssl = SSL_new(m_tls);
            if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                fecha(*c);
                continue;
            }
            SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
            aguarda(std::move(c));
        } else {
            recebeCabecalho(std::move(c));   // its head may be here already
        }
    }
}

// A plain connection's head, gathered by the watcher as its bytes come: a worker gets the connection
// only once there is something to serve or refuse (or the peer closed after sending something).
void ServidorHttp::recebeCabecalho(std::shared_ptr<Conexao> c)
{
    const bool aberta = c->leCabecalho();
    if (!aberta && c->pendente() == 0) {
        fecha(*c);
    } else if (!aberta || c->fimCabecalho() != 0 || c->pendente() > maxCabecalho) {
        if (!enfileira(c))
            fecha(*c);
    } else {
        if (c->pendente() > 0)
            confirmaJa(c->fd);
        aguarda(std::move(c));
    }
}

// A connection that ends after a refusal: what the peer still sends is read and dropped (a little at a
// time, so the others get their turn), and the end of its input, an error, or the payload limit's worth
// of input ends it.
void ServidorHttp::descarta(std::shared_ptr<Conexao> c)
{
    char buf[16384];
    size_t agora = 0;
    ssize_t r = 0;
    while (agora < descartePorVez && (r = ::recv(c->fd, buf, sizeof buf, 0)) > 0)
        agora += size_t(r);
    c->descartado += agora;
    const bool espera = agora >= descartePorVez || (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    if (espera && c->descartado <= payload_max_length_ && Relogio::now() < c->prazo)
        aguarda(std::move(c));
    else
        fecha(*c);
}

void ServidorHttp::vigia()
{
    epoll_event eventos[64];
    auto varredura = Relogio::now();
    for (;;) {
        auto espera = intervaloVarredura;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            if (m_retomaEscuta != Relogio::time_point{})
                espera = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(m_retomaEscuta - Relogio::now()),
                                    std::chrono::milliseconds(0), intervaloVarredura);
        }
        const int n = ::epoll_wait(m_epoll, eventos, 64, int(espera.count()));
        std::vector<std::shared_ptr<Conexao>> prontas, vencidas, retomadas;
        bool novas = false;
        httplib::ThreadPool* fila = nullptr;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            if (m_parando)
                return;
            fila = m_fila;
            if (m_retomaEscuta != Relogio::time_point{} && Relogio::now() >= m_retomaEscuta) {
                m_retomaEscuta = {};
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.fd = svr_sock_;
                ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, svr_sock_, &ev);
            }
            for (int i = 0; i < n; ++i) {
                const int fd = eventos[i].data.fd;
                if (fd == m_aviso) {
                    uint64_t v;
                    [[maybe_unused]] const auto r = ::read(m_aviso, &v, sizeof v);
                    continue;
                }
                if (fd == svr_sock_) {
                    novas = true;
                    continue;
                }
                auto it = m_esperando.find(fd);
                if (it == m_esperando.end())
                    continue;
                prontas.push_back(it->second);
                tiraDaEspera(it);
            }
            const auto agora = Relogio::now();
            if (agora - varredura >= intervaloVarredura) {
                varredura = agora;
                while (!m_prazos.empty() && m_prazos.begin()->first <= agora) {
                    auto it = m_esperando.find(m_prazos.begin()->second);
                    auto& destino = it->second->estado == Conexao::Estado::Adiada ? retomadas : vencidas;
                    destino.push_back(it->second);
                    tiraDaEspera(it);
                }
            }
        }
        for (auto& c : prontas) {
            switch (c->estado) {
            case Conexao::Estado::Adiada:
                // The peer closed while its answer was being made: nobody is left to take it.
                if (auto a = std::move(c->assumida))
                    a->abandonada();
                fecha(*c);
                break;
            case Conexao::Estado::Encerrando: descarta(std::move(c)); break;
            case Conexao::Estado::Enviando: fila->enqueue([this, c] { continuaEnvio(c); }); break;
            case Conexao::Estado::Cabecalho:
            case Conexao::Estado::Ociosa:
                if (!c->ssl) {
                    recebeCabecalho(std::move(c));
                    break;
                }
                [[fallthrough]];
            default: fila->enqueue([this, c] { atende(c); }); break;
            }
        }
        if (novas)
            aceita();
        for (auto& c : retomadas)
            fila->enqueue([this, c] { retoma(c); });
        for (auto& c : vencidas) {
            switch (c->estado) {
            case Conexao::Estado::Cabecalho:
                if (c->pendente() > 0)
                    c->responde(408);
                fecha(*c);
                break;
            case Conexao::Estado::Corpo:
                recusa(std::move(c), 408, textoCorpoLento);
                break;
            default:   // an idle connection, an answer the peer does not take, a lingering close
                fecha(*c);
                break;
            }
        }
    }
}

} // namespace servidor
