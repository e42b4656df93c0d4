#pragma once
// A managed media item as the rest of the program sees it.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro {

enum class MediaItemType { image, video, audio };

// The stored names ("image", "video", "audio").
QString mediaItemTypeName(MediaItemType type);
// None for a name that is not one of the three.
std::optional<MediaItemType> mediaItemTypeFromName(const QString& name);
// A stored type text as read back: "video" and "audio" (trimmed, any case), else image.
MediaItemType mediaItemTypeFromStorage(const QString& text);

struct MediaItemRecord {
  qint64 id = 0;  // row id
  QString mediaKey{};
  MediaItemType type = MediaItemType::image;
  QString filePath{};  // the managed copy
  std::optional<QString> thumbnailPath{};
  QString displayName{};
  std::optional<qint64> durationMs{};  // playing time, when known
  qint64 createdAt = 0;                // epoch milliseconds of the import
  QString metadataText{};              // the searchable words
  std::optional<QString> sourcePath{};  // the file the copy came from, as recorded
  std::optional<QString> mimeType{};
  std::optional<qint64> sizeBytes{};
  std::optional<qint64> widthPx{};
  std::optional<qint64> heightPx{};

  bool operator==(const MediaItemRecord&) const = default;
};

}  // namespace tivro
