#pragma once
// Calendar keys of a moment, always on the UTC calendar whatever the local zone.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace tivro {

QString utcDayKey(const QDateTime& time);   // 2026-03-02
QString monthKey(const QDateTime& time);    // 2026-03
QString isoWeekKey(const QDateTime& time);  // 2026-W10, by the ISO 8601 week-numbering year

// The same from epoch milliseconds.
QString utcDayKey(qint64 epochMs);
QString monthKey(qint64 epochMs);
QString isoWeekKey(qint64 epochMs);

}  // namespace tivro
