/*
 * Checks an HTTP(S) update source and installs a signed package. verifica downloads the
 * information file through baixaInfo, parses it with LeInfo, reads the configured key with LeChave
 * and checks the Ed25519 signature over MensagemAssinada. Only a newer verified version sets
 * m_verificada, and instala requires it. instala then downloads the package while hashing it,
 * compares that digest with the signed one, unpacks the package with tar into a staging folder and
 * renames each file into the program folder, recording the installed version. Interrupcao lets
 * another thread stop the httplib client, and VerificacaoEmSegundoPlano runs verifica on a
 * detached thread counted by Pendentes, under a timer deadline.
 */
#include "AtualizacaoCliente.h"

#include "shell/ArquivoIni.h"
#include "shell/DataModu.h"
#include "shell/Programa.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// 64 * 1024 = 65536 bytes; an information file whose body passes this stops the transfer, and
// baixaInfo answers NaoVerificada.
const qint64 kLimiteInfo = 64 * 1024;

// The function-local static runs sodium_init once, with thread-safe initialisation; every later
// call reuses that result, and a negative result makes AssinaturaValida reject everything.
bool iniciaSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The two halves httplib needs: the base given to httplib::Client and the path given to Get.
struct Endereco {
    std::string base;       // "http://host:port"
    std::string caminho;    // "/path?query"
};

bool separaUrl(const QUrl& url, Endereco& e)
{
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) || url.host().isEmpty())
        return false;
    const int porta = url.port(esquema == QLatin1String("https") ? 443 : 80);
    QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 host contains colons and must be bracketed in the base, so "::1" becomes "[::1]".
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    e.base = (esquema + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(porta)).toStdString();
    QString caminho = url.path(QUrl::FullyEncoded);
    // An empty path becomes "/" so that the request always names a path.
    if (caminho.isEmpty())
        caminho = QStringLiteral("/");
    if (url.hasQuery())
        caminho += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    e.caminho = caminho.toStdString();
    return true;
}

// The outcome of one GET.
struct Baixado {
    // Set either by the response handler or by a result, this separates "the server answered with
    // something other than 200" from a network failure.
    bool conectou = false;   // an HTTP answer came
    int status = 0;
    bool excedeu = false;    // the body passed the limit
    bool falhaGravar = false;
    QString erro;
};

// GET of `url`; the body goes to `receptor` (false stops the transfer) while it stays under `limite`.
Baixado baixa(const QUrl& url, const VerificadorAtualizacao::Config& c, qint64 limite,
              const std::function<bool(const char*, size_t)>& receptor)
{
    // Each call builds its own client, so nothing is shared between the information download and
    // the package download.
    Baixado r;
    Endereco e;
    if (!separaUrl(url, e)) {
        r.erro = QStringLiteral("endereço inválido");
        return r;
    }
    httplib::Client cliente(e.base);
    if (!cliente.is_valid()) {
        r.erro = QStringLiteral("endereço inválido");
        return r;
    }
    // Milliseconds are split into seconds and microseconds: 10000 ms gives (10, 0), and 1500 ms
    // gives (1, 500000).
    cliente.set_connection_timeout(c.tempoConexaoMs / 1000, (c.tempoConexaoMs % 1000) * 1000);
    cliente.set_read_timeout(c.tempoLeituraMs / 1000, (c.tempoLeituraMs % 1000) * 1000);
    cliente.set_follow_location(true);
    // The stop is registered before Get, so an interrompe() during the transfer calls
    // cliente.stop(). If the check was already interrupted, registra refuses and no connection is
    // attempted.
    if (c.interrupcao && !c.interrupcao->registra([&cliente] { cliente.stop(); })) {
        r.erro = QStringLiteral("verificação interrompida");
        return r;
    }
    qint64 recebidos = 0;
    const httplib::Result res = cliente.Get(
        e.caminho,
        [&](const httplib::Response& resposta) {
            // The status is seen before any body. Returning false for anything but 200 means that
            // error pages never reach the receptor or count as content.
            r.conectou = true;
            r.status = resposta.status;
            return resposta.status == 200;
        },
        [&](const char* dados, size_t tamanho) {
            // The running total is checked before the receptor, so the chunk that crosses the
            // limit is dropped whole and nothing past the limit is stored.
            recebidos += qint64(tamanho);
            if (recebidos > limite) {
                r.excedeu = true;
                return false;
            }
            if (!receptor(dados, tamanho)) {
                r.falhaGravar = true;
                return false;
            }
            return true;
        });
    // The stop captures the local client by reference, so it must be removed before the client is
    // destroyed at return.
    if (c.interrupcao)
        c.interrupcao->desregistra();
    if (res) {
        r.conectou = true;
        r.status = res->status;
    } else if (!r.conectou) {
        r.erro = QString::fromStdString(httplib::to_string(res.error()));
    }
    return r;
}

