#pragma once
#include "shared/settings/stage_display_settings.h"
#include "shared/settings/remote_control_settings.h"
#include "shared/settings/scripture_settings.h"
#include "shared/settings/display_assignment_preferences.h"
#include "shared/settings/presentation_settings.h"
#include "shared/database/bible_translation_install.h"
#include "shared/database/media_records.h"
#include "shared/database/tivro_database_base.h"
#include "shared/database/workspace_scope.h"
#include "platform/state/stored_read.h"
#include "shared/services/macros/macro_stores.h"
#include "shared/services/shortcuts/shortcut_stores.h"
#include "state/app_layout/app_layout_settings.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/general_settings.h"

#include <memory>

namespace tivro {

// The one database of the program, on the file `tivro.db` of the data folder. Making it
// touches nothing on disk; the first statement opens the file (creating its folder chain),
// creates or upgrades the schema, repairs the content, and only then runs.
//
// Operations that take an executor first run there: pass a transaction's handle to run them
// inside that transaction (a statement on the database itself would wait for it to end).
// Thread affinity: the UI thread; every statement runs on the database's worker.
class TivroDatabase : public TivroDatabaseBase, public AppSettingsStore {
 public:
  static constexpr int kSchemaVersion = 12;

  // A database on a lazy connection to `path`. Cannot fail: an unusable path fails the first
  // statement. `onUpgradeStarted` is called when an older file starts its upgrade.
  static std::unique_ptr<TivroDatabase> openAtPath(QString path, std::function<void()> onUpgradeStarted);

  int schemaVersion() const { return kSchemaVersion; }
  // The creation, upgrade and before-open steps, built around this object.
  MigrationStrategy migration();

