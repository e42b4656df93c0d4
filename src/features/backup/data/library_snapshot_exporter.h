#pragma once
// Turns the current state of one workspace into a library snapshot and encodes it, with the
// bundles of its imported Bible translations, ready for upload. Reads only; what the media
// hash function writes (hash stamps) is that function's.
#include <QByteArray>
#include "state/settings/settings_keys.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/backup/data/library_snapshot.h"
#include "shared/database/schema/media_items_table.h"

namespace tivro {

class TivroDatabase;

struct TranslationBlob {
  QString sha256;
  QByteArray bytes;
  bool operator==(const TranslationBlob&) const = default;
};

struct ExportedSnapshot {
  QByteArray bytes;  // gzip of the canonical JSON
  QString sha256;    // blob id: the library's text hash
  LibrarySnapshot snapshot;
  std::vector<TranslationBlob> translations;  // in the order of snapshot.translations
};

// Settings of the workspace that describe this device's use of it and never travel.
inline const QStringList kDeviceLocalLibrarySettings{kRecentPresentationsKey, kMacroRunHistoryKey};

using ThumbnailHashFn = std::function<QCoro::Task<QString>(QString path)>;
using MediaHashFn = std::function<QCoro::Task<QString>(MediaItemRow row)>;

// Fails with ArgumentError for an empty workspace id; any error of the database, the file
// system or the hash functions ends the export and reaches the caller unchanged.
QCoro::Task<ExportedSnapshot> exportWorkspace(std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                              ThumbnailHashFn thumbnailSha256, MediaHashFn mediaSha256);

}  // namespace tivro
