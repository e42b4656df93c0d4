#pragma once
// The value of an asynchronous or stream holder: loading, data, or an error.
//
//   const AsyncValue<SlideDeck> deck = ref.watch(slideDeckProvider(deckId));
//   if (deck.isLoading()) ...;
//   const QList<Media> media = ref.watch(managedMediaProvider).valueOr({});
//   deck.when([](const SlideDeck& d) { ... }, [] { /* loading */ }, [](const AsyncError& e) { e.message; });
#include "platform/async/errors.h"
#include "platform/state/detail/equality.h"

#include <QString>
#include <concepts>
#include <exception>
#include <variant>

namespace tivro {

struct AsyncError {
  std::exception_ptr exception;
  QString message;  // the exception's text, for error cards and logs

  static AsyncError from(std::exception_ptr error) { return {error, exceptionText(error)}; }
  void rethrow() const { std::rethrow_exception(exception); }
  bool operator==(const AsyncError& other) const { return exception == other.exception; }
};

template <class T>
class AsyncValue {
 public:
  AsyncValue() = default;  // loading
  static AsyncValue loading() { return {}; }
  static AsyncValue data(T value) { return AsyncValue(std::in_place_index<1>, std::move(value)); }
  static AsyncValue error(std::exception_ptr error) {
    return AsyncValue(std::in_place_index<2>, AsyncError::from(error));
  }

  bool isLoading() const { return state_.index() == 0; }
  bool hasValue() const { return state_.index() == 1; }
  bool hasError() const { return state_.index() == 2; }

  // The data, or nullptr while loading or failed.
  const T* value() const { return std::get_if<1>(&state_); }
  T valueOr(T fallback) const { return hasValue() ? std::get<1>(state_) : std::move(fallback); }
  // The error, or nullptr.
  const AsyncError* error() const { return std::get_if<2>(&state_); }

  template <class OnData, class OnLoading, class OnError>
  auto when(OnData&& onData, OnLoading&& onLoading, OnError&& onError) const {
    if (const T* v = value()) return onData(*v);
    if (const AsyncError* e = error()) return onError(*e);
    return onLoading();
  }

  bool operator==(const AsyncValue& other) const
    requires(detail::hasEquality<T>())
  {
    return state_ == other.state_;
  }

 private:
  template <std::size_t I, class V>
  AsyncValue(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}

  std::variant<std::monostate, T, AsyncError> state_;
};

}  // namespace tivro
