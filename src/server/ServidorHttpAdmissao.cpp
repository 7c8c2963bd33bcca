// The admission rules of the server's connections, in one place: what a request's head alone lets in
// before its body is gathered, the memory bodies may take together, and which waiting connection gives
// way to a new one when the watcher is full or out of file descriptors.
#include "server/ServidorHttpConexao.h"

namespace servidor {

using namespace http;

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

} // namespace servidor
