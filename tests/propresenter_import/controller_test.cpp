// The import controller with a scanner the test controls: generations, cancels, a missing
// database, the media step's states and its temporary folder.
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "features/propresenter_import/services/pp_imported_before.h"
#include "features/propresenter_import/state/pp_import_controller.h"
#include "features/propresenter_import/state/pp_local_install_provider.h"
#include "features/propresenter_import/ui/pp_import_dialogs.h"
#include "features/propresenter_import/ui/pp_import_host.h"
#include "features/propresenter_import/ui/za4_pp_import_progress.h"
#include "features/propresenter_import/ui/za4_pp_import_section.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_settings_form.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "propresenter_import/pp_import_fixture.h"

namespace tivro::test {
namespace {

// Scans here finish only when a test says so. Each call of the scanner adds its path to scanned
// and an open promise to pending, so the same index in both lists means the same scan. The
// container's state changes go to states and then to onState, which lets a test check the order of
// states or act in the middle of an import.
class PpControllerTest : public PpImportFixture {
 protected:
  std::vector<Override> overrides() override {
    std::vector<Override> out = PpImportFixture::overrides();
    // The scanner is a coroutine that stops at co_await until its promise is finished. The
    // captured this is used only before that point: a suspended lambda coroutine reaches its
    // captures through the closure object, which may no longer exist when it resumes, while the
    // local future lives in the coroutine's own frame.
    out.push_back(ppScannerProvider.overrideWithValue(PpScanner([this](QString path, bool) -> QCoro::Task<PpScan> {
      scanned << path;
      auto promise = std::make_shared<QPromise<PpScan>>();
      promise->start();
      pending.push_back(promise);
      QFuture<PpScan> future = promise->future();
      PpScan scan = co_await future;
      co_return scan;
    })));
    out.push_back(ppInUseIdsProvider.overrideWithValue(PpInUseIds([] { return QSet<QString>(); })));
    return out;
  }
  void SetUp() override {
    PpImportFixture::SetUp();
    // The change is recorded before onState runs, so states is already up to date when a test's
    // hook calls back into the controller, for example to cancel. The subscription is kept in
    // watch_, because the callback uses this and must end with the fixture.
    watch_ = container_->listen(ppImportControllerProvider, [this](const PpImportState& state) {
      states << int(state.value.index());
      if (onState) onState(state);
    });
  }
  void TearDown() override {
    // A test may leave scans open, as the one for reset and cancel does with its last "/d". Their
    // promises get an empty scan here, so that no coroutine stays suspended. The events are
    // drained while the container and the listener still exist, and only then is the subscription
    // dropped and the base fixture torn down.
    for (auto& promise : pending) {
      if (!promise->future().isFinished()) {
        promise->addResult(PpScan{});
        promise->finish();
      }
    }
    drainEvents();
    watch_ = {};
    PpImportFixture::TearDown();
  }
  PpImportController& controller() { return container_->read(ppImportControllerProvider.controller()); }
  // The index counts scanner calls from zero, and at() throws if that scan was never started. The
  // result has to be added before finish(), since a finished promise takes no more results.
  // Draining the events lets the waiting coroutine go on, so the caller can check the controller's
  // state right after this returns.
  void finishScan(std::size_t index, PpScan scan) {
    pending.at(index)->addResult(std::move(scan));
    pending.at(index)->finish();
    drainEvents();
  }
  // Chooses every library found in the scan and no playlist. Libraries are a set, so three songs
  // from one folder give one entry. The duplicate policy keeps the plan's default.
  PpImportPlan planFor(const PpScan& scan) {
    PpImportPlan plan;
    plan.scan = scan;
    for (const PpScannedPresentationPtr& p : scan.presentations) plan.libraries.insert(p->library);
    plan.target = workspace();
    return plan;
  }

