/*
 * Turns workflow state, library reads and stage settings into what the sidebar draws. The plain
 * functions work on their arguments, while the providers watch the sources and pass the values on,
 * as za4UpNextProvider does with upNextLabel(). sidebarCurrentIndex() picks the current row for
 * both the item statuses and the up-next text, so the two follow one rule. In the counts, none
 * means unknown and is kept apart from 0. presentationCountsUnknown() withholds the presentation
 * counts after damage or a failed read, while the media, audio and stage layout counts go their
 * own way.
 */
#include "features/library_sidebar/model/library_sidebar_model.h"

#include "features/output_management/state/anything_on_air_provider.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "shared/database/library_damage_state.h"
#include "shared/utils/error_words.h"

#include <algorithm>

namespace tivro {

const QList<Za4LibraryIcon>& za4LibraryIcons() {
  // Built on the first call and then shared by reference; the name check, the glyph lookup and the
  // icon grid read this same list, so an icon added here reaches them together.
  static const QList<Za4LibraryIcon> icons = {
      {"library", 0xE065}, {"music", 0xE077},     {"song", 0xE078},     {"bible", 0xE01D},  {"book", 0xE01C},
      {"notes", 0xE07B},   {"announcement", 0xE06F}, {"event", 0xE020}, {"image", 0xE057},  {"photos", 0xE003},
      {"video", 0xE0B5},   {"film", 0xE04B},      {"slideshow", 0xE086}, {"document", 0xE046}, {"folder", 0xE04F},
      {"people", 0xE0B2},  {"person", 0xE0AF},    {"chat", 0xE01E},     {"clock", 0xE02D},  {"timer", 0xE0AB},
      {"tv", 0xE0AD},      {"magic", 0xE06D},     {"palette", 0xE07C},  {"rocket", 0xE08F},
  };
  return icons;
}

bool isLibraryIconName(const QString& name) {
  const auto& icons = za4LibraryIcons();
  // The comparison is exact and case-sensitive: "music" is in the set, "Music" is not.
  return std::any_of(icons.begin(), icons.end(), [&](const Za4LibraryIcon& icon) { return icon.name == name; });
}

TivroGlyph libraryIconGlyph(const std::optional<QString>& iconName) {
  if (iconName)
    for (const Za4LibraryIcon& icon : za4LibraryIcons())
      if (icon.name == *iconName) return icon.glyph;
  return TivroIcons::library;
}

const QList<SidebarCategoryRow>& sidebarCategoryRows() {
  using G = SidebarCategoryGroup;
  static const QList<SidebarCategoryRow> rows = {
      {LibraryCategory::all, TivroIcons::grid, G::browse, QStringLiteral("All items")},
      {LibraryCategory::recent, TivroIcons::history, G::browse, QStringLiteral("Recent")},
      {LibraryCategory::songs, TivroIcons::audio, G::browse, QStringLiteral("Songs")},
      {LibraryCategory::scripture, TivroIcons::bible, G::browse, QStringLiteral("Scripture")},
      {LibraryCategory::announcements, TivroIcons::announcement, G::browse, QStringLiteral("Announcements")},
      {LibraryCategory::presentations, TivroIcons::slideshow, G::browse, QStringLiteral("Presentations")},
      {LibraryCategory::media, TivroIcons::media, G::goTo, QStringLiteral("Media")},
      {LibraryCategory::props, TivroIcons::props, G::goTo, QStringLiteral("Props")},
      {LibraryCategory::stageLayouts, TivroIcons::stage, G::goTo, QStringLiteral("Stage layouts")},
      {LibraryCategory::audio, TivroIcons::audio, G::goTo, QStringLiteral("Audio")},
  };
  return rows;
}

TivroGlyph presentationTypeIcon(std::optional<PresentationType> type) {
  if (!type) return TivroIcons::slideshow;
  // There is no default case, so a compiler that checks enum switches can point out a type added
  // later. Until it gets a case, such a type shows the slideshow glyph.
  switch (*type) {
    case PresentationType::song:
    case PresentationType::lyrics: return TivroIcons::song;
    case PresentationType::scripture: return TivroIcons::book;
    case PresentationType::announcement: return TivroIcons::announcement;
    case PresentationType::countdown: return TivroIcons::timer;
    case PresentationType::media: return TivroIcons::media;
    case PresentationType::presentation: break;
  }
  return TivroIcons::slideshow;
}

// Follows the same grouping as presentationTypeIcon() for songs and lyrics, but a countdown, which
// has its own glyph, shares gray with plain presentations and items without a type.
quint32 presentationTypeColor(std::optional<PresentationType> type, const Za4GroupColors& colors) {
  if (!type) return colors.gray;
  switch (*type) {
    case PresentationType::song:
    case PresentationType::lyrics: return colors.blue;
    case PresentationType::scripture: return colors.purple;
    case PresentationType::announcement: return colors.yellow;
    case PresentationType::media: return colors.teal;
    case PresentationType::countdown:
    case PresentationType::presentation: break;
  }
  return colors.gray;
}

bool sidebarMatches(const QString& text, const QString& query) {
  // Outer spaces and case in the query don't matter, so " GRACE " finds "Amazing Grace". A blank
  // query matches any text, which leaves an unfiltered list whole.
  const QString q = query.trimmed().toLower();
  return q.isEmpty() || text.toLower().contains(q);
}

// The active entry's id wins over the isCurrent flags. The flags decide when there is no id or
// when no item carries it, and -1 means that neither found a row.
int sidebarCurrentIndex(const QList<TivroSidebarUpcomingItemData>& items, const std::optional<QString>& activeEntryId) {
  if (activeEntryId)
    for (int i = 0; i < items.size(); ++i)
      if (items[i].id == *activeEntryId) return i;
  for (int i = 0; i < items.size(); ++i)
    if (items[i].isCurrent) return i;
  return -1;
}

QList<Za4TreeItemStatus> sidebarItemStatuses(const QList<TivroSidebarUpcomingItemData>& items,
                                             const std::optional<QString>& activeEntryId, bool onAir) {
  // Starts with one "none" per item, so the result lines up with items by index even when no row
  // is current.
  QList<Za4TreeItemStatus> statuses(items.size(), Za4TreeItemStatus::none);
  const int k = sidebarCurrentIndex(items, activeEntryId);
  if (k < 0) return statuses;
  statuses[k] = onAir ? Za4TreeItemStatus::live : Za4TreeItemStatus::current;
  // With three playlist items and k = 1 on air, the result is none, live, next. The bounds test
  // comes first because k may be the last row, and a following item from another kind of
  // collection stays unmarked.
  if (k + 1 < items.size() && items[k + 1].collectionKind == WorkflowCollectionKind::playlist)
    statuses[k + 1] = Za4TreeItemStatus::next;
  return statuses;
}

bool isPlaylistHeaderItem(const TivroSidebarUpcomingItemData& item) {
  return item.playlistEntry && item.playlistEntry->entry.entryType == PlaylistEntryType::header;
}

std::optional<QString> upNextLabel(const QList<TivroSidebarUpcomingItemData>& items,
                                   const std::optional<QString>& activeEntryId, bool isPlaylist) {
  if (!isPlaylist) return std::nullopt;
  // Headers are taken out before the current row is looked up, so the label names a real entry.
  // For header, A, header, B with A active, rest is A, B, k is 0 and the label is B's title.
  QList<TivroSidebarUpcomingItemData> rest;
  for (const auto& item : items)
    if (!isPlaylistHeaderItem(item)) rest << item;
  if (rest.isEmpty()) return QStringLiteral("Nothing, playlist is empty");
  const int k = sidebarCurrentIndex(rest, activeEntryId);
  // Nothing is current yet, so the first entry is the one that comes next.
  if (k < 0) return rest.first().title;
  // This test must come before the last return, which reads rest[k + 1] and would run past the
  // end.
  if (k == rest.size() - 1) return QStringLiteral("End of playlist");
  return rest[k + 1].title;
}

// Takes the first library in list order whose id is "library_default" or begins with
// "library_default_". Without such an id the first library stands in, and an empty list gives
// none.
std::optional<ContentLibrary> defaultLibraryOf(const QList<ContentLibrary>& libraries) {
  for (const ContentLibrary& library : libraries)
    if (library.id == QLatin1String("library_default") || library.id.startsWith(QLatin1String("library_default_")))
      return library;
  if (libraries.isEmpty()) return std::nullopt;
  return libraries.first();
}

// Returns the new order with the default folder kept in front. With default D and ids D, A, B, C,
// dragging A onto C gives D, B, C, A, and dragging C onto A gives D, C, A, B: a folder lands
// behind its target when moved down and before it when moved up.
QStringList reorderedFolderIds(const QStringList& ids, const std::optional<QString>& defaultId,
                               const QString& draggedId, const QString& targetId) {
  QStringList rest;
  // The default folder is left out along with the dragged one, so positions count the movable
  // folders; it is put back in front at the end.
  for (const QString& id : ids)
    if (id != draggedId && (!defaultId || id != *defaultId)) rest << id;
  // Both positions come from the original list, since rest no longer holds the dragged id and
  // couldn't tell the direction of the move.
  const qsizetype a = ids.indexOf(draggedId);
  const qsizetype b = ids.indexOf(targetId);
  qsizetype at = 0;
  // A drop on the default folder keeps at = 0, the first place behind it. Otherwise, for A dragged
  // onto C above, rest is B, C, so at is 1 + 1 = 2.
  if (!defaultId || targetId != *defaultId) at = rest.indexOf(targetId) + (a < b ? 1 : 0);
  // A target that is not in the list gives -1, which the clamp turns into 0, so the insert stays
  // within rest.
  rest.insert(std::clamp<qsizetype>(at, 0, rest.size()), draggedId);
  if (defaultId) rest.prepend(*defaultId);
  return rest;
}

SidebarCategoryCounts sidebarCategoryCounts(const std::optional<PresentationTypeCounts>& typeCounts,
                                            std::optional<qint64> mediaCount, std::optional<qint64> stageLayoutCount,
                                            std::optional<qint64> audioCount) {
  SidebarCategoryCounts counts;
  for (LibraryCategory category : LibraryCategory::values()) {
    std::optional<qint64> count;
    switch (category.value()) {
      case LibraryCategory::media: count = mediaCount; break;
      // Props and recent have no count source here, so their entries stay none.
      case LibraryCategory::props:
      case LibraryCategory::recent: break;
      case LibraryCategory::stageLayouts: count = stageLayoutCount; break;
      case LibraryCategory::audio: count = audioCount; break;
      default:
        // Without typeCounts the count stays none instead of showing a false 0.
        if (typeCounts) {
          qint64 sum = 0;
          // A type missing from typeCounts adds 0, so a category of two types with 3 items of one
          // and no entry for the other counts 3. A category without types sums to 0.
          for (PresentationType type : category.presentationTypes().value_or(PresentationTypeSet{}))
            sum += typeCounts->value(type, 0);
          count = sum;
        }
    }
    // Inserted even when the count is none, so the map holds an entry for each category that was
    // walked.
    counts.insert(category.value(), count);
  }
  return counts;
}

namespace {

// The layouts of the library being edited, else of the saved one; none until they have loaded
// (or when they couldn't be read: the defaults are not their count).
std::optional<qint64> stageLayoutCountOf(const StageDisplaySettingsState& stage) {
  if (!stage.load.isLoaded()) return std::nullopt;
  return qint64(stage.layouts().layouts.size());
}

// The presentations can't be counted from what was read: the library was found damaged, or the
// presentations the sidebar shows could not be read (a count kept from before would read as
// theirs, also after a Retry that fails again).
bool presentationCountsUnknown(Ref& ref) {
  // The select narrows the watch to one bool: a write block without damage doesn't hide the
  // counts.
  if (ref.watch(libraryDamageProvider.select(
          [](const std::optional<LibraryWriteBlock>& block) { return block && block->damage.has_value(); })))
    return true;
  const auto collection = ref.watch(za4SidebarActiveCollectionProvider);
  // With no collection open there is no presentation list that could have failed.
  if (!collection) return false;
  const std::optional<LibraryCategory> category =
      collection->kind == WorkflowCollectionKind::category ? LibraryCategory::fromId(collection->id) : std::nullopt;
  // A library shows presentations, and so does a category with presentation types other than
  // Recent. A failed read of a playlist or of Recent therefore leaves the counts standing.
  const bool presentations = collection->kind == WorkflowCollectionKind::library ||
                             (category && category->presentationTypes() &&
                              *category != LibraryCategory(LibraryCategory::recent));
  // The items are watched only when they are presentations, since && stops before the watch
  // otherwise.
  return presentations &&
         ref.watch(tivroSidebarUpcomingItemsProvider.select([](const AsyncValue<QList<TivroSidebarUpcomingItemData>>& items) {
           return items.error() != nullptr;
         }));
}

}  // namespace

// Tells whether the live slide belongs to the open deck: being live is not enough, as the operator
// may have opened another item while the first stays on air.
bool openItemOnAirOf(Ref& ref) {
  const auto live = ref.watch(shownRuntimeProvider.select(&PresentationRuntimeState::liveSlideId));
  if (!live) return false;
  const auto deck = ref.watch(activeSlideDeckProvider);
  const auto* held = deck.value();
  // The first test covers a deck that has no value to read, the second a value that holds no deck;
  // both must pass before the slides are reached.
  if (!held || !*held) return false;
  const auto& slides = (*held)->slides;
  return std::any_of(slides.begin(), slides.end(), [&](const Slide& s) { return s.id == *live; });
}

const Provider<std::optional<WorkflowCollectionRef>> za4SidebarActiveCollectionProvider(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activeCollection)); },
    {.name = "za4SidebarActiveCollection"});

