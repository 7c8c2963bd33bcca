#pragma once
// Files and folders the server creates: readable by its own user only, whatever the process's umask.
// The database (and SQLite's -wal, -shm and -journal beside it, which take the database file's mode),
// the backups, the safety copies of a restore and their temporary files are 0600; the folders it
// creates on the way to them (the database's, the backup folder) are 0700. What exists already keeps
// its mode.
#include <QString>

namespace servidor::arquivos {

// Creates the folder and every missing folder above it, each 0700; false when one could not be made.
bool criaPasta(const QString& pasta);
// Creates a new file, 0600, and answers its descriptor (open with `flags` besides O_CREAT | O_EXCL |
// O_CLOEXEC), or -1 with errno (EEXIST when it exists).
int criaArquivo(const QString& caminho, int flags);

} // namespace servidor::arquivos