  // The order must match that of the alternatives in PpImportState's value, because states holds
  // value.index() and the tests compare it with these names. An import without media, for example,
  // is recorded as 3, 5: importingText, then done.
  enum Index { idle, scanning, preview, importingText, copyingMedia, done, failed };
  QStringList scanned;
  // Shared with the scanner's coroutine, so a promise outlives the call that made it and can still
  // be finished from the test or from TearDown.
  std::vector<std::shared_ptr<QPromise<PpScan>>> pending;
  QList<int> states;
  std::function<void(const PpImportState&)> onState;
  ProviderSubscription watch_;
};

TEST_F(PpControllerTest, AResetOrCancelDropsTheScanStillRunning) {
  controller().scan(QStringLiteral("/a"));
  EXPECT_TRUE(controller().state().is<PpImportScanning>());
  EXPECT_TRUE(controller().isBusy());
  controller().reset();
  // The second reset meets a controller that is already idle, and must leave it so.
  controller().reset();
  // The result of "/a" arrives after the reset. If the controller took it, the state would jump
  // from idle to a preview nobody asked for.
  finishScan(0, PpScan{});
  EXPECT_TRUE(controller().state().is<PpImportIdle>());

  controller().scan(QStringLiteral("/b"));
  controller().cancel();
  EXPECT_TRUE(controller().state().is<PpImportIdle>());
  finishScan(1, PpScan{});
  EXPECT_TRUE(controller().state().is<PpImportIdle>());

  // This scan is neither reset nor cancelled, so its result is accepted. It also shows that the
  // two dropped scans before it don't block a later one.
  controller().scan(QStringLiteral("/c"));
  finishScan(2, PpScan{});
  EXPECT_TRUE(controller().state().is<PpImportPreview>());
  controller().scan(QStringLiteral("/d"));  // busy while the preview is open
  EXPECT_EQ(scanned, (QStringList{"/a", "/b", "/c"}));
  controller().reset();
  controller().scan(QStringLiteral("/d"));
  // The refused "/d" never reached the scanner; the one after the reset did, which makes four
  // calls in all.
  EXPECT_EQ(scanned.size(), 4);
}

TEST_F(PpControllerTest, AScanErrorBecomesTheFailedState) {
  // The container is replaced to get a scanner that throws. The listener from SetUp belongs to the
  // earlier container, so this test reads the state from the new controller and not from states.
  container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
      appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_),
      ppScannerProvider.overrideWithValue(PpScanner([](QString, bool) -> QCoro::Task<PpScan> {
        throw PpFormatException(QStringLiteral("Not a ProPresenter 7 presentation"));
        // Never reached, but needed: a co_return in the body is what makes the lambda a coroutine.
        // The exception is then kept in the task and thrown where the task is awaited. Without
        // this line the lambda would be a plain function with nothing to return as its task.
        co_return PpScan{};
      }))});
  PpImportController& c = container_->read(ppImportControllerProvider.controller());
  await(c.scan(QStringLiteral("/x")));
  ASSERT_TRUE(c.state().is<PpImportFailed>());
  // The message keeps the exception's type name in front. The preview dialog's notes, in contrast,
  // show the same kind of text without it.
  EXPECT_EQ(c.state().as<PpImportFailed>()->message, QStringLiteral("PpFormatException: Not a ProPresenter 7 presentation"));
  EXPECT_FALSE(c.isBusy());
}

TEST_F(PpControllerTest, WithoutADatabaseTheImportFails) {
  // The provider gives a null pointer here, not a broken database. The import has to end in the
  // failed state with a message, and the exception must not come out of the await.
  ProviderContainer bare({appDatabaseProvider.overrideWithValue(std::shared_ptr<TivroDatabase>()),
                          appSettingsStoreProvider.overrideWithValue(settings_)});
  PpImportController& c = bare.read(ppImportControllerProvider.controller());
  await(c.start(PpImportPlan{}));
  ASSERT_TRUE(c.state().is<PpImportFailed>());
  EXPECT_EQ(c.state().as<PpImportFailed>()->message, QStringLiteral("Bad state: No database"));
}

