#pragma once
// Login sessions: a random 256-bit token per successful "ValidaUsuario"; the server keeps only its
// SHA-256 (table T00_SESSAO, cached in memory), the user and the time of last use; idle sessions expire.
// Also the failed-login brake: the answer to a login waits longer the more recent failures its user
// name and its address have (from the third failure of a name, the sixth of an address: 0.25 s,
// doubling up to 3 s; failures are forgotten 15 minutes after the last one or at a success). The
// right password is never refused for failures, and the wait holds no worker (ServidorHttp). So that
// guesses sent all at once cannot step around the wait, an address has at most a few logins being
// checked or waiting for their answer at a time (fewer once it has failures); one more is refused
// unchecked.
#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace servidor {

class Banco;

class Sessoes {
public:
    Sessoes(Banco& banco, int horasOciosas);

    void carrega();                                   // the stored sessions (after start or restore)
    std::string abre(int numUsuario);                 // new token (base64url text)
    std::optional<int> valida(const std::string& token);   // user of a live session; touches it
    // Forgets every session of that user but the one of `tokenMantido` (when given). The caller deletes
    // the same T00_SESSAO rows inside its own write transaction (deleting the user cascades) and calls
    // this after the commit.
    void encerraUsuario(int numUsuario, const std::string& tokenMantido = {});
    // What T00_SESSAO keeps of a token (SHA-256, hex); empty for an empty token.
    static std::string hashDe(const std::string& token);
    void encerraTodas();                              // after a restore (the table is emptied by the caller)

    // Failed logins, by trimmed upper-cased user name and by the peer's address; how long the answer
    // to a login of that name from that address waits, after its own failure was counted.
    std::chrono::milliseconds atrasoLogin(const QString& nome, const std::string& endereco);
    void registraFalha(const QString& nome, const std::string& endereco);
    void registraSucesso(const QString& nome, const std::string& endereco);

    // One login of an address from its arrival to the moment its answer leaves. `aceito()` is false
    // when that address already has as many logins under way as it may; the login is then refused
    // without looking at its password. `respondeEm` tells how long the answer waits from now.
    class LoginEmCurso {
    public:
        LoginEmCurso(Sessoes& s, const std::string& endereco);
        ~LoginEmCurso();
        LoginEmCurso(const LoginEmCurso&) = delete;
        LoginEmCurso& operator=(const LoginEmCurso&) = delete;
        bool aceito() const { return m_aceito; }
        void respondeEm(std::chrono::milliseconds atraso) { m_atraso = atraso; }

    private:
        Sessoes& m_s;
        std::string m_endereco;
        bool m_aceito = false;
        std::chrono::milliseconds m_atraso{0};
    };

private:
    using Relogio = std::chrono::steady_clock;
    struct Sessao {
        int numUsuario;
        QString ultimoUsoSql;             // as stored
        Relogio::time_point ultimoUso;    // in memory
        Relogio::time_point gravadoEm;    // last time ultimoUso was written to the table
    };
    struct Falhas {
        int n = 0;
        Relogio::time_point ultima{};
    };
    template <class Chave>
    static void contaFalha(std::map<Chave, Falhas>& mapa, const Chave& chave);

    Banco& m_banco;
    std::chrono::seconds m_validade;
    std::mutex m_mutex;
    std::map<std::string, Sessao> m_sessoes;        // SHA-256 hex -> session
    std::map<QString, Falhas> m_falhasNome;
    std::map<std::string, Falhas> m_falhasEndereco;
    // Per address, when each of its logins under way answers (time_point::max() while it is checked).
    std::map<std::string, std::vector<Relogio::time_point>> m_loginsEmCurso;
};

} // namespace servidor
