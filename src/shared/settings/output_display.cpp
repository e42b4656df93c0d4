#include "shared/settings/output_display.h"

namespace tivro {

QString managedOutputRoleName(ManagedOutputRole role) {
  return role == ManagedOutputRole::stage ? QStringLiteral("stage") : QStringLiteral("audience");
}

std::optional<ManagedOutputRole> managedOutputRoleFromName(const QString& name) {
  if (name == QLatin1String("audience")) return ManagedOutputRole::audience;
  if (name == QLatin1String("stage")) return ManagedOutputRole::stage;
  return std::nullopt;
}

}  // namespace tivro
