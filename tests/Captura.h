#pragma once
// With VORRELO_CAPTURAS=<folder>, pictures of the windows a test drives, for a look by eye.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

inline void captura(QWidget* janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("VORRELO_CAPTURAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    QCoreApplication::processEvents();
    janela->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}
