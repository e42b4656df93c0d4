// The settings rows: raw text per key, and the typed objects read from their JSON. A typed read
// says whether the row was absent, read, unreadable (its text kept) or failed (the SQL error).
#include "shared/database/tivro_database.h"
#include "state/settings/settings_keys.h"
#include "state/settings/workspace_setting_key.h"

#include <QDateTime>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

using Json = nlohmann::ordered_json;

// Names used as the base of a workspace key go through workspaceSettingKey below; the rest are row
// keys as they stand. kStageDisplay serves both ways: it is the base of the workspace keys, and
// the bare name is read again for layouts kept under their old name.
const QString& kPresentationSettings = kPresentationSettingsKey;
const QString& kScriptureSettings = kScriptureSettingsKey;
const QString kLiveOnSelect = QString::fromLatin1(kLiveOnSelectKey);
const QString& kRemoteControl = kRemoteControlSettingsKey;
const QString kDisplayPreferences = QString::fromLatin1(kDisplayPreferencesKey);
const QString& kStageDisplay = kStageDisplaySettingsKey;
const QString& kStageVideoDevice = kStageVideoDeviceKey;
const QString& kMacroStore = kMacroStoreKey;
const QString& kMacroRunHistory = kMacroRunHistoryKey;
const QString& kMacroTemplatePacks = kMacroTemplatePacksKey;
const QString& kMacroRemoteIndex = kMacroRemoteIndexKey;
const QString& kShortcutOverrides = kShortcutOverridesKey;
const QString& kShortcutPresets = kShortcutPresetsKey;
const QString& kRecentPresentations = kRecentPresentationsKey;

// Takes the stage's video device out of a stored stage object and its other layouts.
void stripVideoDevice(Json& object) {
  // The argument must be a JSON object, since erasing by key throws on other kinds. A member that
  // isn't there is no error, so an object that was already stripped passes unchanged.
  object.erase("videoDeviceId");
  const auto layouts = object.find("otherLayouts");
  if (layouts == object.end() || !layouts->is_array()) return;
  for (Json& layout : *layouts)
    if (layout.is_object()) layout.erase("videoDeviceId");
}

// Makes the top object and its other layouts agree on one device. Without a device the member is
// removed rather than set to null, so a device left in the stored text doesn't survive the call.
void setVideoDevice(Json& object, const std::optional<QString>& device) {
  const auto apply = [&](Json& o) {
    if (device)
      o["videoDeviceId"] = device->toStdString();
    else
      o.erase("videoDeviceId");
  };
  apply(object);
  // Looked up only after the top object was changed: an ordered object keeps its members in a
  // vector, so adding one can invalidate an iterator taken earlier.
  const auto layouts = object.find("otherLayouts");
  if (layouts == object.end() || !layouts->is_array()) return;
  for (Json& layout : *layouts)
    if (layout.is_object()) apply(layout);
}

}  // namespace

// The database itself serves as the executor here. A caller holding another executor uses the
// overload that takes one, and both follow the same key rules.
QCoro::Task<std::optional<QString>> TivroDatabase::getRawAppSetting(QString key) {
  return getRawAppSetting(*this, std::move(key));
}

QCoro::Task<> TivroDatabase::setRawAppSetting(QString key, QString value) {
  return setRawAppSetting(*this, std::move(key), std::move(value));
}

QCoro::Task<> TivroDatabase::deleteAppSetting(QString key) { return deleteAppSetting(*this, std::move(key)); }

QCoro::Task<std::optional<QString>> TivroDatabase::getRawAppSetting(const SqlExecutor& onRef, QString key) {
  // The executor is copied into the coroutine before its first wait, so the caller's object may be
  // gone by the time the query answers. The write and the delete below do the same.
  const SqlExecutor on = onRef;
  // Keys are trimmed on read, write and delete alike, so " a " and "a" name the same row. Trimming
  // in only one of them would let a row be written that the others can't find.
  const QString trimmed = key.trimmed();
  // A blank key answers as an absent row, without a query.
  if (trimmed.isEmpty()) co_return std::nullopt;
  const SqlQuery query{.where = appSettings().key().equals(trimmed)};
  const std::vector<AppSettingRow> rows = co_await on.selectRows(appSettings(), query);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().value;
}

