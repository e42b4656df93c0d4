// The owner of the stage layouts on fake time: drafts and their history, the drag saves, the
// layout library, messages on stage, a workspace switch, echoes of older saves, and saves after
// a read that failed or while the controller went.
#include "features/output_management/state/stage_display_settings_controller.h"
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"
#include "platform/async/fake_time.h"
#include "platform/log/logged_task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace tivro {
namespace {

using namespace std::chrono_literals;
using R = StageCanvasRegion;

// A store whose writes can be held back and finished one by one, echoing each as it finishes.
class FakeStageRepository final : public StageDisplaySettingsRepository {
 public:
  // What a read delivers and what the last finished write left. Tests change it before the
  // controller first subscribes, so that it is the first value seen.
  StageDisplaySettings stored{};
  // Each save is recorded when it is requested, even if it is then held back, so this can be ahead
  // of the stored root.
  std::vector<StageDisplaySettings> saves{};
  std::vector<std::optional<QString>> devices{};
  bool slow = false;
  int listens = 0;

  // Read when the controller subscribes, so a test that wants the settings to stay in loading must
  // clear it before the first read of the controller or its state.
  bool answerAtOnce = true;
  BroadcastSubscription watchSettings(Listener listener, FailureListener onReadFailure) override {
    ++listens;
    if (answerAtOnce) listener(stored);
    // Copied, because the listener itself is moved into the broadcast two lines below. answer()
    // uses this copy to deliver a first value by hand; a second subscription replaces it.
    first_ = listener;
    readFailed_ = std::move(onReadFailure);
    return echoes_.listen(std::move(listener));
  }
  void answer() { first_(stored); }
  void failRead(const char* why) { readFailed_(std::make_exception_ptr(std::runtime_error(why))); }
  // The root is taken by value, so the coroutine still owns it when a held save resumes after the
  // caller has moved on.
  QCoro::Task<> saveSettings(StageDisplaySettings root) override {
    saves.push_back(root);
    if (slow) {
      // Shared between this coroutine and the queue: finishOldest() drops the queue's share before
      // completing it, and the waiting coroutine keeps its own.
      auto held = std::make_shared<detail::Completion<std::monostate>>();
      held_.push_back(held);
      co_await *held;
    }
    stored = root;
    // The repository may have been disposed while the write was held. The write still lands in the
    // stored root, but no echo goes out after that.
    if (!closed_) echoes_.send(root);
  }
  // Only records the call: the stored root stays as it is and no echo follows, so a device seen in
  // the state afterwards was put there by the controller.
  QCoro::Task<> saveVideoDevice(std::optional<QString> deviceId) override {
    devices.push_back(deviceId);
    co_return;
  }
  void dispose() override { closed_ = true; }

  int held() const { return int(held_.size()); }
  // Needs at least one held save, since taking the front of an empty queue is undefined. The entry
  // leaves the queue before it completes, so whatever resumes already sees the shorter queue.
  void finishOldest() {
    auto next = held_.front();
    held_.pop_front();
    next->setValue({});
  }

 private:
  Broadcast<StageDisplaySettings> echoes_;
  std::deque<std::shared_ptr<detail::Completion<std::monostate>>> held_;
  bool closed_ = false;
  Listener first_;
  FailureListener readFailed_;
};

// How a task ended: still running, done, or failed with a message.
struct Ending {
  bool ended = false;
  QString failure;
};
// Turns the end of a task into data a test can check. The shared Ending is held by the coroutine
// frame as well, so it stays valid however long the task waits. Only std::exception is caught;
// anything else would leave ended false.
QCoro::Task<> follow(QCoro::Task<> task, std::shared_ptr<Ending> into) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    into->failure = QString::fromUtf8(e.what());
  }
  into->ended = true;
}

// Settable state in place of the real workspace. The scope override watches it and the repository
// override watches the scope, so one setState() here moves the controller to another repository.
inline const auto testWorkspaceProvider =
    StateProvider<QString>([](Ref&) { return QStringLiteral("church.a"); }, {.name = "testWorkspace"});

