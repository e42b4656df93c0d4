/*
 * Turns media records, counts and sections into the English text and icons that the workspace
 * shows. The functions keep no state and build on each other: the resolution feeds the meta line
 * and the property table, and the section label feeds the subtitle. A resolution or format that is
 * missing or unusable gives none, and the property table then leaves the row out or falls back to
 * the kind.
 */
#include "features/media_library/state/media_workspace_text.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

#include "features/media/models/media_duration.h"
#include "platform/look/count_label.h"

namespace tivro {

QString mediaSectionLabel(MediaActivitySection section) {
  switch (section) {
    case MediaActivitySection::all: return QStringLiteral("All Media");
    case MediaActivitySection::images: return QStringLiteral("Images");
    case MediaActivitySection::videos: return QStringLiteral("Videos");
    case MediaActivitySection::recent: return QStringLiteral("Recent");
  }
  // A value outside the enumerators ends here with an empty label; mediaSectionIcon() falls back
  // to the All Media icon instead.
  return {};
}

TivroGlyph mediaSectionIcon(MediaActivitySection section) {
  switch (section) {
    case MediaActivitySection::all: return TivroIcons::allMedia;
    case MediaActivitySection::images: return 0xE057;
    case MediaActivitySection::videos: return 0xE051;
    case MediaActivitySection::recent: return 0xE02D;
  }
  return TivroIcons::allMedia;
}

QString za4MediaKind(const MediaItemRecord& item) {
  return item.type == MediaItemType::video ? QStringLiteral("Video") : QStringLiteral("Image");
}

std::optional<QString> za4MediaResolution(const MediaItemRecord& item) {
  if (!item.widthPx || !item.heightPx || *item.widthPx <= 0 || *item.heightPx <= 0) return std::nullopt;
  return QString::number(*item.widthPx) + QChar(0x00D7) + QString::number(*item.heightPx);
}

QString za4MediaMeta(const MediaItemRecord& item) {
  const std::optional<QString> resolution = za4MediaResolution(item);
  return resolution ? za4MediaKind(item) + QStringLiteral(" · ") + *resolution : za4MediaKind(item);
}

std::optional<QString> za4MediaFormat(const std::optional<QString>& mimeType) {
  if (!mimeType || mimeType->trimmed().isEmpty()) return std::nullopt;
  // For "video/mp4; codecs=x" the tail is "mp4; codecs=x", cut at the semicolon to "mp4" and shown
  // as "MP4". Without a slash lastIndexOf gives -1, so the whole text is the tail.
  QString tail = mimeType->mid(mimeType->lastIndexOf(u'/') + 1);
  const qsizetype semicolon = tail.indexOf(u';');
  if (semicolon >= 0) tail.truncate(semicolon);
  tail = tail.trimmed().toUpper();
  if (tail.isEmpty()) return std::nullopt;
  return tail;
}

// The unit is chosen from the exact count and the rounding comes after: 1536 is 1.5, rounded to "2
// KB", and 1048575 is still below `mb` and reads "1024 KB".
QString za4FormatBytes(qint64 count) {
  constexpr qint64 kb = 1024, mb = kb * 1024, gb = mb * 1024;
  if (count < kb) return QString::number(count) + QStringLiteral(" B");
  if (count < mb) return QString::number(std::llround(double(count) / kb)) + QStringLiteral(" KB");
  if (count < gb) return QString::number(double(count) / mb, 'f', 1) + QStringLiteral(" MB");
  return QString::number(double(count) / gb, 'f', 1) + QStringLiteral(" GB");
}

QString za4SelectionNames(const QList<MediaItemRecord>& items) {
  QStringList names;
  for (const MediaItemRecord& item : items) names << item.displayName;
  return names.join(QStringLiteral(", "));
}

QString za4MediaSubtitle(std::optional<qint64> count, const QString& searchText, MediaActivitySection section) {
  const QString label = mediaSectionLabel(section);
  if (!count) return label;
  const QString trimmed = searchText.trimmed();
  const QString counted = za4CountLabel(*count);
  // A blank search counts as none. With one, the noun gives way to "match" or "matches", and
  // Recent loses its "newest first".
  if (!trimmed.isEmpty()) {
    return label + QStringLiteral(" · ") + counted + QStringLiteral(" match") + (*count == 1 ? QString() : QStringLiteral("es")) +
           QStringLiteral(" for “") + trimmed + QStringLiteral("”");
  }
  const QString noun = section == MediaActivitySection::images   ? QStringLiteral("image")
                       : section == MediaActivitySection::videos ? QStringLiteral("video")
                                                                 : QStringLiteral("item");
  const QString phrase = counted + u' ' + noun + (*count == 1 ? QString() : QStringLiteral("s"));
  if (section == MediaActivitySection::recent) return label + QStringLiteral(" · ") + phrase + QStringLiteral(" · newest first");
  return label + QStringLiteral(" · ") + phrase;
}

// Name and Type are there for each item; the other rows appear when their value is known. The flag
// marks the measured values for monospace.
QList<Za4MediaProperty> za4MediaProperties(const MediaItemRecord& item, const QTimeZone& zone) {
  QList<Za4MediaProperty> rows;
  rows.push_back({QStringLiteral("Name"), item.displayName, false});
  rows.push_back({QStringLiteral("Type"), za4MediaFormat(item.mimeType).value_or(za4MediaKind(item)), false});
  if (const std::optional<QString> resolution = za4MediaResolution(item)) {
    rows.push_back({QStringLiteral("Resolution"), *resolution, true});
  }
  if (const std::optional<QString> duration = formatMediaDuration(item.durationMs)) {
    rows.push_back({QStringLiteral("Duration"), *duration, true});
  }
  if (item.sizeBytes && *item.sizeBytes > 0) rows.push_back({QStringLiteral("Size"), za4FormatBytes(*item.sizeBytes), true});
  if (item.createdAt > 0) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The zone decides the day: 23:30 UTC on 31 January is 1 February in a zone one hour ahead.
    // QDate counts months from 1, hence the - 1 into the table, whose names stay English in any
    // locale.
    const QDate date = QDateTime::fromMSecsSinceEpoch(item.createdAt, zone).date();
    rows.push_back({QStringLiteral("Added"),
                    QString::number(date.day()) + u' ' + QLatin1String(months[date.month() - 1]) + u' ' +
                        QString::number(date.year()),
                    false});
  }
  return rows;
}

}  // namespace tivro
