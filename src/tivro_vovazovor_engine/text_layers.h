#pragma once
// Text layers: a shared format per font, weight, whole drawn size, line height and slant (the
// bounded text format cache the statistics report), and the coverage pictures of laid-out
// layers, which the frame tints with the layer's colour, opacity and shadow. The layout itself
// is the scene library's (scene/drawn_text.h), which the toolkit's painter of a scene uses too.
#include <QImage>
#include <QString>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "scene/drawn_text.h"
#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

inline constexpr qsizetype kTextFormatCapacity = 768;

using tivro::drawn::DrawnTextSize;
using tivro::drawn::InkedCoverage;
using tivro::drawn::MakeTextFormat;
using tivro::drawn::ParseTextAlign;
using tivro::drawn::ParseTextVAlign;
using tivro::drawn::RenderLayerCoverage;
using tivro::drawn::RenderTextCoverage;
using tivro::drawn::TextAlign;
using tivro::drawn::TextFormat;
using tivro::drawn::TextFormatKey;
using tivro::drawn::TextVAlign;
using tivro::drawn::TrimToInk;

// Thread affinity: the UI thread.
class TextFormatCache {
 public:
  explicit TextFormatCache(quint64& useCounter) : useCounter_(useCounter) {}

  const TextFormat& get(const SceneLayer& layer, float scale);
  // The format when it is here, without counting a hit or a use.
  const TextFormat* peek(const QString& key) const;
  void clear() { entries_.clear(); }
  qsizetype items() const { return qsizetype(entries_.size()); }
  quint64 hits() const { return hits_; }
  quint64 misses() const { return misses_; }
  quint64 evictions() const { return evictions_; }

 private:
  struct Entry {
    TextFormat format;
    quint64 lastUse = 0;
  };
  void trim();

  quint64& useCounter_;
  std::map<QString, Entry> entries_;
  quint64 hits_ = 0, misses_ = 0, evictions_ = 0;
};

// Coverage pictures by everything that shapes them, trimmed to their ink, least recently used
// first out once the bytes pass the budget. Not part of the reported text cache.
class TextCoverageCache {
 public:
  explicit TextCoverageCache(qsizetype budgetBytes = qsizetype(64) << 20) : budget_(budgetBytes) {}

  // What a layer's coverage is found by.
  static QString Key(const QString& formatKey, const TextFormat& format, const SceneLayer& layer, float boxWidth,
                     float boxHeight);
  // Found, or made and kept.
  InkedCoverage get(const QString& formatKey, const TextFormat& format, const SceneLayer& layer, float boxWidth,
                    float boxHeight);
  // The same in steps, for coverages made elsewhere: one found (the most recent use from then
  // on), or none; one made, kept unless nothing is inked or the key has one already.
  std::optional<InkedCoverage> find(const QString& key);
  void insert(const QString& key, const InkedCoverage& coverage);
  void clear();
  qsizetype bytes() const { return bytes_; }
  qsizetype items() const { return qsizetype(entries_.size()); }

 private:
  struct Entry {
    QString key;
    InkedCoverage coverage;
  };
  std::list<Entry> order_;  // most recent first
  std::unordered_map<QString, std::list<Entry>::iterator> entries_;
  qsizetype bytes_ = 0;
  qsizetype budget_;
};

}  // namespace tivro_vovazovor_engine
