#pragma once
// Internals of the state container: holders ("elements"), their dependency edges and the
// change propagation. Code outside platform/state uses the public headers instead.
#include "platform/state/subscription.h"

#include <QHash>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QObject;

namespace tivro {

class Ref;

struct ProviderOptions {
  const char* name = nullptr;  // for error messages and logs
  bool autoDispose = false;    // drop the holder (and its state) when nothing listens any more
};

namespace detail {

class ContainerCore;
class ElementBase;

struct FamilyArgBase {
  virtual ~FamilyArgBase() = default;
  virtual std::size_t hash() const = 0;
  // Only called for arguments of the same family, hence of the same type.
  virtual bool equals(const FamilyArgBase& other) const = 0;
};

template <class A>
std::size_t hashArgument(const A& value) {
  if constexpr (requires { qHash(value, std::size_t{0}); }) {
    return static_cast<std::size_t>(qHash(value, std::size_t{0}));
  } else if constexpr (requires { std::hash<A>{}(value); }) {
    return std::hash<A>{}(value);
  } else {
    return 0;  // arguments without a hash share a bucket and are told apart by ==
  }
}

template <class A>
struct FamilyArg final : FamilyArgBase {
  explicit FamilyArg(A v) : value(std::move(v)) {}
  std::size_t hash() const override { return hashArgument(value); }
  bool equals(const FamilyArgBase& other) const override {
    return value == static_cast<const FamilyArg&>(other).value;
  }
  A value;
};

// Identifies a holder: the provider's id, plus the argument for a member of a family.
struct ProviderKey {
  quint64 id = 0;
  std::shared_ptr<const FamilyArgBase> arg;

  bool operator==(const ProviderKey& other) const {
    if (id != other.id) return false;
    if (arg == other.arg) return true;
    return arg && other.arg && arg->equals(*other.arg);
  }
};

struct ProviderKeyHash {
  std::size_t operator()(const ProviderKey& key) const {
    return std::hash<quint64>{}(key.id) ^ (key.arg ? key.arg->hash() * 0x9e3779b97f4a7c15ull : 0);
  }
};

quint64 newProviderId();

using ElementFactory = std::function<std::shared_ptr<ElementBase>(ContainerCore&)>;

struct ListenerNode {
  // Set for a dependent holder's edge: runs as soon as the source changes.
  std::function<void(ElementBase& source)> onSourceChanged;
  // Set for an outside listener: runs with the previous (nullptr when none) and the new value
  // once every holder that depends on the change has been rebuilt.
  std::function<void(const void* previous, const void* next)> onChange;
  bool active = true;
};

class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  ElementBase(ContainerCore& core, ProviderKey key, ProviderOptions options);
  virtual ~ElementBase();
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  ContainerCore& core() const { return *core_; }
  QString name() const;
  bool isDisposed() const { return disposed_; }
  bool isBuilding() const { return building_; }
  quint64 generation() const { return generation_; }
  bool hasValue() const { return value_ != nullptr; }
  // The current value; throws the error of the last build when it failed.
  const void* rawValue() const;

  ProviderSubscription addListener(std::shared_ptr<ListenerNode> node);
  void removeListener(const ListenerNode* node);
  bool hasListeners() const { return !listeners_.empty(); }

  // Called through a Ref during a build.
  void addDependency(ElementBase& source, std::function<void(ElementBase&)> onSourceChanged);
  void addSubscription(ProviderSubscription subscription);
  void addDisposer(std::function<void()> disposer);

  void markDirty();
  void rebuild();

 protected:
  virtual void build(Ref& ref) = 0;
  // Drops what the last build made (a controller) before the next build or disposal.
  virtual void releaseState() {}
  virtual bool equalValues(const void* a, const void* b) const = 0;
  // Replaces the value (or sets an error) and tells dependents and listeners when it changed.
  void publish(std::shared_ptr<const void> value, std::exception_ptr error = nullptr);

 private:
  friend class ContainerCore;
  void tearDown();  // the current build's disposers, subscriptions and state

  ContainerCore* core_;
  ProviderKey key_;
  ProviderOptions options_;
  std::shared_ptr<const void> value_;
  std::exception_ptr error_;
  quint64 generation_ = 0;
  quint64 order_ = 0;  // creation order, for teardown
  int depth_ = 0;      // 1 + the deepest watched source: dependents rebuild after their sources
  bool dirty_ = false;
  bool building_ = false;
  bool disposed_ = false;
  std::vector<std::shared_ptr<ListenerNode>> listeners_;
  std::vector<ProviderSubscription> dependencies_;
  std::vector<ProviderSubscription> subscriptions_;
  std::vector<std::function<void()>> disposers_;
};

// Owns the holders of one container. UI thread only.
class ContainerCore {
 public:
  explicit ContainerCore(std::vector<std::pair<ProviderKey, ElementFactory>> overrides);
  ~ContainerCore();
  ContainerCore(const ContainerCore&) = delete;
  ContainerCore& operator=(const ContainerCore&) = delete;

  // The up-to-date holder for `key`, created on first use from its override or `make`.
  std::shared_ptr<ElementBase> obtain(const ProviderKey& key, const ElementFactory& make);
  std::shared_ptr<ElementBase> find(const ProviderKey& key) const;
  // An auto-dispose holder nobody listens to is dropped on the next event-loop turn, never in
  // the middle of the call that let it go.
  void scheduleDisposeCheck(const std::shared_ptr<ElementBase>& element);
  // Keeps `object` (a disposed controller) alive until the next event-loop turn, so that a
  // method of it still on the stack can return safely.
  void releaseLater(std::shared_ptr<void> object);
  // Rebuilds the holder now when it exists.
  void invalidate(const ProviderKey& key);
  void disposeAll();

 private:
  friend class ElementBase;
  void markDirty(ElementBase& element);
  void queueNotification(std::function<void()> notification);
  void flush();
  void disposeElement(ElementBase& element);
  void runDisposeChecks();

  std::unordered_map<ProviderKey, std::shared_ptr<ElementBase>, ProviderKeyHash> elements_;
  std::unordered_map<ProviderKey, ElementFactory, ProviderKeyHash> overrides_;
  std::vector<std::weak_ptr<ElementBase>> dirty_;
  std::vector<std::function<void()>> notifications_;
  std::vector<std::weak_ptr<ElementBase>> disposeChecks_;
  std::vector<std::shared_ptr<void>> releasedLater_;
  std::unique_ptr<QObject> context_;  // deferred work dies with the container
  bool disposeChecksScheduled_ = false;
  quint64 nextOrder_ = 0;
  int building_ = 0;
  bool flushing_ = false;
  bool disposing_ = false;
};

}  // namespace detail
}  // namespace tivro
