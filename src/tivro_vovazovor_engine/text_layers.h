#pragma once
// Text layers: a shared format per font, weight, whole drawn size, line height and slant (the
// bounded text format cache the statistics report), and the coverage picture of one laid-out
// layer in its box, which the frame tints with the layer's colour, opacity and shadow.
#include <QFont>
#include <QImage>
#include <QString>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

inline constexpr qsizetype kTextFormatCapacity = 768;

struct TextFormat {
  QFont font;
  float size = 0;      // drawn size in target pixels, exact size of the request that made it
  float spacing = 0;   // distance between baselines
  float baseline = 0;  // from the line's top to its baseline
};

// "family|weight|rounded size|line height|italic", then "|letter spacing" when there is any.
QString TextFormatKey(const SceneLayer& layer, float scale);
// The drawn size: scale × font size, at least 2.
float DrawnTextSize(const SceneLayer& layer, float scale);
TextFormat MakeTextFormat(const SceneLayer& layer, float drawnSize);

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

enum class TextAlign { Leading, Center, Trailing };
enum class TextVAlign { Near, Center, Far };
TextAlign ParseTextAlign(const QString& align);
TextVAlign ParseTextVAlign(const QString& valign);

// The text laid out in a box of boxWidth × boxHeight pixels: wrapped at words (inside a word only
// when it alone is wider than the box) unless `wrap` is off, lines `spacing` apart, cut at the box's edges. An 8-bit
// coverage picture of the box's size, rounded up.
QImage RenderTextCoverage(const TextFormat& format, const QString& text, TextAlign align, TextVAlign valign,
                          bool underline, float boxWidth, float boxHeight, bool wrap = true);

// A coverage picture cut down to its ink: the part of the box that has any, at `offset` from
// the box's corner. Each frame then tints only those pixels. Null when nothing is inked.
struct InkedCoverage {
  QImage image;
  QPoint offset;
};
InkedCoverage TrimToInk(const QImage& coverage);
// The layer's text in a box of that size, trimmed to its ink. Safe on any thread that has a
// copy of the format of its own.
InkedCoverage RenderLayerCoverage(const TextFormat& format, const SceneLayer& layer, float boxWidth, float boxHeight);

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
