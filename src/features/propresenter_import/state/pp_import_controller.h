#pragma once
// Runs one ProPresenter import from scan to report and publishes where it stands. Views only
// read the state and call scan, start, cancel and reset; the command palette asks isBusy first.
#include <QSet>
#include <functional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "features/propresenter_import/models/pp_import_plan.h"
#include "features/propresenter_import/models/pp_import_report.h"
#include "features/slides/data/sql_slides_repository.h"
#include "platform/state/state.h"

namespace tivro {

struct PpImportIdle {};
struct PpImportScanning {};
struct PpImportPreview {
  PpScan scan;
};
struct PpImportImportingText {};
struct PpImportCopyingMedia {
  int done = 0;
  int total = 0;
  QString current;  // empty before the first file and after the last
};
struct PpImportDone {
  PpImportReport report;
  // What views must read again: the media lists after a media step, the presentation settings
  // after new section presets went into the library in use now. The host does the rereading.
  bool mediaChanged = false;
  bool presetsChanged = false;
};
struct PpImportFailed {
  QString message;
};

// No equality: every change is published, and a new preview is never taken for an old one.
struct PpImportState {
  std::variant<PpImportIdle, PpImportScanning, PpImportPreview, PpImportImportingText, PpImportCopyingMedia, PpImportDone,
               PpImportFailed>
      value;

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  // Scanning, writing or copying.
  bool running() const { return is<PpImportScanning>() || is<PpImportImportingText>() || is<PpImportCopyingMedia>(); }
  // Everything but idle and failed: no new scan starts while a preview or a report is open, as
  // closing the report resets the controller and would drop the new scan's preview with it.
  bool isBusy() const { return !is<PpImportIdle>() && !is<PpImportFailed>(); }
};

// Scans a path on a background worker; the flag says the path is the install on this computer.
using PpScanner = std::function<QCoro::Task<PpScan>(QString path, bool localInstall)>;
// The ids an import must leave alone: on air, in preview, open.
using PpInUseIds = std::function<QSet<QString>()>;
// Asks for a ProPresenter file or folder; none when cancelled.
using PpSourcePicker = std::function<QCoro::Task<std::optional<QString>>(bool folder)>;

extern const Provider<PpScanner> ppScannerProvider;
extern const Provider<PpInUseIds> ppInUseIdsProvider;
extern const Provider<PpSourcePicker> ppSourcePickerProvider;

// Thread affinity: the UI thread.
class PpImportController : public StateController<PpImportState> {
 public:
  explicit PpImportController(Ref ref) : StateController(PpImportState{}), ref_(ref) {}

  // Completes when the scan has ended (or at once when busy).
  QCoro::Task<> scan(QString path, bool localInstall = false);
  // Completes when the import has ended (or at once when running).
  QCoro::Task<> start(PpImportPlan plan);
  void cancel();
  void reset();

  bool isBusy() const { return state().isBusy(); }
  bool cancelRequested() const { return cancelRequested_; }
  Ref ref() const { return ref_; }

 private:
  QCoro::Task<std::optional<PpMediaResult>> copyMedia(std::shared_ptr<TivroDatabase> db, QString target,
                                                      QList<PendingMediaJob> jobs, SqlSlidesRepository slides);

  Ref ref_;
  bool cancelRequested_ = false;
  qint64 generation_ = 0;
};

extern const ControllerProvider<PpImportController> ppImportControllerProvider;

// Asks for a ProPresenter file (or folder) and scans it; nothing happens when cancelled.
QCoro::Task<> pickPpSource(PpImportController& controller, bool folder = false);

}  // namespace tivro
