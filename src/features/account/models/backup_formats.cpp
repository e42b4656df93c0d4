/*
 * Builds the backup texts from fixed English name tables and whole-number arithmetic. The date
 * functions read the fields of the QDateTime as they stand, without converting the time zone, so
 * callers should pass local times such as those from backupLocalTime().
 */
#include "features/account/models/backup_formats.h"

namespace tivro {
namespace {

const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Qt numbers Monday 1 and Sunday 7, so Monday reads index 0.
QString weekdayOf(const QDate& date) { return QString::fromLatin1(kWeekdays[(date.dayOfWeek() - 1) % 7]); }
QString monthOf(const QDate& date) { return QString::fromLatin1(kMonths[(date.month() - 1) % 12]); }
QString clockOf(const QTime& time) { return two(time.hour()) + u':' + two(time.minute()); }

// n / d rounded to the nearest whole number, halves away from zero (n >= 0, d > 0).
qint64 roundedQuotient(qint64 n, qint64 d) { return (n + d / 2) / d; }

}  // namespace

QString two(int number) {
  QString digits = QString::number(number);
  while (digits.size() < 2) digits.prepend(u'0');
  return digits;
}

QString backupDayMonth(const QDateTime& time) {
  const QDate d = time.date();
  return weekdayOf(d) + u' ' + QString::number(d.day()) + u' ' + monthOf(d);
}

QString backupWeekdayTime(const QDateTime& time) { return weekdayOf(time.date()) + u' ' + clockOf(time.time()); }

QString backupDate(const QDateTime& time, const std::optional<QDateTime>& now) {
  // Compares calendar days, not elapsed time: at 00:10, a backup from 23:50 is already shown with
  // its date.
  if (now && now->date() == time.date()) return QStringLiteral("today ") + clockOf(time.time());
  return backupDayMonth(time) + QStringLiteral(", ") + clockOf(time.time());
}

QString backupSize(qint64 bytes) {
  const qint64 n = std::max<qint64>(0, bytes);
  // Zero and negative sizes pass this line and give "0 MB".
  if (n >= 1 && n < 500'000) return QStringLiteral("<1 MB");
  // The limit is where rounding would reach 1000 MB: 999,499,999 bytes give "999 MB", while
  // 999,500,000 become 10 tenths and read "1 GB".
  if (n < 999'500'000) return QString::number(roundedQuotient(n, 1'000'000)) + QStringLiteral(" MB");
  // Tenths of a gigabyte, so 1.05 GB rounds up to 1.1 without floating point.
  const qint64 tenths = roundedQuotient(n, 100'000'000);
  const QString number =
      tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
  return number + QStringLiteral(" GB");
}

QDateTime backupLocalTime(qint64 epochMs) { return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::LocalTime); }

}  // namespace tivro