// Accepts digits and a-f in either case. An empty string passes, so callers check the length
// first.
bool ehHex(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

// Removes a folder and everything in it (without following links).
void removePasta(const QString& pasta)
{
    // The symlink test keeps a link standing in the folder's place from being followed into its
    // target.
    if (QFileInfo(pasta).isDir() && !QFileInfo(pasta).isSymLink())
        QDir(pasta).removeRecursively();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Interruption

void Interrupcao::interrompe()
{
    // The flag is set before the stop runs, so any later registra fails. Holding the lock while
    // the stop runs keeps registra and desregistra from swapping m_para meanwhile.
    std::lock_guard<std::mutex> trava(m_trava);
    m_interrompida = true;
    if (m_para)
        m_para();
}

bool Interrupcao::registra(std::function<void()> para)
{
    std::lock_guard<std::mutex> trava(m_trava);
    if (m_interrompida)
        return false;
    m_para = std::move(para);
    return true;
}

void Interrupcao::desregistra()
{
    std::lock_guard<std::mutex> trava(m_trava);
    // m_interrompida is never reset, so once interrupted, an Interrupcao refuses every later
    // transfer.
    m_para = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Format

QByteArray VerificadorAtualizacao::MensagemAssinada(int versao, const QString& pacote, const QByteArray& sha256)
{
    // These are the exact bytes that are signed. Versao 28 and Pacote a.tar.gz give "Vorrelo1
    // atualizacao\nVersao=28\nPacote=a.tar.gz\nSHA256=" followed by 64 lowercase hex digits and a
    // newline, because toHex writes lowercase.
    return QByteArrayLiteral("Vorrelo1 atualizacao\nVersao=") + QByteArray::number(versao) + "\nPacote="
           + pacote.toUtf8() + "\nSHA256=" + sha256.toHex() + "\n";
}

bool VerificadorAtualizacao::NomePacoteValido(const QString& nome)
{
    // Besides rejecting empty names, names over 120 characters, a leading dot and any "..", the
    // loop allows only ASCII letters, digits, '.', '-' and '_'. No separator can appear, so the
    // name stays a single component both in the URL resolution and under the work folder.
    if (nome.isEmpty() || nome.size() > 120 || nome.startsWith(QLatin1Char('.')) || nome.contains(QLatin1String("..")))
        return false;
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('_'))
            return false;
    return true;
}

// The file is parsed into a local Info that is copied to info only at the end, so on failure the
// caller's Info is left untouched.
bool VerificadorAtualizacao::LeInfo(const QByteArray& texto, Info& info, QString* erro)
{
    auto falha = [erro](const QString& m) {
        if (erro)
            *erro = m;
        return false;
    };
    Info r;
    bool temVersao = false;
    const QList<QByteArray> linhas = texto.split('\n');
    for (QByteArray bruta : linhas) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        // Blank lines, ';' and '#' comments and section headers are skipped, so "[Atualizacao]" is
        // ignored and keys from any section count.
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))
            || linha.startsWith(QLatin1Char('[')))
            continue;
        const int igual = linha.indexOf(QLatin1Char('='));
        // A line with no '=' or with '=' first (an empty key) fails the whole file.
        if (igual <= 0)
            return falha(QStringLiteral("linha inválida: %1").arg(linha.left(40)));
        // Keys are matched case-insensitively; unknown keys are ignored and a repeated key
        // overwrites the earlier value.
        const QString chave = linha.left(igual).trimmed().toLower();
        const QString valor = linha.mid(igual + 1).trimmed();
        if (chave == QLatin1String("versao")) {
            bool ok = false;
            r.versao = valor.toInt(&ok);
            if (!ok || r.versao <= 0)
                return falha(QStringLiteral("versão inválida"));
            temVersao = true;
        } else if (chave == QLatin1String("pacote")) {
            if (!NomePacoteValido(valor))
                return falha(QStringLiteral("nome de pacote inválido"));
            r.pacote = valor;
        } else if (chave == QLatin1String("sha256")) {
            // Exactly 64 hex digits decode to the 32 bytes that the final check expects.
            if (valor.size() != 64 || !ehHex(valor))
                return falha(QStringLiteral("SHA-256 inválido"));
            r.sha256 = QByteArray::fromHex(valor.toLatin1());
        } else if (chave == QLatin1String("assinatura")) {
            // Strict base64 decoding; the result must be exactly crypto_sign_BYTES (64) long.
            const auto dec = QByteArray::fromBase64Encoding(valor.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!dec || dec.decoded.size() != qsizetype(crypto_sign_BYTES))
                return falha(QStringLiteral("assinatura inválida"));
            r.assinatura = dec.decoded;
        }
    }
    // All four fields are required; a file missing any of them is rejected even if each line
    // parsed.
    if (!temVersao || r.pacote.isEmpty() || r.sha256.size() != 32 || r.assinatura.isEmpty())
        return falha(QStringLiteral("informações incompletas"));
    info = r;
    return true;
}

