#pragma once
// User passwords: Argon2id hashes (libsodium crypto_pwhash_str, interactive cost), never stored or
// answered in the clear. Each hash or verification takes 64 MiB while it runs: at most
// `simultaneas` of them run at once in the whole server, the others wait for their turn.
#include <QString>
#include <string>
#include <string_view>

namespace servidor::Senhas {
// The placeholder the users list answers instead of a password; a save that carries it keeps the hash.
inline const QString mantida = QStringLiteral("(mantida)");
// The longest password the program sets: the users register, the password change and the initial
// user's (the settings refuse a longer one, which the login window could not type).
constexpr int maiorSenha = 20;
// Hashes and verifications running at once, at most (4 × 64 MiB).
constexpr int simultaneas = 4;
bool inicializa();                                   // sodium_init; false when the library fails
std::string hash(const QString& senha);              // throws std::runtime_error when out of memory
// Whether `hash` is exactly what hash() writes: Argon2id with this server's own cost (memory, passes,
// lanes), its salt and its output lengths. Anything else (a password in the clear, a hash of another
// kind or cost, an oversize text) is never verified: it would cost what its writer chose.
bool formaPropria(std::string_view hash);
// The password against the hash; false without verifying when the hash is not in formaPropria (after
// spending the time of a verification, so timing tells nothing).
bool confere(const std::string& hash, const QString& senha);
// Spends the time of one verification (used when the user does not exist, so timing tells nothing).
void confereFicticio(const QString& senha);
}
