/*
 * Turns sign-in, sign-out and restore requests into library switches. A request takes the next
 * serial, has its target stored, and is then either parked in deferred_ while something is on air
 * or queued for apply(). apply() compares serials, so a newer request overtakes an older one, and
 * it tests the on-air flag again before it adds or activates a library. When the flag clears,
 * applyPending() queues the parked request. Account events and the flag have no effect until
 * start() has subscribed to them.
 */
#include "features/library_selector/library_selector.h"

#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/log/log.h"

#include <qcoro/qcorotimer.h>

namespace tivro {
namespace {

// Callers drop the returned task, so nothing would see an exception that left it; it ends here in
// the log.
QCoro::Task<> swallowSelectorFailure(QCoro::Task<> step) {
  try {
    co_await step;
  } catch (...) {
    logError(u"librarySelector.stepFailed", std::current_exception());
  }
}

QCoro::Task<> storePendingSwitch(std::shared_ptr<AppSettingsStore> settings, std::optional<LibrarySwitch> target) {
  const LibraryRegistryStore store(settings);
  co_await store.setPendingSwitch(target);
}

}  // namespace

void LibrarySelector::start() {
  if (started_) return;
  started_ = true;
  // The callbacks hold a weak pointer because events_ belongs to this object; a strong one could
  // keep the selector alive through its own subscription.
  std::weak_ptr<LibrarySelector> weak = weak_from_this();
  events_ = ref_.read(accountControllerProvider.controller()).events().listen([weak](const AccountEvent& event) {
    if (auto self = weak.lock()) self->onEvent(event);
  });
  ref_.onDispose([weak] {
    if (auto self = weak.lock()) self->events_.cancel();
  });
  ref_.listen(anythingOnAirProvider, [weak](const bool& onAir) {
    if (auto self = weak.lock(); self && !onAir) self->applyPending();
  });
}

void LibrarySelector::onEvent(AccountEvent event) {
  if (!ref_.mounted()) return;
  if (event == AccountEvent::signedOut) {
    request(LibrarySwitch::computer());
    return;
  }
  if (event != AccountEvent::signedIn) return;
  const std::optional<AccountSession> session = ref_.read(accountControllerProvider).session;
  // A sign-in without a valid organization is dropped before it takes a serial, so an earlier
  // request still counts.
  if (!session || !isValidOrganizationId(session->organizationId)) return;
  const QString name = session->displayName.trimmed();
  request(LibrarySwitch::church(session->organizationId, name.isEmpty() ? session->email : name));
}

void LibrarySelector::requestChurchLibrary(QString organizationId, QString label) {
  if (isValidOrganizationId(organizationId)) request(LibrarySwitch::church(organizationId, label));
}

void LibrarySelector::request(LibrarySwitch target) {
  // If requests 1 and 2 come together, apply() for 1 finds counter_ at 2 and stops.
  const Request next{++counter_, target};
  persist(target);
  if (onAir()) {
    setPending(next);
  } else {
    setPending(std::nullopt);
    enqueue(next);
  }
}

void LibrarySelector::persist(std::optional<LibrarySwitch> target) {
  auto settings = ref_.mounted() ? ref_.read(appSettingsStoreProvider) : nullptr;
  if (!settings) return;
  swallowSelectorFailure(persistQueue_.run([settings, target] { return storePendingSwitch(settings, target); }));
}

void LibrarySelector::enqueue(Request request) {
  auto self = shared_from_this();
  swallowSelectorFailure(applyQueue_.run([self, request] { return apply(self, request); }));
}

// Static with an owning pointer, so the coroutine frame keeps the selector alive across the awaits
// below.
QCoro::Task<> LibrarySelector::apply(std::shared_ptr<LibrarySelector> self, Request request) {
  // The step runs on a later turn, so requests made together leave only the latest to apply.
  const std::chrono::milliseconds nextTurn(0);
  co_await QCoro::sleepFor(nextTurn);
  if (request.serial != self->counter_ || !self->ref_.mounted()) co_return;
  co_await self->ref_.read(libraryRegistryProvider.controller()).load();
  if (!self->ref_.mounted() || self->deferIfOnAir(request)) co_return;
  // A list that couldn't be read stops the switch; the request stays stored for a later start.
  if (!self->ref_.read(libraryRegistryProvider).load.canWrite()) co_return;
  const ResolvedLibrarySwitch resolved = resolveLibrarySwitch(self->ref_.read(libraryRegistryProvider).libraries,
                                                              request.target, self->ref_.read(clockProvider)->nowMs());
  if (resolved.recordToAdd) {
    const LibraryRecord record = *resolved.recordToAdd;
    co_await self->ref_.read(libraryRegistryProvider.controller()).add(record);
    if (!self->ref_.mounted()) co_return;
  }
  // add() may have been awaited, so something can have gone on air since the check above. A
  // deferred request is resolved afresh when it runs again.
  if (self->deferIfOnAir(request)) co_return;
  if (self->ref_.read(libraryRegistryProvider).activeWorkspaceId != resolved.workspaceId) {
    const QString workspace = resolved.workspaceId;
    co_await self->ref_.read(libraryRegistryProvider.controller()).activate(workspace);
    if (!self->ref_.mounted()) co_return;
  }
  // A newer request has stored its own target, which this older step must not clear.
  if (request.serial == self->counter_) self->persist(std::nullopt);
}

bool LibrarySelector::deferIfOnAir(const Request& request) {
  if (!onAir()) return false;
  // A stale request isn't parked, but true is still returned so that its step ends.
  if (request.serial == counter_ && (!deferred_ || deferred_->serial < request.serial)) setPending(request);
  return true;
}

void LibrarySelector::setPending(std::optional<Request> request) {
  deferred_ = std::move(request);
  if (ref_.mounted()) ref_.read(librarySwitchPendingProvider.controller()).setState(deferred_.has_value());
}

void LibrarySelector::applyPending() {
  if (!deferred_) return;
  // Copied before setPending() empties deferred_; it keeps its old serial, so a newer request
  // still overtakes it.
  const Request waiting = *deferred_;
  setPending(std::nullopt);
  enqueue(waiting);
}

bool LibrarySelector::onAir() const { return ref_.mounted() && ref_.read(anythingOnAirProvider); }

const StateProvider<bool> librarySwitchPendingProvider([](Ref&) { return false; }, {.name = "librarySwitchPending"});

const Provider<std::shared_ptr<LibrarySelector>> librarySelectorProvider(
    [](Ref& ref) { return std::make_shared<LibrarySelector>(ref); }, {.name = "librarySelector"});

}  // namespace tivro
