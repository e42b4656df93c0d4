#include "features/command_palette/model/palette_sources.h"

#include "features/content/state/content_providers.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"

namespace tivro {

AsyncValue<QList<PalettePresentation>> palettePresentationsOf(Ref& ref) {
  const AsyncValue<QList<ContentLibrary>> libraries = ref.watch(tivroLibrariesProvider);
  if (!libraries.hasValue())
    return libraries.hasError() ? AsyncValue<QList<PalettePresentation>>::data({})
                                : AsyncValue<QList<PalettePresentation>>::loading();
  QList<PalettePresentation> out;
  bool loading = false;
  for (const ContentLibrary& library : libraries.valueOr({})) {
    const AsyncValue<QList<ContentPresentation>> presentations = ref.watch(libraryPresentationsProvider(library.id));
    if (presentations.hasValue()) {
      for (const ContentPresentation& presentation : presentations.valueOr({})) out << PalettePresentation{library, presentation};
    } else if (presentations.isLoading()) {
      loading = true;
    }
  }
  if (out.isEmpty() && loading) return AsyncValue<QList<PalettePresentation>>::loading();
  return AsyncValue<QList<PalettePresentation>>::data(out);
}

}  // namespace tivro
