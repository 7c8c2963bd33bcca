#pragma once
// The event transport: one REST client (host, port, credentials, session) and one event client
// per server-event object. Every event is one synchronous HTTP POST, as the wire protocol says.
#include "Catalogo.h"
#include "../dataset/ErroVorrelo.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <vector>

// One parameter's value, kept in its wire form. A table is held either as a JSON dataset object or
// as its JSON dataset text (the bytes as they came from the server or from TabelaMemoria::paraJson);
// each form is converted into the other only when asked for, so a large table goes from the answer
// into an in-memory table (carregaJson) and from a table into the request (splicing) as bytes.
class Parametro {
public:
    Parametro(const DefParametro& def) : m_def(def) {}
    const QString& nome() const { return m_def.nome; }
    Direcao direcao() const { return m_def.direcao; }
    TipoParam tipo() const { return m_def.tipo; }

    void defineTexto(const QString& v);
    void defineInteiro(qint64 v);
    void defineBooleano(bool v);
    void defineDataHora(const QDateTime& v);
    void defineTabela(const QJsonObject& tabela);   // a JSON dataset object
    // A table as its JSON dataset text, kept byte for byte. Blank text: null. Text that is not one
    // JSON object throws ErroVorrelo and leaves the value as it was. (A text parameter takes the text.)
    void defineTabelaTexto(const QByteArray& texto);
    void limpa();                                   // null

    bool nulo() const { return m_texto.isNull() && (m_valor.isNull() || m_valor.isUndefined()); }
    QString comoTexto() const;     // numbers as plain digits, booleans "true"/"false", null ""; a table its JSON text
    qint64 comoInteiro() const;
    bool comoBooleano() const;
    QDateTime comoDataHora() const;
    QJsonObject comoTabela() const;   // empty object when null
    // The table's JSON dataset text: the bytes held when it came as text, else the object written
    // compactly; "{}" when null (the text of comoTabela()'s empty object).
    QByteArray comoTabelaTexto() const;
    // Whether the value is a table held as its text (it then travels spliced into the request).
    bool tabelaEmTexto() const { return !m_texto.isNull(); }
    // The value as a Qt JSON value (a table held as text is converted on the first call and kept).
    const QJsonValue& valorJson() const;
    void defineValorJson(const QJsonValue& v) { poe(v); }

private:
    friend class ClienteEventos;
    void poe(const QJsonValue& v) { m_texto = QByteArray(); m_valor = v; }
    void poeTabelaTexto(QByteArray texto) { m_texto = std::move(texto); m_valor = QJsonValue(QJsonValue::Undefined); }

    DefParametro m_def;
    // The wire form. For a table held as text: Undefined until valorJson() converts it.
    mutable QJsonValue m_valor = QJsonValue::Null;
    QByteArray m_texto;   // a table's JSON text (not null only when the table is held so)
};

// The parameter list of one event (built from the catalogue).
class ParametrosEvento {
public:
    explicit ParametrosEvento(const DefEvento& evento);
    const DefEvento& evento() const { return *m_evento; }
    Parametro& operator[](QStringView nome);               // throws ErroVorrelo for an unknown name
    const Parametro& operator[](QStringView nome) const;
    Parametro* busca(QStringView nome);                     // nullptr for an unknown name
    // The same with plain literals: params["Filtro"].
    Parametro& operator[](const char* nome) { return (*this)[QStringView(QString::fromUtf8(nome))]; }
    const Parametro& operator[](const char* nome) const { return (*this)[QStringView(QString::fromUtf8(nome))]; }
    Parametro* busca(const char* nome) { return busca(QStringView(QString::fromUtf8(nome))); }
    std::vector<Parametro>& todos() { return m_params; }
    const std::vector<Parametro>& todos() const { return m_params; }
private:
    const DefEvento* m_evento;
    std::vector<Parametro> m_params;
};

