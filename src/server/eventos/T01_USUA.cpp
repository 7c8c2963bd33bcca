// Server events of "TDM.DWServerEventsT01_USUA" (users, rights rows and login).
//
// Passwords are Argon2id hashes; the users list answers the placeholder "(mantida)" instead, and a save
// that carries it keeps the stored hash. User 1 is the administrator: never deleted, deactivated or
// restricted, and only he changes his own row. Rights rows (T02_ACAO) hold the captions of the actions
// a user may not use.
#include "server/eventos/Eventos.h"
#include "server/EnderecosConhecidos.h"
#include "server/Senhas.h"
#include "server/Servidor.h"
#include "server/ServidorHttp.h"
#include "platform/transport/Envelope.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace servidor {
namespace {

const QString entidade = QStringLiteral("Usuários");
const QString textoAdminExclusao = QStringLiteral("O administrador do programa não pode ser excluído.");
const QString textoAdminDesativado = QStringLiteral("O administrador do programa não pode ser desativado.");
const QString textoAdminAcessos =
    QStringLiteral("Este usuário é o administrador do programa e não pode ter restrições de acesso.");

// ---- reading the incoming row ----

bool presente(const TabelaMemoria& t, QStringView campo) { return t.temCampo(campo); }

QString textoDe(const TabelaMemoria& t, QStringView campo) { return presente(t, campo) ? t.comoTexto(campo) : QString(); }

// Deletes the stored sessions of a user but the one of `tokenMantido` (when given), inside the caller's
// write transaction; Sessoes::encerraUsuario forgets the same ones in memory after the commit.
void apagaSessoes(Conexao& c, qint64 numUsuario, const std::string& tokenMantido)
{
    Comando(c, "DELETE FROM T00_SESSAO WHERE T00_NumUsuario = ? AND T00_TokenHash <> ?")
        .liga(1, numUsuario).liga(2, Sessoes::hashDe(tokenMantido)).executa();
}

// ---- password checks and hashes: in the login queue ----

// The width of the user's name column (T01_Usuario).
constexpr int tamanhoNome = 20;

// A request whose password is checked or hashed in FilaLogins (the brake on failures is there, and
// the checkers' shares among names and addresses): its connection waits holding no worker, and its
// answer is written when the check is done (ServidorHttp::assumeResposta). One that could not be
// checked in time is answered 503 with a sentence the client shows; one whose connection closed first
// leaves the queue and is only logged.
struct PelaFila {
    Servidor& servidor;
    const DefObjetoEventos& objeto;
    const DefEvento& evento;
    std::shared_ptr<ServidorHttp::RespostaAssumida> saida;
    std::string endereco;   // the peer's
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    QString resposta;    // "Resposta", set by the check
    std::string token;   // the session the check opened, if any
    bool recusou = false;   // work done (Feito) that ended in a refusal: logged as such
};

// Queues `confere` for the name from the request's address. A check that ends Aceito, Recusado,
// Inexistente or Feito answers the event with the "Resposta" it set.
void pelaFila(Contexto& ctx, const QString& nome, std::function<FilaLogins::Resultado(PelaFila&)> confere)
{
    auto pedido = std::make_shared<PelaFila>(PelaFila{ctx.servidor(), ctx.objeto(), ctx.evento(), nullptr, ctx.enderecoRemoto});
    // The queue answers within its own limit; this one only guards the connection.
    pedido->saida = ServidorHttp::assumeResposta(std::chrono::seconds(60));
    auto responde = [pedido](FilaLogins::Resultado r, std::exception_ptr erro) {
        using R = FilaLogins::Resultado;
        int status = 200;
        std::string desfecho = r == R::Aceito || (r == R::Feito && !pedido->recusou) ? "ok" : "recusa";
        std::string tipo = Envelope::tipoConteudo;
        std::string corpo;
        ServidorHttp::RespostaAssumida::Cabecalhos cabecalhos;
        if (!erro && (r == R::Aceito || r == R::Recusado || r == R::Inexistente || r == R::Feito)) {
            Contexto saida(pedido->servidor, pedido->objeto, pedido->evento, QJsonObject(), 0);
            saida.resposta(pedido->resposta);
            corpo = saida.corpoResposta();
            if (!pedido->token.empty())
                cabecalhos.emplace_back(Envelope::cabecalhoSessao, pedido->token);
        } else {
            // Not checked in time: busy. The check failed: answered as any event's failure is.
            Servidor::RespostaErro e{503, QStringLiteral("O servidor está ocupado; tente novamente em instantes."),
                                     r == R::Abandonado ? "abandonado" : "ocupado"};
            if (erro)
                e = pedido->servidor.respostaDeErro(erro);
            status = e.status;
            desfecho = std::move(e.desfecho);
            tipo = "text/plain; charset=utf-8";
            corpo = e.texto.toStdString();
        }
        pedido->saida->responde(status, std::move(tipo), std::move(corpo), std::move(cabecalhos));
        Servidor::registraLinha(Envelope::caminho(pedido->objeto.objeto, pedido->evento.nome).toStdString(), status,
                                desfecho, pedido->inicio);
    };
    FilaLogins& fila = ctx.servidor().logins();
    const uint64_t numero = fila.entra(nome, ctx.enderecoRemoto, [pedido, confere = std::move(confere)] { return confere(*pedido); },
                                       std::move(responde));
    if (numero)
        pedido->saida->aoFechar([&fila, numero] { fila.abandona(numero); });
}

// A queued check passes the maintenance gate as an event does.
template <class F>
FilaLogins::Resultado passaPortao(Servidor& servidor, F&& f)
{
    Banco& banco = servidor.banco();
    const auto espera = std::chrono::milliseconds(qint64(servidor.config().esperaManutencaoSegundos) * 1000);
    if (!banco.portao().entraCompartilhado(espera))
        throw ErroHttp(503, QStringLiteral("O banco de dados está em manutenção (restauração ou reorganização). "
                                           "Tente novamente em instantes."));
    struct Saida {
        Portao& p;
        ~Saida() { p.saiCompartilhado(); }
    } saida{banco.portao()};
    return f(banco);
}

// A name longer than the column or a password longer than any stored is refused at once ("0"):
// neither queued nor remembered. The session is created only if the user's password and state are
// still those just checked, in the transaction that stores it; a change that committed meanwhile
// makes the login check again.
void validaUsuario(Contexto& ctx)
{
    const QString nome = ctx.texto(u"Usuario").trimmed();
    const QString senha = ctx.texto(u"Senha");
    if (nome.isEmpty() || nome.size() > tamanhoNome || senha.size() > Senhas::maiorSenha) {
        ctx.resposta(QStringLiteral("0"));   // no user has such a name or password
        return;
    }
    pelaFila(ctx, nome, [nome, senha](PelaFila& login) {
        return passaPortao(login.servidor, [&](Banco& banco) {
            using R = FilaLogins::Resultado;
            login.resposta = QStringLiteral("0");
            // A change of the user committed between the check and the session: checked again, a few times.
            for (int volta = 0; volta < 3; ++volta) {
                int numero = 0;
                std::string hash;
                bool desativado = true;
                {
                    auto c = banco.leitura();
                    Comando q(*c, "SELECT T01_NumUsuario, T01_Senha, T01_Desativado FROM T01_USUA WHERE T01_Usuario = ?");
                    q.liga(1, nome);
                    if (q.passo()) {
                        numero = int(q.inteiro(0));
                        hash = q.texto(1).toStdString();
                        desativado = q.booleano(2);
                    }
                }
                if (numero <= 0) {
                    Senhas::confereFicticio(senha);   // an unknown name takes as long as a wrong password
                    return R::Inexistente;
                }
                if (!Senhas::confere(hash, senha) || desativado)
                    return R::Recusado;
                // The address he logged in from is kept in the same transaction as his session.
                login.token = login.servidor.sessoes().abreSe(numero, [&](Conexao& c) {
                    Comando q(c, "SELECT T01_Senha, T01_Desativado FROM T01_USUA WHERE T01_NumUsuario = ? AND T01_Usuario = ?");
                    q.liga(1, qint64(numero)).liga(2, nome);
                    if (!q.passo() || q.texto(0).toStdString() != hash || q.booleano(1))
                        return false;
                    EnderecosConhecidos::grava(c, numero, login.endereco);
                    return true;
                });
                if (!login.token.empty()) {
                    login.resposta = QString::number(numero);
                    return R::Aceito;
                }
            }
            return R::Ocupado;
        });
    });
}

void consultaAcessos(Contexto& ctx)
{
    const qint64 numero = ctx.inteiroDeTexto(u"NumUsuario");
    Comando q(ctx.leitura(), "SELECT T02_Acao, T02_NumUsuario FROM T02_ACAO WHERE T02_NumUsuario = ? ORDER BY T02_Acao");
    q.liga(1, numero);
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T02_Acao", TipoCampo::Texto, 60}, {"T02_NumUsuario", TipoCampo::Inteiro}});
}

void consulta(Contexto& ctx)
{
    // Every user, deactivated ones included (the register reactivates them), by name.
    Comando q(ctx.leitura(), "SELECT T01_NumUsuario, T01_Usuario, ?, T01_Desativado FROM T01_USUA"
                             " WHERE MAIUSCULAS(T01_Usuario) LIKE ? ESCAPE '\\' ORDER BY T01_Usuario COLLATE PORTUGUES, T01_NumUsuario");
    q.liga(1, Senhas::mantida).liga(2, padraoPrefixo(ctx.texto(u"Filtro")));
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T01_NumUsuario", TipoCampo::Inteiro}, {"T01_Usuario", TipoCampo::Texto, 20},
                        {"T01_Senha", TipoCampo::Texto, 20}, {"T01_Desativado", TipoCampo::Booleano}});
}

