// The admission rules of the server's connections, in one place:
//  - what a request's head alone lets in before its body is gathered, read or inflated (admiteCorpo);
//  - the memory bodies may take together, as they are gathered and as compressed ones inflate
//    (contaMemoria, contaLidos), and answers waiting for their peers (contaResposta, cedeRespostas);
//  - which waiting connection gives way to a new one when the watcher is full or out of file
//    descriptors (cedeLugar).
#include "server/ServidorHttpConexao.h"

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

// Under m_mutex: a waiting connection that gives way to a new one leaves the watcher (nullptr: none).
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

// Under m_mutex, with `nova` just waiting for its peer to take its answer: while the answers waiting
// take more than memoriaRespostas together, the one that has waited longest leaves (never `nova`);
// those that are with a worker at the moment are left alone. The caller closes them.
std::vector<std::shared_ptr<ServidorHttp::Conexao>> ServidorHttp::cedeRespostas(const Conexao& nova)
{
    std::vector<std::shared_ptr<Conexao>> cedidas;
    size_t total = m_memoriaRespostas.load();
    for (auto p = m_respostas.begin(); total > m_limites.memoriaRespostas && p != m_respostas.end();) {
        const int fd = p->second;
        ++p;
        if (fd == nova.fd)
            continue;
        auto it = m_esperando.find(fd);
        total -= std::min(total, it->second->memoriaResposta);
        cedidas.push_back(it->second);
        tiraDaEspera(it);
    }
    return cedidas;
}

} // namespace servidor