// 64 hex digits are tried first, then strict base64 that must decode to crypto_sign_PUBLICKEYBYTES
// (32). Anything else returns empty, which verifica reports as an unconfigured key.
QByteArray VerificadorAtualizacao::LeChave(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() == 64 && ehHex(t))
        return QByteArray::fromHex(t.toLatin1());
    const auto dec = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (dec && dec.decoded.size() == qsizetype(crypto_sign_PUBLICKEYBYTES))
        return dec.decoded;
    return {};
}

// The message is rebuilt from the parsed fields, so a signature verifies only if the version, the
// package name and the digest are exactly those that were signed; libsodium returns 0 on success.
bool VerificadorAtualizacao::AssinaturaValida(const Info& info, const QByteArray& chave)
{
    if (!iniciaSodium() || chave.size() != qsizetype(crypto_sign_PUBLICKEYBYTES)
        || info.assinatura.size() != qsizetype(crypto_sign_BYTES))
        return false;
    const QByteArray mensagem = MensagemAssinada(info.versao, info.pacote, info.sha256);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(info.assinatura.constData()),
                                       reinterpret_cast<const unsigned char*>(mensagem.constData()),
                                       quint64(mensagem.size()),
                                       reinterpret_cast<const unsigned char*>(chave.constData()))
           == 0;
}

// ---------------------------------------------------------------------------------------------
// Checking and installing

VerificadorAtualizacao::Config VerificadorAtualizacao::ConfigDoPrograma()
{
    // DM's folder is used when DM exists and the folder is not empty, otherwise Programa::pasta().
    // Missing keys read as empty, which later means SemFonte or an unconfigured key.
    Config c;
    c.pasta = DM ? DM->vPasta : Programa::pasta();
    if (c.pasta.isEmpty())
        c.pasta = Programa::pasta();
    const ArquivoIni ini(DM ? DM->ArquivoConfig() : c.pasta + QStringLiteral("Config1.ini"));
    c.fonte = ini.leTexto(QStringLiteral("INDICE"), QStringLiteral("FonteAtualizacao"), QString());
    c.chavePublica = ini.leTexto(QStringLiteral("INDICE"), QStringLiteral("ChaveAtualizacao"), QString());
    return c;
}

