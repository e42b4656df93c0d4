#pragma once
// Provider declarations: each names one lazily created state holder of a ProviderContainer.
// Declare them at namespace scope in the header of the code they belong to and define them once,
// in its .cpp:
//
//   extern const Provider<QString> clockLabelProvider;                       // the header
//   const Provider<QString> clockLabelProvider([](Ref& ref) { ... });          // the .cpp
//
// A definition in a header is compiled again by every file that includes it, lambdas and all.
// Keep one `inline` only where a lower layer reads a provider whose body needs a higher one, or
// where another definition copies it while the program starts (`select`). Definitions of each
// kind:
//
//   const Provider<QString> clockLabelProvider([](Ref& ref) { ... });
//   const ControllerProvider<AppLayoutController> appLayoutProvider(
//       [](Ref& ref) { return std::make_shared<AppLayoutController>(ref); });
//   const StateProvider<std::optional<ActivityId>> editorReturnActivityProvider(
//      [](Ref&) { return std::nullopt; });
//   const FutureProvider<QList<MediaItemRecord>> recentMediaProvider(
//       [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> { co_return co_await ...; });
//   const StreamProvider<QList<ContentPlaylist>> playlistsStreamProvider(
//       [](Ref& ref, StreamSink<QList<ContentPlaylist>> sink) {
//         auto watch = ref.watch(playlistsRepositoryProvider)->watchPlaylists(
//             [sink](QList<ContentPlaylist> lists) { sink.add(std::move(lists)); });
//         ref.onDispose([watch] { watch->cancel(); });
//       });
//   const StreamProviderFamily<QList<ContentPresentation>, QString> libraryPresentationsProvider(
//       [](Ref& ref, StreamSink<QList<ContentPresentation>> sink, const QString& libraryId) { ... },
//       {.name = "libraryPresentations", .autoDispose = true});
//
//   container.read(libraryPresentationsProvider(id));           // equal arguments, same holder
//   ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity));
//   container.read(appLayoutProvider.controller()).toggleSideBar();
//   ProviderContainer test({clockProvider.overrideWithValue(fakeClock)});
//
// Kinds: Provider (a value derived from what it watches, recomputed from scratch when any of it
// changes), ControllerProvider (a StateController; watching gives its state), StateProvider (a
// settable value), FutureProvider and StreamProvider (an AsyncValue: loading, data or error).
// A body that throws puts the holder in error: reading it rethrows, and so fails everything
// that watches it. Values are compared with == where the type has it: an equal new value
// notifies nobody.
#include "platform/state/async_value.h"
#include "platform/state/detail/equality.h"
#include "platform/state/detail/graph.h"
#include "platform/state/ref.h"
#include "platform/state/state_controller.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tivro {

// Replaces a provider's body in one container: passed to ProviderContainer's constructor.
struct Override {
  detail::ProviderKey key;
  detail::ElementFactory make;
};

namespace detail {

struct FamilyMember {};

// A value holder of type V: keeps the value, compares it, publishes it.
template <class V>
class TypedElement : public ElementBase {
 public:
  using ElementBase::ElementBase;
  const V& value() const { return *static_cast<const V*>(rawValue()); }
  void publishValue(V value) { publish(std::make_shared<const V>(std::move(value))); }
  void publishShared(std::shared_ptr<const V> value) { publish(std::move(value)); }

 protected:
  bool equalValues(const void* a, const void* b) const override {
    if constexpr (detail::hasEquality<V>()) {
      return *static_cast<const V*>(a) == *static_cast<const V*>(b);
    } else {
      return false;
    }
  }
};

// The holder made from provider P: keeps a copy of it for rebuilds.
template <class P, class V>
class ProviderElement : public TypedElement<V> {
 public:
  ProviderElement(ContainerCore& core, P provider)
      : TypedElement<V>(core, provider.key(), provider.options()), provider_(std::move(provider)) {}

