#pragma once
// The wire form of an event, shared by the event client and the server module: request path,
// typed parameter values, the request body and the answer envelope {"ok": ...}.
#include "Catalogo.h"
#include "JsonBruto.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

namespace Envelope {

inline constexpr char cabecalhoSessao[] = "X-Vorrelo-Sessao";   // session token header
inline constexpr char tipoConteudo[] = "application/json";      // exactly this, requests and answers
inline constexpr char eventoLogin[] = "ValidaUsuario";          // the one event sent without a session

// "/TDM.DWServerEventsT04_MATE/Consulta"
QString caminho(QStringView objeto, QStringView evento);
// Splits "/<objeto>/<evento>"; false for any other shape (empty parts, more slashes).
bool separaCaminho(QStringView caminho, QString& objeto, QString& evento);

// Date-time parameters travel as "yyyy-MM-ddTHH:mm:ss".
QString dataHoraParaTexto(const QDateTime& dataHora);
QDateTime dataHoraDeTexto(QStringView texto);   // invalid when the text is not in that form

// The value a parameter the client left empty travels with: "" for text, 0, false, null for tables
// and date-times.
QJsonValue valorVazio(TipoParam tipo);
// Whether a JSON value has the wire form of the type: text a string, table an object or null, integer
// a number without fraction, Boolean true/false, date-time a "yyyy-MM-ddTHH:mm:ss" string or null.
bool valorConfere(TipoParam tipo, const QJsonValue& valor);

// Request body: one JSON object with the parameters by their exact names.
QByteArray corpoPedido(const QJsonObject& params);
// The same with members whose values are already JSON text (tables held as their dataset text): each
// is spliced in as it stands, after the members of `params`. The texts must be valid JSON values.
QByteArray corpoPedido(const QJsonObject& params, const std::vector<std::pair<QString, QByteArray>>& brutos);
// Reads a request body; std::nullopt when it is not one JSON object (motivo, when given, says why).
std::optional<QJsonObject> leCorpoPedido(const QByteArray& corpo, QString* motivo = nullptr);
// Checks a request body against its event: every parameter that travels in the request (IN, INOUT and
// users' "Exclui" NumFunc) present by its exact name and typed as valorConfere says. Unknown members
// are ignored. Answers "" when the body is fine, else a Portuguese sentence naming the parameter.
QString confereParametrosPedido(const DefEvento& evento, const QJsonObject& params);

// Answer bodies.
QByteArray respostaSucesso(const QJsonObject& params);   // {"ok":true,"params":{...}}
QByteArray respostaFalha(const QString& erro);           // {"ok":false,"erro":"..."}

struct Resposta {
    bool ok = false;
    QJsonObject params;   // when ok
    QString erro;         // when not ok
};
// Reads an answer body; std::nullopt when it is not the envelope (motivo, when given, says why:
// "não é um JSON válido", "não é um objeto JSON", "falta o indicador \"ok\"", "faltam os parâmetros
// \"params\"", "falta o texto \"erro\""). The body is checked by JsonBruto's grammar.
std::optional<Resposta> leResposta(const QByteArray& corpo, QString* motivo = nullptr);

// The same without building Qt JSON values (what the event client uses): the body is checked whole
// and the members of "params" come as spans of their values' text, so a table can go on as bytes.
// The spans point into `corpo`: keep it alive while they are used.
struct RespostaBruta {
    bool ok = false;
    std::vector<JsonBruto::Membro> params;   // when ok; in order, a repeated name each time
    QString erro;                            // when not ok
};
std::optional<RespostaBruta> leRespostaBruta(QByteArrayView corpo, QString* motivo = nullptr);

} // namespace Envelope
