// Operations on all the data of one workspace (library): emptiness, the claim of the legacy
// rows for the computer library, and deletion.
#include "shared/database/tivro_database.h"
#include "state/settings/settings_keys.h"

#include "platform/log/log.h"

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

using Json = nlohmann::ordered_json;

const QString kComputer = kComputerWorkspaceId;
const QString& kStageSettingsKey = kStageDisplaySettingsKey;
// A legacy media row moves only when the computer library does not hold its key yet (and,
// among legacy rows sharing a key, only the first): moving the others would break the unique
// key and fail the whole claim. They stay without workspace, kept for a later look.
const QString kClaimMediaSql = u"UPDATE media_items SET workspace_id = ?1 WHERE workspace_id IS NULL "
                               "AND NOT EXISTS (SELECT 1 FROM media_items o WHERE o.workspace_id = ?1 "
                               "AND o.media_key = media_items.media_key) "
                               "AND id = (SELECT MIN(l.id) FROM media_items l WHERE l.workspace_id IS NULL "
                               "AND l.media_key = media_items.media_key)"_s;

// Content tables with their own workspace column, in the order they are claimed and deleted.
const QStringList kClaimOrder{u"libraries"_s,        u"slide_decks"_s,
                              u"presentations"_s,    u"playlists"_s,
                              u"playlist_entries"_s, u"lyrics_documents"_s};
const QStringList kDeleteOrder{u"playlist_entries"_s, u"playlists"_s,
                               u"presentations"_s,    u"slide_decks"_s,
                               u"lyrics_documents"_s, u"media_items"_s,
                               u"libraries"_s};
const QStringList kCountedForEmptiness{u"presentations"_s, u"playlists"_s, u"media_items"_s, u"lyrics_documents"_s};
const QStringList kLegacySettings{kPresentationSettingsKey, kScriptureSettingsKey, kMacroStoreKey,
                                  kMacroTemplatePacksKey,   kMacroRunHistoryKey,   kShortcutOverridesKey,
                                  kShortcutPresetsKey};

std::optional<QString> firstDeviceId(const Json& object) {
  const auto deviceOf = [](const Json& o) -> std::optional<QString> {
    const auto it = o.find("videoDeviceId");
    if (it == o.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
  };
  if (std::optional<QString> top = deviceOf(object)) return top;
  const auto layouts = object.find("otherLayouts");
  if (layouts == object.end() || !layouts->is_array()) return std::nullopt;
  for (const Json& layout : *layouts)
    if (layout.is_object())
      if (std::optional<QString> id = deviceOf(layout)) return id;
  return std::nullopt;
}

Json withoutDeviceIds(Json object) {
  object.erase("videoDeviceId");
  const auto layouts = object.find("otherLayouts");
  if (layouts != object.end() && layouts->is_array())
    for (Json& layout : *layouts)
      if (layout.is_object()) layout.erase("videoDeviceId");
  return object;
}

QCoro::Task<> deleteWorkspaceRows(SqlExecutor on, QString id, QString prefix, QStringList protectedPrefixes) {
  const SqlParams workspace{id};
  co_await on.execute(u"DELETE FROM slides WHERE deck_id IN (SELECT id FROM slide_decks WHERE workspace_id = ?)"_s,
                      workspace);
  co_await on.execute(
      u"DELETE FROM lyrics_lines WHERE doc_id IN (SELECT id FROM lyrics_documents WHERE workspace_id = ?)"_s, workspace);
  for (const QString& table : kDeleteOrder)
    co_await on.execute(u"DELETE FROM %1 WHERE workspace_id = ?"_s.arg(table), workspace);
  // Compared by their first characters, never with LIKE: ids may hold % or _.
  const SqlParams prefixParams{prefix};
  const SqlResult keys =
      co_await on.select(u"SELECT key FROM app_settings WHERE substr(key, 1, length(?1)) = ?1"_s, prefixParams);
  for (int i = 0; i < keys.rowCount(); ++i) {
    const QString key = keys.value(i, 0).text();
    const bool kept = std::any_of(protectedPrefixes.begin(), protectedPrefixes.end(),
                                  [&](const QString& p) { return key.startsWith(p); });
    if (kept) continue;
    const SqlParams keyParams{key};
    co_await on.execute(u"DELETE FROM app_settings WHERE key = ?"_s, keyParams);
  }
}

}  // namespace