 protected:
  P provider_;
};

// Coroutine bodies must take their parameters by value: a reference parameter would dangle
// after the first co_await.
template <class F>
struct CallParams : CallParams<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallParams<R (C::*)(A...) const> {
  static constexpr bool anyReference = (std::is_reference_v<A> || ...);
};
template <class C, class R, class... A>
struct CallParams<R (C::*)(A...)> : CallParams<R (C::*)(A...) const> {};
template <class F>
constexpr bool takesReference() {
  if constexpr (requires { &F::operator(); }) {
    return CallParams<F>::anyReference;
  } else {
    return false;
  }
}

}  // namespace detail

template <class P, class F>
class Selection {
 public:
  using Value = std::decay_t<std::invoke_result_t<const F&, const typename P::Value&>>;
  static_assert(detail::hasEquality<Value>(), "select() needs a result that has ==");

  Selection(P provider, F selector) : provider_(std::move(provider)), selector_(std::move(selector)) {}
  const P& provider() const { return provider_; }
  Value apply(const typename P::Value& value) const { return std::invoke(selector_, value); }

 private:
  P provider_;
  F selector_;
};

template <class Self, class CreateFn>
class ProviderBase {
 public:
  using Create = CreateFn;

  const detail::ProviderKey& key() const { return key_; }
  const ProviderOptions& options() const { return options_; }
  const Create& create() const { return create_; }

  // Watching or listening to the selection reacts only when the selected part changes.
  template <class F>
  Selection<Self, std::decay_t<F>> select(F&& selector) const {
    return {self(), std::forward<F>(selector)};
  }

  Override overrideWith(Create create) const {
    Self replacement = self();
    replacement.create_ = std::move(create);
    return {key_, [replacement](detail::ContainerCore& core) { return replacement.makeElement(core); }};
  }

  std::shared_ptr<detail::ElementBase> makeElement(detail::ContainerCore& core) const {
    return std::make_shared<typename Self::Element>(core, self());
  }

 protected:
  ProviderBase(detail::ProviderKey key, Create create, ProviderOptions options)
      : key_(std::move(key)), create_(std::move(create)), options_(options) {}
  const Self& self() const { return static_cast<const Self&>(*this); }

 private:
  detail::ProviderKey key_;
  Create create_;
  ProviderOptions options_;
};

template <class T>
class Provider : public ProviderBase<Provider<T>, std::function<T(Ref&)>> {
  using Base = ProviderBase<Provider<T>, std::function<T(Ref&)>>;

 public:
  using Value = T;
  template <class Arg>
  using FamilyCreate = std::function<T(Ref&, const Arg&)>;

  class Element;

  explicit Provider(typename Base::Create create, ProviderOptions options = {})
      : Base({detail::newProviderId(), nullptr}, std::move(create), options) {}
  Provider(detail::FamilyMember, detail::ProviderKey key, typename Base::Create create, ProviderOptions options)
      : Base(std::move(key), std::move(create), options) {}

  Override overrideWithValue(T value) const {
    return this->overrideWith([value](Ref&) { return value; });
  }
};

template <class T>
class Provider<T>::Element : public detail::ProviderElement<Provider<T>, T> {
 public:
  using detail::ProviderElement<Provider<T>, T>::ProviderElement;

 protected:
  void build(Ref& ref) override { this->publishValue(this->provider_.create()(ref)); }
};

template <class C>
class ControllerHandle;

template <class C>
class ControllerProvider : public ProviderBase<ControllerProvider<C>, std::function<std::shared_ptr<C>(Ref&)>> {
  using Base = ProviderBase<ControllerProvider<C>, std::function<std::shared_ptr<C>(Ref&)>>;

 public:
  using State = typename C::State;
  using Value = State;
  template <class Arg>
  using FamilyCreate = std::function<std::shared_ptr<C>(Ref&, const Arg&)>;

  class Element;

  explicit ControllerProvider(typename Base::Create create, ProviderOptions options = {})
      : Base({detail::newProviderId(), nullptr}, std::move(create), options) {}
  ControllerProvider(detail::FamilyMember, detail::ProviderKey key, typename Base::Create create,
                     ProviderOptions options)
      : Base(std::move(key), std::move(create), options) {}

