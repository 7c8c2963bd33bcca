#pragma once
// Where the program lives and the single-instance lock.
//
// The program folder holds Config1.ini, the copied pictures and, by default, the server module.
// Builds with the test seams accept VORRELO_PASTA=<folder> in its place; the program file is then
// taken as <folder>/Vorrelo1 (status bar, desktop shortcut, restart).
#include <QString>

namespace Programa {
// The program file's folder, with its trailing "/".
QString pasta();
// The program file's full path.
QString arquivo();
// The program file's name ("Vorrelo1").
QString nomeArquivo();

// Takes the single-instance lock of this user session ("SoftVorrelo1.OnlyOne" in the user's runtime
// folder). False when another copy holds it (after waiting up to esperaMs). The lock is held until
// liberaInstancia() or the end of the process; a dead owner's lock is taken over.
bool travaInstancia(int esperaMs = 0);
// Releases the lock (before a restart). Harmless when it is not held.
void liberaInstancia();
bool instanciaTravada();
// The lock file's path.
QString arquivoTrava();
}
