/*
 * Maps command ids to the actions behind them. Layout, black, logo and clear commands run straight
 * through and return, while the transport commands start a coroutine whose failure is only logged.
 * The two toggles keep no state of their own: they read what the output shows now and choose the
 * opposite action.
 */
#include "features/shell/ui/shell_commands.h"

#include "features/output_management/state/audience_layer_controller.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "platform/log/logged_task.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

// Started, not awaited: a failure is logged with the command's id.
QCoro::Task<> runQuietly(QCoro::Task<> step, QString commandId) {
  return runLogged(std::move(step), QStringLiteral("shell.commandFailed"), {{"command", commandId}});
}

// Black goes off with the open presentation's transition; on, it shows the black frame.
void toggleBlack(ProviderContainer& container) {
  const PresentationRuntimeState runtime = container.read(presentationRuntimeProvider);
  const PresentationOutputChannel channel = runtime.selectedOutputChannel;
  // On and off take different routes: turning on goes through the shell actions, turning off
  // through the runtime controller, on the channel selected when the command ran.
  if (!isBlackOn(runtime, channel)) return container.read(tivroShellActionsProvider)->sendBlackFrame();
  const PresentationTransition transition = container.read(serviceWorkflowProvider).activePresentation.transition;
  container.read(presentationRuntimeProvider.controller()).releaseBlack(channel, {transition, kTransitionSourceToggleBlack});
}

// The logo is the first picture among the recent media.
void toggleLogo(ProviderContainer& container) {
  // While the media are still loading or have failed, the list is empty, so there is no logo to
  // find.
  const QList<MediaItemRecord> media = container.read(tivroRecentMediaProvider).valueOr({});
  auto& layers = container.read(audienceLayerProvider.controller());
  if (inspectorLogoShowing(container.read(audienceLayerProvider), media)) return layers.clearMedia();
  const auto logo = std::find_if(media.begin(), media.end(), [](const MediaItemRecord& m) { return m.type == MediaItemType::image; });
  // Without a picture in the list the command does nothing. Videos ahead of the first picture are
  // skipped: for video, image, image the second entry is sent.
  if (logo != media.end()) layers.sendMediaItem(*logo);
}

}  // namespace

// An id is compared with each entry in turn, and one that matches none falls through to the end
// without effect.
void runShellCommandDirectly(ProviderContainer& container, const QString& id) {
  auto& layout = container.read(appLayoutProvider.controller());
  if (id == u"layout.toggleSideBar") return layout.toggleSideBar();
  if (id == u"quickOpen.show") return layout.showQuickOpen();
  if (id == u"activity.switchTivro") return layout.selectActivity(ActivityId::tivro);
  if (id == u"activity.switchScripture") return layout.selectActivity(ActivityId::scripture);
  if (id == u"activity.switchMedia") return layout.selectActivity(ActivityId::media);
  if (id == u"activity.switchSettings") return layout.selectActivity(ActivityId::settings);
  if (id == u"activity.switchAccount") return layout.selectActivity(ActivityId::account);
  if (id == u"presentation.toggleBlack") return toggleBlack(container);
  if (id == u"presentation.toggleLogo") return toggleLogo(container);
  if (id == u"presentation.clearAll") return container.read(tivroShellActionsProvider)->clearAll();
  // Read only after the commands that do not need it have returned.
  const std::shared_ptr<ServiceTransportController> transport = container.read(serviceTransportControllerProvider);
  if (id == u"presentation.goLive") {
    // The returned task is dropped on purpose. A QCoro task starts when it is called and runs on
    // without its handle, so the caller is not held up.
    runQuietly(transport->goLive(), id);
  } else if (id == u"presentation.nextSlide") {
    runQuietly(transport->next(), id);
  } else if (id == u"presentation.previousSlide") {
    runQuietly(transport->previous(), id);
  } else if (id == u"presentation.retriggerLive") {
    runQuietly(transport->retriggerCurrentLive(), id);
  }
}

}  // namespace tivro
