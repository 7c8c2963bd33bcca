#pragma once
// VerificadorAtualizacao: the client's own update, from an update source set in Config1.ini.
//
// Settings (section "INDICE" of Config1.ini; both absent by default, which means "no update"):
//   FonteAtualizacao   address (http:// or https://) of the update information file
//   ChaveAtualizacao   the Ed25519 public key that signs the updates (32 bytes, base64 or hex)
//
// The information file:
//   [Atualizacao]
//   Versao=28                       update version number, compared with this client's (27, or the
//                                   number of the last update installed here when greater)
//   Pacote=Vorrelo1-28.tar.gz       a bare file name, beside the information file at the source
//   SHA256=<64 hex digits>          digest of the package
//   Assinatura=<base64>             Ed25519 signature of MensagemAssinada(Versao, Pacote, SHA256)
//
// Nothing is unpacked unless the signature verifies against the configured key and the downloaded
// package has exactly that digest; anything else is deleted. A verified package (a .tar.gz) is
// unpacked into a staging folder and its files are then moved into the program folder, each one
// replacing the old file in a single step. Config1.ini is never replaced by a package.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QTimer;

// Lets another thread stop the transfers of a check under way: the transfer under way ends at once,
// and none starts after it.
class Interrupcao {
public:
    // Runs the stop where it is called: it can wait while a transfer is still connecting.
    void interrompe();
    // For the transfer: `para` stops it, and runs when interrompe() comes while it is registered.
    // False (nothing registered) once interrupted.
    bool registra(std::function<void()> para);
    void desregistra();

private:
    std::mutex m_trava;
    bool m_interrompida = false;
    std::function<void()> m_para;
};

class VerificadorAtualizacao {
public:
    // This client's update version number.
    static constexpr int VersaoAtual = 27;

    enum class Resultado {
        SemFonte,          // no update source configured
        SemAtualizacao,    // the source has nothing newer (or no information file)
        Disponivel,        // a newer, correctly signed version exists (verifica)
        Inacessivel,       // the source could not be reached
        NaoVerificada,     // signature, digest or information file wrong: discarded
        FalhaInstalacao,   // verified, but it could not be put in place
        Instalada,         // installed (instala)
    };

    struct Config {
        QString fonte;                    // FonteAtualizacao
        QString chavePublica;             // ChaveAtualizacao
        QString pasta;                    // the program folder (trailing "/")
        int tempoConexaoMs = 10000;
        int tempoLeituraMs = 120000;
        qint64 limitePacote = qint64(512) << 20;
        std::shared_ptr<Interrupcao> interrupcao;   // optional: stops the transfers from another thread
    };

    struct Info {
        int versao = 0;
        QString pacote;
        QByteArray sha256;                // 32 bytes
        QByteArray assinatura;            // 64 bytes
    };

    // The settings of the program (Config1.ini in the program folder).
    static Config ConfigDoPrograma();

    explicit VerificadorAtualizacao(Config config);

    // Reads the information file and decides whether there is a newer signed version.
    Resultado verifica();
    // After verifica() answered Disponivel: downloads, checks and installs the package.
    Resultado instala();

    const Info& info() const { return m_info; }
    // Details of the last failure (for the messages; never shown raw to the user alone).
    const QString& detalhe() const { return m_detalhe; }

    // ---- the format (also used by whoever prepares an update) ----
    static QByteArray MensagemAssinada(int versao, const QString& pacote, const QByteArray& sha256);
    // Parses an information file; false (and *erro) when it is not one.
    static bool LeInfo(const QByteArray& texto, Info& info, QString* erro = nullptr);
    // A public key from its text (base64 or 64 hex digits); empty when it is not 32 bytes.
    static QByteArray LeChave(const QString& texto);
    // True when the signature of the info's statement verifies against the key.
    static bool AssinaturaValida(const Info& info, const QByteArray& chave);
    // A bare package file name (letters, digits, '.', '-', '_'; no leading dot; no "..").
    static bool NomePacoteValido(const QString& nome);

    // The folder where packages are downloaded and unpacked (inside the program folder).
    QString pastaTrabalho() const;
    // The update number in use: this client's own, or the last update installed here when greater
    // (kept in pastaTrabalho()/instalada); only a greater one is offered.
    int versaoEmUso() const;

private:
    QString arquivoVersaoInstalada() const;
    Resultado baixaInfo(QByteArray& texto);
    Resultado baixaPacote(const QString& destino, QByteArray& sha256);
    Resultado desempacota(const QString& pacote);

    Config m_config;
    Info m_info;
    QString m_detalhe;
    bool m_verificada = false;
};

// One check of the update source on a thread of its own, so that no window waits for the source (one
// that accepts the connection and never answers, or never completes a secure connection, included).
// `concluida` comes once, on the thread that made the object, when the check ends. Past `prazoMs`
// without an answer the check is dropped: `concluida` comes at once with Inacessivel and its transfer is
// stopped. Destroying the object never waits either: the check under way is stopped and its thread
// ends by itself (a normal end of the process waits for such threads, briefly).
class VerificacaoEmSegundoPlano : public QObject {
    Q_OBJECT
public:
    VerificacaoEmSegundoPlano(VerificadorAtualizacao::Config config, int prazoMs, QObject* pai = nullptr);
    ~VerificacaoEmSegundoPlano() override;

    void inicia();

signals:
    void concluida(VerificadorAtualizacao::Resultado resultado);

private:
    struct Estado;
    void termina(VerificadorAtualizacao::Resultado resultado);
    void solta();   // stops the check and forgets it, without waiting

    std::shared_ptr<Estado> m_estado;
    std::shared_ptr<Interrupcao> m_interrupcao;
    QTimer* m_prazo;
    bool m_iniciada = false;
    bool m_concluida = false;
};
