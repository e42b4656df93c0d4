/*
 * Turns the library's stored rows into what the media workspace shows, through providers that
 * recompute when something they watch changes. Filter, search text, library revision and session
 * key lead to the listing, and the selection providers then look up their keys in that listing.
 * The target providers decide whether a background goes to the scripture template or to the
 * selected slide of the open deck. Imports run through the status controller, whose runner fetches
 * the import service at the start of a batch and passes it to importWith.
 */
#include "features/media_library/state/media_activity_state.h"

#include <QSet>
#include <algorithm>

#include "shared/media/media_presence.h"
#include "features/content/models/content_ids.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "platform/async/errors.h"
#include "shared/database/app_database_provider.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

// Holds the service for the whole batch, also when the library changes meanwhile.
QCoro::Task<MediaImportBatch> importWith(std::shared_ptr<MediaImportService> service, QStringList paths,
                                         std::function<bool()> isCancelled,
                                         std::function<void(const MediaImportProgress&)> onProgress) {
  QCoro::Task<MediaImportBatch> importing = service->importBatch(std::move(paths), std::move(isCancelled), std::move(onProgress));
  MediaImportBatch batch = co_await std::move(importing);
  co_return batch;
}

}  // namespace

// Sorts its own copy, so the caller's list keeps its order. Both sorts are stable: items with the
// same import time, or with names that differ only in case, stay in the order they came in.
QList<MediaItemRecord> orderMediaForSection(QList<MediaItemRecord> items, MediaActivitySection section) {
  items.removeIf([](const MediaItemRecord& item) { return item.type == MediaItemType::audio; });
  if (section == MediaActivitySection::recent) {
    std::stable_sort(items.begin(), items.end(),
                     [](const MediaItemRecord& a, const MediaItemRecord& b) { return a.createdAt > b.createdAt; });
  } else {
    // Lower-casing both sides gives "Alps", "beach", "Zoo"; a plain compare would put "Zoo" before
    // "beach", since capitals sort ahead of small letters.
    std::stable_sort(items.begin(), items.end(), [](const MediaItemRecord& a, const MediaItemRecord& b) {
      return a.displayName.toLower() < b.displayName.toLower();
    });
  }
  return items;
}

const Provider<bool> mediaTargetsScriptureTemplateProvider(
    [](Ref& ref) {
      // Both values are watched before the test, so a change in either recomputes the answer; a
      // watch placed inside the || would be skipped whenever the first half is already true.
      // Without an active deck the comparison is simply false.
      const std::optional<QString> deck = ref.watch(activeDeckIdProvider);
      const bool scripture = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)) == ActivityId::scripture;
      return scripture || deck == kTransientScriptureDeckId;
    },
    {.name = "mediaTargetsScriptureTemplate"});

const Provider<std::optional<MediaSlideTarget>> mediaSlideTargetProvider(
    [](Ref& ref) -> std::optional<MediaSlideTarget> {
      // In scripture mode the template's answer is final: if it has no target, the result is none
      // and no slide is tried instead.
      if (ref.watch(mediaTargetsScriptureTemplateProvider)) return ref.watch(scriptureTemplateMediaTargetProvider);
      const std::optional<QString> deckId = ref.watch(activeDeckIdProvider);
      const std::optional<SlideDeck> deck = ref.watch(activeSlideDeckProvider).valueOr(std::nullopt);
      const std::optional<QString> slideId =
          ref.watch(presentationRuntimeProvider.select([](const PresentationRuntimeState& s) { return s.selectedSlideId; }));
      if (!deckId || !deck || !slideId) return std::nullopt;
      // The selected id comes from the runtime and the slides from the deck, so the id may not be
      // among them; then there is no target.
      for (const Slide& slide : deck->slides) {
        if (slide.id == *slideId) return MediaSlideTarget{*deckId, slide};
      }
      return std::nullopt;
    },
    {.name = "mediaSlideTarget"});

const Provider<int> mediaDeckSlideCountProvider(
    [](Ref& ref) {
      // No slides count while the scripture template is the target, even if a deck is loaded.
      if (ref.watch(mediaTargetsScriptureTemplateProvider)) return 0;
      const std::optional<SlideDeck> deck = ref.watch(activeSlideDeckProvider).valueOr(std::nullopt);
      return deck ? int(deck->slides.size()) : 0;
    },
    {.name = "mediaDeckSlideCount"});

