/*
 * Keeps one process-wide state for the test seams, made on first use. The first call to any
 * function here reads VORRELO_DIALOG_LOG and VORRELO_DIALOG_ANSWERS once; later in-process calls
 * (ativaRegistro, defineRespostas, desativaRegistro) overwrite what was read. registraDialogo
 * appends each dialog to an in-memory list and, when a file is set, one escaped line to that file.
 * proximaResposta hands out the scripted answers front to back. The in-memory records outlive
 * desativaRegistro and are emptied only by ativaRegistro or limpaRegistros.
 */
#include "GanchosTeste.h"

#ifdef VORRELO_TEST_HOOKS
#include <QFile>

namespace GanchosTeste {

namespace {
// lidoAmbiente makes the environment be read once. ativo is what dialogosInterceptados reports.
// arquivo, when not empty, is the file each record is appended to.
struct Estado {
    bool lidoAmbiente = false;
    bool ativo = false;
    QString arquivo;
    QStringList respostas;
    QList<RegistroDialogo> registros;
};

Estado& estado()
{
    // A function-local static, so the state exists on the first call from any seam, whatever the
    // order in which static objects are made.
    static Estado e;
    if (!e.lidoAmbiente) {
        e.lidoAmbiente = true;
        e.arquivo = qEnvironmentVariable("VORRELO_DIALOG_LOG");
        // Only a non-empty log variable turns interception on; without it the answers variable is
        // not read. Example: "6,,7 " gives the answers "6" and "7".
        if (!e.arquivo.isEmpty()) {
            e.ativo = true;
            const QString r = qEnvironmentVariable("VORRELO_DIALOG_ANSWERS");
            for (const QString& s : r.split(QLatin1Char(','), Qt::SkipEmptyParts))
                e.respostas << s.trimmed();
        }
    }
    return e;
}

QString escapa(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        // Backslash is escaped too, so a text that holds a backslash followed by n is written as
        // three characters and cannot be read back as a line break.
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default: r += c;
        }
    }
    return r;
}
}

bool dialogosInterceptados()
{
    return estado().ativo;
}

QString linhaRegistro(const RegistroDialogo& r)
{
    // Raw tabs inside the fields are escaped, so each line has exactly two unescaped tabs and
    // splits back into its three fields.
    return escapa(r.tipo) + QLatin1Char('\t') + escapa(r.titulo) + QLatin1Char('\t') + escapa(r.texto);
}

void registraDialogo(const QString& tipo, const QString& titulo, const QString& texto)
{
    Estado& e = estado();
    RegistroDialogo r{tipo, titulo, texto};
    // The record is kept in memory even while interception is off; only the file write depends on
    // arquivo.
    e.registros << r;
    if (!e.arquivo.isEmpty()) {
        // Opened and closed per line: the line is on disk even if the program ends abruptly next.
        QFile f(e.arquivo);
        if (f.open(QIODevice::Append | QIODevice::WriteOnly)) {
            f.write((linhaRegistro(r) + QLatin1Char('\n')).toUtf8());
            f.close();
        }
    }
}

QString proximaResposta(const QString& padrao)
{
    Estado& e = estado();
    if (e.respostas.isEmpty())
        return padrao;
    // Each call removes the answer it returns, so respostasRestantes shows only the answers not
    // yet used.
    return e.respostas.takeFirst();
}

void ativaRegistro(const QStringList& respostas, const QString& arquivo)
{
    Estado& e = estado();
    e.ativo = true;
    // An empty arquivo keeps the file named by the environment, if any. The answers are replaced,
    // not appended to, and earlier records are dropped.
    if (!arquivo.isEmpty())
        e.arquivo = arquivo;
    e.respostas = respostas;
    e.registros.clear();
}

void desativaRegistro()
{
    Estado& e = estado();
    e.ativo = false;
    // With no file, later records go to memory only.
    e.arquivo.clear();
    e.respostas.clear();
}

void defineRespostas(const QStringList& respostas)
{
    estado().respostas = respostas;
}

QList<RegistroDialogo> registros()
{
    return estado().registros;
}

void limpaRegistros()
{
    estado().registros.clear();
}

QStringList respostasRestantes()
{
    return estado().respostas;
}

QString ambiente(const char* nome)
{
    return qEnvironmentVariable(nome);
}

}
#endif
