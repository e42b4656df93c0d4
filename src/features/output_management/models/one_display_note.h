#pragma once
// With one display the controls and an output share it: the output opens behind the controls.
// The operator is told so where an output is assigned or goes live, with the way back.
#include <QString>
#include <optional>

#include "features/output_management/models/output_management_state.h"

namespace tivro {

// The note for `role`'s output, when only one display is found.
std::optional<QString> oneDisplayNote(const OutputManagementState& state, ManagedOutputRole role);

}  // namespace tivro
