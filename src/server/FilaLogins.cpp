#include "server/FilaLogins.h"

#include <algorithm>

namespace servidor {

namespace {

using Relogio = std::chrono::steady_clock;

constexpr auto janelaFalhas = std::chrono::minutes(15);   // failures forgotten this long after the last
constexpr int livresNome = 3;        // failures of a name that do not delay its next check
constexpr int livresEndereco = 6;    // failures from an address (several users may share one)
constexpr auto primeiroAtraso = std::chrono::milliseconds(250);
constexpr auto atrasoMaximo = std::chrono::milliseconds(3000);
constexpr auto validadeConhecido = std::chrono::hours(24 * 7);   // a name known at an address
constexpr size_t maxFreios = 10000;
constexpr size_t maxConhecidos = 20000;

std::chrono::milliseconds atrasoPara(int falhas, int livres)
{
    if (falhas < livres)
        return std::chrono::milliseconds(0);
    return std::min<std::chrono::milliseconds>(atrasoMaximo, primeiroAtraso * (1 << std::min(falhas - livres, 8)));
}

std::string chaveConhecido(const QString& nome, const std::string& endereco)
{
    return nome.toStdString() + '\n' + endereco;
}

} // namespace

FilaLogins::FilaLogins(Limites limites) : m_limites(limites)
{
    for (int i = 0; i < std::max(1, m_limites.conferentes); ++i)
        m_threads.emplace_back([this] { trabalha(); });
}

FilaLogins::~FilaLogins() { para(); }

void FilaLogins::para()
{
    std::list<Pedido> restantes;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        m_parando = true;
        restantes.swap(m_fila);
    }
    m_cv.notify_all();
    for (auto& th : m_threads) {
        if (th.joinable())
            th.join();
    }
    for (auto& p : restantes) {
        try {
            p.responde(Resultado::Ocupado, nullptr);
        } catch (...) {
        }
    }
}

void FilaLogins::entra(const QString& nome, const std::string& endereco, Confere confere, Responde responde)
{
    {
        std::lock_guard<std::mutex> t(m_mutex);
        const size_t doEndereco = size_t(std::count_if(m_fila.begin(), m_fila.end(),
                                                       [&](const Pedido& p) { return p.endereco == endereco; }));
        if (!m_parando && m_fila.size() < m_limites.maxNaFila && doEndereco < m_limites.maxPorEndereco) {
            m_fila.push_back(Pedido{nome.trimmed().toUpper(), endereco, Relogio::now(), std::move(confere),
                                    std::move(responde)});
            responde = nullptr;
        }
    }
    if (responde) {
        responde(Resultado::Ocupado, nullptr);
        return;
    }
    m_cv.notify_one();
}

int FilaLogins::falhasRecentes(const Freio& f, Relogio::time_point agora) const
{
    return f.falhas > 0 && agora - f.ultimaFalha < janelaFalhas ? f.falhas : 0;
}

bool FilaLogins::conhecido(const Pedido& p, Relogio::time_point agora) const
{
    auto it = m_conhecidos.find(chaveConhecido(p.nome, p.endereco));
    return it != m_conhecidos.end() && agora - it->second < validadeConhecido;
}

std::list<FilaLogins::Pedido>::iterator FilaLogins::escolhe(Relogio::time_point agora, Relogio::time_point& proxima)
{
    static const Freio livre;
    auto melhor = m_fila.end();
    // Arrival order, where a name with failures counts as arrived later (FilaLogins.h).
    Relogio::time_point vezMelhor{};
    for (auto it = m_fila.begin(); it != m_fila.end(); ++it) {
        const auto n = m_nomes.find(it->nome);
        const Freio& nome = n != m_nomes.end() ? n->second : livre;
        const auto e = m_enderecos.find(it->endereco);
        const Freio& endereco = e != m_enderecos.end() ? e->second : livre;

        const int falhasNome = falhasRecentes(nome, agora);
        if (falhasNome > 0 && nome.emCurso > 0)
            continue;   // one check at a time for a name with failures
        const auto liberaNome = nome.ultimaFalha + atrasoPara(falhasNome, livresNome);
        if (falhasNome > 0 && agora < liberaNome) {
            proxima = std::min(proxima, liberaNome);
            continue;
        }
        if (!conhecido(*it, agora)) {
            const auto atraso = atrasoPara(falhasRecentes(endereco, agora), livresEndereco);
            if (atraso.count() > 0) {
                if (endereco.emCurso > 0)
                    continue;
                if (agora < endereco.ultimaFalha + atraso) {
                    proxima = std::min(proxima, endereco.ultimaFalha + atraso);
                    continue;
                }
            }
        }
        const auto vez = it->chegada + atrasoPara(falhasNome, 1);
        if (melhor == m_fila.end() || vez < vezMelhor) {
            melhor = it;
            vezMelhor = vez;
        }
    }
    return melhor;
}