  // read() of the handle gives the controller itself, to call its operations.
  ControllerHandle<C> controller() const { return ControllerHandle<C>(*this); }
};

template <class C>
class ControllerProvider<C>::Element : public detail::ProviderElement<ControllerProvider<C>, typename C::State> {
 public:
  using detail::ProviderElement<ControllerProvider<C>, typename C::State>::ProviderElement;

  C& controller() const {
    this->rawValue();  // rethrows when the controller could not be made
    return *controller_;
  }

 protected:
  void build(Ref& ref) override {
    controller_ = this->provider_.create()(ref);
    if (!controller_) throw std::logic_error("A controller provider made no controller.");
    detail::ControllerAccess::attach(*controller_, [weak = this->weak_from_this()] {
      if (auto self = weak.lock()) {
        auto& element = static_cast<Element&>(*self);
        element.publishShared(detail::ControllerAccess::state(*element.controller_));
      }
    });
    this->publishShared(detail::ControllerAccess::state(*controller_));
  }

  void releaseState() override {
    if (!controller_) return;
    detail::ControllerAccess::dispose(*controller_);
    this->core().releaseLater(std::move(controller_));
  }

 private:
  std::shared_ptr<C> controller_;
};

template <class C>
class ControllerHandle {
 public:
  explicit ControllerHandle(ControllerProvider<C> provider) : provider_(std::move(provider)) {}
  const ControllerProvider<C>& provider() const { return provider_; }

 private:
  ControllerProvider<C> provider_;
};

// A settable value: container.read(p.controller()).setState(v).
template <class T>
class StateProvider : public ControllerProvider<ValueController<T>> {
 public:
  explicit StateProvider(std::function<T(Ref&)> initial, ProviderOptions options = {})
      : ControllerProvider<ValueController<T>>(
            [initial = std::move(initial)](Ref& ref) { return std::make_shared<ValueController<T>>(initial(ref)); },
            options) {}
};

template <class T>
class FutureProvider : public ProviderBase<FutureProvider<T>, std::function<QCoro::Task<T>(Ref)>> {
  using Base = ProviderBase<FutureProvider<T>, std::function<QCoro::Task<T>(Ref)>>;

 public:
  using Value = AsyncValue<T>;
  template <class Arg>
  using FamilyCreate = std::function<QCoro::Task<T>(Ref, Arg)>;
  static constexpr bool kCoroutineBody = true;

  class Element;

  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, FutureProvider>)
  explicit FutureProvider(F create, ProviderOptions options = {})
      : Base({detail::newProviderId(), nullptr}, typename Base::Create(std::move(create)), options) {
    static_assert(!detail::takesReference<F>(), "a coroutine body takes Ref (and its argument) by value");
  }
  FutureProvider(detail::FamilyMember, detail::ProviderKey key, typename Base::Create create, ProviderOptions options)
      : Base(std::move(key), std::move(create), options) {}

  Override overrideWithValue(T value) const {
    return this->overrideWith([value](Ref) -> QCoro::Task<T> { co_return value; });
  }
};

template <class T>
class FutureProvider<T>::Element : public detail::ProviderElement<FutureProvider<T>, AsyncValue<T>> {
 public:
  using detail::ProviderElement<FutureProvider<T>, AsyncValue<T>>::ProviderElement;

 protected:
  void build(Ref& ref) override {
    this->publishValue(AsyncValue<T>::loading());
    QCoro::Task<T> task;
    try {
      task = this->provider_.create()(ref);
    } catch (...) {
      this->publishValue(AsyncValue<T>::error(std::current_exception()));
      return;
    }
    settle(std::static_pointer_cast<Element>(this->shared_from_this()), this->generation(), std::move(task));
  }

 private:
  // A result that arrives after the holder was rebuilt or disposed is dropped.
  static QCoro::Task<> settle(std::weak_ptr<Element> weak, quint64 generation, QCoro::Task<T> task) {
    AsyncValue<T> result;
    try {
      result = AsyncValue<T>::data(co_await task);
    } catch (...) {
      result = AsyncValue<T>::error(std::current_exception());
    }
    auto self = weak.lock();
    if (self && !self->isDisposed() && self->generation() == generation) self->publishValue(std::move(result));
  }
};

