#pragma once
// Reading a certificate for the messages both programs give about it.
#include <QDate>
#include <QString>
#include <openssl/x509.h>

namespace certificados {
// A certificate date (UTC); invalid when it cannot be read.
QDate data(const ASN1_TIME* t);
// The common name (CN) of a certificate's subject or issuer; empty when it has none.
QString nomeComum(const X509_NAME* n);
}