TEST_F(PpControllerTest, AnImportWritesCopiesAddsPresetsAndLeavesNoFolder) {
  // Songs A and B share a.png and C uses b.png, so three presentations need two files. Of the
  // section names only "Outro Vamp" is not among the default presets, so exactly one preset is to
  // be added.
  ppPut(show() + "/Media/a.png", ppPng(8));
  ppPut(show() + "/Media/b.png", ppPng(9));
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Outro Vamp"}, "a.png"));
  ppPut(show() + "/Libraries/Songs/B.pro", ppSong("id-b", "B", {"Verse", "Chorus"}, "a.png"));
  ppPut(show() + "/Libraries/Songs/C.pro", ppSong("id-c", "C", {"Verse", "Chorus"}, "b.png"));
  const PpScan scan = scanShow();
  // Copies are collected because the controller moves on to other states while the import runs,
  // and a pointer into an earlier state would not last.
  QList<PpImportCopyingMedia> copying;
  onState = [&](const PpImportState& state) {
    if (const auto* c = state.as<PpImportCopyingMedia>()) copying << *c;
  };
  await(controller().start(planFor(scan)));
  ASSERT_TRUE(controller().state().is<PpImportDone>());
  const PpImportDone& finished = *controller().state().as<PpImportDone>();
  EXPECT_EQ(finished.report.presentations, 3);
  EXPECT_EQ(finished.report.mediaFiles, 2);
  EXPECT_TRUE(finished.mediaChanged);
  EXPECT_TRUE(finished.presetsChanged);
  ASSERT_FALSE(copying.isEmpty());
  for (const PpImportCopyingMedia& c : copying) EXPECT_EQ(c.total, 2);  // three jobs, two files
  // start() goes straight to the text step. Scanning and preview belong to scan() and do not show
  // up here.
  EXPECT_EQ(states.first(), importingText);
  // Folders with this prefix hold media only during the import, so none may be left after it.
  EXPECT_TRUE(leftovers().filter(QStringLiteral("tivro-pp-")).isEmpty()) << leftovers().join(',').toStdString();
  const PresentationSettings settings = await(db_->getPresentationSettings(workspace())).require();
  ASSERT_TRUE(settings.sectionPresets);
  // The new preset goes behind the existing ones, which is why back() finds it. "Verse" and
  // "Chorus" match defaults and add nothing.
  EXPECT_EQ(settings.sectionPresets->size(), defaultPresets().size() + 1);
  EXPECT_EQ(settings.sectionPresets->back().name, QStringLiteral("Outro Vamp"));
}

TEST_F(PpControllerTest, WithoutMediaThereIsNoCopyingStateAndACancelWhileCopyingIsReported) {
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Chorus"}));
  await(controller().start(planFor(scanShow())));
  // The full list is compared, so a copying state with a total of zero would fail the test just as
  // a missing state would.
  EXPECT_EQ(states, (QList<int>{importingText, done}));
  // While the report is open no scan starts: closing the report would drop its preview.
  EXPECT_TRUE(controller().isBusy());
  controller().scan(QStringLiteral("/other"));
  EXPECT_TRUE(scanned.isEmpty());
  EXPECT_TRUE(controller().state().is<PpImportDone>());
  // Closes the report, which would otherwise keep the controller busy for the second half.
  controller().reset();

  ppPut(show() + "/Media/a.png", ppPng(8));
  ppPut(show() + "/Media/b.png", ppPng(9));
  ppPut(show() + "/Libraries/Songs/B.pro", ppSong("id-b", "B", {"Verse", "Chorus"}, "a.png"));
  ppPut(show() + "/Libraries/Songs/C.pro", ppSong("id-c", "C", {"Verse", "Chorus"}, "b.png"));
  onState = [&](const PpImportState& state) {
    // Cancels from inside the state notification, as soon as a file is named. States without a
    // current file are passed over, so the cancel falls while the first picture is being copied
    // and not before.
    if (const auto* c = state.as<PpImportCopyingMedia>(); c && !c->current.isEmpty()) controller().cancel();
  };
  await(controller().start(planFor(scanShow())));
  // A cancel during copying ends in the report, unlike a cancel during a scan, which goes back to
  // idle. The words are already written by then, and the user has to learn what stays.
  ASSERT_TRUE(controller().state().is<PpImportDone>());
  const PpImportReport& report = controller().state().as<PpImportDone>()->report;
  // The file in progress when the cancel came is still finished and counted; the second one is not
  // started.
  EXPECT_EQ(report.mediaFiles, 1);
  EXPECT_EQ(report.lines.last(), QStringLiteral("Import cancelled. What was already imported stays"));
  EXPECT_TRUE(leftovers().filter(QStringLiteral("tivro-pp-")).isEmpty());
}

