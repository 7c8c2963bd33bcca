/*
 * Builds the server settings in three layers: the struct's defaults, then the Key=Value lines of
 * one section of a settings file, then the command-line options, each layer overriding the one
 * before. The arguments are parsed first because one of them can name the settings file, but their
 * values are applied only after the file's, so they win. Integer keys are range-checked, and paths
 * given in the file are resolved against the file's folder. The first problem found stops
 * everything, with a sentence in erro and false.
 */
#include "server/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace servidor {

namespace {

// The settings file: "[SECTION]" lines and "Key=Value" lines, UTF-8, values taken verbatim (trimmed),
// so passwords may hold any character; ";" or "#" starts a comment line.
QHash<QString, QString> leSecao(const QString& arquivo, const QString& secao)
{
    QHash<QString, QString> r;
    QFile f(arquivo);
    // A missing or unreadable file is not an error: the empty map leaves every setting at its
    // default, so the server also runs with no settings file.
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Lines only count while dentro is true, so keys written before any section header are
    // ignored.
    bool dentro = false;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        // Trimming also drops the carriage return of CRLF endings, since the text is split on line
        // feeds only.
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // Section names are trimmed and compared without case, so "[ servidor ]" selects
            // SERVIDOR; every header decides again, so a later section of another name ends the
            // collection.
            dentro = linha.mid(1, linha.size() - 2).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int igual = linha.indexOf(QLatin1Char('='));
        // igual <= 0 skips lines with no '=' and lines with an empty key such as "=x"; only the
        // first '=' splits, so "Chave=a=b" gives the value "a=b".
        if (!dentro || igual <= 0)
            continue;
        // Keys are lower-cased so lookups ignore case; a repeated key keeps its last value,
        // because insert replaces.
        r.insert(linha.left(igual).trimmed().toLower(), linha.mid(igual + 1).trimmed());
    }
    return r;
}

QString absoluto(const QString& caminho, const QString& base)
{
    // A relative caminho resolves against base, an absolute one ignores it; cleanPath collapses
    // "." and ".." segments.
    return QDir::cleanPath(QDir(base).absoluteFilePath(caminho));
}

} // namespace

