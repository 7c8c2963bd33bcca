/*
 * Hashes and verifies passwords with libsodium's Argon2id. Each libsodium call runs inside a Vez,
 * a counting semaphore that lets at most `simultaneas` run at once across all threads. The UTF-8
 * conversion and the form check happen outside the turn. A hash not in this server's own form is
 * never verified: confereFicticio verifies against a hash it builds once instead, so it still
 * spends a verification.
 */
#include "server/Senhas.h"

#include <sodium.h>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace servidor::Senhas {

namespace {

// The turn of one hash or verification: its 64 MiB are taken only while it holds one.
class Vez {
public:
    Vez()
    {
        std::unique_lock<std::mutex> t(s_mutex);
        // The predicate guards against spurious wake-ups. The count drops under the same lock, so
        // two waiters never take one turn.
        s_cv.wait(t, [] { return s_livres > 0; });
        --s_livres;
    }
    ~Vez()
    {
        {
            std::lock_guard<std::mutex> t(s_mutex);
            ++s_livres;
        }
        // Notifying one waiter is enough, since each destructor frees exactly one turn.
        s_cv.notify_one();
    }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;

private:
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_cv;
    static inline int s_livres = simultaneas;
};

// What hash() writes: "$argon2id$v=19$m=65536,t=2,p=1$" (version 1.3 of Argon2, this server's cost,
// one lane), the salt and the output in unpadded base64 (16 bytes: 22 characters; 32 bytes: 43).
const std::string& prefixoProprio()
{
    static const std::string p = std::string(crypto_pwhash_argon2id_STRPREFIX) + "v=19$m="
                                 + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
                                 + ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$";
    return p;
}
constexpr size_t tamanhoSal = 22;
constexpr size_t tamanhoSaida = 43;

bool base64(std::string_view s)
{
    for (const char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }
    return true;
}

} // namespace

bool inicializa() { return sodium_init() >= 0; }

bool formaPropria(std::string_view hash)
{
    const std::string& p = prefixoProprio();
    // The total length is fixed, so any text of another length fails before its characters are
    // read.
    if (hash.size() != p.size() + tamanhoSal + 1 + tamanhoSaida || hash.substr(0, p.size()) != p)
        return false;
    hash.remove_prefix(p.size());
    return base64(hash.substr(0, tamanhoSal)) && hash[tamanhoSal] == '$' && base64(hash.substr(tamanhoSal + 1));
}

std::string hash(const QString& senha)
{
    const QByteArray u = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    int rc;
    {
        // The turn ends with this block, before `rc` is checked, so a failed hash gives it back
        // too.
        Vez vez;
        rc = crypto_pwhash_str(saida, u.constData(), static_cast<unsigned long long>(u.size()),
                               crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    }
    if (rc != 0)
        throw std::runtime_error("crypto_pwhash_str");
    return std::string(saida);
}

bool confere(const std::string& hash, const QString& senha)
{
    if (!formaPropria(hash)) {
        confereFicticio(senha);
        return false;
    }
    const QByteArray u = senha.toUtf8();
    Vez vez;
    return crypto_pwhash_str_verify(hash.c_str(), u.constData(), static_cast<unsigned long long>(u.size())) == 0;
}

void confereFicticio(const QString& senha)
{
    // Built once, on the first call, in this server's own form, so the confere below runs a real
    // verification.
    static const std::string ficticio = hash(QStringLiteral("vorrelo-ficticio"));
    (void)confere(ficticio, senha);
}

} // namespace servidor::Senhas