// Three presentations in two libraries, so a dialog that listed libraries per presentation would
// show "Songs" twice. The warnings cover both forms: one with a detail that starts with an
// exception name, and one with no detail at all.
PpScan ppTwoLibrariesOnePlaylist() {
  PpScan scan;
  for (const char* library : {"Songs", "Songs", "Hymns"}) {
    auto scanned = std::make_shared<PpScannedPresentation>();
    scanned->library = QString::fromLatin1(library);
    scan.presentations << scanned;
  }
  PpPlaylist playlist;
  playlist.uuid = QStringLiteral("pl");
  playlist.name = QStringLiteral("Sunday");
  playlist.groupPath = {QStringLiteral("Services")};
  scan.playlists << playlist;
  scan.warnings << PpWarning{PpWarningKind::unreadable, QStringLiteral("x.pro"),
                           QStringLiteral("PpFormatException: Not a ProPresenter 7 presentation (bad tag)")}
                << PpWarning{PpWarningKind::notDownloaded, QStringLiteral("y.pro"), QString()};
  return scan;
}

LibraryRecord ppRecord(const char* id, const char* label) {
  LibraryRecord record;
  record.workspaceId = QString::fromLatin1(id);
  record.label = QString::fromLatin1(label);
  return record;
}

void ppClick(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

TEST(PpPreviewDialog, TogglesDisableImportAndThePlanFollowsThem) {
  PpImportPreviewDialog dialog(ppTwoLibrariesOnePlaylist(), {ppRecord("w1", "Mine")}, QStringLiteral("w1"), {});
  dialog.show();
  // Names are listed once each, in the order the scan met them; sorting would put "Hymns" first.
  EXPECT_EQ(dialog.libraryNames(), (QStringList{"Songs", "Hymns"}));
  // The unreadable file gets a count and a line of its own, with the exception name cut from its
  // detail. The file that isn't downloaded gets only the count.
  EXPECT_EQ(dialog.noteLines(), (QStringList{"1 file couldn't be read", "x.pro: Not a ProPresenter 7 presentation (bad tag)",
                                            "1 file isn't downloaded from iCloud"}));
  EXPECT_EQ(dialog.targetPicker(), nullptr);  // one library: no picker
  // No check was passed in, so nothing can report an earlier import. isVisibleTo() asks about the
  // row's own setting within the dialog, whatever the state of the window around it.
  EXPECT_FALSE(dialog.alreadyImportedRow()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.importButton()->hasOnTap());
  // All toggles start switched on, so one click each leaves nothing chosen and takes the tap
  // handler from the import button.
  for (Za4FormToggle* toggle : dialog.libraryToggles() + dialog.playlistToggles()) ppClick(toggle);
  EXPECT_FALSE(dialog.importButton()->hasOnTap());
  // A second click on the same toggle at once would be a double click.
  QTest::mouseClick(dialog.playlistToggles().first(), Qt::LeftButton, {}, QPoint(),
                    QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  // One playlist is enough for an import, even with no library chosen.
  EXPECT_TRUE(dialog.importButton()->hasOnTap());
  const PpImportPlan plan = dialog.plan();
  EXPECT_TRUE(plan.libraries.isEmpty());
  EXPECT_EQ(plan.playlists, QSet<QString>{QStringLiteral("pl")});
  EXPECT_EQ(plan.target, QStringLiteral("w1"));
  EXPECT_EQ(plan.duplicatePolicy, PpDuplicatePolicy::skip);
}

TEST(PpPreviewDialog, ALateImportedBeforeAnswerForAnEarlierTargetIsDropped) {
  // One promise for each workspace, so the answers can be given in another order than the
  // questions.
  std::map<QString, std::shared_ptr<QPromise<bool>>> asked;
  const PpImportedBeforeCheck check = [&asked](QString workspaceId) -> QCoro::Task<bool> {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    asked[workspaceId] = promise;
    QFuture<bool> future = promise->future();
    const bool answer = co_await future;
    co_return answer;
  };
  PpImportPreviewDialog dialog(ppTwoLibrariesOnePlaylist(), {ppRecord("w0", "Other"), ppRecord("w1", "Mine")},
                               QStringLiteral("w1"), check);
  ASSERT_NE(dialog.targetPicker(), nullptr);
  EXPECT_EQ(dialog.targets().first().workspaceId, QStringLiteral("w1"));  // the active library first
  dialog.chooseTarget(QStringLiteral("w0"));
  // The dialog must have asked about "w1" before the target changed: for an unknown key the map
  // would create a null pointer, and this line would crash.
  asked[QStringLiteral("w1")]->addResult(true);
  asked[QStringLiteral("w1")]->finish();
  drainEvents();
  // The late answer was true, so false here proves that it was dropped and not just that it said
  // no.
  EXPECT_FALSE(dialog.importedBefore());
  asked[QStringLiteral("w0")]->addResult(true);
  asked[QStringLiteral("w0")]->finish();
  drainEvents();
  EXPECT_TRUE(dialog.importedBefore());
  EXPECT_EQ(dialog.plan().target, QStringLiteral("w0"));
}

TEST(PpPreviewDialog, TheAlreadyImportedRowMakesRoomAboveTheButtonsAndEscapeCancels) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  const PpImportedBeforeCheck check = [promise](QString) -> QCoro::Task<bool> {
    QFuture<bool> future = promise->future();
    const bool answer = co_await future;
    co_return answer;
  };
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
  window.resize(1000, 800);
  window.show();
  auto* dialog = new PpImportPreviewDialog(ppTwoLibrariesOnePlaylist(), {ppRecord("w1", "Mine")}, QStringLiteral("w1"), check);
  // A QPointer turns null when the route is deleted, so the test can check it before each later
  // use.
  QPointer<Za4Route> route = za4OpenDialog(&window, dialog, {.barrierDismissible = false});
  ASSERT_NE(route, nullptr);
  drainEvents();
  const int before = dialog->height();
  promise->addResult(true);
  promise->finish();
  // Two passes, so that work queued during the first one, such as a new layout after the row
  // appears, is also done before anything is measured.
  drainEvents();
  drainEvents();
  ASSERT_TRUE(dialog->alreadyImportedRow()->isVisible());
  EXPECT_GT(dialog->height(), before);  // the card grew for the row
  auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("pp-dialog-scroll"));
  ASSERT_NE(scroll, nullptr);
  // Both rectangles are mapped to the dialog, since positions under different parents can't be
  // compared. QRect's bottom() is the last row inside: a body at 50 with a height of 100 ends at
  // 149, and a button at 150 would just pass the strict comparison below.
  const QRect body(scroll->mapTo(dialog, QPoint()), scroll->size());
  const QRect cancel(dialog->cancelButton()->mapTo(dialog, QPoint()), dialog->cancelButton()->size());
  EXPECT_LT(body.bottom(), cancel.top());
  // The body shows all of it, the row's wrapped hint too, without scrolling.
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height());
  const QWidget* row = dialog->alreadyImportedRow();
  EXPECT_LE(row->mapTo(scroll->widget(), QPoint(0, row->height())).y(), scroll->viewport()->height());

  // barrierDismissible is off for this route, but Escape still has to close it.
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(route);
  EXPECT_TRUE(route->isClosing());
}

