#pragma once
// A library snapshot: every content row of one workspace, its own settings, the media files
// the rows refer to (each a blob named by its SHA-256) and its imported Bible translations
// (each a bundle blob). Stored as gzip-compressed canonical JSON named by the SHA-256 of the
// compressed bytes.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/backup/data/canonical_json.h"

namespace tivro {

inline constexpr int kSnapshotFormatVersion = 2;
// A broken or hostile blob cannot inflate into more memory than this.
inline constexpr qint64 kSnapshotInflateLimit = qint64(1) << 30;

struct SnapshotMedia {
  QString mediaKey;
  QString sha256;
  QString mediaType;
  QString fileName;
  qint64 sizeBytes = 0;
  QString originalFilePath;
  std::optional<QString> thumbnailSha256{};
  std::optional<QString> originalThumbnailPath{};

  bool operator==(const SnapshotMedia&) const = default;
  nlohmann::ordered_json toJson() const;
  // Throws std::runtime_error naming the member that is missing or of the wrong type.
  static SnapshotMedia fromJson(const nlohmann::ordered_json& json);
};

struct SnapshotTranslation {
  QString version;
  QString sha256;
  qint64 rowCount = 0;

  bool operator==(const SnapshotTranslation&) const = default;
  nlohmann::ordered_json toJson() const;
  static SnapshotTranslation fromJson(const nlohmann::ordered_json& json);
};

struct LibrarySnapshot {
  using Rows = std::vector<nlohmann::ordered_json>;  // one object per row, members named like the columns

  qint64 formatVersion = kSnapshotFormatVersion;
  Rows slideDecks, slides, libraries, presentations, playlists, playlistEntries, lyricsDocuments, lyricsLines, mediaItems;
  QMap<QString, QString> settings;  // key without the workspace prefix to the stored value text
  std::vector<SnapshotMedia> media;
  std::vector<SnapshotTranslation> translations;

  bool operator==(const LibrarySnapshot&) const = default;
  nlohmann::ordered_json toJson() const;
  // Throws std::runtime_error for a member that is missing or of the wrong type.
  static LibrarySnapshot fromJson(const nlohmann::ordered_json& json);
  // Compressed blob bytes to a snapshot; throws SnapshotFormatError with the reason.
  // A `stop` ends it with OperationCancelled at its next megabyte or thousands of values.
  static LibrarySnapshot decode(const QByteArray& bytes, qint64 inflateLimit = kSnapshotInflateLimit,
                                const WorkerStop* stop = nullptr);
};

}  // namespace tivro
