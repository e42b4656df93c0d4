/*
 * Declares the two ends of an import's user interface: a preview that starts from a PpScan and
 * ends in an optional PpImportPlan, and a report shown from a finished PpImportReport. Callers can
 * await the two show functions, whose tasks complete once the dialog is done with. The preview
 * keeps what the user has chosen in its own fields, such as the target workspace, the selected
 * libraries and playlists and the duplicate policy, and plan() hands the result over as one value.
 */
#pragma once
// The preview that turns a scan into an import plan, the report of a finished import, and the
// short texts that describe both.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/library_scope/models/library_record.h"
#include "features/propresenter_import/models/pp_import_plan.h"
#include "features/propresenter_import/models/pp_import_report.h"
#include "ui/za4/za4_dialog.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4FormPicker;
class Za4FormRow;
class Za4FormToggle;
class Za4SegmentedControl;

// Whether anything of the scan was imported into that workspace before.
using PpImportedBeforeCheck = std::function<QCoro::Task<bool>(QString workspaceId)>;

QString formatPpBytes(qint64 bytes);
QString ppScanCounts(const PpScan& scan);
QString ppReportSummary(const PpImportReport& report);

class PpImportPreviewDialog : public Za4AlertDialog {
  Q_OBJECT
 public:
  PpImportPreviewDialog(PpScan scan, QList<LibraryRecord> libraries, QString initialTarget, PpImportedBeforeCheck check,
                        QWidget* parent = nullptr);

  // The plan "Import" closes with.
  PpImportPlan plan() const;
  // This accessor and targets() return references into the dialog, so they hold only as long as
  // the dialog does.
  const QStringList& libraryNames() const { return libraryNames_; }
  const QList<LibraryRecord>& targets() const { return targets_; }
  QString target() const { return target_; }
  bool importedBefore() const { return importedBefore_; }
  PpDuplicatePolicy duplicatePolicy() const { return policy_; }

  QList<Za4FormToggle*> libraryToggles() const { return libraryToggles_; }
  QList<Za4FormToggle*> playlistToggles() const { return playlistToggles_; }
  Za4FormPicker* targetPicker() const { return picker_; }
  Za4FormRow* alreadyImportedRow() const { return alreadyRow_; }
  Za4SegmentedControl* policyControl() const { return policyControl_; }
  Za4Button* cancelButton() const { return cancel_; }
  Za4Button* importButton() const { return import_; }
  // The unreadable and not-downloaded lines as shown.
  QStringList noteLines() const { return notes_; }

  void chooseTarget(const QString& workspaceId);

 private:
  // The body, its column and the two buttons, passed as one argument to the private constructor;
  // they therefore exist before the base dialog is constructed.
  struct Parts {
    QWidget* body;
    QVBoxLayout* column;
    Za4Button* cancel;
    Za4Button* import;
  };
  PpImportPreviewDialog(PpScan scan, QList<LibraryRecord> libraries, QString initialTarget, PpImportedBeforeCheck check,
                        Parts parts, QWidget* parent);
  static Parts makeParts();
  void build();
  void askImportedBefore();
  void setImportedBefore(bool value);
  void syncImport();
  bool canImport() const;

  PpScan scan_;
  QList<LibraryRecord> targets_;
  PpImportedBeforeCheck check_;
  QStringList libraryNames_;
  QSet<QString> selectedLibraries_;
  QSet<QString> selectedPlaylists_;
  QString target_;
  // Skip is the policy unless something changes it, so duplicatePolicy() reports skip on an
  // untouched dialog.
  PpDuplicatePolicy policy_ = PpDuplicatePolicy::skip;
  bool importedBefore_ = false;
  qint64 askSerial_ = 0;
  QStringList notes_;

  // These three have no default value: a constructor has to set them.
  QVBoxLayout* column_;
  Za4Button* cancel_;
  Za4Button* import_;
  QList<Za4FormToggle*> libraryToggles_;
  QList<Za4FormToggle*> playlistToggles_;
  // This pointer and the next two start out null, and their accessors return them as they are.
  Za4FormPicker* picker_ = nullptr;
  Za4FormRow* alreadyRow_ = nullptr;
  Za4SegmentedControl* policyControl_ = nullptr;
};

class PpImportReportDialog : public Za4AlertDialog {
  Q_OBJECT
 public:
  explicit PpImportReportDialog(const PpImportReport& report, QWidget* parent = nullptr);
  Za4Button* doneButton() const { return done_; }

 private:
  PpImportReportDialog(const PpImportReport& report, QWidget* body, Za4Button* done, QWidget* parent);
  Za4Button* done_;
};

// Yields none when the dialog closes without a plan; the import host then resets the controller
// instead of starting.
QCoro::Task<std::optional<PpImportPlan>> showPpImportPreview(QWidget* context, QString initialTarget,
                                                             PpImportedBeforeCheck check, QList<LibraryRecord> libraries,
                                                             PpScan scan);
QCoro::Task<> showPpImportReport(QWidget* context, PpImportReport report);

}  // namespace tivro
