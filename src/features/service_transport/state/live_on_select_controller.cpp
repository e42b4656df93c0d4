#include "features/service_transport/state/live_on_select_controller.h"

#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"

namespace tivro {

LiveOnSelectController::LiveOnSelectController(Ref ref) : StateController(false), ref_(ref) { load(); }

namespace {
bool liveOnSelectFromText(const std::optional<QString>& text) {
  return text && text->trimmed().toLower() == QLatin1String("true");
}
}  // namespace

// The database's own reader when there is one; the plain store otherwise.
QCoro::Task<> LiveOnSelectController::load() {
  auto alive = guard();
  std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  if (!db && !store) co_return;
  bool enabled = false;
  try {
    if (db) {
      QCoro::Task<StoredRead<bool>> read = db->getLiveOnSelectEnabled();
      const auto fetched = co_await std::move(read);
      enabled = fetched.require(false);
    } else {
      QCoro::Task<std::optional<QString>> read = store->getRawAppSetting(QString::fromLatin1(kLiveOnSelectKey));
      const std::optional<QString> text = co_await std::move(read);
      enabled = liveOnSelectFromText(text);
    }
  } catch (...) {
    // An unreadable flag stays off; the operator's next switch stores a readable one (the row
    // holds nothing else to lose).
    co_return;
  }
  if (!alive || changedByUser_) co_return;
  setState(enabled);
}

QCoro::Task<> LiveOnSelectController::setEnabled(bool enabled) {
  changedByUser_ = true;
  setState(enabled);
  if (std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider)) {
    QCoro::Task<> step1 = db->setLiveOnSelectEnabled(enabled);
    co_await std::move(step1);
    co_return;
  }
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  co_await store->setRawAppSetting(QString::fromLatin1(kLiveOnSelectKey),
                                   enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

const ControllerProvider<LiveOnSelectController> liveOnSelectProvider(
    [](Ref& ref) { return std::make_shared<LiveOnSelectController>(ref); }, {.name = "liveOnSelect"});

}  // namespace tivro
