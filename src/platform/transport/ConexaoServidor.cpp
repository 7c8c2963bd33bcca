// The HTTP(S) client of the event transport: connection, TLS check of the server, bounded answers.
#include "ConexaoServidor.h"
#include "Certificados.h"
#include "Envelope.h"
#include "Sondagem.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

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
#include <netdb.h>
#include <sys/socket.h>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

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

// Whether this computer cannot tell what address the host name stands for (an address written as
// such always passes).
bool nomeDesconhecido(const QString& host)
{
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const int e = getaddrinfo(host.trimmed().toStdString().c_str(), nullptr, &dicas, &enderecos);
    if (enderecos)
        freeaddrinfo(enderecos);
    return e == EAI_NONAME || e == EAI_FAIL || e == EAI_AGAIN
#ifdef EAI_NODATA
           || e == EAI_NODATA
#endif
        ;
}

// What the server's certificate must prove, and what the last handshake found. The check runs inside
// the handshake (OpenSSL's certificate callback); a refusal aborts it before the request is written.
struct Verificacao {
    // The chain must end at a certificate of the certificate or CA file (the server's own certificate
    // or any authority on its chain), and the server's certificate must name the host.
    bool comAutoridade = false;
    QByteArray impressao;            // the pinned SHA-256 (empty: none)
    // The last handshake:
    bool recusado = false;
    bool impressaoErrada = false;
    QByteArray impressaoRecebida;
    struct Falha {
        int erro = X509_V_OK;
        int profundidade = 0;        // 0: the server's own certificate; 1 up: the authorities above it
        QString sujeito;             // common name of the certificate concerned
        QString emissor;             // common name of its issuer
        QDate inicio, fim;           // its validity
        QStringList nomes;           // the server's certificate's names and addresses (subjectAltName)
    };
    std::vector<Falha> falhas;       // every fault the chain check found, in the order found
    // An authority that the server's chain names as an issuer and the file holds under that same name
    // but with another key (a forgery that copies the names, or a new key): its common name.
    QString homonima;

    void limpa()
    {
        recusado = impressaoErrada = false;
        impressaoRecebida.clear();
        falhas.clear();
        homonima.clear();
    }
};

// The DNS names and IP addresses a certificate is for (its subjectAltName).
QStringList nomesDe(X509* x)
{
    QStringList r;
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes)
        return r;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
        if (g->type == GEN_DNS) {
            const ASN1_STRING* s = g->d.dNSName;
            r << QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
        } else if (g->type == GEN_IPADD) {
            const ASN1_OCTET_STRING* s = g->d.iPAddress;
            char texto[INET6_ADDRSTRLEN] = {};
            const int familia = ASN1_STRING_length(s) == 4 ? AF_INET : ASN1_STRING_length(s) == 16 ? AF_INET6 : 0;
            if (familia && inet_ntop(familia, ASN1_STRING_get0_data(s), texto, sizeof texto))
                r << QString::fromLatin1(texto);
        }
    }
    GENERAL_NAMES_free(nomes);
    return r;
}

// The chain check of the handshake being verified (set around X509_verify_cert on this thread).
thread_local Verificacao* verificacaoAtual = nullptr;

// Notes every fault of the chain and lets the check go on, so that the refusal can say all that is
// wrong (the certificate is refused when any fault was noted).
int anotaFalha(int ok, X509_STORE_CTX* loja)
{
    if (ok || !verificacaoAtual)
        return ok;
    Verificacao::Falha f;
    f.erro = X509_STORE_CTX_get_error(loja);
    f.profundidade = X509_STORE_CTX_get_error_depth(loja);
    X509* x = X509_STORE_CTX_get_current_cert(loja);
    if (!x)
        x = X509_STORE_CTX_get0_cert(loja);
    if (x) {
        f.sujeito = certificados::nomeComum(X509_get_subject_name(x));
        f.emissor = certificados::nomeComum(X509_get_issuer_name(x));
        f.inicio = certificados::data(X509_get0_notBefore(x));
        f.fim = certificados::data(X509_get0_notAfter(x));
    }
    if (X509* folha = X509_STORE_CTX_get0_cert(loja))
        f.nomes = nomesDe(folha);
    verificacaoAtual->falhas.push_back(std::move(f));
    return 1;
}

