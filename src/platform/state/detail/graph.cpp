/*
 * Keeps a graph of provider elements current. ContainerCore::obtain creates and builds elements,
 * and each watched source holds a listener node for its dependent. When an element publishes a
 * changed value, dependency nodes are called at once, while outside listeners are queued.
 * ContainerCore::flush then rebuilds dirty elements by depth before it delivers the queue.
 * Elements without listeners are dropped later from the event loop if they are marked
 * auto-dispose.
 */
#include "platform/state/detail/graph.h"

#include "platform/log/log.h"
#include "platform/state/ref.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tivro {

void ProviderSubscription::close() {
  auto node = node_.lock();
  // Cleared before the node is removed, because publish and queued notifications may still hold it
  // and test this flag. A second close finds both pointers reset and does nothing.
  if (node) node->active = false;
  if (auto source = source_.lock(); source && node) source->removeListener(node.get());
  node_.reset();
  source_.reset();
}

bool ProviderSubscription::isActive() const {
  auto node = node_.lock();
  return node && node->active;
}

namespace detail {

quint64 newProviderId() {
  static constinit std::atomic<quint64> next{1};
  // Only uniqueness matters here, not ordering against other memory, so relaxed is enough.
  return next.fetch_add(1, std::memory_order_relaxed);
}

ElementBase::ElementBase(ContainerCore& core, ProviderKey key, ProviderOptions options)
    : core_(&core), key_(std::move(key)), options_(options) {}

ElementBase::~ElementBase() = default;

QString ElementBase::name() const {
  return options_.name ? QString::fromUtf8(options_.name) : QStringLiteral("provider#%1").arg(key_.id);
}

const void* ElementBase::rawValue() const {
  // A failed build is kept, and each read rethrows the same exception until a later publish
  // replaces it.
  if (error_) std::rethrow_exception(error_);
  if (!value_) throw std::logic_error("A provider was read before its first build finished: " + name().toStdString());
  return value_.get();
}

ProviderSubscription ElementBase::addListener(std::shared_ptr<ListenerNode> node) {
  std::weak_ptr<ListenerNode> weakNode = node;
  // The element owns the node; the subscription gets weak pointers only and so keeps neither
  // alive.
  listeners_.push_back(std::move(node));
  return ProviderSubscription(weak_from_this(), std::move(weakNode));
}

void ElementBase::removeListener(const ListenerNode* node) {
  std::erase_if(listeners_, [node](const auto& n) { return n.get() == node; });
  // Only schedules a check, so an element that gains a listener again before the check runs
  // survives.
  if (options_.autoDispose && listeners_.empty() && !disposed_) core_->scheduleDisposeCheck(shared_from_this());
}

void ElementBase::addDependency(ElementBase& source, std::function<void(ElementBase&)> onSourceChanged) {
  auto node = std::make_shared<ListenerNode>();
  node->onSourceChanged = std::move(onSourceChanged);
  dependencies_.push_back(source.addListener(std::move(node)));
  // Stays above the depth of every source: watching sources of depth 0 and 3 gives 4. flush()
  // relies on this for its order.
  depth_ = std::max(depth_, source.depth_ + 1);
}

void ElementBase::addSubscription(ProviderSubscription subscription) {
  subscriptions_.push_back(std::move(subscription));
}

void ElementBase::addDisposer(std::function<void()> disposer) { disposers_.push_back(std::move(disposer)); }

void ElementBase::markDirty() {
  // The flag keeps a dirty element from being queued twice. Queuing rebuilds nothing; that happens
  // in flush() or at the next obtain().
  if (disposed_ || dirty_) return;
  dirty_ = true;
  core_->markDirty(*this);
}

void ElementBase::tearDown() {
  // A failing clean-up step is logged and the others still run: a live show goes on.
  const auto guarded = [this](const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      logError(u"state.disposeFailed", std::current_exception(), {{"provider", name()}});
    }
  };
  // Moved to a local first, so a disposer that registers another one does not change the list
  // being walked. Disposers run before releaseState().
  auto disposers = std::move(disposers_);
  disposers_.clear();
  for (const auto& disposer : disposers) guarded(disposer);
  auto subscriptions = std::move(subscriptions_);
  subscriptions_.clear();
  subscriptions.clear();
  guarded([this] { releaseState(); });
}

