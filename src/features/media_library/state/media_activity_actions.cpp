/*
 * Carries out what the operator does with media items: select, import, delete, use as a slide
 * background, send to an audience layer. The selection lives in two shared providers, a primary
 * key and a list of keys. Import and delete raise the library revision so the views read again.
 * Deleting takes two steps: a plan counts the slide backgrounds using each item, and deleteMedia
 * refuses a plan with blocked items. Background changes are saved through the slides repository
 * first, and the preview is redone only when the selected slide is among those changed.
 */
#include "features/media_library/state/media_activity_actions.h"

#include <QDir>

#include "features/content/models/content_ids.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/actions/production_actions.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/state/slides_providers.h"
#include "platform/log/log.h"
#include "platform/state/first_value.h"
#include "shared/database/app_database_provider.h"

namespace tivro {
namespace {

// How long a background waits for the scripture template to load before it counts as missing.
constexpr std::chrono::milliseconds kTemplateWaitLimit{3000};

bool hasSlide(const QList<Slide>& slides, const std::optional<QString>& id) {
  if (!id) return false;
  return std::any_of(slides.begin(), slides.end(), [&](const Slide& slide) { return slide.id == *id; });
}

// Works on copies: the slides passed in stay unchanged, and callers still look through that first
// list afterwards with hasSlide.
QList<Slide> withBackground(const QList<Slide>& slides, const MediaItemRecord& item) {
  QList<Slide> out;
  out.reserve(slides.size());
  for (const Slide& slide : slides) out << applyMediaToSlideBackground(slide, item);
  return out;
}

// The listing, the counts and the picker's list read again.
void refreshMediaViews(const Ref& ref) {
  auto& revision = ref.read(mediaLibraryRevisionProvider.controller());
  revision.setState(revision.state() + 1);
}

}  // namespace

QList<ExplorerMediaItem> ExplorerMediaDeletePlan::blockedItems() const {
  QList<ExplorerMediaItem> blocked;
  for (const ExplorerMediaItem& item : items) {
    // A key with no count reads as 0, so an item that the usage summary did not mention is not
    // blocked.
    if (usageCounts.value(item.record.mediaKey, 0) > 0) blocked << item;
  }
  return blocked;
}

void MediaActivityActions::selectOnly(const MediaItemRecord& item) {
  ref_.read(selectedMediaKeyProvider.controller()).setState(item.mediaKey);
  ref_.read(selectedMediaKeysProvider.controller()).setState(QStringList{item.mediaKey});
}

// Keeps the primary key inside the list. With A, B and C selected and B primary, toggling B off
// leaves A and C with A primary; toggling C off instead keeps B. An emptied list leaves no
// primary.
void MediaActivityActions::toggleSelection(const MediaItemRecord& item) {
  QStringList keys = ref_.read(selectedMediaKeysProvider);
  // removeOne answers false when the key was not in the list, which is the case for adding it.
  if (!keys.removeOne(item.mediaKey)) keys << item.mediaKey;
  ref_.read(selectedMediaKeysProvider.controller()).setState(keys);
  const std::optional<QString> primary = ref_.read(selectedMediaKeyProvider);
  std::optional<QString> next;
  if (!keys.isEmpty()) next = primary && keys.contains(*primary) ? *primary : keys.first();
  ref_.read(selectedMediaKeyProvider.controller()).setState(next);
}

void MediaActivityActions::clearSelection() {
  ref_.read(selectedMediaKeyProvider.controller()).setState(std::nullopt);
  ref_.read(selectedMediaKeysProvider.controller()).setState(QStringList());
}


std::optional<QString> MediaActivityActions::workspaceId() const {
  const CurrentWorkspaceScope scope = ref_.read(currentWorkspaceScopeProvider);
  // Blankness is tested on the trimmed id, but the id is returned as it stands. There is none
  // until the scope is ready.
  if (!scope.isReady || scope.workspaceId.trimmed().isEmpty()) return std::nullopt;
  return scope.workspaceId;
}

QCoro::Task<QList<MediaItemRecord>> MediaActivityActions::importMedia() {
  // A copy in the coroutine's own frame: this object may be gone after a wait, so ref is used from
  // then on, not ref_.
  Ref ref = ref_;
  const std::shared_ptr<MediaImportService> service = ref.read(mediaImportServiceProvider);
  QCoro::Task<QStringList> picking = service->pickMediaFiles();
  const QStringList paths = co_await std::move(picking);
  if (paths.isEmpty() || !ref.mounted()) co_return QList<MediaItemRecord>();
  QCoro::Task<MediaImportBatch> running = ref.read(mediaImportStatusProvider.controller()).run(paths);
  const MediaImportBatch batch = co_await std::move(running);
  // With nothing imported, the selection and the revision stay as they were.
  if (batch.imported.isEmpty() || !ref.mounted()) co_return QList<MediaItemRecord>();
  refreshMediaViews(ref);
  const QString last = batch.imported.last().mediaKey;
  ref.read(selectedMediaKeyProvider.controller()).setState(last);
  ref.read(selectedMediaKeysProvider.controller()).setState(QStringList{last});
  co_return batch.imported;
}

// Fills the plan in place across a wait, so the caller must keep it alive; both callers await this
// at once on a local plan. Answers how many keys the summary covered, 0 without a database or
// items.
QCoro::Task<qint64> MediaActivityActions::usageCountsInto(ExplorerMediaDeletePlan& plan) {
  const std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  if (!db || plan.items.isEmpty()) co_return 0;
  QStringList keys;
  for (const ExplorerMediaItem& item : plan.items) keys << item.record.mediaKey;
  const MediaUsageByKey usage = co_await db->summarizeMediaUsage(keys, workspaceId());
  for (const auto& [key, summary] : usage) plan.usageCounts.insert(key, summary.slideBackgroundReferences);
  co_return qint64(usage.size());
}

QCoro::Task<ExplorerMediaDeletePlan> MediaActivityActions::buildDeletePlan(MediaItemRecord item) {
  ExplorerMediaDeletePlan plan;
  plan.items << ExplorerMediaItem{item};
  co_await usageCountsInto(plan);
  co_return plan;
}

QCoro::Task<ExplorerMediaDeletePlan> MediaActivityActions::buildDeletePlanForSelection() {
  ExplorerMediaDeletePlan plan;
  for (const MediaItemRecord& item : ref_.read(selectedMediaItemsProvider)) plan.items << ExplorerMediaItem{item};
  co_await usageCountsInto(plan);
  co_return plan;
}

// Also called by AudioLibraryActions::removeAudio, so raising the revision is left to the callers.
// Rows are deleted first, then the files that no remaining row names. Answers the number of rows
// deleted, but a file that fails to delete turns the answer into an exception with the rows
// already gone.
QCoro::Task<qint64> deleteMediaRecords(Ref ref, QList<MediaItemRecord> records) {
  const std::shared_ptr<TivroDatabase> db = ref.read(appDatabaseProvider);
  if (records.isEmpty() || !db) co_return 0;
  const std::shared_ptr<MediaStorageService> storage = ref.read(mediaStorageServiceProvider);
  const CurrentWorkspaceScope scope = ref.read(currentWorkspaceScopeProvider);
  const std::optional<QString> workspace =
      scope.isReady && !scope.workspaceId.trimmed().isEmpty() ? std::optional<QString>(scope.workspaceId) : std::nullopt;
  QStringList keys;
  QStringList paths;
  // Trimmed, not empty and listed once: a file shared by two of the records is then deleted a
  // single time, and the check against stillNamed uses this same trimmed text.
  const auto add = [&paths](const QString& path) {
    const QString trimmed = path.trimmed();
    if (!trimmed.isEmpty() && !paths.contains(trimmed)) paths << trimmed;
  };
  const QString thumbnails = co_await storage->thumbnailDirectory();
  for (const MediaItemRecord& record : records) {
    keys << record.mediaKey;
    add(record.filePath);
    add(record.thumbnailPath.value_or(QString()));
    // A still made later by another view is named by the path only.
    if (record.type == MediaItemType::video && !record.filePath.trimmed().isEmpty())
      add(QDir(thumbnails).filePath(VideoThumbnailService::thumbnailFileName(record.filePath.trimmed())));
  }
  // Must come before the question below: otherwise the rows being deleted would still name their
  // own files, and those files would be kept.
  const qint64 deleted = co_await db->deleteMediaItemsByKeys(keys, workspace);
  // Rows of other libraries may share a copy; those files stay.
  const QStringList stillNamed = co_await mediaPathsStillNamed(db, paths);
  std::exception_ptr failure;
  for (const QString& path : paths) {
    if (stillNamed.contains(path)) continue;
    try {
      co_await storage->deleteManagedAsset(path);
    } catch (...) {
      logError(u"media.deleteFileFailed", std::current_exception());
      // Each failure is logged, but the first one is kept for the caller, and the loop goes on to
      // the remaining files.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  co_return deleted;
}

QCoro::Task<qint64> MediaActivityActions::deleteMedia(ExplorerMediaDeletePlan plan) {
  Ref ref = ref_;
  // A plan with blocked items is refused whole, its unblocked items included.
  if (plan.items.isEmpty() || plan.hasBlockedItems() || !ref.read(appDatabaseProvider)) co_return 0;
  QList<MediaItemRecord> records;
  QStringList keys;
  for (const ExplorerMediaItem& item : plan.items) {
    records << item.record;
    keys << item.record.mediaKey;
  }
  std::exception_ptr failure;
  qint64 deleted = 0;
  try {
    QCoro::Task<qint64> deleting = deleteMediaRecords(ref, records);
    deleted = co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after a failure too, since the rows may be gone while a file stayed.
  if (ref.mounted()) {
    const std::optional<QString> primary = ref.read(selectedMediaKeyProvider);
    if (primary && keys.contains(*primary)) ref.read(selectedMediaKeyProvider.controller()).setState(std::nullopt);
    ref.read(selectedMediaKeysProvider.controller()).setState(QStringList());
    refreshMediaViews(ref);
  }
  if (failure) std::rethrow_exception(failure);
  co_return deleted;
}

QCoro::Task<bool> MediaActivityActions::setAsBackground(MediaItemRecord item) {
  // The scripture template takes precedence over a slide target.
  if (ref_.read(mediaTargetsScriptureTemplateProvider)) co_return co_await setScriptureBackground(item);
  const std::optional<MediaSlideTarget> target = ref_.read(mediaSlideTargetProvider);
  if (!target) co_return false;
  Ref ref = ref_;
  const Slide slide = applyMediaToSlideBackground(target->slide, item);
  const std::shared_ptr<SlidesRepository> slides = ref.read(slidesRepositoryProvider);
  co_await slides->updateSlide(target->deckId, slide);
  // The slide is already saved, so the answer is true even when no preview follows.
  if (!ref.mounted()) co_return true;
  // Only a change to the selected slide calls for a new preview.
  if (ref.read(presentationRuntimeProvider).selectedSlideId == slide.id) {
    const auto transport = ref.read(serviceTransportControllerProvider);
    co_await transport->previewSelected();
  }
  co_return true;
}

// Answers whether anything took the background: the template, once it has loaded, and the
// staged verse slides.
QCoro::Task<bool> MediaActivityActions::setScriptureBackground(MediaItemRecord item) {
  Ref ref = ref_;
  const std::shared_ptr<SlidesRepository> slides = ref.read(slidesRepositoryProvider);
  bool applied = false;
  // Named tasks and values: GCC 12 destroys some temporaries of a co_await operand twice.
  QCoro::Task<std::optional<ScriptureTemplate>> waiting =
      FirstValue<ScriptureTemplate>::within(ref, activeScriptureTemplateProvider, kTemplateWaitLimit);
  // Waits up to 3 seconds; without a template by then, the staged verse slides can still take the
  // background.
  const std::optional<ScriptureTemplate> active = co_await std::move(waiting);
  if (active) {
    const Slide templateSlide = applyMediaToSlideBackground(active->slide, item);
    co_await slides->updateSlide(active->deckId, templateSlide);
    applied = true;
  }
  const std::optional<SlideDeck> staged = co_await slides->getDeck(kTransientScriptureDeckId);
  if (staged && !staged->slides.isEmpty()) {
    const QList<Slide> changed = withBackground(staged->slides, item);
    co_await slides->updateSlides(kTransientScriptureDeckId, changed);
    applied = true;
  }
  if (!ref.mounted()) co_return applied;
  // Both must hold: the staged deck is the open one, and the selected slide is in it. Otherwise
  // the preview is left as it is.
  const bool open = ref.read(activeDeckIdProvider) == kTransientScriptureDeckId;
  if (open && staged && hasSlide(staged->slides, ref.read(presentationRuntimeProvider).selectedSlideId)) {
    const auto transport = ref.read(serviceTransportControllerProvider);
    co_await transport->previewSelected();
  }
  co_return applied;
}

QCoro::Task<int> MediaActivityActions::applyBackgroundToAllSlides(MediaItemRecord item) {
  Ref ref = ref_;
  const std::optional<QString> deckId = ref.read(activeDeckIdProvider);
  if (!deckId || deckId->trimmed().isEmpty()) co_return 0;
  const std::shared_ptr<SlidesRepository> slides = ref.read(slidesRepositoryProvider);
  const std::optional<SlideDeck> deck = co_await slides->getDeck(*deckId);
  if (!deck || deck->slides.isEmpty()) co_return 0;
  // The whole deck goes in one call. The count answered below is that of the slides in the deck as
  // read, not a number reported by the repository.
  co_await slides->updateSlides(*deckId, withBackground(deck->slides, item));
  if (ref.mounted() && hasSlide(deck->slides, ref.read(presentationRuntimeProvider).selectedSlideId)) {
    const auto transport = ref.read(serviceTransportControllerProvider);
    co_await transport->previewSelected();
  }
  co_return int(deck->slides.size());
}

QCoro::Task<> MediaActivityActions::sendToAudienceMediaLayer(MediaItemRecord item) {
  // Set first, so the output opens onto a layer that has already been given the item.
  ref_.read(audienceLayerProvider.controller()).sendMediaItem(item);
  openAudienceOutput(ref_);
  co_return;
}

QCoro::Task<bool> MediaActivityActions::sendToAudiencePropsLayer(MediaItemRecord item) {
  // The props layer can refuse an item; the output is then not opened.
  const bool sent = ref_.read(audienceLayerProvider.controller()).sendPropsImageItem(item);
  if (sent) openAudienceOutput(ref_);
  co_return sent;
}

QString MediaActivityActions::notOnAnyScreen() {
  return QStringLiteral("The audience output is not on any screen yet: assign it a display in Setup › Outputs.");
}

bool MediaActivityActions::audienceOnScreen() {
  return ref_.read(outputsOnScreenProvider).audience;
}

const Provider<std::shared_ptr<MediaActivityActions>> mediaActivityActionsProvider(
    [](Ref& ref) { return std::make_shared<MediaActivityActions>(ref); }, {.name = "mediaActivityActions"});

}  // namespace tivro
