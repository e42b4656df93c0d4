#pragma once
// The modules that fill the command registry: the built-in commands of the program, and the
// audio channel's two commands.
#include "shared/services/commands/command_model.h"

namespace tivro {

class CommandPaletteModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

class AudioModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

// "ctrl+shift+k" as a keystroke; "backslash" names the backslash key.
ShortcutKeystroke keystrokeFromChord(QStringView chord);

}  // namespace tivro
