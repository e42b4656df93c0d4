#pragma once
// The words the media workspace shows for its items, sections and selection.
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "features/media_library/state/media_activity_state.h"
#include "platform/look/glyph_ids.h"

namespace tivro {

struct Za4MediaProperty {
  QString label;
  QString value;
  bool monospace = false;
  bool operator==(const Za4MediaProperty&) const = default;
};

// "All Media", "Images", "Videos", "Recent".
QString mediaSectionLabel(MediaActivitySection section);
TivroGlyph mediaSectionIcon(MediaActivitySection section);

// "Video" or "Image" (anything that is not a video reads as a picture).
QString za4MediaKind(const MediaItemRecord& item);
// "1920×1080"; none without both sides above 0.
std::optional<QString> za4MediaResolution(const MediaItemRecord& item);
// The kind, then " · " and the resolution when there is one.
QString za4MediaMeta(const MediaItemRecord& item);
// "PNG" for "image/png"; none for a blank type or one with nothing after its last "/".
std::optional<QString> za4MediaFormat(const std::optional<QString>& mimeType);
// "1023 B", "2 KB", "1.0 MB", "1.5 GB".
QString za4FormatBytes(qint64 count);
QString za4SelectionNames(const QList<MediaItemRecord>& items);
// The header's line under "Media"; `count` is none while the list loads.
QString za4MediaSubtitle(std::optional<qint64> count, const QString& searchText, MediaActivitySection section);
// The details' table; "Added" is the import's date in `zone`.
QList<Za4MediaProperty> za4MediaProperties(const MediaItemRecord& item, const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace tivro
