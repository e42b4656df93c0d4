/*
 * Supplies the palette with presentations gathered from the libraries into one list, and with
 * media found by a search for one query. Both functions watch what they read and are wrapped in
 * the providers at the end, so a change in a source leads to a new value.
 */
#include "features/command_palette/model/palette_sources.h"

#include "features/content/state/content_providers.h"
#include "features/production_tools/data/production_content_providers.h"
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
    // Watched for each library, including those still loading, so that a late answer has this list
    // computed again.
    const AsyncValue<QList<ContentPresentation>> presentations = ref.watch(libraryPresentationsProvider(library.id));
    if (presentations.hasValue()) {
      for (const ContentPresentation& presentation : presentations.valueOr({})) out << PalettePresentation{library, presentation};
    } else if (presentations.isLoading()) {
      loading = true;
    }
  }
  // Partial results are shown at once: with 3 entries from one library while another loads, those
  // 3 are returned as data.
  if (out.isEmpty() && loading) return AsyncValue<QList<PalettePresentation>>::loading();
  return AsyncValue<QList<PalettePresentation>>::data(out);
}

// The parameters are taken by value because the coroutine can suspend, and a reference might not
// outlive the caller.
QCoro::Task<QList<MediaItemRecord>> paletteMediaResultsFor(Ref ref, QString query) {
  const QString text = query.trimmed();
  if (text.isEmpty()) co_return QList<MediaItemRecord>{};
  const auto repository = ref.watch(productionContentRepositoryProvider);
  // Audio is left out before the limit, so it never takes the place of a picture or video.
  MediaItemsQuery search{.query = text, .picturesAndVideosOnly = true};
  QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(kPaletteMediaLimit, search);
  QList<MediaItemRecord> items = co_await std::move(reading);
  // The search already asks for pictures and videos only; this holds the rule whatever the
  // repository returns.
  items.removeIf([](const MediaItemRecord& item) { return item.type == MediaItemType::audio; });
  co_return items;
}

const Provider<AsyncValue<QList<PalettePresentation>>> palettePresentationsProvider(
    palettePresentationsOf, {.name = "palettePresentations"});

const FutureProviderFamily<QList<MediaItemRecord>, QString> paletteMediaResultsProvider(
    paletteMediaResultsFor, {.name = "paletteMediaResults", .autoDispose = true});

}  // namespace tivro
