/*
 * Converts OpenSSL ASN.1 certificate times into Qt values and reads names from certificates.
 * momento gives the UTC moment, data turns it into a local calendar day, and diasAte counts days
 * between two such days, so an unreadable time turns into an invalid date or 0 at every step.
 */
#include "Certificados.h"

#include <QTimeZone>

#include <ctime>

namespace certificados {

QDateTime momento(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the zone is UTC because the
    // tm holds GMT fields.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     QTimeZone::utc());
}

QDate data(const ASN1_TIME* t)
{
    const QDateTime m = momento(t);
    return m.isValid() ? m.toLocalTime().date() : QDate();
}

qint64 diasAte(const ASN1_TIME* t, const QDateTime& agora)
{
    const QDate fim = data(t);
    return fim.isValid() ? agora.toLocalTime().date().daysTo(fim) : 0;
}

QString nomeComum(const X509_NAME* n)
{
    char nome[256] = {};
    if (!n || X509_NAME_get_text_by_NID(const_cast<X509_NAME*>(n), NID_commonName, nome, sizeof nome) <= 0)
        return {};
    return QString::fromUtf8(nome);
}

} // namespace certificados