VerificadorAtualizacao::VerificadorAtualizacao(Config config) : m_config(std::move(config))
{
    // The trailing '/' lets later code join names directly, as in pasta + "Atualizacoes/"; an
    // empty folder stays empty.
    if (!m_config.pasta.isEmpty() && !m_config.pasta.endsWith(QLatin1Char('/')))
        m_config.pasta += QLatin1Char('/');
}

QString VerificadorAtualizacao::pastaTrabalho() const
{
    return m_config.pasta + QStringLiteral("Atualizacoes/");
}

// Disponivel here only means that a 200 body arrived within the limit. Any other outcome sets
// m_detalhe and picks the result reported to the caller.
VerificadorAtualizacao::Resultado VerificadorAtualizacao::baixaInfo(QByteArray& texto)
{
    texto.clear();
    const Baixado b = baixa(QUrl(m_config.fonte.trimmed()), m_config, kLimiteInfo, [&](const char* d, size_t n) {
        texto.append(d, qsizetype(n));
        return true;
    });
    // Only a failure with no HTTP answer carries erro; a non-200 answer leaves erro empty and is
    // handled by the status tests below.
    if (!b.erro.isEmpty() && !b.conectou) {
        m_detalhe = b.erro;
        // The invalid-address text comes from both separaUrl and is_valid and is reported as
        // NaoVerificada (a configuration problem). Other failures, the interrupted check included,
        // are Inacessivel.
        return b.erro == QLatin1String("endereço inválido") ? Resultado::NaoVerificada : Resultado::Inacessivel;
    }
    if (b.excedeu) {
        m_detalhe = QStringLiteral("arquivo de informações grande demais");
        return Resultado::NaoVerificada;
    }
    if (b.status == 404 || b.status == 410) {
        m_detalhe = QStringLiteral("não há arquivo de informações na fonte");
        return Resultado::SemAtualizacao;
    }
    if (b.status != 200) {
        m_detalhe = QStringLiteral("a fonte respondeu com o erro HTTP %1").arg(b.status);
        return Resultado::Inacessivel;
    }
    return Resultado::Disponivel;
}

VerificadorAtualizacao::Resultado VerificadorAtualizacao::verifica()
{
    // State is reset first, so a failed check never leaves an earlier verified Info for instala.
    m_verificada = false;
    m_detalhe.clear();
    m_info = Info();
    if (m_config.fonte.trimmed().isEmpty())
        return Resultado::SemFonte;

    QByteArray texto;
    const Resultado r = baixaInfo(texto);
    if (r != Resultado::Disponivel)
        return r;

    Info info;
    QString erro;
    if (!LeInfo(texto, info, &erro)) {
        m_detalhe = erro;
        return Resultado::NaoVerificada;
    }
    const QByteArray chave = LeChave(m_config.chavePublica);
    if (chave.isEmpty()) {
        m_detalhe = QStringLiteral("a chave pública das atualizações (ChaveAtualizacao) não está configurada");
        return Resultado::NaoVerificada;
    }
    if (!AssinaturaValida(info, chave)) {
        m_detalhe = QStringLiteral("assinatura não confere");
        return Resultado::NaoVerificada;
    }
    // m_info keeps a verified but not newer version so info() can show it, while m_verificada
    // stays false and instala refuses.
    m_info = info;
    // With VersaoAtual 27 and an instalada file holding 28, versaoEmUso() is 28: Versao=28 gives
    // SemAtualizacao and Versao=29 gives Disponivel.
    if (info.versao <= versaoEmUso())
        return Resultado::SemAtualizacao;
    m_verificada = true;
    return Resultado::Disponivel;
}

