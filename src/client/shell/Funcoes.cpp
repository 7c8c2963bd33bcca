/*
 * Helpers of the shell: CPF (11 digits) and CNPJ (14 digits) checks by modulus-11 check digits, a
 * loose e-mail check, opening a file or starting a program detached, writing a desktop-entry
 * launcher on the user's desktop, and restarting the program. ConteudoAtalho builds the entry
 * text, passing plain values through escapaValor and the Exec line through argumentoExec;
 * CriaAtalho writes that text with QSaveFile. ReiniciaPrograma depends on the order of its steps.
 */
#include "Funcoes.h"
#include "ModuloLocal.h"

#include "Programa.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Keeps only ASCII 0 to 9, so "111.444.777-35" reduces to "11144477735".
QString soDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// The modulus-11 check digit of the first `n` digits with those weights.
int digitoModulo11(const QString& digitos, const int* pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += (digitos[i].unicode() - '0') * pesos[i];
    // Remainders 0 and 1 give digit 0, any other gives 11 minus it: a sum of 162 leaves 8, so the
    // digit is 3.
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int digito(const QString& digitos, int i)
{
    return digitos[i].unicode() - '0';
}

// A string value of a desktop entry: backslash, line breaks and tabs escaped; a leading blank kept.
QString escapaValor(const QString& s)
{
    QString r;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        case ' ':
            // Only a leading space becomes \s, so the value's first blank survives the reader's
            // trimming; inner spaces stay as they are.
            r += i == 0 ? QStringLiteral("\\s") : QStringLiteral(" ");
            break;
        default: r += c;
        }
    }
    return r;
}

// One argument of an Exec key: quoted, with ", `, $ and \ escaped by a backslash; "%" doubled
// (field codes); then the string-value escaping applies on top.
QString argumentoExec(const QString& arg)
{
    // First pass, the Exec quoting rules: a$b becomes a\$b and 50% becomes 50%%.
    QString q;
    for (QChar c : arg) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            q += QLatin1Char('\\');
            q += c;
            break;
        case '%': q += QStringLiteral("%%"); break;
        default: q += c;
        }
    }
    // Second pass over the quoted text, so every backslash of the first pass is doubled: a$b ends
    // as "a\\$b".
    QString r;
    for (QChar c : QLatin1Char('"') + q + QLatin1Char('"')) {
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default: r += c;
        }
    }
    return r;
}

}

bool ValidaEmail(const QString& texto)
{
    const QString t = texto.toUpper().trimmed();
    const int arroba = t.indexOf(QLatin1Char('@'));
    // The text is upper-cased and trimmed first; no @, or an @ in the first position, rejects.
    if (arroba <= 0)
        return false;
    const QString resto = t.mid(arroba + 1);
    if (resto.isEmpty())
        return false;
    // The first dot at the third position or later: two characters at least before it.
    return resto.indexOf(QLatin1Char('.')) >= 2;
}

bool ValidaCPFCNPJ(const QString& texto)
{
    // Exactly 14 digits goes to the CNPJ check; any other count goes to the CPF check, which
    // accepts no digits at all and rejects every other length.
    return soDigitos(texto).size() == 14 ? ValidaCNPJ(texto) : ValidaCPF(texto);
}

bool ValidaCNPJ(const QString& texto)
{
    const QString d = soDigitos(texto);
    // A text with no digits passes, so an empty field is accepted.
    if (d.size() != 14)
        return d.isEmpty();
    static const int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = digitoModulo11(d, pesos1, 12);
    // The second digit weighs the first twelve digits and the computed first check digit.
    const int d2 = digitoModulo11(d.left(12) + QChar(char16_t(u'0' + d1)), pesos2, 13);
    return d1 == digito(d, 12) && d2 == digito(d, 13);
}

