#include "Certificados.h"

#include <ctime>

namespace certificados {

QDate data(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

QString nomeComum(const X509_NAME* n)
{
    char nome[256] = {};
    if (!n || X509_NAME_get_text_by_NID(const_cast<X509_NAME*>(n), NID_commonName, nome, sizeof nome) <= 0)
        return {};
    return QString::fromUtf8(nome);
}

} // namespace certificados
