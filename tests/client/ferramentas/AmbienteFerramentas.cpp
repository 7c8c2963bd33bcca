/*
 * Sets up the shared environment of the tools tests. prepara makes a program folder and a private
 * runtime folder once, points VORRELO_PASTA and XDG_RUNTIME_DIR at them and turns on the dialog
 * log, so it must run before any other helper here. Every path helper builds on that folder, and
 * Config1.ini is always rewritten whole under [INDICE]. The data module is created on first use
 * and kept for the whole process. The user helper calls the real server module through
 * ServidorTeste.
 */
#include "AmbienteFerramentas.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/GanchosTeste.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace AmbienteFerramentas {
namespace {
// The folders live until the process ends; g_dm is never deleted.
std::unique_ptr<QTemporaryDir> g_pasta;
std::unique_ptr<QTemporaryDir> g_runtime;
TDM* g_dm = nullptr;
}

void prepara()
{
    // A second call does nothing, so the folders and the environment of the first call are kept.
    if (g_pasta)
        return;
    g_pasta = std::make_unique<QTemporaryDir>();
    g_runtime = std::make_unique<QTemporaryDir>();
    // Owner-only access, the permission a runtime folder is expected to have under the XDG base
    // directory rules.
    QFile::setPermissions(g_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VORRELO_PASTA", g_pasta->path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", g_runtime->path().toUtf8());
    GanchosTeste::ativaRegistro();
}

QString pastaPrograma()
{
    // g_pasta exists only after prepara.
    return g_pasta->path() + QLatin1Char('/');
}

QString arquivoConfig()
{
    return pastaPrograma() + QStringLiteral("Config1.ini");
}

void escreveConfig(const QStringList& linhas)
{
    QFile f(arquivoConfig());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Truncate replaces the whole file; if the file cannot be opened, nothing is written and no
    // error is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((QStringLiteral("[INDICE]\n") + linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void configParaServidor(const ServidorTeste& s, const QStringList& extras)
{
    const ConfigTransporte c = s.configTransporte();
    // A server on port 8080 gives the line "Porta=8080"; any extras follow these lines.
    escreveConfig(QStringList{QStringLiteral("Host=127.0.0.1"), QStringLiteral("Porta=%1").arg(s.porta()),
                              QStringLiteral("ModuloServidor=%1ServerVorrelo1").arg(pastaPrograma()),
                              QStringLiteral("MostraDicaSenha=0"), QStringLiteral("Foto=foto1.jpg"),
                              QStringLiteral("Skin=3"), QStringLiteral("UsuarioHTTP=%1").arg(c.usuario),
                              QStringLiteral("SenhaHTTP=%1").arg(c.senha)}
                  + extras);
}

QString leConfig()
{
    QFile f(arquivoConfig());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

TDM* dm()
{
    // Created on the first call and reused after it.
    if (!g_dm)
        g_dm = new TDM;
    return g_dm;
}

bool entra(const QString& usuario, const QString& senha)
{
    try {
        // Only ErroVorrelo counts as a refusal; any other exception passes on to the test.
        FuncTAB_USUA::ValidaUsuario_USUA(usuario, senha);
        return true;
    } catch (const ErroVorrelo&) {
        return false;
    }
}

int criaUsuarioRestrito(ServidorTeste& s, const QString& nome, const QString& senha, const QStringList& negadas,
                        QString* erro)
{
    const QString r = s.resposta(
        QStringLiteral("T01_USUA"), QStringLiteral("Grava"),
        {{QStringLiteral("Tabela"),
          ServidorTeste::dataset({QStringLiteral("T01_NumUsuario:integer"), QStringLiteral("T01_Usuario:text:20"),
                                  QStringLiteral("T01_Senha:text:20"), QStringLiteral("T01_Desativado:boolean")},
                                 {QJsonArray{0, nome, senha, false}})}},
        erro);
    // The server answers the new user's number as text; a non-numeric answer converts to 0 and
    // counts as a failure.
    const int numero = r.toInt();
    if (numero < 1) {
        // The server's answer becomes the error only if resposta did not already set one.
        if (erro && erro->isEmpty())
            *erro = r;
        return 0;
    }
    QList<QJsonArray> linhas;
    // One row per denied caption, with Check true; an empty list sends an empty dataset.
    for (const QString& n : negadas)
        linhas << QJsonArray{numero, n, true};
    const QString ok = s.resposta(
        QStringLiteral("T01_USUA"), QStringLiteral("GravaAcessos"),
        {{QStringLiteral("Tabela"), ServidorTeste::dataset({QStringLiteral("NumUsuario:integer"),
                                                            QStringLiteral("Opcao:text:60"), QStringLiteral("Check:boolean")},
                                                           linhas)}},
        erro);
    // Anything other than exactly "OK" is a failure, although the user created above remains on
    // the server.
    if (ok != QLatin1String("OK")) {
        if (erro && erro->isEmpty())
            *erro = ok;
        return 0;
    }
    return numero;
}

QStringList dialogos()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QLatin1Char('|') + d.texto;
    return r;
}

void limpaDialogos()
{
    GanchosTeste::limpaRegistros();
}

int portaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zero-initialised address has port 0, so bind lets the system choose a free loopback
    // port; getsockname reads that port back, and after close nothing listens there.
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    ::bind(s, reinterpret_cast<sockaddr*>(&end), sizeof end);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&end), &tam);
    ::close(s);
    return ntohs(end.sin_port);
}

} // namespace AmbienteFerramentas
