#pragma once
// Commands cannot reach into views, so a view registers a callback under an id (a panel, an
// activity, a modal) and commands call it by id. Each registration gets a token; removing it
// needs the same token, so a rebuilt view that registered anew keeps its entry when the view it
// replaced goes away. The state lists the registered ids in order.
#include "platform/state/state.h"

#include <QList>
#include <map>
#include <optional>
#include <type_traits>

namespace tivro {

template <class Key, class Callback>
class CallbackRegistry : public StateController<QList<Key>> {
 public:
  CallbackRegistry() : StateController<QList<Key>>(QList<Key>()) {}

  // Replaces any earlier entry of the id; the token identifies this registration.
  int registerCallback(const Key& id, Callback callback) {
    const int token = nextToken_++;
    entries_.insert_or_assign(id, Entry{token, std::move(callback)});
    publish();
    return token;
  }
  // Removes the entry only when it is still the one made with `token`.
  void unregisterCallback(const Key& id, int token) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.token != token) return;
    entries_.erase(it);
    publish();
  }
  bool isRegistered(const Key& id) const { return entries_.contains(id); }
  // A copy: calling it may change the registry.
  std::optional<Callback> callbackFor(const Key& id) const {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    if constexpr (std::is_constructible_v<bool, const Callback&>) {
      if (!it->second.callback) return std::nullopt;
    }
    return it->second.callback;
  }

 private:
  struct Entry {
    int token;
    Callback callback;
  };
  void publish() {
    QList<Key> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    this->setState(ids);
  }
  std::map<Key, Entry> entries_;
  int nextToken_ = 1;
};

}  // namespace tivro
