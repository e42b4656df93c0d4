#pragma once
// A stream of events to any number of listeners. Each listener stays until its subscription is
// cancelled or destroyed; listeners added or removed during a send take effect from the next.
//
//   Broadcast<AccountEvent> events_;
//   BroadcastSubscription sub = events_.listen([](AccountEvent e) { ... });
//   events_.send(AccountEvent::signedIn);
//
// UI thread only.
#include <functional>
#include <map>
#include <memory>

namespace tivro {

class BroadcastSubscription {
 public:
  BroadcastSubscription() = default;
  explicit BroadcastSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  BroadcastSubscription(BroadcastSubscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  BroadcastSubscription& operator=(BroadcastSubscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  ~BroadcastSubscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, {})) c();
  }

 private:
  std::function<void()> cancel_;
};

template <class T>
class Broadcast {
 public:
  [[nodiscard]] BroadcastSubscription listen(std::function<void(const T&)> listener) {
    const unsigned long long id = ++listeners_->next;
    listeners_->byId.emplace(id, std::move(listener));
    return BroadcastSubscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
      if (auto l = weak.lock()) l->byId.erase(id);
    });
  }

  void send(const T& event) {
    const auto snapshot = listeners_->byId;
    for (const auto& [id, listener] : snapshot)
      if (listeners_->byId.contains(id)) listener(event);
  }

 private:
  struct Listeners {
    unsigned long long next = 0;
    std::map<unsigned long long, std::function<void(const T&)>> byId;
  };
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace tivro