const Provider<std::shared_ptr<MediaImportService>> mediaImportServiceProvider(
    [](Ref& ref) {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      if (!database)
        throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using media import services."));
      // Until the scope is ready the service is built with an empty workspace id; because the
      // scope is watched, a change to it leads to a new service.
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      const auto storage = ref.watch(mediaStorageServiceProvider);
      const auto thumbnails = ref.watch(videoThumbnailServiceProvider);
      MediaFilePicker picker = ref.watch(mediaFilePickerProvider);
      // The presence registry follows the restore's download set.
      const std::shared_ptr<MediaPresence> presence = ref.read(mediaPresenceProvider);
      return std::make_shared<MediaImportService>(MediaImportService::Dependencies{
          .database = database,
          .workspaceId = scope.isReady ? scope.workspaceId : QString(),
          .storage = storage,
          .thumbnailGenerator = [thumbnails](QString path) { return thumbnails->ensureThumbnailForVideo(path); },
          .videoMetadataProbe = ref.watch(videoMetadataProbeProvider),
          .picker = picker,
          .isPendingDownload = [presence](const QString& path) { return presence && presence->isPending(path); },
      });
    },
    {.name = "mediaImportService"});

const ControllerProvider<MediaImportStatusController> mediaImportStatusProvider(
    [](Ref& ref) {
      // The runner is called after this builder has returned, so it captures a copy of the Ref
      // rather than the reference parameter.
      Ref reader = ref;
      MediaBatchRunner run = [reader](QStringList paths, std::function<bool()> isCancelled,
                                      std::function<void(const MediaImportProgress&)> onProgress) {
        return importWith(reader.read(mediaImportServiceProvider), std::move(paths), std::move(isCancelled),
                          std::move(onProgress));
      };
      return std::make_shared<MediaImportStatusController>(std::move(run));
    },
    {.name = "mediaImportStatus"});

QCoro::Task<QStringList> mediaPathsStillNamed(std::shared_ptr<TivroDatabase> db, QStringList paths) {
  QStringList named;
  SqlParams values;
  for (const QString& path : paths) {
    if (!path.isEmpty()) values.push_back(path);
  }
  // With no non-empty path there is nothing to look up, so the database is not asked and no IN
  // list is built without placeholders.
  if (values.empty()) co_return named;
  // Three paths give "?,?,?", and arg() puts that in for both %1, so the statement holds six
  // placeholders. That is why the values are appended a second time: the first three serve
  // file_path, the last three thumbnail_path.
  const QString marks = QStringList(qsizetype(values.size()), QStringLiteral("?")).join(u',');
  SqlParams params = values;
  params.insert(params.end(), values.begin(), values.end());
  const SqlResult rows = co_await db->select(
      QStringLiteral("SELECT file_path, thumbnail_path FROM media_items WHERE file_path IN (%1) OR thumbnail_path IN (%1)")
          .arg(marks),
      std::move(params));
  QSet<QString> seen;
  for (int i = 0; i < rows.rowCount(); ++i) {
    for (int column : {0, 1}) {
      const SqlValue value = rows.value(i, column);
      // A row without a still has no text in that column and adds nothing to the set.
      if (value.isText()) seen.insert(value.text());
    }
  }
  // A matching row brings both its columns, so the set can hold paths nobody asked about. For
  // paths [a, b] and a row (a, c) the set is {a, c} and the answer [a]. Going through the input
  // keeps its order and names a repeated path once.
  for (const QString& path : paths) {
    if (seen.contains(path) && !named.contains(path)) named << path;
  }
  co_return named;
}

const StateProvider<QString> mediaSearchQueryProvider([](Ref&) { return QString(); }, {.name = "mediaSearchQuery"});

const StateProvider<MediaActivitySection> mediaActivitySectionProvider(
    [](Ref&) { return MediaActivitySection::all; }, {.name = "mediaActivitySection"});

const FutureProvider<QList<MediaItemRecord>> mediaActivityItemsProvider(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      // Watched for the change alone; the value is not used. A new revision makes the listing read
      // again.
      ref.watch(mediaLibraryRevisionProvider);
      ref.watch(librarySessionKeyProvider);  // a restored library reads afresh
      const MediaActivitySection section = ref.watch(mediaActivitySectionProvider);
      // A search of nothing but spaces trims to empty and leaves the query without a text filter.
      const QString text = ref.watch(mediaSearchQueryProvider).trimmed();
      const auto repository = ref.watch(productionContentRepositoryProvider);
      MediaItemsQuery query{.picturesAndVideosOnly = true};
      if (!text.isEmpty()) query.query = text;
      if (section == MediaActivitySection::images) query.type = MediaItemType::image;
      if (section == MediaActivitySection::videos) query.type = MediaItemType::video;
      // The limit, 80 for recent and 240 otherwise, goes to the repository, while the ordering
      // happens here afterwards. Sorting therefore arranges just the rows that were returned and
      // cannot bring in one that the limit left out.
      const int limit = section == MediaActivitySection::recent ? kMediaRecentLimit : kMediaListingLimit;
      QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(limit, query);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return orderMediaForSection(std::move(items), section);
    },
    {.name = "mediaActivityItems"});

