/*
 * Chooses the one reason why media can't be listed or added to: library damage first, then a
 * failed item list, then failed section counts, and an empty result when none applies.
 */
#include "features/media_library/state/media_store_problem.h"

#include "features/media_library/state/media_activity_state.h"
#include "shared/database/library_damage_state.h"

namespace tivro {

ProblemWords mediaReadProblem(const std::exception_ptr& error) {
  return {QStringLiteral("The media list in the library file couldn’t be read, so nothing was changed and nothing "
                         "can be imported. Try again; if it fails again, restart Tivro."),
          exceptionText(error)};
}

const Provider<ProblemWords> mediaStoreProblemProvider(
    [](Ref& ref) -> ProblemWords {
      // Returning here leaves the media providers unwatched while the library is blocked; a change
      // of the block runs the function again.
      if (const std::optional<LibraryWriteBlock> block = ref.watch(libraryDamageProvider)) return {block->reason + u'.', {}};
      const auto items = ref.watch(mediaActivityItemsProvider);  // error() points into it
      if (const AsyncError* error = items.error()) return mediaReadProblem(error->exception);
      const auto counts = ref.watch(mediaActivitySectionCountsProvider);
      if (const AsyncError* error = counts.error()) return mediaReadProblem(error->exception);
      return {};
    },
    {.name = "mediaStoreProblem"});

}  // namespace tivro
