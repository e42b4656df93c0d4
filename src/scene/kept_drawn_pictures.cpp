#include "scene/kept_drawn_pictures.h"

#include <algorithm>

namespace tivro {

KeptDrawnPictures::KeptDrawnPictures(int keep, PictureMemory& memory)
    : keep_(std::max(1, keep)),
      account_(memory, {.oldest = [this] { return oldest(); }, .dropOldest = [this] { dropOldest(); }}) {}

std::optional<QImage> KeptDrawnPictures::find(const QString& path) {
  std::lock_guard lock(mutex_);
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->path != path) continue;
    it->stamp = PictureMemory::stamp();
    kept_.splice(kept_.begin(), kept_, it);
    return kept_.front().image;
  }
  return std::nullopt;
}

void KeptDrawnPictures::put(const QString& path, const QImage& image) {
  std::lock_guard lock(mutex_);
  kept_.remove_if([&](const Kept& kept) { return kept.path == path; });
  kept_.push_front({path, image, PictureMemory::stamp()});
  while (int(kept_.size()) > keep_) kept_.pop_back();
  weigh();
}

std::optional<quint64> KeptDrawnPictures::oldest() const {
  std::lock_guard lock(mutex_);
  // The latest is the one being drawn: taking it would only decode it again.
  if (kept_.size() < 2) return std::nullopt;
  return kept_.back().stamp;
}

void KeptDrawnPictures::dropOldest() {
  std::lock_guard lock(mutex_);
  if (kept_.size() < 2) return;
  kept_.pop_back();
  weigh();
}

void KeptDrawnPictures::weigh() {
  qint64 bytes = 0;
  for (const Kept& kept : kept_) bytes += kept.image.sizeInBytes();
  account_.setBytes(bytes);
}

}  // namespace tivro
