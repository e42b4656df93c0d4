#pragma once
// The scripture settings of one library, stored under "scripture.settings".
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

struct ScriptureSettings {
  std::optional<QString> defaultVersion{};
  QStringList templateDeckIds{};
  std::optional<QString> activeTemplateDeckId{};

  struct Changes {
    std::optional<QString> defaultVersion{};
    std::optional<QStringList> templateDeckIds{};
    std::optional<QString> activeTemplateDeckId{};
    bool clearDefaultVersion = false;  // wins over a given value
    bool clearActiveTemplate = false;
  };
  ScriptureSettings copyWith(Changes changes) const;

  bool operator==(const ScriptureSettings&) const = default;
  // Lenient: members of the wrong kind read as their text or are skipped. Never none for an
  // object; kept optional for the database's shared reader.
  static std::optional<ScriptureSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