struct Rig {
  // In milliseconds; ids made from this clock carry microseconds, hence the 1700000000000000 in
  // the tests below.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(1'700'000'000'000);
  std::map<QString, std::shared_ptr<FakeStageRepository>> repositories;
  // Declared last, so it is destroyed first, while the repositories and the clock still exist.
  // Tests also reset it early to see what the controller does as it goes.
  std::unique_ptr<ProviderContainer> container;

  Rig() {
    // The container gets the same clock the tests hold, so advancing it is what fires the
    // controller's timers.
    std::vector<Override> overrides = fakeTimeOverrides(time);
    overrides.push_back(currentWorkspaceScopeProvider.overrideWith([](Ref& ref) {
      return CurrentWorkspaceScope{.workspaceId = ref.watch(testWorkspaceProvider), .isReady = true};
    }));
    overrides.push_back(stageDisplaySettingsRepositoryProvider.overrideWith(
        [this](Ref& ref) -> std::shared_ptr<StageDisplaySettingsRepository> {
          return repository(ref.watch(currentWorkspaceScopeProvider).workspaceId);
        }));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
  }
  // Creates the store on first use and hands out the same one afterwards. A test can therefore
  // prepare it before the controller exists and inspect it after the controller is gone.
  std::shared_ptr<FakeStageRepository> repository(const QString& workspace = QStringLiteral("church.a")) {
    auto& r = repositories[workspace];
    if (!r) r = std::make_shared<FakeStageRepository>();
    return r;
  }
  StageDisplaySettingsController& controller() { return container->read(stageDisplaySettingsProvider.controller()); }
  StageDisplaySettingsState state() { return container->read(stageDisplaySettingsProvider); }
  // Starts the task and handles the events due now. It does not wait for the end: a task held by a
  // slow store or by a missing first read is still running when this returns.
  void run(QCoro::Task<> task) {
    runLogged(std::move(task), QStringLiteral("test"));
    test::drainEvents();
  }
  void begin() {
    // The assertion below leaves only this helper when it fails, not the test that called it.
    run(controller().beginEditing());
    ASSERT_TRUE(state().draft);
  }
};

TEST(StageSettingsController, LoadsThenBeginAndCommitSaveTheDraftOnce) {
  Rig rig;
  // Set before anything reads the provider, because the first read subscribes and is answered at
  // once.
  rig.repository()->stored.showClock = false;
  EXPECT_FALSE(rig.state().load.isLoading());
  EXPECT_FALSE(rig.state().settings->showClock);

  rig.begin();
  EXPECT_FALSE(rig.state().hasChanges());
  rig.run(rig.controller().commitEditing());
  EXPECT_FALSE(rig.state().draft);
  ASSERT_EQ(rig.repository()->saves.size(), 1u);  // saved, changed or not
  // Saved with the layouts' order and names, as the editor showed them.
  const StageLayoutLibrary shown = StageLayoutLibrary::fromSettings(rig.repository()->stored);
  // The stored root had neither names nor order, so the save differs from what was read even
  // though nothing was edited. Converting the saved root again gives the same root.
  EXPECT_EQ(rig.repository()->saves[0], shown.toSettings());
  EXPECT_EQ(rig.repository()->saves[0].layoutOrder.size(), qsizetype(shown.layouts.size()));
  for (const StageDisplaySettings& other : rig.repository()->saves[0].otherLayouts) EXPECT_TRUE(other.layoutName);
  rig.run(rig.controller().commitEditing());      // nothing left to commit
  EXPECT_EQ(rig.repository()->saves.size(), 1u);

  // An edit equal to what is there still makes an undo entry.
  rig.begin();
  rig.run(rig.controller().setShowClock(false));
  EXPECT_TRUE(rig.state().hasChanges());
  EXPECT_EQ(rig.repository()->saves.size(), 1u);  // nothing saved while editing
}