QCoro::Task<bool> TivroDatabase::isWorkspaceEmpty(std::optional<QString> workspaceId) {
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  if (!w) co_return true;
  const SqlParams params{*w};
  for (const QString& table : kCountedForEmptiness) {
    const QString sql = u"SELECT EXISTS (SELECT 1 FROM %1 WHERE workspace_id = ?)"_s.arg(table);
    const SqlResult r = co_await select(sql, params);
    if (r.value(0, 0).integer() != 0) co_return false;
  }
  // What the operator made that lives in the library's settings counts as much as its rows.
  // Stored text that cannot be read is the operator's too: it counts as something held.
  const StoredRead<MacroStore> macros = co_await getMacroStore(w);
  if (macros.isUnreadable() || !macros.require().macros.isEmpty()) co_return false;
  const StoredRead<ShortcutPresetStore> presets = co_await getShortcutPresetStore(w);
  if (presets.isUnreadable()) co_return false;
  if (const ShortcutPresetStore p = presets.require(); !p.userPresets.isEmpty() || !p.presetOverrides.isEmpty())
    co_return false;
  const StoredRead<KeyboardShortcutOverrides> overrides = co_await getKeyboardShortcutOverrides(w);
  if (overrides.isUnreadable() || !overrides.require().entries.isEmpty()) co_return false;
  const StoredRead<StageDisplaySettings> stage = co_await getStageDisplaySettings(w);
  if (stage.isUnreadable() || !stage.require().otherLayouts.empty()) co_return false;
  co_return true;
}

QCoro::Task<> TivroDatabase::claimLegacyWorkspaceData() {
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [this](SqlExecutor& tx) { return claimLegacyIn(tx); };
  co_await transaction(body);
}

QCoro::Task<> TivroDatabase::claimLegacyIn(SqlExecutor on) {
  // Each step waits for the worker and then for the UI thread, which at start-up is busy showing
  // the window: the rows move in one batch and the settings are read in one statement.
  // Looked for first: a library with nothing left to claim is only read, and its start never
  // waits for the check of the file, which holds the first write back.
  QStringList unclaimed;
  for (const QString& table : kClaimOrder + QStringList{u"media_items"_s})
    unclaimed << u"EXISTS (SELECT 1 FROM %1 WHERE workspace_id IS NULL)"_s.arg(table);
  const SqlResult legacy = co_await on.select(u"SELECT "_s + unclaimed.join(u" OR "_s));
  if (legacy.value(0, 0).integer() != 0) {
    const SqlParams computer{kComputer};
    const std::function<void(SqlBatch&)> moveRows = [computer](SqlBatch& batch) {
      // Named, so that whatever already watches these tables reads them again.
      for (const QString& table : kClaimOrder)
        batch.execute(u"UPDATE %1 SET workspace_id = ? WHERE workspace_id IS NULL"_s.arg(table), computer, {table});
      batch.execute(kClaimMediaSql, computer, {u"media_items"_s});
    };
    co_await on.batch(moveRows);
    const SqlResult kept = co_await on.select(u"SELECT COUNT(*) FROM media_items WHERE workspace_id IS NULL"_s);
    if (const qint64 count = kept.value(0, 0).integer(); count > 0)
      logWarning(u"database.legacyMediaKept", {{"rows", count}, {"reason", "media key already in the computer library"}});
  }

  QStringList keys{kStageSettingsKey, kStageVideoDeviceKey, workspaceSettingKey(kStageSettingsKey, kComputer)};
  for (const QString& key : kLegacySettings) keys << key << workspaceSettingKey(key, kComputer);
  const QHash<QString, QString> settings = co_await readSettings(on, keys);
  for (const QString& key : kLegacySettings) {
    const QString scoped = workspaceSettingKey(key, kComputer);
    if (settings.contains(scoped)) continue;
    if (const auto legacy = settings.constFind(key); legacy != settings.cend())
      co_await setRawAppSetting(on, scoped, *legacy);
  }
  co_await claimLegacyStageDisplaySettings(on, settings);
  co_await ensureDefaultLibrary(on, kComputer);
}

