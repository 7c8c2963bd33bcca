#pragma once
// What the tools tests share: a program folder of their own (VORRELO_PASTA) with a Config1.ini that
// points at a server, a private runtime folder (the single-instance lock), the data module, the
// dialog log instead of real dialogs, and a few helpers around the real server module.
#include "ServidorTeste.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TDM;

namespace AmbienteFerramentas {

// Prepares the process: program folder, runtime folder, dialog log. Call once, first.
void prepara();
QString pastaPrograma();          // with the trailing "/"
QString arquivoConfig();          // <pasta>Config1.ini

// Writes Config1.ini with these lines under [INDICE] (replacing the file).
void escreveConfig(const QStringList& linhas);
// Config1.ini pointing at the server (Host=127.0.0.1, its port and transport credentials), plus extra lines.
void configParaServidor(const ServidorTeste& s, const QStringList& extras = {});
// The whole text of Config1.ini.
QString leConfig();

// The data module (created on the first call, after Config1.ini exists).
TDM* dm();
// Logs the data module in (the client's own login call); false when refused.
bool entra(const QString& usuario, const QString& senha);

// A user created on the server with these captions denied; answers its number (0 on failure, *erro).
int criaUsuarioRestrito(ServidorTeste& s, const QString& nome, const QString& senha, const QStringList& negadas,
                        QString* erro = nullptr);

// Texts of the dialogs recorded since the last clear, one "tipo|texto" per dialog.
QStringList dialogos();
void limpaDialogos();
// A closed loopback port (nothing listens there).
int portaFechada();
}
