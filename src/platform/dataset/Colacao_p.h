#pragma once
// Portuguese (Brazil) collation of texts: accents sort with their base letter; optionally without letter case.
// Uses ICU directly when the build found it (sort keys as plain bytes are much faster to compare), else QCollator.
#include <QString>
#include <memory>
#include <QList>
#include <vector>

class Colacao {
public:
    explicit Colacao(bool semCaixa);
    ~Colacao();
    Colacao(const Colacao&) = delete;
    Colacao& operator=(const Colacao&) = delete;

    int compara(const QString& a, const QString& b) const;   // <0, 0, >0
    // The same comparison of two UTF-8 texts (a database's collation compares them as stored).
    int comparaUtf8(const char* a, int tamanhoA, const char* b, int tamanhoB) const;
    // The rank of every text in collation order (texts equal under the collation share a rank).
    std::vector<qint64> ranqueia(const QList<QString>& textos) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