QCoro::Task<> TivroDatabase::setRawAppSetting(const SqlExecutor& onRef, QString key, QString value) {
  const SqlExecutor on = onRef;
  const QString trimmed = key.trimmed();
  // A blank key writes nothing and raises no error, so the caller isn't told that the value was
  // dropped.
  if (trimmed.isEmpty()) co_return;
  // Each write stamps the row with the current time in milliseconds, also when the value is the
  // same as before.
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

// A coroutine that takes its arguments by value: the setters below return its task at once, and
// the key and the JSON live on in its frame until the row is written.
QCoro::Task<> TivroDatabase::writeJson(QString key, Json json) {
  co_await setRawAppSetting(std::move(key), QString::fromStdString(json.dump()));
}

QCoro::Task<StoredRead<AppLayoutSettings>> TivroDatabase::getAppLayoutSettings() {
  return tivro::readSetting<AppLayoutSettings>(*this, QString::fromLatin1(kLayoutSettingsKey));
}

QCoro::Task<> TivroDatabase::setAppLayoutSettings(AppLayoutSettings settings) {
  return writeJson(QString::fromLatin1(kLayoutSettingsKey), settings.toJson());
}

QCoro::Task<StoredRead<GeneralSettings>> TivroDatabase::getGeneralSettings() {
  return tivro::readSetting<GeneralSettings>(*this, QString::fromLatin1(kGeneralSettingsKey));
}

QCoro::Task<> TivroDatabase::setGeneralSettings(GeneralSettings settings) {
  return writeJson(QString::fromLatin1(kGeneralSettingsKey), settings.toJson());
}

// The workspace id only picks the row. The getter and the setter must build the key from the same
// base and id, or a saved value is not found again.
QCoro::Task<StoredRead<PresentationSettings>> TivroDatabase::getPresentationSettings(std::optional<QString> workspaceId) {
  return tivro::readSetting<PresentationSettings>(*this, workspaceSettingKey(kPresentationSettings, workspaceId));
}

QCoro::Task<> TivroDatabase::setPresentationSettings(PresentationSettings settings, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kPresentationSettings, workspaceId), settings.toJson());
}

QCoro::Task<StoredRead<ScriptureSettings>> TivroDatabase::getScriptureSettings(std::optional<QString> workspaceId) {
  return tivro::readSetting<ScriptureSettings>(*this, workspaceSettingKey(kScriptureSettings, workspaceId));
}

QCoro::Task<> TivroDatabase::setScriptureSettings(ScriptureSettings settings, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kScriptureSettings, workspaceId), settings.toJson());
}

QCoro::Task<StoredRead<bool>> TivroDatabase::getLiveOnSelectEnabled() {
  return tivro::readSettingSwitch(*this, kLiveOnSelect);
}

QCoro::Task<> TivroDatabase::setLiveOnSelectEnabled(bool enabled) {
  // Stored as the bare word, not through writeJson; the getter reads it with readSettingSwitch
  // instead of the object reader.
  return setRawAppSetting(kLiveOnSelect, enabled ? u"true"_s : u"false"_s);
}

QCoro::Task<StoredRead<RemoteControlSettings>> TivroDatabase::getRemoteControlSettings() {
  return tivro::readSetting<RemoteControlSettings>(*this, kRemoteControl);
}

QCoro::Task<> TivroDatabase::setRemoteControlSettings(RemoteControlSettings settings) {
  return writeJson(kRemoteControl, settings.toJson());
}

QCoro::Task<StoredRead<DisplayAssignmentPreferences>> TivroDatabase::getDisplayAssignmentPreferences() {
  return tivro::readSetting<DisplayAssignmentPreferences>(*this, kDisplayPreferences);
}

QCoro::Task<> TivroDatabase::setDisplayAssignmentPreferences(DisplayAssignmentPreferences preferences) {
  return writeJson(kDisplayPreferences, preferences.toJson());
}

