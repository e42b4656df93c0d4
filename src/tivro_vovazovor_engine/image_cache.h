#pragma once
// Decoded still images by path, bounded by a byte budget at 4 bytes a pixel. The least recently
// used picture goes first, never one of a scene in use (the pinned keys). Paths are keys as
// given: no normalisation.
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/media/picture_memory.h"
#include "scene/drawn_pictures.h"

namespace tivro_vovazovor_engine {

// A dozen full-screen pictures at 1080p beside what is pinned (shown, in a transition or next up),
// which the budget never drops: each also has a texture, and a slide deck is seen one page at a time.
inline constexpr quint64 kQualityImageBudget = 100663296;  // 96 MiB
inline constexpr quint64 kBalancedImageBudget = 67108864;
inline constexpr quint64 kLowSpecImageBudget = 33554432;

using tivro::drawn::DecodeImageFile;
using tivro::drawn::ScaledToCover;

struct ImageCacheEntry {
  QImage image;
  quint64 bytes = 0;
  quint64 lastUse = 0;
  QSize scaledFor;  // the size it was scaled down to cover, if any
  quint64 stamp = 0;  // its last use in the process's picture budget
};

// Thread affinity: the UI thread.
class ImageCache {
 public:
  // `cover`: the size the picture is drawn to cover, when known; a decoder may ignore it.
  using Decoder = std::function<QImage(const QString& path, int maxSide, QSize cover)>;
  // `useCounter` is shared with the text format cache.
  ImageCache(quint64& useCounter, Decoder decoder);

  // A hit, or a decode (a miss) when `canDecode`; null for an empty path or a failed decode.
  // `pinned` is asked for the keys in use when the budget must be enforced after an insertion.
  QImage get(const QString& path, bool canDecode, int maxSide, const std::function<std::set<QString>()>& pinned);
  // The same in steps, for decodes made elsewhere: a hit counted, else none and nothing counted;
  // a picture without counting; a miss; a decoded picture stored, the budget enforced.
  std::optional<QImage> lookup(const QString& path);
  QImage peek(const QString& path) const;
  void countMiss() { ++misses_; }
  void insert(const QString& path, const QImage& image, const std::set<QString>& pinned, QSize scaledFor = {});
  // What the picture was scaled down to cover; empty when it is as decoded or not here.
  QSize scaledFor(const QString& path) const;
  void enforceBudget(const std::set<QString>& pinned);
  // For the process's picture budget: the last use of the least recently used picture not
  // pinned, and letting it go.
  std::optional<quint64> oldestUnpinned(const std::set<QString>& pinned) const;
  void dropOldestUnpinned(const std::set<QString>& pinned);
  // Told what the pictures weigh after each change.
  void setMemoryAccount(tivro::PictureMemory::Account* account);
  // Drops every picture (the device that drew them is gone); counters and budget stay.
  void clear();

  quint64 bytes() const { return bytes_; }
  quint64 budget() const { return budget_; }
  void setBudget(quint64 budget) { budget_ = budget; }
  qsizetype items() const { return qsizetype(entries_.size()); }
  quint64 hits() const { return hits_; }
  quint64 misses() const { return misses_; }
  quint64 evictions() const { return evictions_; }
  bool contains(const QString& path) const { return entries_.count(path) != 0; }

 private:
  quint64& useCounter_;
  Decoder decoder_;
  std::map<QString, ImageCacheEntry>::iterator oldestOf(const std::set<QString>& pinned, bool byStamp);
  // By its use here, or in the process (`byStamp`); false when every picture is pinned.
  bool evictOldest(const std::set<QString>& pinned, bool byStamp);
  void weigh();

  std::map<QString, ImageCacheEntry> entries_;
  tivro::PictureMemory::Account* account_ = nullptr;
  quint64 bytes_ = 0;
  quint64 budget_ = kQualityImageBudget;
  quint64 hits_ = 0, misses_ = 0, evictions_ = 0;
};

}  // namespace tivro_vovazovor_engine
