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
        s_cv.wait(t, [] { return s_livres > 0; });
        --s_livres;
    }
    ~Vez()
    {
        {
            std::lock_guard<std::mutex> t(s_mutex);
            ++s_livres;
        }
        s_cv.notify_one();
    }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;

private:
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_cv;
    static inline int s_livres = simultaneas;
};

} // namespace

bool inicializa() { return sodium_init() >= 0; }

std::string hash(const QString& senha)
{
    const QByteArray u = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    int rc;
    {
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
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray u = senha.toUtf8();
    Vez vez;
    return crypto_pwhash_str_verify(hash.c_str(), u.constData(), static_cast<unsigned long long>(u.size())) == 0;
}

void confereFicticio(const QString& senha)
{
    static const std::string ficticio = hash(QStringLiteral("vorrelo-ficticio"));
    (void)confere(ficticio, senha);
}

} // namespace servidor::Senhas