// Per library the stage settings never hold the video device: the camera belongs to the
// computer, so a library's read carries the device stored for the computer.
QCoro::Task<StoredRead<StageDisplaySettings>> TivroDatabase::getStageDisplaySettings(std::optional<QString> workspaceId) {
  const StoredRead<QString> text = co_await tivro::readSettingText(*this, workspaceSettingKey(kStageDisplay, workspaceId));
  const QString& key = text.key();
  if (text.isFailed()) co_return StoredRead<StageDisplaySettings>::failed(key, text.error());
  // Decided on the normalized id, so an id that normalizes to none is treated like no id at all:
  // its row keeps its own device and may answer as absent.
  const bool scoped = normalizeWorkspaceId(workspaceId).has_value();
  // Only an unscoped read answers absent. A scoped one goes on, because the computer's device has
  // to reach the caller even if the workspace has no row yet.
  if (text.isAbsent() && !scoped) co_return StoredRead<StageDisplaySettings>::absent(key);
  if (text.isAbsent() && normalizeWorkspaceId(workspaceId) == kComputerWorkspaceId) {
    // The computer's layouts kept by an older version stay under their old name when they can't
    // be read (readable ones are moved at start): they are the operator's, not the defaults.
    const StoredRead<QString> old = co_await tivro::readSettingText(*this, kStageDisplay);
    // Trouble in the old row is reported with that row's key and text, not with the key asked for,
    // so the caller sees which row holds it.
    if (old.isFailed()) co_return StoredRead<StageDisplaySettings>::failed(old.key(), old.error());
    if (old.hasValue()) {
      const StoredRead<Json> oldJson = parseStoredJson(old.key(), old.value());
      if (!oldJson.hasValue())
        co_return StoredRead<StageDisplaySettings>::unreadable(old.key(), old.value(), oldJson.reason());
      if (!oldJson.value().is_object())
        co_return StoredRead<StageDisplaySettings>::unreadable(old.key(), old.value(), u"not a JSON object"_s);
    }
  }
  // An absent scoped row starts as an empty object. With the device "cam1" stored for the
  // computer, it becomes {"videoDeviceId":"cam1"} and is then read like a stored row.
  StoredRead<Json> json = text.isAbsent() ? StoredRead<Json>::of(key, Json::object()) : parseStoredJson(key, text.value());
  if (!json.hasValue()) co_return StoredRead<StageDisplaySettings>::unreadable(key, text.value(), json.reason());
  if (!json.value().is_object())
    co_return StoredRead<StageDisplaySettings>::unreadable(key, text.value(), u"not a JSON object"_s);
  // This empties json, so the failure at the end reports the text as it was read and not the
  // parsed value.
  Json object = std::move(json).value();
  if (scoped) {
    const auto fetched = co_await getStageVideoDeviceId();
    const std::optional<QString> device = fetched.require(std::nullopt);
    // Has to come before fromJson, which sees only what the object holds by then. Whatever device
    // the workspace row held is replaced, or removed when the computer has none.
    setVideoDevice(object, device);
  }
  if (std::optional<StageDisplaySettings> settings = StageDisplaySettings::fromJson(object))
    co_return StoredRead<StageDisplaySettings>::of(key, std::move(*settings));
  co_return StoredRead<StageDisplaySettings>::unreadable(key, text.isAbsent() ? QString() : text.value(),
                                                         u"a member has the wrong kind"_s);
}

QCoro::Task<> TivroDatabase::setStageDisplaySettings(StageDisplaySettings settings, std::optional<QString> workspaceId) {
  Json json = settings.toJson();
  // The counterpart of the scoped read, which puts the device back. A device changed in settings
  // saved for a workspace is therefore not kept; it is stored through setStageVideoDeviceId.
  // Without a workspace the object is written whole.
  if (normalizeWorkspaceId(workspaceId)) stripVideoDevice(json);
  return writeJson(workspaceSettingKey(kStageDisplay, workspaceId), std::move(json));
}

QCoro::Task<StoredRead<std::optional<QString>>> TivroDatabase::getStageVideoDeviceId() {
  using Read = StoredRead<std::optional<QString>>;
  const StoredRead<QString> text = co_await tivro::readSettingText(*this, kStageVideoDevice);
  // There is no value to convert here: map only carries the outcome over to the other value type.
  // The list of recent presentations does the same.
  if (!text.hasValue()) co_return text.map([](const QString&) { return std::optional<QString>(); });
  const StoredRead<Json> json = parseStoredJson(text.key(), text.value());
  if (!json.hasValue()) co_return Read::unreadable(text.key(), text.value(), json.reason());
  // The row holds JSON, so the id stands in quotes: "cam1" is read, while a bare cam1 fails to
  // parse and a number stops here.
  if (!json.value().is_string()) co_return Read::unreadable(text.key(), text.value(), u"not a JSON string"_s);
  const QString device = QString::fromStdString(json.value().get<std::string>());
  // A stored empty string counts as a row that was read and names no device, which differs from an
  // absent row.
  co_return Read::of(text.key(), device.isEmpty() ? std::nullopt : std::optional<QString>(device));
}

QCoro::Task<> TivroDatabase::setStageVideoDeviceId(std::optional<QString> deviceId) {
  // Having no device is stored as having no row, so the next read answers absent. An empty id is
  // treated the same way.
  if (!deviceId || deviceId->isEmpty()) return deleteAppSetting(kStageVideoDevice);
  // Dumping the id as a JSON string adds the quotes and escapes that the getter expects: cam"1 is
  // stored as "cam\"1".
  return setRawAppSetting(kStageVideoDevice, QString::fromStdString(Json(deviceId->toStdString()).dump()));
}