bool ValidaCPF(const QString& texto)
{
    const QString d = soDigitos(texto);
    if (d.size() != 11)
        return d.isEmpty();
    static const int pesos1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // For 111.444.777-35 the sum is 162, first digit 3; with 1114447773 and weights 11 to 2 the
    // sum is 204, remainder 6, second digit 5.
    const int d1 = digitoModulo11(d, pesos1, 9);
    const int d2 = digitoModulo11(d.left(9) + QChar(char16_t(u'0' + d1)), pesos2, 10);
    return d1 == digito(d, 9) && d2 == digito(d, 10);
}

void AbreArquivo(const QString& arquivo, const QString& parametros)
{
    const QFileInfo fi(arquivo);
    // An executable regular file starts detached, its parameters split like a shell command line;
    // anything else goes to the desktop's default handler for its file URL.
    if (fi.isFile() && fi.isExecutable()) {
        QProcess p;
        p.setProgram(fi.absoluteFilePath());
        p.setArguments(QProcess::splitCommand(parametros));
        p.setStandardInputFile(QProcess::nullDevice());
        p.startDetached();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

QString ConteudoAtalho(const QString& nome, const QString& programa)
{
    const QFileInfo fi(programa);
    const QString pasta = fi.absolutePath();
    QString t;
    t += QStringLiteral("[Desktop Entry]\n");
    t += QStringLiteral("Type=Application\n");
    t += QStringLiteral("Name=") + escapaValor(nome) + QLatin1Char('\n');
    t += QStringLiteral("Comment=") + escapaValor(nome) + QLatin1Char('\n');
    t += QStringLiteral("Exec=") + argumentoExec(programa) + QLatin1Char('\n');
    t += QStringLiteral("Path=") + escapaValor(pasta) + QLatin1Char('\n');
    // The icon line is written only when a file named after the program plus ".png" exists next to
    // it.
    const QString icone = programa + QStringLiteral(".png");
    if (QFileInfo::exists(icone))
        t += QStringLiteral("Icon=") + escapaValor(icone) + QLatin1Char('\n');
    t += QStringLiteral("Terminal=false\n");
    return t;
}

QString CriaAtalho(const QString& nome)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return {};
    // The name is a file name, never a path.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QChar(0)))
        return {};
    // Everything from the last dot on is dropped: "Vendas.exe" gives Vendas.desktop, while the
    // Name line keeps the full text.
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = ponto >= 0 ? nome.left(ponto) : nome;
    const QString caminho = desktop + QLatin1Char('/') + base + QStringLiteral(".desktop");

    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(ConteudoAtalho(nome, Programa::arquivo()).toUtf8());
    // Owner read, write and execute, read and execute for group and others; some desktops launch
    // an entry only when it is executable.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves any
    // earlier launcher as it was and returns an empty path.
    if (!f.commit())
        return {};
    return caminho;
}

qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos, const QString& pastaTrabalho)
{
    if (programa.isEmpty())
        return -1;
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    // With no folder given, the program's own folder is used, e.g. /opt/x for /opt/x/prog.
    p.setWorkingDirectory(pastaTrabalho.isEmpty() ? QFileInfo(programa).absolutePath() : pastaTrabalho);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = -1;
    // Gives the child's process id, or -1 for an empty name or a start that fails.
    if (!p.startDetached(&pid))
        return -1;
    return pid;
}

qint64 ExecutaPrograma(const QString& comando, int modoExibicao)
{
    // The display mode has no effect, and the whole command is the program path with no arguments,
    // so it is never split at spaces.
    Q_UNUSED(modoExibicao);
    return ExecutaPrograma(comando, QStringList(), QString());
}

void ReiniciaPrograma()
{
    // The new copy starts only after this copy has released its instance and ended its local
    // module (limit 10000, passed as given).
    Programa::liberaInstancia();
    // The server module this copy started would end with it, after the new copy had found the port
    // taken: it ends first, and the new copy starts its own.
    ModuloLocal::encerra(10000);
    ExecutaPrograma(Programa::arquivo(), 1);
    // Leaves the event loop with code 0 whether or not the new copy started, since the start's
    // result is not checked.
    QCoreApplication::exit(0);
}
