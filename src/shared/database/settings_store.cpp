// The settings rows: raw text per key, and the typed objects read from their JSON with the
// object's default whenever the stored text cannot be read.
#include "shared/database/tivro_database.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>

#include "platform/log/log.h"

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

using Json = nlohmann::ordered_json;

const QString kPresentationSettings = u"presentation.settings"_s;
const QString kScriptureSettings = u"scripture.settings"_s;
const QString kLiveOnSelect = u"transport.live_on_select"_s;
const QString kRemoteControl = u"remote_control.settings"_s;
const QString kDisplayPreferences = u"outputs.display_preferences"_s;
const QString kStageDisplay = u"outputs.stage_display_settings"_s;
const QString kStageVideoDevice = u"outputs.stage_video_device"_s;
const QString kMacroStore = u"macro.store"_s;
const QString kMacroRunHistory = u"macro.run_history"_s;
const QString kMacroTemplatePacks = u"macro.template_pack_store"_s;
const QString kMacroRemoteIndex = u"macro.template_pack_remote_index_cache"_s;
const QString kShortcutOverrides = u"keyboard_shortcuts.overrides"_s;
const QString kShortcutPresets = u"keyboard_shortcuts.preset_store"_s;
const QString kRecentPresentations = u"library.recentPresentations"_s;

// fromJson of a stored object, or the default when there is none or it cannot be read.
template <class T>
T readOr(const std::optional<Json>& json, T fallback = T{}) {
  if (!json) return fallback;
  try {
    if (std::optional<T> value = T::fromJson(*json)) return std::move(*value);
  } catch (const std::exception&) {
  }
  return fallback;
}

// readOr, and the first unreadable value of each key in this run is logged (by key only: the
// value is the operator's).
template <class T>
T readOrLogOnce(const std::optional<Json>& json, const QString& key) {
  if (!json) return T{};
  try {
    return T::fromJson(*json);
  } catch (const std::exception&) {
    static QMutex mutex;
    static QSet<QString> logged;
    const QMutexLocker lock(&mutex);
    if (!logged.contains(key)) {
      logged.insert(key);
      logWarning(u"settings.unreadableValue", {{"key", key}});
    }
  }
  return T{};
}

// Takes the stage's video device out of a stored stage object and its other layouts.
void stripVideoDevice(Json& object) {
  object.erase("videoDeviceId");
  const auto layouts = object.find("otherLayouts");
  if (layouts == object.end() || !layouts->is_array()) return;
  for (Json& layout : *layouts)
    if (layout.is_object()) layout.erase("videoDeviceId");
}

void setVideoDevice(Json& object, const std::optional<QString>& device) {
  const auto apply = [&](Json& o) {
    if (device)
      o["videoDeviceId"] = device->toStdString();
    else
      o.erase("videoDeviceId");
  };
  apply(object);
  const auto layouts = object.find("otherLayouts");
  if (layouts == object.end() || !layouts->is_array()) return;
  for (Json& layout : *layouts)
    if (layout.is_object()) apply(layout);
}

}  // namespace

QCoro::Task<std::optional<QString>> TivroDatabase::getRawAppSetting(QString key) {
  return getRawAppSetting(*this, std::move(key));
}

QCoro::Task<> TivroDatabase::setRawAppSetting(QString key, QString value) {
  return setRawAppSetting(*this, std::move(key), std::move(value));
}

QCoro::Task<> TivroDatabase::deleteAppSetting(QString key) { return deleteAppSetting(*this, std::move(key)); }

QCoro::Task<std::optional<QString>> TivroDatabase::getRawAppSetting(const SqlExecutor& onRef, QString key) {
  const SqlExecutor on = onRef;
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) co_return std::nullopt;
  const SqlQuery query{.where = appSettings().key().equals(trimmed)};
  const std::vector<AppSettingRow> rows = co_await on.selectRows(appSettings(), query);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().value;
}

QCoro::Task<> TivroDatabase::setRawAppSetting(const SqlExecutor& onRef, QString key, QString value) {
  const SqlExecutor on = onRef;
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) co_return;
  const AppSettingsCompanion row =
      AppSettingsCompanion::insert(trimmed, std::move(value), QDateTime::currentMSecsSinceEpoch());
  co_await on.upsert(appSettings(), row);
}

QCoro::Task<> TivroDatabase::deleteAppSetting(const SqlExecutor& onRef, QString key) {
  const SqlExecutor on = onRef;
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) co_return;
  co_await on.deleteWhere(appSettings(), appSettings().key().equals(trimmed));
}

