/*
 * Builds and reads the wire form of an event on both sides of the connection. Paths are joined and
 * split, date-times go to and from fixed-width text, and parameter values are checked against
 * their declared types. Request bodies come from Qt JSON objects, optionally with raw JSON members
 * spliced in. Answers are read first by JsonBruto's byte scanner into spans (leRespostaBruta);
 * leResposta then turns each span into a Qt value with JsonBruto::decodifica, so the spans must
 * stay valid for that step.
 */
#include "Envelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace Envelope {

namespace {
// Used both to write and to parse, and its length is the only length dataHoraDeTexto accepts.
const QString formatoDataHora = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
}

QString caminho(QStringView objeto, QStringView evento)
{
    return QLatin1Char('/') + objeto.toString() + QLatin1Char('/') + evento.toString();
}

bool separaCaminho(QStringView caminho, QString& objeto, QString& evento)
{
    if (!caminho.startsWith(QLatin1Char('/')))
        return false;
    const QStringView resto = caminho.mid(1);
    const qsizetype barra = resto.indexOf(QLatin1Char('/'));
    // Worked cases: "/a/b" gives barra 1 and splits into "a" and "b"; "//b" fails on barra 0,
    // "/a/" on a trailing slash, "/ab" on barra -1, "/a/b/c" on the second slash.
    if (barra <= 0 || barra == resto.size() - 1 || resto.indexOf(QLatin1Char('/'), barra + 1) >= 0)
        return false;
    objeto = resto.left(barra).toString();
    evento = resto.mid(barra + 1).toString();
    return true;
}

QString dataHoraParaTexto(const QDateTime& dataHora)
{
    return dataHora.toString(formatoDataHora);
}

QDateTime dataHoraDeTexto(QStringView texto)
{
    // A text of any other length, such as one with a trailing fraction or zone, is turned down
    // before Qt parses it.
    if (texto.size() != formatoDataHora.size())
        return {};
    return QDateTime::fromString(texto.toString(), formatoDataHora);
}

QJsonValue valorVazio(TipoParam tipo)
{
    switch (tipo) {
    case TipoParam::Texto: return QString();
    case TipoParam::Inteiro: return qint64(0);
    case TipoParam::Booleano: return false;
    case TipoParam::Tabela:
    // Both empty kinds fall through to null, the only value valorConfere accepts for these types
    // besides a real table or date-time.
    case TipoParam::DataHora: break;
    }
    return QJsonValue::Null;
}

bool valorConfere(TipoParam tipo, const QJsonValue& valor)
{
    switch (tipo) {
    case TipoParam::Texto:
        return valor.isString();
    case TipoParam::Tabela:
        return valor.isObject() || valor.isNull();
    case TipoParam::Inteiro: {
        if (!valor.isDouble())
            return false;
        const double d = valor.toDouble();
        // Qt keeps JSON numbers as doubles, so an integer is accepted as a finite double with no
        // fraction and within the bound: 3.0 passes, 2.5 fails on trunc, infinity and NaN fail on
        // isfinite.
        return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.2e18;
    }
    case TipoParam::Booleano:
        return valor.isBool();
    case TipoParam::DataHora:
        return valor.isNull() || (valor.isString() && dataHoraDeTexto(valor.toString()).isValid());
    }
    return false;
}

QByteArray corpoPedido(const QJsonObject& params)
{
    return QJsonDocument(params).toJson(QJsonDocument::Compact);
}

QByteArray corpoPedido(const QJsonObject& params, const std::vector<std::pair<QString, QByteArray>>& brutos)
{
    QByteArray corpo = corpoPedido(params);
    if (brutos.empty())
        return corpo;
    // The reserve is only a size hint: each name may take up to three UTF-8 bytes per UTF-16 unit,
    // plus two quotes, a colon and a comma.
    qsizetype tamanho = corpo.size();
    for (const auto& [nome, valor] : brutos)
        tamanho += nome.size() * 3 + valor.size() + 4;
    corpo.reserve(tamanho);
    corpo.chop(1);   // the closing brace
    // With no params the chopped body is just "{", so the first spliced member must not get a
    // leading comma; otherwise "{\"a\":1" becomes "{\"a\":1,\"t\":...}".
    bool primeiro = params.isEmpty();
    for (const auto& [nome, valor] : brutos) {
        if (!primeiro)
            corpo.append(',');
        primeiro = false;
        // The name written by Qt: ["nome"] without its brackets.
        const QByteArray n = QJsonDocument(QJsonArray{nome}).toJson(QJsonDocument::Compact);
        // Going through Qt to write the name gives it the same quoting and escaping as the other
        // members.
        corpo.append(n.constData() + 1, n.size() - 2);
        corpo.append(':');
        corpo.append(valor);
    }
    corpo.append('}');
    return corpo;
}

