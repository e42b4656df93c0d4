/*
 * Connects the media and audio commands to the library's actions and the audio controller. A
 * handler reads the current state from the container, returns a blocked result with a reason if
 * something needed is missing, and otherwise awaits the action and reports what was done. The two
 * modules at the end register these handlers with their texts, scopes and safety levels.
 */
#include "features/media_library/state/media_commands.h"

#include "features/media_library/state/audio_playback_controller.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/media_library/state/media_activity_state.h"
#include "shared/services/commands/command_builder.h"

namespace tivro {
namespace media_commands {

using Handled = QCoro::Task<CommandExecutionResult>;

const QString kSelectMediaFirst = QStringLiteral("Select a media item first.");

Handled importMedia(ProviderContainer& c, CommandInvocation) {
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  const QList<MediaItemRecord> items = co_await actions->importMedia();
  // An empty list can mean a cancelled picker, nothing imported or a batch already running, so one
  // message has to fit all three.
  if (items.isEmpty()) co_return CommandExecutionResult::blocked(QStringLiteral("No media files were imported."));
  if (items.size() == 1) co_return CommandExecutionResult::executed(QStringLiteral("Imported %1.").arg(items.first().displayName));
  co_return CommandExecutionResult::executed(QStringLiteral("Imported %1 media files.").arg(items.size()));
}

Handled setSelectedMediaAsBackground(ProviderContainer& c, CommandInvocation) {
  // The item is copied before the await, so the closing message names the one that was applied
  // even if the selection changes meanwhile. A selected key outside the current listing gives no
  // item and blocks the command.
  const std::optional<MediaItemRecord> item = c.read(selectedMediaItemProvider);
  if (!item) co_return CommandExecutionResult::blocked(kSelectMediaFirst);
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  const bool applied = co_await actions->setAsBackground(*item);
  if (!applied) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Select a Show cue before applying a media background."));
  }
  co_return CommandExecutionResult::executed(QStringLiteral("Applied %1 as background.").arg(item->displayName));
}

Handled sendSelectedMediaToAudience(ProviderContainer& c, CommandInvocation) {
  const std::optional<MediaItemRecord> item = c.read(selectedMediaItemProvider);
  if (!item) co_return CommandExecutionResult::blocked(kSelectMediaFirst);
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  co_await actions->sendToAudienceMediaLayer(*item);
  QString said = QStringLiteral("Sent %1 to audience media.").arg(item->displayName);
  // Asked only after the send has finished, because the send itself opens the audience output;
  // asking earlier could report it closed when it is about to open.
  if (!actions->audienceOnScreen()) said += u' ' + MediaActivityActions::notOnAnyScreen();
  co_return CommandExecutionResult::executed(said);
}

using AudioStep = QCoro::Task<> (AudioPlaybackController::*)();

// Both audio commands are blocked while no track is in the channel; a stopped one counts.
Handled runAudio(ProviderContainer& c, AudioStep step) {
  if (!c.read(audioPlaybackControllerProvider).isLoaded()) {
    co_return CommandExecutionResult::blocked(QStringLiteral("No audio is loaded."));
  }
  // The step is a pointer to a controller method, so stop and play/pause share the loaded check
  // above and differ only in the method called here.
  QCoro::Task<> running = (c.read(audioPlaybackControllerProvider.controller()).*step)();
  co_await std::move(running);
  co_return CommandExecutionResult::executed();
}

// The step is captured by value, since the handler runs long after registration has returned.
CommandHandler audio(AudioStep step) {
  return [step](ProviderContainer& c, CommandInvocation) { return runAudio(c, step); };
}

}  // namespace media_commands

void MediaCommandsModule::registerCommands(ModuleRegistry& r) const {
  using namespace media_commands;
  // Gives the media commands their common scope and workspace, so that each call below states only
  // its texts, safety level and handler.
  const auto add = [&](CommandTexts texts, CommandSafetyLevel safety, CommandHandler handler) {
    r.add(defineCommand(texts, {ShortcutScope::activeWorkspace}, {QStringLiteral("workspace.media")}, {}, safety, true,
                        std::move(handler)));
  };
  add({"media.import", "Import Media", "Import media files into the Media workspace.", "Media"}, CommandSafetyLevel::safe,
      importMedia);
  add({"media.setSelectedAsBackground", "Set Selected Media As Background",
       "Apply the selected media item to the selected Show cue.", "Media"},
      CommandSafetyLevel::safe, setSelectedMediaAsBackground);
  // Marked as live impact, unlike its neighbours, because it changes what the audience output
  // holds.
  add({"media.sendSelectedToAudience", "Send Selected Media To Audience",
       "Send the selected media item to the audience media layer.", "Media"},
      CommandSafetyLevel::liveImpact, sendSelectedMediaToAudience);
}

void AudioModule::registerCommands(ModuleRegistry& r) const {
  using namespace media_commands;
  r.add(defineCommand({"audio.stop", "Stop Audio", "Stop the audio channel (a walk-in track or bed).", "Audio"},
                      {ShortcutScope::global}, {}, {}, CommandSafetyLevel::safe, true, audio(&AudioPlaybackController::stop)));
  r.add(defineCommand({"audio.playPause", "Play/Pause Audio",
                       "Pause a playing audio track, or resume/restart it when paused or stopped.", "Audio"},
                      {ShortcutScope::global}, {}, {}, CommandSafetyLevel::safe, true,
                      audio(&AudioPlaybackController::togglePlayPause)));
}

}  // namespace tivro
