#pragma once
// The one clock of the client. Every "today" rule (daily backup, backup names, status bar date,
// period defaults, the 30-day rules of the movements) asks it, never QDate::currentDate() directly,
// so builds with the test seams can fix the date (VORRELO_HOJE=yyyy-mm-dd).
#include <QDate>
#include <QDateTime>

namespace Relogio {
QDate hoje();
// Today's date with the current time of day.
QDateTime agora();
}
