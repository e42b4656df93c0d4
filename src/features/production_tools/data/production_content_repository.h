#pragma once
// How the production tools read content: media of the open library and the verses of every
// installed Bible translation (device-wide, so not scoped to a library).
#include "features/media/models/media_item_record.h"
#include "features/scripture/models/scripture_passage.h"

#include <QList>
#include <QStringList>
#include <limits>
#include <optional>

#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

// What a media listing asks for beyond its bound.
struct MediaItemsQuery {
  std::optional<QString> query{};       // blank: the listing, newest update first; else a search
  std::optional<MediaItemType> type{};  // only this type
  bool picturesAndVideosOnly = false;   // audio left out before the bound, not after it
};

// How many pictures and videos a library holds.
struct MediaItemCounts {
  int images = 0;
  int videos = 0;
};

class ProductionContentRepository {
 public:
  virtual ~ProductionContentRepository() = default;
  // At most `limit` media items of the repository's library: without a query the most recently
  // updated first, with one in the search's relevance order.
  virtual QCoro::Task<QList<MediaItemRecord>> getMediaItems(int limit, MediaItemsQuery query = {}) = 0;
  // The library's pictures and videos counted; by default from the whole listing.
  virtual QCoro::Task<MediaItemCounts> countPicturesAndVideos() {
    MediaItemCounts counts;
    // Made before the await: GCC 12 destroys a braced temporary inside an awaited expression twice.
    QCoro::Task<QList<MediaItemRecord>> reading = getMediaItems(std::numeric_limits<int>::max(), {.picturesAndVideosOnly = true});
    const QList<MediaItemRecord> items = co_await std::move(reading);
    for (const MediaItemRecord& item : items) {
      if (item.type == MediaItemType::image) ++counts.images;
      if (item.type == MediaItemType::video) ++counts.videos;
    }
    co_return counts;
  }
  // The versions offered for scripture (the sample only when nothing else is installed).
  virtual QCoro::Task<QStringList> getBibleVersions() = 0;
  // The books one version stores, in canonical order, spelled as stored.
  virtual QCoro::Task<QStringList> getBibleBooks(QString version) = 0;
  virtual QCoro::Task<QList<int>> getBibleChapters(QString version, QString book) = 0;
  // Verses `startVerse` to `endVerse` inclusive, ascending; the book as the version stores it.
  virtual QCoro::Task<std::vector<ScriptureVerse>> getBibleVerses(QString version, QString book, qint64 chapter,
                                                                  qint64 startVerse, qint64 endVerse) = 0;
};

}  // namespace tivro
