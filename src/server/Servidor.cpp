#include "server/Servidor.h"
#include "server/Arquivos.h"
#include "server/EnderecosConhecidos.h"
#include "server/Senhas.h"
#include "server/ServidorHttp.h"
#include "server/eventos/Estoque.h"
#include "server/eventos/Eventos.h"
#include "platform/transport/Certificados.h"
#include "platform/transport/Envelope.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sodium.h>
#include <zlib.h>

#include <QDateTime>
#include <QStringList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace servidor {

namespace {

const char* const textoSessao = "Sessão inválida ou expirada. Entre novamente no programa.";
const char* const textoGrande = "O pedido é grande demais.";
// The body of a login or a password change, decompressed (a name and passwords, each at most 20
// characters, even written as \u escapes).
constexpr size_t limiteCorpoSenhas = 64 * 1024;

// Whether `caminho` (a request's path, "/<object>/<event>") is the login's: the one event sent
// without a session.
bool ehLogin(const std::string& caminho)
{
    static const std::string login = Envelope::caminho(QStringLiteral("TDM.DWServerEventsT01_USUA"),
                                                       QString::fromLatin1(Envelope::eventoLogin)).toStdString();
    return caminho == login;
}

// The largest body of a request for `caminho`: a login or a password change carries a name and
// passwords, and is held to limiteCorpoSenhas before it is read, so that nobody makes the server
// gather and parse megabytes in their place; any other request, the configured limit.
size_t limiteCorpoDe(const std::string& caminho, const Configuracao& cfg)
{
    static const std::string novaSenha = Envelope::caminho(QStringLiteral("TDM.DWServerEventsT01_USUA"),
                                                           QStringLiteral("NovaSenha")).toStdString();
    return ehLogin(caminho) || caminho == novaSenha ? std::min(limiteCorpoSenhas, size_t(cfg.limiteCorpoBytes))
                                                    : size_t(cfg.limiteCorpoBytes);
}

// What the log line of the request being served on this thread says.
struct Registro {
    std::chrono::steady_clock::time_point inicio;
    std::string desfecho;   // "ok", "recusa", "falha", ...
};
thread_local Registro registroAtual;

void respondeTexto(httplib::Response& res, int status, const QString& texto)
{
    res.status = status;
    res.set_content(texto.toStdString(), "text/plain; charset=utf-8");
}

// A refusal before the body was read: the connection closes after the answer (what is left of the
// body is not another request).
void recusaSemCorpo(httplib::Response& res, int status, const QString& texto)
{
    respondeTexto(res, status, texto);
    res.set_header("Connection", "close");   // so a client that keeps its connection opens a new one
    ServidorHttp::fechaAposResposta();
}

// Path text fit for the log: bounded, printable ASCII only.
std::string paraLog(const std::string& s)
{
    std::string r;
    for (char c : s.substr(0, 120))
        r.push_back(c >= 0x21 && c < 0x7f ? c : '?');
    return r.empty() ? "-" : r;
}

std::string nomeCurto(const std::string& caminho)
{
    // "/TDM.DWServerEventsT04_MATE/Consulta" -> "T04_MATE.Consulta"
    std::string s = caminho;
    const std::string prefixo = "/TDM.DWServerEvents";
    if (s.rfind(prefixo, 0) == 0) {
        s = s.substr(prefixo.size());
        const auto barra = s.find('/');
        if (barra != std::string::npos)
            s[barra] = '.';
        return paraLog(s);
    }
    return paraLog(s);
}

// The log line of a request: time, object and event, status, outcome, milliseconds.
void registraPedido(const std::string& caminho, int status, const std::string& desfecho, std::chrono::milliseconds ms)
{
    const QByteArray hora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    std::fprintf(stderr, "%s %s %d %s %lld ms\n", hora.constData(), nomeCurto(caminho).c_str(), status, desfecho.c_str(),
                 static_cast<long long>(ms.count()));
}

// Constant-time check of the Basic credentials: both sides hashed, then compared with sodium_memcmp.
bool credenciaisConferem(const std::string& recebido, const std::string& esperado)
{
    unsigned char a[crypto_hash_sha256_BYTES], b[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(a, reinterpret_cast<const unsigned char*>(recebido.data()), recebido.size());
    crypto_hash_sha256(b, reinterpret_cast<const unsigned char*>(esperado.data()), esperado.size());
    return sodium_memcmp(a, b, sizeof a) == 0;
}

// What a request's head alone refuses: a method other than POST, or not the transport credentials
// (`esperada`: "Basic <base64(user:password)>").
struct RecusaDeAcesso {
    int status;
    std::string texto;
    std::vector<std::pair<std::string, std::string>> cabecalhos;
};

std::optional<RecusaDeAcesso> recusaDeAcesso(const std::string& metodo, const std::string& autorizacao,
                                             const std::string& esperada)
{
    if (metodo != "POST")
        return RecusaDeAcesso{405, "Método não permitido: os eventos são enviados por POST.", {{"Allow", "POST"}}};
    if (!credenciaisConferem(autorizacao, esperada))
        return RecusaDeAcesso{401, "Usuário ou senha de acesso ao servidor inválidos.",
                              {{"WWW-Authenticate", "Basic realm=\"Vorrelo\""}}};
    return std::nullopt;
}

// Small answers go as "application/json" and the library gzips them when the client accepts it. A
// large answer (a report's dynamic query) is compressed here at the fastest level, which costs a
// quarter of the library's default for a few percent more bytes, or not at all for a client on this
// same computer, where compressing only costs time. It is labelled "application/json; charset=utf-8"
// (the same media type), which the library leaves as it is. The body moves into the answer: a large
// one is not copied again, and the uncompressed text goes as soon as the compressed one is made.
void respondeJson(httplib::Response& res, std::string corpo, bool aceitaGzip, bool local)
{
    constexpr size_t grande = 64 * 1024;
    const char* const tipoGrande = "application/json; charset=utf-8";
    const auto poe = [&](std::string&& texto, const char* tipo) {
        res.body = std::move(texto);
        res.set_header("Content-Type", tipo);
    };
    if (corpo.size() < grande) {
        poe(std::move(corpo), Envelope::tipoConteudo);
        return;
    }
    if (!aceitaGzip || local) {
        poe(std::move(corpo), tipoGrande);
        return;
    }
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        poe(std::move(corpo), tipoGrande);
        return;
    }
    std::string saida;
    saida.reserve(corpo.size() / 4);
    z.next_in = reinterpret_cast<Bytef*>(corpo.data());
    z.avail_in = uInt(corpo.size());
    int rc = Z_OK;
    char bloco[64 * 1024];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = uInt(sizeof bloco);
        rc = deflate(&z, Z_FINISH);
        saida.append(bloco, sizeof bloco - z.avail_out);
    }
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        poe(std::move(corpo), tipoGrande);
        return;
    }
    std::string().swap(corpo);
    res.set_header("Content-Encoding", "gzip");
    poe(std::move(saida), tipoGrande);
}

} // namespace

