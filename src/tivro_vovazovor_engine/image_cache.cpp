/*
 * Keeps decoded pictures in a map, with a running byte total that insertion, eviction and clearing
 * adjust along with it. A request looks the path up, decodes on a miss and stores the result; then
 * the least recently used unpinned entries go until the total fits the budget. Each use marks an
 * entry twice: with a shared counter that orders this cache's own evictions, and with a
 * process-wide stamp that orders those made for the process's budget.
 */
#include "tivro_vovazovor_engine/image_cache.h"

#include <algorithm>
#include <cmath>

namespace tivro_vovazovor_engine {

ImageCache::ImageCache(quint64& useCounter, Decoder decoder) : useCounter_(useCounter), decoder_(std::move(decoder)) {}

QImage ImageCache::get(const QString& path, bool canDecode, int maxSide,
                       const std::function<std::set<QString>()>& pinned) {
  if (path.isEmpty()) return {};
  if (std::optional<QImage> hit = lookup(path)) return *hit;
  ++misses_;
  // The miss has been counted even though nothing is decoded here.
  if (!canDecode) return {};
  QImage image = decoder_(path, maxSide, QSize());
  if (image.isNull()) return {};
  insert(path, image, pinned ? pinned() : std::set<QString>{});
  return image;  // still valid for this draw when the budget evicted it at once
}

std::optional<QImage> ImageCache::lookup(const QString& path) {
  const auto found = entries_.find(path);
  if (found == entries_.end()) return std::nullopt;
  ++hits_;
  found->second.lastUse = ++useCounter_;
  found->second.stamp = tivro::PictureMemory::stamp();
  return found->second.image;
}

QImage ImageCache::peek(const QString& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? QImage() : found->second.image;
}

QSize ImageCache::scaledFor(const QString& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? QSize() : found->second.scaledFor;
}

void ImageCache::insert(const QString& path, const QImage& image, const std::set<QString>& pinned, QSize scaledFor) {
  if (image.isNull()) return;
  if (auto old = entries_.find(path); old != entries_.end()) {
    // The std::min keeps the unsigned total from wrapping below zero.
    bytes_ -= std::min(bytes_, old->second.bytes);
    entries_.erase(old);
  }
  // Widened before multiplying, so large sides can't overflow int. A 1920x1080 picture weighs
  // 8294400 bytes, and twelve of them fit in 96 MiB.
  ImageCacheEntry entry{image, quint64(image.width()) * quint64(image.height()) * 4, ++useCounter_, scaledFor,
                        tivro::PictureMemory::stamp()};
  bytes_ += entry.bytes;
  entries_[path] = std::move(entry);
  // The new entry has the highest lastUse, so it is the last unpinned one to go, but it does go if
  // the total is still over budget.
  enforceBudget(pinned);
  weigh();
}

std::map<QString, ImageCacheEntry>::iterator ImageCache::oldestOf(const std::set<QString>& pinned, bool byStamp) {
  auto victim = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (pinned.count(it->first)) continue;
    if (victim == entries_.end() || (byStamp ? it->second.stamp < victim->second.stamp
                                             : it->second.lastUse < victim->second.lastUse)) {
      victim = it;
    }
  }
  return victim;
}

bool ImageCache::evictOldest(const std::set<QString>& pinned, bool byStamp) {
  const auto victim = oldestOf(pinned, byStamp);
  if (victim == entries_.end()) return false;
  bytes_ -= std::min(bytes_, victim->second.bytes);
  entries_.erase(victim);
  ++evictions_;
  return true;
}

void ImageCache::enforceBudget(const std::set<QString>& pinned) {
  // Stops as well when only pinned entries are left, so the total may stay above the budget.
  while (bytes_ > budget_ && evictOldest(pinned, false)) {
  }
  weigh();
}

std::optional<quint64> ImageCache::oldestUnpinned(const std::set<QString>& pinned) const {
  // The cast is needed because oldestOf returns a mutable iterator; nothing is changed through it.
  const auto victim = const_cast<ImageCache*>(this)->oldestOf(pinned, true);
  if (victim == entries_.end()) return std::nullopt;
  return victim->second.stamp;
}

void ImageCache::dropOldestUnpinned(const std::set<QString>& pinned) {
  if (evictOldest(pinned, true)) weigh();
}

void ImageCache::setMemoryAccount(tivro::PictureMemory::Account* account) {
  account_ = account;
  weigh();
}

void ImageCache::weigh() {
  if (account_) account_->setBytes(qint64(bytes_));
}

void ImageCache::clear() {
  entries_.clear();
  bytes_ = 0;
  weigh();
}

}  // namespace tivro_vovazovor_engine
