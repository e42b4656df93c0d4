#pragma once
// The capture mode: set while the program is captured for documentation, when the services that
// talk to the outside stay quiet. Nothing in the program creates one; start-up sets none.
#include "platform/state/state.h"

#include <optional>

namespace tivro {

struct CaptureMode {
  bool operator==(const CaptureMode&) const = default;
};

extern const Provider<std::optional<CaptureMode>> captureModeProvider;

}  // namespace tivro
