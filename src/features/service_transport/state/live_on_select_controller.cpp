#include "features/service_transport/state/live_on_select_controller.h"

#include "state/settings/app_settings_store.h"

namespace tivro {

LiveOnSelectController::LiveOnSelectController(Ref ref) : StateController(false), ref_(ref) { load(); }

QCoro::Task<> LiveOnSelectController::load() {
  auto alive = guard();
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  std::optional<QString> stored;
  try {
    QCoro::Task<std::optional<QString>> read = store->getRawAppSetting(QString::fromLatin1(kLiveOnSelectKey));
    stored = co_await std::move(read);
  } catch (...) {
    co_return;  // an unreadable flag stays off
  }
  if (!alive || changedByUser_) co_return;
  setState(stored && stored->trimmed().toLower() == QLatin1String("true"));
}

QCoro::Task<> LiveOnSelectController::setEnabled(bool enabled) {
  changedByUser_ = true;
  setState(enabled);
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  co_await store->setRawAppSetting(QString::fromLatin1(kLiveOnSelectKey),
                                   enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace tivro
