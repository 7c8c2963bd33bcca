#pragma once
// Settings of the server module: ServerVorrelo1.ini beside the program file (section "SERVIDOR"),
// then the command-line options, which win.
//
//   Porta=7780                 --porta N
//   Endereco=127.0.0.1         --endereco A      (0.0.0.0 serves other computers)
//   Banco=<folder>/VorreloDB.db3                 --banco ARQUIVO
//   PastaBackup=<folder>/Backups                 --pasta-backup PASTA
//   UsuarioHTTP=vorrelo, SenhaHTTP=pomvak5063    transport credentials (HTTP Basic)
//   UsuarioInicial=ADMIN, SenhaInicial=ADMIN     the user created in an empty database
//   SessaoHoras=12                               idle time after which a session expires
//   LimiteCorpoMB=64                             decompressed request body cap
//   ConsultaSegundos=600, ConsultaLimiteMB=256   time and answer-size limits of "QueryDinamica"
//   EsperaManutencaoSegundos=30                  how long an event waits for a restore/reorganisation
//   Certificado=ARQUIVO        --certificado ARQUIVO    HTTPS: the certificate (PEM, chain allowed)
//   ChavePrivada=ARQUIVO       --chave-privada ARQUIVO  and its private key (PEM); both or neither
//   --config ARQUIVO reads another settings file instead of the one beside the program.
#include <QString>
#include <QStringList>
#include <string>

namespace servidor {

struct Configuracao {
    int porta = 7780;
    QString endereco = QStringLiteral("127.0.0.1");
    QString banco;          // absolute path of the database file
    QString pastaBackup;    // absolute path of the backup folder
    QString usuarioHttp = QStringLiteral("vorrelo");
    QString senhaHttp = QStringLiteral("pomvak5063");
    QString usuarioInicial = QStringLiteral("ADMIN");
    QString senhaInicial = QStringLiteral("ADMIN");
    int sessaoHoras = 12;
    qint64 limiteCorpoBytes = 64ll << 20;
    int consultaSegundos = 600;
    qint64 consultaLimiteBytes = 256ll << 20;
    int esperaManutencaoSegundos = 30;
    QString certificado;    // HTTPS when set (absolute path), with chavePrivada
    QString chavePrivada;
    QString arquivoConfig;  // the settings file that was read (may not exist)

    bool https() const { return !certificado.isEmpty(); }

    // Reads the settings; `erro` gets a Portuguese sentence for a bad command line (then false).
    // `pastaPrograma` is the folder of the program file (defaults of Banco and PastaBackup).
    bool carrega(const QStringList& argumentos, const QString& pastaPrograma, QString& erro);
};

} // namespace servidor
