/*
 * Turns the caller's override list into the key and factory pairs that the core takes, and ties
 * the core's lifetime to the container.
 */
#include "platform/state/provider_container.h"

namespace tivro {

namespace {
std::vector<std::pair<detail::ProviderKey, detail::ElementFactory>> toFactories(std::vector<Override> overrides) {
  std::vector<std::pair<detail::ProviderKey, detail::ElementFactory>> factories;
  factories.reserve(overrides.size());
  // Duplicate keys pass through in the caller's order.
  for (auto& o : overrides) factories.emplace_back(std::move(o.key), std::move(o.make));
  return factories;
}
}  // namespace

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : core_(std::make_unique<detail::ContainerCore>(toFactories(std::move(overrides)))) {}

ProviderContainer::~ProviderContainer() = default;

}  // namespace tivro
