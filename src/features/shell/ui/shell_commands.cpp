#include "features/shell/ui/shell_commands.h"

#include "features/output_management/state/audience_layer_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "platform/log/log.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

QCoro::Task<> goLiveQuietly(std::shared_ptr<ServiceTransportController> transport) {
  try {
    QCoro::Task<> live = transport->goLive();
    co_await std::move(live);
  } catch (...) {
    logError(u"shell.goLiveFailed", std::current_exception());
  }
}

}  // namespace

void runShellCommandDirectly(ProviderContainer& container, const QString& id) {
  auto& layout = container.read(appLayoutProvider.controller());
  if (id == u"layout.toggleSideBar") return layout.toggleSideBar();
  if (id == u"quickOpen.show") return layout.showQuickOpen();
  if (id == u"activity.switchTivro") return layout.selectActivity(ActivityId::tivro);
  if (id == u"activity.switchScripture") return layout.selectActivity(ActivityId::scripture);
  if (id == u"activity.switchMedia") return layout.selectActivity(ActivityId::media);
  if (id == u"activity.switchSettings") return layout.selectActivity(ActivityId::settings);
  if (id == u"activity.switchAccount") return layout.selectActivity(ActivityId::account);
  if (id == u"presentation.goLive") {
    goLiveQuietly(container.read(serviceTransportControllerProvider));
    return;
  }
  if (id == u"presentation.clearAll") {
    auto transport = container.read(serviceTransportControllerProvider);
    transport->clearLive(PresentationOutputChannel::audience);
    transport->clearLive(PresentationOutputChannel::stage);
    auto& layers = container.read(audienceLayerProvider.controller());
    layers.clearMedia();
    layers.clearProps();
    layers.clearMessage();
    return;
  }
}

}  // namespace tivro
