#pragma once
// The handle of one listener on a state holder. Destroying it (or close()) stops the listener;
// an auto-dispose holder goes away with its last subscription.
//
//   ProviderSubscription sub_ = container.listen(presentationRuntimeProvider, [this](const auto& s) { ... });
#include <memory>

namespace tivro {
namespace detail {
class ElementBase;
struct ListenerNode;
}  // namespace detail

class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  ProviderSubscription(ProviderSubscription&& other) noexcept = default;
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept {
    if (this != &other) {
      close();
      source_ = std::move(other.source_);
      node_ = std::move(other.node_);
    }
    return *this;
  }
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription() { close(); }

  void close();
  bool isActive() const;

 private:
  friend class detail::ElementBase;
  ProviderSubscription(std::weak_ptr<detail::ElementBase> source, std::weak_ptr<detail::ListenerNode> node)
      : source_(std::move(source)), node_(std::move(node)) {}

  std::weak_ptr<detail::ElementBase> source_;
  std::weak_ptr<detail::ListenerNode> node_;
};

}  // namespace tivro