TEST(StageSettingsController, ABeginOvertakenByACommitDropsItself) {
  Rig rig;
  // Has to come before controller(), which builds the controller and so subscribes.
  rig.repository()->answerAtOnce = false;
  auto& c = rig.controller();
  EXPECT_TRUE(rig.state().load.isLoading());
  rig.run(c.beginEditing());  // waits for the settings
  rig.run(c.commitEditing());  // the editor closed before they came
  // Returns nothing to wait on, so a move made before the settings arrive is dropped instead of
  // queued; the missing clock geometry below confirms it.
  c.setRegionGeometry(R::clock, {0.1, 0.1, 0.2, 0.2});  // nothing before loading
  rig.repository()->answer();
  test::drainEvents();
  EXPECT_FALSE(rig.state().load.isLoading());
  EXPECT_FALSE(rig.state().draft);
  EXPECT_FALSE(rig.state().settings->clockGeometry);
  EXPECT_TRUE(rig.repository()->saves.empty());
}

TEST(StageSettingsController, UndoKeepsAHundredEntriesAndAnyEditClearsRedo) {
  Rig rig;
  rig.begin();
  auto& c = rig.controller();
  // Each edit stores the draft as it was before it. Edit 0 stores the draft from begin, edit 1
  // stores "0", and so on up to edit 100, which stores "99". With 101 entries for 100 places the
  // oldest falls out, so undoing everything ends at "0".
  for (int i = 0; i < 101; ++i) rig.run(c.setNotesText(QString::number(i)));
  EXPECT_EQ(rig.state().undoStack.size(), 100u);
  while (rig.state().canUndo()) c.undo();
  EXPECT_EQ(rig.state().draft->notesText, "0");  // after the first edit, not the draft at begin
  c.redo();
  EXPECT_EQ(rig.state().draft->notesText, "1");
  // One of the hundred undone steps has been redone, so 99 remain for the next edit to clear.
  EXPECT_TRUE(rig.state().canRedo());
  rig.run(c.setShowClock(false));
  EXPECT_FALSE(rig.state().canRedo());
}

TEST(StageSettingsController, GeometryDragsCoalesceWithinHalfASecond) {
  Rig rig;
  rig.begin();
  auto& c = rig.controller();
  // Only x changes between moves, so the last x tells which move the working layout holds.
  const auto move = [&](double x) { c.setRegionGeometry(R::clock, {x, 0.1, 0.2, 0.2}); };
  move(0.1);
  rig.time->advance(300ms);
  move(0.2);
  EXPECT_EQ(rig.state().undoStack.size(), 1u);
  // 600 ms after the previous move is past the half second, so the third move opens a second
  // entry; the move after 300 ms had joined the first.
  rig.time->advance(600ms);
  move(0.3);
  EXPECT_EQ(rig.state().undoStack.size(), 2u);
  rig.run(c.setShowClock(false));  // a flag starts a new entry for the next move
  move(0.4);
  // Two drag entries, one for the flag and one for this move. No time has passed since the third
  // move, so it is the flag in between that keeps the two drags apart.
  EXPECT_EQ(rig.state().undoStack.size(), 4u);
  EXPECT_DOUBLE_EQ(rig.state().working().clockGeometry->x, 0.4);
  EXPECT_TRUE(rig.repository()->saves.empty());
}