struct Servidor::Http {
    // Workers serve requests whose head is complete; waiting connections hold none (ServidorHttp).
    // Made by prepara(), over TLS when HTTPS is configured.
    std::unique_ptr<ServidorHttp> svr;
    std::string autorizacaoEsperada;   // "Basic <base64(user:password)>"
    int fdTrava = -1;
};

Servidor::Servidor(Configuracao config) : m_config(std::move(config)), m_http(std::make_unique<Http>()) {}

Servidor::~Servidor()
{
    if (m_logins)
        m_logins->para();   // their answers go to connections the HTTP layer still holds
    if (m_banco)
        m_banco->fecha();
    if (m_http && m_http->fdTrava >= 0) {
        ::close(m_http->fdTrava);   // releases the lock
        m_http->fdTrava = -1;
    }
}

// ------------------------------------------------------------------------------------------------
// Start-up

namespace {

void garanteUsuarioInicial(Banco& banco, const Configuracao& cfg)
{
    const bool vazio = banco.escrita([&](Conexao& c) {
        if (c.inteiro("SELECT count(*) FROM T01_USUA").value_or(0) > 0)
            return false;
        Comando(c, "INSERT INTO T01_USUA (T01_NumUsuario, T01_Usuario, T01_Senha, T01_Desativado) VALUES (1, ?, ?, 0)")
            .liga(1, cfg.usuarioInicial.trimmed())
            .liga(2, Senhas::hash(cfg.senhaInicial))
            .executa();
        return true;
    });
    if (vazio)
        std::fprintf(stderr, "ServerVorrelo1: banco sem usuários; criado o usuário inicial %s.\n",
                     cfg.usuarioInicial.trimmed().toUtf8().constData());
}

// The table whose numbering counter (sqlite_sequence) has reached the largest key SQLite has, when one
// has: its next insert fails as if the disk were full. Empty when none has, or the database cannot be read.
QString tabelaSemNumeros(Banco& banco)
{
    try {
        auto c = banco.leitura();
        return c->texto("SELECT name FROM sqlite_sequence WHERE seq >= 9223372036854775807 ORDER BY name LIMIT 1")
            .value_or(QString());
    } catch (const std::exception&) {
        return QString();
    }
}

// Two servers never open one database: an exclusive lock (flock) on the database file itself, so
// another name for the same file (a hard or symbolic link) finds it taken too. SQLite's own locks
// are of another kind (fcntl) and do not meet this one. Answers the descriptor that holds the lock,
// or -1 with `erro` and the exit code: 3 when another server holds it, 1 when the file could not be
// opened or locked. `criado` tells whether this call created the (empty) file.
int travaArquivo(const QString& caminho, bool& criado, QString& erro, int& codigo)
{
    const QByteArray nome = QFile::encodeName(caminho);
    criado = false;
    int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!arquivos::criaPasta(QFileInfo(caminho).absolutePath())) {
            erro = QStringLiteral("a pasta %1 não pôde ser criada").arg(QFileInfo(caminho).absolutePath());
            codigo = 1;
            return -1;
        }
        fd = arquivos::criaArquivo(caminho, O_RDWR);
        criado = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        erro = QStringLiteral("não foi possível abrir o arquivo do banco %1: %2").arg(caminho, QString::fromLocal8Bit(strerror(errno)));
        codigo = 1;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (criado)
            ::unlink(nome.constData());
        if (e == EWOULDBLOCK) {
            erro = QStringLiteral("o banco %1 já está em uso por outro servidor").arg(caminho);
            codigo = 3;
        } else {
            erro = QStringLiteral("não foi possível travar o banco %1: %2").arg(caminho, QString::fromLocal8Bit(strerror(e)));
            codigo = 1;
        }
        return -1;
    }
    return fd;
}

