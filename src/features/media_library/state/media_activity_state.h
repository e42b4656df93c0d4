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
#include "shared/database/media_library_revision.h"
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

extern const StateProvider<QString> mediaSearchQueryProvider;
extern const StateProvider<MediaActivitySection> mediaActivitySectionProvider;

extern const FutureProvider<QList<MediaItemRecord>> mediaActivityItemsProvider;

extern const FutureProvider<MediaActivitySectionCounts> mediaActivitySectionCountsProvider;

// Media keys in the order they were selected; both start afresh with every library session.
extern const StateProvider<QStringList> selectedMediaKeysProvider;
extern const StateProvider<std::optional<QString>> selectedMediaKeyProvider;

// The listed items that are selected, in list order: a selected key outside the listing
// (another filter or search) stays selected but gives no item.
extern const Provider<QList<MediaItemRecord>> selectedMediaItemsProvider;

extern const Provider<std::optional<MediaItemRecord>> selectedMediaItemProvider;

// True while a media background goes to the scripture template rather than a slide.
extern const Provider<bool> mediaTargetsScriptureTemplateProvider;
// The active scripture template's deck and slide; none while it loads or failed.
extern const Provider<std::optional<MediaSlideTarget>> scriptureTemplateMediaTargetProvider;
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

extern const FutureProvider<QList<MediaItemRecord>> za4PickableMediaProvider;

// The file picker of media imports: none (nothing picked) until the program binds the system
// dialog; tests put their own here.
extern const Provider<MediaFilePicker> mediaFilePickerProvider;
// How videos and audio get their length and size: FFmpeg's reading of the file by default.
extern const Provider<VideoMetadataProbe> videoMetadataProbeProvider;

extern const Provider<std::shared_ptr<MediaImportService>> mediaImportServiceProvider;

// Reads the import service when a batch starts, so it imports into the library open then.
extern const ControllerProvider<MediaImportStatusController> mediaImportStatusProvider;

// Those of `paths` that some media row of any workspace names as its file or still.
QCoro::Task<QStringList> mediaPathsStillNamed(std::shared_ptr<TivroDatabase> db, QStringList paths);

}  // namespace tivro
