#pragma once
// The shortcuts page's calculations that need no screen: searching commands and their keys,
// what recording one key for one command leads to, the binding a recorded key becomes, and the
// key caps of a chord. Values only; the page stores through the shortcuts controller.
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

#include "shared/services/shortcuts/shortcut_editor_service.h"

namespace tivro {

enum class Za4ShortcutGroup { live, navigation, content };
QString za4ShortcutGroupLabel(Za4ShortcutGroup group);  // "Live", "Navigation", "Scripture & Media"
Za4ShortcutGroup za4ShortcutGroupOf(const CommandDefinition& command);

// All overrides below are the user's overrides of the active preset.
struct Za4RecordSaved {
  KeyboardShortcutOverrides overrides{};  // store at once
};
struct Za4RecordWarning {
  QString message{};
  KeyboardShortcutOverrides overrides{};  // store only when the operator confirms
};
struct Za4RecordConflict {
  std::vector<ShortcutConflictDetails> conflicts{};  // those on the recorded key
  KeyboardShortcutOverrides replaceOverrides{};     // the key taken from the other commands
  std::optional<KeyboardShortcutOverrides> keepBothOverrides{};  // only when every clash is contextual
  std::optional<QString> warning{};
};
struct Za4RecordBlocked {
  QString message{};
};
using Za4RecordOutcome = std::variant<Za4RecordSaved, Za4RecordWarning, Za4RecordConflict, Za4RecordBlocked>;

// The command's title, description and category, or the label of one of its keys (blanks and
// "+" ignored, so "ctrl shift", "ctrl+shift" and "ctrlshift" find Ctrl+Shift keys).
bool za4ShortcutMatches(const CommandShortcutState& state, ShortcutPlatform platform, const QString& search);

Za4RecordOutcome za4RecordShortcut(const KeyboardShortcutOverrides& activePresetDefaults, const QString& commandId,
                                   const std::vector<CommandDefinition>& commands, const ShortcutKeystroke& keystroke,
                                   const KeyboardShortcutOverrides& userOverrides, ShortcutPlatform platform);

// Scope and context of the existing binding, else of the command's first default for the
// platform, else global when allowed, else the command's first scope and context.
ShortcutBinding za4BindingFor(const CommandDefinition& definition, ShortcutPlatform platform, const ShortcutKeystroke& keystroke,
                              const std::optional<ShortcutBinding>& existing);

// A press of Shift, Control, Meta, Alt or AltGr alone: recording waits for the key it goes with.
bool za4IsLoneModifierKey(const ShortcutKeystroke& keystroke);

// One cap per held modifier (control, alt, shift, meta), then the key's own label.
QStringList za4KeycapParts(const ShortcutKeystroke& keystroke, ShortcutPlatform platform);

}  // namespace tivro