void ElementBase::rebuild() {
  // Keep the old edges until the new build has watched its sources again, so that an
  // auto-dispose source that is still wanted is not dropped in between.
  auto keepSources = std::move(dependencies_);
  dependencies_.clear();
  // Cleared before the build, so a source that changes during it can mark this element dirty
  // again.
  dirty_ = false;
  tearDown();
  ++generation_;
  // addDependency only raises the depth; without the reset, a build that watches fewer sources
  // would keep its old, larger value.
  depth_ = 0;
  building_ = true;
  // Counts nested builds as well and makes flush() return at once, so nothing is rebuilt or
  // notified in the middle of a build. The flush() at the end catches up.
  ++core_->building_;
  {
    Ref ref(weak_from_this(), generation_);
    try {
      build(ref);
    } catch (...) {
      // A failing build becomes a published error, so rebuild() returns normally and the exception
      // surfaces in rawValue().
      publish(nullptr, std::current_exception());
    }
  }
  building_ = false;
  --core_->building_;
  keepSources.clear();
  core_->flush();
}

void ElementBase::publish(std::shared_ptr<const void> value, std::exception_ptr error) {
  if (disposed_) return;
  auto previous = std::move(value_);
  const bool failedBefore = error_ != nullptr;
  value_ = std::move(value);
  error_ = error;
  // Equality is asked only when both the old and new values exist and neither state is an error.
  // An error, a recovery from one and a first value always count as changes.
  const bool changed = error || failedBefore || !previous || !value_ || !equalValues(previous.get(), value_.get());
  if (!changed) return;

  const auto listeners = listeners_;  // callbacks may subscribe or unsubscribe
  std::vector<std::weak_ptr<ListenerNode>> outside;
  for (const auto& node : listeners) {
    if (!node->active) continue;
    if (node->onSourceChanged) {
      node->onSourceChanged(*this);
    } else if (node->onChange && value_) {
      // Outside listeners hear of values only; a publish that carries an error does not reach
      // them.
      outside.push_back(node);
    }
  }
  if (!outside.empty()) {
    // Captures the old and new values, so a listener gets the pair of this change even if value_
    // has been replaced again before delivery.
    core_->queueNotification([this, outside = std::move(outside), previous, next = value_, self = weak_from_this()] {
      const auto keepAlive = self.lock();
      if (!keepAlive) return;
      for (const auto& weakNode : outside) {
        auto node = weakNode.lock();
        // The listener may have been closed between queuing and delivery.
        if (!node || !node->active) continue;
        try {
          node->onChange(previous.get(), next.get());
        } catch (...) {
          logError(u"state.listenerFailed", std::current_exception(), {{"provider", name()}});
        }
      }
    });
  }
  core_->flush();
}

ContainerCore::ContainerCore(std::vector<std::pair<ProviderKey, ElementFactory>> overrides)
    : context_(std::make_unique<QObject>()) {
  for (auto& [key, factory] : overrides) overrides_[key] = std::move(factory);
}

ContainerCore::~ContainerCore() {
  // Comes first so that objects waiting in releasedLater_ outlive the clean-up of the holders.
  disposeAll();
  releasedLater_.clear();
}

std::shared_ptr<ElementBase> ContainerCore::find(const ProviderKey& key) const {
  auto it = elements_.find(key);
  return it == elements_.end() ? nullptr : it->second;
}

std::shared_ptr<ElementBase> ContainerCore::obtain(const ProviderKey& key, const ElementFactory& make) {
  Q_ASSERT_X(context_->thread() == QThread::currentThread(), "ProviderContainer", "used off its thread");
  if (auto element = find(key)) {
    // Found while its own build is still running: A reads B, and B reads A again.
    if (element->building_) {
      throw std::logic_error("Circular provider dependency through " + element->name().toStdString());
    }
    // A reader gets a current value without waiting for flush(), which later discards the queue
    // entry because dirty_ is already false.
    if (element->dirty_) element->rebuild();
    return element;
  }
  if (disposing_) throw std::logic_error("The provider container is being disposed.");
  auto it = overrides_.find(key);
  auto element = it != overrides_.end() ? it->second(*this) : make(*this);
  element->order_ = nextOrder_++;
  // Registered before the build, since the circular check above can only notice an element it
  // finds here.
  elements_[key] = element;
  element->rebuild();
  return element;
}

