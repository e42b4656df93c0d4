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

  bool operator==(const ScriptureSettings&) const = default;
  static std::optional<ScriptureSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