  // --- repairs ---
  // The default library of a workspace (the legacy rows without one), created when it has none.
  QCoro::Task<QString> ensureDefaultLibrary(std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<QString> ensureDefaultLibrary(const SqlExecutor& on, std::optional<QString> workspaceId);
  static bool isDefaultLibraryRowId(const QString& id);
  // The id a workspace's default library is first made with ("library_default" without one).
  static QString defaultLibraryRowId(const std::optional<QString>& workspaceId);
  QCoro::Task<> ensureContentDomainInitialized(const SqlExecutor& on);
  QCoro::Task<> ensureSampleBibleDataInitialized(const SqlExecutor& on);

  // --- full-text search ---
  QCoro::Task<> rebuildMediaFtsIndex();
  QCoro::Task<> rebuildBibleFtsIndex();
  // A bulk verse write inside the transaction `on`: the verse index is not kept row by row
  // between the two calls, and the end rebuilds it once when `rowsAdded`.
  QCoro::Task<> beginBibleVerseBulkWrite(const SqlExecutor& on);
  QCoro::Task<> endBibleVerseBulkWrite(const SqlExecutor& on, bool rowsAdded);
  // Media whose name or search words begin with every word of `query`, best match first.
  QCoro::Task<std::vector<MediaSearchHit>> searchMedia(QString query, int limit,
                                                       std::optional<QString> workspaceId = std::nullopt);

  // --- settings: raw rows (keys are trimmed; an empty key reads nothing and writes nothing) ---
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override;
  QCoro::Task<> setRawAppSetting(QString key, QString value) override;
  QCoro::Task<> deleteAppSetting(QString key) override;
  QCoro::Task<std::optional<QString>> getRawAppSetting(const SqlExecutor& on, QString key);
  QCoro::Task<> setRawAppSetting(const SqlExecutor& on, QString key, QString value);
  QCoro::Task<> deleteAppSetting(const SqlExecutor& on, QString key);

  // --- settings: typed. Each read says whether the row is absent, read, unreadable (its text
  // and the reason) or failed (the SQL error); none of them throws. ---
  QCoro::Task<StoredRead<AppLayoutSettings>> getAppLayoutSettings();
  QCoro::Task<> setAppLayoutSettings(AppLayoutSettings settings);
  QCoro::Task<StoredRead<GeneralSettings>> getGeneralSettings();
  QCoro::Task<> setGeneralSettings(GeneralSettings settings);
  QCoro::Task<StoredRead<PresentationSettings>> getPresentationSettings(std::optional<QString> workspaceId);
  QCoro::Task<> setPresentationSettings(PresentationSettings settings, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<ScriptureSettings>> getScriptureSettings(std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<> setScriptureSettings(ScriptureSettings settings, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<bool>> getLiveOnSelectEnabled();
  QCoro::Task<> setLiveOnSelectEnabled(bool enabled);
  QCoro::Task<StoredRead<RemoteControlSettings>> getRemoteControlSettings();
  QCoro::Task<> setRemoteControlSettings(RemoteControlSettings settings);
  QCoro::Task<StoredRead<DisplayAssignmentPreferences>> getDisplayAssignmentPreferences();
  QCoro::Task<> setDisplayAssignmentPreferences(DisplayAssignmentPreferences preferences);
  QCoro::Task<StoredRead<StageDisplaySettings>> getStageDisplaySettings(std::optional<QString> workspaceId);
  QCoro::Task<> setStageDisplaySettings(StageDisplaySettings settings, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<std::optional<QString>>> getStageVideoDeviceId();
  QCoro::Task<> setStageVideoDeviceId(std::optional<QString> deviceId);
  QCoro::Task<StoredRead<MacroStore>> getMacroStore(std::optional<QString> workspaceId);
  QCoro::Task<> setMacroStore(MacroStore store, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<MacroRunHistoryStore>> getMacroRunHistoryStore(std::optional<QString> workspaceId);
  QCoro::Task<> setMacroRunHistoryStore(MacroRunHistoryStore store, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<MacroTemplatePackStore>> getMacroTemplatePackStore(std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<MacroTemplatePackRemoteIndexCacheStore>> getMacroTemplatePackRemoteIndexCacheStore();
  QCoro::Task<StoredRead<KeyboardShortcutOverrides>> getKeyboardShortcutOverrides(std::optional<QString> workspaceId);
  QCoro::Task<> setKeyboardShortcutOverrides(KeyboardShortcutOverrides overrides, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<ShortcutPresetStore>> getShortcutPresetStore(std::optional<QString> workspaceId);
  QCoro::Task<> setShortcutPresetStore(ShortcutPresetStore store, std::optional<QString> workspaceId);
  QCoro::Task<StoredRead<QStringList>> getRecentPresentationIds(std::optional<QString> workspaceId);
  QCoro::Task<> setRecentPresentationIds(QStringList ids, std::optional<QString> workspaceId);

  // --- workspace data ---
  // True when the workspace holds nothing the operator made (or is no workspace): no presentation,
  // playlist, lyrics document or media item, no macro, no shortcut of its own, no stage layout.
  QCoro::Task<bool> isWorkspaceEmpty(std::optional<QString> workspaceId);
  // Moves the rows and settings without a workspace into the computer library, in one
  // transaction. Media rows whose key the computer library already holds stay where they are.
  QCoro::Task<> claimLegacyWorkspaceData();
  // Deletes every row and every scoped setting of the workspace, keeping the settings of known
  // workspaces whose ids continue the id after a point. Files on disk are the caller's.
  QCoro::Task<> deleteWorkspaceContent(std::optional<QString> workspaceId, QStringList knownWorkspaceIds);
  QCoro::Task<> deleteWorkspaceContent(const SqlExecutor& on, std::optional<QString> workspaceId,
                                       QStringList knownWorkspaceIds);
  // The same, refusing the computer library with an ArgumentError.
  QCoro::Task<> deleteWorkspace(std::optional<QString> workspaceId, QStringList knownWorkspaceIds);
  QCoro::Task<> deleteWorkspace(const SqlExecutor& on, std::optional<QString> workspaceId,
                                QStringList knownWorkspaceIds);
  QCoro::Task<> deleteLegacyAuthSessionFallback();

  // --- media ---
  QCoro::Task<MediaUsageByKey> summarizeMediaUsage(QStringList mediaKeys, std::optional<QString> workspaceId);
  QCoro::Task<qint64> deleteMediaItemsByKeys(QStringList mediaKeys, std::optional<QString> workspaceId);
  QCoro::Task<bool> updateMediaItemById(qint64 id, MediaItemsCompanion changes);
  QCoro::Task<bool> updateMediaItemById(const SqlExecutor& on, qint64 id, MediaItemsCompanion changes);
  // The file and thumbnail paths, as stored, of the workspace's media that no other row uses.
  QCoro::Task<QStringList> mediaFilePathsOnlyIn(std::optional<QString> workspaceId);

  // --- Bible translations ---
  QCoro::Task<> upsertBibleTranslationInstall(BibleTranslationInstall install);
  QCoro::Task<> upsertBibleTranslationInstall(const SqlExecutor& on, BibleTranslationInstall install);
  QCoro::Task<std::vector<BibleTranslationInstall>> getBibleTranslationInstalls();
  // The installs without the sample, unless the sample is all there is.
  QCoro::Task<std::vector<BibleTranslationInstall>> getVisibleBibleTranslationInstalls();
  QCoro::Task<QStringList> getVisibleBibleVersions();
  QCoro::Task<qint64> countBibleVersesForVersion(QString version);
  QCoro::Task<qint64> countBibleVersesForVersion(const SqlExecutor& on, QString version);

 private:
  TivroDatabase(QString path, std::function<void()> onUpgradeStarted);

  QCoro::Task<> createSchema(SqlExecutor on);
  QCoro::Task<> upgradeSchema(SqlExecutor on, int from);
  QCoro::Task<> prepareOnOpen(SqlExecutor on);
  QCoro::Task<> rebuildMediaItemsTable(SqlExecutor on);
  QCoro::Task<> addColumnIfMissing(SqlExecutor on, const SqlTable& table, ColumnRef column);
  QCoro::Task<> claimLegacyIn(SqlExecutor on);
  QCoro::Task<> claimLegacyStageDisplaySettings(SqlExecutor on, QHash<QString, QString> settings);
  // The values of those of `keys` that are stored.
  QCoro::Task<QHash<QString, QString>> readSettings(SqlExecutor on, QStringList keys);

  QCoro::Task<> writeJson(QString key, nlohmann::ordered_json json);

  std::function<void()> onUpgradeStarted_;
};

}  // namespace tivro
