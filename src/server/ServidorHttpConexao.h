#pragma once
// A connection of the server (ServidorHttp), internal to the connection layer: its socket, what it
// read, the request being gathered and the answer bytes not yet sent. Where things are:
//  - ServidorHttpQuadro.cpp: the head parser (where a head ends, how its body is framed);
//  - ServidorHttpConexao.cpp: the connection's state machine, on the workers (a request served,
//    its answer offered, the connection handed to the watcher or ended);
//  - ServidorHttpAdmissao.cpp: the admission rules (a request judged from its head, the memory its
//    body may take, which waiting connection gives way to a new one);
//  - ServidorHttpVigia.cpp: the watcher (accepting, heads gathered, deadlines, waiting connections).
#include "server/ServidorHttp.h"
#include "server/ServidorHttpQuadro.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <malloc.h>
#include <string>
#include <sys/socket.h>

namespace servidor::http {

constexpr size_t blocoSaida = 64 * 1024;            // buffered answer bytes are offered to the socket once this many gather
constexpr size_t corpoLivre = 128 * 1024;           // input a connection gathers without counting against memoriaCorpos
constexpr int naoEnviadoMax = 128 * 1024;           // answer bytes the system keeps queued for a peer, not yet sent
constexpr size_t pedidoGrande = 256 * 1024;         // a request or answer this large gives its memory back
constexpr auto prazoEncerramento = std::chrono::seconds(2);   // lingering close: input read and dropped
constexpr auto graca = std::chrono::milliseconds(100);   // a new connection is never made to give way sooner

// What this layer answers when it refuses a request itself (before any handler).
extern const char* const textoGrande;
extern const char* const textoCorpoLento;
extern const char* const textoOcupado;

// The body of the answer being written (set by the post-routing handler, just before the library
// writes the answer): a large one moves into the connection's output instead of being copied.
extern thread_local std::string* t_corpoResposta;

// A whole answer written by this layer itself (not by the library): head and body. `tipo` empty: no
// Content-Type. A connection that stays open tells `keepAlive` (ServidorHttp::keepAlive).
std::string respostaEmBytes(int status, const std::string& tipo, const std::string& corpo,
                            const ServidorHttp::RespostaAssumida::Cabecalhos& cabecalhos, bool fechar,
                            const std::string& keepAlive = {});
// Waits until the socket can be written; false after `ms` or on error.
bool esperaEscrita(int fd, int ms);
// Acknowledges what has arrived at once. A peer that writes a request in two parts (head, then
// body) holds the second behind Nagle's algorithm until the first is acknowledged; on a kept-alive
// connection the acknowledgement would otherwise wait for the delayed-ACK timer (about 40 ms).
void confirmaJa(int fd);

} // namespace servidor::http

namespace servidor {

// ------------------------------------------------------------------------------------------------
// A connection: its socket, the bytes read and not yet consumed, the request being gathered, the
// answer bytes not yet sent.

struct ServidorHttp::Conexao {
    enum class Estado { Cabecalho, Corpo, Ociosa, Adiada, Enviando, Encerrando };
    enum class Envio { Feito, Pendente, Falhou };
    int fd = -1;
    bool tls = false;       // HTTPS
    SSL* ssl = nullptr;     // HTTPS: the connection's TLS state, once a worker took up its hello
    bool seguro = false;    // HTTPS: the handshake is done
    bool marcaLeitura = false;   // HTTPS: SO_RCVLOWAT raised while the client's hello is not whole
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
    bool sondada = false;                  // Adiada: its peer ended its input and was sent "100 Continue"
    // While waiting in the watcher (ServidorHttpAdmissao.cpp): its class among those that may give way
    // to a new connection (-1: none) and since when; when its answer began to wait for the peer.
    int classeCedente = -1;
    Relogio::time_point desdeCedente;
    Relogio::time_point inicioEspera;
    bool esperaResposta = false;           // in ServidorHttp::m_respostas
    // The request being gathered.
    size_t tamCabecalho = 0;               // its head, once whole
    http::Quadro quadro;
    http::Partes partes;
    uint64_t limite = 0;                   // Corpo: the most its body may take
    size_t recebido = 0;                   // Corpo: body bytes counted so far
    bool continuaEnviado = false;          // "100 Continue" went out from here
    bool grande = false;                   // a large request or answer: its memory goes back (devolveMemoria)
    // Input counted against the server's memoriaCorpos: as gathered, and a compressed body as a handler
    // reads it inflated.
    std::atomic<size_t>* memoriaTotal = nullptr;
    size_t memoria = 0, memoriaLida = 0;
    // Answer bytes waiting for the peer, counted against the server's memoriaRespostas.
    std::atomic<size_t>* respostasTotal = nullptr;
    size_t memoriaResposta = 0;
    size_t memoriaFeita = 0;   // of the answer a handler builds (ServidorHttp::contaRespostaFeita)
    // When it ends: the connections ended and what their input took at most, so that the watcher
    // gives memory back after a burst.
    std::atomic<size_t>* liberados = nullptr;
    std::atomic<size_t>* encerradas = nullptr;
    size_t picoEntrada = 0;
    std::string ipRemoto, ipLocal;
    int portaRemota = 0, portaLocal = 0;