struct ConfigTransporte {
    QString host = QStringLiteral("localhost");
    int porta = 7780;
    QString usuario = QStringLiteral("vorrelo");
    QString senha = QStringLiteral("pomvak5063");
    int tempoConexaoMs = 10000;
    int tempoRequisicaoMs = 1800000;
    // HTTPS: on when either is set, and then the server proves itself in the handshake, before a byte
    // of any request leaves: by a certificate that this certificate or CA file (PEM) vouches for and
    // that names `host`, and/or by a certificate whose SHA-256 fingerprint is this one (64 hex
    // digits; ':' and blanks allowed, as "openssl x509 -fingerprint -sha256" prints it).
    QString certificadoHttps;
    QString impressaoHttps;
    // Largest answer taken, after decompression: a little over the server's own limit for a dynamic
    // query's table (256 MiB), so a runaway or hostile answer cannot take the client's memory.
    qint64 limiteRespostaBytes = qint64(264) << 20;
    // Keep the connection open between events (HTTP/1.1 keep-alive) instead of one per event: over
    // HTTPS it saves the handshake (about 1.5 ms of 2 per small event on this computer, a network
    // round trip more elsewhere). A kept connection left idle for tempoOciosoMs is closed: by a timer
    // of the thread that made it (when that thread runs an event loop, as the program's does), and in
    // any case before the next event; well before the server's own limit (15 s).
    bool manterConexao = true;
    int tempoOciosoMs = 10000;

    bool https() const { return !certificadoHttps.trimmed().isEmpty() || !impressaoHttps.trimmed().isEmpty(); }
    // "host:porta", as the messages name the server.
    QString endereco() const { return QStringLiteral("%1:%2").arg(host).arg(porta); }
    bool operator==(const ConfigTransporte&) const = default;
};

class ConexaoServidor;

// RESTClientPooler1: connection settings and the session token (kept in memory only).
class ClienteREST {
public:
    ClienteREST();
    ~ClienteREST();
    ClienteREST(const ClienteREST&) = delete;
    ClienteREST& operator=(const ClienteREST&) = delete;

    void configura(const ConfigTransporte& c);   // new settings take effect at the next event
    const ConfigTransporte& config() const { return m_config; }
    void defineSessao(const QByteArray& token) { m_sessao = token; }
    const QByteArray& sessao() const { return m_sessao; }
    void limpaSessao() { m_sessao.clear(); }
    // The HTTP(S) client of the current settings, built at its first use (throws ErroVorrelo when the
    // HTTPS settings cannot be used: then nothing is sent).
    ConexaoServidor& conexao();
    // Closes the kept connection; the next event opens a new one.
    void desconecta();
private:
    ConfigTransporte m_config;
    QByteArray m_sessao;
    std::unique_ptr<ConexaoServidor> m_conexao;
};

// One server-event client (DWClientEventsT04_MATE and its kind).
class ClienteEventos {
public:
    ClienteEventos(ClienteREST& rest, const QString& componente);   // throws for an unknown component
    const DefObjetoEventos& objeto() const { return *m_objeto; }
    // CreateDWParams: the event's parameter list, all values null.
    ParametrosEvento criaParametros(QStringView evento) const;      // throws for an unknown event
    // SendEvent. Three outcomes:
    //  - the event ran: erro = "", OUT/INOUT parameters take the server's values;
    //  - the server reported a failure: erro = its text, parameters untouched, no exception;
    //  - transport failure (refused, broken, time-out, HTTP error status, answer not in the protocol):
    //    throws ErroVorrelo with a Portuguese message naming the failure.
    // A "ValidaUsuario" answer carrying X-Vorrelo-Sessao stores the token in the REST client.
    void enviaEvento(QStringView evento, ParametrosEvento& params, QString& erro);
    // The same with plain literals: criaParametros("Consulta").
    ParametrosEvento criaParametros(const char* evento) const { return criaParametros(QStringView(QString::fromUtf8(evento))); }
    void enviaEvento(const char* evento, ParametrosEvento& params, QString& erro)
    { enviaEvento(QStringView(QString::fromUtf8(evento)), params, erro); }
private:
    ClienteREST& m_rest;
    const DefObjetoEventos* m_objeto;
};
