#pragma once
// The keyboard shortcuts as other features show them. Until the command registry exists no
// command has a binding.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "platform/state/providers.h"
#include "shared/services/shortcuts/shortcut_keystroke.h"

namespace tivro {

// A command's effective bindings, in order.
struct CommandShortcutState {
  QList<ShortcutKeystroke> bindings{};

  bool operator==(const CommandShortcutState&) const = default;
};

class ShortcutsService {
 public:
  virtual ~ShortcutsService();
  // The label of the command's first effective binding on this platform; none without one.
  virtual std::optional<QString> primaryLabelForCommand(const QString& commandId) const;
  virtual CommandShortcutState commandState(const QString& commandId) const;
};

inline const auto shortcutsServiceProvider = Provider<std::shared_ptr<const ShortcutsService>>(
    [](Ref&) { return std::make_shared<const ShortcutsService>(); }, {.name = "shortcutsService"});

}  // namespace tivro
