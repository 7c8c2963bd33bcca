#pragma once
// The handler interface of the server module.
//
// One event = one handler `void(Contexto&)`, registered per server-event object in that object's
// file under eventos/ (eventos/T04_MATE.cpp registers the events of "TDM.DWServerEventsT04_MATE").
// The dispatcher has already checked, before the handler runs: POST, Basic credentials, the content
// encoding and size, the JSON body, every request parameter present with its catalogue type, and the
// session (every event but "ValidaUsuario"); the acting user comes from the session.
//
// How a handler answers:
//  - the event ran: set the OUT/INOUT parameters (resposta(), defineTabela(), ...). Parameters the
//    handler does not set travel with their empty value ("" / 0 / false / null);
//  - a business refusal ("Este grupo possui materiais ..."): throw Recusa(texto). The answer is an
//    executed event whose "Resposta" holds the text (a write transaction in progress rolls back);
//  - a reported failure (unreadable parameter, bad SQL of the dynamic query): throw FalhaRelatada(texto)
//    -> {"ok":false,"erro":texto};
//  - a transport failure: throw ErroHttp(status, texto) (rarely needed: the dispatcher maps ErroBanco
//    to 500/503 and anything unexpected to 500).
#include "server/Banco.h"
#include "server/JsonSaida.h"
#include "platform/transport/Catalogo.h"
#include "platform/dataset/TabelaMemoria.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace servidor {

class Servidor;
struct Configuracao;

struct Recusa : std::exception {
    explicit Recusa(QString t) : texto(std::move(t)) {}
    QString texto;
    const char* what() const noexcept override { return "recusa"; }
};

struct FalhaRelatada : std::exception {
    explicit FalhaRelatada(QString t) : texto(std::move(t)) {}
    QString texto;
    const char* what() const noexcept override { return "falha relatada"; }
};

struct ErroHttp : std::exception {
    ErroHttp(int s, QString t) : status(s), texto(std::move(t)) {}
    int status;
    QString texto;
    const char* what() const noexcept override { return "erro http"; }
};

class Contexto {
public:
    Contexto(Servidor& servidor, const DefObjetoEventos& objeto, const DefEvento& evento,
             QJsonObject parametros, int numUsuario);
    ~Contexto();

    const DefObjetoEventos& objeto() const { return m_objeto; }
    const DefEvento& evento() const { return m_evento; }
    // The acting user (from the session). 0 only while "ValidaUsuario" runs. 1 is the administrator.
    int numUsuario() const { return m_numUsuario; }
    bool administrador() const { return m_numUsuario == 1; }

    // ---- parameters in (names as in the catalogue; a null value reads as the type's empty value) ----
    bool nulo(QStringView nome) const;
    QString texto(QStringView nome) const;
    qint64 inteiro(QStringView nome) const;
    bool booleano(QStringView nome) const;
    QDateTime dataHora(QStringView nome) const;
    // A table parameter loaded into an in-memory table (fields and rows as sent); nullptr when null.
    // A dataset that does not read answers HTTP 400.
    std::unique_ptr<TabelaMemoria> tabela(QStringView nome) const;
    // A table parameter that must hold exactly one row: Recusa("Dados inválidos: era esperado um registro.")
    // otherwise. The table is positioned on that row.
    std::unique_ptr<TabelaMemoria> tabelaUmRegistro(QStringView nome) const;
    // A whole number that travels in a text parameter ("NumUsuario" of "ConsultaAcessos"): trimmed digits,
    // at most 10 of them. Otherwise FalhaRelatada("Parâmetro inválido: <nome>.").
    qint64 inteiroDeTexto(QStringView nome) const;
    // A date that travels in a text parameter: "dd/mm/yyyy" or "yyyy-mm-dd"; empty -> invalid QDate;
    // anything else FalhaRelatada("Data inválida.").
    QDate dataDeTexto(QStringView nome) const;

    // ---- parameters out ----
    void resposta(const QString& texto) { defineTexto(QStringLiteral("Resposta"), texto); }
    void defineTexto(const QString& nome, const QString& valor);
    void defineInteiro(const QString& nome, qint64 valor);
    void defineBooleano(const QString& nome, bool valor);
    void defineDataHora(const QString& nome, const QDateTime& valor);
    // A dataset object already written as JSON text (tabelaDeComando, tabelaVazia, tabelaDinamica).
    void defineTabela(const QString& nome, std::string datasetJson);
    // Runs `comando` and answers its rows as the dataset of parameter `nome` with the given fields.
    void defineConsulta(const QString& nome, Comando& comando, const std::vector<CampoSaida>& campos);

