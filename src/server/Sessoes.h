#pragma once
// Login sessions: a random 256-bit token per successful "ValidaUsuario"; the server keeps only its
// SHA-256 (table T00_SESSAO, cached in memory), the user and the time of last use; idle sessions expire.
// Also the failed-login throttle: after 5 failures of one user name within 10 minutes that name is
// refused for 60 seconds with the normal refusal.
#include <QString>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace servidor {

class Banco;

class Sessoes {
public:
    Sessoes(Banco& banco, int horasOciosas);

    void carrega();                                   // the stored sessions (after start or restore)
    std::string abre(int numUsuario);                 // new token (base64url text)
    std::optional<int> valida(const std::string& token);   // user of a live session; touches it
    // Forgets every session of that user. The caller deletes the user's T00_SESSAO rows inside its own
    // write transaction (deleting the user cascades) and calls this after the commit.
    void encerraUsuario(int numUsuario);
    void encerraTodas();                              // after a restore (the table is emptied by the caller)

    // Throttle of failed logins, by trimmed upper-cased user name.
    bool bloqueado(const QString& nome);
    void registraFalha(const QString& nome);
    void registraSucesso(const QString& nome);

private:
    using Relogio = std::chrono::steady_clock;
    struct Sessao {
        int numUsuario;
        QString ultimoUsoSql;             // as stored
        Relogio::time_point ultimoUso;    // in memory
        Relogio::time_point gravadoEm;    // last time ultimoUso was written to the table
    };
    struct Tentativas {
        std::deque<Relogio::time_point> falhas;
        Relogio::time_point bloqueadoAte{};
    };
    static std::string hashToken(const std::string& token);

    Banco& m_banco;
    std::chrono::seconds m_validade;
    std::mutex m_mutex;
    std::map<std::string, Sessao> m_sessoes;        // SHA-256 hex -> session
    std::map<QString, Tentativas> m_tentativas;
};

} // namespace servidor