// A user's name fit for the log line: printable characters only (a database put in place by hand may
// hold anything).
QString nomeParaLog(const QString& nome)
{
    QString r;
    for (const QChar ch : nome.left(20))
        r += ch.isPrint() ? ch : QChar(u'?');
    return r;
}

void avisaSenhasPadrao(Banco& banco, const Configuracao& cfg)
{
    if (cfg.senhaHttp == QLatin1String("pomvak5063"))
        std::fprintf(stderr, "ServerVorrelo1: aviso: SenhaHTTP ainda é a senha de fábrica; altere-a em %s e no Config1.ini dos clientes.\n",
                     cfg.arquivoConfig.toUtf8().constData());
    auto c = banco.leitura();
    const auto hash = c->texto("SELECT T01_Senha FROM T01_USUA WHERE T01_NumUsuario = 1");
    if (hash && Senhas::confere(hash->toStdString(), cfg.senhaInicial))
        std::fprintf(stderr, "ServerVorrelo1: aviso: o administrador ainda usa a senha inicial; altere-a no cadastro de usuários.\n");
    // A stored password that is not a hash in this server's own form is never checked: its user cannot
    // log in until it is set again.
    constexpr int nomeados = 10;
    QStringList semEntrada;
    int outros = 0;
    Comando q(*c, "SELECT T01_Usuario, T01_Senha FROM T01_USUA ORDER BY T01_NumUsuario");
    while (q.passo()) {
        const QString senha = q.texto(1);
        if (Senhas::formaPropria(senha.toStdString()))
            continue;
        if (semEntrada.size() < nomeados)
            semEntrada << nomeParaLog(q.texto(0));
        else
            ++outros;
    }
    if (!semEntrada.isEmpty()) {
        const QString quem = semEntrada.join(QStringLiteral(", ")) + (outros ? QStringLiteral(" e mais %1").arg(outros) : QString());
        std::fprintf(stderr, "ServerVorrelo1: aviso: %s não %s entrar no programa: a senha gravada não está na forma deste "
                             "servidor; defina uma nova senha no cadastro de usuários.\n",
                     quem.toUtf8().constData(), semEntrada.size() + outros > 1 ? "conseguem" : "consegue");
    }
}

// Lots whose exits and losses pass their entries (the build before could write them): named at every
// start with what to do, for no backup is made while they are so; nothing is changed in them.
void avisaLotesAcima(Banco& banco)
{
    QString lotes;
    banco.manutencao([&](Conexao& c) {
        const auto acima = estoque::lotesAcimaDasEntradas(c);
        if (!acima.empty())
            lotes = estoque::descreveLotesAcima(c, acima);
    });
    if (!lotes.isEmpty())
        std::fprintf(stderr, "ServerVorrelo1: aviso: %s. %s\n", lotes.toUtf8().constData(),
                     estoque::comoCorrigirLotesAcima().toUtf8().constData());
}

