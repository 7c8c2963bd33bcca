#pragma once
// General routines: Brazilian tax-number check digits, the e-mail check, opening a file with its
// program, the desktop shortcut, and starting or restarting a program.
#include <QString>
#include <QStringList>

// Valid when, after trimming, there is an "@" that is not the first character and the first "."
// after it has at least two characters before it. Nothing else is examined.
bool ValidaEmail(const QString& texto);
// 14 digits: the CNPJ rule; anything else: the CPF rule. Non-digits are ignored.
bool ValidaCPFCNPJ(const QString& texto);
// Check digits of a CNPJ (modulus 11). No digits at all counts as valid (not informed);
// any count of digits other than 14 is invalid.
bool ValidaCNPJ(const QString& texto);
// Check digits of a CPF (modulus 11). No digits at all is valid; a count other than 11 is invalid.
bool ValidaCPF(const QString& texto);

// Opens the file: an executable file is started with the parameters (split as a command line
// would be, without a shell); any other file is handed to the desktop's default program.
// The outcome is not examined.
void AbreArquivo(const QString& arquivo, const QString& parametros);

// Writes the desktop shortcut to the program: a freedesktop launcher in the user's desktop folder,
// named after `nome` with its extension changed to ".desktop" ("Vorrelo 1.5" gives
// "Vorrelo 1.desktop"), replacing an existing one. A failure is ignored; the path written
// (empty when nothing was written) is returned for the caller's information.
QString CriaAtalho(const QString& nome);
// The launcher's contents for that name and program file.
QString ConteudoAtalho(const QString& nome, const QString& programa);

// Starts the program (the whole text is the program's path: no shell, no word splitting) without
// waiting for it. Returns its process id, or -1 when it cannot be started.
// `modoExibicao` is accepted for callers that pass a window show state; the desktop decides.
qint64 ExecutaPrograma(const QString& comando, int modoExibicao = 1);
// Starts `programa` with those arguments in that working folder (empty: the program's own folder).
qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos, const QString& pastaTrabalho);

// Starts a new copy of the program and asks the application to end. The single-instance lock is
// released first, so the new copy is not refused by this one while it ends, and the server module this
// copy started is ended first (waiting up to 10 s), so the new copy's own module finds its port free.
void ReiniciaPrograma();
