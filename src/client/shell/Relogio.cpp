/*
 * Gives today's date and time; with VORRELO_TEST_HOOKS a valid VORRELO_HOJE replaces the date, and
 * an invalid one falls back to the system date.
 */
#include "Relogio.h"

#include <QTime>
#ifdef VORRELO_TEST_HOOKS
#include <QtGlobal>
#endif

namespace Relogio {

QDate hoje()
{
#ifdef VORRELO_TEST_HOOKS
    const QString fixo = qEnvironmentVariable("VORRELO_HOJE").trimmed();
    if (!fixo.isEmpty()) {
        const QDate d = QDate::fromString(fixo, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
    }
#endif
    return QDate::currentDate();
}

QDateTime agora()
{
    return QDateTime(hoje(), QTime::currentTime());
}

}