// "127.0.0.1", "::1", "localhost": only this computer reaches the server.
bool enderecoLocal(const QString& endereco)
{
    const QString e = endereco.trimmed().toLower();
    return e.startsWith(QLatin1String("127.")) || e == QLatin1String("::1") || e == QLatin1String("localhost");
}

QString erroOpenSsl()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0)
        return QStringLiteral("arquivo ilegível ou fora do formato PEM");
    char texto[256];
    ERR_error_string_n(e, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

// A passphrase callback that never asks: the server runs unattended, so a key protected by a
// passphrase is refused (instead of a prompt on the terminal) and *pedida tells that one was wanted.
int semSenha(char*, int, int, void* pedida)
{
    *static_cast<bool*>(pedida) = true;
    return -1;
}

// The certificate's common name (CN), for the messages.
QString nomeComum(X509* x)
{
    const QString nome = certificados::nomeComum(X509_get_subject_name(x));
    return nome.isEmpty() ? QStringLiteral("sem nome") : nome;
}

// The warning line for a certificate of the served chain that has ended or ends in 30 days or fewer
// (from 30 days before its end date on); empty when it is good for longer.
QString avisoValidade(X509* x, const QString& arquivo, bool folha)
{
    const ASN1_TIME* fim = X509_get0_notAfter(x);
    const QDate data = certificados::data(fim);
    if (!data.isValid())
        return {};
    const QString quem = folha ? QStringLiteral("o certificado %1").arg(arquivo)
                               : QStringLiteral("o certificado da autoridade \"%1\" na cadeia de %2").arg(nomeComum(x), arquivo);
    const QString dataTexto = data.toString(QStringLiteral("dd/MM/yyyy"));
    if (X509_cmp_current_time(fim) <= 0)
        return QStringLiteral("aviso: %1 venceu em %2: os clientes recusam a conexão até que ele seja trocado "
                              "(veja docs/servidor.md).").arg(quem, dataTexto);
    const qint64 dias = certificados::diasAte(fim);   // days of this computer's calendar, as the date shown
    if (dias > 30)
        return {};
    const QString quando = dias <= 0 ? QStringLiteral("hoje")
                           : dias == 1 ? QStringLiteral("amanhã")
                                       : QStringLiteral("daqui a %1 dias").arg(dias);
    return QStringLiteral("aviso: %1 vence em %2 (%3): troque-o antes disso, ou os clientes passam a recusar a "
                          "conexão (veja docs/servidor.md).").arg(quem, dataTexto, quando);
}

// The TLS context of HTTPS: the configured certificate (chain) and private key. *impressao gets the
// certificate's SHA-256 ("AB:CD:..."), *avisos a line for each certificate of the chain that has
// ended or ends in 30 days or fewer; nullptr, with erro saying why, when they cannot be used.
SSL_CTX* criaContextoTls(const Configuracao& cfg, QString& impressao, QStringList& avisos, QString& erro)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        erro = QStringLiteral("a conexão segura (HTTPS) não pôde ser preparada (%1).").arg(erroOpenSsl());
        return nullptr;
    }
    const auto falha = [&](const QString& texto) -> SSL_CTX* {
        erro = texto;
        ERR_clear_error();
        SSL_CTX_free(ctx);
        return nullptr;
    };
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_num_tickets(ctx, 0);   // clients make a new session on each connection
    bool senhaPedida = false;
    SSL_CTX_set_default_passwd_cb(ctx, semSenha);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, &senhaPedida);
    ERR_clear_error();
    const QByteArray certificado = QFile::encodeName(cfg.certificado);
    const QByteArray chave = QFile::encodeName(cfg.chavePrivada);
    const QString outraChave = QStringLiteral("a chave privada %1 não é a do certificado %2.").arg(cfg.chavePrivada, cfg.certificado);
    if (SSL_CTX_use_certificate_chain_file(ctx, certificado.constData()) != 1)
        return falha(QStringLiteral("não foi possível ler o certificado %1 (%2).").arg(cfg.certificado, erroOpenSsl()));
    senhaPedida = false;
    if (SSL_CTX_use_PrivateKey_file(ctx, chave.constData(), SSL_FILETYPE_PEM) != 1) {
        if (senhaPedida)
            return falha(QStringLiteral("a chave privada %1 está protegida por senha, e o servidor precisa de uma chave sem "
                                        "senha: grave-a sem a senha com \"openssl pkey -in %1 -out chave-sem-senha.pem\" "
                                        "e indique o novo arquivo em ChavePrivada.").arg(cfg.chavePrivada));
        if (ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH)
            return falha(outraChave);
        return falha(QStringLiteral("não foi possível ler a chave privada %1 (%2).").arg(cfg.chavePrivada, erroOpenSsl()));
    }
    if (SSL_CTX_check_private_key(ctx) != 1)
        return falha(outraChave);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    X509* x = SSL_CTX_get0_certificate(ctx);
    if (x && X509_digest(x, EVP_sha256(), md, &n) == 1)
        impressao = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex(':').toUpper());
    if (x) {
        if (const QString a = avisoValidade(x, cfg.certificado, true); !a.isEmpty())
            avisos << a;
        STACK_OF(X509)* cadeia = nullptr;
        if (SSL_CTX_get0_chain_certs(ctx, &cadeia) == 1 && cadeia) {
            for (int i = 0; i < sk_X509_num(cadeia); ++i)
                if (const QString a = avisoValidade(sk_X509_value(cadeia, i), cfg.certificado, false); !a.isEmpty())
                    avisos << a;
        }
    }
    return ctx;
}

} // namespace

