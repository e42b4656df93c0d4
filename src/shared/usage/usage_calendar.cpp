/*
 * Turns a moment into day, month and ISO week keys. Each key starts from the UTC date, so the same
 * instant gives the same key in any local zone, and the millisecond overloads convert first and
 * then share the same code.
 */
#include "shared/usage/usage_calendar.h"

#include <QDate>
#include <QTimeZone>

namespace tivro {
namespace {

// Zero padding keeps keys of four-digit years in date order when sorted as text.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QDate utcDate(const QDateTime& time) { return time.toUTC().date(); }

QDateTime fromEpochMs(qint64 epochMs) { return QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()); }

}  // namespace

QString utcDayKey(const QDateTime& time) {
  const QDate date = utcDate(time);
  return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day());
}

QString monthKey(const QDateTime& time) {
  const QDate date = utcDate(time);
  return QString::number(date.year()) + u'-' + twoDigits(date.month());
}

QString isoWeekKey(const QDateTime& time) {
  const QDate date = utcDate(time);
  // The Thursday of the same week decides the week-numbering year.
  const QDate thursday = date.addDays(4 - date.dayOfWeek());
  // For Friday 2027-01-01 the Thursday is 2026-12-31, 364 days into its year, so 364 / 7 + 1 gives
  // 2026-W53.
  const qint64 daysIntoYear = QDate(thursday.year(), 1, 1).daysTo(thursday);
  const int week = int(daysIntoYear / 7) + 1;
  return QString::number(thursday.year()) + QStringLiteral("-W") + twoDigits(week);
}

QString utcDayKey(qint64 epochMs) { return utcDayKey(fromEpochMs(epochMs)); }
QString monthKey(qint64 epochMs) { return monthKey(fromEpochMs(epochMs)); }
QString isoWeekKey(qint64 epochMs) { return isoWeekKey(fromEpochMs(epochMs)); }

}  // namespace tivro
