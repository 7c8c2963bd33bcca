/*
 * Implements the per-request context a handler works with: readers over the request's JSON
 * parameters, setters that store each output already serialised as JSON text, a read connection
 * borrowed on first use, rights checks, and the assembly of the response body. Outputs wait in
 * m_saida, keyed by name, until corpoResposta stitches them in the order of the event's parameter
 * definitions and fills the unset ones with the type's empty value. Also holds the registry from
 * object and event names to handlers, and small text helpers for handlers.
 */
#include "server/Contexto.h"
#include "server/Servidor.h"
#include "platform/transport/Envelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <stdexcept>

namespace servidor {

Contexto::Contexto(Servidor& servidor, const DefObjetoEventos& objeto, const DefEvento& evento,
                   QJsonObject parametros, int numUsuario)
    : m_servidor(servidor), m_objeto(objeto), m_evento(evento), m_entrada(std::move(parametros)),
      m_numUsuario(numUsuario)
{
}

Contexto::~Contexto() = default;

QJsonValue Contexto::valor(QStringView nome) const
{
    return m_entrada.value(nome);
}

bool Contexto::nulo(QStringView nome) const
{
    const QJsonValue v = valor(nome);
    // A parameter the request lacks reads as undefined, so it counts as null too.
    return v.isNull() || v.isUndefined();
}

QString Contexto::texto(QStringView nome) const { return valor(nome).toString(); }

// toInteger gives 0 for a missing, non-numeric or fractional value, so an absent value and 0 look
// the same; nulo tells them apart.
qint64 Contexto::inteiro(QStringView nome) const { return valor(nome).toInteger(); }

bool Contexto::booleano(QStringView nome) const { return valor(nome).toBool(); }

QDateTime Contexto::dataHora(QStringView nome) const
{
    return Envelope::dataHoraDeTexto(valor(nome).toString());
}

std::unique_ptr<TabelaMemoria> Contexto::tabela(QStringView nome) const
{
    const QJsonValue v = valor(nome);
    // An absent, null or non-object parameter gives nullptr rather than an error; only an object
    // that fails to load becomes HTTP 400.
    if (!v.isObject())
        return nullptr;
    auto t = std::make_unique<TabelaMemoria>();
    try {
        t->carregaJsonObjeto(v.toObject());
    } catch (const ErroVorrelo&) {
        throw ErroHttp(400, QStringLiteral("Parâmetro %1 inválido: a tabela não pôde ser lida.").arg(nome));
    }
    return t;
}

std::unique_ptr<TabelaMemoria> Contexto::tabelaUmRegistro(QStringView nome) const
{
    auto t = tabela(nome);
    // Null, zero rows and several rows are all refused the same way; on success the cursor is left
    // on the one row.
    if (!t || t->contaRegistros() != 1)
        throw Recusa(QStringLiteral("Dados inválidos: era esperado um registro."));
    t->primeiro();
    return t;
}

qint64 Contexto::inteiroDeTexto(QStringView nome) const
{
    const QString t = texto(nome).trimmed();
    // At most 10 digits keeps the value below 10^10, well inside qint64; surrounding blanks are
    // allowed, signs are not, and an empty text fails somenteDigitos.
    if (!somenteDigitos(t) || t.size() > 10)
        throw FalhaRelatada(QStringLiteral("Parâmetro inválido: %1.").arg(nome));
    return t.toLongLong();
}

QDate Contexto::dataDeTexto(QStringView nome) const
{
    const QString t = texto(nome).trimmed();
    if (t.isEmpty())
        return QDate();
    // Day-first is tried before ISO; an empty text gives an invalid QDate, meaning no date, while
    // an unreadable one is refused.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw FalhaRelatada(QStringLiteral("Data inválida."));
    return d;
}

void Contexto::defineTexto(const QString& nome, const QString& valor)
{
    // Each output is serialised once here, so corpoResposta only copies its text.
    EscritorJson e;
    e.texto(valor);
    m_saida[nome] = std::move(e.texto());
}

void Contexto::defineInteiro(const QString& nome, qint64 valor)
{
    EscritorJson e;
    e.inteiro(valor);
    m_saida[nome] = std::move(e.texto());
}

void Contexto::defineBooleano(const QString& nome, bool valor)
{
    m_saida[nome] = valor ? "true" : "false";
}

void Contexto::defineDataHora(const QString& nome, const QDateTime& valor)
{
    if (!valor.isValid()) {
        // An invalid date and time is sent as JSON null, not as an empty string.
        m_saida[nome] = "null";
        return;
    }
    EscritorJson e;
    e.texto(Envelope::dataHoraParaTexto(valor));
    m_saida[nome] = std::move(e.texto());
}

void Contexto::defineTabela(const QString& nome, std::string datasetJson)
{
    // The text is stored as given, as already valid JSON, and moved rather than copied, so a large
    // dataset is not duplicated.
    m_saida[nome] = std::move(datasetJson);
}

void Contexto::defineConsulta(const QString& nome, Comando& comando, const std::vector<CampoSaida>& campos)
{
    defineTabela(nome, tabelaDeComando(comando, campos));
}

Banco& Contexto::banco() { return m_servidor.banco(); }

Conexao& Contexto::leitura()
{
    // Borrowed on first use and kept for the rest of the request, so every read of one event goes
    // through one connection.
    if (!m_leitura)
        m_leitura = banco().leitura();
    return *m_leitura;
}

// Assigning an empty Emprestimo destroys the old one, which hands its connection back to the pool;
// a later leitura borrows again.
void Contexto::devolveLeitura() { m_leitura = Banco::Emprestimo(); }

bool Contexto::temDireito(const QString& legenda)
{
    // User number 1 holds every right without a lookup.
    if (m_numUsuario == 1)
        return true;
    // The right holds when the query finds no row: a row in T02_ACAO for this user and caption
    // withholds it.
    return !leitura().inteiro("SELECT 1 FROM T02_ACAO WHERE T02_NumUsuario = ? AND T02_Acao = ?",
                              qint64(m_numUsuario), legenda);
}

void Contexto::exigeDireito(const QString& legenda)
{
    if (!temDireito(legenda))
        throw Recusa(QStringLiteral("Acesso negado: %1.").arg(legenda));
}

const Configuracao& Contexto::config() const { return m_servidor.config(); }

bool Contexto::temParametroResposta(QStringView nome) const
{
    // A name the event does not define counts as not in the response.
    const DefParametro* p = m_evento.parametro(nome);
    return p && p->vemNaResposta();
}

std::string Contexto::corpoResposta()
{
    // A large value (a report's dataset) stays in its own buffer and the rest of the answer is written
    // around it, so that it is not copied whole once more.
    constexpr size_t grande = 64 * 1024;
    // Finds the largest output of at least 64 KiB; on a tie, the first one in m_saida's iteration
    // order wins.
    auto maior = m_saida.end();
    for (auto it = m_saida.begin(); it != m_saida.end(); ++it) {
        if (it->second.size() >= grande && (maior == m_saida.end() || it->second.size() > maior->second.size()))
            maior = it;
    }
    // Everything before the large value builds up in antes and everything after it in depois; d
    // points to the one being written.
    std::string antes = "{\"ok\":true,\"params\":{";
    std::string depois;
    std::string* d = &antes;
    bool primeiro = true;
    // The event's definition decides the order and the members of the answer: an output whose name
    // is not a response parameter is never sent.
    for (const DefParametro& p : m_evento.parametros) {
        if (!p.vemNaResposta())
            continue;
        if (!primeiro)
            d->push_back(',');
        primeiro = false;
        const QByteArray nome = p.nome.toUtf8();
        escreveTextoJson(*d, std::string_view(nome.constData(), size_t(nome.size())));
        d->push_back(':');
        auto it = m_saida.find(p.nome);
        // Only the key is written for the large value; switching d puts its text between antes and
        // depois later.
        if (it != m_saida.end() && it == maior) {
            d = &depois;   // the large value goes between the two
        } else if (it != m_saida.end()) {
            d->append(it->second);
        } else {
            // Not set by the handler: the type's empty value (an INOUT keeps what the client sent).
            QJsonValue v = Envelope::valorVazio(p.tipo);
            if (p.direcao == Direcao::EntradaSaida && m_entrada.contains(p.nome))
                v = m_entrada.value(p.nome);
            // A lone value is wrapped in an array so QJsonDocument can serialise it: [""] minus
            // its first and last byte leaves "".
            const QByteArray j = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            d->append(j.constData() + 1, size_t(j.size() - 2));   // strip the array brackets
        }
    }
    // The closing braces go to the current buffer, which is depois when the large value was
    // placed.
    d->append("}}");
    // With no large value placed (none large enough, or its name not a response parameter), antes
    // is the whole body.
    if (d == &antes)
        return antes;
    // The large value's own buffer becomes the body and antes is inserted in front of it, which
    // moves its bytes once instead of copying it whole again.
    std::string corpo = std::move(maior->second);
    m_saida.erase(maior);
    corpo.reserve(antes.size() + corpo.size() + depois.size());
    corpo.insert(0, antes);
    corpo.append(depois);
    return corpo;
}

// ------------------------------------------------------------------------------------------------

void RegistroEventos::registra(const QString& objeto, const QString& evento, Manipulador manipulador,
                               Acesso acesso)
{
    // Short object names get the default object prefix; names that already start with "TDM." are
    // taken as complete.
    const QString completo = objeto.startsWith(QLatin1String("TDM.")) ? objeto : QStringLiteral("TDM.DWServerEvents") + objeto;
    // Registering an event missing from the catalogue throws logic_error at once; registering the
    // same pair again replaces its entry.
    if (!Catalogo::evento(completo, evento))
        throw std::logic_error(("evento fora do catálogo: " + completo + "/" + evento).toStdString());
    m_entradas[{completo, evento}] = Entrada{std::move(manipulador), acesso};
}

const RegistroEventos::Entrada* RegistroEventos::busca(const QString& objetoCompleto, const QString& evento) const
{
    auto it = m_entradas.find({objetoCompleto, evento});
    return it == m_entradas.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------------------------------------

QString padraoPrefixo(const QString& filtro)
{
    QString p;
    // No stored name is longer than 60 characters: a longer filter matches nothing either way, and
    // SQLite limits the length of LIKE patterns.
    const QString f = filtro.trimmed().toUpper().left(200);
    p.reserve(f.size() + 2);
    for (QChar c : f) {
        // Escapes the LIKE wildcards and the backslash, so "50%" becomes "50\%%"; this works only
        // in a LIKE whose ESCAPE character is a backslash.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            p.append(QLatin1Char('\\'));
        p.append(c);
    }
    p.append(QLatin1Char('%'));
    return p;
}

void limitaTamanho(const QString& texto, int n, const QString& rotulo)
{
    // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts
    // as two.
    if (texto.size() > n)
        throw Recusa(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(rotulo).arg(n));
}

bool somenteDigitos(const QString& texto)
{
    // Surrounding blanks are ignored and only ASCII 0 to 9 count, so signs, decimal points and
    // other scripts' digits fail, as does an empty or all-blank text.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace servidor
