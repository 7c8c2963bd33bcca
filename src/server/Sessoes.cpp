/*
 * Keeps login sessions as a map from the SHA-256 hex of each token to its user and use times,
 * mirrored in the T00_SESSAO table. carrega rebuilds the map from the table after deleting idle
 * rows. abreSe creates a random token and stores only its hash, inside a write transaction that
 * the caller's check can veto. valida looks a token up, drops it when idle too long, and otherwise
 * refreshes it, writing the last use to the table at most every five minutes. The map is shared
 * between threads under m_mutex, and valida's database writes run only after that lock is
 * released.
 */
#include "server/Sessoes.h"
#include "server/Banco.h"

#include <QDateTime>
#include <sodium.h>
#include <algorithm>
#include <cstring>

namespace servidor {

namespace {
constexpr auto intervaloGravacao = std::chrono::minutes(5);   // last use written at most this often

std::string hexa(const unsigned char* p, size_t n)
{
    // sodium_bin2hex writes 2n hex characters plus a terminating NUL, so the length passed is
    // size()+1; a 32-byte hash gives 64 characters.
    std::string s(n * 2, '0');
    sodium_bin2hex(s.data(), s.size() + 1, p, n);
    return s;
}
} // namespace

Sessoes::Sessoes(Banco& banco, int horasOciosas) : m_banco(banco), m_validade(std::chrono::hours(horasOciosas)) {}

std::string Sessoes::hashDe(const std::string& token)
{
    // Every stored key is 64 hex characters, so the empty result matches no session.
    if (token.empty())
        return {};
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return hexa(h, sizeof h);
}

void Sessoes::carrega()
{
    std::map<std::string, Sessao> lidas;
    const QDateTime agora = QDateTime::currentDateTime();
    const auto agoraRel = Relogio::now();
    // Expired sessions go at start; the others keep the age they had. (The write transaction runs
    // without the mutex: abreSe takes the mutex inside one.)
    m_banco.escrita([&](Conexao& c) {
        Comando apaga(c, "DELETE FROM T00_SESSAO WHERE T00_UltimoUso < ?");
        // The cutoff is now minus the validity; with 8 idle hours, rows last used more than 28800
        // s ago are deleted, using the same fixed-width text format as the stored column.
        apaga.liga(1, agora.addSecs(-qint64(m_validade.count())).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        apaga.executa();
        Comando q(c, "SELECT T00_TokenHash, T00_NumUsuario, T00_UltimoUso FROM T00_SESSAO");
        while (q.passo()) {
            const QDateTime uso = QDateTime::fromString(q.texto(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Wall-clock age is carried over to the steady clock; a stored time in the future
            // gives age 0 instead of a negative one.
            const auto idade = std::chrono::seconds(std::max<qint64>(0, uso.secsTo(agora)));
            // ultimoUso and gravadoEm start equal, so the first table write comes five minutes
            // after the stored last use.
            Sessao s{int(q.inteiro(1)), q.texto(2), agoraRel - idade, agoraRel - idade};
            lidas.emplace(q.texto(0).toStdString(), s);
        }
    });
    std::lock_guard<std::mutex> t(m_mutex);
    // Swapping under the lock means readers see the whole old map or the whole new one; the old
    // entries are freed after the guard unlocks.
    m_sessoes.swap(lidas);
}

std::string Sessoes::abreSe(int numUsuario, const std::function<bool(Conexao&)>& ainda)
{
    unsigned char bruto[32];
    randombytes_buf(bruto, sizeof bruto);
    // 32 bytes encode to 43 base64url characters; the encoded length counts the NUL, which the
    // resize below trims.
    std::string token(sodium_base64_ENCODED_LEN(sizeof bruto, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(token.data(), token.size(), bruto, sizeof bruto, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    token.resize(std::strlen(token.c_str()));
    sodium_memzero(bruto, sizeof bruto);

    const std::string h = hashDe(token);
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool emMemoria = false;
    try {
        const bool aberta = m_banco.escrita([&](Conexao& c) {
            // A false answer inserts nothing and makes abreSe return an empty string.
            if (!ainda(c))
                return false;
            Comando(c, "INSERT INTO T00_SESSAO (T00_TokenHash, T00_NumUsuario, T00_Criada, T00_UltimoUso) VALUES (?,?,?,?)")
                .liga(1, std::string_view(h)).liga(2, qint64(numUsuario)).liga(3, agora).liga(4, agora).executa();
            // Known before the commit: a change of the user's password or state commits after this
            // one and then forgets it with his other sessions.
            std::lock_guard<std::mutex> t(m_mutex);
            const auto agoraRel = Relogio::now();
            m_sessoes[h] = Sessao{numUsuario, agora, agoraRel, agoraRel};
            emMemoria = true;
            return true;
        });
        return aberta ? token : std::string();
    } catch (...) {
        // The entry was added inside the transaction, so an exception after that means no row
        // exists and the entry is removed before rethrowing.
        if (emMemoria) {   // the commit failed
            std::lock_guard<std::mutex> t(m_mutex);
            m_sessoes.erase(h);
        }
        throw;
    }
}

std::optional<int> Sessoes::valida(const std::string& token)
{
    // Tokens issued here are 43 characters long; anything over 128 is rejected before hashing.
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
        // Idle time is measured on the steady clock; the expired row is deleted after the lock is
        // released, and a failed delete is ignored because carrega deletes idle rows anyway.
        if (agora - it->second.ultimoUso > m_validade) {
            m_sessoes.erase(it);
            expirou = true;
        } else {
            it->second.ultimoUso = agora;
            usuario = it->second.numUsuario;
            // A session written at 0 min and used at 3 min is not written; a use at 6 min writes
            // it again. ultimoUso itself is refreshed on every call.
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
    // usuario is set only on the live branch; both other paths have already returned.
    return usuario;
}

void Sessoes::encerraUsuario(int numUsuario, const std::string& tokenMantido)
{
    // Hashed before locking; an empty tokenMantido keeps none of the user's sessions.
    const std::string mantida = hashDe(tokenMantido);
    std::lock_guard<std::mutex> t(m_mutex);
    // erase returns the next iterator, so the loop stays valid while removing.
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

} // namespace servidor
