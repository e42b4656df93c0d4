/*
 * Answers whether files exist from a cache and notifies per-path listeners when the answer
 * changes. Answers come from a synchronous probe, from markArrived, or from one shared timer whose
 * passes use the asynchronous probe. A false answer is stored only for a path with listeners, and
 * those false entries are what the timer works through. The pending set overrides the cache, so a
 * file can be found on disk yet reported absent until markArrived clears its mark.
 * MediaArrivalWatch builds on the same listeners to deliver a single callback for a group of
 * paths.
 */
#include "shared/media/media_presence.h"

#include "platform/async/deferred.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "platform/state/provider_scope.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tivro {
namespace {

bool regularFileExists(const QString& path) { return QFileInfo(path).isFile(); }

QCoro::Task<bool> regularFileExistsAsync(QString path) {
  // The lambda owns its copy of the path, so it does not depend on this function's parameter once
  // it is handed on.
  const auto probe = [path] { return regularFileExists(path); };
  return onWorker(probe);
}

}  // namespace

MediaPresence::MediaPresence() : MediaPresence(Probes{}) {}

// Fills only the probes left empty, so a caller can replace one, such as the timers, and keep the
// disk checks.
MediaPresence::MediaPresence(Probes probes) : probes_(std::move(probes)) {
  if (!probes_.exists) probes_.exists = regularFileExists;
  if (!probes_.existsAsync) probes_.existsAsync = regularFileExistsAsync;
  if (!probes_.timers) probes_.timers = systemTimers();
}

std::shared_ptr<MediaPresence> MediaPresence::of(const QWidget* widget) {
  ProviderContainer* container = ProviderScope::find(widget);
  return container ? container->read(mediaPresenceProvider) : nullptr;
}

// The pending check comes before the cache, so a path remembered as true still answers false while
// marked. A missing file without listeners is probed on the calling thread at each request,
// because remember drops its false answer.
bool MediaPresence::isHere(const QString& path) {
  if (path.isEmpty()) return true;
  if (pending_.contains(path)) return false;
  if (const auto it = known_.constFind(path); it != known_.constEnd()) return *it;
  const bool present = probes_.exists(path);
  remember(path, present);
  return present;
}

std::optional<bool> MediaPresence::known(const QString& path) const {
  const auto it = known_.constFind(path);
  return it == known_.constEnd() ? std::nullopt : std::optional<bool>(*it);
}

// Keeps false only for a listened path, which the timer will probe again. Without a listener
// nothing would refresh the entry, and a file that appeared later would stay reported as missing.
void MediaPresence::remember(const QString& path, bool present) {
  if (present) {
    known_.insert(path, true);
  } else if (listeners_.contains(path)) {
    known_.insert(path, false);
  } else {
    known_.remove(path);  // asked again next time
  }
}

void MediaPresence::notify(const QString& path) {
  const auto it = listeners_.constFind(path);
  if (it == listeners_.constEnd()) return;
  const std::vector<Entry> copy = *it;  // a listener may remove itself
  for (const Entry& entry : copy) entry.listener();
}

void MediaPresence::markPending(const QStringList& paths) {
  QStringList added;
  for (const QString& path : paths) {
    if (path.isEmpty() || pending_.contains(path)) continue;
    pending_.insert(path);
    added.append(path);
  }
  // Runs after the whole batch is marked, so a listener asking about another path of the same call
  // already sees it as pending. For {a, a, b} with b pending before, only a is notified, and once.
  for (const QString& path : std::as_const(added)) notify(path);
}

void MediaPresence::markArrived(const QString& path) {
  const bool wasPending = pending_.remove(path);
  // Taken before the probe so the comparison below can detect a change. A path that was pending
  // notifies even when the file is still absent, since losing the mark alone can alter what a
  // listener shows.
  const std::optional<bool> before = known(path);
  const bool present = probes_.exists(path);
  remember(path, present);
  if (!present) watchDisk(path);
  if (wasPending || before != known(path)) notify(path);
}

int MediaPresence::addListener(const QString& path, Listener listener) {
  // The empty path is always here, so there is nothing to wait for. Real ids start at 1, which
  // leaves 0 to mean not registered.
  if (path.isEmpty()) return 0;
  const int id = nextId_++;
  auto it = listeners_.find(path);
  if (it == listeners_.end()) {
    it = listeners_.insert(path, {});
    listenOrder_.append(path);
  }
  it->push_back({id, std::move(listener)});
  // A pending path is not probed here; markArrived settles it. For other paths a false answer
  // stored now is what lets watchDisk start the timer.
  if (!pending_.contains(path) && !known_.contains(path)) known_.insert(path, probes_.exists(path));
  watchDisk(path);
  return id;
}

