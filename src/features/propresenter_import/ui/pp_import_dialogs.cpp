/*
 * Builds the two dialogs of an import, the preview that turns a scan into a plan and the report
 * shown at the end, with the texts they display. The preview keeps the user's choices in members
 * that its controls change, and plan() gathers them when Import is tapped or Enter pressed.
 * Closing goes through the enclosing route: a popped plan is what showPpImportPreview returns, and
 * a pop without a value means cancelled. Both dialogs put their variable part in a scroll area
 * whose height is fitted by hand, so a change of content must be followed by a refit.
 */
#include "features/propresenter_import/ui/pp_import_dialogs.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_key_bindings.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// In logical pixels; a taller body scrolls inside this height.
constexpr int kPpScrollMaxHeight = 380;

// Pops the route that holds `inside`, with or without a result. A null widget, or one outside any
// route, does nothing. The preview passes a PpImportPlan, the type its showZa4Dialog call names.
void ppCloseDialog(QWidget* inside, std::optional<std::any> value) {
  if (Za4Route* route = inside ? Za4Route::of(inside) : nullptr) {
    if (value) route->pop(*value);
    else route->pop();
  }
}

// The object name comes from the label: "Import" gives "pp-dialog-import". The button has no
// parent yet; the dialog it is handed to takes it in.
Za4Button* ppDialogButton(const QString& label, Za4ButtonKind kind) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::medium);
  button->setObjectName(QStringLiteral("pp-dialog-") + label.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
  return button;
}

void ppFitScroll(QScrollArea* scroll);

// Refits the body whenever its width changes: a wrapped line takes more rows when narrower.
class PpScrollFitter final : public QObject {
 public:
  // The scroll area is the parent and so deletes the fitter, which keeps scroll_ valid for the
  // fitter's whole life. The filter sits on the viewport because its width is what the lines wrap
  // to.
  explicit PpScrollFitter(QScrollArea* scroll) : QObject(scroll), scroll_(scroll) { scroll->viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const auto* resize = static_cast<QResizeEvent*>(event);
      // ppFitScroll itself changes the height and so causes another resize. Reacting to width
      // alone keeps that from calling it again.
      if (resize->size().width() != resize->oldSize().width()) ppFitScroll(scroll_);
    }
    // Passes the event on, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
  }

 private:
  QScrollArea* scroll_;
};

// The part between the message and the buttons: it scrolls when it is taller than the room.
QScrollArea* ppScrollingBody(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("pp-dialog-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width, which the wrapped lines need since sideways
  // scrolling is off.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  new PpScrollFitter(scroll);
  return scroll;
}

// As tall as the content at the width it is shown at (before it is laid out, at its natural
// width), up to the most a dialog gives it.
void ppFitScroll(QScrollArea* scroll) {
  QWidget* content = scroll->widget();
  QLayout* layout = content->layout();
  const int width = scroll->viewport()->width();
  int wanted = layout ? layout->sizeHint().height() : content->sizeHint().height();
  // Before the area is shown its viewport width is not the final one, and wrapping to it would
  // give a wrong height. The size hint serves until then, and the first change of width refits.
  if (layout && layout->hasHeightForWidth() && scroll->testAttribute(Qt::WA_WState_Visible) && width > 0) {
    wanted = layout->totalHeightForWidth(width);
  }
  // A fixed height makes the dialog take this size: content of 200 gives 200, content of 900 gives
  // 380 and scrolls.
  scroll->setFixedHeight(std::min(wanted, kPpScrollMaxHeight));
}

Za4TextView* ppSmallLine(const QString& text) {
  auto* line = new Za4TextView(text, Za4Type::callout, &Za4Colors::text2);
  line->setWrap(true);
  return line;
}

}  // namespace

