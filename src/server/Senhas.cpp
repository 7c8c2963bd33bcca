#include "server/Senhas.h"

#include <sodium.h>
#include <stdexcept>

namespace servidor::Senhas {

bool inicializa() { return sodium_init() >= 0; }

std::string hash(const QString& senha)
{
    const QByteArray u = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, u.constData(), static_cast<unsigned long long>(u.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("crypto_pwhash_str");
    return std::string(saida);
}

bool confere(const std::string& hash, const QString& senha)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray u = senha.toUtf8();
    return crypto_pwhash_str_verify(hash.c_str(), u.constData(), static_cast<unsigned long long>(u.size())) == 0;
}

void confereFicticio(const QString& senha)
{
    static const std::string ficticio = hash(QStringLiteral("vorrelo-ficticio"));
    (void)confere(ficticio, senha);
}

} // namespace servidor::Senhas
