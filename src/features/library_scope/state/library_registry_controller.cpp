/*
 * Mirrors the stored registry as live state for the rest of the program. A change goes to a
 * LibraryRegistryStore first, and load() then reads everything back, so the state shows what was
 * stored rather than what was asked for. The provider starts from the state the start-up loaded,
 * if there is one, and otherwise loads in the background or, without settings, shows the computer
 * library alone. Without settings the changing calls do nothing.
 */
#include "features/library_scope/state/library_registry_controller.h"

#include "platform/log/log.h"

namespace tivro {
namespace {

// The controller may be gone when the load answers; it keeps itself alive meanwhile.
QCoro::Task<> loadQuietly(std::shared_ptr<LibraryRegistryController> controller) {
  // The caller does not await this task, so an error is logged here or would go unnoticed; the
  // state then stays as it was.
  try {
    co_await controller->load();
  } catch (...) {
    logError(u"libraryRegistry.loadFailed", std::current_exception());
  }
}

}  // namespace

// None when no record carries the active id, as with an empty list before the first load.
std::optional<LibraryRecord> LibraryRegistryState::active() const {
  for (const LibraryRecord& r : libraries)
    if (r.workspaceId == activeWorkspaceId) return r;
  return std::nullopt;
}

QString LibraryRegistryState::unreadableText() const {
  if (!load.isUnreadable()) return {};
  // Without a record the id stands in the message instead of the label. Both values go into one
  // arg() call, so a "%1" inside a label is not filled in again.
  const std::optional<LibraryRecord> open = active();
  // The problem is the parser's words: they come last, after what it means and what is kept.
  return withDetailLast(QStringLiteral("The stored list of libraries (%1) couldn’t be read, so nothing was changed. The "
                                       "library that was open is still open: %2. Libraries can’t be switched, and none "
                                       "is added, until the list can be read.")
                            .arg(kLibrariesRegistryKey, open ? open->label : activeWorkspaceId),
                        load.problem());
}

LibraryRegistryState LibraryRegistryState::computerOnly() {
  return {{LibraryRecord{kComputerWorkspaceId, LibraryKind::computer, std::nullopt, kComputerLibraryLabel, 0}},
          kComputerWorkspaceId,
          LoadedStore::loaded()};
}

QCoro::Task<LibraryRegistryState> loadLibraryRegistryState(std::shared_ptr<AppSettingsStore> settings,
                                                           bool applyPendingSwitch,
                                                           std::shared_ptr<const Clock> clock) {
  const LibraryRegistryStore store(settings, clock);
  if (applyPendingSwitch) {
    // A switch that fails must not keep the registry from loading, so the error is logged and the
    // stored state is read all the same.
    try {
      co_await store.applyPendingSwitch();
    } catch (...) {
      logError(u"libraryRegistry.pendingSwitchFailed", std::current_exception());
    }
  }
  LibraryRegistryState state;
  // These three calls each read the settings afresh, so a write between them could leave the list,
  // the active id and the problem out of step.
  state.libraries = co_await store.list();
  state.activeWorkspaceId = co_await store.activeWorkspaceId();
  const QString problem = co_await store.unreadableProblem();
  state.load = problem.isEmpty() ? LoadedStore::loaded() : LoadedStore::unreadable(problem);
  co_return state;
}

LibraryRegistryController::LibraryRegistryController(std::shared_ptr<AppSettingsStore> settings,
                                                     LibraryRegistryState initial,
                                                     std::shared_ptr<const Clock> clock)
    : StateController(std::move(initial)), settings_(std::move(settings)), clock_(std::move(clock)) {}

QCoro::Task<> LibraryRegistryController::load() {
  if (!settings_) co_return;
  auto alive = guard();
  // A pending switch is not applied here, so a reload leaves the request stored. The result is
  // dropped if the controller went away during the read.
  LibraryRegistryState next = co_await loadLibraryRegistryState(settings_, false, clock_);
  if (alive) setState(std::move(next));
}

QCoro::Task<> LibraryRegistryController::activate(QString workspaceId) {
  if (!settings_) co_return;
  bool known = false;
  // The id is checked against the state held here, so a library stored since the last load is
  // turned down until load() runs; setActive() then checks the stored list as well.
  for (const LibraryRecord& r : state().libraries) known = known || r.workspaceId == workspaceId;
  if (!known || !state().load.canWrite()) co_return;
  auto alive = guard();
  const LibraryRegistryStore store(settings_, clock_);
  co_await store.setActive(workspaceId);
  if (alive) co_await load();
}

QCoro::Task<> LibraryRegistryController::add(LibraryRecord record) {
  if (!settings_) co_return;
  auto alive = guard();
  // The local store shares ownership of the settings, so the write can finish after the controller
  // is gone; only the reload is skipped.
  const LibraryRegistryStore store(settings_, clock_);
  co_await store.upsert(record);
  if (alive) co_await load();
}

QCoro::Task<> LibraryRegistryController::remove(QString workspaceId) {
  if (!settings_) co_return;
  auto alive = guard();
  const LibraryRegistryStore store(settings_, clock_);
  // For the computer library the store returns without a change, and just the reload follows.
  co_await store.remove(workspaceId);
  if (alive) co_await load();
}

QCoro::Task<bool> LibraryRegistryController::linkComputerLibrary(QString organizationId) {
  if (!settings_) co_return false;
  auto alive = guard();
  const LibraryRegistryStore store(settings_, clock_);
  const QList<LibraryRecord> records = co_await store.list();
  // churchWorkspaceId() throws on an invalid id, so the search for a library of its own runs only
  // for valid ones.
  if (isValidOrganizationId(organizationId)) {
    const QString own = churchWorkspaceId(organizationId);
    for (const LibraryRecord& r : records)
      if (r.workspaceId == own) co_return false;
  }
  // list() puts the computer record first even for an empty or unreadable registry, so first() has
  // an element and is that record. Its label and creation time are kept.
  const LibraryRecord linked = records.first().copyWith(organizationId);
  co_await store.upsert(linked);
  if (alive) co_await load();
  co_return true;
}

std::shared_ptr<LibraryRegistryController> makeLibraryRegistryController(Ref& ref) {
  std::shared_ptr<AppSettingsStore> settings = ref.watch(appSettingsStoreProvider);
  const std::optional<LibraryRegistryState> initial = ref.read(libraryRegistryInitialStateProvider);
  // A state from the start-up comes first; without one, settings mean an empty state to be filled,
  // and no settings mean the computer library alone.
  LibraryRegistryState start = initial ? *initial : settings ? LibraryRegistryState{} : LibraryRegistryState::computerOnly();
  const bool mustLoad = settings && start.load.isLoading();
  auto controller = std::make_shared<LibraryRegistryController>(settings, std::move(start), ref.read(clockProvider));
  // The load is not awaited: the controller is returned at once and its listeners get the list
  // when it arrives.
  if (mustLoad) loadQuietly(controller);
  return controller;
}

const Provider<std::optional<LibraryRegistryState>> libraryRegistryInitialStateProvider(
    [](Ref&) { return std::optional<LibraryRegistryState>(); }, {.name = "libraryRegistryInitialState"});

const ControllerProvider<LibraryRegistryController> libraryRegistryProvider(
    makeLibraryRegistryController, {.name = "libraryRegistry"});

}  // namespace tivro
