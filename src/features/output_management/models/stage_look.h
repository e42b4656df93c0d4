#pragma once
// The live labels of the stage display.
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

struct StageLookChanges {
  bool clearCurrentColor = false;  // wins over currentColor
  bool clearNextColor = false;     // wins over nextColor
  QString currentName{};           // names, count and index are always replaced
  QString nextName{};
  qint64 slideCount = 0;
  qint64 slideIndex = 0;
  std::optional<qint64> currentColor{};
  std::optional<qint64> nextColor{};
  std::optional<QString> slideNotes{};
};

struct StageLook {
  QString currentName{};
  std::optional<qint64> currentColor{};  // ARGB
  QString nextName{};
  std::optional<qint64> nextColor{};
  qint64 slideIndex = 0;
  qint64 slideCount = 0;
  QString clockLabel{};
  QString timerName{};
  QString timerEndsLabel{};
  QString messageSentLabel{};
  bool booth = false;
  QString slideNotes{};

  bool operator==(const StageLook&) const = default;

  // Clock, timer, message-sent and booth labels are kept.
  StageLook copyWith(const StageLookChanges& changes) const;
  nlohmann::ordered_json toJson() const;
  // Anything but an object gives the empty look; numbers are truncated, missing ones are 0 or
  // none; "booth" is true only when true. None when a colour or count is not a number.
  static std::optional<StageLook> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