void ContainerCore::scheduleDisposeCheck(const std::shared_ptr<ElementBase>& element) {
  if (disposing_ || !element->options_.autoDispose) return;
  disposeChecks_.push_back(element);
  if (disposeChecksScheduled_) return;
  disposeChecksScheduled_ = true;
  QTimer::singleShot(0, context_.get(), [this] { runDisposeChecks(); });
}

// One pass drops a whole chain: a dropped holder lets go of its sources, which are checked in turn.
void ContainerCore::runDisposeChecks() {
  disposeChecksScheduled_ = false;
  while (!disposeChecks_.empty() && !disposing_) {
    auto element = disposeChecks_.back().lock();
    disposeChecks_.pop_back();
    // Checked again because things may have changed since scheduling. An element queued twice is
    // skipped the second time by disposed_.
    if (element && !element->disposed_ && !element->building_ && !element->hasListeners()) disposeElement(*element);
  }
}

void ContainerCore::releaseLater(std::shared_ptr<void> object) {
  if (!object) return;
  releasedLater_.push_back(std::move(object));
  // More than one entry means the timer is already pending, and it will clear them all.
  if (releasedLater_.size() > 1) return;
  QTimer::singleShot(0, context_.get(), [this] { releasedLater_.clear(); });
}

void ContainerCore::invalidate(const ProviderKey& key) {
  if (auto element = find(key)) {
    element->markDirty();
    flush();
  }
}

void ContainerCore::markDirty(ElementBase& element) { dirty_.push_back(element.weak_from_this()); }

void ContainerCore::queueNotification(std::function<void()> notification) {
  notifications_.push_back(std::move(notification));
}

// Rebuilds changed holders, shallowest first so that each one sees its sources settled, and
// only then tells the outside listeners, in the order the changes happened.
void ContainerCore::flush() {
  // A nested call may return at once: the running loop, or the flush() at the end of the build,
  // picks up what was added.
  if (flushing_ || building_ > 0) return;
  flushing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};
  std::size_t nextNotification = 0;
  while (!disposing_) {
    // Also guarantees that the lock() calls in the comparison below find live elements.
    std::erase_if(dirty_, [](const auto& weak) {
      auto element = weak.lock();
      return !element || element->disposed_ || !element->dirty_;
    });
    if (!dirty_.empty()) {
      auto shallowest = std::min_element(dirty_.begin(), dirty_.end(), [](const auto& a, const auto& b) {
        return a.lock()->depth_ < b.lock()->depth_;
      });
      auto element = shallowest->lock();
      dirty_.erase(shallowest);
      element->rebuild();
      // Starts over after each rebuild, which may have marked more elements dirty or changed
      // depths.
      continue;
    }
    if (nextNotification < notifications_.size()) {
      // Moved out before the call, because a callback may queue more and reallocate the vector.
      // Only one is delivered per round, so changes it causes are settled before the next listener
      // runs.
      auto notification = std::move(notifications_[nextNotification++]);
      notification();
      continue;
    }
    break;
  }
  notifications_.clear();
}

void ContainerCore::disposeElement(ElementBase& element) {
  if (element.disposed_) return;
  // The map may hold the last owner, so erasing the entry could otherwise destroy the element
  // during its own tear-down.
  auto keepAlive = element.shared_from_this();
  // Set before the tear-down, so markDirty() and publish() ignore the element from here on.
  element.disposed_ = true;
  elements_.erase(element.key_);
  element.tearDown();
  element.value_.reset();
  element.error_ = nullptr;
  // Notifications already queued look at this flag and skip the node.
  for (auto& node : element.listeners_) node->active = false;
  element.listeners_.clear();
  element.dependencies_.clear();  // may drop auto-dispose sources in turn
}

// Dependents go before the holders they watch, later holders before earlier ones.
void ContainerCore::disposeAll() {
  // Stops the flush() loop, pending dispose checks and the creation of new elements during the
  // tear-down.
  disposing_ = true;
  // A separate list, because disposeElement erases from elements_.
  std::vector<std::shared_ptr<ElementBase>> all;
  all.reserve(elements_.size());
  for (auto& [key, element] : elements_) all.push_back(element);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    // Depth 2 goes before depth 1; at equal depth, order 5 goes before order 3.
    return a->depth_ != b->depth_ ? a->depth_ > b->depth_ : a->order_ > b->order_;
  });
  for (auto& element : all) disposeElement(*element);
  elements_.clear();
  dirty_.clear();
  notifications_.clear();
  disposeChecks_.clear();
}

}  // namespace detail
}  // namespace tivro