const Provider<std::optional<QString>> za4ActivePlaylistEntryIdProvider(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePlaylistEntryId)); },
    {.name = "za4ActivePlaylistEntryId"});

const Provider<std::optional<LibraryPresentationCounts>> za4FolderCountsProvider(
    [](Ref& ref) -> std::optional<LibraryPresentationCounts> {
      // Counts already read are held back too while presentationCountsUnknown() is true, so the
      // folders don't show stale numbers.
      if (!ref.watch(appDatabaseProvider) || presentationCountsUnknown(ref)) return std::nullopt;
      const auto counts = ref.watch(libraryPresentationCountsProvider);
      if (const auto* value = counts.value()) return *value;
      return std::nullopt;
    },
    {.name = "za4FolderCounts"});

const Provider<SidebarCategoryCounts> za4LibraryCategoryCountsProvider(
    [](Ref& ref) {
      std::optional<PresentationTypeCounts> typeCounts;
      // This condition guards the type counts alone. Media, audio and stage layouts have their own
      // sources and can still show numbers when the presentations can't be counted.
      if (ref.watch(appDatabaseProvider) && !presentationCountsUnknown(ref)) {
        const auto counts = ref.watch(presentationTypeCountsProvider);  // value() points into it
        if (const auto* value = counts.value()) typeCounts = *value;
      }
      std::optional<qint64> mediaCount;
      if (ref.watch(appDatabaseProvider)) {
        const auto media = ref.watch(mediaActivitySectionCountsProvider);
        if (const auto* value = media.value()) mediaCount = value->total;
      }
      std::optional<qint64> audioCount;
      if (ref.watch(appDatabaseProvider)) {
        const auto audio = ref.watch(audioLibraryItemsProvider);
        if (const auto* value = audio.value()) audioCount = value->size();
      }
      std::optional<qint64> stageLayoutCount;
      // The settings are reduced to their count inside the select, so the provider depends on that
      // number and not on the rest of the stage state.
      if (ref.watch(appDatabaseProvider)) stageLayoutCount = ref.watch(stageDisplaySettingsProvider.select(&stageLayoutCountOf));
      return sidebarCategoryCounts(typeCounts, mediaCount, stageLayoutCount, audioCount);
    },
    {.name = "za4LibraryCategoryCounts"});

