#pragma once
// The messages between the main window and its output windows. Everything travels through the
// window manager's method calls, encoded with the standard codec; the windows share nothing.
#include <QString>
#include <optional>

#include "features/output_management/models/output_management_state.h"
#include "platform/channel/standard_method_codec.h"
#include "platform/engine/window_manager.h"

namespace tivro {

inline const QString kOutputWindowType = QStringLiteral("external-output");
// Main window to output window.
inline const QString kVovazovorReadyMethod = QStringLiteral("vovazovor.ready");
inline const QString kVovazovorConfigureMethod = QStringLiteral("vovazovor.configure");
inline const QString kVovazovorCloseMethod = QStringLiteral("vovazovor.close");
// Output window to main window.
inline const QString kOutputRequestCloseMethod = QStringLiteral("output.requestClose");

// {"type": "external-output", "role": <role name>}, hidden at launch.
WindowConfiguration outputWindowConfiguration(ManagedOutputRole role);

// The output window's answer once it is ready: {"ready": true, "role": <role name>}.
EncodableValue outputWindowReadyReply(ManagedOutputRole role);
// A map whose "ready" is true and whose "role", when present, is the role's name.
bool isOutputWindowReadyReply(const MethodResult& reply, ManagedOutputRole role);

struct OutputCloseRequest {
  ManagedOutputRole role = ManagedOutputRole::audience;
  std::optional<QString> windowId{};

  bool operator==(const OutputCloseRequest&) const = default;
};

// {"role": <role name>, "windowId": <id>}, as an output window asks to be closed.
EncodableValue outputCloseRequestArguments(ManagedOutputRole role, const QString& windowId);
// Only "output.requestClose" with a "role" that is exactly a role name; a "windowId" that is not
// a string counts as none.
std::optional<OutputCloseRequest> outputCloseRequest(const MethodCall& call);
// Honoured only from the role's current window.
bool outputCloseRequestIsFor(const std::optional<QString>& currentWindowId,
                             const std::optional<QString>& requestedWindowId);
EncodableValue outputCloseReply(bool closed);

}  // namespace tivro
