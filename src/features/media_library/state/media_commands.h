#pragma once
// The media workspace's commands (import, the selected item as a background or to the audience)
// and the audio channel's two commands, each module registered by the media library itself.
#include "shared/services/commands/command_model.h"

namespace tivro {

class MediaCommandsModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

class AudioModule final : public TivroModule {
 public:
  void registerCommands(ModuleRegistry& registry) const override;
};

}  // namespace tivro