const Provider<SidebarCategoryProblems> za4LibraryCategoryProblemsProvider(
    [](Ref& ref) {
      SidebarCategoryProblems problems;
      // Without a database there is no list that could have failed, so the map is empty, not
      // filled with errors.
      if (!ref.watch(appDatabaseProvider)) return problems;
      const auto media = ref.watch(mediaActivitySectionCountsProvider);  // error() points into it
      // The sources are tested one by one and not as alternatives, so several categories can carry
      // a notice at once.
      if (const AsyncError* error = media.error())
        problems.insert(LibraryCategory::media, errorInWords(error->exception, QStringLiteral("The media could not be read.")));
      const auto audio = ref.watch(audioLibraryItemsProvider);
      if (const AsyncError* error = audio.error())
        problems.insert(LibraryCategory::audio, errorInWords(error->exception, QStringLiteral("The audio could not be read.")));
      // The defaults shown over unreadable layouts are not the operator's: no count, a notice.
      if (ref.watch(stageDisplaySettingsProvider.select([](const StageDisplaySettingsState& s) { return s.load.hasProblem(); })))
        problems.insert(LibraryCategory::stageLayouts,
                        QStringLiteral("The stage layouts could not be read. They are kept as they are."));
      return problems;
    },
    {.name = "za4LibraryCategoryProblems"});