// Uses steps of 1024 and rounds by unit: gigabytes to one decimal, megabytes to the nearest whole,
// kilobytes up. So 1572864 bytes (1.5 times 1024 squared) read "2 MB".
QString formatPpBytes(qint64 bytes) {
  constexpr qint64 kib = 1024;
  constexpr qint64 mib = 1024 * kib;
  constexpr qint64 gib = 1024 * mib;
  if (bytes >= gib) return QString::number(double(bytes) / double(gib), 'f', 1) + QStringLiteral(" GB");
  if (bytes >= mib) return QString::number(qint64(std::round(double(bytes) / double(mib)))) + QStringLiteral(" MB");
  // Zero is handled here together with negative sizes, for which the rounding below is not meant.
  if (bytes <= 0) return QStringLiteral("0 KB");
  // Adding 1023 before the division rounds up, so a small file does not read as 0: 1 byte gives
  // 1024 / 1024 = 1 KB, and 1025 bytes give 2048 / 1024 = 2 KB.
  return QString::number((bytes + kib - 1) / kib) + QStringLiteral(" KB");
}

QString ppScanCounts(const PpScan& scan) {
  qint64 songs = 0;
  for (const PpScannedPresentationPtr& scanned : scan.presentations) {
    if (scanned->presentation.kind == PpKind::song) ++songs;
  }
  // Whatever is not a song counts here, so the two numbers add up to all scanned presentations.
  const qint64 others = scan.presentations.size() - songs;
  return ppCounted(songs, QStringLiteral("song")) + QStringLiteral(", ") + ppCounted(others, QStringLiteral("other presentation")) +
         QStringLiteral(", ") + ppCounted(scan.playlists.size(), QStringLiteral("playlist")) + QStringLiteral(", ") +
         formatPpBytes(scan.mediaBytes) + QStringLiteral(" of media");
}

// Songs stand in brackets because they are part of the presentation count, not an addition to it.
QString ppReportSummary(const PpImportReport& report) {
  return ppCounted(report.presentations, QStringLiteral("presentation")) + QStringLiteral(" (") +
         ppCounted(report.songs, QStringLiteral("song")) + QStringLiteral("), ") +
         ppCounted(report.playlists, QStringLiteral("playlist")) + QStringLiteral(", ") +
         ppCounted(report.mediaFiles, QStringLiteral("media file"));
}

// Makes the widgets before the dialog exists, as the base constructor needs the body and buttons
// while the members need the same pointers.
PpImportPreviewDialog::Parts PpImportPreviewDialog::makeParts() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  return {ppScrollingBody(content), column, ppDialogButton(QStringLiteral("Cancel"), Za4ButtonKind::plain),
          ppDialogButton(QStringLiteral("Import"), Za4ButtonKind::prominent)};
}

PpImportPreviewDialog::PpImportPreviewDialog(PpScan scan, QList<LibraryRecord> libraries, QString initialTarget,
                                             PpImportedBeforeCheck check, QWidget* parent)
    : PpImportPreviewDialog(std::move(scan), std::move(libraries), std::move(initialTarget), std::move(check), makeParts(),
                            parent) {}

