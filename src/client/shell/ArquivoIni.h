#pragma once
// A small INI file reader and writer for the client's settings file.
//
// Unlike QSettings it keeps the file as written: lines, comments and key order stay where they are,
// a changed key is replaced in place, a new key goes at the end of its section and a missing section
// is appended. Sections and keys compare without regard to letter case; values are trimmed.
// Files are UTF-8 (a file that is not valid UTF-8 is read as Latin-1); writes are LF-terminated
// "Chave=Valor" lines, saved atomically (a temporary file renamed over the old one).
#include <QString>
#include <QStringList>

class ArquivoIni {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit ArquivoIni(QString caminho);

    const QString& caminho() const { return m_caminho; }
    bool existe() const { return m_existe; }

    bool temSecao(const QString& secao) const;
    bool temChave(const QString& secao, const QString& chave) const;

    QString leTexto(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    // A missing key, or a value that is not a whole number, gives the default.
    int leInteiro(const QString& secao, const QString& chave, int padrao) const;
    // A whole number: true when not zero; anything else gives the default.
    bool leBooleano(const QString& secao, const QString& chave, bool padrao) const;

    // Change the contents in memory; salva() writes them.
    // A value with a line break cannot be written to the file and throws ErroVorrelo.
    void defineTexto(const QString& secao, const QString& chave, const QString& valor);
    void defineInteiro(const QString& secao, const QString& chave, int valor);
    void defineBooleano(const QString& secao, const QString& chave, bool valor);   // "1" / "0"

    // Writes the file atomically; throws ErroVorrelo when it cannot.
    void salva();

    // define... followed by salva().
    void gravaTexto(const QString& secao, const QString& chave, const QString& valor);
    void gravaInteiro(const QString& secao, const QString& chave, int valor);
    void gravaBooleano(const QString& secao, const QString& chave, bool valor);

    // The file's contents as salva() writes them.
    QByteArray conteudo() const;

private:
    struct Local { int linhaSecao = -1; int linhaChave = -1; int ultimaLinhaSecao = -1; };
    Local localiza(const QString& secao, const QString& chave) const;
    const QString* valorBruto(const QString& secao, const QString& chave, QString* guarda) const;

    QString m_caminho;
    bool m_existe = false;
    QStringList m_linhas;
};
