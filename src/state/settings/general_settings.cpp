#include "state/settings/general_settings.h"

#include "platform/log/log.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

bool readFlag(const Json& json, const char* key, bool fallback, bool& ok) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) ok = false;
  return ok ? it->get<bool>() : fallback;
}

}  // namespace

std::optional<GeneralSettings> GeneralSettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  bool ok = true;
  GeneralSettings s;
  s.openWindowMaximized = readFlag(json, "openWindowMaximized", true, ok);
  s.showTooltips = readFlag(json, "showTooltips", true, ok);
  s.restoreWorkspaceLayout = readFlag(json, "restoreWorkspaceLayout", true, ok);
  s.reopenLastActivity = readFlag(json, "reopenLastActivity", true, ok);
  if (const auto it = json.find("mainWindowPlacement"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    s.mainWindowPlacement = QString::fromStdString(it->get<std::string>());
  }
  if (const auto it = json.find("performanceProfile"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    s.performanceProfile = performanceProfileFromName(QString::fromStdString(it->get<std::string>()));
  }
  if (const auto it = json.find("appearance"); it != json.end() && !it->is_null()) {
    const auto appearance = AppearanceSettings::fromJson(*it);
    if (!appearance) return std::nullopt;
    s.appearance = *appearance;
  }
  if (!ok) return std::nullopt;
  s.stored = json;
  return s;
}

Json GeneralSettings::toJson() const {
  Json json = stored.is_object() ? stored : Json::object();
  json["openWindowMaximized"] = openWindowMaximized;
  json["showTooltips"] = showTooltips;
  json["restoreWorkspaceLayout"] = restoreWorkspaceLayout;
  json["reopenLastActivity"] = reopenLastActivity;
  json["mainWindowPlacement"] = mainWindowPlacement ? Json(mainWindowPlacement->toStdString()) : Json(nullptr);
  json["performanceProfile"] = performanceProfileName(performanceProfile).toStdString();
  json["appearance"] = appearance.toJson();
  return json;
}

QCoro::Task<GeneralSettings> getGeneralSettings(std::shared_ptr<AppSettingsStore> store) {
  const std::optional<QString> text = co_await store->getRawAppSetting(QString::fromLatin1(kGeneralSettingsKey));
  if (!text) co_return GeneralSettings{};
  const auto json = Json::parse(text->toStdString(), nullptr, false);
  co_return GeneralSettings::fromJson(json).value_or(GeneralSettings{});
}

QCoro::Task<> setGeneralSettings(std::shared_ptr<AppSettingsStore> store, GeneralSettings settings) {
  co_await store->setRawAppSetting(QString::fromLatin1(kGeneralSettingsKey),
                                   QString::fromStdString(settings.toJson().dump()));
}

GeneralSettingsController::GeneralSettingsController(Ref ref) : StateController(GeneralSettings{}), ref_(ref) {
  load();
}

QCoro::Task<> GeneralSettingsController::load() {
  auto alive = guard();
  try {
    if (auto store = ref_.read(appSettingsStoreProvider)) {
      GeneralSettings loaded = co_await getGeneralSettings(store);
      if (alive) setState(std::move(loaded));
    }
  } catch (...) {
    logError(u"settings.general.loadFailed", std::current_exception());
  }
  loaded_.complete();
}

QCoro::Task<> GeneralSettingsController::setMainWindowPlacement(QString placement) {
  auto alive = guard();
  co_await loaded_.wait();
  if (!alive || state().mainWindowPlacement == placement) co_return;
  GeneralSettings next = state();
  next.mainWindowPlacement = placement;
  setState(next);
  if (auto store = ref_.read(appSettingsStoreProvider)) co_await setGeneralSettings(store, next);
}

}  // namespace tivro
