// Parameter values and the event client (its HTTP(S) connection is ConexaoServidor).
#include "ClienteEventos.h"
#include "ConexaoServidor.h"
#include "Envelope.h"
#include "JsonBruto.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <optional>

namespace {

// Type names used inside the error messages below; the final return covers only values outside the
// enum.
QString nomeTipo(TipoParam t)
{
    switch (t) {
    case TipoParam::Texto: return QStringLiteral("texto");
    case TipoParam::Tabela: return QStringLiteral("tabela");
    case TipoParam::Inteiro: return QStringLiteral("inteiro");
    case TipoParam::Booleano: return QStringLiteral("lógico");
    case TipoParam::DataHora: return QStringLiteral("data e hora");
    }
    return {};
}

// valor is quoted as the caller passed it, untrimmed, so the message shows the user's exact input.
[[noreturn]] void valorInvalido(const QString& nome, TipoParam tipo, const QString& valor)
{
    throw ErroVorrelo(QStringLiteral("Valor \"%1\" inválido para o parâmetro %2 \"%3\".")
                          .arg(valor, nomeTipo(tipo), nome));
}

[[noreturn]] void tabelaInvalida(const QString& nome)
{
    throw ErroVorrelo(QStringLiteral("O parâmetro \"%1\" não recebeu um texto de tabela válido.").arg(nome));
}

[[noreturn]] void tipoIncompativel(const QString& nome, TipoParam tipo, const char* como)
{
    throw ErroVorrelo(QStringLiteral("O parâmetro %1 \"%2\" não aceita um valor %3.")
                          .arg(nomeTipo(tipo), nome, QString::fromUtf8(como)));
}

// Accepts only a JSON object: an array, a scalar or a parse error gives nullopt.
std::optional<QJsonObject> objetoDeTexto(const QString& texto)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Texts that name a date (and time) in the forms the program uses.
QDateTime dataHoraDeQualquerTexto(const QString& texto)
{
    // Formats are tried in order and the first valid one wins: Envelope's wire form, then
    // "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy" and ISO "yyyy-MM-dd". A day-only text fails the first
    // two and is read as midnight by the third.
    const QString t = texto.trimmed();
    QDateTime d = Envelope::dataHoraDeTexto(t);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parametro: the value is kept in its wire form (text a string, table an object or its JSON text,
// integer a number, Boolean true/false, date-time "yyyy-MM-ddTHH:mm:ss"), so the request body takes it
// as it is. Every setter goes through poe()/poeTabelaTexto(), which drop the other form.

void Parametro::defineTexto(const QString& v)
{
    // Blank input, once trimmed, clears a table, integer, Boolean or date-time parameter to null,
    // while a Texto parameter keeps the text exactly as given, spaces included.
    switch (tipo()) {
    case TipoParam::Texto:
        poe(v);
        return;
    case TipoParam::Tabela: {
        if (v.trimmed().isEmpty()) {
            poe(QJsonValue::Null);
            return;
        }
        // The text is validated but kept as bytes, so it reaches the request body unchanged and is
        // never parsed into a QJsonObject here.
        QByteArray texto = v.toUtf8();
        if (!JsonBruto::objetoValido(texto))
            tabelaInvalida(nome());
        poeTabelaTexto(std::move(texto));
        return;
    }
    case TipoParam::Inteiro: {
        const QString t = v.trimmed();
        if (t.isEmpty()) {
            poe(QJsonValue::Null);
            return;
        }
        bool ok = false;
        // " 42 " gives 42, while "4.2" or "abc" fails and throws, quoting the untrimmed input.
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            valorInvalido(nome(), tipo(), v);
        poe(n);
        return;
    }
    case TipoParam::Booleano: {
        // Accepts "true", "1", "false" and "0" in any letter case; any other word, such as "sim",
        // throws.
        const QString t = v.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            poe(true);
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            poe(false);
        else if (t.isEmpty())
            poe(QJsonValue::Null);
        else
            valorInvalido(nome(), tipo(), v);
        return;
    }
    case TipoParam::DataHora: {
        if (v.trimmed().isEmpty()) {
            poe(QJsonValue::Null);
            return;
        }
        const QDateTime d = dataHoraDeQualquerTexto(v);
        if (!d.isValid())
            valorInvalido(nome(), tipo(), v);
        // Whatever form it was read in, the value is stored in Envelope's wire form.
        poe(Envelope::dataHoraParaTexto(d));
        return;
    }
    }
}

// Table and date-time leave the switch and reach the throw. A Boolean takes any non-zero value as
// true: 0 gives false and 7 gives true.
void Parametro::defineInteiro(qint64 v)
{
    switch (tipo()) {
    case TipoParam::Texto: poe(QString::number(v)); return;   // numbers in texts: plain digits
    case TipoParam::Inteiro: poe(v); return;
    case TipoParam::Booleano: poe(v != 0); return;
    case TipoParam::Tabela:
    case TipoParam::DataHora: break;
    }
    tipoIncompativel(nome(), tipo(), "inteiro");
}

void Parametro::defineBooleano(bool v)
{
    switch (tipo()) {
    // A text parameter gets the words "true"/"false", which comoBooleano reads back.
    case TipoParam::Texto: poe(v ? QStringLiteral("true") : QStringLiteral("false")); return;
    case TipoParam::Inteiro: poe(qint64(v ? 1 : 0)); return;
    case TipoParam::Booleano: poe(v); return;
    case TipoParam::Tabela:
    case TipoParam::DataHora: break;
    }
    tipoIncompativel(nome(), tipo(), "lógico");
}

void Parametro::defineDataHora(const QDateTime& v)
{
    // An invalid QDateTime clears the parameter before the type is checked, so even a table or
    // integer parameter accepts it.
    if (!v.isValid()) {
        poe(QJsonValue::Null);
        return;
    }
    switch (tipo()) {
    case TipoParam::DataHora:
        poe(Envelope::dataHoraParaTexto(v));
        return;
    case TipoParam::Texto:   // dates inside texts keep the program's "dd/mm/yyyy"
        // A value at exactly 00:00:00 is written as the date alone; any other time adds "
        // HH:mm:ss".
        poe(v.time() == QTime(0, 0) ? v.toString(QStringLiteral("dd/MM/yyyy"))
                                    : v.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return;
    case TipoParam::Tabela:
    case TipoParam::Inteiro:
    case TipoParam::Booleano:
        break;
    }
    tipoIncompativel(nome(), tipo(), "de data e hora");
}

void Parametro::defineTabela(const QJsonObject& tabela)
{
    switch (tipo()) {
    case TipoParam::Tabela:
        poe(tabela);
        return;
    case TipoParam::Texto:
        // A text parameter receives the table's compact JSON as a string.
        poe(QString::fromUtf8(QJsonDocument(tabela).toJson(QJsonDocument::Compact)));
        return;
    case TipoParam::Inteiro:
    case TipoParam::Booleano:
    case TipoParam::DataHora:
        break;
    }
    tipoIncompativel(nome(), tipo(), "de tabela");
}

void Parametro::defineTabelaTexto(const QByteArray& texto)
{
    // Integer, Boolean and date-time throw before the text is examined; tipoIncompativel never
    // returns, so those cases do not fall through.
    switch (tipo()) {
    case TipoParam::Tabela:
    case TipoParam::Texto:
        break;
    case TipoParam::Inteiro:
    case TipoParam::Booleano:
    case TipoParam::DataHora:
        tipoIncompativel(nome(), tipo(), "de tabela");
    }
    if (QByteArrayView(texto).trimmed().isEmpty()) {
        poe(QJsonValue::Null);
        return;
    }
    if (!JsonBruto::objetoValido(texto))
        tabelaInvalida(nome());
    // A text parameter keeps the JSON as a QString, while a table parameter keeps the raw bytes
    // for splicing.
    if (tipo() == TipoParam::Texto)
        poe(QString::fromUtf8(texto));
    else
        poeTabelaTexto(texto);
}

void Parametro::limpa()
{
    poe(QJsonValue::Null);
}

// Raw table bytes take precedence over m_valor; otherwise the text is chosen by JSON type, and
// null or undefined give a null QString.
QString Parametro::comoTexto() const
{
    if (!m_texto.isNull())
        return QString::fromUtf8(m_texto);
    switch (m_valor.type()) {
    case QJsonValue::String: return m_valor.toString();
    case QJsonValue::Bool: return m_valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = m_valor.toDouble();
        // Whole doubles within the qint64 range print as integers, so 42.0 becomes "42"; 9.2e18
        // stays just under 2^63. Other values use up to 17 significant digits.
        if (d == std::trunc(d) && std::fabs(d) <= 9.2e18)
            return QString::number(m_valor.toInteger());
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(m_valor.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(m_valor.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

qint64 Parametro::comoInteiro() const
{
    switch (m_valor.type()) {
    // toInteger falls back when the double is not whole, so 2.7 yields qint64(2.7), which is 2.
    case QJsonValue::Double: return m_valor.toInteger(qint64(m_valor.toDouble()));
    case QJsonValue::Bool: return m_valor.toBool() ? 1 : 0;
    case QJsonValue::String: return m_valor.toString().trimmed().toLongLong();   // not a number: 0
    default: break;
    }
    return 0;
}

bool Parametro::comoBooleano() const
{
    switch (m_valor.type()) {
    case QJsonValue::Bool: return m_valor.toBool();
    // Any non-zero number counts as true.
    case QJsonValue::Double: return m_valor.toDouble() != 0;
    case QJsonValue::String: {
        const QString t = m_valor.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1");
    }
    default: break;
    }
    return false;
}

QDateTime Parametro::comoDataHora() const
{
    // Only strings can yield a date; numbers, objects and null give an invalid QDateTime.
    if (!m_valor.isString())
        return {};
    return dataHoraDeQualquerTexto(m_valor.toString());
}

QJsonObject Parametro::comoTabela() const
{
    // Goes through valorJson so that raw table bytes are parsed first; a string holding JSON is
    // parsed here, and a failure gives an empty object.
    const QJsonValue& v = valorJson();
    if (v.isObject())
        return v.toObject();
    if (v.isString())
        return objetoDeTexto(v.toString()).value_or(QJsonObject());
    return {};
}

QByteArray Parametro::comoTabelaTexto() const
{
    // Stored bytes are returned untouched, and an object is re-serialised compactly. The fallback
    // is "{}", never an empty array of bytes.
    if (!m_texto.isNull())
        return m_texto;
    if (m_valor.isObject())
        return QJsonDocument(m_valor.toObject()).toJson(QJsonDocument::Compact);
    if (m_valor.isString()) {
        QByteArray texto = m_valor.toString().toUtf8();
        if (JsonBruto::objetoValido(texto))
            return texto;
        // A string that JsonBruto rejects but Qt's parser reads as an object is rewritten in
        // compact form.
        if (const auto o = objetoDeTexto(m_valor.toString()))
            return QJsonDocument(*o).toJson(QJsonDocument::Compact);
    }
    return QByteArrayLiteral("{}");
}

const QJsonValue& Parametro::valorJson() const
{
    // Lazy parse of the raw bytes, cached in m_valor so that it happens once; bytes that are not
    // an object leave an empty object.
    if (!m_texto.isNull() && m_valor.isUndefined())
        m_valor = QJsonDocument::fromJson(m_texto).object();
    return m_valor;
}

// ---------------------------------------------------------------------------------------------

ParametrosEvento::ParametrosEvento(const DefEvento& evento) : m_evento(&evento)
{
    // One Parametro per definition, in the catalogue's declared order; m_evento points into the
    // static catalogue.
    m_params.reserve(evento.parametros.size());
    for (const DefParametro& d : evento.parametros)
        m_params.emplace_back(d);
}

// Case-insensitive, like DefEvento::parametro; the first match wins.
Parametro* ParametrosEvento::busca(QStringView nome)
{
    for (Parametro& p : m_params)
        if (QStringView(p.nome()).compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Parametro& ParametrosEvento::operator[](QStringView nome)
{
    if (Parametro* p = busca(nome))
        return *p;
    // An unknown name throws instead of returning null, so callers of operator[] never see a
    // missing parameter.
    throw ErroVorrelo(QStringLiteral("O evento \"%1\" não tem o parâmetro \"%2\".").arg(m_evento->nome, nome.toString()));
}

const Parametro& ParametrosEvento::operator[](QStringView nome) const
{
    // The const form reuses the non-const lookup, which only reads, and hands back a const
    // reference.
    return const_cast<ParametrosEvento&>(*this)[nome];
}

// ---------------------------------------------------------------------------------------------

ClienteREST::ClienteREST() = default;
ClienteREST::~ClienteREST() = default;

// The connection is dropped only when the settings change; the next conexao() call rebuilds it
// from m_config. Equal settings keep the open connection.
void ClienteREST::configura(const ConfigTransporte& c)
{
    if (!(c == m_config))
        m_conexao.reset();
    m_config = c;
}

void ClienteREST::desconecta()
{
    m_conexao.reset();
}

// Created lazily on first use after construction, configura or desconecta.
ConexaoServidor& ClienteREST::conexao()
{
    if (!m_conexao)
        m_conexao = std::make_unique<ConexaoServidor>(m_config);
    return *m_conexao;
}

// ---------------------------------------------------------------------------------------------

ClienteEventos::ClienteEventos(ClienteREST& rest, const QString& componente) : m_rest(rest)
{
    // Accepts either the client component name or the server object name.
    m_objeto = Catalogo::porComponente(componente);
    if (!m_objeto)
        m_objeto = Catalogo::porObjeto(componente);
    if (!m_objeto)
        throw ErroVorrelo(QStringLiteral("Cliente de eventos desconhecido: \"%1\".").arg(componente));
}

ParametrosEvento ClienteEventos::criaParametros(QStringView evento) const
{
    // Exact event name; an unknown event throws instead of yielding empty parameters.
    const DefEvento* def = m_objeto->evento(evento);
    if (!def)
        throw ErroVorrelo(QStringLiteral("O evento \"%1\" não existe em \"%2\".").arg(evento.toString(), m_objeto->objeto));
    return ParametrosEvento(*def);
}

namespace {

// The message of an HTTP error status: the server's own sentence (text/plain) when it sent one.
QString mensagemStatus(const ConexaoServidor::Resposta& r, const QString& evento, const ConfigTransporte& cfg)
{
    // rfind(…, 0) == 0 is a prefix test, so "text/plain; charset=utf-8" matches. A blank text or
    // one over 1000 characters falls through to the status table.
    if (r.tipoConteudo.rfind("text/plain", 0) == 0) {
        const QString texto = QString::fromUtf8(r.corpo.data(), qsizetype(r.corpo.size())).trimmed();
        if (!texto.isEmpty() && texto.size() <= 1000)
            return texto;
    }
    switch (r.status) {
    case 400: return QStringLiteral("O servidor recusou o pedido do evento \"%1\" por estar malformado (HTTP 400).").arg(evento);
    case 401: return QStringLiteral("O servidor recusou o acesso: credenciais ou sessão inválidas (HTTP 401).");
    case 404:
        // The server module names what it does not know in its own sentence; a bare 404 comes from
        // another program (a web server), and the names of the events mean nothing to the user.
        return QStringLiteral("O programa que atende em %1 não é o servidor do Vorrelo: ele não conhece o endereço dos "
                              "eventos (HTTP 404). Confira o Host e a Porta no Config1.ini.").arg(cfg.endereco());
    case 405: return QStringLiteral("O servidor não aceitou o método do pedido (HTTP 405).");
    case 413: return QStringLiteral("O pedido do evento \"%1\" é grande demais para o servidor (HTTP 413).").arg(evento);
    case 415: return QStringLiteral("O servidor não aceitou a compressão do pedido (HTTP 415).");
    case 500: return QStringLiteral("Erro interno do servidor ao executar o evento \"%1\" (HTTP 500).").arg(evento);
    case 503: return QStringLiteral("O servidor está ocupado ou em restauração; tente novamente (HTTP 503).");
    default: break;
    }
    // Any status not listed, 502 for example, gets this generic sentence with the number.
    return QStringLiteral("O servidor respondeu ao evento \"%1\" com o erro HTTP %2.").arg(evento).arg(r.status);
}

// Converts an answered value to the parameter's wire form; false when it does not fit the type.
bool valorRespondido(TipoParam tipo, const QJsonValue& v, QJsonValue& saida)
{
    // An absent or null answered value always fits and clears the parameter.
    if (v.isNull() || v.isUndefined()) {
        saida = QJsonValue::Null;
        return true;
    }
    if (!Envelope::valorConfere(tipo, v))
        return false;
    // Integers are stored as qint64, so a whole 5.0 arrives as 5 and comoTexto prints "5".
    saida = tipo == TipoParam::Inteiro ? QJsonValue(v.toInteger(qint64(v.toDouble()))) : v;
    return true;
}

} // namespace

void ClienteEventos::enviaEvento(QStringView evento, ParametrosEvento& params, QString& erro)
{
    const DefEvento* def = m_objeto->evento(evento);
    if (!def)
        throw ErroVorrelo(QStringLiteral("O evento \"%1\" não existe em \"%2\".").arg(evento.toString(), m_objeto->objeto));
    // Refuses parameters built for another event or holding a different count; the names compare
    // exactly.
    if (params.evento().nome != def->nome || params.todos().size() != def->parametros.size())
        throw ErroVorrelo(QStringLiteral("Os parâmetros do evento \"%1\" não servem para o evento \"%2\".")
                              .arg(params.evento().nome, def->nome));

    const ConfigTransporte& cfg = m_rest.config();
    // The login event goes out without a session and, on success, stores the one the server
    // returns.
    const bool login = def->nome == QLatin1String(Envelope::eventoLogin);

    // Tables held as text are spliced into the body as they stand; the rest goes through Qt's writer.
    QJsonObject corpo;
    std::vector<std::pair<QString, QByteArray>> tabelas;
    // Parameters that do not travel (plain OUT) are skipped; nulls are sent as
    // Envelope::valorVazio of their type instead of JSON null.
    for (const Parametro& p : params.todos()) {
        const DefParametro* d = def->parametro(p.nome());
        if (!d || !d->vaiNoPedido())
            continue;
        // Raw table bytes are set aside and spliced into the body by corpoPedido, so they are
        // never re-parsed.
        if (p.tabelaEmTexto())
            tabelas.emplace_back(p.nome(), p.m_texto);
        else
            corpo.insert(p.nome(), p.nulo() ? Envelope::valorVazio(p.tipo()) : p.valorJson());
    }
    const QByteArray dados = Envelope::corpoPedido(corpo, tabelas);

    const std::string caminho = Envelope::caminho(m_objeto->objeto, def->nome).toStdString();
    const ConexaoServidor::Resposta res = m_rest.conexao().envia(
        caminho, dados, login ? QByteArray() : m_rest.sessao(), def->nome);

    // Any status other than 200 throws before the body is read; the parameters stay as they were.
    if (res.status != 200)
        throw ErroVorrelo(mensagemStatus(res, def->nome, cfg));
    // The server module answers JSON; a web page is another program's.
    if (res.tipoConteudo.rfind("text/html", 0) == 0)
        throw ErroVorrelo(ConexaoServidor::mensagemOutroPrograma(cfg, true));

    const auto invalida = [&](const QString& motivo) {
        return ErroVorrelo(QStringLiteral("A resposta do servidor %1 ao evento \"%2\" não está no formato esperado: %3.")
                               .arg(cfg.endereco(), def->nome, motivo));
    };
    // The answer is checked whole without building Qt JSON values; a table's text goes on as bytes.
    QString motivo;
    const std::optional<Envelope::RespostaBruta> resposta =
        Envelope::leRespostaBruta(QByteArrayView(res.corpo.data(), qsizetype(res.corpo.size())), &motivo);
    // A malformed body throws with the reason leleRespostaBruta gave.
    if (!resposta)
        throw invalida(motivo);

    if (!resposta->ok) {
        // A failure the server reports: its text, parameters untouched. An empty text would read as
        // success to every caller, so it gets one.
        erro = resposta->erro.isEmpty() ? QStringLiteral("O servidor informou uma falha no evento \"%1\" sem descrevê-la.").arg(def->nome)
                                        : resposta->erro;
        return;
    }

    // Check every answered value before touching any parameter.
    struct Valor {
        Parametro* parametro;
        QJsonValue json;
        QByteArray tabela;   // a table's text (not null when the answer holds an object for it)
    };
    std::vector<Valor> valores;
    // Only OUT and INOUT parameters are read back; IN parameters keep what was sent.
    for (Parametro& p : params.todos()) {
        if (p.direcao() == Direcao::Entrada)
            continue;
        const auto tipoErrado = [&] {
            return invalida(QStringLiteral("o parâmetro \"%1\" não é do tipo %2").arg(p.nome(), nomeTipo(p.tipo())));
        };
        Valor v{&p, QJsonValue::Null, {}};
        const JsonBruto::Membro* m = JsonBruto::busca(resposta->params, p.nome());
        // A parameter missing from the answer also becomes null, so an OUT value the server omits
        // clears what the parameter held.
        if (!m || m->tipo == JsonBruto::Tipo::Nulo) {
            // absent or null: null
        } else if (p.tipo() == TipoParam::Tabela) {
            // A table must arrive as an object; its bytes are copied as they are, without
            // decoding.
            if (m->tipo != JsonBruto::Tipo::Objeto)
                throw tipoErrado();
            v.tabela = m->valor.toByteArray();
        } else {
            const QJsonValue lido = JsonBruto::decodifica(m->valor);
            // An undefined result means the member's text could not be decoded as JSON.
            if (lido.isUndefined())
                throw invalida(QStringLiteral("não é um JSON válido"));
            if (!valorRespondido(p.tipo(), lido, v.json))
                throw tipoErrado();
        }
        valores.push_back(std::move(v));
    }
    // Writes start only after every value has been checked, so a wrong type throws with all
    // parameters unchanged.
    for (Valor& v : valores) {
        if (!v.tabela.isNull())
            v.parametro->poeTabelaTexto(std::move(v.tabela));
        else
            v.parametro->poe(v.json);
    }
    if (login) {
        // The session is replaced only when the answer carried one; otherwise the previous session
        // stays.
        if (!res.sessao.empty())
            m_rest.defineSessao(QByteArray::fromStdString(res.sessao));
    }
    // On success erro is cleared, and callers read an empty erro as success.
    erro.clear();
}
