/*
 * Carries out the commands for scripture passages, imports and the selected media item. The
 * scripture commands differ only in the controller method and fallback text they hand to one
 * shared coroutine, which reads the outcome from the controller's state. The media commands get
 * their outcome from the awaited call itself or report success once it returns. Values needed
 * after a suspension are held as locals, since the selection or the resolved passage can change in
 * the meantime.
 */
#include "features/commands/command_handlers.h"

#include "features/propresenter_import/state/pp_import_controller.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/scripture/actions/scripture_action_controller.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "state/app_layout/app_navigation_actions.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro::builtin {
namespace {

using ScriptureAction = QCoro::Task<> (ScriptureActionController::*)(ScriptureResolvedPassage);

// Runs one action on the resolved passage and reports what it left in the action state.
Handled runScriptureAction(ProviderContainer& c, ScriptureAction action, QString failure) {
  // The resolved passage is an async value, so there are two ways to have none: no value at all,
  // or a result that holds no passage. Both end in the same blocked message.
  const AsyncValue<ScriptureResolveResult> resolved = c.read(scriptureResolvedPassageProvider);
  if (!resolved.value() || !resolved.value()->passage()) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Resolve a scripture passage first."));
  }
  // Copied into the coroutine, so the action works on the passage that was resolved when the
  // command ran, even if a new lookup replaces it during the wait.
  const ScriptureResolvedPassage passage = *resolved.value()->passage();
  auto& controller = c.read(scriptureActionControllerProvider.controller());
  auto running = (controller.*action)(passage);
  co_await std::move(running);
  // The action's task returns nothing, so success and failure are visible only in the controller's
  // state. It has to be read after the await; read earlier it would show the outcome of a previous
  // action.
  const ScriptureActionState state = c.read(scriptureActionControllerProvider);
  // The failure text is used only when the error state carries no message of its own.
  if (state.isError) co_return CommandExecutionResult::blocked(state.message.value_or(failure));
  co_return CommandExecutionResult::executed(state.message);
}

const QString kSelectMediaFirst = QStringLiteral("Select a media item first.");

}  // namespace

Handled scripturePreview(ProviderContainer& c, CommandInvocation) {
  return runScriptureAction(c, &ScriptureActionController::preview, QStringLiteral("Scripture preview failed."));
}

Handled scriptureGoLive(ProviderContainer& c, CommandInvocation) {
  return runScriptureAction(c, &ScriptureActionController::goLive, QStringLiteral("Scripture go live failed."));
}

// Returns the shared coroutine's task directly, so this function has no suspension of its own.
Handled scriptureAddToService(ProviderContainer& c, CommandInvocation) {
  return runScriptureAction(c, &ScriptureActionController::addToService,
                            QStringLiteral("Scripture add-to-service failed."));
}

Handled scriptureCreateSlides(ProviderContainer& c, CommandInvocation) {
  return runScriptureAction(c, &ScriptureActionController::createSlides,
                            QStringLiteral("Scripture create slides failed."));
}

Handled importProPresenter(ProviderContainer& c, CommandInvocation) {
  // Navigation and hiding the overlay come before the busy test, so the data settings page is in
  // front whether the command goes on or is blocked by a running import.
  c.read(appNavigationProvider)->openSettings(SettingsSection::data);
  c.read(appLayoutProvider.controller()).hideOverlay();
  auto& importer = c.read(ppImportControllerProvider.controller());
  if (importer.isBusy()) co_return CommandExecutionResult::blocked(QStringLiteral("A ProPresenter import is already running."));
  co_await pickPpSource(importer, false);
  co_return CommandExecutionResult::executed();
}

Handled importMedia(ProviderContainer& c, CommandInvocation) {
  // The local shared pointer keeps the actions object alive while the import is suspended,
  // whatever happens to the provider's own copy.
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  const QList<MediaItemRecord> items = co_await actions->importMedia();
  if (items.isEmpty()) co_return CommandExecutionResult::blocked(QStringLiteral("No media files were imported."));
  // One item is named in the message, while several are counted: three items give "Imported 3
  // media files."
  if (items.size() == 1) co_return CommandExecutionResult::executed(QStringLiteral("Imported %1.").arg(items.first().displayName));
  co_return CommandExecutionResult::executed(QStringLiteral("Imported %1 media files.").arg(items.size()));
}

Handled setSelectedMediaAsBackground(ProviderContainer& c, CommandInvocation) {
  // A copy of the selection, so the item applied and the item named in the message stay the same
  // one if the user selects another during the wait.
  const std::optional<MediaItemRecord> item = c.read(selectedMediaItemProvider);
  if (!item) co_return CommandExecutionResult::blocked(kSelectMediaFirst);
  const std::shared_ptr<MediaActivityActions> actions = c.read(mediaActivityActionsProvider);
  // False means there was no cue to take the background, which becomes a blocked result telling
  // the user what to select.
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
  // Sending succeeds even when the audience output is on no screen, so the result stays executed
  // and the notice is added as a second sentence after "Sent … to audience media."
  if (!actions->audienceOnScreen()) said += u' ' + MediaActivityActions::notOnAnyScreen();
  co_return CommandExecutionResult::executed(said);
}

}  // namespace tivro::builtin