QCoro::Task<QHash<QString, QString>> TivroDatabase::readSettings(SqlExecutor on, QStringList keys) {
  QHash<QString, QString> values;
  SqlParams params;
  for (const QString& key : keys) params.push_back(key);
  const SqlQuery query{.where = appSettings().key().isIn(params)};
  const std::vector<AppSettingRow> rows = co_await on.selectRows(appSettings(), query);
  for (const AppSettingRow& row : rows) values.insert(row.key, row.value);
  co_return values;
}

QCoro::Task<> TivroDatabase::claimLegacyStageDisplaySettings(SqlExecutor on, QHash<QString, QString> settings) {
  const auto text = settings.constFind(kStageSettingsKey);
  if (text == settings.cend()) co_return;
  // Text that cannot be read is left where it is, for the stage settings' own read to report.
  const StoredRead<Json> read = parseStoredJson(kStageSettingsKey, *text);
  if (!read.hasValue() || !read.value().is_object()) co_return;
  const Json& stored = read.value();
  const std::optional<QString> device = firstDeviceId(stored);
  const Json stripped = withoutDeviceIds(stored);
  if (device) {
    const auto current = settings.constFind(kStageVideoDeviceKey);
    // Only a missing or empty choice is filled in: text that cannot be read is left as it is.
    const StoredRead<Json> currentJson =
        parseStoredJson(kStageVideoDeviceKey, current != settings.cend() ? std::optional(*current) : std::nullopt);
    const bool open = currentJson.isAbsent() ||
                      (currentJson.hasValue() && currentJson.value().is_string() && currentJson.value().get<std::string>().empty());
    if (open)
      co_await setRawAppSetting(on, kStageVideoDeviceKey, QString::fromStdString(Json(device->toStdString()).dump()));
  }
  const QString strippedText = QString::fromStdString(stripped.dump());
  if (strippedText != QString::fromStdString(stored.dump())) co_await setRawAppSetting(on, kStageSettingsKey, strippedText);
  const QString scoped = workspaceSettingKey(kStageSettingsKey, kComputer);
  if (!settings.contains(scoped)) co_await setRawAppSetting(on, scoped, strippedText);
}

QCoro::Task<> TivroDatabase::deleteWorkspaceContent(std::optional<QString> workspaceId, QStringList knownWorkspaceIds) {
  return deleteWorkspaceContent(*this, std::move(workspaceId), std::move(knownWorkspaceIds));
}

QCoro::Task<> TivroDatabase::deleteWorkspaceContent(const SqlExecutor& onRef, std::optional<QString> workspaceId,
                                                    QStringList knownWorkspaceIds) {
  const SqlExecutor outer = onRef;
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  if (!w) co_return;
  const QString prefix = workspaceSettingsPrefix(*w);
  QStringList protectedPrefixes;
  for (const QString& known : knownWorkspaceIds) {
    const std::optional<QString> other = normalizeWorkspaceId(known);
    if (!other || *other == *w) continue;
    const QString otherPrefix = workspaceSettingsPrefix(*other);
    if (otherPrefix.startsWith(prefix)) protectedPrefixes << otherPrefix;
  }
  const QString id = *w;
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [id, prefix, protectedPrefixes](SqlExecutor& tx) {
    return deleteWorkspaceRows(tx, id, prefix, protectedPrefixes);
  };
  co_await outer.transaction(body);
}

QCoro::Task<> TivroDatabase::deleteWorkspace(std::optional<QString> workspaceId, QStringList knownWorkspaceIds) {
  return deleteWorkspace(*this, std::move(workspaceId), std::move(knownWorkspaceIds));
}

QCoro::Task<> TivroDatabase::deleteWorkspace(const SqlExecutor& onRef, std::optional<QString> workspaceId,
                                             QStringList knownWorkspaceIds) {
  const SqlExecutor on = onRef;
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  if (!w) co_return;
  if (*w == kComputer)
    throw ArgumentError(u"workspaceId"_s, u"The computer library cannot be deleted"_s,
                        workspaceId.value_or(QString()));
  co_await deleteWorkspaceContent(on, w, std::move(knownWorkspaceIds));
}

QCoro::Task<> TivroDatabase::deleteLegacyAuthSessionFallback() {
  // Asked at every start: looked for first, so a library without it is only read.
  const QString key = u"auth.session_fallback"_s;
  if (co_await getRawAppSetting(key)) co_await deleteAppSetting(key);
}

}  // namespace tivro
