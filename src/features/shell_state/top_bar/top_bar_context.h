#pragma once
// What the main toolbar needs: the tab to mark and whether Go Live is enabled.
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "platform/state/state.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {

struct TivroTopBarContextData {
  ActivityId activity = ActivityId::tivro;
  bool canGoLive = false;  // a preview is staged

  bool operator==(const TivroTopBarContextData&) const = default;
};

extern const Provider<TivroTopBarContextData> tivroTopBarContextProvider;

}  // namespace tivro
