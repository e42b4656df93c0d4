/*
 * Keeps four independent records per role, where a role without an entry reads as inactive,
 * without controller, without error and not recovering. No setter touches another record, so
 * callers must keep them consistent.
 */
#include "features/output_windows/services/output_window_registry.h"

namespace tivro {

bool OutputWindowRegistry::isActive(ManagedOutputRole role) const {
  const auto it = active_.find(role);
  return it != active_.end() && it->second;
}

std::optional<WindowController> OutputWindowRegistry::controllerFor(ManagedOutputRole role) const {
  const auto it = controllers_.find(role);
  if (it == controllers_.end()) return std::nullopt;
  return it->second;
}

void OutputWindowRegistry::setController(ManagedOutputRole role, WindowController controller) {
  controllers_.insert_or_assign(role, std::move(controller));
}

// Hands the controller to the caller and forgets it. It is moved out before the erase, which
// destroys the map's element.
std::optional<WindowController> OutputWindowRegistry::removeController(ManagedOutputRole role) {
  const auto it = controllers_.find(role);
  if (it == controllers_.end()) return std::nullopt;
  WindowController removed = std::move(it->second);
  controllers_.erase(it);
  return removed;
}

void OutputWindowRegistry::markActive(ManagedOutputRole role, bool active) { active_[role] = active; }

void OutputWindowRegistry::setError(ManagedOutputRole role, const std::optional<QString>& error) {
  errors_[role] = error;
}

std::optional<QString> OutputWindowRegistry::errorFor(ManagedOutputRole role) const {
  const auto it = errors_.find(role);
  return it == errors_.end() ? std::nullopt : it->second;
}

// Leaves the controller and any recovery mark in place; those end through removeController and
// endRecovery.
void OutputWindowRegistry::clearRoleState(ManagedOutputRole role) {
  markActive(role, false);
  setError(role, std::nullopt);
}

// The insert succeeds only for the first caller, so a second gets false until endRecovery is
// called.
bool OutputWindowRegistry::beginRecovery(ManagedOutputRole role) { return recovering_.insert(role).second; }

void OutputWindowRegistry::endRecovery(ManagedOutputRole role) { recovering_.erase(role); }

}  // namespace tivro
