/*
 * Builds isolated runs of the real client and reads back what they did. PastaPrograma owns two
 * temporary folders, the program folder and a private runtime folder. Its destructor stops every
 * server module whose pid the runs wrote to modulos.pid. ambienteExecucao points HOME, the config
 * and runtime folders, the offscreen screen and the test hooks at those folders. executa starts
 * the client with that environment, waits for it and turns the numbered dialog log and state dump
 * into an Execucao; the expected order is: build the folder, write Config1.ini, run, inspect.
 */
#include "Execucao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// When VORRELO_BIN_DIR is set, it names the folder of the built programs; otherwise they are taken
// from beside this test.
QString pastaBinarios()
{
    const QString env = qEnvironmentVariable("VORRELO_BIN_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

// Gives an empty array when the file cannot be read, so a run that wrote no log yields no dialogs,
// and a missing dump parses to an empty object.
QByteArray leTudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reverses the log's escapes: \r, \n and \t become control characters, and any other escaped
// character stands for itself, so "a\rb" yields a, a carriage return, b. A lone trailing backslash
// is kept.
QString desfazEscape(const QString& s)
{
    QString r;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s[++i];
            r += c == QLatin1Char('r') ? QChar('\r') : c == QLatin1Char('n') ? QChar('\n')
               : c == QLatin1Char('t') ? QChar('\t') : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

} // namespace

bool processoVivo(qint64 pid)
{
    // kill with signal 0 only tests whether the pid exists, and it still succeeds for a zombie,
    // hence the state check below.
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    // A zombie has ended: only its exit status waits to be collected.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    // The line reads "pid (name) state …". The name may hold ')' or blanks, so the last ')' is
    // found and the state letter sits two places after it, as in "77 (ServerVorrelo1) Z …".
    // Without any ')' the process counts as alive.
    const qsizetype fim = linha.lastIndexOf(')');
    return fim < 0 || linha.mid(fim + 2, 1) != "Z";
}

QString programaCliente() { return pastaBinarios() + QStringLiteral("/Vorrelo1"); }
QString programaServidor() { return pastaBinarios() + QStringLiteral("/ServerVorrelo1"); }

// Port 0 lets the kernel choose a free loopback port, read back with getsockname. The socket is
// closed at once, so the port is only free at that moment, not reserved.
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

PastaPrograma::PastaPrograma(bool comModulo)
{
    // The runtime folder is made owner-only, as Qt requires of XDG_RUNTIME_DIR.
    QFile::setPermissions(m_rt.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This copy is the file escreveConfig names as ModuloServidor.
    if (comModulo)
        QFile::copy(programaServidor(), caminho(QStringLiteral("ServerVorrelo1")));
}

PastaPrograma::~PastaPrograma()
{
    // Runs before the member folders are deleted, so the pid file can still be read.
    paraModulos();
}

QString PastaPrograma::caminho(const QString& nome) const
{
    return nome.isEmpty() ? m_dir.path() : m_dir.filePath(nome);
}

// Replaces the whole file. For example, ("localhost", 7780, {"MostraDicaSenha=0"}) gives [INDICE],
// Host, ModuloServidor, Porta, Skin=1 and then MostraDicaSenha=0, each line ending in a newline.
void PastaPrograma::escreveConfig(const QString& host, int porta, const QStringList& extras)
{
    QStringList linhas{QStringLiteral("[INDICE]"), QStringLiteral("Host=") + host,
                       QStringLiteral("ModuloServidor=") + caminho(QStringLiteral("ServerVorrelo1")),
                       QStringLiteral("Porta=") + QString::number(porta), QStringLiteral("Skin=1")};
    linhas += extras;
    QFile f(caminho(QStringLiteral("Config1.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(linhas.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString PastaPrograma::leArquivo(const QString& nome) const
{
    return QString::fromUtf8(leTudo(caminho(nome)));
}

// Expects one pid per line and skips blank lines; the file is the one the runs are pointed at
// through VORRELO_TEST_PID_MODULO.
QList<qint64> PastaPrograma::modulosIniciados() const
{
    QList<qint64> r;
    for (const QByteArray& l : leTudo(caminho(QStringLiteral("modulos.pid"))).split('\n'))
        if (!l.trimmed().isEmpty())
            r << l.trimmed().toLongLong();
    return r;
}

// Sends SIGTERM to every live pid, waits up to 100 × 50 ms, five seconds, per pid, then sends
// SIGKILL to any still alive. The file is removed so a second call finds nothing.
void PastaPrograma::paraModulos()
{
    const QList<qint64> pids = modulosIniciados();
    for (qint64 pid : pids)
        if (processoVivo(pid))
            ::kill(pid_t(pid), SIGTERM);
    for (qint64 pid : pids)
        for (int i = 0; i < 100 && processoVivo(pid); ++i)
            QThread::msleep(50);
    for (qint64 pid : pids)
        if (processoVivo(pid))
            ::kill(pid_t(pid), SIGKILL);
    QFile::remove(caminho(QStringLiteral("modulos.pid")));
}

QProcessEnvironment ambienteExecucao(const PastaPrograma& pasta, const OpcoesExecucao& o, const QString& log,
                                     const QString& estado)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One screen file per size, written once and reused by later runs in the same folder.
    const QString tela = pasta.caminho(QStringLiteral("tela-%1x%2.json").arg(o.tela.width()).arg(o.tela.height()));
    QFile f(tela);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("{\"screens\":[{\"name\":\"tela\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                               "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                    .arg(o.tela.width()).arg(o.tela.height()).toUtf8());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + tela);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta.pastaExecucao());
    env.insert(QStringLiteral("HOME"), pasta.caminho());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.caminho(QStringLiteral(".config")));
    env.insert(QStringLiteral("VORRELO_PASTA"), pasta.caminho());
    env.insert(QStringLiteral("VORRELO_DIALOG_LOG"), log);
    env.insert(QStringLiteral("VORRELO_TEST_PID_MODULO"), pasta.caminho(QStringLiteral("modulos.pid")));
    // Values inherited from this process are dropped, so only the options given can set these
    // variables.
    env.remove(QStringLiteral("VORRELO_TEST_LOGIN"));
    env.remove(QStringLiteral("VORRELO_TEST_DUMP"));
    env.remove(QStringLiteral("VORRELO_HOJE"));
    if (!o.login.isEmpty())
        env.insert(QStringLiteral("VORRELO_TEST_LOGIN"), o.login);
    if (!o.respostas.isEmpty())
        env.insert(QStringLiteral("VORRELO_DIALOG_ANSWERS"), o.respostas.join(QLatin1Char(',')));
    if (!o.hoje.isEmpty())
        env.insert(QStringLiteral("VORRELO_HOJE"), o.hoje);
    if (!estado.isEmpty())
        env.insert(QStringLiteral("VORRELO_TEST_DUMP"), estado);
    if (!o.captura.isEmpty())
        env.insert(QStringLiteral("VORRELO_TEST_CAPTURA"), o.captura);
    return env;
}

Execucao executa(const PastaPrograma& pasta, const OpcoesExecucao& o)
{
    // The counter numbers each run's log and dump, so a run never reads files left by an earlier
    // run in the same folder.
    static int contador = 0;
    ++contador;
    const QString log = pasta.caminho(QStringLiteral("dialogos-%1.log").arg(contador));
    const QString estado = o.estado ? pasta.caminho(QStringLiteral("estado-%1.json").arg(contador)) : QString();

    QProcess p;
    p.setProcessEnvironment(ambienteExecucao(pasta, o, log, estado));
    p.setProgram(programaCliente());
    p.setWorkingDirectory(pasta.caminho());
    // Standard output is discarded; standard error is kept for failure messages.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    Execucao r;
    // A program that does not start leaves the defaults: codigo -1 and terminou false.
    if (!p.waitForStarted(10000))
        return r;
    r.terminou = p.waitForFinished(o.limiteMs);
    // Past the limit the run is killed and reported as not ended.
    if (!r.terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    // A crash, including the kill above, gives -1, so it cannot be mistaken for an exit code.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saidaErro = p.readAllStandardError();
    // Each log line holds tab-separated fields, which are unescaped and rejoined with '|':
    // "erro\tAtenção\tA\\rB" becomes "erro|Atenção|A<CR>B".
    for (const QString& linha : QString::fromUtf8(leTudo(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList partes = linha.split(QLatin1Char('\t'));
        for (QString& s : partes)
            s = desfazEscape(s);
        r.dialogos << partes.join(QLatin1Char('|'));
    }
    if (!estado.isEmpty())
        r.estado = QJsonDocument::fromJson(leTudo(estado)).object();
    return r;
}

// Keeps the dialogs whose first field is tipo and returns everything from the third field on,
// rejoined, so a text holding '|' comes back whole.
QStringList Execucao::doTipo(const QString& tipo) const
{
    QStringList r;
    for (const QString& d : dialogos) {
        const QStringList partes = d.split(QLatin1Char('|'));
        if (partes.value(0) == tipo)
            r << partes.mid(2).join(QLatin1Char('|'));
    }
    return r;
}
