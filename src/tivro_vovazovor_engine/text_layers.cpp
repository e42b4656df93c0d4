/*
 * Keeps two bounded caches for drawn text. TextFormatCache maps a key to a font with its line
 * metrics and drops the entry with the lowest use number; TextCoverageCache keeps rendered
 * pictures within a byte budget, in a list ordered by use plus an index into it. Neither takes a
 * lock, so callers must not overlap.
 */
#include "tivro_vovazovor_engine/text_layers.h"

#include <algorithm>


namespace tivro_vovazovor_engine {

// The reference points into entries_ and holds until that entry is evicted or clear() runs.
const TextFormat& TextFormatCache::get(const SceneLayer& layer, float scale) {
  const QString key = TextFormatKey(layer, scale);
  if (auto found = entries_.find(key); found != entries_.end()) {
    ++hits_;
    found->second.lastUse = ++useCounter_;
    return found->second.format;
  }
  ++misses_;
  Entry entry{MakeTextFormat(layer, DrawnTextSize(layer, scale)), ++useCounter_};
  auto [it, inserted] = entries_.emplace(key, std::move(entry));
  trim();
  // The new entry is the most recent, so trimming never removes it.
  return it->second.format;
}

const TextFormat* TextFormatCache::peek(const QString& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second.format;
}

void TextFormatCache::trim() {
  while (qsizetype(entries_.size()) > kTextFormatCapacity) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    entries_.erase(oldest);
    ++evictions_;
  }
}

QString TextCoverageCache::Key(const QString& formatKey, const TextFormat& format, const SceneLayer& layer,
                               float boxWidth, float boxHeight) {
  const TextAlign align = ParseTextAlign(layer.align);
  const TextVAlign valign = ParseTextVAlign(layer.valign);
  // Formats under one formatKey can differ in exact size, so the size joins the key; nine digits
  // tell any two floats apart.
  return formatKey + u'\x1f' + QString::number(double(format.size), 'g', 9) + u'\x1f' + QString::number(int(align)) +
         QString::number(int(valign)) + (layer.underline ? u'u' : u'-') + u'\x1f' +
         QString::number(double(boxWidth), 'g', 9) + u'x' + QString::number(double(boxHeight), 'g', 9) + u'\x1f' +
         (layer.lines.isEmpty() ? layer.text : u'\x1e' + tivro::drawn::LayerText(layer));
}

InkedCoverage TextCoverageCache::get(const QString& formatKey, const TextFormat& format, const SceneLayer& layer,
                                     float boxWidth, float boxHeight) {
  const QString key = Key(formatKey, format, layer, boxWidth, boxHeight);
  if (std::optional<InkedCoverage> found = find(key)) return *found;
  const InkedCoverage coverage = RenderLayerCoverage(format, layer, boxWidth, boxHeight);
  insert(key, coverage);
  return coverage;
}

std::optional<InkedCoverage> TextCoverageCache::find(const QString& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  // Moving the node keeps every iterator in entries_ valid.
  order_.splice(order_.begin(), order_, found->second);
  return found->second->coverage;
}

void TextCoverageCache::insert(const QString& key, const InkedCoverage& coverage) {
  if (coverage.image.isNull() || entries_.count(key)) return;
  order_.push_front({key, coverage});
  entries_[key] = order_.begin();
  bytes_ += coverage.image.sizeInBytes();
  // The newest picture stays even if it alone exceeds the budget: with 64 MiB allowed, one of 80
  // MiB pushes out all others.
  while (bytes_ > budget_ && order_.size() > 1) {
    bytes_ -= order_.back().coverage.image.sizeInBytes();
    // The index entry goes first, because its key is read from the node that pop_back destroys.
    entries_.erase(order_.back().key);
    order_.pop_back();
  }
}

void TextCoverageCache::clear() {
  order_.clear();
  entries_.clear();
  bytes_ = 0;
}

}  // namespace tivro_vovazovor_engine