int Servidor::prepara()
{
    if (!Senhas::inicializa()) {
        std::fprintf(stderr, "ServerVorrelo1: a biblioteca de criptografia não pôde ser iniciada.\n");
        return 1;
    }
    // Nothing on disk is touched before the port is ours and the database file locked; a start that
    // fails after that removes the database file it created.
    QString impressao, erroHttps;
    QStringList avisosHttps;
    SSL_CTX* tls = nullptr;
    if (m_config.https()) {
        tls = criaContextoTls(m_config, impressao, avisosHttps, erroHttps);
        if (!tls) {
            std::fprintf(stderr, "ServerVorrelo1: HTTPS: %s\n", erroHttps.toUtf8().constData());
            return 1;
        }
    }
    m_http->svr = std::make_unique<ServidorHttp>(
        ServidorHttp::Limites{std::max<size_t>(32, 4 * size_t(std::max(1u, std::thread::hardware_concurrency()))),
                              std::chrono::seconds(5), 2000},
        tls);
    auto& svr = *m_http->svr;
    // SO_REUSEADDR only: the library's default (SO_REUSEPORT) would let a second server share the port.
    svr.set_socket_options([](socket_t sock) {
        int sim = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    });
    const std::string endereco = m_config.endereco.toStdString();
    if (m_config.porta == 0) {
        m_porta = svr.bind_to_any_port(endereco);
        if (m_porta <= 0)
            m_porta = 0;
    } else {
        m_porta = svr.bind_to_port(endereco, m_config.porta) ? m_config.porta : 0;
    }
    if (m_porta != 0)
        svr.ampliaFilaDeEscuta();
    if (m_porta == 0) {
        std::fprintf(stderr, "ServerVorrelo1: não foi possível usar a porta %d em %s (outro servidor já está nela?).\n",
                     m_config.porta, endereco.c_str());
        return 2;
    }

    bool criado = false;
    {
        QString erro;
        int codigo = 1;
        m_http->fdTrava = travaArquivo(m_config.banco, criado, erro, codigo);
        if (m_http->fdTrava < 0) {
            std::fprintf(stderr, "ServerVorrelo1: %s.\n", erro.toUtf8().constData());
            return codigo;
        }
    }
    auto desfaz = [&] {
        m_banco.reset();
        if (criado) {
            for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
                QFile::remove(m_config.banco + QLatin1String(sufixo));
        }
    };
    try {
        m_banco = std::make_unique<Banco>(m_config.banco.toStdString());
        m_banco->abre();
        garanteUsuarioInicial(*m_banco, m_config);
        m_sessoes = std::make_unique<Sessoes>(*m_banco, m_config.sessaoHoras);
        m_sessoes->carrega();
        m_logins = std::make_unique<FilaLogins>(FilaLogins::Limites{Senhas::simultaneas});
        m_logins->conhece(EnderecosConhecidos::carrega(*m_banco));
        avisaSenhasPadrao(*m_banco, m_config);
        avisaLotesAcima(*m_banco);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ServerVorrelo1: não foi possível abrir o banco %s: %s\n",
                     m_config.banco.toUtf8().constData(), e.what());
        desfaz();
        return 1;
    }
    if (!arquivos::criaPasta(m_config.pastaBackup))
        std::fprintf(stderr, "ServerVorrelo1: aviso: a pasta de backup %s não pôde ser criada.\n",
                     m_config.pastaBackup.toUtf8().constData());

    registraTodos(m_eventos);
    configuraHttp();
    if (m_config.https()) {
        std::fprintf(stderr, "ServerVorrelo1: HTTPS com o certificado %s (SHA-256 %s).\n",
                     m_config.certificado.toUtf8().constData(), impressao.toUtf8().constData());
        for (const QString& aviso : avisosHttps)
            std::fprintf(stderr, "ServerVorrelo1: %s\n", aviso.toUtf8().constData());
    } else if (!enderecoLocal(m_config.endereco))
        std::fprintf(stderr, "ServerVorrelo1: aviso: servindo a rede (%s) sem HTTPS: senhas, sessões e dados passam por ela "
                             "sem criptografia; configure Certificado e ChavePrivada (veja docs/servidor.md).\n",
                     endereco.c_str());
    std::fprintf(stderr, "ServerVorrelo1: escutando em %s:%d (banco %s)\n", endereco.c_str(), m_porta,
                 m_config.banco.toUtf8().constData());
    return 0;
}