// Going up the chain the server sent, the first issuer it names that the file holds by that name
// while no certificate of that name in the file signed it; empty when there is none.
QString autoridadeHomonima(X509_STORE_CTX* loja)
{
    std::vector<X509*> enviados{X509_STORE_CTX_get0_cert(loja)};
    if (STACK_OF(X509)* resto = X509_STORE_CTX_get0_untrusted(loja))
        for (int i = 0; i < sk_X509_num(resto); ++i)
            enviados.push_back(sk_X509_value(resto, i));
    for (X509* x : enviados) {
        const X509_NAME* emissor = x ? X509_get_issuer_name(x) : nullptr;
        STACK_OF(X509)* doArquivo = emissor ? X509_STORE_CTX_get1_certs(loja, emissor) : nullptr;
        bool homonima = doArquivo && sk_X509_num(doArquivo) > 0;
        for (int i = 0; homonima && i < sk_X509_num(doArquivo); ++i) {
            X509* a = sk_X509_value(doArquivo, i);
            if (X509_verify(x, X509_get0_pubkey(a)) == 1)
                homonima = false;   // it did sign it: the fault is elsewhere
        }
        sk_X509_pop_free(doArquivo, X509_free);
        if (homonima)
            return certificados::nomeComum(emissor);
    }
    return {};
}

int confereCertificado(X509_STORE_CTX* loja, void* arg)
{
    Verificacao& v = *static_cast<Verificacao*>(arg);
    X509* folha = X509_STORE_CTX_get0_cert(loja);
    if (!folha) {
        v.recusado = true;
        v.falhas.push_back({X509_V_ERR_UNSPECIFIED});
        return 0;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (X509_digest(folha, EVP_sha256(), md, &n) == 1)
        v.impressaoRecebida = QByteArray(reinterpret_cast<const char*>(md), int(n));
    if (v.comAutoridade) {
        verificacaoAtual = &v;
        X509_STORE_CTX_set_verify_cb(loja, anotaFalha);
        const int ok = X509_verify_cert(loja);
        verificacaoAtual = nullptr;
        if (ok != 1 || !v.falhas.empty()) {
            if (v.falhas.empty())
                v.falhas.push_back({X509_STORE_CTX_get_error(loja)});
            v.homonima = autoridadeHomonima(loja);
            v.recusado = true;
            X509_STORE_CTX_set_error(loja, v.falhas.front().erro == X509_V_OK ? X509_V_ERR_UNSPECIFIED : v.falhas.front().erro);
            return 0;
        }
    }
    if (!v.impressao.isEmpty() && v.impressaoRecebida != v.impressao) {
        v.recusado = true;
        v.impressaoErrada = true;
        X509_STORE_CTX_set_error(loja, X509_V_ERR_CERT_REJECTED);
        return 0;
    }
    return 1;
}

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("?");
}

