#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

#include "platform/state/state.h"

namespace tivro {

// The workspace id, "#" and the library content generation number.
QString librarySessionKey(const QString& workspaceId, qint64 contentGeneration);

// The open library's session key: none until the library registry has loaded, then a new value
// whenever the library is switched or its whole content replaced. Holders that must start over
// for another library watch or listen to it. The library registry sets it.
inline const auto librarySessionKeyProvider = StateProvider<std::optional<QString>>(
    [](Ref&) { return std::optional<QString>(); }, {.name = "librarySessionKey"});

}  // namespace tivro