const FutureProvider<MediaActivitySectionCounts> mediaActivitySectionCountsProvider(
    [](Ref ref) -> QCoro::Task<MediaActivitySectionCounts> {
      ref.watch(mediaLibraryRevisionProvider);
      ref.watch(librarySessionKeyProvider);
      const auto repository = ref.watch(productionContentRepositoryProvider);
      QCoro::Task<MediaItemCounts> counting = repository->countPicturesAndVideos();
      const MediaItemCounts stored = co_await std::move(counting);
      MediaActivitySectionCounts counts{.images = stored.images, .videos = stored.videos};
      counts.total = stored.images + stored.videos;
      // The recent filter lists no more than its limit, so its count is capped alike: 30 images
      // and 70 videos give a total of 100 and a recent count of 80, while a total of 12 gives 12.
      // Search text and section are not watched, so they do not alter these counts.
      counts.recent = std::min(counts.total, kMediaRecentLimit);
      co_return counts;
    },
    {.name = "mediaActivitySectionCounts"});

const StateProvider<QStringList> selectedMediaKeysProvider(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return QStringList();
    },
    {.name = "selectedMediaKeys"});

const StateProvider<std::optional<QString>> selectedMediaKeyProvider(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return std::optional<QString>();
    },
    {.name = "selectedMediaKey"});

const Provider<QList<MediaItemRecord>> selectedMediaItemsProvider(
    [](Ref& ref) {
      // While the listing has no value the selection gives no items, though the keys themselves
      // are kept and match again once it arrives.
      const QList<MediaItemRecord> items = ref.watch(mediaActivityItemsProvider).valueOr({});
      const QStringList keys = ref.watch(selectedMediaKeysProvider);
      QList<MediaItemRecord> selected;
      for (const MediaItemRecord& item : items) {
        if (keys.contains(item.mediaKey)) selected << item;
      }
      return selected;
    },
    {.name = "selectedMediaItems"});

const Provider<std::optional<MediaItemRecord>> selectedMediaItemProvider(
    [](Ref& ref) -> std::optional<MediaItemRecord> {
      const QList<MediaItemRecord> items = ref.watch(mediaActivityItemsProvider).valueOr({});
      const std::optional<QString> key = ref.watch(selectedMediaKeyProvider);
      if (!key) return std::nullopt;
      for (const MediaItemRecord& item : items) {
        if (item.mediaKey == *key) return item;
      }
      return std::nullopt;
    },
    {.name = "selectedMediaItem"});

const Provider<std::optional<MediaSlideTarget>> scriptureTemplateMediaTargetProvider(
    [](Ref& ref) -> std::optional<MediaSlideTarget> {
      const AsyncValue<ScriptureTemplate> active = ref.watch(activeScriptureTemplateProvider);
      if (const ScriptureTemplate* value = active.value()) return MediaSlideTarget{value->deckId, value->slide};
      return std::nullopt;
    },
    {.name = "scriptureTemplateMediaTarget"});

const FutureProvider<QList<MediaItemRecord>> za4PickableMediaProvider(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      ref.watch(mediaLibraryRevisionProvider);
      // Passes no type filter, unlike the workspace listing, and asks for up to 2000 items. A
      // failed read arrives here as an empty list, not as an error.
      QCoro::Task<QList<MediaItemRecord>> reading = readPickableMedia(ref.watch(productionContentRepositoryProvider));
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return items;
    },
    {.name = "za4PickableMedia"});

const Provider<MediaFilePicker> mediaFilePickerProvider(
    [](Ref&) { return MediaFilePicker(); }, {.name = "mediaFilePicker"});

const Provider<VideoMetadataProbe> videoMetadataProbeProvider(
    [](Ref&) { return VideoMetadataProbe(probeWithFfmpeg); }, {.name = "videoMetadataProbe"});

}  // namespace tivro