VerificadorAtualizacao::Resultado VerificadorAtualizacao::baixaPacote(const QString& destino, QByteArray& sha256)
{
    QFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_detalhe = QStringLiteral("não foi possível gravar %1").arg(destino);
        return Resultado::FalhaInstalacao;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QUrl url = QUrl(m_config.fonte.trimmed()).resolved(QUrl(m_info.pacote));
    const Baixado b = baixa(url, m_config, m_config.limitePacote, [&](const char* d, size_t n) {
        hash.addData(QByteArrayView(d, qsizetype(n)));
        // Every chunk is hashed and written in the same step, so the digest covers the bytes on
        // disk; a short write stops the transfer with falhaGravar.
        return arquivo.write(d, qint64(n)) == qint64(n);
    });
    // The file is closed before the checks, so every outcome leaves a closed file that instala can
    // remove.
    arquivo.close();
    if (b.falhaGravar) {
        m_detalhe = QStringLiteral("não foi possível gravar %1").arg(destino);
        return Resultado::FalhaInstalacao;
    }
    if (b.excedeu) {
        m_detalhe = QStringLiteral("pacote grande demais");
        return Resultado::NaoVerificada;
    }
    if (!b.conectou) {
        m_detalhe = b.erro;
        return Resultado::Inacessivel;
    }
    if (b.status != 200) {
        m_detalhe = QStringLiteral("a fonte respondeu com o erro HTTP %1 ao pacote").arg(b.status);
        return Resultado::Inacessivel;
    }
    sha256 = hash.result();
    return Resultado::Disponivel;
}

// Requires a verifica() that answered Disponivel on this object, because m_info and m_verificada
// come only from there.
VerificadorAtualizacao::Resultado VerificadorAtualizacao::instala()
{
    if (!m_verificada) {
        m_detalhe = QStringLiteral("nenhuma atualização verificada");
        return Resultado::NaoVerificada;
    }
    m_detalhe.clear();
    const QString pasta = pastaTrabalho();
    if (!QDir().mkpath(pasta)) {
        m_detalhe = QStringLiteral("não foi possível criar a pasta %1").arg(pasta);
        return Resultado::FalhaInstalacao;
    }
    const QString pacote = pasta + m_info.pacote;
    QByteArray sha256;
    Resultado r = baixaPacote(pacote, sha256);
    // The downloaded digest is compared with the signed SHA256, so a changed package becomes
    // NaoVerificada and is deleted below.
    if (r == Resultado::Disponivel && sha256 != m_info.sha256) {
        m_detalhe = QStringLiteral("o SHA-256 do pacote não confere");
        r = Resultado::NaoVerificada;
    }
    if (r != Resultado::Disponivel) {
        QFile::remove(pacote);
        return r;
    }
    r = desempacota(pacote);
    // The archive is removed whatever desempacota answered; only the files it moved stay.
    QFile::remove(pacote);
    if (r == Resultado::Instalada) {
        // Remembered, so that the same update is not offered again (a package need not replace the
        // program file itself).
        QSaveFile marca(arquivoVersaoInstalada());
        // The marker holds the version number and a newline, which versaoEmUso reads back.
        if (marca.open(QIODevice::WriteOnly))
            marca.write(QByteArray::number(m_info.versao) + '\n');
        marca.commit();
    }
    return r;
}

QString VerificadorAtualizacao::arquivoVersaoInstalada() const
{
    return pastaTrabalho() + QStringLiteral("instalada");
}

int VerificadorAtualizacao::versaoEmUso() const
{
    // A missing or unreadable marker leaves 0, so VersaoAtual decides. Only the first 32 bytes are
    // read and parsed.
    QFile marca(arquivoVersaoInstalada());
    int instalada = 0;
    if (marca.open(QIODevice::ReadOnly))
        instalada = marca.read(32).trimmed().toInt();
    return std::max(VersaoAtual, instalada);
}