// The base is initialised before the members, so ppScanCounts(scan) reads the scan before scan_
// takes it over by move.
PpImportPreviewDialog::PpImportPreviewDialog(PpScan scan, QList<LibraryRecord> libraries, QString initialTarget,
                                             PpImportedBeforeCheck check, Parts parts, QWidget* parent)
    : Za4AlertDialog({.title = QStringLiteral("Import from ProPresenter"), .message = ppScanCounts(scan), .maxWidth = 480},
                     parts.body, {parts.cancel, parts.import}, parent),
      scan_(std::move(scan)),
      check_(std::move(check)),
      target_(std::move(initialTarget)),
      column_(parts.column),
      cancel_(parts.cancel),
      import_(parts.import) {
  setObjectName(QStringLiteral("pp-import-preview"));
  // Keeps each library name once, in the order the scan first meets it; the switches follow that
  // order.
  for (const PpScannedPresentationPtr& scanned : scan_.presentations) {
    if (!libraryNames_.contains(scanned->library)) libraryNames_ << scanned->library;
  }
  // Everything starts selected, matching the switches, which build() creates switched on.
  for (const QString& name : libraryNames_) selectedLibraries_.insert(name);
  for (const PpPlaylist& playlist : scan_.playlists) selectedPlaylists_.insert(playlist.uuid);
  // Two passes put the initial target first and leave the other libraries in their given order.
  for (const LibraryRecord& record : libraries) {
    if (record.workspaceId == target_) targets_ << record;
  }
  for (const LibraryRecord& record : libraries) {
    if (record.workspaceId != target_) targets_ << record;
  }
  build();
  cancel_->setOnTap([this] { ppCloseDialog(this, std::nullopt); });
  // Escape cancels and Enter imports, as in every import card; a click beside the card does not.
  auto* keys = new Za4KeyBindings(this);
  keys->bind(Qt::Key_Escape, [this] { ppCloseDialog(this, std::nullopt); });
  const auto importNow = [this] {
    // The key bindings stay active when the Import button is disabled, so Enter has to check for
    // itself.
    if (canImport()) ppCloseDialog(this, std::any(plan()));
  };
  keys->bind(Qt::Key_Return, importNow);
  keys->bind(Qt::Key_Enter, importNow);
  // Comes after build(): a scan with neither libraries nor playlists must start with Import
  // disabled.
  syncImport();
  askImportedBefore();
}