// Why the server's certificate was refused, in the user's words: when the chain does not lead to
// what CertificadoHTTPS names, that alone; otherwise each thing found wrong (name, dates, ...).
QString motivoRecusa(const Verificacao& v, const ConfigTransporte& c)
{
    if (v.impressaoErrada)
        return QStringLiteral("a impressão digital SHA-256 do certificado dele (%1) não é a indicada em ImpressaoDigitalHTTPS")
            .arg(ConexaoServidor::mostraImpressao(v.impressaoRecebida));
    const auto quem = [](const Verificacao::Falha& f) {
        if (f.profundidade == 0)
            return QStringLiteral("o certificado dele");
        return f.sujeito.isEmpty() ? QStringLiteral("o certificado de uma autoridade da cadeia dele")
                                   : QStringLiteral("o certificado da autoridade \"%1\", da cadeia dele,").arg(f.sujeito);
    };
    // The chain does not reach the file: nothing else matters.
    const QString naoIndicado = QStringLiteral("o certificado dele não é o indicado em CertificadoHTTPS nem foi emitido por "
                                               "uma autoridade indicada ali");
    const auto entreAspas = [](const QString& nome) { return QStringLiteral("\"%1\"").arg(nome); };
    // ... with the authority the chain comes from, when it has a name; or, when the chain names an
    // authority of the file that did not sign it, that one: same name, another key.
    const auto naoIndicadoVindoDe = [&](const QString& autoridade) {
        if (!v.homonima.isEmpty())
            return naoIndicado + QStringLiteral(" (ele diz vir da autoridade %1: o arquivo tem uma autoridade com esse "
                                                "nome, mas com outra chave)").arg(entreAspas(v.homonima));
        return autoridade.isEmpty() ? naoIndicado
                                    : naoIndicado + QStringLiteral(" (ele vem da autoridade %1, que não está no arquivo)")
                                                        .arg(entreAspas(autoridade));
    };
    for (const Verificacao::Falha& f : v.falhas) {
        switch (f.erro) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_CERT_UNTRUSTED:
            return naoIndicado;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return naoIndicadoVindoDe(f.emissor);   // the issuer of the last certificate the server sent
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return naoIndicadoVindoDe(f.sujeito);   // the root the server sent itself
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
            return QStringLiteral("%1 não foi emitido pela autoridade %2 indicada em CertificadoHTTPS (a assinatura não confere)")
                .arg(f.profundidade == 0 ? QStringLiteral("o certificado dele") : QStringLiteral("o certificado da autoridade %1").arg(entreAspas(f.sujeito)),
                     entreAspas(f.emissor));
        default:
            break;
        }
    }
    QStringList motivos;
    for (const Verificacao::Falha& f : v.falhas) {
        QString m;
        switch (f.erro) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            m = f.nomes.isEmpty() ? QStringLiteral("o certificado dele não é do endereço %1 (não traz nenhum nome nem endereço)").arg(c.host)
                                  : QStringLiteral("o certificado dele não é do endereço %1 (é de %2)").arg(c.host, f.nomes.join(QStringLiteral(", ")));
            break;
        case X509_V_ERR_CERT_HAS_EXPIRED:
            m = QStringLiteral("%1 venceu em %2").arg(quem(f), data(f.fim));
            break;
        case X509_V_ERR_CERT_NOT_YET_VALID:
            m = QStringLiteral("%1 só começa a valer em %2 (confira a data e a hora deste computador)").arg(quem(f), data(f.inicio));
            break;
        case X509_V_ERR_INVALID_CA:
            m = QStringLiteral("%1 não é de uma autoridade certificadora").arg(quem(f));
            break;
        case X509_V_ERR_INVALID_PURPOSE:
            m = QStringLiteral("%1 não serve para um servidor").arg(quem(f));
            break;
        default:
            m = QStringLiteral("%1 foi recusado (%2)").arg(quem(f), QString::fromUtf8(X509_verify_cert_error_string(f.erro)));
            break;
        }
        if (!motivos.contains(m))
            motivos << m;
    }
    if (motivos.isEmpty())
        return QStringLiteral("o certificado dele foi recusado");
    return motivos.join(QStringLiteral("; "));
}

} // namespace

struct ConexaoServidor::Estado {
    ConfigTransporte config;
    std::unique_ptr<httplib::ClientImpl> cliente;
    Verificacao verificacao;
    QElapsedTimer ociosa;   // since the last answer on a kept connection
    std::mutex mutex;
    // Closes the kept connection after config.tempoOciosoMs without an event. It lives in the thread that
    // made the connection and exists only when that thread runs an event loop; the idle time is also
    // checked before each event, which covers a thread without one (or a loop held up meanwhile).
    QTimer* relogioOcioso = nullptr;