TEST(PpPreviewDialog, EnterImportsTheChosenPlanOnlyWhileImportIsOpen) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
  window.resize(1000, 800);
  window.show();
  auto* dialog = new PpImportPreviewDialog(ppTwoLibrariesOnePlaylist(), {ppRecord("w1", "Mine")}, QStringLiteral("w1"), {});
  QPointer<Za4Route> route = za4OpenDialog(&window, dialog, {.barrierDismissible = false});
  ASSERT_NE(route, nullptr);
  // The outer optional tells whether the route has answered at all, the inner one whether the
  // answer carries a value. With a single optional, a dialog closed without a plan would look like
  // one still open.
  std::optional<std::optional<std::any>> outcome;
  // The route and the outcome are parameters and not captures. This closure is a temporary that is
  // gone after the statement, while its coroutine still waits for the result; parameters are kept
  // in the coroutine's frame, and the reference points to a local of the test.
  auto waiting = [](Za4Route* route, std::optional<std::optional<std::any>>& outcome) -> QCoro::Task<> {
    outcome = co_await route->result();
  }(route, outcome);
  drainEvents();
  for (Za4FormToggle* toggle : dialog->libraryToggles() + dialog->playlistToggles()) ppClick(toggle);
  ASSERT_FALSE(dialog->importButton()->hasOnTap());
  QTest::keyClick(dialog, Qt::Key_Return);
  drainEvents();
  ASSERT_TRUE(route);
  EXPECT_FALSE(route->isClosing()) << "Enter imported nothing chosen";

  // The last library toggle is "Hymns", the second name in scan order. The delay keeps this from
  // counting as a double click with the click before it.
  QTest::mouseClick(dialog->libraryToggles().last(), Qt::LeftButton, {}, QPoint(),
                    QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  ASSERT_TRUE(dialog->importButton()->hasOnTap());
  // The keypad's Enter is a different key from Return, which was tried above, and has to work as
  // well.
  QTest::keyClick(dialog, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
  const std::optional<PpImportPlan> plan = za4RouteValue<PpImportPlan>(*outcome);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->libraries, QSet<QString>{QStringLiteral("Hymns")});
  EXPECT_TRUE(plan->playlists.isEmpty());
}