void PpImportPreviewDialog::build() {
  if (!libraryNames_.isEmpty()) {
    column_->addWidget(new Za4SectionLabel(QStringLiteral("Libraries")));
    for (const QString& name : libraryNames_) {
      qint64 count = 0;
      for (const PpScannedPresentationPtr& scanned : scan_.presentations) {
        if (scanned->library == name) ++count;
      }
      // The switch shows what it is given: each change is handed back to it.
      const qsizetype index = libraryToggles_.size();
      auto* toggle = new Za4FormToggle(QString(), name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'), true,
                                       [this, name, index](bool on) {
                                         if (on) selectedLibraries_.insert(name);
                                         else selectedLibraries_.remove(name);
                                         libraryToggles_.at(index)->setValue(on);
                                         syncImport();
                                       });
      libraryToggles_ << toggle;
      column_->addWidget(toggle);
    }
  }
  if (!scan_.playlists.isEmpty()) {
    column_->addWidget(new Za4SectionLabel(QStringLiteral("Playlists")));
    for (const PpPlaylist& playlist : scan_.playlists) {
      // The label shows the folders above the playlist: groups "2024" and "Easter" with the name
      // "Sunday" give "2024 / Easter / Sunday". The uuid, not this label, identifies the choice.
      QStringList parts = playlist.groupPath;
      parts << playlist.name;
      const QString uuid = playlist.uuid;
      const qsizetype index = playlistToggles_.size();
      auto* toggle = new Za4FormToggle(QString(), parts.join(QStringLiteral(" / ")), true, [this, uuid, index](bool on) {
        if (on) selectedPlaylists_.insert(uuid);
        else selectedPlaylists_.remove(uuid);
        playlistToggles_.at(index)->setValue(on);
        syncImport();
      });
      playlistToggles_ << toggle;
      column_->addWidget(toggle);
    }
  }
  // With fewer than two libraries there is nothing to choose, and target_ keeps the value the
  // dialog was opened with.
  if (targets_.size() >= 2) {
    QVariantList values;
    for (const LibraryRecord& record : targets_) values << record.workspaceId;
    std::optional<QVariant> current = values.first();
    for (const QVariant& value : values) {
      if (value.toString() == target_) current = value;
    }
    // The label function gets its own copy of the list, so it does not depend on the dialog's
    // members.
    const QList<LibraryRecord> targets = targets_;
    const auto labelOf = [targets](const QVariant& value) {
      for (const LibraryRecord& record : targets) {
        if (record.workspaceId == value.toString()) return record.label;
      }
      return value.toString();
    };
    picker_ = new Za4FormPicker(QStringLiteral("Import into"), current, values, labelOf,
                                [this](const QVariant& value) { chooseTarget(value.toString()); });
    picker_->setPlaceholder(QStringLiteral("Choose…"));
    column_->addWidget(picker_);
  }
  policyControl_ = new Za4SegmentedControl({{.value = int(PpDuplicatePolicy::skip), .label = QStringLiteral("Skip")},
                                            {.value = int(PpDuplicatePolicy::update), .label = QStringLiteral("Update")},
                                            {.value = int(PpDuplicatePolicy::keepBoth), .label = QStringLiteral("Keep both")}},
                                           int(policy_));
  // The control carries the policy as an int, so it is cast back here, and the new value is handed
  // to the control to show it as selected.
  policyControl_->setOnChanged([this](const QVariant& value) {
    policy_ = PpDuplicatePolicy(value.toInt());
    policyControl_->setSelected(value);
  });
  alreadyRow_ = new Za4FormRow(QStringLiteral("Already imported"), policyControl_,
                               QStringLiteral("Update replaces the Tivro copy, including edits made in Tivro."));
  // Hidden until the check reports an earlier import into the target. The policy goes into the
  // plan whether or not the row is visible.
  alreadyRow_->setVisible(false);
  column_->addWidget(alreadyRow_);

  qint64 unreadable = 0;
  qint64 notDownloaded = 0;
  for (const PpWarning& warning : scan_.warnings) {
    if (warning.kind == PpWarningKind::unreadable) ++unreadable;
    if (warning.kind == PpWarningKind::notDownloaded) ++notDownloaded;
  }
  if (unreadable > 0) {
    notes_ << ppCounted(unreadable, QStringLiteral("file")) + QStringLiteral(" couldn't be read");
    notes_ << ppUnreadableLines(scan_.warnings);
  }
  if (notDownloaded == 1) notes_ << QStringLiteral("1 file isn't downloaded from iCloud");
  else if (notDownloaded > 1) notes_ << QString::number(notDownloaded) + QStringLiteral(" files aren't downloaded from iCloud");
  for (const QString& note : notes_) column_->addWidget(ppSmallLine(note));
  column_->addStretch(1);
  // Finds the area by the name ppScrollingBody gave it. This works during construction because the
  // base constructor has already received the body.
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("pp-dialog-scroll"))) ppFitScroll(scroll);
}

PpImportPlan PpImportPreviewDialog::plan() const {
  return PpImportPlan{scan_, selectedLibraries_, selectedPlaylists_, target_, policy_};
}

// Hides the row first, so the previous library's answer is not shown while the new one is being
// asked for.
void PpImportPreviewDialog::chooseTarget(const QString& workspaceId) {
  target_ = workspaceId;
  setImportedBefore(false);
  askImportedBefore();
}

void PpImportPreviewDialog::askImportedBefore() {
  if (!check_) return;
  // Numbers each question. Going from library A to B and back to A makes the first and third
  // question name the same target; the serial still tells them apart.
  const qint64 serial = ++askSerial_;
  const QString asked = target_;
  const PpImportedBeforeCheck check = check_;
  const QPointer<PpImportPreviewDialog> self(this);
  // The coroutine takes its values as parameters, not captures: the lambda object dies at the end
  // of this statement, while parameters are kept in the coroutine's frame across the suspension.
  [](QPointer<PpImportPreviewDialog> self, PpImportedBeforeCheck check, QString asked, qint64 serial) -> QCoro::Task<> {
    bool answer = false;
    try {
      QCoro::Task<bool> asking = check(asked);
      answer = co_await std::move(asking);
    } catch (...) {
      // A failed check counts as not imported before, so the row stays hidden.
      answer = false;
    }
    // A late answer for an earlier target, or for a closed dialog, is dropped.
    if (!self || self->askSerial_ != serial || self->target_ != asked) co_return;
    self->setImportedBefore(answer);
  }(self, check, asked, serial);
}

