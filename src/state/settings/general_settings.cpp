/*
 * Carries the general settings from the store to the controller's state and back. Construction
 * starts the load, which takes the start's handed-over read or reads the row, then publishes the
 * record. The setters go through update, which waits for the load, changes a copy of the current
 * state, publishes it and writes the whole record as one JSON text. The shared LoadOutcome passes
 * the load's success or error to the waiting setters.
 */
#include "state/settings/general_settings.h"

#include "platform/log/log.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Missing or null gives true; another kind clears `ok`.
bool readGeneralFlag(const Json& json, const char* key, bool& ok) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    // `ok` is only ever cleared here, so a good flag read later can't hide an earlier bad one.
    ok = false;
    return true;
  }
  return it->get<bool>();
}

}  // namespace

// How strict the read is depends on the member: a flag or performance profile of the wrong type
// refuses the whole record, while a bad placement is just left out. So "showTooltips": 1 gives
// none, but "mainWindowPlacement": 5 only leaves the placement unset.
std::optional<GeneralSettings> GeneralSettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  bool ok = true;
  GeneralSettings s;
  s.restoreWorkspaceLayout = readGeneralFlag(json, "restoreWorkspaceLayout", ok);
  s.reopenLastActivity = readGeneralFlag(json, "reopenLastActivity", ok);
  s.openWindowMaximized = readGeneralFlag(json, "openWindowMaximized", ok);
  s.showTooltips = readGeneralFlag(json, "showTooltips", ok);
  if (!ok) return std::nullopt;
  if (const auto it = json.find("performanceProfile"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    s.performanceProfile = performanceProfileFromName(QString::fromStdString(it->get<std::string>()));
  }
  // A value that isn't an object keeps the NDI defaults, but an object that NdiOutputSettings
  // refuses makes the whole record unreadable.
  if (const auto it = json.find("ndiOutput"); it != json.end() && it->is_object()) {
    const std::optional<NdiOutputSettings> ndi = NdiOutputSettings::fromJson(*it);
    if (!ndi) return std::nullopt;
    s.ndiOutput = *ndi;
  }
  if (const auto it = json.find("appearance"); it != json.end()) s.appearance = AppearanceSettings::fromJson(*it);
  if (const auto it = json.find("audio"); it != json.end()) s.audio = AudioSettings::fromJson(*it);
  if (const auto it = json.find("mainWindowPlacement"); it != json.end() && it->is_string())
    s.mainWindowPlacement = QString::fromStdString(it->get<std::string>());
  return s;
}

Json GeneralSettings::toJson() const {
  Json json = Json::object();
  json["restoreWorkspaceLayout"] = restoreWorkspaceLayout;
  json["reopenLastActivity"] = reopenLastActivity;
  json["openWindowMaximized"] = openWindowMaximized;
  json["showTooltips"] = showTooltips;
  json["performanceProfile"] = performanceProfileName(performanceProfile).toStdString();
  json["ndiOutput"] = ndiOutput.toJson();
  json["appearance"] = appearance.toJson();
  json["audio"] = audio.toJson();
  json["mainWindowPlacement"] = mainWindowPlacement ? Json(mainWindowPlacement->toStdString()) : Json(nullptr);
  return json;
}

QCoro::Task<StoredRead<GeneralSettings>> getGeneralSettings(std::shared_ptr<AppSettingsStore> store) {
  // The shared pointer lives in this coroutine's frame, which keeps the store alive until the read
  // ends, as readSetting requires.
  co_return co_await readSetting<GeneralSettings>(*store, QString::fromLatin1(kGeneralSettingsKey));
}

QCoro::Task<StoredRead<GeneralSettings>> takeGeneralSettings(Ref ref, std::shared_ptr<AppSettingsStore> store,
                                                             std::optional<StoredRead<GeneralSettings>> GeneralSettingsHandOver::*which) {
  // Reading and emptying the slot in one step, before any await, means a second taker finds none
  // and reads the store. The two slots are used up separately.
  std::optional<StoredRead<GeneralSettings>> handed = std::exchange((*ref.read(generalSettingsHandOverProvider)).*which, std::nullopt);
  if (handed) co_return std::move(*handed);
  co_return co_await getGeneralSettings(store);
}

QCoro::Task<> setGeneralSettings(std::shared_ptr<AppSettingsStore> store, GeneralSettings settings) {
  co_await store->setRawAppSetting(QString::fromLatin1(kGeneralSettingsKey),
                                   QString::fromStdString(settings.toJson().dump()));
}

GeneralSettingsController::GeneralSettingsController(Ref ref) : StateController(GeneralSettings{}), ref_(ref) {
  // Not awaited; `load_` is already initialised when the constructor body runs, so load can share
  // it.
  load();
}

