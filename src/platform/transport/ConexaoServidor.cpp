// The HTTP(S) client of the event transport: connection, TLS check of the server, bounded answers.
#include "ConexaoServidor.h"
#include "Envelope.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "cpp-httplib must be compiled with CPPHTTPLIB_OPENSSL_SUPPORT everywhere (its classes change shape with it)"
#endif
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <chrono>
#include <mutex>

namespace {

QString duracao(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 segundos").arg(ms / 1000);
    return QStringLiteral("%1 milissegundos").arg(ms);
}

// The request body as gzip (what cpp-httplib's own compression would send).
bool gzip(const QByteArray& dados, std::string& saida)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    saida.resize(deflateBound(&z, uLong(dados.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

// What the server's certificate must prove, and what the last handshake found. The check runs inside
// the handshake (OpenSSL's certificate callback); a refusal aborts it before the request is written.
struct Verificacao {
    bool comAutoridade = false;      // the chain must lead to the certificate or CA file (and name the host)
    QByteArray impressao;            // the pinned SHA-256 (empty: none)
    // The last handshake:
    bool recusado = false;
    int erroX509 = X509_V_OK;
    bool impressaoErrada = false;
    QByteArray impressaoRecebida;

    void limpa()
    {
        recusado = impressaoErrada = false;
        erroX509 = X509_V_OK;
        impressaoRecebida.clear();
    }
};

int confereCertificado(X509_STORE_CTX* loja, void* arg)
{
    Verificacao& v = *static_cast<Verificacao*>(arg);
    X509* folha = X509_STORE_CTX_get0_cert(loja);
    if (!folha) {
        v.recusado = true;
        v.erroX509 = X509_V_ERR_UNSPECIFIED;
        return 0;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (X509_digest(folha, EVP_sha256(), md, &n) == 1)
        v.impressaoRecebida = QByteArray(reinterpret_cast<const char*>(md), int(n));
    if (v.comAutoridade && X509_verify_cert(loja) != 1) {
        v.recusado = true;
        v.erroX509 = X509_STORE_CTX_get_error(loja);
        return 0;
    }
    if (!v.impressao.isEmpty() && v.impressaoRecebida != v.impressao) {
        v.recusado = true;
        v.impressaoErrada = true;
        X509_STORE_CTX_set_error(loja, X509_V_ERR_CERT_REJECTED);
        return 0;
    }
    return 1;
}

// Why the server's certificate was refused, in the user's words.
QString motivoRecusa(const Verificacao& v, const ConfigTransporte& c)
{
    if (v.impressaoErrada)
        return QStringLiteral("a impressão digital SHA-256 do certificado dele (%1) não é a indicada em ImpressaoDigitalHTTPS")
            .arg(ConexaoServidor::mostraImpressao(v.impressaoRecebida));
    switch (v.erroX509) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return QStringLiteral("o certificado dele não é o indicado em CertificadoHTTPS nem foi emitido pela autoridade indicada ali");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("o certificado dele não é do endereço %1").arg(c.host);
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("o certificado dele venceu");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("o certificado dele ainda não começou a valer (confira a data e a hora deste computador)");
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QStringLiteral("a assinatura do certificado dele não confere");
    default:
        break;
    }
    return QStringLiteral("o certificado dele foi recusado (%1)")
        .arg(QString::fromUtf8(X509_verify_cert_error_string(v.erroX509)));
}

} // namespace

struct ConexaoServidor::Estado {
    ConfigTransporte config;
    std::unique_ptr<httplib::ClientImpl> cliente;
    Verificacao verificacao;
    QElapsedTimer ociosa;   // since the last answer on a kept connection
    std::mutex mutex;
};

namespace {
// A kept connection idle this long is closed before the next event, well before the server's own
// keep-alive time-out (15 s) could close it under a request on its way.
constexpr qint64 kOciosaMaxMs = 10000;
}

ConexaoServidor::ConexaoServidor(const ConfigTransporte& c) : m(std::make_unique<Estado>())
{
    m->config = c;
    if (!c.https()) {
        m->cliente = std::make_unique<httplib::ClientImpl>(c.host.toStdString(), c.porta);
    } else {
        const auto nadaEnviado = [&](const QString& texto) {
            return ErroVorrelo(texto + QStringLiteral(" Nada foi enviado ao servidor %1.").arg(c.endereco()));
        };
        Verificacao& v = m->verificacao;
        if (!c.impressaoHttps.trimmed().isEmpty()) {
            v.impressao = leImpressao(c.impressaoHttps);
            if (v.impressao.isEmpty())
                throw nadaEnviado(QStringLiteral("A impressão digital indicada em ImpressaoDigitalHTTPS no Config1.ini não é "
                                                 "um SHA-256 (64 dígitos hexadecimais)."));
        }
        // Host names compare without regard to case; the settings keep them in capitals.
        const std::string host = c.host.trimmed().toLower().toStdString();
        auto ssl = std::make_unique<httplib::SSLClient>(host, c.porta);
        SSL_CTX* ctx = ssl->ssl_context();
        if (!ctx)
            throw nadaEnviado(QStringLiteral("Não foi possível preparar a conexão segura (HTTPS)."));
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        const QString arquivo = c.certificadoHttps.trimmed();
        if (!arquivo.isEmpty()) {
            if (!QFileInfo(arquivo).isFile())
                throw nadaEnviado(QStringLiteral("O arquivo de certificado \"%1\" indicado em CertificadoHTTPS no Config1.ini "
                                                 "não foi encontrado.").arg(arquivo));
            ERR_clear_error();
            if (SSL_CTX_load_verify_locations(ctx, QFile::encodeName(arquivo).constData(), nullptr) != 1) {
                ERR_clear_error();
                throw nadaEnviado(QStringLiteral("O arquivo \"%1\" indicado em CertificadoHTTPS no Config1.ini não pôde ser lido "
                                                 "ou não contém um certificado (PEM).").arg(arquivo));
            }
            X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
            unsigned char ip[16];
            if (inet_pton(AF_INET, host.c_str(), ip) == 1 || inet_pton(AF_INET6, host.c_str(), ip) == 1)
                X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
            else
                X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
            v.comAutoridade = true;
        }
        // The library's own check runs after the handshake and would reset the mode: this one replaces it.
        ssl->enable_server_certificate_verification(false);
        SSL_CTX_set_cert_verify_callback(ctx, confereCertificado, &v);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        m->cliente = std::move(ssl);
    }
    httplib::ClientImpl& k = *m->cliente;
    k.set_connection_timeout(std::chrono::milliseconds(c.tempoConexaoMs));
    k.set_read_timeout(std::chrono::milliseconds(c.tempoRequisicaoMs));
    k.set_write_timeout(std::chrono::milliseconds(c.tempoRequisicaoMs));
    k.set_basic_auth(c.usuario.toStdString(), c.senha.toStdString());
    k.set_compress(false);   // the body is compressed here, before it is handed over
    k.set_decompress(true);
    k.set_keep_alive(c.manterConexao);
    k.set_follow_location(false);
    k.set_tcp_nodelay(true);
}

ConexaoServidor::~ConexaoServidor() = default;

ConexaoServidor::Resposta ConexaoServidor::envia(const std::string& caminho, const QByteArray& dados,
                                                 const QByteArray& sessao, const QString& evento)
{
    std::lock_guard<std::mutex> trava(m->mutex);
    const ConfigTransporte& cfg = m->config;

    httplib::Request req;
    req.method = "POST";
    req.path = caminho;
    req.headers = {{"Accept-Encoding", "gzip"}, {"Content-Type", Envelope::tipoConteudo}};
    if (!sessao.isEmpty())
        req.headers.emplace(Envelope::cabecalhoSessao, sessao.toStdString());
    if (gzip(dados, req.body))
        req.headers.emplace("Content-Encoding", "gzip");
    else
        req.body.assign(dados.constData(), size_t(dados.size()));

    // The answer, through a running cap on its size after decompression.
    Resposta r;
    bool excedeu = false;
    const size_t limite = size_t(std::max<qint64>(0, cfg.limiteRespostaBytes));
    req.content_receiver = [&](const char* dados, size_t n, uint64_t, uint64_t) {
        if (r.corpo.size() + n > limite) {
            excedeu = true;
            return false;
        }
        r.corpo.append(dados, n);
        return true;
    };

    if (cfg.manterConexao && m->ociosa.isValid() && m->ociosa.elapsed() > kOciosaMaxMs)
        m->cliente->stop();
    m->verificacao.limpa();
    httplib::Response res;
    httplib::Error e = httplib::Error::Success;
    QElapsedTimer relogio;
    relogio.start();
    const bool ok = m->cliente->send(req, res, e);
    const qint64 decorrido = relogio.elapsed();
    m->ociosa.start();

    if (excedeu)
        throw ErroVorrelo(QStringLiteral("A resposta do servidor %1 ao evento \"%2\" passou do limite de %3 MB e foi descartada.")
                              .arg(cfg.endereco(), evento).arg(cfg.limiteRespostaBytes >> 20));
    if (!ok) {
        switch (e) {
        case httplib::Error::Connection:
            if (decorrido + 50 >= cfg.tempoConexaoMs)
                break;   // the connection time-out: told below
            throw ErroVorrelo(QStringLiteral("Não foi possível conectar ao servidor %1.").arg(cfg.endereco()));
        case httplib::Error::ConnectionTimeout:
            break;
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLServerVerification:
            if (m->verificacao.recusado)
                throw ErroVorrelo(QStringLiteral("O servidor %1 não passou na verificação da conexão segura (HTTPS): %2. "
                                                 "Nada foi enviado a ele.")
                                      .arg(cfg.endereco(), motivoRecusa(m->verificacao, cfg)));
            if (decorrido + 50 >= cfg.tempoConexaoMs)
                break;
            throw ErroVorrelo(QStringLiteral("Não foi possível estabelecer a conexão segura (HTTPS) com o servidor %1: "
                                             "confira se ele usa HTTPS (certificado configurado) nessa porta. "
                                             "Nada foi enviado a ele.").arg(cfg.endereco()));
        case httplib::Error::Read:
        case httplib::Error::Write:
            if (decorrido + 50 >= cfg.tempoRequisicaoMs)
                throw ErroVorrelo(QStringLiteral("Tempo de espera esgotado: o servidor %1 não respondeu ao evento \"%2\" em %3.")
                                      .arg(cfg.endereco(), evento, duracao(cfg.tempoRequisicaoMs)));
            throw ErroVorrelo(QStringLiteral("A conexão com o servidor %1 foi interrompida durante o evento \"%2\".")
                                  .arg(cfg.endereco(), evento));
        case httplib::Error::Compression:
            throw ErroVorrelo(QStringLiteral("Falha de compressão na comunicação com o servidor %1.").arg(cfg.endereco()));
        default:
            throw ErroVorrelo(QStringLiteral("Falha de comunicação com o servidor %1 (%2).")
                                  .arg(cfg.endereco(), QString::fromStdString(httplib::to_string(e))));
        }
        throw ErroVorrelo(QStringLiteral("Tempo de conexão esgotado: o servidor %1 não atendeu em %2.")
                              .arg(cfg.endereco(), duracao(cfg.tempoConexaoMs)));
    }
    r.status = res.status;
    r.tipoConteudo = res.get_header_value("Content-Type");
    r.sessao = res.get_header_value(Envelope::cabecalhoSessao);
    return r;
}

QByteArray ConexaoServidor::leImpressao(const QString& texto)
{
    QString t = texto.trimmed();
    const qsizetype igual = t.indexOf(QLatin1Char('='));
    if (igual >= 0)
        t = t.mid(igual + 1);
    QByteArray hex;
    for (QChar ch : t) {
        if (ch == QLatin1Char(':') || ch.isSpace())
            continue;
        if (ch.unicode() > 127 || !isxdigit(ch.unicode()))
            return {};
        hex.append(char(ch.unicode()));
    }
    if (hex.size() != 64)
        return {};
    return QByteArray::fromHex(hex);
}

QString ConexaoServidor::mostraImpressao(const QByteArray& impressao)
{
    return QString::fromLatin1(impressao.toHex(':').toUpper());
}