TEST(StageSettingsController, IdleDragsSaveOnce120msAfterTheLastMove) {
  Rig rig;
  auto& c = rig.controller();
  std::vector<double> published;
  // The geometry is absent until the first move, so the check keeps any earlier state out of the
  // list.
  ProviderSubscription sub = rig.container->listen(stageDisplaySettingsProvider, [&](const StageDisplaySettingsState& s) {
    if (s.settings->clockGeometry) published.push_back(s.settings->clockGeometry->x);
  });
  // Moves fall at 0, 50 and 100 ms and the loop ends at 150. Each move restarts the wait, so the
  // save is due at 220: 69 ms more reaches 219 with nothing written, and one more writes it.
  for (double x : {0.1, 0.2, 0.3}) {
    c.setRegionGeometry(R::clock, {x, 0.1, 0.2, 0.2});
    rig.time->advance(50ms);
  }
  // Every move shows in the state at once; only the write is delayed.
  EXPECT_EQ(published.size(), 3u);
  EXPECT_TRUE(rig.repository()->saves.empty());
  rig.time->advance(69ms);
  EXPECT_TRUE(rig.repository()->saves.empty());
  rig.time->advance(1ms);
  test::drainEvents();
  ASSERT_EQ(rig.repository()->saves.size(), 1u);
  EXPECT_DOUBLE_EQ(rig.repository()->saves[0].clockGeometry->x, 0.3);

  // Disposing before the timer fires writes the last state at once, to its own workspace.
  c.setRegionGeometry(R::clock, {0.5, 0.1, 0.2, 0.2});
  // The clock is not advanced after the last move, so this save can come only from the disposal.
  // The reference c is invalid from here on.
  rig.container.reset();
  test::drainEvents();
  ASSERT_EQ(rig.repository()->saves.size(), 2u);
  EXPECT_DOUBLE_EQ(rig.repository()->saves[1].clockGeometry->x, 0.5);
}

TEST(StageSettingsController, LibraryOperationsNameAndPointTheEditor) {
  Rig rig;
  auto& c = rig.controller();
  rig.begin();
  const auto names = [&] {
    QStringList out;
    for (const StageDisplaySettings& l : rig.state().layouts().layouts) out << l.displayName();
    return out;
  };
  rig.run(c.addLayout());
  rig.run(c.addLayout());
  rig.run(c.addLayout());
  // The first free name has no number and counting starts at 2. Added layouts go to the end and
  // each becomes the one being edited.
  EXPECT_EQ(names(), (QStringList{"Speaker", "Band", "Lyrics confidence", "New layout", "New layout 2", "New layout 3"}));
  const StageLayoutLibrary library = rig.state().layouts();
  EXPECT_EQ(rig.state().working().displayName(), "New layout 3");
  EXPECT_TRUE(library.layouts[3].layoutId.startsWith("layout-1700000000000000-"));
  EXPECT_TRUE(library.layouts[3].layoutId.endsWith("-0"));
  // The fake clock stood still between the two adds, so the time alone would have given both the
  // same id.
  EXPECT_NE(library.layouts[3].layoutId, library.layouts[4].layoutId);

  const QString band = library.layouts[1].layoutId;
  rig.run(c.duplicateLayout(band));
  rig.run(c.duplicateLayout(band));
  // The first six names are the three seeded and three added layouts. Copies are appended at the
  // end, not placed next to their source.
  EXPECT_EQ(names().mid(6), (QStringList{"Band copy", "Band copy 2"}));
  EXPECT_EQ(rig.state().working().displayName(), "Band copy 2");

  // Undoing an add takes the layout out; the editor falls back to the assigned layout.
  c.undo();
  // Eight layouts before the undo, seven after. The undone copy was also the selected one, so the
  // selection no longer matches a layout.
  EXPECT_EQ(names().size(), 7);
  EXPECT_EQ(rig.state().working().layoutId, rig.state().layouts().assignedId);

  // Rename: trimmed, not blank, not the same name.
  const size_t entries = rig.state().undoStack.size();
  rig.run(c.renameLayout(band, QStringLiteral("  ")));
  rig.run(c.renameLayout(band, QStringLiteral("Band")));
  EXPECT_EQ(rig.state().undoStack.size(), entries);
  rig.run(c.renameLayout(band, QStringLiteral(" Worship band ")));
  EXPECT_EQ(rig.state().layouts().byId(band)->layoutName, "Worship band");

  // The assigned layout is neither deleted nor assigned again; deleting the edited one falls back.
  const QString assigned = rig.state().layouts().assignedId;
  rig.run(c.deleteLayout(assigned));
  rig.run(c.assignLayout(assigned));
  // The one extra entry is the rename to "Worship band"; the refused delete and the refused assign
  // added none.
  EXPECT_EQ(rig.state().undoStack.size(), entries + 1);
  // Band has to be the selected layout for its deletion to test the fallback; an unset editing id
  // means the assigned layout is edited.
  c.selectLayout(band);
  rig.run(c.deleteLayout(band));
  EXPECT_FALSE(rig.state().editingLayoutId);
  EXPECT_FALSE(rig.state().layouts().byId(band));
  // The id comes from the copy of the library taken earlier, which the later edits did not touch.
  rig.run(c.assignLayout(library.layouts[3].layoutId));
  EXPECT_EQ(rig.state().layouts().assignedId, library.layouts[3].layoutId);
  EXPECT_TRUE(rig.repository()->saves.empty());  // all of it waits for the commit

  rig.run(c.commitEditing());
  const StageDisplaySettings saved = rig.repository()->saves.back();
  EXPECT_EQ(saved.layoutId, library.layouts[3].layoutId);
  // Eight layouts, less the undone copy and the deleted band, leaves six.
  EXPECT_EQ(saved.layoutOrder.size(), 6);
}