void MediaPresence::removeListener(const QString& path, int id) {
  auto it = listeners_.find(path);
  if (it == listeners_.end()) return;
  auto& list = *it;
  if (const auto entry = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
      entry != list.end()) {
    list.erase(entry);
  }
  if (list.empty()) {
    listeners_.erase(it);
    listenOrder_.removeOne(path);
  }
  if (known(path) == false) {
    known_.remove(path);
    stopPollWhenNothingMissing();
  }
}

void MediaPresence::watchDisk(const QString& path) {
  // One timer serves all missing paths, so a running one is left alone.
  if (pollTimer_.isActive() || !listeners_.contains(path) || known(path) != false) return;
  std::weak_ptr<MediaPresence> weak = weak_from_this();
  pollTimer_ = probes_.timers->periodic(probes_.pollInterval, [weak] {
    if (auto self = weak.lock()) self->check();
  });
}

QCoro::Task<> MediaPresence::check() {
  if (polling_) co_return;  // a slow pass is not overlapped
  polling_ = true;
  std::weak_ptr<MediaPresence> weak = weak_from_this();
  // Works on a snapshot, because listeners can come and go while a probe is awaited.
  QStringList candidates;
  for (const QString& path : std::as_const(listenOrder_)) {
    if (known(path) == false) candidates.append(path);
  }
  try {
    for (const QString& path : std::as_const(candidates)) {
      bool present = false;
      try {
        present = co_await probes_.existsAsync(path);
      } catch (...) {
        present = false;
      }
      // The registry may be gone after the await, so members are touched only once the lock
      // succeeds. The strong reference then also keeps it alive through notify.
      auto self = weak.lock();
      if (!self) co_return;
      // The cache is read again to skip a path that was settled or forgotten during the await. A
      // pending path is recorded silently; its listeners are told when markArrived removes the
      // mark.
      if (present && known(path) == false) {
        known_.insert(path, true);
        if (!pending_.contains(path)) notify(path);
      }
    }
  } catch (...) {
    if (auto self = weak.lock()) polling_ = false;
    logError(u"media.presenceListenerFailed", std::current_exception());
    co_return;
  }
  if (!weak.lock()) co_return;
  polling_ = false;
  stopPollWhenNothingMissing();
}

bool MediaPresence::anyListenedMissing() const {
  for (auto it = listeners_.constBegin(); it != listeners_.constEnd(); ++it) {
    if (known(it.key()) == false) return true;
  }
  return false;
}

void MediaPresence::stopPollWhenNothingMissing() {
  if (pollTimer_.isActive() && !anyListenedMissing()) pollTimer_.cancel();
}

// MediaArrivalWatch

struct MediaArrivalWatch::State {
  std::shared_ptr<MediaPresence> presence;
  std::function<void()> onArrived;
  std::vector<std::pair<QString, int>> registrations;

  void cancel() {
    // Emptying the list first means a nested or repeated cancel finds nothing left to remove.
    const auto registered = std::exchange(registrations, {});
    for (const auto& [path, id] : registered) presence->removeListener(path, id);
  }
  void arrive() {
    // Unregistering comes before the callback, and the callback is moved out, so a second arrival
    // finds nothing to run.
    cancel();
    if (auto callback = std::exchange(onArrived, nullptr)) callback();
  }
};

MediaArrivalWatch::MediaArrivalWatch(std::shared_ptr<MediaPresence> presence, const QStringList& paths,
                                     std::function<void()> onArrived)
    : state_(std::make_shared<State>()) {
  state_->presence = std::move(presence);
  state_->onArrived = std::move(onArrived);
  if (!state_->presence) return;
  const QStringList copy = paths;
  std::weak_ptr<State> weak = state_;
  for (const QString& path : copy) {
    if (path.isEmpty()) continue;
    const int id = state_->presence->addListener(path, [weak, path] {
      auto state = weak.lock();
      if (state && state->presence->isHere(path)) state->arrive();
    });
    state_->registrations.emplace_back(path, id);
  }
  const bool anyHere = std::any_of(state_->registrations.begin(), state_->registrations.end(),
                                   [this](const auto& r) { return state_->presence->isHere(r.first); });
  if (anyHere) {
    // A file that is already here produces no change to listen for, so arrival is triggered
    // separately. A cancel before the deferred call empties the registrations and thereby
    // suppresses it.
    deferCall(QCoreApplication::instance(), [weak] {
      auto state = weak.lock();
      if (state && !state->registrations.empty()) state->arrive();
    });
  }
}

MediaArrivalWatch::~MediaArrivalWatch() { cancel(); }

void MediaArrivalWatch::cancel() {
  if (state_) state_->cancel();
}

bool MediaArrivalWatch::isActive() const { return state_ && !state_->registrations.empty(); }

const Provider<std::shared_ptr<MediaPresence>> mediaPresenceProvider(
    [](Ref& ref) { return std::make_shared<MediaPresence>(MediaPresence::Probes{.timers = ref.read(timerSourceProvider)}); },
    {.name = "mediaPresence"});

}  // namespace tivro