QCoro::Task<> GeneralSettingsController::load() {
  // The guard and the outcome are taken before the first await because the controller may be gone
  // on resuming; from then on its members are used only while `alive` holds.
  auto alive = guard();
  std::shared_ptr<LoadOutcome> outcome = load_;
  try {
    // Without a store the defaults stay and the load still completes, so setters change the state
    // but save nothing.
    if (auto store = ref_.read(appSettingsStoreProvider)) {
      const StoredRead<GeneralSettings> fetched =
          co_await takeGeneralSettings(ref_, store, &GeneralSettingsHandOver::forSettings);
      // Noted before require, so a throw there can't skip it.
      if (alive) noteStoredRead(ref_, fetched);
      GeneralSettings loaded = fetched.require();
      if (alive) setState(std::move(loaded));
    }
  } catch (...) {
    logError(u"settings.general.loadFailed", std::current_exception());
    // The error is handed to the waiting setters through the outcome, since the constructor
    // doesn't await this task.
    outcome->fail(std::current_exception());
    co_return;
  }
  // Completed only after publishing, so a waiting setter copies the loaded record and not the
  // defaults.
  outcome->complete();
}

QCoro::Task<> GeneralSettingsController::update(std::function<void(GeneralSettings&)> change) {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
  if (!alive) co_return;
  // Copied after the wait, with no await before setState, so changes queued during the load build
  // on one another instead of undoing each other.
  GeneralSettings next = state();
  change(next);
  // Published before the write: if the store then fails, the state keeps the change and the caller
  // gets the error.
  setState(next);
  if (auto store = ref_.read(appSettingsStoreProvider)) co_await setGeneralSettings(store, next);
}

QCoro::Task<> GeneralSettingsController::setRestoreWorkspaceLayout(bool value) {
  // Captured by value, here and in the setters below, because the change may run after this call
  // has returned.
  return update([value](GeneralSettings& s) { s.restoreWorkspaceLayout = value; });
}

QCoro::Task<> GeneralSettingsController::setReopenLastActivity(bool value) {
  return update([value](GeneralSettings& s) { s.reopenLastActivity = value; });
}

QCoro::Task<> GeneralSettingsController::setOpenWindowMaximized(bool value) {
  return update([value](GeneralSettings& s) { s.openWindowMaximized = value; });
}

QCoro::Task<> GeneralSettingsController::setShowTooltips(bool value) {
  return update([value](GeneralSettings& s) { s.showTooltips = value; });
}

QCoro::Task<> GeneralSettingsController::setPerformanceProfile(PerformanceProfile profile) {
  return update([profile](GeneralSettings& s) { s.performanceProfile = profile; });
}

QCoro::Task<> GeneralSettingsController::setNdiAudienceEnabled(bool value) {
  return update([value](GeneralSettings& s) { s.ndiOutput.audienceEnabled = value; });
}

QCoro::Task<> GeneralSettingsController::setNdiSenderName(QString name) {
  return update([name](GeneralSettings& s) { s.ndiOutput.senderName = name; });
}

QCoro::Task<> GeneralSettingsController::setNdiResolutionPreset(NdiResolutionPreset preset) {
  return update([preset](GeneralSettings& s) { s.ndiOutput.resolutionPreset = preset; });
}

QCoro::Task<> GeneralSettingsController::setNdiFrameRatePreset(NdiFrameRatePreset preset) {
  return update([preset](GeneralSettings& s) { s.ndiOutput.frameRatePreset = preset; });
}

QCoro::Task<> GeneralSettingsController::setAudioVolume(double volume) {
  // A volume out of range stays as given until the row is next read, when 1.4 becomes 1.
  return update([volume](GeneralSettings& s) { s.audio.volume = volume; });
}

QCoro::Task<> GeneralSettingsController::setAudioDeviceId(std::optional<QString> deviceId) {
  return update([deviceId](GeneralSettings& s) { s.audio.deviceId = deviceId; });
}

QCoro::Task<> GeneralSettingsController::setAppearanceTheme(AppearanceTheme theme) {
  return update([theme](GeneralSettings& s) { s.appearance.theme = theme; });
}

QCoro::Task<> GeneralSettingsController::setBoothMode(bool on) {
  return update([on](GeneralSettings& s) { s.appearance.booth = on; });
}

QCoro::Task<> GeneralSettingsController::toggleBoothMode() {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> outcome = load_;
  // The new value depends on the stored one, so the wait comes before the negation; otherwise an
  // early toggle would flip the default.
  co_await outcome->succeeded();
  if (!alive) co_return;
  co_await setBoothMode(!state().appearance.booth);
}

QCoro::Task<> GeneralSettingsController::setMainWindowPlacement(QString placement) {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
  // Compared after the load, so the stored placement decides whether a write is needed.
  if (!alive || state().mainWindowPlacement == placement) co_return;
  // Named, not built inside the awaited call: GCC 12 would release the captured text twice.
  std::function<void(GeneralSettings&)> change = [placement](GeneralSettings& s) { s.mainWindowPlacement = placement; };
  QCoro::Task<> step = update(std::move(change));
  co_await std::move(step);
}

}  // namespace tivro
