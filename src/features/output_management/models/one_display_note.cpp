/*
 * Builds the hint for a shared screen and names the output by role. Any count but one, zero
 * included, gives no note; a role other than stage reads as "audience".
 */
#include "features/output_management/models/one_display_note.h"

namespace tivro {

std::optional<QString> oneDisplayNote(const OutputManagementState& state, ManagedOutputRole role) {
  if (state.discoveredDisplays.size() != 1) return std::nullopt;
  const QString output = role == ManagedOutputRole::stage ? QStringLiteral("stage") : QStringLiteral("audience");
  return QStringLiteral("One display: the %1 output opens behind the controls and covers them once shown. "
                        "Alt+Tab switches between them; Ctrl+Alt+C brings the controls back.")
      .arg(output);
}

}  // namespace tivro
