#include "server/Sessoes.h"
#include "server/Banco.h"

#include <QDateTime>
#include <sodium.h>
#include <algorithm>
#include <cstring>

namespace servidor {

namespace {
constexpr auto janelaFalhas = std::chrono::minutes(15);   // failures forgotten this long after the last
constexpr int livresNome = 3;        // failures of a name answered without waiting
constexpr int livresEndereco = 6;    // failures from an address (several users may share one)
constexpr auto primeiroAtraso = std::chrono::milliseconds(250);
constexpr auto atrasoMaximo = std::chrono::milliseconds(3000);
// Logins of one address under way at a time (a client waits for each answer, so more than one at a
// time come from several people behind one address or from a program guessing); fewer once the
// address has as many recent failures as make its logins wait.
constexpr size_t loginsPorEndereco = 8;
constexpr size_t loginsPorEnderecoComFalhas = 2;
constexpr auto intervaloGravacao = std::chrono::minutes(5);   // last use written at most this often

std::string hexa(const unsigned char* p, size_t n)
{
    std::string s(n * 2, '0');
    sodium_bin2hex(s.data(), s.size() + 1, p, n);
    return s;
}
} // namespace

Sessoes::Sessoes(Banco& banco, int horasOciosas) : m_banco(banco), m_validade(std::chrono::hours(horasOciosas)) {}

std::string Sessoes::hashDe(const std::string& token)
{
    if (token.empty())
        return {};
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return hexa(h, sizeof h);
}

void Sessoes::carrega()
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_sessoes.clear();
    const QDateTime agora = QDateTime::currentDateTime();
    const auto agoraRel = Relogio::now();
    // Expired sessions go at start; the others keep the age they had.
    m_banco.escrita([&](Conexao& c) {
        Comando apaga(c, "DELETE FROM T00_SESSAO WHERE T00_UltimoUso < ?");
        apaga.liga(1, agora.addSecs(-qint64(m_validade.count())).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        apaga.executa();
        Comando q(c, "SELECT T00_TokenHash, T00_NumUsuario, T00_UltimoUso FROM T00_SESSAO");
        while (q.passo()) {
            const QDateTime uso = QDateTime::fromString(q.texto(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const auto idade = std::chrono::seconds(std::max<qint64>(0, uso.secsTo(agora)));
            Sessao s{int(q.inteiro(1)), q.texto(2), agoraRel - idade, agoraRel - idade};
            m_sessoes.emplace(q.texto(0).toStdString(), s);
        }
    });
}

std::string Sessoes::abre(int numUsuario)
{
    unsigned char bruto[32];
    randombytes_buf(bruto, sizeof bruto);
    std::string token(sodium_base64_ENCODED_LEN(sizeof bruto, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(token.data(), token.size(), bruto, sizeof bruto, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    token.resize(std::strlen(token.c_str()));
    sodium_memzero(bruto, sizeof bruto);

    const std::string h = hashDe(token);
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_banco.escrita([&](Conexao& c) {
        Comando(c, "INSERT INTO T00_SESSAO (T00_TokenHash, T00_NumUsuario, T00_Criada, T00_UltimoUso) VALUES (?,?,?,?)")
            .liga(1, std::string_view(h)).liga(2, qint64(numUsuario)).liga(3, agora).liga(4, agora).executa();
    });
    std::lock_guard<std::mutex> t(m_mutex);
    const auto agoraRel = Relogio::now();
    m_sessoes[h] = Sessao{numUsuario, agora, agoraRel, agoraRel};
    return token;
}

std::optional<int> Sessoes::valida(const std::string& token)
{
    if (token.empty() || token.size() > 128)
        return std::nullopt;
    const std::string h = hashDe(token);
    bool grava = false;
    bool expirou = false;
    int usuario = 0;
    {
        std::lock_guard<std::mutex> t(m_mutex);
        auto it = m_sessoes.find(h);
        if (it == m_sessoes.end())
            return std::nullopt;
        const auto agora = Relogio::now();
        if (agora - it->second.ultimoUso > m_validade) {
            m_sessoes.erase(it);
            expirou = true;
        } else {
            it->second.ultimoUso = agora;
            usuario = it->second.numUsuario;
            if (agora - it->second.gravadoEm > intervaloGravacao) {
                it->second.gravadoEm = agora;
                grava = true;
            }
        }
    }
    if (expirou) {
        try {
            m_banco.escrita([&](Conexao& c) {
                Comando(c, "DELETE FROM T00_SESSAO WHERE T00_TokenHash = ?").liga(1, std::string_view(h)).executa();
            });
        } catch (const ErroBanco&) {
        }
        return std::nullopt;
    }
    if (grava) {
        // Best effort: a session whose last use could not be written only expires a little earlier.
        try {
            const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            m_banco.escrita([&](Conexao& c) {
                Comando(c, "UPDATE T00_SESSAO SET T00_UltimoUso = ? WHERE T00_TokenHash = ?")
                    .liga(1, agora).liga(2, std::string_view(h)).executa();
            });
        } catch (const ErroBanco&) {
        }
    }
    return usuario;
}

void Sessoes::encerraUsuario(int numUsuario, const std::string& tokenMantido)
{
    const std::string mantida = hashDe(tokenMantido);
    std::lock_guard<std::mutex> t(m_mutex);
    for (auto it = m_sessoes.begin(); it != m_sessoes.end();) {
        if (it->second.numUsuario == numUsuario && it->first != mantida)
            it = m_sessoes.erase(it);
        else
            ++it;
    }
}

void Sessoes::encerraTodas()
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_sessoes.clear();
}

namespace {

std::chrono::milliseconds atrasoPara(int falhas, int livres)
{
    if (falhas < livres)
        return std::chrono::milliseconds(0);
    return std::min(atrasoMaximo, primeiroAtraso * (1 << std::min(falhas - livres, 8)));
}

} // namespace

std::chrono::milliseconds Sessoes::atrasoLogin(const QString& nome, const std::string& endereco)
{
    std::lock_guard<std::mutex> t(m_mutex);
    const auto agora = Relogio::now();
    auto recentes = [&](const auto& mapa, const auto& chave) {
        auto it = mapa.find(chave);
        return it != mapa.end() && agora - it->second.ultima < janelaFalhas ? it->second.n : 0;
    };
    return std::max(atrasoPara(recentes(m_falhasNome, nome.trimmed().toUpper()), livresNome),
                    atrasoPara(recentes(m_falhasEndereco, endereco), livresEndereco));
}

template <class Chave>
void Sessoes::contaFalha(std::map<Chave, Falhas>& mapa, const Chave& chave)
{
    const auto agora = Relogio::now();
    // Entries idle for longer than the window go, so the map cannot grow without end.
    if (mapa.size() > 10000) {
        for (auto it = mapa.begin(); it != mapa.end();) {
            if (agora - it->second.ultima >= janelaFalhas)
                it = mapa.erase(it);
            else
                ++it;
        }
    }
    Falhas& f = mapa[chave];
    if (agora - f.ultima >= janelaFalhas)
        f.n = 0;
    ++f.n;
    f.ultima = agora;
}

void Sessoes::registraFalha(const QString& nome, const std::string& endereco)
{
    std::lock_guard<std::mutex> t(m_mutex);
    contaFalha(m_falhasNome, nome.trimmed().toUpper());
    contaFalha(m_falhasEndereco, endereco);
}

void Sessoes::registraSucesso(const QString& nome, const std::string& endereco)
{
    std::lock_guard<std::mutex> t(m_mutex);
    m_falhasNome.erase(nome.trimmed().toUpper());
    m_falhasEndereco.erase(endereco);
}

Sessoes::LoginEmCurso::LoginEmCurso(Sessoes& s, const std::string& endereco) : m_s(s), m_endereco(endereco)
{
    std::lock_guard<std::mutex> t(m_s.m_mutex);
    const auto agora = Relogio::now();
    auto& mapa = m_s.m_loginsEmCurso;
    if (mapa.size() > 10000) {
        for (auto it = mapa.begin(); it != mapa.end();) {
            std::erase_if(it->second, [&](Relogio::time_point fim) { return fim <= agora; });
            it = it->second.empty() ? mapa.erase(it) : std::next(it);
        }
    }
    auto& fins = mapa[endereco];
    std::erase_if(fins, [&](Relogio::time_point fim) { return fim <= agora; });
    const auto f = m_s.m_falhasEndereco.find(endereco);
    const bool comFalhas = f != m_s.m_falhasEndereco.end() && agora - f->second.ultima < janelaFalhas
                           && f->second.n >= livresEndereco;
    m_aceito = fins.size() < (comFalhas ? loginsPorEnderecoComFalhas : loginsPorEndereco);
    if (m_aceito)
        fins.push_back(Relogio::time_point::max());
}

Sessoes::LoginEmCurso::~LoginEmCurso()
{
    if (!m_aceito)
        return;
    std::lock_guard<std::mutex> t(m_s.m_mutex);
    auto it = m_s.m_loginsEmCurso.find(m_endereco);
    if (it == m_s.m_loginsEmCurso.end())
        return;
    auto fim = std::find(it->second.begin(), it->second.end(), Relogio::time_point::max());
    if (fim != it->second.end())
        *fim = Relogio::now() + m_atraso;
}

} // namespace servidor
