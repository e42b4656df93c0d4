#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

inline constexpr qint64 kDefaultSongSectionColor = 0xFF5B6475;

struct SongDetails {
  QString artist{};
  QString author{};
  QString publisher{};
  QString copyrightYear{};
  QString ccliNumber{};
  QString notes{};

  bool operator==(const SongDetails&) const = default;

  nlohmann::ordered_json toJson() const;
  // Every member that is not a string reads as the empty text.
  static SongDetails fromJson(const nlohmann::ordered_json& json);
};

struct SongSection {
  QString id{};
  QString name{};
  qint64 color = kDefaultSongSectionColor;
  QStringList slideIds{};

  bool operator==(const SongSection&) const = default;

  nlohmann::ordered_json toJson() const;
  // None unless an object with a non-empty string "id".
  static std::optional<SongSection> fromJson(const nlohmann::ordered_json& json);
};

struct SongArrangement {
  QString id{};
  QString name{};
  QStringList sectionIds{};

  bool operator==(const SongArrangement&) const = default;

  nlohmann::ordered_json toJson() const;
  static std::optional<SongArrangement> fromJson(const nlohmann::ordered_json& json);
};

struct Song {
  SongDetails details{};
  QList<SongSection> sections{};
  QList<SongArrangement> arrangements{};
  std::optional<QString> defaultArrangementId{};

  bool operator==(const Song&) const = default;

  // Compact JSON text with the keys "v", "details", "sections", "arrangements",
  // "defaultArrangementId".
  QString encode() const;
  // None for absent, blank, non-JSON or non-object text; unreadable parts read as empty.
  static std::optional<Song> decode(const std::optional<QString>& text);

  // Section slide ids looked up in `mapping`; ids without an entry are dropped.
  Song withSlideIdsMapped(const QHash<QString, QString>& mapping) const;
};

}  // namespace tivro
