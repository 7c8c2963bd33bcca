#pragma once
// Login sessions: a random 256-bit token per successful "ValidaUsuario"; the server keeps only its
// SHA-256 (table T00_SESSAO, cached in memory), the user and the time of last use; idle sessions expire.
// (The failed-login brake and the queue of logins waiting for their password check: FilaLogins.)
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace servidor {

class Banco;
class Conexao;

class Sessoes {
public:
    Sessoes(Banco& banco, int horasOciosas);

    void carrega();                                   // the stored sessions (after start or restore)
    // A new session of that user (token in base64url text), created only when `ainda(c)` answers true
    // inside the write transaction that stores it (the user still has the password and state his
    // login checked); empty otherwise. The session is known in memory before the transaction ends, so
    // a change that ends the user's sessions after it (encerraUsuario) ends this one too.
    std::string abreSe(int numUsuario, const std::function<bool(Conexao&)>& ainda);
    std::optional<int> valida(const std::string& token);   // user of a live session; touches it
    // Forgets every session of that user but the one of `tokenMantido` (when given). The caller deletes
    // the same T00_SESSAO rows inside its own write transaction (deleting the user cascades) and calls
    // this after the commit.
    void encerraUsuario(int numUsuario, const std::string& tokenMantido = {});
    // What T00_SESSAO keeps of a token (SHA-256, hex); empty for an empty token.
    static std::string hashDe(const std::string& token);
    void encerraTodas();                              // after a restore (the table is emptied by the caller)

private:
    using Relogio = std::chrono::steady_clock;
    struct Sessao {
        int numUsuario;
        QString ultimoUsoSql;             // as stored
        Relogio::time_point ultimoUso;    // in memory
        Relogio::time_point gravadoEm;    // last time ultimoUso was written to the table
    };
    Banco& m_banco;
    std::chrono::seconds m_validade;
    std::mutex m_mutex;
    std::map<std::string, Sessao> m_sessoes;        // SHA-256 hex -> session
};

} // namespace servidor