void PpImportPreviewDialog::setImportedBefore(bool value) {
  importedBefore_ = value;
  if (alreadyRow_) alreadyRow_->setVisible(value);
  // A row that appears or goes changes the height but not the width, so PpScrollFitter would not
  // notice it.
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("pp-dialog-scroll"))) ppFitScroll(scroll);
}

// One library or one playlist is enough.
bool PpImportPreviewDialog::canImport() const { return !selectedLibraries_.isEmpty() || !selectedPlaylists_.isEmpty(); }

void PpImportPreviewDialog::syncImport() {
  // A kit button is enabled exactly while it has a tap handler.
  if (!canImport()) import_->setOnTap({});
  else import_->setOnTap([this] { ppCloseDialog(this, std::any(plan())); });
}

namespace {

QWidget* ppReportBody(const PpImportReport& report) {
  // Without lines the dialog gets no body and shows just its summary and button.
  if (report.lines.isEmpty()) return nullptr;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  for (const QString& line : report.lines) column->addWidget(ppSmallLine(line));
  column->addStretch(1);
  QScrollArea* scroll = ppScrollingBody(content);
  ppFitScroll(scroll);
  return scroll;
}

}  // namespace

PpImportReportDialog::PpImportReportDialog(const PpImportReport& report, QWidget* parent)
    : PpImportReportDialog(report, ppReportBody(report), ppDialogButton(QStringLiteral("Done"), Za4ButtonKind::prominent),
                           parent) {}

PpImportReportDialog::PpImportReportDialog(const PpImportReport& report, QWidget* body, Za4Button* done, QWidget* parent)
    : Za4AlertDialog({.title = QStringLiteral("Imported from ProPresenter"), .message = ppReportSummary(report), .maxWidth = 460},
                     body, {done}, parent),
      done_(done) {
  setObjectName(QStringLiteral("pp-import-report"));
  done_->setOnTap([this] { ppCloseDialog(this, std::nullopt); });
  // Waits for the event loop's next turn, so the focus is set after the constructor has finished
  // and the caller has had the chance to show the dialog. The timer is dropped if the button is
  // deleted first.
  QTimer::singleShot(0, done_, [button = QPointer<Za4Button>(done_)] {
    if (button) button->setFocus(Qt::OtherFocusReason);
  });
}

QCoro::Task<std::optional<PpImportPlan>> showPpImportPreview(QWidget* context, QString initialTarget,
                                                             PpImportedBeforeCheck check, QList<LibraryRecord> libraries,
                                                             PpScan scan) {
  // Captures copies, so the builder does not depend on this coroutine's parameters when the dialog
  // calls it.
  std::function<QWidget*()> build = [initialTarget, check, libraries, scan] {
    return new PpImportPreviewDialog(scan, libraries, initialTarget, check);
  };
  // A click beside the card must not throw away the choices made in it. Cancel and Escape return
  // an empty optional.
  const Za4DialogOptions options{.barrierDismissible = false};
  QCoro::Task<std::optional<PpImportPlan>> showing = showZa4Dialog<PpImportPlan>(context, std::move(build), options);
  std::optional<PpImportPlan> plan = co_await std::move(showing);
  co_return plan;
}

QCoro::Task<> showPpImportReport(QWidget* context, PpImportReport report) {
  std::function<QWidget*()> build = [report] { return new PpImportReportDialog(report); };
  // The bool merely fills in the result type: Done pops without a value, and whatever comes back
  // is ignored.
  QCoro::Task<std::optional<bool>> showing = showZa4Dialog<bool>(context, std::move(build));
  co_await std::move(showing);
}

}  // namespace tivro

#include "moc_pp_import_dialogs.cpp"
