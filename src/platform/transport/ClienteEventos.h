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
#include <vector>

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
    void limpa();                                   // null

    bool nulo() const { return m_valor.isNull() || m_valor.isUndefined(); }
    QString comoTexto() const;     // numbers as plain digits, booleans "true"/"false", null ""
    qint64 comoInteiro() const;
    bool comoBooleano() const;
    QDateTime comoDataHora() const;
    QJsonObject comoTabela() const;   // empty object when null
    const QJsonValue& valorJson() const { return m_valor; }
    void defineValorJson(const QJsonValue& v) { m_valor = v; }

private:
    DefParametro m_def;
    QJsonValue m_valor = QJsonValue::Null;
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
};

// RESTClientPooler1: connection settings and the session token (kept in memory only).
class ClienteREST {
public:
    void configura(const ConfigTransporte& c) { m_config = c; }
    const ConfigTransporte& config() const { return m_config; }
    void defineSessao(const QByteArray& token) { m_sessao = token; }
    const QByteArray& sessao() const { return m_sessao; }
    void limpaSessao() { m_sessao.clear(); }
private:
    ConfigTransporte m_config;
    QByteArray m_sessao;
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
