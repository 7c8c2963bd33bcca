/*
 * Creates folders and files with owner-only modes, applied after creation so the umask cannot
 * widen or narrow them.
 */
#include "server/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servidor::arquivos {

bool criaPasta(const QString& pasta)
{
    const QString caminho = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    if (QFileInfo(caminho).isDir())
        return true;
    const QString acima = QFileInfo(caminho).path();
    // At the root, path() returns the same path, which ends the recursion.
    if (acima != caminho && !criaPasta(acima))
        return false;
    const QByteArray nome = QFile::encodeName(caminho);
    // EEXIST while the path is a directory means it appeared meanwhile, which still counts as
    // success.
    if (::mkdir(nome.constData(), 0700) != 0)
        return errno == EEXIST && QFileInfo(caminho).isDir();
    ::chmod(nome.constData(), 0700);   // whatever the umask took from it
    return true;
}

int criaArquivo(const QString& caminho, int flags)
{
    // O_EXCL refuses an existing file, so its mode is never changed.
    const int fd = ::open(QFile::encodeName(caminho).constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

} // namespace servidor::arquivos
