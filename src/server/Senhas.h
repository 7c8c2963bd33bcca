#pragma once
// User passwords: Argon2id hashes (libsodium crypto_pwhash_str, interactive cost), never stored or
// answered in the clear.
#include <QString>
#include <string>

namespace servidor::Senhas {
// The placeholder the users list answers instead of a password; a save that carries it keeps the hash.
inline const QString mantida = QStringLiteral("(mantida)");
bool inicializa();                                   // sodium_init; false when the library fails
std::string hash(const QString& senha);              // throws std::runtime_error when out of memory
bool confere(const std::string& hash, const QString& senha);
// Spends the time of one verification (used when the user does not exist, so timing tells nothing).
void confereFicticio(const QString& senha);
}
