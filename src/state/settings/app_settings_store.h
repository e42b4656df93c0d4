#pragma once
// The device-wide settings rows the start-up code reads and writes, as raw JSON text per key.
// The library database answers these once it is open; the in-memory store stands in where
// there is no file (tests, and until the settings table exists).
#include "platform/state/providers.h"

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
  // Deletes the row; a missing row is no error. Stores that cannot delete keep an empty value,
  // which every reader of such keys takes for a missing row.
  virtual QCoro::Task<> removeRawAppSetting(QString key);
};

class InMemorySettingsStore final : public AppSettingsStore {
 public:
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override;
  QCoro::Task<> setRawAppSetting(QString key, QString value) override;
  QCoro::Task<> removeRawAppSetting(QString key) override;

  int writes() const { return writes_; }
  std::optional<QString> value(const QString& key) const;

 private:
  QHash<QString, QString> rows_;
  int writes_ = 0;
};

// The open library's settings; none before start-up has opened it (a controller then keeps its
// defaults and never saves).
inline const auto appSettingsStoreProvider = Provider<std::shared_ptr<AppSettingsStore>>(
    [](Ref&) { return std::shared_ptr<AppSettingsStore>(); }, {.name = "appSettingsStore"});

}  // namespace tivro
