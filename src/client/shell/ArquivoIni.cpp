#include "ArquivoIni.h"

#include "platform/dataset/ErroVorrelo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool ehComentario(const QString& t)
{
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// "[Nome]" -> "Nome"; empty when the line is not a section header.
QString nomeSecao(const QString& t)
{
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool ehSecao(const QString& t)
{
    return t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

}

ArquivoIni::ArquivoIni(QString caminho) : m_caminho(std::move(caminho))
{
    QFile f(m_caminho);
    if (!f.exists())
        return;
    m_existe = true;
    if (!f.open(QIODevice::ReadOnly))
        throw ErroVorrelo(QStringLiteral("Não foi possível ler o arquivo %1.").arg(m_caminho));
    QByteArray dados = f.readAll();
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(dados);
    if (utf8.hasError())
        texto = QString::fromLatin1(dados);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_linhas = texto.split(QLatin1Char('\n'));
    // The final line break leaves one empty element behind.
    if (!m_linhas.isEmpty() && m_linhas.last().isEmpty())
        m_linhas.removeLast();
}

ArquivoIni::Local ArquivoIni::localiza(const QString& secao, const QString& chave) const
{
    Local l;
    bool dentro = false;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QString t = m_linhas[i].trimmed();
        if (ehSecao(t)) {
            if (dentro)
                break;   // first section of that name only
            if (nomeSecao(t).compare(secao, Qt::CaseInsensitive) == 0) {
                dentro = true;
                l.linhaSecao = i;
                l.ultimaLinhaSecao = i;
            }
            continue;
        }
        if (!dentro || t.isEmpty() || ehComentario(t))
            continue;
        l.ultimaLinhaSecao = i;
        const int igual = t.indexOf(QLatin1Char('='));
        const QString k = (igual < 0 ? t : t.left(igual)).trimmed();
        if (l.linhaChave < 0 && !chave.isEmpty() && k.compare(chave, Qt::CaseInsensitive) == 0)
            l.linhaChave = i;
    }
    return l;
}

const QString* ArquivoIni::valorBruto(const QString& secao, const QString& chave, QString* guarda) const
{
    const Local l = localiza(secao, chave);
    if (l.linhaChave < 0)
        return nullptr;
    const QString& linha = m_linhas[l.linhaChave];
    const int igual = linha.indexOf(QLatin1Char('='));
    *guarda = igual < 0 ? QString() : linha.mid(igual + 1).trimmed();
    return guarda;
}

bool ArquivoIni::temSecao(const QString& secao) const
{
    return localiza(secao, {}).linhaSecao >= 0;
}

bool ArquivoIni::temChave(const QString& secao, const QString& chave) const
{
    return localiza(secao, chave).linhaChave >= 0;
}

QString ArquivoIni::leTexto(const QString& secao, const QString& chave, const QString& padrao) const
{
    QString v;
    const QString* p = valorBruto(secao, chave, &v);
    return p ? *p : padrao;
}

int ArquivoIni::leInteiro(const QString& secao, const QString& chave, int padrao) const
{
    QString v;
    if (!valorBruto(secao, chave, &v))
        return padrao;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : padrao;
}

bool ArquivoIni::leBooleano(const QString& secao, const QString& chave, bool padrao) const
{
    return leInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

void ArquivoIni::defineTexto(const QString& secao, const QString& chave, const QString& valor)
{
    if (valor.contains(QLatin1Char('\n')) || valor.contains(QLatin1Char('\r')))
        throw ErroVorrelo(QStringLiteral("O valor da diretiva %1 não pode conter quebras de linha.").arg(chave));
    const QString linha = chave + QLatin1Char('=') + valor;
    const Local l = localiza(secao, chave);
    if (l.linhaChave >= 0) {
        // The key keeps the spelling it has in the file.
        const QString atual = m_linhas[l.linhaChave].trimmed();
        const int igual = atual.indexOf(QLatin1Char('='));
        const QString nome = (igual < 0 ? atual : atual.left(igual)).trimmed();
        m_linhas[l.linhaChave] = nome + QLatin1Char('=') + valor;
    } else if (l.linhaSecao >= 0) {
        m_linhas.insert(l.ultimaLinhaSecao + 1, linha);
    } else {
        if (!m_linhas.isEmpty() && !m_linhas.last().trimmed().isEmpty())
            m_linhas << QString();
        m_linhas << QLatin1Char('[') + secao + QLatin1Char(']') << linha;
    }
}

void ArquivoIni::defineInteiro(const QString& secao, const QString& chave, int valor)
{
    defineTexto(secao, chave, QString::number(valor));
}

void ArquivoIni::defineBooleano(const QString& secao, const QString& chave, bool valor)
{
    defineTexto(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray ArquivoIni::conteudo() const
{
    QByteArray dados;
    for (const QString& l : m_linhas) {
        dados += l.toUtf8();
        dados += '\n';
    }
    return dados;
}

void ArquivoIni::salva()
{
    QSaveFile f(m_caminho);
    const QString erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroVorrelo(erro);
    const QByteArray dados = conteudo();
    if (f.write(dados) != dados.size() || !f.commit())
        throw ErroVorrelo(erro);
    m_existe = true;
}

void ArquivoIni::gravaTexto(const QString& secao, const QString& chave, const QString& valor)
{
    defineTexto(secao, chave, valor);
    salva();
}

void ArquivoIni::gravaInteiro(const QString& secao, const QString& chave, int valor)
{
    defineInteiro(secao, chave, valor);
    salva();
}

void ArquivoIni::gravaBooleano(const QString& secao, const QString& chave, bool valor)
{
    defineBooleano(secao, chave, valor);
    salva();
}