void FilaLogins::trabalha()
{
    std::unique_lock<std::mutex> t(m_mutex);
    for (;;) {
        if (m_parando)
            return;
        const auto agora = Relogio::now();

        // Logins whose time ran out before their check could start.
        std::vector<Pedido> vencidos;
        for (auto it = m_fila.begin(); it != m_fila.end();) {
            if (agora - it->chegada >= m_limites.esperaMaxima) {
                vencidos.push_back(std::move(*it));
                it = m_fila.erase(it);
            } else {
                ++it;
            }
        }
        if (!vencidos.empty()) {
            t.unlock();
            for (auto& p : vencidos) {
                try {
                    p.responde(Resultado::Ocupado, nullptr);
                } catch (...) {
                }
            }
            t.lock();
            continue;
        }

        auto proxima = Relogio::time_point::max();
        const auto it = escolhe(agora, proxima);
        if (it == m_fila.end()) {
            if (m_fila.empty()) {
                m_cv.wait(t);
            } else {
                for (const Pedido& p : m_fila)
                    proxima = std::min(proxima, p.chegada + m_limites.esperaMaxima);
                m_cv.wait_until(t, proxima);
            }
            continue;
        }

        Pedido p = std::move(*it);
        m_fila.erase(it);
        ++m_nomes[p.nome].emCurso;
        ++m_enderecos[p.endereco].emCurso;
        t.unlock();

        Resultado r = Resultado::Erro;
        std::exception_ptr erro;
        try {
            r = p.confere();
        } catch (...) {
            erro = std::current_exception();
        }

        t.lock();
        const auto fim = Relogio::now();
        Freio& nome = m_nomes[p.nome];
        Freio& endereco = m_enderecos[p.endereco];
        --nome.emCurso;
        --endereco.emCurso;
        if (r == Resultado::Recusado) {
            for (Freio* f : {&nome, &endereco}) {
                if (falhasRecentes(*f, fim) == 0)
                    f->falhas = 0;
                ++f->falhas;
                f->ultimaFalha = fim;
            }
        } else if (r == Resultado::Aceito) {
            nome.falhas = 0;
            m_conhecidos[chaveConhecido(p.nome, p.endereco)] = fim;
        }
        apara(fim);
        t.unlock();
        m_cv.notify_all();   // a name or an address may have become free
        try {
            p.responde(r, erro);
        } catch (...) {
        }
        t.lock();
    }
}

void FilaLogins::apara(Relogio::time_point agora)
{
    auto aparaFreios = [&](auto& mapa) {
        if (mapa.size() <= maxFreios)
            return;
        for (auto it = mapa.begin(); it != mapa.end();) {
            if (it->second.emCurso == 0 && falhasRecentes(it->second, agora) == 0)
                it = mapa.erase(it);
            else
                ++it;
        }
    };
    aparaFreios(m_nomes);
    aparaFreios(m_enderecos);
    if (m_conhecidos.size() > maxConhecidos) {
        std::vector<Relogio::time_point> tempos;
        tempos.reserve(m_conhecidos.size());
        for (const auto& [chave, quando] : m_conhecidos)
            tempos.push_back(quando);
        auto meio = tempos.begin() + std::ptrdiff_t(tempos.size() / 2);
        std::nth_element(tempos.begin(), meio, tempos.end());
        const auto corte = std::max(*meio, agora - validadeConhecido);
        for (auto it = m_conhecidos.begin(); it != m_conhecidos.end();) {
            if (it->second < corte)
                it = m_conhecidos.erase(it);
            else
                ++it;
        }
    }
}

} // namespace servidor