TEST(StageSettingsController, WithoutADraftLibraryChangesSaveAtOnce) {
  Rig rig;
  auto& c = rig.controller();
  // The stored root has no such layout; the id belongs to a seeded one. Assigning it still works,
  // and the save carries it as the new root.
  rig.run(c.assignLayout(QStringLiteral("layout-currentNext")));
  ASSERT_EQ(rig.repository()->saves.size(), 1u);
  EXPECT_EQ(rig.repository()->saves[0].layoutId, "layout-currentNext");
  EXPECT_EQ(rig.state().stageSettings().displayName(), "Band");
  rig.run(c.deleteLayout(QStringLiteral("layout-currentNext")));  // assigned: refused
  EXPECT_EQ(rig.repository()->saves.size(), 1u);
}

TEST(StageSettingsController, ShowingTheMessageNowReachesTheLayoutOnStage) {
  Rig rig;
  rig.repository()->stored.showMessage = false;
  auto& c = rig.controller();
  rig.begin();
  rig.run(c.addLayout());  // edits "New layout", unsaved
  rig.run(c.setShowMessage(false));
  // Puts the layout being edited on stage, unsaved as it is. Without it the stage shows the
  // assigned layout.
  c.setTestOnStage(true);
  EXPECT_EQ(rig.state().stageSettings().displayName(), "New layout");
  EXPECT_FALSE(rig.state().stageSettings().showMessage);

  const size_t entries = rig.state().undoStack.size();
  // Has to act in two places: the draft, which is on stage now, and the saved settings, which are
  // written at once. It adds no undo entry, so undoing edits does not step through it.
  rig.run(c.setShowMessageNow());
  EXPECT_TRUE(rig.state().stageSettings().showMessage);
  EXPECT_EQ(rig.state().undoStack.size(), entries);
  ASSERT_EQ(rig.repository()->saves.size(), 1u);
  EXPECT_TRUE(rig.repository()->saves[0].showMessage);
  // The write is built from the saved settings and not from the draft, so it carries neither the
  // added layout nor the seeded ones.
  EXPECT_TRUE(rig.repository()->saves[0].otherLayouts.empty());  // the new layout is not saved yet

  rig.run(c.commitEditing());
  EXPECT_FALSE(rig.state().testOnStage);
  EXPECT_EQ(rig.state().stageSettings().displayName(), "Speaker");
  // The commit writes the draft over the saved root, yet the message stays on: the immediate
  // change is not lost when the older draft is committed.
  EXPECT_TRUE(rig.state().stageSettings().showMessage);
}

