#pragma once
// A controller owns one immutable state value and publishes each new one to the container.
//
//   class BootProgressController : public StateController<BootStep> {
//    public:
//     explicit BootProgressController(Ref ref) : StateController(BootStep::preparing), ref_(ref) {}
//     void advance(BootStep step) { if (step > state()) setState(step); }
//     QCoro::Task<> load() {
//       auto alive = guard();
//       const auto settings = co_await ref_.read(appDatabaseProvider)->generalSettings();
//       if (!alive) co_return;  // disposed while waiting: touch nothing
//       setState(...);
//     }
//    protected:
//     void onDispose() override { saveTimer_.cancel(); }
//    private:
//     Ref ref_;
//     TimerHandle saveTimer_;
//   };
//   inline const auto bootProgressProvider = ControllerProvider<BootProgressController>(
//       [](Ref& ref) { return std::make_shared<BootProgressController>(ref); });
//
// setState() with a value equal to the current one (when the state has ==) publishes nothing.
// When the holder is disposed, onDispose() runs, guard() turns false and setState() does
// nothing; the object itself is destroyed on the next event-loop turn, so a method of it that is
// still running can return safely.
#include "platform/state/detail/equality.h"

#include <concepts>
#include <functional>
#include <memory>

namespace tivro {
namespace detail {
struct ControllerAccess;
}

class ControllerBase {
 public:
  // True while the controller is live; check it after every co_await in its coroutines.
  class Guard {
   public:
    Guard() = default;  // never live
    explicit operator bool() const { return !token_.expired(); }

   private:
    friend class ControllerBase;
    explicit Guard(std::weak_ptr<const int> token) : token_(std::move(token)) {}
    std::weak_ptr<const int> token_;
  };

  virtual ~ControllerBase() = default;
  ControllerBase(const ControllerBase&) = delete;
  ControllerBase& operator=(const ControllerBase&) = delete;

  bool mounted() const { return alive_ != nullptr; }
  Guard guard() const { return Guard(alive_); }

 protected:
  ControllerBase() = default;
  // Cancel timers and work here: the holder has been disposed (or is being rebuilt).
  virtual void onDispose() {}

 private:
  friend struct detail::ControllerAccess;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

template <class S>
class StateController : public ControllerBase {
 public:
  using State = S;

  explicit StateController(S initial) : state_(std::make_shared<const S>(std::move(initial))) {}
  const S& state() const { return *state_; }

 protected:
  void setState(S next) {
    if (!mounted()) return;
    if constexpr (detail::hasEquality<S>()) {
      if (next == *state_) return;
    }
    state_ = std::make_shared<const S>(std::move(next));
    if (publish_) publish_();
  }

 private:
  friend struct detail::ControllerAccess;
  std::shared_ptr<const S> state_;
  std::function<void()> publish_;
};

// The controller of a StateProvider: a settable value.
template <class T>
class ValueController : public StateController<T> {
 public:
  using StateController<T>::StateController;
  using StateController<T>::setState;
};

namespace detail {
struct ControllerAccess {
  template <class S>
  static const std::shared_ptr<const S>& state(const StateController<S>& c) {
    return c.state_;
  }
  template <class S>
  static void attach(StateController<S>& c, std::function<void()> publish) {
    c.publish_ = std::move(publish);
  }
  template <class S>
  static void dispose(StateController<S>& c) {
    c.publish_ = nullptr;
    if (!c.alive_) return;
    c.alive_.reset();
    c.onDispose();
  }
};
}  // namespace detail

}  // namespace tivro
