#pragma once
// The server module this program starts when its host is this computer. The module ends with the
// program that started it: when the program's process ends, however it ends (its window closed, a
// failure at start-up, a crash, a kill), the system tells the module (SIGTERM), which then stops
// cleanly; the program itself sends nothing as it closes.
#include <QString>
#include <QStringList>

namespace ModuloLocal {

// Starts `programa` with `argumentos` in `pasta`, in a session of its own, its standard input and
// output on /dev/null and its standard error on a pipe whose reading end goes to *erro (a module that
// ends while it starts says why there). Answers the module's process id, or -1 when it could not be
// started (the program file cannot be run).
qint64 inicia(const QString& programa, const QStringList& argumentos, const QString& pasta, int* erro);

// True (and its wait status in *estado) once the module started by inicia() has ended; it is then
// forgotten. False while it runs, or when none was started.
bool terminou(int* estado);

// Ends the module started by inicia() (SIGTERM, its clean stop) and waits up to esperaMs for it to be
// gone, so that a new copy of the program (a restart) finds the port free for its own module.
// True when no module of this program is left running.
bool encerra(int esperaMs);

} // namespace ModuloLocal
