#pragma once
// Where the main window and the login reach the windows and services that other parts of the
// client provide: the connection and system settings windows, the tools windows, the about box, the
// silent update check and the visual styles. Each is one small function here, so the part that
// builds the window changes one body and nothing else.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace Ligacoes {

// The connection window (host, port, server module file), modal. True when it saved new settings.
bool AbreConfiguracaoConexao(QWidget* dono);
// FER_Configura: the system settings window, modal.
void AbreConfiguracaoSistema(QWidget* dono);
// FER_Backup, FER_Restore, FER_Atualiza: the tools windows, modal.
void AbreBackup(QWidget* dono);
void AbreRestore(QWidget* dono);
void AbreAtualizacao(QWidget* dono);
// "Sobre...": the about box, modal.
void AbreSobre(QWidget* dono);
// The login's silent update check, which no window waits for: it runs on a thread of its own, owned
// by `dono` (it ends when `dono` goes), and `haAtualizacao` runs on the window's thread when a newer
// version is available. nullptr when there is nothing to check (no update source set).
QObject* VerificaAtualizacao(QObject* dono, std::function<void()> haAtualizacao);

// Visual styles, in the order of their positions (Config1.ini "Skin").
QStringList NomesEstilos();
// Applies the style of that name; false (and nothing changes) for an unknown name.
bool AplicaEstilo(const QString& nome);
// The name of the style in use.
QString EstiloAtual();
}