void grava(Contexto& ctx)
{
    auto t = ctx.tabelaUmRegistro(u"Tabela");
    const qint64 numero = presente(*t, u"T01_NumUsuario") ? t->comoInteiro(u"T01_NumUsuario") : 0;
    const bool novo = numero == 0;
    ctx.exigeDireito(Direito::grava(novo, entidade));
    if (numero < 0)
        throw Recusa(QStringLiteral("Registro não encontrado."));
    if (!novo && numero == 1 && !ctx.administrador())
        throw Recusa(QStringLiteral("Somente o administrador pode alterar os dados do administrador."));

    const QString nome = textoDe(*t, u"T01_Usuario").trimmed();
    const QString senha = textoDe(*t, u"T01_Senha");
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("É necessário informar o nome do usuário."));
    if (senha.trimmed().isEmpty() || (novo && senha == Senhas::mantida))
        throw Recusa(QStringLiteral("É necessário informar a senha do usuário."));
    limitaTamanho(nome, tamanhoNome, QStringLiteral("Nome do Usuário"));
    const bool mantemSenha = senha == Senhas::mantida;
    if (!mantemSenha)
        limitaTamanho(senha, Senhas::maiorSenha, QStringLiteral("Senha"));
    // A flag absent from the row keeps the stored value; a null one is "not set".
    const bool temDesativado = presente(*t, u"T01_Desativado");
    const bool desativado = temDesativado && t->comoBooleano(u"T01_Desativado");
    if (numero == 1 && desativado)
        throw Recusa(textoAdminDesativado);

    // Everything that refuses the save is told before its password is hashed; the record and the name
    // are looked at again in the write transaction.
    const auto confereRegistro = [=](Conexao& c) {
        if (!novo && !c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_NumUsuario = ?", numero))
            throw Recusa(QStringLiteral("Registro não encontrado."));
        if (c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_Usuario = ? AND T01_NumUsuario <> ?", nome, numero))
            throw Recusa(QStringLiteral("Já existe um usuário cadastrado com este nome."));
    };
    confereRegistro(ctx.leitura());
    // A new password (or the deactivation) ends the user's sessions; one's own change keeps the
    // session it was made in.
    const std::string sessaoMantida = desativado ? std::string() : ctx.tokenRecebido;
    auto grava = [=](Servidor& servidor, Banco& banco, const std::string& hash) {
        const qint64 resultado = banco.escrita([&](Conexao& c) -> qint64 {
            confereRegistro(c);
            if (novo) {
                Comando(c, "INSERT INTO T01_USUA (T01_Usuario, T01_Senha, T01_Desativado) VALUES (?, ?, ?)")
                    .liga(1, nome).liga(2, std::string_view(hash)).liga(3, desativado).executa();
                return c.ultimoId();
            }
            Comando u(c, "UPDATE T01_USUA SET T01_Usuario = ?1, T01_Senha = coalesce(?2, T01_Senha),"
                         " T01_Desativado = coalesce(?3, T01_Desativado) WHERE T01_NumUsuario = ?4");
            u.liga(1, nome).liga(4, numero);
            if (mantemSenha)
                u.liga(2, nullptr);
            else
                u.liga(2, std::string_view(hash));
            if (temDesativado)
                u.liga(3, desativado);
            else
                u.liga(3, nullptr);
            u.executa();
            if (desativado || !mantemSenha)
                apagaSessoes(c, numero, sessaoMantida);
            return numero;
        });
        if (desativado || !mantemSenha)
            servidor.sessoes().encerraUsuario(int(resultado), sessaoMantida);
        return QString::number(resultado);
    };
    if (mantemSenha) {
        ctx.resposta(grava(ctx.servidor(), ctx.banco(), std::string()));
        return;
    }
    // The hash takes a while and 64 MiB: computed by the checkers of the login queue, in the lane of
    // the user who saves, so that no flood of saves holds more than its share of them.
    QString quem;
    {
        Comando q(ctx.leitura(), "SELECT T01_Usuario FROM T01_USUA WHERE T01_NumUsuario = ?");
        q.liga(1, qint64(ctx.numUsuario()));
        if (!q.passo())
            throw Recusa(QStringLiteral("Usuário não encontrado."));
        quem = q.texto(0);
    }
    pelaFila(ctx, quem, [=](PelaFila& pedido) {
        return passaPortao(pedido.servidor, [&](Banco& banco) {
            const std::string hash = Senhas::hash(senha);
            try {
                pedido.resposta = grava(pedido.servidor, banco, hash);
            } catch (const Recusa& r) {
                pedido.resposta = r.texto;
                pedido.recusou = true;
            }
            return FilaLogins::Resultado::Feito;
        });
    });
}

// The user to delete travels in NumFunc (declared OUT, filled by the client); NumUsuario must be the
// acting user.
void exclui(Contexto& ctx)
{
    const qint64 alvo = ctx.inteiro(u"NumFunc");
    ctx.defineInteiro(QStringLiteral("NumFunc"), alvo);
    if (ctx.inteiro(u"Flag") != 1)
        throw Recusa(QStringLiteral("Operação inválida."));
    if (ctx.inteiro(u"NumUsuario") != ctx.numUsuario())
        throw Recusa(QStringLiteral("Usuário inválido."));
    ctx.exigeDireito(Direito::exclusao(entidade));
    if (alvo == 1)
        throw Recusa(textoAdminExclusao);
    if (alvo == ctx.numUsuario())
        throw Recusa(QStringLiteral("Não é possível excluir o próprio usuário."));
    ctx.escrita([&](Conexao& c) {
        if (!c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_NumUsuario = ?", alvo))
            throw Recusa(QStringLiteral("Registro não encontrado."));
        // Documents name their requester and recorder; the reports join users without a stamp test,
        // so a user in any of them (deleted documents included) stays.
        if (c.inteiro("SELECT 1 FROM T14_REQ1 WHERE T14_NumUsuario = ?1"
                      " UNION ALL SELECT 1 FROM T16_SAI1 WHERE T16_NumUsuario = ?1 LIMIT 1", alvo))
            throw Recusa(QStringLiteral("Este usuário possui requisições ou saídas registradas e não pode ser excluído.\r"
                                        "Marque a opção para não permitir o acesso desse usuário ao programa."));
        // Rights rows and sessions go with the user (ON DELETE CASCADE).
        Comando(c, "DELETE FROM T01_USUA WHERE T01_NumUsuario = ?").liga(1, alvo).executa();
    });
    ctx.servidor().sessoes().encerraUsuario(int(alvo));
    ctx.resposta(QStringLiteral("OK"));
}

// The current password is checked in the login queue, under the brake of the user's name, as a
// login's; what is wrong with the new one is told only once the current one was right.
void novaSenha(Contexto& ctx)
{
    const QString numTexto = ctx.texto(u"NumUsuario").trimmed();
    if (!somenteDigitos(numTexto) || numTexto.size() > 10 || numTexto.toLongLong() != ctx.numUsuario())
        throw Recusa(QStringLiteral("Usuário inválido."));
    ctx.exigeDireito(Direito::alteraSenha);
    const QString naoEncontrado = QStringLiteral("Usuário não encontrado.");
    const QString naoConfere = QStringLiteral("A senha atual não confere.");
    QString nome;
    {
        Comando q(ctx.leitura(), "SELECT T01_Usuario FROM T01_USUA WHERE T01_NumUsuario = ? AND NOT T01_Desativado");
        q.liga(1, qint64(ctx.numUsuario()));
        if (!q.passo())
            throw Recusa(naoEncontrado);
        nome = q.texto(0);
    }
    const QString atual = ctx.texto(u"Senha1");
    if (atual.size() > Senhas::maiorSenha)
        throw Recusa(naoConfere);   // no stored password is that long
    QString nova = ctx.texto(u"Senha2");
    QString recusaNova;
    try {
        if (nova.trimmed().isEmpty())
            throw Recusa(QStringLiteral("É necessário informar a nova senha."));
        limitaTamanho(nova, Senhas::maiorSenha, QStringLiteral("Senha"));
    } catch (const Recusa& r) {
        recusaNova = r.texto;
        nova.clear();
    }
    const int usuario = ctx.numUsuario();
    const std::string token = ctx.tokenRecebido;
    pelaFila(ctx, nome, [=](PelaFila& pedido) {
        return passaPortao(pedido.servidor, [&](Banco& banco) {
            using R = FilaLogins::Resultado;
            std::string hashAtual;
            {
                auto c = banco.leitura();
                Comando q(*c, "SELECT T01_Senha FROM T01_USUA WHERE T01_NumUsuario = ? AND NOT T01_Desativado");
                q.liga(1, qint64(usuario));
                if (!q.passo()) {
                    pedido.resposta = naoEncontrado;
                    return R::Recusado;
                }
                hashAtual = q.texto(0).toStdString();
            }
            if (!Senhas::confere(hashAtual, atual)) {
                pedido.resposta = naoConfere;
                return R::Recusado;
            }
            if (!recusaNova.isEmpty()) {
                pedido.resposta = recusaNova;
                return R::Aceito;
            }
            const std::string hash = Senhas::hash(nova);
            // The user's other sessions end with the old password; this one goes on.
            banco.escrita([&](Conexao& c) {
                Comando(c, "UPDATE T01_USUA SET T01_Senha = ? WHERE T01_NumUsuario = ?")
                    .liga(1, std::string_view(hash)).liga(2, qint64(usuario)).executa();
                apagaSessoes(c, usuario, token);
            });
            pedido.servidor.sessoes().encerraUsuario(usuario, token);
            pedido.resposta = QStringLiteral("OK");
            return R::Aceito;
        });
    });
}

// Tabela: every row of the rights grid (Check, Categoria, Opcao, NumUsuario). The user's rights rows
// become the distinct captions of the ticked rows, as sent (blanks count).
void gravaAcessos(Contexto& ctx)
{
    ctx.exigeDireito(Direito::alteracao(entidade));
    auto t = ctx.tabela(u"Tabela");
    const QString invalidos = QStringLiteral("Dados inválidos.");
    if (!t || t->vazia() || !t->temCampo(u"NumUsuario") || !t->temCampo(u"Opcao") || !t->temCampo(u"Check"))
        throw Recusa(invalidos);
    qint64 usuario = -1;
    std::vector<QString> negadas;
    for (t->primeiro(); !t->eof(); t->proximo()) {
        const qint64 u = t->comoInteiro(u"NumUsuario");
        if (usuario >= 0 && u != usuario)
            throw Recusa(invalidos);
        usuario = u;
        if (!t->comoBooleano(u"Check"))
            continue;
        const QString legenda = t->comoTexto(u"Opcao");
        if (legenda.isEmpty() || legenda.size() > 60)
            throw Recusa(invalidos);
        negadas.push_back(legenda);
    }
    if (usuario == 1)
        throw Recusa(textoAdminAcessos);
    if (usuario == ctx.numUsuario())
        throw Recusa(QStringLiteral("Não é possível alterar as próprias permissões de acesso."));
    ctx.escrita([&](Conexao& c) {
        if (!c.inteiro("SELECT 1 FROM T01_USUA WHERE T01_NumUsuario = ?", usuario))
            throw Recusa(QStringLiteral("Usuário não encontrado."));
        Comando(c, "DELETE FROM T02_ACAO WHERE T02_NumUsuario = ?").liga(1, usuario).executa();
        Comando ins(c, "INSERT OR IGNORE INTO T02_ACAO (T02_NumUsuario, T02_Acao) VALUES (?, ?)");
        for (const QString& legenda : negadas) {
            ins.reinicia();
            ins.liga(1, usuario).liga(2, legenda).executa();
        }
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

void registraT01_USUA(RegistroEventos& r)
{
    const QString o = QStringLiteral("T01_USUA");
    r.registra(o, QStringLiteral("ValidaUsuario"), validaUsuario);
    r.registra(o, QStringLiteral("ConsultaAcessos"), consultaAcessos);
    r.registra(o, QStringLiteral("Consulta"), consulta);
    r.registra(o, QStringLiteral("Exclui"), exclui);
    r.registra(o, QStringLiteral("Grava"), grava);
    r.registra(o, QStringLiteral("NovaSenha"), novaSenha);
    r.registra(o, QStringLiteral("GravaAcessos"), gravaAcessos);
}

} // namespace servidor
