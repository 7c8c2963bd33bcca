#pragma once
// ServerVorrelo1: the HTTP layer (cpp-httplib) over the event catalogue.
//  - POST /<object>/<event> only (405 otherwise); Basic credentials compared in constant time (401);
//    Content-Encoding gzip or none (415); the decompressed body capped (413); JSON object body with
//    every request parameter typed as the catalogue says (400); unknown object or event (404).
//  - Sessions: "ValidaUsuario" opens one (header X-Vorrelo-Sessao); every other event needs one (401).
//  - One log line per request on stderr: object, event, status, outcome, milliseconds.
#include "server/Banco.h"
#include "server/Configuracao.h"
#include "server/Contexto.h"
#include "server/FilaLogins.h"
#include "server/Sessoes.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}

namespace servidor {

class Servidor {
public:
    explicit Servidor(Configuracao config);
    ~Servidor();

    // Opens the database (creating it) and the backup folder, registers the handlers, binds the port.
    // Answers an exit code: 0 ready to listen; otherwise a line was written to stderr.
    int prepara();
    // Serves until para() (SIGTERM). Blocks.
    void escuta();
    // Stops the server (from another thread); also when escuta() has not begun yet.
    void para();
    int porta() const { return m_porta; }

    const Configuracao& config() const { return m_config; }
    Banco& banco() { return *m_banco; }
    Sessoes& sessoes() { return *m_sessoes; }
    FilaLogins& logins() { return *m_logins; }
    const RegistroEventos& eventos() const { return m_eventos; }

    // After the database file was replaced by a restore: the initial-user rule again, every session
    // dropped (the table and the cache), and the addresses the restored database knows handed to the
    // login queue.
    void reiniciaAposRestauracao();

    // What a failure of an event's work is answered with (ErroHttp, ErroBanco, any other exception):
    // its status, the text the client shows and the outcome the log tells.
    struct RespostaErro {
        int status;
        QString texto;
        std::string desfecho;
    };
    RespostaErro respostaDeErro(std::exception_ptr erro);

    // The log line of a request answered outside its handler (a login answered by FilaLogins).
    static void registraLinha(const std::string& caminho, int status, const std::string& desfecho,
                              std::chrono::steady_clock::time_point inicio);

private:
    struct Http;
    void configuraHttp();
    void atende(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& leitor);
    void executa(const RegistroEventos::Entrada& entrada, const DefObjetoEventos& objeto, const DefEvento& evento,
                 const QJsonObject& params, int usuario, const httplib::Request& req, httplib::Response& res);
    Configuracao m_config;
    std::unique_ptr<Banco> m_banco;
    std::unique_ptr<Sessoes> m_sessoes;
    std::unique_ptr<FilaLogins> m_logins;   // stopped before the connections go (~Servidor)
    RegistroEventos m_eventos;
    std::unique_ptr<Http> m_http;
    int m_porta = 0;
};

} // namespace servidor
