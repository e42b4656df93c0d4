/*
 * Gives each watcher the stored stage layouts once, then every root saved later, and runs saves
 * one after another. In the database variant an asynchronous read and the broadcast of saved roots
 * feed the same StageWatch; whichever delivers first marks it as heard, so an older stored value
 * can't follow a newer saved one. Text that can't be read is held in the shared state until the
 * next save has copied it to a key of its own, and only then is the settings row overwritten. The
 * coroutines hold that state by shared_ptr, so they can finish after the repository is gone. The
 * provider at the end chooses between the database and memory.
 */
#include "features/output_management/data/stage_display_settings_repository.h"
#include "state/settings/settings_keys.h"

#include "platform/log/logged_task.h"
#include "state/settings/stored_read_problems.h"
#include "state/settings/workspace_setting_key.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {
const QString& kStageSettingsKey = kStageDisplaySettingsKey;
}

// Owned jointly by the echo callback, the read in flight and the returned subscription, so it
// lives until the last of them lets go.
struct StageWatch {
  StageDisplaySettingsRepository::Listener listener;
  StageDisplaySettingsRepository::FailureListener onReadFailure;
  bool heard = false;  // a saved root came first: the stored value read meanwhile is older
  // Cancelling doesn't stop a read already started; the read looks at this flag before it calls a
  // listener.
  bool cancelled = false;
};

struct DatabaseStageDisplaySettingsRepository::Shared {
  std::shared_ptr<TivroDatabase> database;
  std::optional<QString> workspaceId;
  std::shared_ptr<Clock> clock;
  Broadcast<StageDisplaySettings> saved;
  // Checked after the awaits, so a dispose in the middle of a read or a save still silences the
  // note or the echo.
  bool closed = false;
  // The stored text that could not be read, copied aside before anything is written over it.
  std::optional<QString> unreadable;
  std::function<void(const StoredRead<StageDisplaySettings>&)> noteRead;
};

DatabaseStageDisplaySettingsRepository::DatabaseStageDisplaySettingsRepository(std::shared_ptr<TivroDatabase> database,
                                                                               std::optional<QString> workspaceId,
                                                                               std::shared_ptr<Clock> clock)
    : shared_(std::make_shared<Shared>(Shared{std::move(database), std::move(workspaceId), std::move(clock)})) {}

BroadcastSubscription DatabaseStageDisplaySettingsRepository::watchSettings(Listener listener,
                                                                          FailureListener onReadFailure) {
  auto watch = std::make_shared<StageWatch>(StageWatch{std::move(listener), std::move(onReadFailure)});
  // Listening starts before the read does, so a save that completes while the read is running
  // isn't missed.
  auto echoes = std::make_shared<BroadcastSubscription>(shared_->saved.listen([watch](const StageDisplaySettings& root) {
    watch->heard = true;
    watch->listener(root);
  }));
  runLogged(readFor(shared_, watch), u"stageSettings.readFailed"_s);
  // Ends both sources: the flag silences a pending read, the cancel ends the echoes.
  return BroadcastSubscription([watch, echoes] {
    watch->cancelled = true;
    echoes->cancel();
  });
}

QCoro::Task<> DatabaseStageDisplaySettingsRepository::readFor(std::shared_ptr<Shared> shared,
                                                              std::shared_ptr<StageWatch> watch) {
  const StoredRead<StageDisplaySettings> read = co_await shared->database->getStageDisplaySettings(shared->workspaceId);
  // Noted whatever the outcome, even for a watcher already cancelled or heard, since the note
  // concerns the stored row and not this watcher.
  if (shared->noteRead && !shared->closed) shared->noteRead(read);
  if (read.isFailed()) {
    // The watcher hears of it (it would otherwise wait for ever); the failure is still logged.
    if (!watch->cancelled && !watch->heard && watch->onReadFailure) watch->onReadFailure(read.error());
    // Leaves before the defaults below, so after a failed read the watcher gets its first root
    // from a later save.
    std::rethrow_exception(read.error());
  }
  // Unreadable text shows the defaults, and the watcher is told first so that it saves nothing
  // over it; a save made all the same keeps the text aside before it writes.
  if (read.isUnreadable()) {
    // Kept even when the watcher is gone, because store needs the text for its copy.
    shared->unreadable = read.rawText();
    logWarning(u"stageSettings.unreadable", {{"key", read.key()}});
    if (!watch->cancelled && !watch->heard && watch->onReadFailure)
      watch->onReadFailure(std::make_exception_ptr(StoredReadError(read.key(), read.reason())));
  }
  // Tested again because the failure callback just above may itself have cancelled the watch.
  if (watch->cancelled || watch->heard) co_return;
  watch->heard = true;
  // A read without a value gives default settings, just as an unreadable one does.
  watch->listener(read.hasValue() ? read.value() : StageDisplaySettings{});
}

