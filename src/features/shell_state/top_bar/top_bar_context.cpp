/*
 * Derives the toolbar's data from two selected values, the chosen activity and the presence of
 * preview content, so other state changes do not rebuild it.
 */
#include "features/shell_state/top_bar/top_bar_context.h"

namespace tivro {

const Provider<TivroTopBarContextData> tivroTopBarContextProvider(
    [](Ref& ref) {
      return TivroTopBarContextData{
          .activity = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)),
          .canGoLive = ref.watch(presentationRuntimeProvider.select(
              [](const PresentationRuntimeState& s) { return s.previewContent.has_value(); })),
      };
    },
    {.name = "tivroTopBarContext"});

}  // namespace tivro
