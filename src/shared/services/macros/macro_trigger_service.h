#pragma once
// Which macro a pressed key stands for: the enabled macros whose trigger is this chord on the
// platform in force and applies in the current context; the highest scope wins, two at the same
// scope are ambiguous.
#include <QList>
#include <QString>
#include <optional>

#include "shared/services/commands/command_model.h"
#include "shared/services/macros/macro_stores.h"

namespace tivro {

struct MacroTriggerMatch {
  QString macroId{};
  ShortcutBinding binding{};
  bool operator==(const MacroTriggerMatch&) const = default;
};

enum class MacroTriggerResolutionStatus { noMatch, matched, ambiguous };

struct MacroTriggerResolution {
  MacroTriggerResolutionStatus status = MacroTriggerResolutionStatus::noMatch;
  std::optional<MacroTriggerMatch> match{};
  bool operator==(const MacroTriggerResolution&) const = default;
};

class MacroTriggerService {
 public:
  MacroTriggerService(QList<MacroDefinition> macros, ShortcutPlatform platform)
      : macros_(std::move(macros)), platform_(platform) {}
  MacroTriggerService() : MacroTriggerService({}, kShortcutPlatformInUse) {}

  MacroTriggerResolution resolve(const ShortcutKeystroke& keystroke, const CommandContextSnapshot& context) const;

 private:
  QList<MacroDefinition> macros_;
  ShortcutPlatform platform_;
};

}  // namespace tivro