TEST(StageSettingsController, AWorkspaceSwitchWhileEditingDropsTheDraft) {
  Rig rig;
  auto& c = rig.controller();
  rig.begin();
  rig.run(c.setShowClock(false));
  rig.container->read(testWorkspaceProvider.controller()).setState(QStringLiteral("church.b"));
  test::drainEvents();
  EXPECT_FALSE(rig.state().draft);
  EXPECT_TRUE(rig.repository(QStringLiteral("church.a"))->saves.empty());
  // A single subscription to the new store: the switch through both providers rebuilds the
  // controller once.
  EXPECT_EQ(rig.repository(QStringLiteral("church.b"))->listens, 1);
  // The false set in the dropped draft did not leak into the other workspace.
  EXPECT_TRUE(rig.state().settings->showClock);

  // A drag's save still owed when the workspace changes goes to the workspace it was made in.
  rig.controller().setRegionGeometry(R::clock, {0.3, 0.1, 0.2, 0.2});
  rig.container->read(testWorkspaceProvider.controller()).setState(QStringLiteral("church.a"));
  test::drainEvents();
  (void)rig.state();
  // The clock never moved, so the 120 ms timer did not fire; the owed save was written as the
  // controller left church.b.
  ASSERT_EQ(rig.repository(QStringLiteral("church.b"))->saves.size(), 1u);
  EXPECT_DOUBLE_EQ(rig.repository(QStringLiteral("church.b"))->saves[0].clockGeometry->x, 0.3);
  EXPECT_TRUE(rig.repository(QStringLiteral("church.a"))->saves.empty());
  EXPECT_FALSE(rig.state().settings->clockGeometry);
}

TEST(StageSettingsController, AnEchoOvertakenByALaterSaveIsNotTaken) {
  Rig rig;
  auto repo = rig.repository();
  repo->slow = true;
  auto& c = rig.controller();
  rig.run(c.setShowClock(false));
  rig.run(c.setShowTimer(false));
  rig.run(c.setShowStatus(false));
  // Saves are sent without waiting for one another, and each carries the whole root: the first has
  // only the clock off, the second also the timer, the third all three.
  ASSERT_EQ(repo->held(), 3);
  repo->finishOldest();  // the echo of the first toggle arrives: older than what is shown
  test::drainEvents();
  // The first echo still has the timer on. Taking it would switch the timer back on until a later
  // echo arrived.
  EXPECT_FALSE(rig.state().settings->showTimer);
  repo->finishOldest();
  repo->finishOldest();
  test::drainEvents();
  EXPECT_FALSE(repo->stored.showClock);
  EXPECT_FALSE(repo->stored.showTimer);
  EXPECT_FALSE(repo->stored.showStatus);
  // Once the last save is finished, what is shown and what is stored agree again in every field.
  EXPECT_EQ(*rig.state().settings, repo->stored);
}

TEST(StageSettingsController, BoxesAndTheCameraGoThroughTheWorkingLayout) {
  Rig rig;
  auto& c = rig.controller();
  StageOverlayBox first, second;
  // Both boxes are added in one coroutine, one after the other, and their results go to locals
  // that outlive it because the events are drained within this test.
  const auto addTwo = [&]() -> QCoro::Task<> {
    first = co_await c.addOverlayBox();
    second = co_await c.addOverlayBox();
  };
  runLogged(addTwo(), QStringLiteral("test"));
  test::drainEvents();
  EXPECT_EQ(first.id, "box_1700000000000000");
  EXPECT_NE(second.id, first.id);  // same microsecond: bumped
  EXPECT_EQ(first.geometry, (StageRegionGeometry{0.62, 0.18, 0.18, 0.14}));
  EXPECT_EQ(rig.state().working().overlayBoxes.size(), 2u);
  c.setOverlayBoxGeometry(first.id, {0.99, 0, 0.5, 0.5});
  // The box keeps its width and is moved back inside the stage: x can be at most 1 - 0.5 = 0.5, so
  // 0.99 becomes 0.5.
  EXPECT_DOUBLE_EQ(rig.state().working().overlayBoxById(first.id)->geometry.x, 0.5);
  rig.run(c.setOverlayBoxVisible(QStringLiteral("nothing"), false));
  rig.run(c.setVideoDevice(QString()));
  // A null string reaches the repository as nullopt, so having no device is stored in one form
  // only.
  EXPECT_EQ(rig.repository()->devices, (std::vector<std::optional<QString>>{std::nullopt}));
  rig.run(c.setVideoDevice(QStringLiteral("cam")));
  EXPECT_EQ(rig.state().working().videoDeviceId, "cam");
}