TEST(PpPreviewDialog, APlaylistOnlyScanHasNoLibrariesHeading) {
  PpScan scan = ppTwoLibrariesOnePlaylist();
  scan.presentations.clear();
  // There is no library to import into either, yet the dialog must open and keep the given target.
  PpImportPreviewDialog dialog(scan, {}, QStringLiteral("w1"), {});
  EXPECT_TRUE(dialog.libraryToggles().isEmpty());
  EXPECT_EQ(dialog.findChildren<Za4SectionLabel*>().size(), 1);  // "Playlists" alone
  EXPECT_TRUE(dialog.importButton()->hasOnTap());
}

TEST(PpProgressPanel, TitlesAndBars) {
  using V = std::optional<PpProgressView>;
  EXPECT_EQ(ppProgressView({PpImportIdle{}}), V());
  EXPECT_EQ(ppProgressView({PpImportDone{}}), V());
  EXPECT_EQ(ppProgressView({PpImportImportingText{}}), (V{{"Importing words…", "", std::nullopt}}));
  // The title counts the file in progress and the bar the finished ones: 0 done of 3 reads "1 of
  // 3" with the bar at 0.0. When all 3 are done the title stops at "3 of 3" and does not go on to
  // 4. A total of 0 gives neither a count nor a fraction, so nothing is divided by zero.
  EXPECT_EQ(ppProgressView({PpImportCopyingMedia{0, 3, "a.jpg"}}), (V{{"Copying media 1 of 3", "a.jpg", 0.0}}));
  EXPECT_EQ(ppProgressView({PpImportCopyingMedia{3, 3, ""}}), (V{{"Copying media 3 of 3", "", 1.0}}));
  EXPECT_EQ(ppProgressView({PpImportCopyingMedia{0, 0, ""}}), (V{{"Copying media", "", std::nullopt}}));
}