VerificadorAtualizacao::Resultado VerificadorAtualizacao::desempacota(const QString& pacote)
{
    // tar is looked up on PATH; without it nothing is unpacked.
    const QString tar = QStandardPaths::findExecutable(QStringLiteral("tar"));
    if (tar.isEmpty()) {
        m_detalhe = QStringLiteral("o programa tar não foi encontrado");
        return Resultado::FalhaInstalacao;
    }
    // Each version stages in its own hidden folder, and any leftover from an earlier attempt is
    // removed first.
    const QString palco = pastaTrabalho() + QStringLiteral(".pacote-%1/").arg(m_info.versao);
    removePasta(palco);
    if (!QDir().mkpath(palco)) {
        m_detalhe = QStringLiteral("não foi possível criar a pasta %1").arg(palco);
        return Resultado::FalhaInstalacao;
    }
    // Limpa removes the staging folder on every return path, including after a partial move.
    struct Limpa {
        QString pasta;
        ~Limpa() { removePasta(pasta); }
    } limpa{palco};

    QProcess p;
    p.setProgram(tar);
    // The extracted files belong to the running user instead of owners recorded in the archive,
    // and the null stdin keeps tar from waiting for input.
    p.setArguments({QStringLiteral("-xzf"), pacote, QStringLiteral("-C"), palco, QStringLiteral("--no-same-owner")});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    // The wait is up to 300000 ms (five minutes). A timeout, a crash or a nonzero exit all fail,
    // and kill ends a tar still running.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        m_detalhe = QStringLiteral("o pacote não pôde ser descompactado: %1")
                        .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return Resultado::FalhaInstalacao;
    }

    // Only folders and plain files; the list of files to put in place.
    QStringList arquivos;
    // Hidden and system entries are included, so every item in the staged tree passes the check
    // below.
    QDirIterator it(palco, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(palco);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        // A single symlink or special entry rejects the whole package before anything is moved.
        if (f.isSymLink() || (!f.isFile() && !f.isDir())) {
            m_detalhe = QStringLiteral("o pacote contém um item que não é arquivo nem pasta: %1")
                            .arg(base.relativeFilePath(f.filePath()));
            return Resultado::FalhaInstalacao;
        }
        if (f.isFile()) {
            const QString rel = base.relativeFilePath(f.filePath());
            // Only a Config1.ini at the package root, in any letter case, is skipped, so the
            // user's settings are kept.
            if (rel.compare(QLatin1String("Config1.ini"), Qt::CaseInsensitive) == 0)
                continue;
            arquivos << rel;
        }
    }
    // A package with no files, or with only Config1.ini, fails instead of reporting an empty
    // installation.
    if (arquivos.isEmpty()) {
        m_detalhe = QStringLiteral("o pacote está vazio");
        return Resultado::FalhaInstalacao;
    }
    // Sorting fixes the order of the moves.
    arquivos.sort();
    for (const QString& rel : arquivos) {
        const QString alvo = m_config.pasta + rel;
        const QFileInfo infoAlvo(alvo);
        // A target that is a real folder is not replaced by a file.
        if (infoAlvo.isDir() && !infoAlvo.isSymLink()) {
            m_detalhe = QStringLiteral("%1 é uma pasta no programa instalado").arg(rel);
            return Resultado::FalhaInstalacao;
        }
        // std::rename replaces an existing target in one step. A failure stops the loop, and files
        // moved before it stay in place.
        if (!QDir().mkpath(infoAlvo.absolutePath())
            || std::rename(QFile::encodeName(palco + rel).constData(), QFile::encodeName(alvo).constData()) != 0) {
            m_detalhe = QStringLiteral("não foi possível gravar %1").arg(alvo);
            return Resultado::FalhaInstalacao;
        }
    }
    return Resultado::Instalada;
}

// ---------------------------------------------------------------------------------------------
// The check on a thread of its own

namespace {

// The threads of checks and of their stops, which no window waits for. A normal end of the process
// (not the program's own immediate end) waits for them a little, so that none is still inside the TLS
// library while the process takes it down.
class Pendentes {
public:
    // A single instance, built on first use and destroyed at normal static destruction, which is
    // when the destructor waits.
    static Pendentes& instancia()
    {
        static Pendentes p;
        return p;
    }
    void entra()
    {
        std::lock_guard<std::mutex> t(m_trava);
        ++m_vivas;
    }
    void sai()
    {
        std::lock_guard<std::mutex> t(m_trava);
        --m_vivas;
        m_fim.notify_all();
    }
    // Starts `corpo` on a thread of its own, counted until it ends.
    void lanca(std::function<void()> corpo)
    {
        // The count rises before the thread starts, so the destructor never sees zero while a
        // launched body has yet to run.
        entra();
        std::thread([this, corpo = std::move(corpo)]() mutable {
            corpo();
            corpo = nullptr;   // what it holds goes before the count does
            sai();
        }).detach();
    }
    ~Pendentes()
    {
        std::unique_lock<std::mutex> t(m_trava);
        // Waits at most 20 seconds for the count to reach zero, then lets the end of the process
        // go on regardless.
        m_fim.wait_for(t, std::chrono::seconds(20), [this] { return m_vivas == 0; });
    }

private:
    std::mutex m_trava;
    std::condition_variable m_fim;
    int m_vivas = 0;
};

} // namespace

