#pragma once
// Runs the real Vorrelo1 from a temporary program folder, the way a user starts it, and reads back
// what it did: its exit code, the dialogs it showed (the dialog log) and its state after the start
// (the state dump). The server module it starts is a copy of ServerVorrelo1 in that folder; every
// server the runs started is stopped when the folder goes away.
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PastaPrograma {
public:
    // comModulo: a copy of the server module beside the program.
    explicit PastaPrograma(bool comModulo = true);
    ~PastaPrograma();
    PastaPrograma(const PastaPrograma&) = delete;
    PastaPrograma& operator=(const PastaPrograma&) = delete;

    QString caminho(const QString& nome = {}) const;   // "<folder>/<nome>"
    QString pastaComBarra() const { return caminho() + QLatin1Char('/'); }
    // Writes Config1.ini with these keys of section INDICE.
    void escreveConfig(const QString& host, int porta, const QStringList& extras = {});
    QString leArquivo(const QString& nome) const;
    // Processes of the server module started by the runs (from the pid file).
    QList<qint64> modulosIniciados() const;
    void paraModulos();
    QString pastaExecucao() const { return m_rt.path(); }   // XDG_RUNTIME_DIR of the runs

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_rt;
};

struct Execucao {
    int codigo = -1;
    bool terminou = false;
    QStringList dialogos;       // "tipo|titulo|texto" (texto with "\r" as a real carriage return)
    QJsonObject estado;         // the state dump; empty when the program ended before it
    QByteArray saidaErro;

    QStringList doTipo(const QString& tipo) const;   // the texts of the dialogs of that kind
};

struct OpcoesExecucao {
    QString login;              // VORRELO_TEST_LOGIN
    QStringList respostas;      // VORRELO_DIALOG_ANSWERS
    QString hoje;               // VORRELO_HOJE
    QSize tela = QSize(1280, 800);
    bool estado = true;         // ask for the state dump (the program then ends after its start)
    int limiteMs = 60000;
    QString captura;            // VORRELO_TEST_CAPTURA
};

// The ambient of a run: the program folder, a private runtime folder and home, the dialog log.
QProcessEnvironment ambienteExecucao(const PastaPrograma& pasta, const OpcoesExecucao& o, const QString& log,
                                     const QString& estado);
Execucao executa(const PastaPrograma& pasta, const OpcoesExecucao& o = {});
// The process runs (it exists and is not a zombie).
bool processoVivo(qint64 pid);
QString programaCliente();
QString programaServidor();
int portaLivre();
