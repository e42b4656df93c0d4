#pragma once
// The settings rows as raw text per key (JSON for most keys). The library database is the store
// once start-up has opened it; the in-memory store stands in for it in tests.
#include "platform/state/providers.h"
#include "platform/state/stored_read.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class AppSettingsStore {
 public:
  virtual ~AppSettingsStore() = default;
  virtual QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) = 0;
  virtual QCoro::Task<> setRawAppSetting(QString key, QString value) = 0;
  virtual QCoro::Task<> deleteAppSetting(QString key) = 0;
};

class InMemorySettingsStore final : public AppSettingsStore {
 public:
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override;
  QCoro::Task<> setRawAppSetting(QString key, QString value) override;
  QCoro::Task<> deleteAppSetting(QString key) override;

  int writes() const { return writes_; }
  std::optional<QString> value(const QString& key) const;

 private:
  QHash<QString, QString> rows_;
  int writes_ = 0;
};

// The one typed read of a settings row: its text (a store error is a failed read), then T read
// from it through T::fromJson. `store` must outlive the read.
QCoro::Task<StoredRead<QString>> readSettingText(AppSettingsStore& store, QString key);
template <class T>
QCoro::Task<StoredRead<T>> readSetting(AppSettingsStore& store, QString key) {
  const StoredRead<QString> text = co_await readSettingText(store, std::move(key));
  if (text.isFailed()) co_return StoredRead<T>::failed(text.key(), text.error());
  co_return decodeStored<T>(text.key(), text.hasValue() ? std::optional<QString>(text.value()) : std::nullopt);
}

// A row holding the word "true" or "false" (any case, blanks around); any other text is unreadable.
QCoro::Task<StoredRead<bool>> readSettingSwitch(AppSettingsStore& store, QString key);

// Stores `value` under `key`, or deletes the row for none. Text already there that `readable`
// refuses is first copied to "<key>.unreadable.<epoch ms>", so a write that replaces a row that
// couldn't be read never loses what it held. `store` must outlive the write.
// (`readable` is a plain function: a converted lambda made in a co_await's arguments is destroyed
// twice by GCC 12.)
QCoro::Task<> replaceSetting(AppSettingsStore& store, QString key, std::optional<QString> value,
                             bool (*readable)(const QString&));
// The first step of replaceSetting alone, for a writer that stores the row its own way.
QCoro::Task<> keepUnreadableAside(AppSettingsStore& store, QString key, bool (*readable)(const QString&));
// Whether `text` is JSON of `kind` (an object or an array).
bool isStoredJsonOf(const QString& text, StoredJson::value_t kind);
bool isStoredJsonArray(const QString& text);
bool isStoredJsonObject(const QString& text);

// The open library's settings; none before start-up has opened it (a controller then keeps its
// defaults and never saves).
extern const Provider<std::shared_ptr<AppSettingsStore>> appSettingsStoreProvider;

}  // namespace tivro
