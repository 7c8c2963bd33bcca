#pragma once
// Reading a certificate for the messages both programs give about it. Its dates are moments in UTC;
// the messages tell them as days of this computer's calendar (its local time), as the user lives them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <openssl/x509.h>

namespace certificados {
// The moment a certificate date stands for (UTC); invalid when it cannot be read.
QDateTime momento(const ASN1_TIME* t);
// The day of this computer's calendar on which that moment falls; invalid when it cannot be read.
QDate data(const ASN1_TIME* t);
// Whole days from the local day of `agora` to the local day of `t` (0: the same day, 1: the next);
// 0 when `t` cannot be read.
qint64 diasAte(const ASN1_TIME* t, const QDateTime& agora = QDateTime::currentDateTime());
// The common name (CN) of a certificate's subject or issuer; empty when it has none.
QString nomeComum(const X509_NAME* n);
}