std::optional<QJsonObject> leCorpoPedido(const QByteArray& corpo, QString* motivo)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError) {
        if (motivo)
            *motivo = QStringLiteral("O corpo do pedido não é um JSON válido (%1).").arg(erro.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (motivo)
            *motivo = QStringLiteral("O corpo do pedido não é um objeto JSON.");
        return std::nullopt;
    }
    return doc.object();
}

QString confereParametrosPedido(const DefEvento& evento, const QJsonObject& params)
{
    // Parameters are checked in their declared order and the first one missing or mistyped decides
    // the message.
    for (const DefParametro& p : evento.parametros) {
        // Parameters that do not travel in the request are not looked for.
        if (!p.vaiNoPedido())
            continue;
        const auto it = params.constFind(p.nome);
        if (it == params.constEnd())
            return QStringLiteral("Falta o parâmetro \"%1\" do evento \"%2\".").arg(p.nome, evento.nome);
        if (!valorConfere(p.tipo, *it))
            return QStringLiteral("O parâmetro \"%1\" do evento \"%2\" tem um valor de tipo inválido.")
                .arg(p.nome, evento.nome);
    }
    return {};
}

QByteArray respostaSucesso(const QJsonObject& params)
{
    QJsonObject o;
    o.insert(QStringLiteral("ok"), true);
    o.insert(QStringLiteral("params"), params);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray respostaFalha(const QString& erro)
{
    QJsonObject o;
    o.insert(QStringLiteral("ok"), false);
    o.insert(QStringLiteral("erro"), erro);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Resposta> leResposta(const QByteArray& corpo, QString* motivo)
{
    // All checks of the envelope's shape happen in the byte scan; this step only converts the
    // spans of "params".
    std::optional<RespostaBruta> bruta = leRespostaBruta(corpo, motivo);
    if (!bruta)
        return std::nullopt;
    Resposta r;
    r.ok = bruta->ok;
    r.erro = std::move(bruta->erro);
    for (const JsonBruto::Membro& m : bruta->params) {   // a repeated name: the last one stays
        const QJsonValue v = JsonBruto::decodifica(m.valor);
        if (v.isUndefined()) {   // a number beyond a double's range
            if (motivo)
                *motivo = QStringLiteral("não é um JSON válido");
            return std::nullopt;
        }
        r.params.insert(m.nome, v);
    }
    return r;
}

std::optional<RespostaBruta> leRespostaBruta(QByteArrayView corpo, QString* motivo)
{
    // Sets the reason only when the caller asked for one; every failure path goes through it.
    auto falha = [&](const QString& m) -> std::optional<RespostaBruta> {
        if (motivo)
            *motivo = m;
        return std::nullopt;
    };
    std::vector<JsonBruto::Membro> membros, params;
    // Besides the top-level members, this collects the members of the top-level "params" object
    // into params in a single pass.
    switch (JsonBruto::membros(corpo, membros, u"params", &params)) {
    case JsonBruto::Leitura::Invalida: return falha(QStringLiteral("não é um JSON válido"));
    case JsonBruto::Leitura::NaoObjeto: return falha(QStringLiteral("não é um objeto JSON"));
    case JsonBruto::Leitura::Valida: break;
    }
    const JsonBruto::Membro* ok = JsonBruto::busca(membros, u"ok");
    // The last "ok" member counts, as busca searches from the end, and it must be a JSON Boolean.
    if (!ok || ok->tipo != JsonBruto::Tipo::Logico)
        return falha(QStringLiteral("falta o indicador \"ok\""));
    RespostaBruta r;
    // A Logico span is exactly the bytes "true" or "false", so a byte comparison is enough.
    r.ok = ok->valor == QByteArrayView("true");
    if (r.ok) {
        const JsonBruto::Membro* p = JsonBruto::busca(membros, u"params");
        // The last "params" member must be an object, even when an earlier one was.
        if (!p || p->tipo != JsonBruto::Tipo::Objeto)
            return falha(QStringLiteral("faltam os parâmetros \"params\""));
        r.params = std::move(params);
    } else {
        const JsonBruto::Membro* e = JsonBruto::busca(membros, u"erro");
        if (!e || e->tipo != JsonBruto::Tipo::Texto)
            return falha(QStringLiteral("falta o texto \"erro\""));
        // The span is a checked JSON string, so it decodes to its unescaped text.
        r.erro = JsonBruto::decodifica(e->valor).toString();
    }
    return r;
}

} // namespace Envelope
