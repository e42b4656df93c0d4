#pragma once
// Where the program keeps the media it manages: the folder "media" of the data folder, with
// "images", "videos", "audio" and "thumbnails" below it, and the rule for file-name stems.
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"

namespace tivro {

// The stem with each run of characters other than ASCII letters, digits, ".", "_" and "-"
// made one "_", runs of "_" collapsed and "_" trimmed from both ends; "media" when empty.
QString sanitizeMediaStem(const QString& stem);
// "images", "videos" or "audio".
QString mediaFolderName(MediaItemType type);
inline constexpr const char* kThumbnailFolderName = "thumbnails";

class MediaStorageService {
 public:
  // `dataFolder` empty: the program's data folder.
  explicit MediaStorageService(QString dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}
  virtual ~MediaStorageService() = default;
  // The media root, created with its parents when missing; throws when it cannot be.
  virtual QCoro::Task<QString> mediaRootDirectory();

 private:
  QString dataFolder_;
};

inline const auto mediaStorageServiceProvider = Provider<std::shared_ptr<MediaStorageService>>(
    [](Ref&) { return std::make_shared<MediaStorageService>(); }, {.name = "mediaStorageService"});

}  // namespace tivro