QCoro::Task<std::optional<Json>> TivroDatabase::readJsonObject(QString key) {
  const std::optional<QString> text = co_await getRawAppSetting(std::move(key));
  if (!text) co_return std::nullopt;
  Json json = Json::parse(text->toStdString(), nullptr, false);
  if (!json.is_object()) co_return std::nullopt;
  co_return json;
}

QCoro::Task<> TivroDatabase::writeJson(QString key, Json json) {
  co_await setRawAppSetting(std::move(key), QString::fromStdString(json.dump()));
}

QCoro::Task<AppLayoutSettings> TivroDatabase::getAppLayoutSettings() {
  const std::optional<Json> json = co_await readJsonObject(QString::fromLatin1(kLayoutSettingsKey));
  co_return readOr<AppLayoutSettings>(json);
}

QCoro::Task<> TivroDatabase::setAppLayoutSettings(AppLayoutSettings settings) {
  return writeJson(QString::fromLatin1(kLayoutSettingsKey), settings.toJson());
}

QCoro::Task<GeneralSettings> TivroDatabase::getGeneralSettings() {
  const std::optional<Json> json = co_await readJsonObject(QString::fromLatin1(kGeneralSettingsKey));
  co_return readOr<GeneralSettings>(json);
}

QCoro::Task<> TivroDatabase::setGeneralSettings(GeneralSettings settings) {
  return writeJson(QString::fromLatin1(kGeneralSettingsKey), settings.toJson());
}

QCoro::Task<PresentationSettings> TivroDatabase::getPresentationSettings(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kPresentationSettings, workspaceId));
  co_return readOr<PresentationSettings>(json);
}

QCoro::Task<> TivroDatabase::setPresentationSettings(PresentationSettings settings, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kPresentationSettings, workspaceId), settings.toJson());
}

QCoro::Task<ScriptureSettings> TivroDatabase::getScriptureSettings(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kScriptureSettings, workspaceId));
  co_return readOr<ScriptureSettings>(json);
}

QCoro::Task<> TivroDatabase::setScriptureSettings(ScriptureSettings settings, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kScriptureSettings, workspaceId), settings.toJson());
}

QCoro::Task<bool> TivroDatabase::getLiveOnSelectEnabled() {
  const std::optional<QString> text = co_await getRawAppSetting(kLiveOnSelect);
  co_return text && text->trimmed().toLower() == QLatin1String("true");
}

QCoro::Task<> TivroDatabase::setLiveOnSelectEnabled(bool enabled) {
  return setRawAppSetting(kLiveOnSelect, enabled ? u"true"_s : u"false"_s);
}

QCoro::Task<RemoteControlSettings> TivroDatabase::getRemoteControlSettings() {
  const std::optional<Json> json = co_await readJsonObject(kRemoteControl);
  co_return readOr<RemoteControlSettings>(json);
}

QCoro::Task<> TivroDatabase::setRemoteControlSettings(RemoteControlSettings settings) {
  return writeJson(kRemoteControl, settings.toJson());
}

QCoro::Task<DisplayAssignmentPreferences> TivroDatabase::getDisplayAssignmentPreferences() {
  const std::optional<QString> text = co_await getRawAppSetting(kDisplayPreferences);
  co_return DisplayAssignmentPreferences::fromJsonText(text);
}

QCoro::Task<> TivroDatabase::setDisplayAssignmentPreferences(DisplayAssignmentPreferences preferences) {
  return writeJson(kDisplayPreferences, preferences.toJson());
}

// Per library the stage settings never hold the video device: the camera belongs to the
// computer, so a library's read carries the device stored for the computer.
QCoro::Task<StageDisplaySettingsRead> TivroDatabase::readStageDisplaySettings(std::optional<QString> workspaceId) {
  const std::optional<QString> text = co_await getRawAppSetting(workspaceSettingKey(kStageDisplay, workspaceId));
  StageDisplaySettingsRead result;
  Json json = Json::object();
  if (text) {
    json = Json::parse(text->toStdString(), nullptr, false);
    if (!json.is_object()) {
      result.unreadableText = text;
      co_return result;
    }
  }
  const bool scoped = normalizeWorkspaceId(workspaceId).has_value();
  if (!text && !scoped) co_return result;
  if (scoped) {
    const std::optional<QString> device = co_await getStageVideoDeviceId();
    setVideoDevice(json, device);
  }
  if (std::optional<StageDisplaySettings> settings = StageDisplaySettings::fromJson(json))
    result.settings = std::move(*settings);
  else
    result.unreadableText = text;
  co_return result;
}

