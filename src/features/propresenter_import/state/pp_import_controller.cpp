/*
 * Takes one import through its states: a scan gives a preview, start() stores the chosen plan's
 * text, then new section presets, then media, and ends in a report or a failure. The state doubles
 * as the lock, since scan() and start() check it and set the next one before they first suspend.
 * After a suspension the controller may be gone or reset, so they test `alive`, and scan() its
 * generation too, before touching members. cancel() sets a flag that the text and media steps
 * poll. Errors of these steps end as a state or a warning, not as exceptions to the caller.
 */
#include "features/propresenter_import/state/pp_import_controller.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "features/account/state/current_workspace_scope.h"
#include "platform/async/worker_stop.h"
#include "platform/fs/work_folder.h"
#include "features/media/services/media_storage.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/propresenter_import/services/pp_import_writer.h"
#include "features/propresenter_import/services/pp_media_jobs.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/songs/models/section_presets.h"
#include "shared/database/app_database_provider.h"
#include "tivro_propresenter/src/source/pp_local_install.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

namespace tivro {
namespace {

// What a scan worker hands back: the scan, or the text of the error that ended it (exceptions
// do not cross the worker's boundary).
struct PpScanOutcome {
  // Empty exactly when the scan threw; `error` then holds the text.
  std::optional<PpScan> scan;
  QString error;
};

// Runs on a pool thread, so it takes its arguments by value and touches neither the controller nor
// any provider.
PpScanOutcome ppScanOnWorker(QString path, std::optional<QString> home, bool localInstall, WorkerStop stop) {
  PpScanOutcome out;
  try {
    PpScanOptions options;
    options.homeDir = home;
    options.localInstall = localInstall;
    options.stop = stop;
    // The local install's media folder is allowed whenever one is found, whatever `localInstall`
    // says, so a picked file may refer to media there.
    if (const std::optional<QString> media = ppLocalInstallMediaDir()) options.allowedMediaDirs << *media;
    out.scan = scanSource(path, options);
  } catch (const std::exception& error) {
    out.error = ppErrorText(error);
  } catch (...) {
    out.error = QStringLiteral("The source could not be read.");
  }
  return out;
}

// A missing database reads like the state error other parts of the program show.
class PpStateError : public std::logic_error {
 public:
  // PpStateError("No database") carries the text "Bad state: No database".
  explicit PpStateError(const std::string& message) : std::logic_error("Bad state: " + message) {}
};

// Rethrows the stored exception to find out its type, as an exception_ptr cannot be inspected
// directly. It must not be null; the callers pass std::current_exception() from inside a catch
// block.
QString ppFailureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ppErrorText(e);
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// A blank target means no particular workspace: "  " gives nullopt, " abc " gives "abc".
std::optional<QString> ppWorkspaceArg(const QString& target) {
  const QString trimmed = target.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace

const Provider<PpScanner> ppScannerProvider(
    [](Ref&) -> PpScanner {
      return [](QString path, bool localInstall) -> QCoro::Task<PpScan> {
        // The home folder is read here, on the calling thread.
        const std::optional<QString> home = ppRealHomeDir();
        // A close ends the scan at its next file.
        QFuture<PpScanOutcome> running =
            QtConcurrent::run(&ppScanOnWorker, path, home, localInstall, WorkerStop::forImport());
        // Awaiting the future leaves the calling thread free while the pool thread scans.
        PpScanOutcome outcome = co_await running;
        // Turns the worker's text back into an exception on this side, which scan() catches and
        // shows as a failure.
        if (!outcome.scan) throw std::runtime_error(outcome.error.toStdString());
        PpScan scan = std::move(*outcome.scan);
        co_return scan;
      };
    },
    {.name = "ppScanner"});

const Provider<PpInUseIds> ppInUseIdsProvider(
    [](Ref& ref) -> PpInUseIds {
      // The returned function outlives this call, so it keeps its own copy of the Ref. The
      // providers are read when that function is called, which gives the ids in use at that
      // moment.
      const Ref reader = ref;
      return [reader]() {
        QSet<QString> ids;
        const PresentationRuntimeState& runtime = reader.read(presentationRuntimeProvider);
        if (runtime.liveContent && runtime.liveContent->presentationId) ids.insert(*runtime.liveContent->presentationId);
        if (runtime.previewContent && runtime.previewContent->presentationId)
          ids.insert(*runtime.previewContent->presentationId);
        if (const std::optional<QString> open = reader.read(activePresentationIdProvider)) ids.insert(*open);
        // An active collection of another kind is passed over, as its id does not name a playlist.
        const ServiceWorkflowState& workflow = reader.read(serviceWorkflowProvider);
        if (workflow.activeCollection && workflow.activeCollection->kind == WorkflowCollectionKind::playlist)
          ids.insert(workflow.activeCollection->id);
        return ids;
      };
    },
    {.name = "ppInUseIds"});

QCoro::Task<> PpImportController::scan(QString path, bool localInstall) {
  if (isBusy()) co_return;
  // Ties this run to its number. If run 1 is cancelled, reset() makes the number 2 and a new scan
  // makes it 3; when run 1 finally ends it finds 3 instead of 1 and drops its result.
  const qint64 generation = ++generation_;
  cancelRequested_ = false;
  // Set before the first suspension, so a second call finds the controller busy and returns.
  setState({PpImportScanning{}});
  const auto alive = guard();
  const PpScanner scanner = ref_.read(ppScannerProvider);
  std::optional<PpScan> scan;
  QString failure;
  try {
    QCoro::Task<PpScan> scanning = scanner(path, localInstall);
    scan = co_await std::move(scanning);
  } catch (...) {
    failure = ppFailureText(std::current_exception());
  }
  // Must come before any use of a member: the controller may have been destroyed while the scan
  // ran.
  if (!alive || generation_ != generation) co_return;
  if (scan) {
    setState({PpImportPreview{std::move(*scan)}});
  } else {
    setState({PpImportFailed{failure}});
  }
}

QCoro::Task<> PpImportController::start(PpImportPlan plan) {
  // Tests running(), not isBusy(): an open preview counts as busy, and that is the state an import
  // is started from.
  if (state().running()) co_return;
  cancelRequested_ = false;
  setState({PpImportImportingText{}});
  const auto alive = guard();
  try {
    const std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
    if (!db) throw PpStateError("No database");
    const QString target = plan.target;
    const auto fetched = co_await db->getPresentationSettings(ppWorkspaceArg(target));
    const PresentationSettings settings = fetched.require();
    const std::vector<SongSectionPreset> presets = sectionPresetsInForce(settings);
    const SqlSlidesRepository slides(db, target);
    const SqlContentRepository content(db, target);
    if (!alive) co_return;
    // Asked for once, just before writing begins; what goes on air later is not in this set.
    const QSet<QString> inUse = ref_.read(ppInUseIdsProvider)();
    // A close stops it too, at the next presentation or playlist.
    const std::function<bool()> isCancelled = [this, alive, stop = WorkerStop::forImport()] {
      // `alive` is tested first, so cancelRequested_ is not read from a controller that is gone.
      return alive && (cancelRequested_ || stop.stopped());
    };
    QCoro::Task<PpTextImportResult> writing = writePpTextImport(plan, content, inUse, isCancelled, presets, slides);
    const PpTextImportResult text = co_await std::move(writing);
    if (!alive) co_return;

    bool presetsChanged = false;
    // Runs after a cancelled write as well, so the presets the writer reported are stored in that
    // case too.
    if (!text.newPresets.empty()) {
      // The settings are read again because they may have changed during the write. The new
      // presets are appended to the current list, which keeps those changes.
      const auto fetched2 = co_await db->getPresentationSettings(ppWorkspaceArg(target));
      const PresentationSettings current = fetched2.require();
      std::vector<SongSectionPreset> merged = sectionPresetsInForce(current);
      merged.insert(merged.end(), text.newPresets.begin(), text.newPresets.end());
      PresentationSettingsChanges changes;
      changes.sectionPresets = merged;
      co_await db->setPresentationSettings(current.copyWith(changes), ppWorkspaceArg(target));
      if (!alive) co_return;
      const CurrentWorkspaceScope scope = ref_.read(currentWorkspaceScopeProvider);
      // Views show the presets of the workspace in use, so an import into another library leaves
      // the flag false.
      presetsChanged = scope.isReady && scope.workspaceId == target.trimmed();
    }

    // Stays empty when the text step was cancelled or left no jobs. A media step that failed still
    // returns a value, so mediaChanged is then true.
    std::optional<PpMediaResult> media;
    if (!text.cancelled && !text.mediaJobs.isEmpty()) {
      QCoro::Task<std::optional<PpMediaResult>> copying = copyMedia(db, target, text.mediaJobs, slides);
      media = co_await std::move(copying);
      if (!alive) co_return;
    }
    setState({PpImportDone{buildPpImportReport(text, media, cancelRequested_), media.has_value(), presetsChanged}});
  } catch (...) {
    const QString message = ppFailureText(std::current_exception());
    if (alive) setState({PpImportFailed{message}});
  }
}

// Copies the media behind the jobs and hands back a result even on failure, so start() still
// reaches its report for the text already stored.
QCoro::Task<std::optional<PpMediaResult>> PpImportController::copyMedia(std::shared_ptr<TivroDatabase> db, QString target,
                                                                        QList<PendingMediaJob> jobs,
                                                                        SqlSlidesRepository slides) {
  const auto alive = guard();
  QSet<QString> identities;
  // The total counts different files, not jobs: three jobs, two sharing one file and one without a
  // file, give a total of 1.
  for (const PendingMediaJob& job : jobs) {
    if (job.file) identities.insert(job.file->identity());
  }
  setState({PpImportCopyingMedia{0, int(identities.size()), QString()}});

  PpMediaResult result;
  WorkFolder folder(QStringLiteral("tivro_propresenter_import"));
  try {
    if (!folder.isValid()) throw std::runtime_error(("Couldn't make a temporary folder: " + folder.errorString()).toStdString());
    const std::shared_ptr<VideoThumbnailService> thumbnails = ref_.read(videoThumbnailServiceProvider);
    MediaImportService::Dependencies dependencies;
    dependencies.database = db;
    dependencies.workspaceId = target.trimmed();
    dependencies.storage = ref_.read(mediaStorageServiceProvider);
    // Captures the shared pointer by value, so the thumbnail service lives as long as the import
    // service that calls it.
    dependencies.thumbnailGenerator = [thumbnails](QString path) { return thumbnails->ensureThumbnailForVideo(path); };
    dependencies.videoMetadataProbe = ref_.read(videoMetadataProbeProvider);
    const auto service = std::make_shared<MediaImportService>(std::move(dependencies));
    const std::function<bool()> isCancelled = [this, alive, stop = WorkerStop::forImport()] {
      return alive && (cancelRequested_ || stop.stopped());
    };
    const PpMediaProgress progress = [this, alive](int done, int total, const QString& current) {
      if (alive) setState({PpImportCopyingMedia{done, total, current}});
    };
    QCoro::Task<PpMediaResult> running = runPpMediaJobs(jobs, isCancelled, service, progress, slides, folder.path());
    result = co_await std::move(running);
  } catch (...) {
    // Replaces any result with a single copyFailed warning that names no file and carries the
    // error's text.
    result = PpMediaResult{};
    result.warnings << PpWarning{PpWarningKind::copyFailed, QString(), ppFailureText(std::current_exception())};
  }
  // Reached after success and failure alike, once the jobs have ended and no longer need the
  // extracted files.
  folder.remove();
  co_return result;
}

// A scan is dropped at once by going back to idle, though its worker may still run on. While text
// or media are written, the state stays until the step next polls the flag.
void PpImportController::cancel() {
  cancelRequested_ = true;
  if (state().is<PpImportScanning>()) reset();
}

// The new number makes a scan still under way discard its result instead of replacing the idle
// state. cancelRequested_ is left as it is; the next scan() or start() clears it.
void PpImportController::reset() {
  ++generation_;
  setState({PpImportIdle{}});
}

const ControllerProvider<PpImportController> ppImportControllerProvider(
    [](Ref& ref) { return std::make_shared<PpImportController>(ref); }, {.name = "ppImportController"});

}  // namespace tivro
