/*
 * Reads and replaces settings rows through the store interface, and implements the in-memory
 * store. The two typed reads turn a store error into a failed result, while the writing functions
 * let it reach the caller. A replacement first copies old text that its check refuses, and only
 * then overwrites or deletes the row, so the order of the awaits protects the old text.
 */
#include "state/settings/app_settings_store.h"

#include "platform/log/log.h"

#include <QDateTime>

namespace tivro {

QCoro::Task<StoredRead<QString>> readSettingText(AppSettingsStore& store, QString key) {
  try {
    const std::optional<QString> text = co_await store.getRawAppSetting(key);
    co_return text ? StoredRead<QString>::of(key, *text) : StoredRead<QString>::absent(key);
  } catch (...) {
    co_return StoredRead<QString>::failed(key, std::current_exception());
  }
}

QCoro::Task<StoredRead<bool>> readSettingSwitch(AppSettingsStore& store, QString key) {
  const StoredRead<QString> text = co_await readSettingText(store, std::move(key));
  // A missing or failed row leaves here, before there is any text to interpret.
  if (!text.hasValue()) co_return text.map([](const QString&) { return false; });
  // " True " becomes "true" and reads as true; "1" is unreadable rather than false.
  const QString word = text.value().trimmed().toLower();
  if (word == QLatin1String("true") || word == QLatin1String("false"))
    co_return StoredRead<bool>::of(text.key(), word == QLatin1String("true"));
  co_return StoredRead<bool>::unreadable(text.key(), text.value(), QStringLiteral("neither true nor false"));
}

QCoro::Task<> keepUnreadableAside(AppSettingsStore& store, QString key, bool (*readable)(const QString&)) {
  const std::optional<QString> found = co_await store.getRawAppSetting(key);
  // A missing or blank row holds nothing to keep, and text that `readable` accepts needs no copy.
  if (found && !found->trimmed().isEmpty() && !readable(*found)) {
    const QString aside = key + QStringLiteral(".unreadable.") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // If this copy fails, the exception also ends replaceSetting, before the old row is touched.
    co_await store.setRawAppSetting(aside, *found);
    logWarning(u"settings.unreadableKept", {{QStringLiteral("key"), key}, {QStringLiteral("copy"), aside}});
  }
}

QCoro::Task<> replaceSetting(AppSettingsStore& store, QString key, std::optional<QString> value,
                             bool (*readable)(const QString&)) {
  co_await keepUnreadableAside(store, key, readable);
  if (value)
    co_await store.setRawAppSetting(key, *value);
  else
    co_await store.deleteAppSetting(key);
}

bool isStoredJsonOf(const QString& text, StoredJson::value_t kind) {
  const StoredRead<StoredJson> json = parseStoredJson(QString(), text);
  // The kind must match exactly: [] is an array but not an object, and text that doesn't parse is
  // neither.
  return json.hasValue() && json.value().type() == kind;
}

bool isStoredJsonArray(const QString& text) { return isStoredJsonOf(text, StoredJson::value_t::array); }
bool isStoredJsonObject(const QString& text) { return isStoredJsonOf(text, StoredJson::value_t::object); }

QCoro::Task<std::optional<QString>> InMemorySettingsStore::getRawAppSetting(QString key) {
  co_return value(key);
}

QCoro::Task<> InMemorySettingsStore::setRawAppSetting(QString key, QString value) {
  rows_.insert(key, value);
  ++writes_;
  co_return;
}

QCoro::Task<> InMemorySettingsStore::deleteAppSetting(QString key) {
  rows_.remove(key);
  // Counted even when no row had this key.
  ++writes_;
  co_return;
}

std::optional<QString> InMemorySettingsStore::value(const QString& key) const {
  const auto it = rows_.constFind(key);
  if (it == rows_.constEnd()) return std::nullopt;
  return *it;
}

const Provider<std::shared_ptr<AppSettingsStore>> appSettingsStoreProvider(
    [](Ref&) { return std::shared_ptr<AppSettingsStore>(); }, {.name = "appSettingsStore"});

}  // namespace tivro