    ~Conexao()
    {
        liberaMemoria();
        liberaResposta();
        if (liberados) {
            // What TLS takes per connection (its state and record buffers) is about this much too.
            liberados->fetch_add(std::max(picoEntrada, entrada.capacity()) + (ssl ? 64 * 1024 : 4 * 1024));
            encerradas->fetch_add(1);
        }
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
            errno = http::esperaEscrita(fd, 1000) ? EINTR : ETIMEDOUT;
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
                return http::semFim;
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
        const bool aberta = le([&] { return fimCabecalho() != 0 || pendente() > http::maxCabecalho; });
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
        if (quadro.corpo == http::Quadro::Corpo::Tamanho)
            return tem >= quadro.tamanho ? int64_t(tamCabecalho + quadro.tamanho) : http::Partes::incompleto;
        const int64_t r = partes.avanca(entrada.data() + consumido + tamCabecalho, tem, limite);
        return r > 0 ? int64_t(tamCabecalho) + r : r;
    }

    // Reads what has arrived, without waiting, until `basta` says the request being gathered needs no
    // more. false when the peer closed or the socket failed.
    template <class Basta> bool le(Basta basta)
    {
        if (consumido > 0 && (consumido == entrada.size() || consumido >= http::blocoSaida)) {
            entrada.erase(0, consumido);
            consumido = 0;
        }
        char buf[16384];
        while (!basta()) {
            const ssize_t n = recebe(buf, sizeof buf);
            if (n > 0) {
                entrada.append(buf, size_t(n));
                picoEntrada = std::max(picoEntrada, entrada.capacity());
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
    // `limite`; false when that would pass it (ServidorHttpAdmissao.cpp).
    bool contaMemoria(size_t limite);
    void liberaMemoria()
    {
        if (memoriaTotal && memoria + memoriaLida > 0)
            memoriaTotal->fetch_sub(memoria + memoriaLida);
        memoria = 0;
        memoriaLida = 0;
    }
    // Counts the bytes a handler read of a compressed body, beyond corpoLivre, against the server's
    // `limite`; false when that would pass it (ServidorHttpAdmissao.cpp).
    bool contaLidos(size_t lidos, size_t limite);
    // Counts the answer bytes waiting for the peer (ServidorHttpAdmissao.cpp); liberaResposta: none.
    void contaResposta();
    void liberaResposta()
    {
        if (respostasTotal && memoriaResposta + memoriaFeita > 0)
            respostasTotal->fetch_sub(memoriaResposta + memoriaFeita);
        memoriaResposta = 0;
        memoriaFeita = 0;
    }
    // The answer was built: what it takes counts from now on as it waits (contaResposta), if it must.
    void liberaFeita()
    {
        if (respostasTotal && memoriaFeita > 0)
            respostasTotal->fetch_sub(memoriaFeita);
        memoriaFeita = 0;
    }

    // Ready for the next request's head.
    void novoPedido()
    {
        liberaMemoria();
        buscaFim = 0;
        tamCabecalho = 0;
        quadro = http::Quadro{};
        partes = http::Partes{};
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
        if (tls && !seguro)
            return;   // no answer before the handshake is done
        acrescenta(http::respostaEmBytes(status, texto.empty() ? std::string() : "text/plain; charset=utf-8", texto, cabecalhos, true));
        enviaSemEsperar();
    }
};

} // namespace servidor