const Provider<bool> za4OpenItemOnAirProvider(openItemOnAirOf, {.name = "za4OpenItemOnAir"});

const Provider<std::optional<QString>> za4UpNextProvider(
    [](Ref& ref) {
      const auto collection = ref.watch(za4SidebarActiveCollectionProvider);
      // Other kinds of collection have no running order, so upNextLabel() gets false for them and
      // returns none.
      const bool isPlaylist = collection && collection->kind == WorkflowCollectionKind::playlist;
      const auto items = ref.watch(tivroSidebarUpcomingItemsProvider).valueOr({});
      return upNextLabel(items, ref.watch(za4ActivePlaylistEntryIdProvider), isPlaylist);
    },
    {.name = "za4UpNext"});

const FutureProviderFamily<QSet<QString>, QString> presentationTextSearchProvider(
    [](Ref ref, QString text) -> QCoro::Task<QSet<QString>> {
      // The length is measured without outer spaces, so " a " counts as one character and gives an
      // empty set before the repository is reached.
      if (text.trimmed().size() < 2 || !ref.watch(appDatabaseProvider)) co_return QSet<QString>{};
      // Held as a local of the coroutine, so the handle lasts until the search has been awaited.
      auto repo = ref.watch(presentationsRepositoryProvider);
      auto searching = repo->searchPresentationIdsByText(text);
      QSet<QString> ids = co_await std::move(searching);
      co_return ids;
    },
    {.name = "presentationTextSearch", .autoDispose = true});

}  // namespace tivro
