#pragma once
// What a provider's body (and the controller it makes) uses to reach other holders.
//
//   inline const auto sqlContentRepositoryProvider = Provider<std::shared_ptr<SqlContentRepository>>(
//       [](Ref& ref) {
//         auto db = ref.watch(appDatabaseProvider);                 // rebuilt when it changes
//         auto scope = ref.watch(currentWorkspaceScopeProvider.select(&WorkspaceScope::workspaceId));
//         ref.listen(librarySessionKeyProvider, [](const QString* previous, const QString& key) {});
//         ref.onDispose([] { /* close what this build opened */ });
//         return std::make_shared<SqlContentRepository>(db, scope);
//       });
//
// watch() is for the body only, while it builds; read() and listen() work at any time while the
// Ref is mounted. A Ref is a small handle: controllers keep a copy. Once its holder is rebuilt or
// disposed it is unmounted, and using it throws std::logic_error (check mounted()).
// Coroutine bodies take Ref by value; so must their family arguments.
#include "platform/state/detail/graph.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace tivro {

template <class P, class F>
class Selection;
template <class C>
class ControllerHandle;

struct ListenOptions {
  bool fireImmediately = false;  // call the listener at once with the current value
};

namespace detail {

template <class P>
concept ProviderLike = requires(const P& p, ContainerCore& core) {
  typename P::Value;
  typename P::Element;
  { p.key() } -> std::convertible_to<const ProviderKey&>;
  p.makeElement(core);
};

template <ProviderLike P>
std::shared_ptr<typename P::Element> obtain(ContainerCore& core, const P& provider) {
  return std::static_pointer_cast<typename P::Element>(
      core.obtain(provider.key(), [&provider](ContainerCore& c) { return provider.makeElement(c); }));
}

// Listeners take (const V& next) or (const V* previous, const V& next); previous is nullptr when
// there was no value before.
template <class V, class F>
void callListener(F& listener, const V* previous, const V& next) {
  if constexpr (std::is_invocable_v<F&, const V*, const V&>) {
    listener(previous, next);
  } else {
    static_assert(std::is_invocable_v<F&, const V&>, "a listener takes (const V&) or (const V*, const V&)");
    listener(next);
  }
}

template <ProviderLike P, class F>
ProviderSubscription listen(ContainerCore& core, const P& provider, F listener, ListenOptions options) {
  using V = typename P::Value;
  auto element = obtain(core, provider);
  if (options.fireImmediately && element->hasValue()) callListener<V>(listener, nullptr, element->value());
  auto node = std::make_shared<ListenerNode>();
  node->onChange = [listener = std::move(listener)](const void* previous, const void* next) mutable {
    callListener<V>(listener, static_cast<const V*>(previous), *static_cast<const V*>(next));
  };
  return element->addListener(std::move(node));
}

template <class P, class F, class L>
ProviderSubscription listen(ContainerCore& core, const Selection<P, F>& selection, L listener, ListenOptions options) {
  using R = typename Selection<P, F>::Value;
  auto element = obtain(core, selection.provider());
  std::optional<R> last;
  if (element->hasValue()) last = selection.apply(element->value());
  if (options.fireImmediately && last) callListener<R>(listener, nullptr, *last);
  auto node = std::make_shared<ListenerNode>();
  node->onChange = [selection, listener = std::move(listener), last = std::move(last)](const void*,
                                                                                       const void* next) mutable {
    R now = selection.apply(*static_cast<const typename P::Value*>(next));
    if (last && *last == now) return;
    std::optional<R> previous = std::exchange(last, std::move(now));
    callListener<R>(listener, previous ? &*previous : nullptr, *last);
  };
  return element->addListener(std::move(node));
}

}  // namespace detail

class Ref {
 public:
  bool mounted() const {
    auto element = element_.lock();
    return element && !element->isDisposed() && element->generation() == generation_;
  }

  template <detail::ProviderLike P>
  typename P::Value watch(const P& provider) const {
    auto self = building();
    auto source = detail::obtain(self->core(), provider);
    self->addDependency(*source, [weak = std::weak_ptr(self)](detail::ElementBase&) {
      if (auto dependent = weak.lock()) dependent->markDirty();
    });
    return source->value();
  }

  // Rebuilds this holder only when the selected part changes.
  template <class P, class F>
  typename Selection<P, F>::Value watch(const Selection<P, F>& selection) const {
    using R = typename Selection<P, F>::Value;
    auto self = building();
    auto source = detail::obtain(self->core(), selection.provider());
    auto seen = std::make_shared<std::optional<R>>();
    if (source->hasValue()) *seen = selection.apply(source->value());
    self->addDependency(*source, [weak = std::weak_ptr(self), selection, seen](detail::ElementBase& changed) {
      auto dependent = weak.lock();
      if (!dependent) return;
      auto& typed = static_cast<typename P::Element&>(changed);
      if (typed.hasValue() && *seen && **seen == selection.apply(typed.value())) return;
      dependent->markDirty();
    });
    if (!*seen) source->value();  // rethrows the source's error
    return **seen;
  }

  template <detail::ProviderLike P>
  typename P::Value read(const P& provider) const {
    auto self = live();
    auto source = detail::obtain(self->core(), provider);
    self->core().scheduleDisposeCheck(source);
    return source->value();
  }

  template <class P, class F>
  typename Selection<P, F>::Value read(const Selection<P, F>& selection) const {
    return selection.apply(read(selection.provider()));
  }

  template <class C>
  C& read(const ControllerHandle<C>& handle) const {
    auto self = live();
    auto source = detail::obtain(self->core(), handle.provider());
    self->core().scheduleDisposeCheck(source);
    return source->controller();
  }

  // The subscription lasts until this holder is rebuilt or disposed.
  template <class W, class F>
  void listen(const W& watched, F listener, ListenOptions options = {}) const {
    auto self = live();
    self->addSubscription(detail::listen(self->core(), watched, std::move(listener), options));
  }

  // Runs when this build ends: the holder is rebuilt or disposed.
  void onDispose(std::function<void()> disposer) const { live()->addDisposer(std::move(disposer)); }

 private:
  friend class detail::ElementBase;
  Ref(std::weak_ptr<detail::ElementBase> element, quint64 generation)
      : element_(std::move(element)), generation_(generation) {}

  std::shared_ptr<detail::ElementBase> live() const {
    auto element = element_.lock();
    if (!element || element->isDisposed() || element->generation() != generation_) {
      throw std::logic_error("A provider's Ref was used after the provider was rebuilt or disposed.");
    }
    return element;
  }

  std::shared_ptr<detail::ElementBase> building() const {
    auto element = live();
    if (!element->isBuilding()) {
      throw std::logic_error("Ref::watch is only allowed while the provider builds; use read or listen.");
    }
    return element;
  }

  std::weak_ptr<detail::ElementBase> element_;
  quint64 generation_;
};

}  // namespace tivro