QCoro::Task<StoredRead<MacroStore>> TivroDatabase::getMacroStore(std::optional<QString> workspaceId) {
  return tivro::readSetting<MacroStore>(*this, workspaceSettingKey(kMacroStore, workspaceId));
}

QCoro::Task<> TivroDatabase::setMacroStore(MacroStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kMacroStore, workspaceId), store.toJson());
}

QCoro::Task<StoredRead<MacroRunHistoryStore>> TivroDatabase::getMacroRunHistoryStore(std::optional<QString> workspaceId) {
  return tivro::readSetting<MacroRunHistoryStore>(*this, workspaceSettingKey(kMacroRunHistory, workspaceId));
}

QCoro::Task<> TivroDatabase::setMacroRunHistoryStore(MacroRunHistoryStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kMacroRunHistory, workspaceId), store.toJson());
}

QCoro::Task<StoredRead<MacroTemplatePackStore>> TivroDatabase::getMacroTemplatePackStore(std::optional<QString> workspaceId) {
  return tivro::readSetting<MacroTemplatePackStore>(*this, workspaceSettingKey(kMacroTemplatePacks, workspaceId));
}

// Takes no workspace id: one row under the plain key serves every workspace, unlike the template
// packs above.
QCoro::Task<StoredRead<MacroTemplatePackRemoteIndexCacheStore>> TivroDatabase::getMacroTemplatePackRemoteIndexCacheStore() {
  return tivro::readSetting<MacroTemplatePackRemoteIndexCacheStore>(*this, kMacroRemoteIndex);
}

QCoro::Task<StoredRead<KeyboardShortcutOverrides>> TivroDatabase::getKeyboardShortcutOverrides(std::optional<QString> workspaceId) {
  return tivro::readSetting<KeyboardShortcutOverrides>(*this, workspaceSettingKey(kShortcutOverrides, workspaceId));
}

QCoro::Task<> TivroDatabase::setKeyboardShortcutOverrides(KeyboardShortcutOverrides overrides,
                                                          std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kShortcutOverrides, workspaceId), overrides.toJson());
}

QCoro::Task<StoredRead<ShortcutPresetStore>> TivroDatabase::getShortcutPresetStore(std::optional<QString> workspaceId) {
  return tivro::readSetting<ShortcutPresetStore>(*this, workspaceSettingKey(kShortcutPresets, workspaceId));
}

QCoro::Task<> TivroDatabase::setShortcutPresetStore(ShortcutPresetStore store, std::optional<QString> workspaceId) {
  return writeJson(workspaceSettingKey(kShortcutPresets, workspaceId), store.toJson());
}

QCoro::Task<StoredRead<QStringList>> TivroDatabase::getRecentPresentationIds(std::optional<QString> workspaceId) {
  const StoredRead<QString> text = co_await tivro::readSettingText(*this, workspaceSettingKey(kRecentPresentations, workspaceId));
  if (!text.hasValue()) co_return text.map([](const QString&) { return QStringList(); });
  const StoredRead<Json> json = parseStoredJson(text.key(), text.value());
  if (!json.hasValue()) co_return StoredRead<QStringList>::unreadable(text.key(), text.value(), json.reason());
  // Only a text that is not an array makes the whole row unreadable; single bad entries are passed
  // over below.
  if (!json.value().is_array())
    co_return StoredRead<QStringList>::unreadable(text.key(), text.value(), u"not a JSON array"_s);
  QStringList ids;
  // Entries that are not strings, or are empty, are skipped, so ["a", 7, "", "b"] gives a and b.
  // Order and duplicates stay as stored.
  for (const Json& id : json.value())
    if (id.is_string() && !id.get<std::string>().empty()) ids << QString::fromStdString(id.get<std::string>());
  co_return StoredRead<QStringList>::of(text.key(), ids);
}

QCoro::Task<> TivroDatabase::setRecentPresentationIds(QStringList ids, std::optional<QString> workspaceId) {
  // Starts as an array so that an empty list is stored as [] . A default Json would be written as
  // null, which the getter refuses as not an array.
  Json array = Json::array();
  for (const QString& id : ids) array.push_back(id.toStdString());
  return writeJson(workspaceSettingKey(kRecentPresentations, workspaceId), std::move(array));
}

}  // namespace tivro
