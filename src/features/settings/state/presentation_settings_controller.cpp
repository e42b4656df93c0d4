#include "features/settings/state/presentation_settings_controller.h"

#include "platform/log/log.h"
#include "shared/database/workspace_scope.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;
const QString kPresentationSettingsKey = QStringLiteral("presentation.settings");

std::optional<QString> scopeWorkspace(const CurrentWorkspaceScope& scope) {
  return scope.isReady ? std::optional<QString>(scope.workspaceId) : std::nullopt;
}

// Unreadable text, another JSON kind or a wrongly typed member gives the defaults.
PresentationSettings presentationSettingsFromText(const std::optional<QString>& text) {
  if (!text) return {};
  const Json json = Json::parse(text->toStdString(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  return PresentationSettings::fromJson(json).value_or(PresentationSettings{});
}

}  // namespace

PresentationSettingsController::PresentationSettingsController(std::shared_ptr<AppSettingsStore> store,
                                                               std::optional<QString> workspaceId)
    : StateController(PresentationSettingsState{}), store_(std::move(store)), workspaceId_(std::move(workspaceId)) {}

QCoro::Task<> PresentationSettingsController::load(std::shared_ptr<PresentationSettingsController> self) {
  std::shared_ptr<OneShotSignal> loaded = self->loaded_;
  if (self->store_) {
    try {
      const QString key = workspaceSettingKey(kPresentationSettingsKey, self->workspaceId_);
      const std::optional<QString> text = co_await self->store_->getRawAppSetting(key);
      self->setState({presentationSettingsFromText(text)});
    } catch (...) {
      logError(u"presentationSettings.loadFailed", std::current_exception());
    }
  }
  loaded->complete();
}

QCoro::Task<> PresentationSettingsController::setSlideTemplates(QStringList templateDeckIds) {
  std::shared_ptr<OneShotSignal> loaded = loaded_;
  std::shared_ptr<AppSettingsStore> store = store_;
  const QString key = workspaceSettingKey(kPresentationSettingsKey, workspaceId_);
  auto alive = guard();
  co_await loaded->wait();
  if (!alive) co_return;
  PresentationSettings next = state().settings;
  next.slideTemplateDeckIds = templateDeckIds;
  setState({next});
  if (!store) co_return;
  const QString text = QString::fromStdString(next.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
  co_await store->setRawAppSetting(key, text);
}

std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref) {
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(scopeWorkspace));
  auto controller = std::make_shared<PresentationSettingsController>(ref.watch(appSettingsStoreProvider), workspace);
  PresentationSettingsController::load(controller);
  return controller;
}

}  // namespace tivro
