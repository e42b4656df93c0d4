#pragma once
// The song data kept beside a song presentation's deck: credits, sections (named, coloured
// groups of slide ids) and arrangements (orders of sections). Stored as one JSON text.
#include "platform/state/stored_read.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QHash>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

struct SongDetails {
  QString artist{};
  QString author{};
  QString publisher{};
  QString copyrightYear{};  // free text
  QString ccliNumber{};     // free text
  QString notes{};

  bool operator==(const SongDetails&) const = default;

  nlohmann::ordered_json toJson() const;
  // A member that is not a string reads as empty.
  static SongDetails fromJson(const nlohmann::ordered_json& json);
};

inline constexpr qint64 kDefaultSongSectionColor = 0xFF5B6475;

struct SongSection {
  QString id{};
  QString name{};
  qint64 color = kDefaultSongSectionColor;  // ARGB
  QList<QString> slideIds{};                // as stored; duplicates kept

  bool operator==(const SongSection&) const = default;

  nlohmann::ordered_json toJson() const;
  // None unless an object with a non-empty string "id".
  static std::optional<SongSection> fromJson(const nlohmann::ordered_json& json);
};

struct SongArrangement {
  QString id{};
  QString name{};
  QList<QString> sectionIds{};  // playing order, repeats allowed

  bool operator==(const SongArrangement&) const = default;

  nlohmann::ordered_json toJson() const;
  static std::optional<SongArrangement> fromJson(const nlohmann::ordered_json& json);
};

struct Song {
  SongDetails details{};
  QList<SongSection> sections{};
  QList<SongArrangement> arrangements{};
  std::optional<QString> defaultArrangementId{};  // none: the master order

  bool operator==(const Song&) const = default;

  bool hasSections() const { return !sections.isEmpty(); }
  const SongArrangement* arrangementById(const std::optional<QString>& id) const;

  // Sections keep only the given slide ids, arrangements only ids of existing sections, and the
  // default only when it names an arrangement.
  Song pruned(const QSet<QString>& slideIds) const;
  // Each section's slide ids looked up in `map`; ids without an entry are dropped.
  Song withSlideIdsMapped(const QHash<QString, QString>& map) const;

  // Compact JSON text, keys in their fixed order.
  QString encode() const;
  // Absent for no text or blank text; unreadable (named `key`) for text that is not JSON or not
  // an object. Parts of a readable song that have the wrong kind give defaults.
  static StoredRead<Song> read(const QString& key, const std::optional<QString>& text);
  // The song, or none for absent or unreadable text.
  static std::optional<Song> decode(const std::optional<QString>& text);
};

}  // namespace tivro
