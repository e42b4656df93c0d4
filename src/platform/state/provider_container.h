#pragma once
// The state container: one per window (engine instance), holding that window's state holders.
//
//   ProviderContainer container({appDatabaseProvider.overrideWithValue(db)});
//   const AppLayoutState layout = container.read(appLayoutProvider);
//   container.read(appLayoutProvider.controller()).toggleSideBar();
//   ProviderSubscription sub = container.listen(
//       appLayoutProvider.select(&AppLayoutState::zoomLevel),
//       [](const double* previous, const double& zoom) { ... });
//   container.invalidate(recentMediaProvider);  // e.g. a retry action
//
// Holders are created on first use and live as long as the container, except auto-dispose ones,
// which go on the next event-loop turn after their last listener (or a mere read) lets go.
// Changes propagate synchronously: when a holder changes, every holder that watches it is
// rebuilt (sources before dependents, each once), and then the listeners run, in the order of
// the changes. Destroying the container disposes every holder, dependents first.
//
// Thread affinity: the thread that creates it (the UI thread); not thread-safe.
#include "platform/state/providers.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace tivro {

class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <detail::ProviderLike P>
  typename P::Value read(const P& provider) {
    auto element = detail::obtain(*core_, provider);
    core_->scheduleDisposeCheck(element);
    return element->value();
  }

  template <class P, class F>
  typename Selection<P, F>::Value read(const Selection<P, F>& selection) {
    return selection.apply(read(selection.provider()));
  }

  // The controller, to call its operations. Do not keep the reference across event-loop turns.
  template <class C>
  C& read(const ControllerHandle<C>& handle) {
    auto element = detail::obtain(*core_, handle.provider());
    core_->scheduleDisposeCheck(element);
    return element->controller();
  }

  // The listener takes (const V& next) or (const V* previous, const V& next).
  template <class W, class F>
  [[nodiscard]] ProviderSubscription listen(const W& watched, F listener, ListenOptions options = {}) {
    return detail::listen(*core_, watched, std::move(listener), options);
  }

  // Whether the holder exists now (it has been used and not disposed).
  template <detail::ProviderLike P>
  bool exists(const P& provider) const {
    return core_->find(provider.key()) != nullptr;
  }

  // Rebuilds the holder now, if it exists; its dependents follow.
  template <detail::ProviderLike P>
  void invalidate(const P& provider) {
    core_->invalidate(provider.key());
  }

 private:
  std::unique_ptr<detail::ContainerCore> core_;
};

}  // namespace tivro