// Shared between the object and its check thread, so the verifier lives until the thread is done
// even if the object goes first; trava guards ouvinte.
struct VerificacaoEmSegundoPlano::Estado {
    explicit Estado(VerificadorAtualizacao::Config c) : verificador(std::move(c)) {}
    VerificadorAtualizacao verificador;
    std::mutex trava;
    VerificacaoEmSegundoPlano* ouvinte = nullptr;   // who hears the end; nullptr once it left
};

VerificacaoEmSegundoPlano::VerificacaoEmSegundoPlano(VerificadorAtualizacao::Config config, int prazoMs, QObject* pai)
    : QObject(pai), m_interrupcao(std::make_shared<Interrupcao>()), m_prazo(new QTimer(this))
{
    // The verifier's transfers register with this Interrupcao, which solta later triggers.
    config.interrupcao = m_interrupcao;
    m_estado = std::make_shared<Estado>(std::move(config));
    m_estado->ouvinte = this;
    m_prazo->setSingleShot(true);
    m_prazo->setInterval(prazoMs);
    // On the deadline the check is dropped first (ouvinte cleared, stop launched), so a late
    // result is not delivered; termina then emits Inacessivel.
    connect(m_prazo, &QTimer::timeout, this, [this] {
        solta();
        termina(VerificadorAtualizacao::Resultado::Inacessivel);
    });
}

VerificacaoEmSegundoPlano::~VerificacaoEmSegundoPlano()
{
    // Clearing ouvinte under the lock that the thread holds while queueing means that no new
    // delivery to this object can be queued after this.
    solta();
}

void VerificacaoEmSegundoPlano::solta()
{
    {
        std::lock_guard<std::mutex> t(m_estado->trava);
        m_estado->ouvinte = nullptr;
    }
    // Before inicia no thread exists, so there is nothing to stop.
    if (!m_iniciada)
        return;
    // The stop can wait for a connection or a TLS handshake under way: on a thread of its own.
    Pendentes::instancia().lanca([i = m_interrupcao] { i->interrompe(); });
}

void VerificacaoEmSegundoPlano::termina(VerificadorAtualizacao::Resultado resultado)
{
    // m_concluida makes concluida emit once, whichever comes first, the deadline or the thread's
    // result; stopping the timer keeps the deadline from firing later.
    if (m_concluida)
        return;
    m_concluida = true;
    m_prazo->stop();
    emit concluida(resultado);
}

// A second call is ignored. The timer starts before the thread, so the deadline counts from the
// launch.
void VerificacaoEmSegundoPlano::inicia()
{
    if (m_iniciada)
        return;
    m_iniciada = true;
    m_prazo->start();
    Pendentes::instancia().lanca([estado = m_estado] {
        // verifica runs without the lock; the lock is taken only to read ouvinte and queue the
        // delivery.
        const VerificadorAtualizacao::Resultado r = estado->verificador.verifica();
        std::lock_guard<std::mutex> t(estado->trava);
        if (VerificacaoEmSegundoPlano* ouvinte = estado->ouvinte)
            // Delivered on the object's thread; dropped if the object goes before it (it can no
            // longer leave without this lock).
            QMetaObject::invokeMethod(ouvinte, [ouvinte, r] { ouvinte->termina(r); }, Qt::QueuedConnection);
    });
}
