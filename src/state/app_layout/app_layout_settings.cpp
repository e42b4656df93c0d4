/*
 * Carries the saved layout between live state, JSON and the settings store. Enum values are stored
 * by name, and an unknown name falls back to a default when converted back. Reading starts from a
 * struct of defaults and overwrites the members present, but one member of the wrong type rejects
 * the whole object. Writing replaces the complete object under its key.
 */
#include "state/app_layout/app_layout_settings.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Thrown by the readers below to leave fromJson from any depth; it carries no detail because the
// caller only learns that reading failed.
struct UnreadableLayout {};

// A JSON null counts as absent, so the default survives. The pointer refers into the given object
// and must not outlive it.
const Json* present(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

void readNumber(const Json& json, const char* key, double& into) {
  if (const Json* v = present(json, key)) {
    // Whole numbers pass as well, so 240 reads as 240.0. The range is not checked here.
    if (!v->is_number()) throw UnreadableLayout{};
    into = v->get<double>();
  }
}

void readFlag(const Json& json, const char* key, bool& into) {
  if (const Json* v = present(json, key)) {
    if (!v->is_boolean()) throw UnreadableLayout{};
    into = v->get<bool>();
  }
}

void readName(const Json& json, const char* key, QString& into) {
  if (const Json* v = present(json, key)) {
    if (!v->is_string()) throw UnreadableLayout{};
    const QString text = QString::fromStdString(v->get<std::string>());
    // A blank name keeps the default. Other text is stored untrimmed, since the FromStorage
    // functions trim it themselves.
    if (!text.trimmed().isEmpty()) into = text;
  }
}

}  // namespace

QString activityIdName(ActivityId id) {
  // These names are the storage format: after renaming one, layouts saved under the old name
  // reopen on the tivro activity.
  switch (id) {
    case ActivityId::tivro: return QStringLiteral("tivro");
    case ActivityId::scripture: return QStringLiteral("scripture");
    case ActivityId::media: return QStringLiteral("media");
    case ActivityId::settings: return QStringLiteral("settings");
    case ActivityId::account: return QStringLiteral("account");
    case ActivityId::audio: return QStringLiteral("audio");
  }
  return QStringLiteral("tivro");
}

QString panelTabName(PanelTab tab) { return tab == PanelTab::bin ? QStringLiteral("bin") : QStringLiteral("explorer"); }

ActivityId activityIdFromStorage(const QString& stored) {
  const QString name = stored.trimmed();
  // The tivro activity is left out because it is the result when nothing matches. A new activity
  // has to be added here as well as in activityIdName, or its saved name is not recognised. Case
  // matters: " media " is found, "Media" is not.
  for (ActivityId id : {ActivityId::scripture, ActivityId::media, ActivityId::settings, ActivityId::account,
                        ActivityId::audio}) {
    if (name == activityIdName(id)) return id;
  }
  return ActivityId::tivro;
}

PanelTab panelTabFromStorage(const QString& stored) {
  return stored.trimmed() == QLatin1String("bin") ? PanelTab::bin : PanelTab::explorer;
}

AppLayoutSettings AppLayoutSettings::fromState(const AppLayoutState& s) {
  // The values are matched to members by position, so this order must follow the struct's
  // declaration; two swapped doubles or flags would still compile. The last member,
  // settingsSection, is not listed and keeps its default until the caller sets it.
  return {s.sideBarWidth,       s.panelHeight,        s.rightBarWidth,     s.mediaBinHeight,
          s.isSideBarVisible,   s.isPanelVisible,     s.isRightBarVisible, s.isMediaBinVisible,
          s.isAudioSectionOpen, panelTabName(s.panelTab), activityIdName(s.selectedActivity),
          s.zoomLevel,          s.thumbnailZoom,      s.editorInspectorWidth, s.editorInspectorHeight};
}

std::optional<AppLayoutSettings> AppLayoutSettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  AppLayoutSettings s;
  // Members already read are discarded on failure: a zoomLevel of "1.2" as a string gives nullopt,
  // while the number 1.2 gives the defaults with that zoom.
  try {
    readNumber(json, "sideBarWidth", s.sideBarWidth);
    readNumber(json, "panelHeight", s.panelHeight);
    readNumber(json, "rightBarWidth", s.rightBarWidth);
    readNumber(json, "mediaBinHeight", s.mediaBinHeight);
    readFlag(json, "isSideBarVisible", s.isSideBarVisible);
    readFlag(json, "isPanelVisible", s.isPanelVisible);
    readFlag(json, "isRightBarVisible", s.isRightBarVisible);
    readFlag(json, "isMediaBinVisible", s.isMediaBinVisible);
    readFlag(json, "isAudioSectionOpen", s.isAudioSectionOpen);
    readName(json, "panelTab", s.panelTab);
    readName(json, "selectedActivity", s.selectedActivity);
    readNumber(json, "zoomLevel", s.zoomLevel);
    readNumber(json, "thumbnailZoom", s.thumbnailZoom);
    readNumber(json, "editorInspectorWidth", s.editorInspectorWidth);
    readNumber(json, "editorInspectorHeight", s.editorInspectorHeight);
    readName(json, "settingsSection", s.settingsSection);
  } catch (const UnreadableLayout&) {
    return std::nullopt;
  }
  return s;
}

Json AppLayoutSettings::toJson() const {
  // Each key must match the one fromJson reads, as a misspelt key would count as absent and
  // quietly give the default.
  return Json{{"sideBarWidth", sideBarWidth},
              {"panelHeight", panelHeight},
              {"rightBarWidth", rightBarWidth},
              {"mediaBinHeight", mediaBinHeight},
              {"isSideBarVisible", isSideBarVisible},
              {"isPanelVisible", isPanelVisible},
              {"isRightBarVisible", isRightBarVisible},
              {"isMediaBinVisible", isMediaBinVisible},
              {"isAudioSectionOpen", isAudioSectionOpen},
              {"panelTab", panelTab.toStdString()},
              {"selectedActivity", selectedActivity.toStdString()},
              {"zoomLevel", zoomLevel},
              {"thumbnailZoom", thumbnailZoom},
              {"editorInspectorWidth", editorInspectorWidth},
              {"editorInspectorHeight", editorInspectorHeight},
              {"settingsSection", settingsSection.toStdString()}};
}

QCoro::Task<StoredRead<AppLayoutSettings>> getLayoutSettings(std::shared_ptr<AppSettingsStore> store) {
  // The store is passed on by reference; the shared pointer held as this coroutine's parameter
  // keeps it alive until the read ends.
  co_return co_await readSetting<AppLayoutSettings>(*store, QString::fromLatin1(kLayoutSettingsKey));
}

QCoro::Task<> setLayoutSettings(std::shared_ptr<AppSettingsStore> store, AppLayoutSettings settings) {
  co_await store->setRawAppSetting(QString::fromLatin1(kLayoutSettingsKey), QString::fromStdString(settings.toJson().dump()));
}

}  // namespace tivro
