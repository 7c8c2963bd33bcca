#pragma once
// The one failure type of Vorrelo: its message is the Portuguese text shown to the user.
#include <QString>
#include <QByteArray>
#include <exception>

class ErroVorrelo : public std::exception {
public:
    explicit ErroVorrelo(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString& mensagem() const noexcept { return m_mensagem; }
    const char* what() const noexcept override { return m_utf8.constData(); }
private:
    QString m_mensagem;
    QByteArray m_utf8;
};
