#pragma once
// An asynchronous source together with the last data it gave: views keep showing that data
// while the source reloads or after it fails.
//
//   inline const auto heldDeckProvider = heldAsyncProvider(activeSlideDeckProvider, "heldDeck");
//   const HeldAsync<std::optional<SlideDeck>> deck = ref.watch(heldDeckProvider);
//   if (const auto* held = deck.data()) ...;
#include "platform/state/state.h"

#include <optional>

namespace tivro {

template <class T>
struct HeldAsync {
  AsyncValue<T> current{};   // as the source gives it now
  std::optional<T> latest{};  // the last data it gave, also while it reloads or after it failed

  // The current data, else the last data; nullptr when there never was any.
  const T* data() const { return current.value() ? current.value() : latest ? &*latest : nullptr; }
  bool isLoading() const { return current.isLoading(); }
  const AsyncError* error() const { return current.error(); }

  bool operator==(const HeldAsync&) const = default;
};

template <class T>
class HeldAsyncController : public StateController<HeldAsync<T>> {
 public:
  HeldAsyncController() : StateController<HeldAsync<T>>({}) {}
  void follow(const AsyncValue<T>& next) {
    HeldAsync<T> held{next, this->state().latest};
    if (const T* value = next.value()) held.latest = *value;
    this->setState(std::move(held));
  }
};

// One holder per source, following it for the life of the container.
template <class Source>
auto heldAsyncProvider(Source source, const char* name) {
  using T = std::remove_cvref_t<decltype(*std::declval<typename Source::Value>().value())>;
  return ControllerProvider<HeldAsyncController<T>>(
      [source](Ref& ref) {
        auto controller = std::make_shared<HeldAsyncController<T>>();
        ref.listen(
            source,
            [weak = std::weak_ptr(controller)](const AsyncValue<T>& next) {
              if (auto held = weak.lock()) held->follow(next);
            },
            {.fireImmediately = true});
        return controller;
      },
      {.name = name});
}

}  // namespace tivro
