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

inline const auto tivroTopBarContextProvider = Provider<TivroTopBarContextData>(
    [](Ref& ref) {
      return TivroTopBarContextData{
          .activity = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)),
          .canGoLive = ref.watch(presentationRuntimeProvider.select(
              [](const PresentationRuntimeState& s) { return s.previewContent.has_value(); })),
      };
    },
    {.name = "tivroTopBarContext"});

}  // namespace tivro
