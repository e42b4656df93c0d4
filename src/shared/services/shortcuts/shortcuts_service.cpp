#include "shared/services/shortcuts/shortcuts_service.h"

namespace tivro {

ShortcutsService::~ShortcutsService() = default;

std::optional<QString> ShortcutsService::primaryLabelForCommand(const QString&) const { return std::nullopt; }

}  // namespace tivro
