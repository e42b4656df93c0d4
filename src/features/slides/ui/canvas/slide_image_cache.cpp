/*
 * Turns a path into a shared decoded picture, and a decoded picture into copies resampled to the
 * size asked for. lookup() keys a file by path, time and size, answers from the first map or
 * starts a decode; scaled() keys its copies by the picture's serial in the second map. Both maps,
 * and the owner pointer that workers signal through, sit in one Core behind one mutex, which is
 * not held while decoding or resampling. After a change to the maps the Core reports its new
 * weight, so the process-wide picture memory can ask it to give up its oldest entry.
 */
#include "features/slides/ui/canvas/slide_image_cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <list>
#include <optional>

#include "platform/media/local_media_file.h"
#include "platform/media/picture_memory.h"

namespace tivro {

namespace {

// Files past this many pixels are decoded scaled down to fit 4096 x 4096.
constexpr qint64 kMaxDecodedPixels = 4096ll * 4096ll;
constexpr qint64 kMaxScaledPixels = 4096ll * 4096ll;

}  // namespace

// Named (not anonymous): the cache's core holds these.
namespace image_cache_detail {

// What one file key maps to. A fresh entry is the placeholder of a running decode, with no picture
// and no weight; store() later puts the ready or failed entry in its place.
struct Entry {
  SlideImageCache::Status status = SlideImageCache::Status::decoding;
  std::shared_ptr<const SlidePicture> picture;
  qint64 bytes = 0;
  bool aside = false;  // decoded on the pool and not asked for since: its canvas asks next
};

// A least-recently-used map that drops the oldest entries once over its byte budget.
template <class V>
class BudgetedMap {
 public:
  explicit BudgetedMap(qint64 budget) : budget_(budget) {}

  // Counts as a use: the entry moves to the front and gets a new stamp. Splicing keeps list
  // iterators valid, so index_ needs no update. The pointer holds only until the entry is removed,
  // so use it under the lock.
  V* find(const QString& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it.value());
    stamps_[key] = PictureMemory::stamp();
    return &it.value()->second;
  }
  // Replaces an entry of the same key, then evicts from the back, even pictures a canvas holds, as
  // those stay alive through their shared pointer. The newest entry stays even if it alone exceeds
  // the budget. With 96 MB, two 4096 x 4096 pictures of 64 MB each make 128, so the older one
  // goes.
  void put(const QString& key, V value, qint64 bytes) {
    remove(key);
    order_.emplace_front(key, std::move(value));
    index_.insert(key, order_.begin());
    sizes_.insert(key, bytes);
    stamps_.insert(key, PictureMemory::stamp());
    used_ += bytes;
    while (used_ > budget_ && order_.size() > 1) remove(order_.back().first);
  }
  template <class Unused>
  void removeIf(Unused unused) {
    for (auto it = order_.begin(); it != order_.end();) {
      // Taken before the removal, which invalidates `it`.
      auto next = std::next(it);
      if (unused(it->second)) remove(it->first);
      it = next;
    }
  }
  // `key` may be the string inside the list node itself, as in put() and removeIf(), so it must
  // not be read once order_.erase() has run. That is why the index entry is erased last and
  // through its iterator.
  void remove(const QString& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    used_ -= sizes_.take(key);
    stamps_.remove(key);
    order_.erase(it.value());
    index_.erase(it);
  }
  // The least recently used entry `droppable` lets go, and its use stamp.
  template <class Droppable>
  std::optional<std::pair<QString, quint64>> oldest(Droppable droppable) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      // The key is returned as a copy, so the caller can pass it to remove().
      if (droppable(it->second)) return std::pair(it->first, stamps_.value(it->first));
    }
    return std::nullopt;
  }
  qint64 used() const { return used_; }

 private:
  qint64 budget_;
  qint64 used_ = 0;
  std::list<std::pair<QString, V>> order_;
  QHash<QString, typename std::list<std::pair<QString, V>>::iterator> index_;
  QHash<QString, qint64> sizes_;
  // Stamps come from one source for both maps, which lets oldest() and dropOldest() compare a
  // picture with a scaled copy.
  QHash<QString, quint64> stamps_;
};

}  // namespace image_cache_detail