    // ---- database ----
    Banco& banco();
    // This request's read connection (borrowed on first use, handed back when the request ends).
    Conexao& leitura();
    void devolveLeitura();
    // BEGIN IMMEDIATE ... COMMIT on the one write connection (Banco::escrita).
    template <class F>
    auto escrita(F&& f) -> decltype(f(std::declval<Conexao&>())) { return banco().escrita(std::forward<F>(f)); }

    // ---- access rights ----
    // Whether the acting user may use the action of that caption (user 1 always may).
    bool temDireito(const QString& legenda);
    // Recusa("Acesso negado: <legenda>.") when he may not.
    void exigeDireito(const QString& legenda);

    // ---- server ----
    Servidor& servidor() { return m_servidor; }
    const Configuracao& config() const;
    QDate hoje() const { return servidor::hoje(); }

    // ---- used by the dispatcher ----
    // {"ok":true,"params":{...}} with every OUT/INOUT parameter. Called once, as the answer goes: the
    // largest value set moves into the answer.
    std::string corpoResposta();
    bool temParametroResposta(QStringView nome) const;
    // Set by ValidaUsuario: the session token to send back in X-Vorrelo-Sessao.
    std::string tokenSessao;
    // Set by the dispatcher: the peer's address and the session token the request carried.
    std::string enderecoRemoto;
    std::string tokenRecebido;

private:
    QJsonValue valor(QStringView nome) const;

    Servidor& m_servidor;
    const DefObjetoEventos& m_objeto;
    const DefEvento& m_evento;
    QJsonObject m_entrada;
    int m_numUsuario;
    std::map<QString, std::string> m_saida;   // parameter name -> JSON value text
    Banco::Emprestimo m_leitura;
};

using Manipulador = std::function<void(Contexto&)>;

// How an event passes the maintenance gate.
enum class Acesso {
    Compartilhado,   // every ordinary event
    Exclusivo,       // restore, reorganisation: no other event runs meanwhile
};

// Captions of the main window's actions that guard server events (rights are stored by caption).
namespace Direito {
// "Inclusão de " / "Alteração de " / "Exclusão de " + entity words: "Materiais", "Grupos", "Lotes",
// "Centros de Custo", "Fornecedores", "Usuários", "Pedidos", "Entradas", "Requisições", "Saídas", "Perdas".
inline QString inclusao(const QString& entidade) { return QStringLiteral("Inclusão de ") + entidade; }
inline QString alteracao(const QString& entidade) { return QStringLiteral("Alteração de ") + entidade; }
inline QString exclusao(const QString& entidade) { return QStringLiteral("Exclusão de ") + entidade; }
// Grava: a new record (key empty or 0) is an inclusion, otherwise an alteration.
inline QString grava(bool novo, const QString& entidade) { return novo ? inclusao(entidade) : alteracao(entidade); }
inline const QString conversaoPedidos = QStringLiteral("Conversão de Pedidos em Entradas");
inline const QString conversaoRequisicoes = QStringLiteral("Conversão de Requisições em Saídas");
inline const QString configuracao = QStringLiteral("Configuração do Sistema");
inline const QString restore = QStringLiteral("Restore");
inline const QString reordena = QStringLiteral("Otimiza Acesso");
inline const QString atualizacao = QStringLiteral("Atualização");
inline const QString alteraSenha = QStringLiteral("Altera Senha");
}

// The handlers of the server-event objects. Each object's file defines one registration function
// (eventos/Eventos.h); an event of the catalogue without a handler answers the reported failure
// "Evento ainda não disponível.".
class RegistroEventos {
public:
    // objeto: the short suffix ("T04_MATE") or the full name ("TDM.DWServerEventsT04_MATE").
    // Throws std::logic_error for an object or event that is not in the catalogue.
    void registra(const QString& objeto, const QString& evento, Manipulador manipulador,
                  Acesso acesso = Acesso::Compartilhado);

    struct Entrada {
        Manipulador manipulador;
        Acesso acesso;
    };
    const Entrada* busca(const QString& objetoCompleto, const QString& evento) const;

private:
    std::map<std::pair<QString, QString>, Entrada> m_entradas;
};

// ---- helpers shared by handlers ----

// LIKE pattern "the name begins with `filtro`", ignoring letter case: the trimmed filter upper-cased
// (Unicode rules, at most 200 characters) with %, _ and \ escaped, then "%". Use with the SQL function MAIUSCULAS registered on
// every connection: "Where MAIUSCULAS(T06_Grupo) Like ? Escape '\'".
QString padraoPrefixo(const QString& filtro);
// "O campo <rotulo> aceita no máximo <n> caracteres." when the text is longer than n characters.
void limitaTamanho(const QString& texto, int n, const QString& rotulo);
// Whether the trimmed text is made only of digits (and not empty).
bool somenteDigitos(const QString& texto);

} // namespace servidor