bool Configuracao::carrega(const QStringList& argumentos, const QString& pastaPrograma, QString& erro)
{
    // Command line first (it names the settings file and wins over it).
    QHash<QString, QString> linha;
    static const QStringList opcoes = {QStringLiteral("--porta"), QStringLiteral("--endereco"), QStringLiteral("--banco"),
                                       QStringLiteral("--pasta-backup"), QStringLiteral("--config"),
                                       QStringLiteral("--certificado"), QStringLiteral("--chave-privada")};
    // Each argument is either --name=value or --name followed by its value; argumentos[0] is the
    // program and is skipped.
    for (int i = 1; i < argumentos.size(); ++i) {
        QString nome = argumentos[i];
        QString valor;
        const int igual = nome.indexOf(QLatin1Char('='));
        // Requiring igual > 0 makes an argument that begins with '=' count as a whole name, which
        // the check below then rejects.
        if (igual > 0) {
            valor = nome.mid(igual + 1);
            nome = nome.left(igual);
        } else if (opcoes.contains(nome)) {
            if (i + 1 >= argumentos.size()) {
                erro = QStringLiteral("Falta o valor da opção %1.").arg(nome);
                return false;
            }
            // The next argument is always taken as the value, even when it looks like an option:
            // "--banco --porta" makes the database path "--porta".
            valor = argumentos[++i];
        }
        if (!opcoes.contains(nome)) {
            erro = QStringLiteral("Opção desconhecida: %1. Opções: --porta N, --endereco ENDERECO, --banco ARQUIVO, "
                                  "--pasta-backup PASTA, --config ARQUIVO, --certificado ARQUIVO, --chave-privada ARQUIVO.").arg(nome);
            return false;
        }
        // A repeated option keeps its last value.
        linha.insert(nome, valor);
    }

    // QFileInfo makes a relative --config path absolute against the current working directory, not
    // the program folder.
    arquivoConfig = linha.contains(QStringLiteral("--config"))
                        ? QFileInfo(linha.value(QStringLiteral("--config"))).absoluteFilePath()
                        : QDir(pastaPrograma).absoluteFilePath(QStringLiteral("ServerVorrelo1.ini"));
    const QString pastaConfig = QFileInfo(arquivoConfig).absolutePath();
    const QHash<QString, QString> ini = leSecao(arquivoConfig, QStringLiteral("SERVIDOR"));

    // Leaves destino untouched when the key is absent or empty; a non-number or a value outside
    // [minimo, maximo] fails, naming the key and the file.
    auto inteiro = [&](const char* chave, int& destino, int minimo, int maximo) {
        const QString v = ini.value(QString::fromLatin1(chave).toLower());
        if (v.isEmpty())
            return true;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < minimo || n > maximo) {
            erro = QStringLiteral("Valor inválido de %1 em %2.").arg(QString::fromLatin1(chave), arquivoConfig);
            return false;
        }
        destino = n;
        return true;
    };
    // Unlike inteiro, an empty value is still assigned, so "SenhaHTTP=" sets an empty string
    // instead of keeping the default.
    auto texto = [&](const char* chave, QString& destino) {
        const QString k = QString::fromLatin1(chave).toLower();
        if (ini.contains(k))
            destino = ini.value(k);
    };

    // The sizes are set in megabytes, so the byte defaults are turned into MB first so that an
    // absent key keeps them: 64 << 20 bytes gives 64.
    int limiteCorpoMB = int(limiteCorpoBytes >> 20), consultaLimiteMB = int(consultaLimiteBytes >> 20);
    if (!inteiro("Porta", porta, 1, 65535) || !inteiro("SessaoHoras", sessaoHoras, 1, 24 * 365)
        || !inteiro("LimiteCorpoMB", limiteCorpoMB, 1, 4096) || !inteiro("ConsultaSegundos", consultaSegundos, 1, 86400)
        || !inteiro("ConsultaLimiteMB", consultaLimiteMB, 1, 4096)
        || !inteiro("EsperaManutencaoSegundos", esperaManutencaoSegundos, 1, 3600))
        return false;
    // The cast comes before the shift because 4096 MB is 4294967296 bytes, past the range of int.
    limiteCorpoBytes = qint64(limiteCorpoMB) << 20;
    consultaLimiteBytes = qint64(consultaLimiteMB) << 20;
    texto("Endereco", endereco);
    texto("UsuarioHTTP", usuarioHttp);
    texto("SenhaHTTP", senhaHttp);
    texto("UsuarioInicial", usuarioInicial);
    texto("SenhaInicial", senhaInicial);
    // A Banco value from the file is relative to the file's folder, while the default name is
    // relative to the program folder; PastaBackup follows the same rule.
    banco = absoluto(ini.value(QStringLiteral("banco"), QStringLiteral("VorreloDB.db3")),
                     ini.contains(QStringLiteral("banco")) ? pastaConfig : pastaPrograma);
    pastaBackup = absoluto(ini.value(QStringLiteral("pastabackup"), QStringLiteral("Backups")),
                           ini.contains(QStringLiteral("pastabackup")) ? pastaConfig : pastaPrograma);
    if (!ini.value(QStringLiteral("certificado")).isEmpty())
        certificado = absoluto(ini.value(QStringLiteral("certificado")), pastaConfig);
    if (!ini.value(QStringLiteral("chaveprivada")).isEmpty())
        chavePrivada = absoluto(ini.value(QStringLiteral("chaveprivada")), pastaConfig);

    // The range here starts at 0, which the file's own check (1 to 65535) refuses.
    if (linha.contains(QStringLiteral("--porta"))) {
        bool ok = false;
        const int n = linha.value(QStringLiteral("--porta")).toInt(&ok);
        if (!ok || n < 0 || n > 65535) {   // 0: any free port (the start-up line tells which)
            erro = QStringLiteral("Porta inválida: %1.").arg(linha.value(QStringLiteral("--porta")));
            return false;
        }
        porta = n;
    }
    if (linha.contains(QStringLiteral("--endereco")))
        endereco = linha.value(QStringLiteral("--endereco"));
    if (linha.contains(QStringLiteral("--banco")))
        banco = QFileInfo(linha.value(QStringLiteral("--banco"))).absoluteFilePath();
    if (linha.contains(QStringLiteral("--pasta-backup")))
        pastaBackup = QFileInfo(linha.value(QStringLiteral("--pasta-backup"))).absoluteFilePath();
    if (linha.contains(QStringLiteral("--certificado")))
        certificado = QFileInfo(linha.value(QStringLiteral("--certificado"))).absoluteFilePath();
    if (linha.contains(QStringLiteral("--chave-privada")))
        chavePrivada = QFileInfo(linha.value(QStringLiteral("--chave-privada"))).absoluteFilePath();
    // This is checked after both layers are merged, so a certificate from the file can pair with a
    // private key from the command line.
    if (certificado.isEmpty() != chavePrivada.isEmpty()) {
        erro = QStringLiteral("Para usar HTTPS informe o certificado e a chave privada juntos (Certificado e ChavePrivada, "
                              "ou --certificado e --chave-privada).");
        return false;
    }

    // The user name is judged trimmed, the password as given; an empty password is refused.
    if (usuarioInicial.trimmed().isEmpty() || usuarioInicial.trimmed().size() > 20 || senhaInicial.isEmpty()) {
        erro = QStringLiteral("UsuarioInicial e SenhaInicial não podem ficar vazios (nome com até 20 caracteres).");
        return false;
    }
    // The login window takes at most 20 characters and turns letters into capitals: an initial user
    // it cannot type could never log in.
    const auto digitavel = [](const QString& s) { return s.size() <= 20 && s.toUpper() == s; };
    // toUpper() == s fails for any lower-case letter, while digits and symbols pass. The user name
    // is checked first, so the message names SenhaInicial only when the user name is acceptable.
    if (!digitavel(usuarioInicial.trimmed()) || !digitavel(senhaInicial)) {
        erro = QStringLiteral("O valor de %1 em %2 não pode ser digitado na janela de acesso, que aceita até 20 "
                              "caracteres e passa as letras para maiúsculas: use até 20 caracteres, sem letras minúsculas.")
                   .arg(digitavel(usuarioInicial.trimmed()) ? QStringLiteral("SenhaInicial") : QStringLiteral("UsuarioInicial"),
                        arquivoConfig);
        return false;
    }
    return true;
}

} // namespace servidor