void Servidor::escuta()
{
    if (m_http->svr)
        m_http->svr->escuta();
}

// Also before escuta() began (SIGTERM right after start): it then returns at once.
void Servidor::para()
{
    if (m_http->svr)
        m_http->svr->para();
}

void Servidor::reiniciaAposRestauracao()
{
    // The restored file is a new one under the same name: the lock moves to it.
    {
        bool criado = false;
        QString erro;
        int codigo = 0;
        const int fd = travaArquivo(m_config.banco, criado, erro, codigo);
        if (fd >= 0) {
            ::close(m_http->fdTrava);
            m_http->fdTrava = fd;
        } else {
            std::fprintf(stderr, "ServerVorrelo1: aviso: %s.\n", erro.toUtf8().constData());
        }
    }
    garanteUsuarioInicial(*m_banco, m_config);
    m_banco->escrita([](Conexao& c) { c.executa("DELETE FROM T00_SESSAO"); });
    m_sessoes->encerraTodas();
    // The addresses the restored database knows join those the queue learned meanwhile.
    m_logins->conhece(EnderecosConhecidos::carrega(*m_banco));
}

// ------------------------------------------------------------------------------------------------
// HTTP

void Servidor::configuraHttp()
{
    auto& svr = *m_http->svr;
    {
        const QByteArray par = (m_config.usuarioHttp + QLatin1Char(':') + m_config.senhaHttp).toUtf8();
        m_http->autorizacaoEsperada = "Basic " + par.toBase64().toStdString();
    }
    svr.set_keep_alive_max_count(100000);
    svr.set_keep_alive_timeout(15);   // an idle kept-alive connection waits this long, holding no worker
    // Bodies and answers have no read or write time-out: no worker ever waits on a socket, and the
    // connection layer drops peers that do not keep up (ServidorHttp).
    svr.set_payload_max_length(size_t(m_config.limiteCorpoBytes));
    // Answers, built and waiting for their readers: room for the largest a query may give, at least.
    svr.defineMemoriaRespostas(std::max(size_t(256) << 20, size_t(m_config.consultaLimiteBytes) + (size_t(16) << 20)));

    // Every request starts its log line afresh, also one the library refuses before any handler runs.
    svr.aoIniciarPedido = [] { registroAtual = Registro{std::chrono::steady_clock::now(), ""}; };
    svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (const auto r = recusaDeAcesso(req.method, req.get_header_value("Authorization"), m_http->autorizacaoEsperada)) {
            for (const auto& [nome, valor] : r->cabecalhos)
                res.set_header(nome, valor);
            recusaSemCorpo(res, r->status, QString::fromStdString(r->texto));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.has_header("Content-Encoding")) {
            std::string cod = req.get_header_value("Content-Encoding");
            std::transform(cod.begin(), cod.end(), cod.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (cod != "gzip" && cod != "identity") {
                recusaSemCorpo(res, 415, QStringLiteral("Codificação do conteúdo não suportada (use gzip ou nenhuma)."));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // A body declared larger than the cap is refused before it is read.
        if (req.has_header("Content-Length")
            && req.get_header_value<uint64_t>("Content-Length") > uint64_t(limiteCorpoDe(req.path, m_config))) {
            recusaSemCorpo(res, 413, QString::fromUtf8(textoGrande));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // A request whose body is still coming is judged from its head first, so that nobody without the
    // transport credentials (or, but for a login, a session) makes the server gather a body. A login
    // needs no session; a login's or a password change's body is a name and passwords, held to
    // limiteCorpoDe before it is gathered.
    svr.admite = [this](const ServidorHttp::CabecalhoPedido& cabecalho) {
        ServidorHttp::Admissao a;
        const std::string alvo = cabecalho.alvo();
        if (auto r = recusaDeAcesso(cabecalho.metodo(), cabecalho.campo("Authorization"), m_http->autorizacaoEsperada)) {
            a.status = r->status;
            a.texto = std::move(r->texto);
            a.cabecalhos = std::move(r->cabecalhos);
        } else if (!ehLogin(alvo) && !m_sessoes->valida(cabecalho.campo(Envelope::cabecalhoSessao))) {
            a.status = 401;
            a.texto = textoSessao;
        } else {
            a.limiteCorpo = limiteCorpoDe(alvo, m_config);
        }
        return a;
    };

    svr.Post(R"(/[^/]+/[^/]+)", [this](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& leitor) { atende(req, res, leitor); });
    svr.Post(R"(.*)", [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader&) {
        recusaSemCorpo(res, 404, QStringLiteral("Caminho desconhecido: use /<objeto>/<evento>."));
    });

    svr.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (ServidorHttp::respostaAssumida())
            return;   // its line is written when its answer is (registraLinha)
        const std::string desfecho = !registroAtual.desfecho.empty() ? registroAtual.desfecho
                                     : res.status >= 400                ? "recusado"
                                                                        : "-";
        registraLinha(req.path, res.status, desfecho, registroAtual.inicio);
    });
    // Requests the connection layer refused itself (framing, size, the head's admission, a body that did not arrive).
    svr.aoRecusar = [](const std::string& alvo, int status, std::chrono::milliseconds ms) {
        registraPedido(alvo, status, "recusado", ms);
    };
}

void Servidor::registraLinha(const std::string& caminho, int status, const std::string& desfecho,
                             std::chrono::steady_clock::time_point inicio)
{
    registraPedido(caminho, status, desfecho,
                   std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio));
}

void Servidor::atende(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& leitor)
{
    // Route.
    QString nomeObjeto, nomeEvento;
    const DefObjetoEventos* objeto = nullptr;
    const DefEvento* evento = nullptr;
    if (Envelope::separaCaminho(QString::fromStdString(req.path), nomeObjeto, nomeEvento)) {
        objeto = Catalogo::porObjeto(nomeObjeto);
        if (objeto)
            evento = objeto->evento(nomeEvento);
    }
    if (!objeto) {
        recusaSemCorpo(res, 404, QStringLiteral("Objeto de eventos desconhecido."));
        return;
    }
    if (!evento) {
        recusaSemCorpo(res, 404, QStringLiteral("Evento desconhecido."));
        return;
    }

    // Body, with a running cap on the decompressed size; what a compressed one inflates to counts
    // against the memory bodies may take together.
    std::string corpo;
    bool grande = false, semMemoria = false;
    const size_t limite = limiteCorpoDe(req.path, m_config);
    const bool lido = leitor([&](const char* dados, size_t n) {
        if (corpo.size() + n > limite) {
            grande = true;
            return false;
        }
        if (!ServidorHttp::contaCorpoLido(corpo.size() + n)) {
            semMemoria = true;
            return false;
        }
        corpo.append(dados, n);
        return true;
    });
    if (grande || (!lido && res.status == 413)) {
        recusaSemCorpo(res, 413, QString::fromUtf8(textoGrande));
        return;
    }
    if (semMemoria) {
        recusaSemCorpo(res, 503, QString::fromUtf8(ServidorHttp::textoMemoriaCheia));
        return;
    }
    if (!lido) {
        recusaSemCorpo(res, 400, QStringLiteral("O corpo do pedido não pôde ser lido."));
        return;
    }

    // Session.
    const bool login = ehLogin(req.path);
    int usuario = 0;
    if (!login) {
        const auto u = m_sessoes->valida(req.get_header_value(Envelope::cabecalhoSessao));
        if (!u) {
            respondeTexto(res, 401, QString::fromUtf8(textoSessao));
            return;
        }
        usuario = *u;
    }

    // Parameters.
    QString motivo;
    const auto params = Envelope::leCorpoPedido(QByteArray::fromRawData(corpo.data(), qsizetype(corpo.size())), &motivo);
    if (!params) {
        respondeTexto(res, 400, QStringLiteral("Corpo do pedido inválido: %1").arg(motivo));
        return;
    }
    const QString erroParametros = Envelope::confereParametrosPedido(*evento, *params);
    if (!erroParametros.isEmpty()) {
        respondeTexto(res, 400, erroParametros);
        return;
    }

    const RegistroEventos::Entrada* entrada = m_eventos.busca(objeto->objeto, evento->nome);
    if (!entrada) {
        registroAtual.desfecho = "falha";
        res.set_content(Envelope::respostaFalha(QStringLiteral("Evento ainda não disponível.")).toStdString(),
                        Envelope::tipoConteudo);
        return;
    }

    // The maintenance gate.
    const auto espera = std::chrono::milliseconds(qint64(m_config.esperaManutencaoSegundos) * 1000);
    const bool exclusivo = entrada->acesso == Acesso::Exclusivo;
    if (!(exclusivo ? m_banco->portao().entraExclusivo(espera * 4) : m_banco->portao().entraCompartilhado(espera))) {
        respondeTexto(res, 503, QStringLiteral("O banco de dados está em manutenção (restauração ou reorganização). "
                                               "Tente novamente em instantes."));
        return;
    }
    struct Saida {
        Portao& p;
        bool ex;
        ~Saida() { ex ? p.saiExclusivo() : p.saiCompartilhado(); }
    } saida{m_banco->portao(), exclusivo};

    executa(*entrada, *objeto, *evento, *params, usuario, req, res);
}

void Servidor::executa(const RegistroEventos::Entrada& entrada, const DefObjetoEventos& objeto, const DefEvento& evento,
                       const QJsonObject& params, int usuario, const httplib::Request& req, httplib::Response& res)
{
    const bool aceitaGzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
    const bool local = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
    Contexto ctx(*this, objeto, evento, params, usuario);
    ctx.enderecoRemoto = req.remote_addr;
    ctx.tokenRecebido = req.get_header_value(Envelope::cabecalhoSessao);
    auto falha = [&](const QString& texto) {
        registroAtual.desfecho = "falha";
        res.set_content(Envelope::respostaFalha(texto).toStdString(), Envelope::tipoConteudo);
    };
    // A refusal goes in "Resposta" when the event has one, otherwise it is the event's failure; false
    // when it was answered as a failure.
    auto recusa = [&](const QString& texto) {
        if (!ctx.temParametroResposta(u"Resposta")) {
            falha(texto);
            return false;
        }
        ctx.resposta(texto);
        registroAtual.desfecho = "recusa";
        return true;
    };
    try {
        try {
            entrada.manipulador(ctx);
            registroAtual.desfecho = "ok";
        } catch (const Recusa& r) {
            if (!recusa(r.texto))
                return;
        } catch (const ErroVorrelo& e) {
            // A value of a table that does not read as its column's kind: the reader's own sentence
            // ("\"abc\" não é um valor válido para o campo ..."), as a refusal.
            if (!recusa(e.mensagem()))
                return;
        }
        ctx.devolveLeitura();
        respondeJson(res, ctx.corpoResposta(), aceitaGzip, local);
        if (!ctx.tokenSessao.empty())
            res.set_header(Envelope::cabecalhoSessao, ctx.tokenSessao);
    } catch (const FalhaRelatada& f) {
        falha(f.texto);
    } catch (const std::exception&) {
        const RespostaErro r = respostaDeErro(std::current_exception());
        registroAtual.desfecho = r.desfecho;
        respondeTexto(res, r.status, r.texto);
    }
}

Servidor::RespostaErro Servidor::respostaDeErro(std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const ErroHttp& e) {
        return {e.status, e.texto, "erro"};
    } catch (const ErroBanco& e) {
        const std::string desfecho = std::string("erro do banco: ") + e.what();
        const int primario = e.codigo() & 0xff;
        if (e.ocupado())
            return {503, QStringLiteral("O banco de dados está ocupado. Tente novamente em instantes."), desfecho};
        if (primario == SQLITE_FULL) {
            // SQLite answers a table whose numbering has run out as it answers a full disk.
            const QString tabela = tabelaSemNumeros(*m_banco);
            return {500,
                    tabela.isEmpty() ? QStringLiteral("O disco do servidor está cheio; nada foi gravado.")
                                     : QStringLiteral("Não há mais números livres para novos registros na tabela %1;"
                                                      " nada foi gravado.").arg(tabela),
                    desfecho};
        }
        if (primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN || primario == SQLITE_READONLY)
            return {500, QStringLiteral("Falha de acesso ao disco do servidor; nada foi gravado."), desfecho};
        return {500, QStringLiteral("Erro interno do servidor ao acessar o banco de dados."), desfecho};
    } catch (const std::exception& e) {
        return {500, QStringLiteral("Erro interno do servidor."), std::string("erro: ") + e.what()};
    } catch (...) {
        return {500, QStringLiteral("Erro interno do servidor."), "erro"};
    }
}

} // namespace servidor
