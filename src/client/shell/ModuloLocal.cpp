#include "ModuloLocal.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ModuloLocal {

namespace {

pid_t g_pid = -1;

// In the new process, between fork and exec: only calls that are safe there (system calls).
[[noreturn]] void executaNoFilho(pid_t pai, const char* const* argv, const char* pasta, int erro, int falha)
{
    // The module ends with this program, a crash included. Had the program already ended, the module
    // would now belong to another parent and never be told: it does not start at all.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != pai)
        ::_exit(127);
    ::setsid();
    sigset_t nenhum;
    sigemptyset(&nenhum);
    ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
    const int nulo = ::open("/dev/null", O_RDWR);
    if (nulo < 0 || ::dup2(nulo, 0) < 0 || ::dup2(nulo, 1) < 0 || ::dup2(erro, 2) < 0 || ::chdir(pasta) != 0) {
        const int e = errno;
        (void)!::write(falha, &e, sizeof e);
        ::_exit(127);
    }
    if (nulo > 2)
        ::close(nulo);
    ::execve(argv[0], const_cast<char* const*>(argv), environ);
    const int e = errno;
    (void)!::write(falha, &e, sizeof e);
    ::_exit(127);
}

} // namespace

qint64 inicia(const QString& programa, const QStringList& argumentos, const QString& pasta, int* erro)
{
    // Everything the new process needs is made before it exists.
    std::vector<QByteArray> textos{QFile::encodeName(programa)};
    for (const QString& a : argumentos)
        textos.push_back(a.toLocal8Bit());
    std::vector<const char*> argv;
    for (const QByteArray& t : textos)
        argv.push_back(t.constData());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(pasta);

    int canal[2];   // the module's standard error
    if (::pipe2(canal, O_CLOEXEC) != 0)
        return -1;
    int aviso[2];   // closed by a successful exec; carries errno when the module could not be started
    if (::pipe2(aviso, O_CLOEXEC) != 0) {
        ::close(canal[0]);
        ::close(canal[1]);
        return -1;
    }
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        executaNoFilho(pai, argv.data(), dir.constData(), canal[1], aviso[1]);
    ::close(canal[1]);
    ::close(aviso[1]);
    if (pid < 0) {
        ::close(canal[0]);
        ::close(aviso[0]);
        return -1;
    }
    int e = 0;
    ssize_t n;
    do
        n = ::read(aviso[0], &e, sizeof e);
    while (n < 0 && errno == EINTR);
    ::close(aviso[0]);
    if (n > 0) {   // not started: the process is gone already
        ::close(canal[0]);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    g_pid = pid;
    *erro = canal[0];
    return pid;
}

bool terminou(int* estado)
{
    if (g_pid <= 0)
        return false;
    int e = 0;
    const pid_t r = ::waitpid(g_pid, &e, WNOHANG);
    if (r != g_pid)
        return false;
    g_pid = -1;
    if (estado)
        *estado = e;
    return true;
}

bool encerra(int esperaMs)
{
    if (g_pid <= 0)
        return true;
    const pid_t alvo = g_pid;
    ::kill(alvo, SIGTERM);
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        const pid_t r = ::waitpid(alvo, nullptr, WNOHANG);
        if (r == alvo || (r < 0 && errno == ECHILD)) {
            g_pid = -1;
            return true;
        }
        if (relogio.elapsed() >= esperaMs)
            return false;
        ::usleep(20 * 1000);
    }
}

} // namespace ModuloLocal
