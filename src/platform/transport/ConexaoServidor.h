#pragma once
// ConexaoServidor: the HTTP or HTTPS client of one REST client's settings (cpp-httplib over OpenSSL).
//  - HTTPS (ConfigTransporte::https()): TLS 1.2 or newer. The server's certificate is checked inside
//    the handshake, against the certificate or CA file (with the host name) and/or the pinned SHA-256
//    fingerprint; a server that fails is dropped before any byte of the request is written, so neither
//    the transport credentials nor a password ever reach it.
//  - The request body leaves gzip-compressed; the answer is read through a running cap on its size
//    after decompression (ConfigTransporte::limiteRespostaBytes).
//  - Every transport failure throws ErroVorrelo with a Portuguese sentence naming its reason; HTTP
//    statuses other than 200 are the caller's to tell.
#include "ClienteEventos.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

class ConexaoServidor {
public:
    // Throws ErroVorrelo when the HTTPS settings cannot be used (a certificate file that is missing or
    // holds no certificate, a fingerprint that is not one); nothing is sent then.
    explicit ConexaoServidor(const ConfigTransporte& config);
    ~ConexaoServidor();
    ConexaoServidor(const ConexaoServidor&) = delete;
    ConexaoServidor& operator=(const ConexaoServidor&) = delete;

    struct Resposta {
        int status = 0;
        std::string tipoConteudo;   // Content-Type
        std::string sessao;         // X-Vorrelo-Sessao ("" when absent)
        std::string corpo;          // after decompression
    };
    // One POST of a JSON body to `caminho` (with the session token when not empty); `evento` names
    // the event in the messages. One call at a time per connection (calls from several threads wait).
    Resposta envia(const std::string& caminho, const QByteArray& corpo, const QByteArray& sessao,
                   const QString& evento);

    // A SHA-256 fingerprint as its 32 bytes from the text given in the settings (hex digits, with or
    // without ':' and blanks, with or without a leading "sha256 Fingerprint="); empty when it is not one.
    static QByteArray leImpressao(const QString& texto);
    // How a fingerprint is shown: "AB:CD:...".
    static QString mostraImpressao(const QByteArray& impressao);

    // After an answer that could not be read over plain HTTP: what answers at the configured address
    // when it is surely not the server module (a server that speaks HTTPS, a web page, bytes that are
    // not HTTP), as the sentence for the user; empty when nothing tells it apart.
    static QString quemAtende(const ConfigTransporte& config);
    // "The program at host:port is not the Vorrelo server": it sent a web page, or no HTTP at all.
    static QString mensagemOutroPrograma(const ConfigTransporte& config, bool paginaWeb);

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};