namespace {

// A file changed on disk gets a new key; the entry under the old key is no longer asked for and
// ages out.
QString fileKey(const QString& canonical) {
  const QFileInfo info(canonical);
  return canonical + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
         QString::number(info.size());
}

// Returns null when the file cannot be read as an image. Touches no cache state, so it runs
// without the lock on any thread.
std::shared_ptr<const SlidePicture> decode(const QString& file) {
  QImageReader reader(file);
  reader.setAutoTransform(true);
  QSize natural = reader.size();
  if (natural.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) {
    natural.transpose();
  }
  // The limit is on area, not on sides: 5000 x 3000 is 15 million pixels and is decoded whole,
  // while 10000 x 2000 is 20 million and becomes 4096 x 819.
  if (natural.isValid() && qint64(natural.width()) * natural.height() > kMaxDecodedPixels) {
    // Scaling happens before the rotation is applied, so this starts from the size as stored in
    // the file, not from the transposed one.
    QSize stored = reader.size().scaled(QSize(4096, 4096), Qt::KeepAspectRatio);
    reader.setScaledSize(stored);
  }
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // Some formats do not tell their size before decoding; the decoded size stands in. scaled()
  // divides by naturalSize, so it must not be empty.
  if (!natural.isValid() || natural.isEmpty()) natural = image.size();
  auto picture = std::make_shared<SlidePicture>();
  picture->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  picture->naturalSize = natural;
  // Shared by all caches and threads, hence atomic. A file decoded again gets a new serial, so
  // copies scaled from its older picture no longer match.
  static std::atomic<quint64> serials{0};
  picture->serial = ++serials;
  return picture;
}

}  // namespace

using image_cache_detail::BudgetedMap;
using image_cache_detail::Entry;

// The cache owns this through a shared pointer and pool jobs hold a weak one, so a job that
// outlives the cache either finds nothing or keeps the Core alive until it is done.
struct SlideImageCache::Core {
  QMutex mutex;
  BudgetedMap<Entry> decoded;
  BudgetedMap<QImage> scaledImages;
  SlideImageCache* owner = nullptr;  // cleared when the cache object goes away
  PictureMemory::Account account;  // last: gone first, before what its callbacks reach

  Core(SlideImageCacheBudget budget, PictureMemory& memory)
      : decoded(budget.decodedBytes),
        scaledImages(budget.scaledBytes),
        account(memory, {.oldest = [this] { return oldest(); }, .dropOldest = [this] { dropOldest(); }}) {}

  // A picture no canvas holds (nor a decode under way, nor one its canvas has not asked for
  // yet: taking that would only decode it again, over and over), or any scaled copy.
  static bool unused(const Entry& e) {
    // A failed entry has a null picture with a use count of 0, so it may be dropped too. A count
    // of 1 is the map's own reference.
    return e.status != Status::decoding && !e.aside && e.picture.use_count() <= 1;
  }
  static bool anyCopy(const QImage&) { return true; }

  // With the lock held: what is kept now.
  void weigh() { account.setBytes(decoded.used() + scaledImages.used()); }

  std::optional<quint64> oldest() {
    QMutexLocker lock(&mutex);
    const auto picture = decoded.oldest(unused);
    const auto copy = scaledImages.oldest(anyCopy);
    if (picture && copy) return std::min(picture->second, copy->second);
    if (picture) return picture->second;
    if (copy) return copy->second;
    return std::nullopt;
  }

  // Looks both candidates up again, since the maps may have changed after oldest() answered. With
  // a picture stamped 12 and a copy stamped 7, the copy goes.
  void dropOldest() {
    QMutexLocker lock(&mutex);
    const auto picture = decoded.oldest(unused);
    const auto copy = scaledImages.oldest(anyCopy);
    if (copy && (!picture || copy->second < picture->second)) {
      scaledImages.remove(copy->first);
    } else if (picture) {
      decoded.remove(picture->first);
    }
    weigh();
  }

  // Call with the lock held. A failure is kept as an entry of no weight, so the file is not
  // decoded again on each lookup while that entry stays.
  void store(const QString& key, std::shared_ptr<const SlidePicture> picture, bool aside) {
    Entry entry;
    entry.aside = aside;
    entry.status = picture ? Status::ready : Status::failed;
    // Must be read before the move below empties `picture`.
    entry.bytes = picture ? picture->image.sizeInBytes() : 0;
    entry.picture = std::move(picture);
    const qint64 bytes = entry.bytes;
    decoded.put(key, std::move(entry), bytes);
    weigh();
  }
};

SlideImageCache::SlideImageCache(SlideImageCacheBudget budget, PictureMemory& memory)
    : core_(std::make_shared<Core>(budget, memory)) {
  core_->owner = this;
}

SlideImageCache::~SlideImageCache() {
  // Waits for a worker that is just posting its signal through `owner`; later ones find null and
  // post nothing.
  QMutexLocker lock(&core_->mutex);
  core_->owner = nullptr;
}