// Nothing read, nothing written: every edit after a failed read ends with its error, the one
// waiting for the read too, and the stored layouts stay as they were.
TEST(StageSettingsController, AFailedReadEndsEverySaveWithItsError) {
  Rig rig;
  auto repo = rig.repository();
  repo->answerAtOnce = false;
  auto& c = rig.controller();
  // The task object from follow() is dropped, but the coroutine goes on; the shared Ending is what
  // the test keeps hold of.
  const auto start = [](QCoro::Task<> task) {
    auto ending = std::make_shared<Ending>();
    follow(std::move(task), ending);
    return ending;
  };
  // Started before the read has ended, so this edit is parked on the load and must be released by
  // the failure.
  const auto waiting = start(c.setShowClock(false));
  test::drainEvents();
  ASSERT_FALSE(waiting->ended);
  repo->failRead("disk I/O error");
  test::drainEvents();
  EXPECT_TRUE(waiting->ended);
  EXPECT_EQ(waiting->failure, "disk I/O error");
  EXPECT_TRUE(rig.state().load.hasProblem());

  // Functions and not tasks, because a QCoro task starts running as soon as it is created; each
  // one must start inside its own loop turn.
  const std::pair<const char*, std::function<QCoro::Task<>()>> later[] = {
      {"toggle", [&] { return c.setShowTimer(false); }},
      {"begin editing", [&] { return c.beginEditing(); }},
      {"add layout", [&] { return c.addLayout(); }},
      {"message now", [&] { return c.setShowMessageNow(); }},
      {"add box", [&]() -> QCoro::Task<> { co_await c.addOverlayBox(); }},
  };
  for (const auto& [name, run] : later) {
    SCOPED_TRACE(name);
    const auto ending = start(run());
    test::drainEvents();
    EXPECT_TRUE(ending->ended);
    EXPECT_EQ(ending->failure, "disk I/O error");
  }
  // A drag has no task to fail, so only the absence of a save can be checked. One second is well
  // past the 120 ms delay.
  c.setRegionGeometry(R::clock, {0.1, 0.1, 0.2, 0.2});
  rig.time->advance(1s);
  test::drainEvents();
  EXPECT_TRUE(repo->saves.empty());
  EXPECT_FALSE(rig.state().draft);
}

TEST(StageSettingsController, ASaveWaitingWhenTheControllerGoesEndsCancelled) {
  Rig rig;
  rig.repository()->answerAtOnce = false;
  auto ending = std::make_shared<Ending>();
  follow(rig.controller().setShowClock(false), ending);
  test::drainEvents();
  ASSERT_FALSE(ending->ended);
  // The read is never answered, so the waiting edit has nothing else to end it. It must end here,
  // or its coroutine would wait for good.
  rig.container.reset();
  test::drainEvents();
  EXPECT_TRUE(ending->ended);
  EXPECT_EQ(ending->failure, QString::fromUtf8(OperationCancelled().what()));
  // The rig still holds the store after the container is gone. A cancelled edit writes nothing,
  // unlike an owed drag, because no settings were ever read to apply it to.
  EXPECT_TRUE(rig.repository()->saves.empty());
}

}  // namespace
}  // namespace tivro
