// The admission rules of the server's connections, in one place:
//  - what a request's head alone lets in before its body is gathered, read or inflated (admiteCorpo);
//  - the memory bodies may take together, as they are gathered and as compressed ones inflate
//    (contaMemoria, contaLidos), and answers waiting for their peers (contaResposta, cedeRespostas);
//  - which waiting connection gives way to a new one when the watcher is full or out of file
//    descriptors (marcaCedente, cedeLugar).
#include "server/ServidorHttpConexao.h"

#include <climits>

namespace servidor {

using namespace http;

namespace {

constexpr size_t respostaLivre = 128 * 1024;   // answer bytes a connection keeps waiting without counting

} // namespace

// The head of a request with a body is judged before more of the body is gathered, before a handler
// reads or inflates it, and before "100 Continue", whether or not the body came with the head: a
// refusal is answered at once, the body never read. false when the request was refused (the
// connection is gone).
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

// What bodies may take together: memoriaCorpos, or twice the largest body when that is more, so that
// one body of the largest size always fits (the test build may set it as it is).
size_t ServidorHttp::limiteMemoriaCorpos() const
{
    if (m_memoriaCorposFixa)
        return m_limites.memoriaCorpos;
    return std::max(m_limites.memoriaCorpos, 2 * size_t(std::min<uint64_t>(payload_max_length_, SIZE_MAX / 4)));
}

// Counts the memory this connection's input takes beyond corpoLivre against the server's `limite`.
bool ServidorHttp::Conexao::contaMemoria(size_t limite)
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

// A compressed body inflates while its handler reads it: those bytes beyond corpoLivre count with the
// bodies being gathered, until the request is done. false when they would pass `limite`.
bool ServidorHttp::Conexao::contaLidos(size_t lidos, size_t limite)
{
    const size_t n = lidos > corpoLivre ? lidos - corpoLivre : 0;
    if (n <= memoriaLida || !memoriaTotal)
        return true;
    const size_t mais = n - memoriaLida;
    if (memoriaTotal->fetch_add(mais) + mais > limite) {
        memoriaTotal->fetch_sub(mais);
        return false;
    }
    memoriaLida = n;
    return true;
}

// The answer bytes this connection keeps waiting for its peer, beyond respostaLivre.
void ServidorHttp::Conexao::contaResposta()
{
    const size_t n = saidaPendente > respostaLivre ? saidaPendente - respostaLivre : 0;
    if (!respostasTotal)
        return;
    if (n > memoriaResposta)
        respostasTotal->fetch_add(n - memoriaResposta);
    else
        respostasTotal->fetch_sub(memoriaResposta - n);
    memoriaResposta = n;
}

// Which waiting connections may give way to a new one, and in what order: one that only lingers after
// its end (class 0); then one whose head is under way, its TLS handshake included, whatever it sent of
// it: the one that began longest ago first (class 1), so that a peer holding connections with a byte
// now and then, or with a handshake and nothing after it, loses them to newcomers one by one; then a
// kept-alive one idle longest (class 2). A connection with a whole head (its body, its answer, its
// login) never gives way.
void ServidorHttp::marcaCedente(Conexao& c)
{
    switch (c.estado) {
    case Conexao::Estado::Encerrando: c.classeCedente = 0; break;
    case Conexao::Estado::Cabecalho: c.classeCedente = 1; break;
    case Conexao::Estado::Ociosa: c.classeCedente = 2; break;
    default: c.classeCedente = -1; return;
    }
    c.desdeCedente = c.estado == Conexao::Estado::Encerrando ? c.prazo : c.inicioCabecalho;
    m_cedentes.emplace(c.classeCedente, c.desdeCedente, c.fd);
}

// Under m_mutex: a waiting connection that gives way to a new one leaves the watcher (nullptr: none).
// None that came in (or began to idle) less than `graca` ago: a newcomer's head may still be on its
// way. A kept-alive one only when no head at all is under way: while the heads under way are all that
// young, the newcomer waits a moment rather than take the place of a client that is known.
std::shared_ptr<ServidorHttp::Conexao> ServidorHttp::cedeLugar()
{
    const auto agora = Relogio::now();
    for (int classe = 0; classe <= 2; ++classe) {
        auto p = m_cedentes.lower_bound({classe, Relogio::time_point::min(), INT_MIN});
        if (p == m_cedentes.end() || std::get<0>(*p) != classe)
            continue;
        if (classe > 0 && agora - std::get<1>(*p) < graca)
            return nullptr;
        auto it = m_esperando.find(std::get<2>(*p));
        auto cedida = it->second;
        tiraDaEspera(it);
        return cedida;
    }
    return nullptr;
}

// Under m_mutex: while the answers (built or waiting) take more than memoriaRespostas together, the
// one that has waited longest for its peer leaves (never the one on `poupada`, which has just begun to
// wait); those that are with a worker at the moment are left alone. The caller closes them.
std::vector<std::shared_ptr<ServidorHttp::Conexao>> ServidorHttp::cedeRespostas(int poupada)
{
    std::vector<std::shared_ptr<Conexao>> cedidas;
    size_t total = m_memoriaRespostas.load();
    for (auto p = m_respostas.begin(); total > m_limites.memoriaRespostas && p != m_respostas.end();) {
        const int fd = p->second;
        ++p;
        if (fd == poupada)
            continue;
        auto it = m_esperando.find(fd);
        total -= std::min(total, it->second->memoriaResposta);
        cedidas.push_back(it->second);
        tiraDaEspera(it);
    }
    return cedidas;
}

// An answer being built: its bytes beyond respostaLivre count with those waiting for their peers. Room
// is made by dropping the answers that have waited longest for their peers; false when there is none
// even so (the handler refuses the request busy and its answer goes).
bool ServidorHttp::reservaResposta(Conexao& c, size_t bytes)
{
    const size_t n = bytes > respostaLivre ? bytes - respostaLivre : 0;
    if (n <= c.memoriaFeita)
        return true;
    const size_t mais = n - c.memoriaFeita;
    if (m_memoriaRespostas.fetch_add(mais) + mais > m_limites.memoriaRespostas) {
        std::vector<std::shared_ptr<Conexao>> cedidas;
        {
            std::lock_guard<std::mutex> t(m_mutex);
            cedidas = cedeRespostas(-1);
        }
        for (auto& d : cedidas) {
            d->descartaSaida();
            fecha(*d);
        }
        if (m_memoriaRespostas.load() > m_limites.memoriaRespostas) {
            m_memoriaRespostas.fetch_sub(mais);
            return false;
        }
    }
    c.memoriaFeita = n;
    return true;
}

void ServidorHttp::defineMemoriaRespostas(size_t bytes)
{
    if (!m_memoriaRespostasFixa)
        m_limites.memoriaRespostas = bytes;
}

} // namespace servidor
