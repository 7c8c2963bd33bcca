#pragma once
// Test seams of the client. They exist only in builds made with VORRELO_TEST_HOOKS; the product
// build has none of this. Other seams in the program (a scripted login, a state dump) read their
// settings with ambiente() and record what they show with registraDialogo().
//
// Dialog log: while it is active, every message dialog, toast and tip is recorded instead of shown
// and questions are answered from a script. It becomes active when either
//  - the process starts with VORRELO_DIALOG_LOG=<file>: each dialog is appended to that file as one
//    line "<tipo>\t<titulo>\t<texto>" (CR, LF, tab and backslash written \r, \n, \t and \\), and
//    VORRELO_DIALOG_ANSWERS=6,7,marcar,... gives the answers, consumed in order; or
//  - a test in the same process calls ativaRegistro().
// Kinds: "aviso", "erro", "informacao", "confirmacao" (message dialogs), "toast", "dica" (tip),
// "sistema" (start-up message box). When the answers run out a question gets 7 (No) and a tip "fechar".
#ifdef VORRELO_TEST_HOOKS
#include <QList>
#include <QString>
#include <QStringList>

namespace GanchosTeste {

struct RegistroDialogo {
    QString tipo;
    QString titulo;
    QString texto;
};

// True while dialogs are recorded instead of shown.
bool dialogosInterceptados();
// Records one dialog (memory, and the file when VORRELO_DIALOG_LOG is set).
void registraDialogo(const QString& tipo, const QString& titulo, const QString& texto);
// The next scripted answer, or `padrao` when the script is exhausted.
QString proximaResposta(const QString& padrao);

// In-process control (tests). With `arquivo` the lines also go to that file.
void ativaRegistro(const QStringList& respostas = {}, const QString& arquivo = {});
void desativaRegistro();
void defineRespostas(const QStringList& respostas);
QList<RegistroDialogo> registros();
void limpaRegistros();
// The answers still unused.
QStringList respostasRestantes();

// A seam setting from the environment (empty when unset).
QString ambiente(const char* nome);

// One log line as written to the file: fields escaped, separated by tabs.
QString linhaRegistro(const RegistroDialogo& r);
}
#endif
