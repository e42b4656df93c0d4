#pragma once
// Per role: whether its output is up, the controller of its output window, the error shown for
// it in the output inspector, and whether a recovery is under way.
#include <QString>
#include <map>
#include <optional>
#include <set>

#include "features/output_management/models/output_management_state.h"
#include "platform/engine/window_manager.h"

namespace tivro {

class OutputWindowRegistry {
 public:
  bool isActive(ManagedOutputRole role) const;
  std::optional<WindowController> controllerFor(ManagedOutputRole role) const;
  void setController(ManagedOutputRole role, WindowController controller);
  std::optional<WindowController> removeController(ManagedOutputRole role);
  void markActive(ManagedOutputRole role, bool active);
  void setError(ManagedOutputRole role, const std::optional<QString>& error);
  std::optional<QString> errorFor(ManagedOutputRole role) const;
  // Inactive, no error.
  void clearRoleState(ManagedOutputRole role);
  // True when no recovery of the role was under way.
  bool beginRecovery(ManagedOutputRole role);
  void endRecovery(ManagedOutputRole role);
  bool isRecovering(ManagedOutputRole role) const { return recovering_.contains(role); }

 private:
  std::map<ManagedOutputRole, bool> active_;
  std::map<ManagedOutputRole, WindowController> controllers_;
  std::map<ManagedOutputRole, std::optional<QString>> errors_;
  std::set<ManagedOutputRole> recovering_;
};

}  // namespace tivro
