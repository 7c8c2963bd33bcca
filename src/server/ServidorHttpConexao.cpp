// The connection's state machine, on the workers: a whole request served, its answer offered to the
// socket, and the connection handed to the watcher (ServidorHttpVigia.cpp) or ended.
#include "server/ServidorHttpConexao.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace servidor {

namespace http {

const char* const textoGrande = "O pedido é grande demais.";
const char* const textoCorpoLento = "O corpo do pedido não chegou a tempo.";
const char* const textoOcupado = "O servidor está recebendo muitos pedidos grandes neste momento; tente novamente em instantes.";

thread_local std::string* t_corpoResposta = nullptr;

namespace {

constexpr int porVez = 16;                          // pipelined requests served in a row before the worker is given up
const char* const continua100 = "HTTP/1.1 100 Continue\r\n\r\n";   // the library's interim answer, word for word

thread_local bool t_fechaAposResposta = false;
thread_local std::shared_ptr<ServidorHttp::RespostaAssumida> t_assumida;
// The connection whose request a handler serves on this thread, and the bodies' memory limit.
thread_local void* t_conexao = nullptr;   // a ServidorHttp::Conexao
thread_local ServidorHttp* t_servidor = nullptr;
thread_local size_t t_limiteMemoria = 0;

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

} // namespace

std::string respostaEmBytes(int status, const std::string& tipo, const std::string& corpo,
                            const ServidorHttp::RespostaAssumida::Cabecalhos& cabecalhos, bool fechar,
                            const std::string& keepAlive)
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

void confirmaJa(int fd)
{
    int um = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &um, sizeof um);
}

} // namespace http

using namespace http;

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

void ServidorHttp::fechaAposResposta() { t_fechaAposResposta = true; }

const char* const ServidorHttp::textoMemoriaCheia = textoOcupado;
const char* const ServidorHttp::textoRespostasCheias =
    "O servidor está enviando muitas respostas grandes neste momento; tente novamente em instantes.";

bool ServidorHttp::contaRespostaFeita(size_t bytes)
{
    auto* c = static_cast<Conexao*>(t_conexao);
    return !c || !t_servidor || t_servidor->reservaResposta(*c, bytes);
}

bool ServidorHttp::contaCorpoLido(size_t lidos)
{
    auto* c = static_cast<Conexao*>(t_conexao);
    return !c || !c->quadro.comprimido || c->contaLidos(lidos, t_limiteMemoria);
}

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
    const size_t limiteMemoria = limiteMemoriaCorpos();
    int seguidos = 0;
    if (c->tls && !c->ssl) {
        // HTTPS: the client's first hello record is here (ServidorHttp::saudacaoIncompleta).
        c->ssl = SSL_new(m_tls);
        if (!c->ssl || SSL_set_fd(c->ssl, c->fd) != 1) {
            fecha(*c);
            return;
        }
        SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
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
                // Judged from its head first, also when the whole body came with it: nothing of a body
                // is gathered further, read or inflated for a request its head does not admit.
                c->estado = Estado::Corpo;
                c->limite = limiteCorpo;
                c->prazoFase = Relogio::now() + m_limites.prazoCabecalho;
                if (!admiteCorpo(c))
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
            t_conexao = c.get();
            t_servidor = this;
            t_limiteMemoria = limiteMemoria;
            ok = process_request(fluxo, ultimo, encerrada, [&](httplib::Request&) { cabecalhoAceito = true; });
            t_conexao = nullptr;
            t_servidor = nullptr;
            c->liberaFeita();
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
            c->sondada = false;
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
        c->inicioEspera = Relogio::now();
        c->contaResposta();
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
        c->contaResposta();
        aguarda(std::move(c));
        return;
    case Conexao::Envio::Feito:
        c->liberaResposta();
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

// The peer of a connection whose answer is being made ended its input: it half-closed (it still reads
// and waits for its answer) or it closed. "100 Continue", an interim answer clients skip, tells them
// apart: a peer that closed answers it with a reset, which the watcher then sees as the peer's end.
// The connection goes on waiting for its answer, or takes it at once when it got ready meanwhile.
void ServidorHttp::sonda(std::shared_ptr<Conexao> c)
{
    c->sondada = true;
    c->acrescenta(continua100, std::strlen(continua100));
    auto a = c->assumida;
    if (!a || c->enviaSemEsperar() == Conexao::Envio::Falhou) {
        if (a)
            a->abandonada();
        fecha(*c);
        return;
    }
    std::unique_lock<std::mutex> t(a->m_mutex);
    if (!a->m_pronta) {
        aguarda(std::move(c));   // under the answer's lock, as when it first began to wait
        return;
    }
    // Its answer came while the connection was away from the watcher: nobody else will send it.
    t.unlock();
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_parando || !m_fila)
        fecha(*c);
    else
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
    c.liberaResposta();
    if (c.fd >= 0) {
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.fd = -1;
    }
}

} // namespace servidor