TEST_F(PpControllerTest, TheSectionButtonsFollowTheController) {
  // Read before the section is built, so that the provider already exists when the section uses
  // it.
  container_->read(ppLocalInstallProvider);
  Za4PpImportSection section(*container_);
  EXPECT_TRUE(section.fileButton()->hasOnTap());
  EXPECT_TRUE(section.folderButton()->hasOnTap());
  // The scan stays open, which holds the controller in the scanning state while the buttons are
  // checked. No events are drained, so the section has to follow the state change at once.
  controller().scan(QStringLiteral("/a"));
  EXPECT_EQ(section.computerButton()->label(), QStringLiteral("Reading…"));
  EXPECT_FALSE(section.computerButton()->hasOnTap());
  EXPECT_FALSE(section.fileButton()->hasOnTap());
  EXPECT_FALSE(section.folderButton()->hasOnTap());
  controller().reset();
  EXPECT_EQ(section.computerButton()->label(), QStringLiteral("Import…"));
  EXPECT_TRUE(section.fileButton()->hasOnTap());
}

TEST_F(PpControllerTest, ACancelledPickerStartsNothing) {
  container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
      appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_),
      ppSourcePickerProvider.overrideWithValue(PpSourcePicker([](bool) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }))});
  PpImportController& c = container_->read(ppImportControllerProvider.controller());
  // The picker answers with no path, and the controller must not leave idle for that.
  await(pickPpSource(c, true));
  EXPECT_TRUE(c.state().is<PpImportIdle>());
}

TEST_F(PpControllerTest, DropsStartAScanOnlyWhenIdle) {
  ppPut(files_.filePath("Song.pro"), ppSong("id", "Song", {"Verse", "Chorus"}));
  ppPut(files_.filePath("picture.png"), ppPng());
  PpImportHost host(*container_, new QWidget);
  // An importable file later in the list doesn't make up for the picture in front of it; the whole
  // drop is refused.
  EXPECT_FALSE(host.dropPaths({files_.filePath("picture.png"), files_.filePath("Song.pro")}));
  EXPECT_FALSE(host.dropPaths({}));
  EXPECT_TRUE(host.dropPaths({files_.filePath("Song.pro")}));
  EXPECT_FALSE(host.dropPaths({files_.filePath("Song.pro")}));  // scanning
  EXPECT_EQ(scanned, QStringList{files_.filePath("Song.pro")});
  EXPECT_TRUE(ppImportablePath({files_.filePath("Show")}) == std::nullopt);
  // This test never writes old.pro6x, so the answer depends on the path alone and not on a
  // readable file.
  EXPECT_EQ(ppImportablePath({files_.filePath("old.pro6x")}), files_.filePath("old.pro6x"));
}

TEST_F(PpControllerTest, ImportedBeforeLooksInTheTargetWorkspaceOnly) {
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Chorus"}));
  const PpScan scan = scanShow();
  EXPECT_FALSE(await(ppImportedBefore(db_, workspace(), scan)));
  // The same scan is asked about before and after this write, so only the stored presentations can
  // change the answer.
  write(scan, PpDuplicatePolicy::skip);
  EXPECT_TRUE(await(ppImportedBefore(db_, workspace(), scan)));
  EXPECT_FALSE(await(ppImportedBefore(db_, QStringLiteral("another"), scan)));
  // Without a database the answer is a plain no and not an error.
  EXPECT_FALSE(await(ppImportedBefore(nullptr, workspace(), scan)));
}

}  // namespace
}  // namespace tivro::test
