/*
 * Answers where the program file and its folder are, honouring VORRELO_PASTA in builds with
 * VORRELO_TEST_HOOKS. It holds one lock file for the whole process in g_trava, so a second copy in
 * the same session fails travaInstancia.
 */
#include "Programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace Programa {

namespace {
// Owns the held lock; empty when none is held.
std::unique_ptr<QLockFile> g_trava;

#ifdef VORRELO_TEST_HOOKS
QString pastaFixada()
{
    QString p = qEnvironmentVariable("VORRELO_PASTA");
    if (p.isEmpty())
        return {};
    // Callers append file names directly, so the folder always ends in '/'.
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
#endif
}

QString pasta()
{
#ifdef VORRELO_TEST_HOOKS
    const QString fixada = pastaFixada();
    if (!fixada.isEmpty())
        return fixada;
#endif
    QString p = QCoreApplication::applicationDirPath();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString arquivo()
{
#ifdef VORRELO_TEST_HOOKS
    const QString fixada = pastaFixada();
    if (!fixada.isEmpty())
        return fixada + QStringLiteral("Vorrelo1");
#endif
    return QCoreApplication::applicationFilePath();
}

QString nomeArquivo()
{
    return QFileInfo(arquivo()).fileName();
}

QString arquivoTrava()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When there is no runtime folder, the temporary folder is used.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/SoftVorrelo1.OnlyOne.lock");
}

bool travaInstancia(int esperaMs)
{
    // If this process already holds the lock, no second QLockFile is made on the same path.
    if (g_trava && g_trava->isLocked())
        return true;
    auto trava = std::make_unique<QLockFile>(arquivoTrava());
    // Only a dead owner makes the lock stale, never its age.
    trava->setStaleLockTime(0);
    // With esperaMs 0 this tries once and does not wait.
    if (!trava->tryLock(esperaMs))
        return false;
    g_trava = std::move(trava);
    return true;
}

void liberaInstancia()
{
    if (g_trava) {
        g_trava->unlock();
        g_trava.reset();
    }
}

bool instanciaTravada()
{
    return g_trava && g_trava->isLocked();
}

}
