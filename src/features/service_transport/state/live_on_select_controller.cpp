/*
 * Loads one stored flag at construction and publishes it as the controller's state. Loading and
 * changing meet in a shared load outcome: setEnabled waits on it, so a change cannot be overtaken
 * by the initial read.
 */
#include "features/service_transport/state/live_on_select_controller.h"

#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

LiveOnSelectController::LiveOnSelectController(Ref ref) : StateController(false), ref_(ref) { load(); }

// The database's own reader when there is one; the plain store otherwise. A flag that cannot be
// read stays off and no switch is saved over it.
QCoro::Task<> LiveOnSelectController::load() {
  auto alive = guard();
  // Held locally, the outcome can still be settled for its waiters if the controller goes away
  // during the read.
  std::shared_ptr<LoadOutcome> outcome = load_;
  std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  // With nowhere to read from, the load counts as done and the switch stays off, yet can still be
  // changed for this run.
  if (!db && !store) {
    outcome->complete();
    co_return;
  }
  try {
    AppSettingsStore& from = db ? *db : *store;
    QCoro::Task<StoredRead<bool>> read = readSettingSwitch(from, QString::fromLatin1(kLiveOnSelectKey));
    const StoredRead<bool> fetched = co_await std::move(read);
    // Noted before require, which throws on a failed read and would skip this line.
    if (alive) noteStoredRead(ref_, fetched);
    const bool enabled = fetched.require(false);
    if (alive) setState(enabled);
  } catch (...) {
    outcome->fail(std::current_exception());
    co_return;
  }
  outcome->complete();
}

QCoro::Task<> LiveOnSelectController::setEnabled(bool enabled) {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> outcome = load_;
  // Throws after a failed load, so neither the state nor the stored row is touched.
  co_await outcome->succeeded();
  if (!alive) co_return;
  setState(enabled);
  std::shared_ptr<AppSettingsStore> store = ref_.read(appDatabaseProvider);
  if (!store) store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  co_await store->setRawAppSetting(QString::fromLatin1(kLiveOnSelectKey),
                                   enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

const ControllerProvider<LiveOnSelectController> liveOnSelectProvider(
    [](Ref& ref) { return std::make_shared<LiveOnSelectController>(ref); }, {.name = "liveOnSelect"});

}  // namespace tivro