QCoro::Task<StageDisplaySettings> TivroDatabase::getStageDisplaySettings(std::optional<QString> workspaceId) {
  StageDisplaySettingsRead read = co_await readStageDisplaySettings(std::move(workspaceId));
  co_return std::move(read.settings);
}

QCoro::Task<> TivroDatabase::setStageDisplaySettings(StageDisplaySettings settings, std::optional<QString> workspaceId) {
  Json json = settings.toJson();
  if (normalizeWorkspaceId(workspaceId)) stripVideoDevice(json);
  return writeJson(workspaceSettingKey(kStageDisplay, workspaceId), std::move(json));
}

QCoro::Task<std::optional<QString>> TivroDatabase::getStageVideoDeviceId() {
  const std::optional<QString> text = co_await getRawAppSetting(kStageVideoDevice);
  if (!text) co_return std::nullopt;
  const Json json = Json::parse(text->toStdString(), nullptr, false);
  if (!json.is_string() || json.get<std::string>().empty()) co_return std::nullopt;
  co_return QString::fromStdString(json.get<std::string>());
}

QCoro::Task<> TivroDatabase::setStageVideoDeviceId(std::optional<QString> deviceId) {
  if (!deviceId || deviceId->isEmpty()) return deleteAppSetting(kStageVideoDevice);
  return setRawAppSetting(kStageVideoDevice, QString::fromStdString(Json(deviceId->toStdString()).dump()));
}

QCoro::Task<MacroStore> TivroDatabase::getMacroStore(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kMacroStore, workspaceId));
  co_return readOr<MacroStore>(json);
}

QCoro::Task<> TivroDatabase::setMacroStore(MacroStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kMacroStore, workspaceId), store.toJson());
}

QCoro::Task<MacroRunHistoryStore> TivroDatabase::getMacroRunHistoryStore(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kMacroRunHistory, workspaceId));
  co_return readOr<MacroRunHistoryStore>(json);
}

QCoro::Task<> TivroDatabase::setMacroRunHistoryStore(MacroRunHistoryStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kMacroRunHistory, workspaceId), store.toJson());
}

QCoro::Task<MacroTemplatePackStore> TivroDatabase::getMacroTemplatePackStore(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kMacroTemplatePacks, workspaceId));
  co_return readOr<MacroTemplatePackStore>(json);
}

QCoro::Task<MacroTemplatePackRemoteIndexCacheStore> TivroDatabase::getMacroTemplatePackRemoteIndexCacheStore() {
  const std::optional<Json> json = co_await readJsonObject(kMacroRemoteIndex);
  co_return readOr<MacroTemplatePackRemoteIndexCacheStore>(json);
}

QCoro::Task<KeyboardShortcutOverrides> TivroDatabase::getKeyboardShortcutOverrides(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kShortcutOverrides, workspaceId));
  co_return readOrLogOnce<KeyboardShortcutOverrides>(json, kShortcutOverrides);
}

QCoro::Task<> TivroDatabase::setKeyboardShortcutOverrides(KeyboardShortcutOverrides overrides,
                                                          std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kShortcutOverrides, workspaceId), overrides.toJson());
}

QCoro::Task<ShortcutPresetStore> TivroDatabase::getShortcutPresetStore(std::optional<QString> workspaceId) {
  const std::optional<Json> json = co_await readJsonObject(workspaceSettingKey(kShortcutPresets, workspaceId));
  co_return readOrLogOnce<ShortcutPresetStore>(json, kShortcutPresets);
}

QCoro::Task<> TivroDatabase::setShortcutPresetStore(ShortcutPresetStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kShortcutPresets, workspaceId), store.toJson());
}

QCoro::Task<QStringList> TivroDatabase::getRecentPresentationIds(std::optional<QString> workspaceId) {
  const std::optional<QString> text = co_await getRawAppSetting(workspaceSettingKey(kRecentPresentations, workspaceId));
  QStringList ids;
  if (!text) co_return ids;
  const Json json = Json::parse(text->toStdString(), nullptr, false);
  if (!json.is_array()) co_return ids;
  for (const Json& id : json)
    if (id.is_string() && !id.get<std::string>().empty()) ids << QString::fromStdString(id.get<std::string>());
  co_return ids;
}

QCoro::Task<> TivroDatabase::setRecentPresentationIds(QStringList ids, std::optional<QString> workspaceId) {
  Json array = Json::array();
  for (const QString& id : ids) array.push_back(id.toStdString());
  return writeJson(workspaceSettingKey(kRecentPresentations, workspaceId), std::move(array));
}

}  // namespace tivro
