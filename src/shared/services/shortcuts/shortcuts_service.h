#pragma once
// The keyboard shortcuts as other features show them. Until the command registry exists no
// command has a binding.
#include <QString>
#include <memory>
#include <optional>

#include "platform/state/providers.h"

namespace tivro {

class ShortcutsService {
 public:
  virtual ~ShortcutsService();
  // The label of the command's first effective binding on this platform; none without one.
  virtual std::optional<QString> primaryLabelForCommand(const QString& commandId) const;
};

inline const auto shortcutsServiceProvider = Provider<std::shared_ptr<const ShortcutsService>>(
    [](Ref&) { return std::make_shared<const ShortcutsService>(); }, {.name = "shortcutsService"});

}  // namespace tivro
