#pragma once
// The short date, time and size texts of the backup screens and the account sheet's restore
// offer. They always use English names (not the system locale) so the screens read the same on
// every computer; times are local.
#include <QDateTime>
#include <QString>
#include <optional>

namespace tivro {

// At least two digits: 7 gives "07", 123 stays "123".
QString two(int number);
// "today 09:05" when `now` falls on the same day, else "Tue 5 Mar, 09:05".
QString backupDate(const QDateTime& time, const std::optional<QDateTime>& now = std::nullopt);
// "Tue 5 Mar".
QString backupDayMonth(const QDateTime& time);
// "Tue 09:05".
QString backupWeekdayTime(const QDateTime& time);
// Decimal units: "<1 MB", "12 MB", "1 GB", "1.1 GB".
QString backupSize(qint64 bytes);

// A local time from epoch milliseconds.
QDateTime backupLocalTime(qint64 epochMs);

}  // namespace tivro
