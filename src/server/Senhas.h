#pragma once
// User passwords: Argon2id hashes (libsodium crypto_pwhash_str, interactive cost), never stored or
// answered in the clear. Each hash or verification takes 64 MiB while it runs: at most
// `simultaneas` of them run at once in the whole server, the others wait for their turn.
#include <QString>
#include <string>

namespace servidor::Senhas {
// The placeholder the users list answers instead of a password; a save that carries it keeps the hash.
inline const QString mantida = QStringLiteral("(mantida)");
// Hashes and verifications running at once, at most (4 × 64 MiB).
constexpr int simultaneas = 4;
bool inicializa();                                   // sodium_init; false when the library fails
std::string hash(const QString& senha);              // throws std::runtime_error when out of memory
bool confere(const std::string& hash, const QString& senha);
// Spends the time of one verification (used when the user does not exist, so timing tells nothing).
void confereFicticio(const QString& senha);
}
