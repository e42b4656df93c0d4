/*
 * Holds decoded pictures in a list ordered by use and lets a shared memory budget measure and
 * shrink it. Finding or putting a picture moves it to the front with a new stamp, so the budget
 * can compare the oldest one here with others and have it dropped. The mutex guards the list, and
 * each change that alters the total size ends by reporting it again.
 */
#include "scene/kept_drawn_pictures.h"

#include <algorithm>

namespace tivro {

namespace {
constexpr std::size_t kSpared = 2;
}  // namespace

// A keep of 0 or less counts as 1, so the picture just put stays in the list.
KeptDrawnPictures::KeptDrawnPictures(int keep, PictureMemory& memory)
    : keep_(std::max(1, keep)),
      account_(memory, {.oldest = [this] { return oldest(); }, .dropOldest = [this] { dropOldest(); }}) {}

std::optional<QImage> KeptDrawnPictures::find(const QString& path) {
  std::lock_guard lock(mutex_);
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->path != path) continue;
    it->stamp = PictureMemory::stamp();
    // It has now been asked for, so only its place among the latest two still shields it from the
    // budget.
    it->aside = false;
    kept_.splice(kept_.begin(), kept_, it);
    return kept_.front().image;
  }
  return std::nullopt;
}

void KeptDrawnPictures::put(const QString& path, const QImage& image, bool aside) {
  std::lock_guard lock(mutex_);
  // Dropping the old entry first keeps one entry per path.
  kept_.remove_if([&](const Kept& kept) { return kept.path == path; });
  kept_.push_front({path, image, PictureMemory::stamp(), aside});
  while (int(kept_.size()) > keep_) kept_.pop_back();
  weigh();
}

std::list<KeptDrawnPictures::Kept>::iterator KeptDrawnPictures::victim() {
  // The latest two are the ones being drawn, and one decoded aside is drawn next: taking them
  // would only decode them again, over and over.
  if (kept_.size() <= kSpared) return kept_.end();
  const auto spared = std::next(kept_.begin(), kSpared);
  // Walks from the oldest end: with A, B, C, D from latest to oldest and D aside, C is taken.
  for (auto it = kept_.end(); it != spared;) {
    --it;
    if (!it->aside) return it;
  }
  return kept_.end();
}

std::optional<quint64> KeptDrawnPictures::oldest() {
  std::lock_guard lock(mutex_);
  const auto it = victim();
  if (it == kept_.end()) return std::nullopt;
  return it->stamp;
}

void KeptDrawnPictures::dropOldest() {
  std::lock_guard lock(mutex_);
  const auto it = victim();
  if (it == kept_.end()) return;
  kept_.erase(it);
  weigh();
}

void KeptDrawnPictures::weigh() {
  qint64 bytes = 0;
  for (const Kept& kept : kept_) bytes += kept.image.sizeInBytes();
  account_.setBytes(bytes);
}

}  // namespace tivro
