#include "features/settings/state/presentation_settings_controller.h"

#include "platform/log/log.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

std::optional<QString> scopeWorkspace(const CurrentWorkspaceScope& scope) {
  return scope.isReady ? std::optional<QString>(scope.workspaceId) : std::nullopt;
}

}  // namespace

PresentationSettingsState presentationSettingsFromText(const std::optional<QString>& text) {
  if (!text) return {};
  Json json = Json::parse(text->toStdString(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  PresentationSettingsState state;
  state.settings = PresentationSettings::fromJson(json).value_or(PresentationSettings{});
  state.stored = std::move(json);
  return state;
}

PresentationSettingsController::PresentationSettingsController(std::shared_ptr<AppSettingsStore> store,
                                                               std::optional<QString> workspaceId)
    : StateController(PresentationSettingsState{}), store_(std::move(store)), workspaceId_(std::move(workspaceId)) {}

QCoro::Task<> PresentationSettingsController::load(std::shared_ptr<PresentationSettingsController> self) {
  std::shared_ptr<OneShotSignal> loaded = self->loaded_;
  if (self->store_) {
    try {
      const QString key = workspaceSettingKey(kPresentationSettingsKey, self->workspaceId_);
      const std::optional<QString> text = co_await self->store_->getRawAppSetting(key);
      self->setState(presentationSettingsFromText(text));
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
  PresentationSettingsState next = state();
  next.settings.slideTemplateDeckIds = templateDeckIds;
  // Named: a range over the items of a temporary would outlive the temporary.
  const Json known = next.settings.toJson();
  for (const auto& [name, value] : known.items()) next.stored[name] = value;
  setState(next);
  if (!store) co_return;
  const QString text = QString::fromStdString(next.stored.dump(-1, ' ', false, Json::error_handler_t::replace));
  co_await store->setRawAppSetting(key, text);
}

std::shared_ptr<PresentationSettingsController> makePresentationSettingsController(Ref& ref) {
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(scopeWorkspace));
  auto controller = std::make_shared<PresentationSettingsController>(ref.watch(appSettingsStoreProvider), workspace);
  PresentationSettingsController::load(controller);
  return controller;
}

}  // namespace tivro