void DatabaseStageDisplaySettingsRepository::dispose() { shared_->closed = true; }

void DatabaseStageDisplaySettingsRepository::noteReadsWith(std::function<void(const StoredRead<StageDisplaySettings>&)> note) {
  shared_->noteRead = std::move(note);
}

// Reads outside the save queue, so a save still waiting there isn't seen.
QCoro::Task<StageDisplaySettings> DatabaseStageDisplaySettingsRepository::getSettings() {
  const auto fetched = co_await shared_->database->getStageDisplaySettings(shared_->workspaceId);
  co_return fetched.require();
}

QCoro::Task<> DatabaseStageDisplaySettingsRepository::saveSettings(StageDisplaySettings root) {
  // In turn, so that the rows (and the echoes) follow the order of the saves.
  std::shared_ptr<Shared> shared = shared_;
  // A named operation, not a temporary, across the await (GCC 12 destroys such temporaries twice).
  auto operation = [shared, root = std::move(root)] { return store(shared, root); };
  co_await saves_.run(std::move(operation));
}

QCoro::Task<> DatabaseStageDisplaySettingsRepository::store(std::shared_ptr<Shared> shared, StageDisplaySettings root) {
  // When normalizeWorkspaceId gives nothing, no row is written, yet the root is still echoed to
  // the watchers.
  if (normalizeWorkspaceId(shared->workspaceId)) {
    if (shared->unreadable) {
      // The time keeps copies apart: at 1000 ms the name ends in ".unreadable-1000" before
      // workspaceSettingKey combines it with the workspace id.
      const QString key = workspaceSettingKey(
          kStageSettingsKey + u".unreadable-"_s + QString::number(shared->clock->nowMs()), shared->workspaceId);
      co_await shared->database->setRawAppSetting(key, *shared->unreadable);
      // Cleared only after the copy is written. If that write throws, the settings row is
      // untouched and the next save tries the copy again.
      shared->unreadable.reset();
      logWarning(u"stageSettings.unreadableKept", {{"key", key}});
    }
    co_await shared->database->setStageDisplaySettings(root, shared->workspaceId);
  }
  if (!shared->closed) shared->saved.send(root);
}

// Goes around the save queue and sends no echo, so watchers of the settings hear nothing of a new
// device.
QCoro::Task<> DatabaseStageDisplaySettingsRepository::saveVideoDevice(std::optional<QString> deviceId) {
  co_await shared_->database->setStageVideoDeviceId(std::move(deviceId));
}

// The first call to the listener happens before the caller holds the subscription. Nothing is read
// that could fail, so the failure listener is ignored.
BroadcastSubscription InMemoryStageDisplaySettingsRepository::watchSettings(Listener listener, FailureListener) {
  listener(current_);
  return saved_.listen(std::move(listener));
}

QCoro::Task<> InMemoryStageDisplaySettingsRepository::saveSettings(StageDisplaySettings root) {
  // Set before the echo, so a watcher that subscribes during the echo starts with the new root.
  current_ = std::move(root);
  if (!closed_) saved_.send(current_);
  co_return;
}

QCoro::Task<> InMemoryStageDisplaySettingsRepository::saveVideoDevice(std::optional<QString>) { co_return; }

const Provider<std::shared_ptr<StageDisplaySettingsRepository>> stageDisplaySettingsRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<StageDisplaySettingsRepository> {
      std::shared_ptr<StageDisplaySettingsRepository> repository;
      if (std::shared_ptr<TivroDatabase> db = ref.watch(appDatabaseProvider)) {
        // Narrowed to the id, which is absent until the scope is ready; a change of it builds a
        // new repository for that workspace.
        const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(
            [](const CurrentWorkspaceScope& s) { return s.isReady ? std::optional(s.workspaceId) : std::nullopt; }));
        auto database = std::make_shared<DatabaseStageDisplaySettingsRepository>(db, workspace, ref.read(clockProvider));
        database->noteReadsWith([ref](const StoredRead<StageDisplaySettings>& read) mutable { noteStoredRead(ref, read); });
        repository = database;
      } else {
        repository = std::make_shared<InMemoryStageDisplaySettingsRepository>();
      }
      ref.onDispose([repository] { repository->dispose(); });
      return repository;
    },
    {.name = "stageDisplaySettingsRepository"});

}  // namespace tivro
