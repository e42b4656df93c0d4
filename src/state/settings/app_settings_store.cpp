#include "state/settings/app_settings_store.h"

namespace tivro {

QCoro::Task<StoredRead<QString>> readSettingText(AppSettingsStore& store, QString key) {
  try {
    const std::optional<QString> text = co_await store.getRawAppSetting(key);
    co_return text ? StoredRead<QString>::of(key, *text) : StoredRead<QString>::absent(key);
  } catch (...) {
    co_return StoredRead<QString>::failed(key, std::current_exception());
  }
}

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
