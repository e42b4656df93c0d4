#pragma once
// The media library's state holders: search text and filter, the listed items and the counts
// beside the filters, the selection, where a media background goes, the picker's list, and the
// import service with its status.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "features/account/state/current_workspace_scope.h"
#include "features/media/models/media_item_record.h"
#include "features/media_library/services/media_import_service.h"
#include "features/media_library/state/media_import_status.h"
#include "features/production_tools/data/production_content_providers.h"
#include "features/scripture/templates/scripture_templates.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"

namespace tivro {

enum class MediaActivitySection { all, images, videos, recent };

struct MediaActivitySectionCounts {
  int total = 0;
  int images = 0;
  int videos = 0;
  int recent = 0;
  bool operator==(const MediaActivitySectionCounts&) const = default;
};

struct MediaSlideTarget {
  QString deckId;
  Slide slide;
  bool operator==(const MediaSlideTarget&) const = default;
};

inline constexpr int kMediaListingLimit = 240;
inline constexpr int kMediaRecentLimit = 80;
inline constexpr int kMediaCountLimit = 2000;

// Pictures and videos of a listing, ordered for the filter: newest import first for `recent`,
// else by name without regard to case.
QList<MediaItemRecord> orderMediaForSection(QList<MediaItemRecord> items, MediaActivitySection section);
MediaActivitySectionCounts countMediaSections(const QList<MediaItemRecord>& items);

// Raised after an import or a delete: the listings read again.
inline const auto mediaLibraryRevisionProvider =
    StateProvider<int>([](Ref&) { return 0; }, {.name = "mediaLibraryRevision"});

inline const auto mediaSearchQueryProvider = StateProvider<QString>([](Ref&) { return QString(); }, {.name = "mediaSearchQuery"});
inline const auto mediaActivitySectionProvider = StateProvider<MediaActivitySection>(
    [](Ref&) { return MediaActivitySection::all; }, {.name = "mediaActivitySection"});

inline const auto mediaActivityItemsProvider = FutureProvider<QList<MediaItemRecord>>(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      ref.watch(mediaLibraryRevisionProvider);
      ref.watch(librarySessionKeyProvider);  // a restored library reads afresh
      const MediaActivitySection section = ref.watch(mediaActivitySectionProvider);
      const QString text = ref.watch(mediaSearchQueryProvider).trimmed();
      const auto repository = ref.watch(productionContentRepositoryProvider);
      MediaItemsQuery query{.picturesAndVideosOnly = true};
      if (!text.isEmpty()) query.query = text;
      if (section == MediaActivitySection::images) query.type = MediaItemType::image;
      if (section == MediaActivitySection::videos) query.type = MediaItemType::video;
      const int limit = section == MediaActivitySection::recent ? kMediaRecentLimit : kMediaListingLimit;
      QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(limit, query);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return orderMediaForSection(std::move(items), section);
    },
    {.name = "mediaActivityItems"});

inline const auto mediaActivitySectionCountsProvider = FutureProvider<MediaActivitySectionCounts>(
    [](Ref ref) -> QCoro::Task<MediaActivitySectionCounts> {
      ref.watch(mediaLibraryRevisionProvider);
      ref.watch(librarySessionKeyProvider);
      const auto repository = ref.watch(productionContentRepositoryProvider);
      const MediaItemsQuery query{.picturesAndVideosOnly = true};
      QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(kMediaCountLimit, query);
      const QList<MediaItemRecord> items = co_await std::move(reading);
      co_return countMediaSections(items);
    },
    {.name = "mediaActivitySectionCounts"});

// Media keys in the order they were selected; both start afresh with every library session.
inline const auto selectedMediaKeysProvider = StateProvider<QStringList>(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return QStringList();
    },
    {.name = "selectedMediaKeys"});
inline const auto selectedMediaKeyProvider = StateProvider<std::optional<QString>>(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return std::optional<QString>();
    },
    {.name = "selectedMediaKey"});

// The listed items that are selected, in list order: a selected key outside the listing
// (another filter or search) stays selected but gives no item.
inline const auto selectedMediaItemsProvider = Provider<QList<MediaItemRecord>>(
    [](Ref& ref) {
      const QList<MediaItemRecord> items = ref.watch(mediaActivityItemsProvider).valueOr({});
      const QStringList keys = ref.watch(selectedMediaKeysProvider);
      QList<MediaItemRecord> selected;
      for (const MediaItemRecord& item : items) {
        if (keys.contains(item.mediaKey)) selected << item;
      }
      return selected;
    },
    {.name = "selectedMediaItems"});

inline const auto selectedMediaItemProvider = Provider<std::optional<MediaItemRecord>>(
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

// True while a media background goes to the scripture template rather than a slide.
extern const Provider<bool> mediaTargetsScriptureTemplateProvider;
// The active scripture template's deck and slide; none while it loads or failed.
inline const auto scriptureTemplateMediaTargetProvider = Provider<std::optional<MediaSlideTarget>>(
    [](Ref& ref) -> std::optional<MediaSlideTarget> {
      const AsyncValue<ScriptureTemplate> active = ref.watch(activeScriptureTemplateProvider);
      if (const ScriptureTemplate* value = active.value()) return MediaSlideTarget{value->deckId, value->slide};
      return std::nullopt;
    },
    {.name = "scriptureTemplateMediaTarget"});
extern const Provider<std::optional<MediaSlideTarget>> mediaSlideTargetProvider;
extern const Provider<int> mediaDeckSlideCountProvider;

// Every item a picker offers, newest update first; empty when reading fails.
inline QCoro::Task<QList<MediaItemRecord>> readPickableMedia(std::shared_ptr<ProductionContentRepository> repository) {
  QList<MediaItemRecord> items;
  try {
    QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(kMediaCountLimit);
    items = co_await std::move(reading);
  } catch (...) {
    items.clear();
  }
  co_return items;
}

inline const auto za4PickableMediaProvider = FutureProvider<QList<MediaItemRecord>>(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      ref.watch(mediaLibraryRevisionProvider);
      QCoro::Task<QList<MediaItemRecord>> reading = readPickableMedia(ref.watch(productionContentRepositoryProvider));
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return items;
    },
    {.name = "za4PickableMedia"});

// The system picker; tests put their own here.
inline const auto mediaFilePickerProvider =
    Provider<MediaFilePicker>([](Ref&) { return MediaFilePicker(); }, {.name = "mediaFilePicker"});
// How videos get their size; none by default.
inline const auto videoMetadataProbeProvider =
    Provider<VideoMetadataProbe>([](Ref&) { return VideoMetadataProbe(); }, {.name = "videoMetadataProbe"});

extern const Provider<std::shared_ptr<MediaImportService>> mediaImportServiceProvider;

// Reads the import service when a batch starts, so it imports into the library open then.
extern const ControllerProvider<MediaImportStatusController> mediaImportStatusProvider;

// Those of `paths` that some media row of any workspace names as its file or still.
QCoro::Task<QStringList> mediaPathsStillNamed(std::shared_ptr<TivroDatabase> db, QStringList paths);

}  // namespace tivro