    void fechaSeOciosa()
    {
        std::unique_lock<std::mutex> trava(mutex, std::try_to_lock);
        if (!trava.owns_lock())
            return;   // an event is on its way; its end starts the count again
        const qint64 maximo = config.tempoOciosoMs;
        if (ociosa.isValid() && ociosa.elapsed() >= maximo - std::min<qint64>(50, maximo / 10)) {
            cliente->stop();
            ociosa.invalidate();
        } else if (ociosa.isValid() && relogioOcioso) {
            relogioOcioso->start(int(std::max<qint64>(1, maximo - ociosa.elapsed())));
        }
    }
    // After each event: count the idle time from now.
    void contaOciosidade()
    {
        ociosa.start();
        if (!relogioOcioso)
            return;
        if (QThread::currentThread() == relogioOcioso->thread())
            relogioOcioso->start(config.tempoOciosoMs);
        else
            QMetaObject::invokeMethod(relogioOcioso, [t = relogioOcioso, ms = config.tempoOciosoMs] { t->start(ms); },
                                      Qt::QueuedConnection);
    }
    ~Estado()
    {
        if (!relogioOcioso)
            return;
        QObject::disconnect(relogioOcioso, nullptr, nullptr, nullptr);
        if (QThread::currentThread() == relogioOcioso->thread())
            delete relogioOcioso;
        else
            relogioOcioso->deleteLater();
    }
};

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
            // Every certificate of the file is a trust anchor: the server's own certificate, its
            // intermediate authority or the root all do.
            X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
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
    if (c.manterConexao && QCoreApplication::instance() && QAbstractEventDispatcher::instance(QThread::currentThread())) {
        m->relogioOcioso = new QTimer;
        m->relogioOcioso->setSingleShot(true);
        m->relogioOcioso->setTimerType(Qt::PreciseTimer);
        Estado* e = m.get();
        QObject::connect(m->relogioOcioso, &QTimer::timeout, m->relogioOcioso, [e] { e->fechaSeOciosa(); });
    }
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

    // The answer, through a running cap on its size after decompression, into one buffer that never
    // grows past the cap: while it doubles, the old and the new copy together stay under the cap,
    // and the last step goes straight to the cap. Past the cap the reading stops and the connection
    // is dropped (the library closes it after a cancelled answer).
    Resposta r;
    bool excedeu = false;
    const size_t limite = size_t(std::max<qint64>(0, cfg.limiteRespostaBytes));
    req.content_receiver = [&](const char* dados, size_t n, uint64_t, uint64_t) {
        const size_t tamanho = r.corpo.size() + n;
        if (tamanho > limite) {
            excedeu = true;
            return false;
        }
        if (tamanho > r.corpo.capacity()) {
            size_t nova = std::max(tamanho, std::max<size_t>(r.corpo.capacity() * 2, 16 * 1024));
            if (nova > limite / 2)
                nova = limite;
            r.corpo.reserve(nova);
        }
        r.corpo.append(dados, n);
        return true;
    };

    if (cfg.manterConexao && m->ociosa.isValid() && m->ociosa.elapsed() >= cfg.tempoOciosoMs)
        m->cliente->stop();
    m->verificacao.limpa();
    httplib::Response res;
    httplib::Error e = httplib::Error::Success;
    QElapsedTimer relogio;
    relogio.start();
    const bool ok = m->cliente->send(req, res, e);
    const qint64 decorrido = relogio.elapsed();
    if (cfg.manterConexao)
        m->contaOciosidade();

    if (excedeu)
        throw ErroVorrelo(QStringLiteral("A resposta do servidor %1 ao evento \"%2\" passou do limite de %3 MB e foi descartada.")
                              .arg(cfg.endereco(), evento).arg(cfg.limiteRespostaBytes >> 20));
    if (!ok) {
        // A connection that failed on the host's name is told apart from a stopped server.
        if (e == httplib::Error::Connection && nomeDesconhecido(cfg.host))
            throw ErroVorrelo(QStringLiteral("O nome do servidor \"%1\" não foi encontrado: este computador não sabe a que "
                                             "endereço ele corresponde. Confira o Host no Config1.ini; o nome precisa ser "
                                             "conhecido aqui, pelo DNS ou por uma linha em /etc/hosts, ou use o endereço IP "
                                             "do servidor.").arg(cfg.host.trimmed()));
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
            // Over plain HTTP, a peer that is not the server module is told as such (one short look at it).
            if (!cfg.https())
                if (const QString outro = ConexaoServidor::quemAtende(cfg); !outro.isEmpty())
                    throw ErroVorrelo(outro);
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

QString ConexaoServidor::mensagemOutroPrograma(const ConfigTransporte& c, bool paginaWeb)
{
    return paginaWeb ? QStringLiteral("O programa que atende em %1 não é o servidor do Vorrelo: ele respondeu com uma página da "
                                      "web. Confira o Host e a Porta no Config1.ini.").arg(c.endereco())
                     : QStringLiteral("O programa que atende em %1 não é o servidor do Vorrelo: a resposta dele não é a de um "
                                      "servidor HTTP. Confira o Host e a Porta no Config1.ini.").arg(c.endereco());
}

QString ConexaoServidor::quemAtende(const ConfigTransporte& c)
{
    const sondagem::Resultado r = sondagem::sonda(c.host, c.porta, std::clamp(c.tempoConexaoMs, 500, 1500));
    switch (r.par) {
    case sondagem::Par::Https:
        return QStringLiteral("O servidor %1 usa conexão segura (HTTPS), e este computador está configurado para falar com "
                              "ele sem ela: indique o certificado dele em CertificadoHTTPS (ou a impressão digital em "
                              "ImpressaoDigitalHTTPS) no Config1.ini (veja docs/servidor.md).").arg(c.endereco());
    case sondagem::Par::PaginaWeb:
        return mensagemOutroPrograma(c, true);
    case sondagem::Par::NaoHttp:
        return mensagemOutroPrograma(c, false);
    default:
        return {};
    }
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