SlideImageCache::Lookup SlideImageCache::lookup(const QString& path, PictureDecode mode) {
  const std::optional<QString> file = localMediaFilePath(path);
  if (!file) return {Status::failed, nullptr};
  const QString key = fileKey(*file);
  {
    QMutexLocker lock(&core_->mutex);
    if (Entry* entry = core_->decoded.find(key)) {
      entry->aside = false;
      return {entry->status, entry->picture};
    }
    if (mode == PictureDecode::asynchronous) {
      // The placeholder makes further lookups of this file answer `decoding` rather than start a
      // second job.
      core_->decoded.put(key, Entry{}, 0);
      core_->weigh();
    }
  }
  if (mode == PictureDecode::synchronous) {
    // Decoded outside the lock so other threads are not held up. Two threads may decode the same
    // file at once; the later result replaces the earlier.
    auto picture = decode(*file);
    QMutexLocker lock(&core_->mutex);
    core_->store(key, picture, false);
    return {picture ? Status::ready : Status::failed, picture};
  }
  // The signal carries the path as the caller wrote it, not the resolved file, so listeners can
  // match it to their own.
  const QString reported = path;
  QThreadPool::globalInstance()->start([weak = std::weak_ptr<Core>(core_), key, file = *file, reported] {
    auto picture = decode(file);
    auto core = weak.lock();
    if (!core) return;
    // Declared after `core`, so the mutex is unlocked before the last reference to its Core can
    // go.
    QMutexLocker lock(&core->mutex);
    core->store(key, picture, true);
    if (SlideImageCache* owner = core->owner) {
      QMetaObject::invokeMethod(owner, [owner, reported] { emit owner->pictureReady(reported); },
                                Qt::QueuedConnection);
    }
  });
  return {Status::decoding, nullptr};
}

void SlideImageCache::releaseUnused() {
  QMutexLocker lock(&core_->mutex);
  // Held only here: no canvas shows it. A decode still running is kept so its result lands.
  core_->decoded.removeIf(Core::unused);
  core_->scaledImages.removeIf(Core::anyCopy);
  core_->weigh();
}

qint64 SlideImageCache::bytes() const {
  QMutexLocker lock(&core_->mutex);
  return core_->decoded.used() + core_->scaledImages.used();
}

QImage SlideImageCache::scaled(const std::shared_ptr<const SlidePicture>& picture,
                               const QRectF& source, QSize size, QImage::Format format) {
  if (!picture || size.isEmpty() || qint64(size.width()) * size.height() > kMaxScaledPixels) return {};
  // Picture pixels to stored pixels (they differ only for pictures decoded smaller).
  const double fx = double(picture->image.width()) / picture->naturalSize.width();
  const double fy = double(picture->image.height()) / picture->naturalSize.height();
  // Rounded outwards to whole stored pixels, then clipped to the image. For 8192 x 6144 decoded to
  // 4096 x 3072 the factor is 0.5, so a source from x 1001, 2000 wide, covers 500.5 to 1500.5 and
  // takes columns 500 to 1500.
  const QRect stored = QRectF(source.x() * fx, source.y() * fy, source.width() * fx,
                              source.height() * fy).toAlignedRect().intersected(picture->image.rect());
  if (stored.isEmpty()) return {};
  // Built from the stored rectangle, so sources that round to the same pixels share a copy. Serial
  // 7, whole at 1920 x 1080 and drawn at 640 x 360, gives "7|0,0,1920,1080|640x360|" and the
  // format number.
  const QString key = QString::number(picture->serial) + u'|' +
                      QString::number(stored.x()) + u',' + QString::number(stored.y()) + u',' +
                      QString::number(stored.width()) + u',' + QString::number(stored.height()) +
                      u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'|' +
                      QString::number(int(format));
  {
    QMutexLocker lock(&core_->mutex);
    if (QImage* known = core_->scaledImages.find(key)) return *known;
  }
  const QImage part = stored == picture->image.rect() ? picture->image : picture->image.copy(stored);
  QImage result = part.size() == size ? part
                                      : part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (result.format() != format) result = result.convertToFormat(format);
  // Locked again only to keep the result. If another thread made the same copy meanwhile, put()
  // replaces it and the weight stays right.
  QMutexLocker lock(&core_->mutex);
  core_->scaledImages.put(key, result, result.sizeInBytes());
  core_->weigh();
  return result;
}

}  // namespace tivro

#include "moc_slide_image_cache.cpp"