// Feeds a StreamProvider. Copies are cheap; once the holder is rebuilt or disposed, add() and
// addError() do nothing. UI thread only.
template <class T>
class StreamSink {
 public:
  void add(T value) const {
    if (auto element = live()) element->publishValue(AsyncValue<T>::data(std::move(value)));
  }
  void addError(std::exception_ptr error) const {
    if (auto element = live()) element->publishValue(AsyncValue<T>::error(error));
  }
  bool isActive() const { return live() != nullptr; }

 private:
  template <class>
  friend class StreamProvider;
  using Element = detail::TypedElement<AsyncValue<T>>;
  StreamSink(std::weak_ptr<Element> element, quint64 generation)
      : element_(std::move(element)), generation_(generation) {}
  std::shared_ptr<Element> live() const {
    auto element = element_.lock();
    return element && !element->isDisposed() && element->generation() == generation_ ? element : nullptr;
  }

  std::weak_ptr<Element> element_;
  quint64 generation_ = 0;
};

template <class T>
class StreamProvider : public ProviderBase<StreamProvider<T>, std::function<void(Ref&, StreamSink<T>)>> {
  using Base = ProviderBase<StreamProvider<T>, std::function<void(Ref&, StreamSink<T>)>>;

 public:
  using Value = AsyncValue<T>;
  template <class Arg>
  using FamilyCreate = std::function<void(Ref&, StreamSink<T>, const Arg&)>;

  class Element;

  explicit StreamProvider(typename Base::Create create, ProviderOptions options = {})
      : Base({detail::newProviderId(), nullptr}, std::move(create), options) {}
  StreamProvider(detail::FamilyMember, detail::ProviderKey key, typename Base::Create create, ProviderOptions options)
      : Base(std::move(key), std::move(create), options) {}
};

template <class T>
class StreamProvider<T>::Element : public detail::ProviderElement<StreamProvider<T>, AsyncValue<T>> {
 public:
  using detail::ProviderElement<StreamProvider<T>, AsyncValue<T>>::ProviderElement;

 protected:
  void build(Ref& ref) override {
    this->publishValue(AsyncValue<T>::loading());
    auto self = std::static_pointer_cast<detail::TypedElement<AsyncValue<T>>>(this->shared_from_this());
    try {
      this->provider_.create()(ref, StreamSink<T>(self, this->generation()));
    } catch (...) {
      this->publishValue(AsyncValue<T>::error(std::current_exception()));
    }
  }
};

// Providers keyed by an argument: family(arg) names one holder per distinct argument (by ==).
template <class P, class Arg>
class Family {
  static_assert(detail::hasEquality<Arg>(), "a family argument needs ==");

 public:
  using Create = typename P::template FamilyCreate<Arg>;

  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Family>)
  explicit Family(F create, ProviderOptions options = {})
      : id_(detail::newProviderId()), create_(std::move(create)), options_(options) {
    if constexpr (requires { P::kCoroutineBody; }) {
      static_assert(!detail::takesReference<F>(), "a coroutine body takes Ref and its argument by value");
    }
  }

  P operator()(Arg arg) const {
    detail::ProviderKey key{id_, std::make_shared<const detail::FamilyArg<Arg>>(arg)};
    auto bound = [create = create_, arg = std::move(arg)](auto&&... params) {
      return create(std::forward<decltype(params)>(params)..., arg);
    };
    return P(detail::FamilyMember{}, std::move(key), typename P::Create(std::move(bound)), options_);
  }

 private:
  quint64 id_;
  Create create_;
  ProviderOptions options_;
};

template <class T, class Arg>
using ProviderFamily = Family<Provider<T>, Arg>;
template <class C, class Arg>
using ControllerProviderFamily = Family<ControllerProvider<C>, Arg>;
template <class T, class Arg>
using FutureProviderFamily = Family<FutureProvider<T>, Arg>;
template <class T, class Arg>
using StreamProviderFamily = Family<StreamProvider<T>, Arg>;

}  // namespace tivro
