#include "server/FilaLogins.h"

#include <algorithm>
#include <tuple>

namespace servidor {

namespace {

using Relogio = std::chrono::steady_clock;

constexpr auto janelaFalhas = std::chrono::minutes(15);   // failures forgotten this long after the last
constexpr int livresRaia = 3;        // failures of a lane that do not delay its next check
constexpr int livresEndereco = 6;    // failures from an address (several users may share one)
constexpr auto primeiroAtraso = std::chrono::milliseconds(250);
constexpr auto atrasoMaximo = std::chrono::milliseconds(3000);
constexpr auto intervaloGeral = std::chrono::milliseconds(500);   // failing lanes of a name alone, server-wide
constexpr auto validadeConhecido = std::chrono::hours(24 * 7);    // a name known at an address
constexpr size_t enderecosPorNome = 8;
constexpr int conferindoPorNome = 2;   // checks of one name at once, over all its lanes
constexpr size_t maxRegistros = 20000;   // lanes, addresses, names with known addresses: each

std::chrono::milliseconds atrasoPara(int falhas, int livres)
{
    if (falhas < livres)
        return std::chrono::milliseconds(0);
    return std::min<std::chrono::milliseconds>(atrasoMaximo, primeiroAtraso * (1 << std::min(falhas - livres, 8)));
}

int falhasRecentes(int falhas, Relogio::time_point ultima, Relogio::time_point agora)
{
    return falhas > 0 && agora - ultima < janelaFalhas ? falhas : 0;
}

template <class Mapa>
const typename Mapa::mapped_type* acha(const Mapa& m, const typename Mapa::key_type& k)
{
    const auto it = m.find(k);
    return it != m.end() ? &it->second : nullptr;
}

} // namespace

FilaLogins::FilaLogins(Limites limites) : m_limites(limites)
{
    for (int i = 0; i < std::max(1, m_limites.conferentes); ++i)
        m_threads.emplace_back([this] { confereLogins(); });
    m_threads.emplace_back([this] { venceLogins(); });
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
    m_cvPrazos.notify_all();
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

uint64_t FilaLogins::entra(const QString& nome, const std::string& endereco, Confere confere, Responde responde)
{
    uint64_t numero = 0;
    bool estavaVazia = false;
    std::vector<Responde> deslocados;   // the logins whose places the newcomer took
    {
        std::lock_guard<std::mutex> t(m_mutex);
        const auto agora = Relogio::now();
        const QString chave = nome.trimmed().toUpper();
        const bool conhecidoAqui = conhecido(chave, endereco, agora);
        // Someone familiar: the name logged in before (from elsewhere: a user at a new computer), or
        // someone logged in before from this address (an office's computer or network).
        const bool familiar = conhecidoAqui || visto(chave, agora) || enderecoDeAlguem(endereco, agora);
        const Freio* freioEndereco = acha(m_enderecos, endereco);
        const int falhasEndereco = freioEndereco ? falhasRecentes(freioEndereco->falhas, freioEndereco->ultimaFalha, agora) : 0;
        std::string raia = chave.toStdString() + '\n' + (conhecidoAqui ? endereco : std::string());
        size_t daRaia = 0, doEndereco = 0, todosDoEndereco = 0;
        auto chuteMaisNovo = m_fila.end();   // the youngest login of the lane from another address with failures
        for (auto it = m_fila.begin(); it != m_fila.end(); ++it) {
            if (it->raia == raia) {
                ++daRaia;
                if (it->endereco != endereco && comFalhas(it->endereco, agora))
                    chuteMaisNovo = it;
            }
            if (it->endereco == endereco) {
                ++todosDoEndereco;
                doEndereco += !it->conhecido;
            }
        }
        bool entra = !m_parando;
        // An address's share holds from its sixth failure, when its brake starts: below that, people
        // behind one address logging in together wait their turn.
        if (entra && !conhecidoAqui && falhasEndereco >= livresEndereco && doEndereco >= m_limites.maxPorEndereco)
            entra = false;
        // A full lane refuses a newcomer from an address with failures; one from an address without
        // failures is never refused for it, and takes the place of a guess when the lane holds one.
        if (entra && daRaia >= m_limites.maxPorRaia) {
            if (falhasEndereco > 0) {
                entra = false;
            } else if (chuteMaisNovo != m_fila.end()) {
                deslocados.push_back(std::move(chuteMaisNovo->responde));
                m_fila.erase(chuteMaisNovo);
            }
        }
        if (entra && m_fila.size() >= m_limites.maxNaFila) {
            // Full: the youngest login of the address that holds the most gives its place, unless that
            // address is the newcomer's own.
            std::map<std::string, size_t> porEndereco;
            for (const Pedido& p : m_fila)
                ++porEndereco[p.endereco];
            const auto maior = std::max_element(porEndereco.begin(), porEndereco.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
            entra = maior->second > todosDoEndereco + 1;
            if (entra) {
                for (auto it = m_fila.end(); it != m_fila.begin();) {
                    --it;
                    if (it->endereco == maior->first) {
                        deslocados.push_back(std::move(it->responde));
                        m_fila.erase(it);
                        break;
                    }
                }
            }
        }
        if (entra) {
            estavaVazia = m_fila.empty();
            numero = ++m_ultimoNumero;
            m_fila.push_back(Pedido{numero, chave, endereco, std::move(raia), conhecidoAqui, familiar, agora,
                                    std::move(confere), std::move(responde)});
            responde = nullptr;
        }
    }
    if (responde)
        deslocados.push_back(std::move(responde));
    for (Responde& r : deslocados) {
        try {
            r(Resultado::Ocupado, nullptr);
        } catch (...) {
        }
    }
    if (numero) {
        m_cv.notify_one();
        if (estavaVazia)
            m_cvPrazos.notify_one();
    }
    return numero;
}

void FilaLogins::abandona(uint64_t numero)
{
    Responde responde;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        const auto it = std::find_if(m_fila.begin(), m_fila.end(), [&](const Pedido& p) { return p.numero == numero; });
        if (it == m_fila.end())
            return;   // its check began, or it was answered already
        responde = std::move(it->responde);
        m_fila.erase(it);
    }
    try {
        responde(Resultado::Abandonado, nullptr);
    } catch (...) {
    }
}

bool FilaLogins::conhecido(const QString& nome, const std::string& endereco, Relogio::time_point agora) const
{
    const auto* lista = acha(m_conhecidos, nome);
    if (!lista)
        return false;
    return std::any_of(lista->begin(), lista->end(), [&](const auto& e) {
        return e.first == endereco && agora - e.second < validadeConhecido;
    });
}

bool FilaLogins::visto(const QString& nome, Relogio::time_point agora) const
{
    const auto* lista = acha(m_conhecidos, nome);
    return lista && !lista->empty() && agora - lista->front().second < validadeConhecido;
}

bool FilaLogins::enderecoDeAlguem(const std::string& endereco, Relogio::time_point agora) const
{
    const auto* ultimo = acha(m_enderecosDeAlguem, endereco);
    return ultimo && agora - *ultimo < validadeConhecido;
}

bool FilaLogins::comFalhas(const std::string& endereco, Relogio::time_point agora) const
{
    const Freio* f = acha(m_enderecos, endereco);
    return f && falhasRecentes(f->falhas, f->ultimaFalha, agora) > 0;
}

void FilaLogins::lembraConhecido(const QString& nome, const std::string& endereco, Relogio::time_point quando)
{
    const auto [deAlguem, novo] = m_enderecosDeAlguem.try_emplace(endereco, quando);
    if (!novo)
        deAlguem->second = std::max(deAlguem->second, quando);
    // Newest first; an address already there keeps the later of its two times.
    auto& lista = m_conhecidos[nome];
    const auto velho = std::find_if(lista.begin(), lista.end(), [&](const auto& e) { return e.first == endereco; });
    if (velho != lista.end()) {
        if (velho->second >= quando)
            return;
        lista.erase(velho);
    }
    const auto depois = std::find_if(lista.begin(), lista.end(), [&](const auto& e) { return e.second < quando; });
    lista.insert(depois, {endereco, quando});
    if (lista.size() > enderecosPorNome)
        lista.resize(enderecosPorNome);
}

void FilaLogins::conhece(const std::vector<Conhecido>& conhecidos)
{
    std::lock_guard<std::mutex> t(m_mutex);
    const auto agora = Relogio::now();
    for (const Conhecido& c : conhecidos) {
        const QString nome = c.nome.trimmed().toUpper();
        if (nome.isEmpty() || c.idade < std::chrono::milliseconds(0) || c.idade >= validadeConhecido)
            continue;
        lembraConhecido(nome, c.endereco, agora - c.idade);
    }
    apara(agora);
}

std::list<FilaLogins::Pedido>::iterator FilaLogins::escolhe(Relogio::time_point agora, Relogio::time_point& proxima)
{
    auto melhor = m_fila.end();
    std::tuple<int, bool, Relogio::time_point, Relogio::time_point> chaveMelhor;
    for (auto it = m_fila.begin(); it != m_fila.end(); ++it) {
        const int* doNome = acha(m_conferindo, it->nome);
        if (doNome && *doNome >= conferindoPorNome)
            continue;   // a name logging in from everywhere at once takes no more checkers than this
        const Freio* raia = acha(m_raias, it->raia);
        const Freio* endereco = acha(m_enderecos, it->endereco);
        const int falhas = raia ? falhasRecentes(raia->falhas, raia->ultimaFalha, agora) : 0;
        if (falhas > 0 && raia->emCurso > 0)
            continue;   // one check at a time for a lane with failures
        if (falhas >= livresRaia) {
            const auto libera = raia->ultimaFalha + atrasoPara(falhas, livresRaia);
            if (agora < libera) {
                proxima = std::min(proxima, libera);
                continue;
            }
        }
        if (!it->conhecido) {
            const int doEndereco = endereco ? falhasRecentes(endereco->falhas, endereco->ultimaFalha, agora) : 0;
            const auto atraso = atrasoPara(doEndereco, livresEndereco);
            if (atraso.count() > 0) {
                if (endereco->emCurso > 0)
                    continue;
                if (agora < endereco->ultimaFalha + atraso) {
                    proxima = std::min(proxima, endereco->ultimaFalha + atraso);
                    continue;
                }
            }
            if (falhas > 0 && agora < m_proximaGeral) {
                proxima = std::min(proxima, m_proximaGeral);
                continue;
            }
        }
        // 0: nothing suspect (the user at an address he logged in from, or someone familiar at an
        // address without failures); 1: a known address whose lane has failures; 2: a name alone,
        // without failures in its lane, but never seen from an address nobody logged in from, or from an
        // address with failures (made-up names); 3: a name alone whose lane has failures (guesses).
        const bool enderecoComFalhas = endereco && falhasRecentes(endereco->falhas, endereco->ultimaFalha, agora) > 0;
        const int classe = it->conhecido ? (falhas == 0 ? 0 : 1)
                           : falhas > 0  ? 3
                                         : it->familiar && !enderecoComFalhas ? 0 : 2;
        const auto chave = std::make_tuple(classe, enderecoComFalhas, endereco ? endereco->ultimaVez : Relogio::time_point{},
                                           it->chegada);
        if (melhor == m_fila.end() || chave < chaveMelhor) {
            melhor = it;
            chaveMelhor = chave;
        }
    }
    return melhor;
}

void FilaLogins::venceLogins()
{
    std::unique_lock<std::mutex> t(m_mutex);
    while (!m_parando) {
        const auto agora = Relogio::now();
        std::vector<Pedido> vencidos;
        while (!m_fila.empty() && agora - m_fila.front().chegada >= m_limites.esperaMaxima) {
            vencidos.push_back(std::move(m_fila.front()));
            m_fila.pop_front();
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
        } else if (m_fila.empty()) {
            m_cvPrazos.wait(t);
        } else {
            m_cvPrazos.wait_until(t, m_fila.front().chegada + m_limites.esperaMaxima);
        }
    }
}

void FilaLogins::confereLogins()
{
    std::unique_lock<std::mutex> t(m_mutex);
    for (;;) {
        if (m_parando)
            return;
        const auto agora = Relogio::now();
        auto proxima = Relogio::time_point::max();
        const auto it = escolhe(agora, proxima);
        if (it == m_fila.end()) {
            if (proxima == Relogio::time_point::max())
                m_cv.wait(t);
            else
                m_cv.wait_until(t, proxima);
            continue;
        }

        Pedido p = std::move(*it);
        m_fila.erase(it);
        {
            Freio& raia = m_raias[p.raia];
            Freio& endereco = m_enderecos[p.endereco];
            ++raia.emCurso;
            ++endereco.emCurso;
            ++m_conferindo[p.nome];
            endereco.ultimaVez = agora;
            if (!p.conhecido && falhasRecentes(raia.falhas, raia.ultimaFalha, agora) > 0)
                m_proximaGeral = agora + intervaloGeral;
        }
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
        Freio& raia = m_raias[p.raia];
        Freio& endereco = m_enderecos[p.endereco];
        --raia.emCurso;
        --endereco.emCurso;
        if (--m_conferindo[p.nome] <= 0)
            m_conferindo.erase(p.nome);
        if (r == Resultado::Recusado || r == Resultado::Inexistente) {
            for (Freio* f : {&raia, &endereco}) {
                if (falhasRecentes(f->falhas, f->ultimaFalha, fim) == 0)
                    f->falhas = 0;
                ++f->falhas;
                f->ultimaFalha = fim;
            }
            raia.deAlguem = r == Resultado::Recusado;
        } else if (r == Resultado::Aceito) {
            raia.falhas = 0;
            lembraConhecido(p.nome, p.endereco, fim);
        }
        if (raia.falhas == 0 && raia.emCurso == 0)
            m_raias.erase(p.raia);   // a lane without failures is remembered by nothing
        apara(fim);
        t.unlock();
        m_cv.notify_all();   // a lane or an address may have become free
        try {
            p.responde(r, erro);
        } catch (...) {
        }
        t.lock();
    }
}

void FilaLogins::apara(Relogio::time_point agora)
{
    // Past the bound, down to three quarters of it: first what has no recent failure, then the lanes
    // of names that are nobody's, then the oldest. Records in use stay.
    auto aparaFreios = [&](std::map<std::string, Freio>& mapa) {
        if (mapa.size() <= maxRegistros)
            return;
        using Item = std::pair<std::tuple<bool, bool, Relogio::time_point>, std::map<std::string, Freio>::iterator>;
        std::vector<Item> candidatos;
        for (auto it = mapa.begin(); it != mapa.end(); ++it) {
            const Freio& f = it->second;
            if (f.emCurso > 0)
                continue;
            const bool recente = falhasRecentes(f.falhas, f.ultimaFalha, agora) > 0;
            candidatos.push_back({{recente, f.deAlguem, std::max(f.ultimaFalha, f.ultimaVez)}, it});
        }
        const size_t n = std::min(mapa.size() - maxRegistros * 3 / 4, candidatos.size());
        if (n == 0)
            return;
        std::nth_element(candidatos.begin(), candidatos.begin() + std::ptrdiff_t(n - 1), candidatos.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        for (size_t i = 0; i < n; ++i)
            mapa.erase(candidatos[i].second);
    };
    aparaFreios(m_raias);
    aparaFreios(m_enderecos);
    if (m_enderecosDeAlguem.size() > maxRegistros) {
        using Item = std::pair<Relogio::time_point, decltype(m_enderecosDeAlguem)::iterator>;
        std::vector<Item> enderecos;
        for (auto it = m_enderecosDeAlguem.begin(); it != m_enderecosDeAlguem.end(); ++it)
            enderecos.push_back({it->second, it});
        const size_t n = m_enderecosDeAlguem.size() - maxRegistros * 3 / 4;
        std::nth_element(enderecos.begin(), enderecos.begin() + std::ptrdiff_t(n - 1), enderecos.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        for (size_t i = 0; i < n; ++i)
            m_enderecosDeAlguem.erase(enderecos[i].second);
    }
    if (m_conhecidos.size() > maxRegistros) {
        using Item = std::pair<Relogio::time_point, decltype(m_conhecidos)::iterator>;
        std::vector<Item> nomes;
        for (auto it = m_conhecidos.begin(); it != m_conhecidos.end(); ++it)
            nomes.push_back({it->second.empty() ? Relogio::time_point{} : it->second.front().second, it});
        const size_t n = m_conhecidos.size() - maxRegistros * 3 / 4;
        std::nth_element(nomes.begin(), nomes.begin() + std::ptrdiff_t(n - 1), nomes.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        for (size_t i = 0; i < n; ++i)
            m_conhecidos.erase(nomes[i].second);
    }
}

} // namespace servidor
