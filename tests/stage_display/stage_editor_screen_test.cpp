// The layout editor on screen: keys, dragging on the canvas, Done and the ways out, the bars,
// and the small fields with rules of their own.
#include "features/output_management/data/stage_display_settings_repository.h"
#include "features/output_management/stage_editor/stage_edit_canvas.h"
#include "features/output_management/stage_editor/stage_editor_view_state.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "features/output_management/stage_editor/za4_stage_properties.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "platform/async/fake_time.h"
#include "platform/log/logged_task.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_theme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// A store whose first read is answered only when the test says so.
class HeldStageRepository final : public StageDisplaySettingsRepository {
 public:
  // What answer() delivers, so a test fills it before calling that. Saves overwrite it.
  StageDisplaySettings stored{};
  // The listener is copied before it is moved into the broadcast; the other way round, first_
  // would get a moved-from value. Nothing is sent on subscribing, which keeps the state in its
  // loading phase. The failure listener is dropped, as this store reports no errors.
  BroadcastSubscription watchSettings(Listener listener, FailureListener) override {
    first_ = listener;
    return echoes_.listen(std::move(listener));
  }
  // Needs an earlier watchSettings call, and reaches only the latest subscriber because first_
  // holds a single listener.
  void answer() { first_(stored); }
  // Stores first and then echoes, so a listener that looks at stored during the echo sees the new
  // value.
  QCoro::Task<> saveSettings(StageDisplaySettings root) override {
    stored = root;
    echoes_.send(root);
    co_return;
  }
  QCoro::Task<> saveVideoDevice(std::optional<QString>) override { co_return; }
  void dispose() override {}

 private:
  // Carries the saves made after subscribing; the first read goes through first_ instead.
  Broadcast<StageDisplaySettings> echoes_;
  Listener first_;
};

// Time is faked in every case, but the repository provider is overridden only when a store is
// given. The lambda holds its own shared_ptr, which keeps the store alive as long as the override.
std::vector<Override> rigOverrides(const std::shared_ptr<FakeClock>& time, std::shared_ptr<StageDisplaySettingsRepository> store) {
  std::vector<Override> out = fakeTimeOverrides(time);
  if (store) {
    out.push_back(stageDisplaySettingsRepositoryProvider.overrideWith(
        [store](Ref&) -> std::shared_ptr<StageDisplaySettingsRepository> { return store; }));
  }
  return out;
}

// Member order matters. The container is built from time, so time comes first. Members are
// destroyed in reverse, so host deletes its child screen while the container, which the screen
// uses to commit its draft, still exists.
struct EditorRig {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(1'700'000'000'000);
  ProviderContainer container;
  QWidget host;
  // The host owns the screen. The QPointer turns null when a test deletes the screen, so no
  // dangling pointer stays behind.
  QPointer<StageEditorWindowScreen> screen;
  // Counts calls of the close callback handed to the screen, which is how the tests see that Done
  // went through.
  int closed = 0;

  // Theme and size are set on the host before open(), because the screen takes its size from
  // there.
  explicit EditorRig(std::shared_ptr<StageDisplaySettingsRepository> store = nullptr)
      : container(rigOverrides(time, std::move(store))) {
    za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
    host.resize(1400, 860);
    open();
  }
  // Can be called again once the earlier screen is deleted. The container stays the same, so a
  // second screen meets the state the first one left.
  void open() {
    screen = new StageEditorWindowScreen(container, StageEditorWindowArgs{"shell", {.title = "Sunday"}},
                                         [this]() -> QCoro::Task<> {
                                           ++closed;
                                           co_return;
                                         },
                                         {}, &host);
    screen->resize(host.size());
    host.show();
    screen->show();
    // The draft begins only after the first build, so the pending events have to run before a test
    // edits anything.
    test::drainEvents();
  }
  Za4StageEditor* editor() { return screen->editor(); }
  StageDisplaySettingsController& controller() { return container.read(stageDisplaySettingsProvider.controller()); }
  StageDisplaySettingsState state() { return container.read(stageDisplaySettingsProvider); }
  // Defaults are filled in here and in saved() alike, so geometries from the two can be compared
  // directly.
  StageDisplaySettings working() { return state().working().withZa4Defaults(); }
  // Dereferences the settings, so it may be called only once they are loaded.
  StageDisplaySettings saved() { return state().settings->withZa4Defaults(); }
  // Starts the task and drains the events, so that a test can check the outcome on its next line.
  void run(QCoro::Task<> task) {
    runLogged(std::move(task), QStringLiteral("test"));
    test::drainEvents();
  }
  void select(StageCanvasRegion r) {
    screen->setSelection(StageEditorSelection::forRegion(r));
    test::drainEvents();
  }
  // Hands the press straight to onKey, so the result does not depend on window activation. It
  // returns whether the editor took the key; false means that the key goes on to others.
  bool key(int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    const bool handled = editor()->onKey(&e);
    test::drainEvents();
    return handled;
  }
  // Only the text size of 20 is below the 28 px minimum; the label size of 30 passes, so this
  // makes exactly one issue.
  void addClockIssue() { run(controller().setRegionText(StageCanvasRegion::clock, {.size = 20, .labelSize = 30})); }
};

TEST(StageEditorScreen, KeysNudgeUndoAndRedo) {
  EditorRig rig;
  const StageRegionGeometry start = rig.working().geometryFor(StageCanvasRegion::clock);

  EXPECT_FALSE(rig.key(Qt::Key_Left)) << "nothing selected: the key goes on";
  rig.select(StageCanvasRegion::clock);
  EXPECT_TRUE(rig.key(Qt::Key_Left));
  // Checked in stage pixels, because the nudge is defined as 1 px and not as a fraction.
  EXPECT_NEAR(rig.working().geometryFor(StageCanvasRegion::clock).x * 1920, start.x * 1920 - 1, 1e-6);
  EXPECT_TRUE(rig.key(Qt::Key_Down, Qt::ShiftModifier));
  EXPECT_NEAR(rig.working().geometryFor(StageCanvasRegion::clock).y * 1080, start.y * 1080 + 16, 1e-6);

  // A focused text field keeps its keys.
  auto* field = new QLineEdit(rig.editor()->inspectorPanel());
  field->show();
  field->setFocus();
  test::drainEvents();
  // Focus is not granted on every platform, for example when the window cannot become active. The
  // check is skipped then instead of failing for a reason outside the editor.
  if (QApplication::focusWidget() == field) {
    EXPECT_FALSE(rig.key(Qt::Key_Backspace));
    EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::clock));
  }
  // Removed before the undo keys, which a focused text field would otherwise keep for itself.
  delete field;

  // Undo with Control, again with Meta, redo with Control+Shift.
  ASSERT_TRUE(rig.state().canUndo());
  // Moves only the fake clock, so the test does not really wait.
  rig.time->advance(std::chrono::milliseconds(600));
  EXPECT_TRUE(rig.key(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_TRUE(rig.key(Qt::Key_Z, Qt::MetaModifier));
  // After two undos both nudges must be gone, so x and y are each back at the start.
  EXPECT_NEAR(rig.working().geometryFor(StageCanvasRegion::clock).x, start.x, 1e-9);
  EXPECT_NEAR(rig.working().geometryFor(StageCanvasRegion::clock).y, start.y, 1e-9);
  EXPECT_TRUE(rig.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
  // Redo has to bring back a change, but the test leaves open how much one step covers.
  EXPECT_NE(rig.working().geometryFor(StageCanvasRegion::clock), start);
  // Nothing to undo is still handled; Ctrl+D on a region does nothing.
  EXPECT_TRUE(rig.key(Qt::Key_D, Qt::ControlModifier));
  EXPECT_EQ(rig.working().overlayBoxes.size(), 0u);
}

// The inspector makes no field from the defaults while the stored layouts are read, so a field
// clicked in that moment is not made again under the operator's typing.
TEST(StageEditorScreen, InspectorFieldsAreMadeFromTheStoredLayoutOnceRead) {
  // The test keeps its own pointer to the store, so it can answer after the rig is up.
  auto store = std::make_shared<HeldStageRepository>();
  StageRegionGeometry moved = StageDisplaySettings{}.withZa4Defaults().geometryFor(StageCanvasRegion::clock);
  // On a stage 1920 px wide this is 480 px, the number the first field has to show later.
  moved.x = 0.25;
  store->stored = StageDisplaySettings{}.withZa4Defaults().updateGeometry(StageCanvasRegion::clock, moved);
  EditorRig rig(store);
  // The clock is selected while the read is still pending; this is the moment in which fields made
  // too early would appear.
  rig.select(StageCanvasRegion::clock);
  Za4StageInspector* inspector = rig.editor()->inspectorPanel();
  EXPECT_TRUE(inspector->findChildren<QLineEdit*>().isEmpty()) << "fields were made before the layouts were read";

  // Releases the first read. The drain that follows lets the inspector build its fields.
  store->answer();
  test::drainEvents();
  const QList<Za4NumberField*> fields = inspector->findChildren<Za4NumberField*>();
  ASSERT_FALSE(fields.isEmpty());
  EXPECT_EQ(fields.first()->value(), std::round(0.25 * kStageWidth)) << "the field shows the stored layout";
  QLineEdit* edit = inspector->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  edit->setFocus();
  // The keys go directly to the widget and the events are drained afterwards, so a field built
  // anew in between would lose the typing.
  QTest::keyClicks(edit, QStringLiteral("12"));
  test::drainEvents();
  // Only the end is compared, so it does not matter whether the typing replaced the old text or
  // followed it.
  EXPECT_TRUE(edit->text().endsWith(u"12")) << edit->text().toStdString();
}

TEST(StageEditorScreen, RemoveDuplicateAndDrop) {
  EditorRig rig;
  // Backspace on a region hides it and leaves the background selected.
  rig.select(StageCanvasRegion::clock);
  EXPECT_TRUE(rig.key(Qt::Key_Backspace));
  EXPECT_FALSE(rig.working().showClock);
  EXPECT_TRUE(rig.screen->selection().isBackground());

  // Dropped near the bottom-right corner it comes back, fully inside, corner on the corner.
  rig.editor()->dropRegion(StageCanvasRegion::clock, {0.99, 0.99});
  test::drainEvents();
  const StageRegionGeometry g = rig.working().geometryFor(StageCanvasRegion::clock);
  EXPECT_TRUE(rig.working().showClock);
  // Position plus size is 1 on both axes: the object was pushed back from the drop point until its
  // far corner met the stage corner.
  EXPECT_NEAR(g.x + g.w, 1, 1e-9);
  EXPECT_NEAR(g.y + g.h, 1, 1e-9);
  EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::clock));

  // A box at the bottom-right edge duplicates inside the stage, and the copy is selected.
  rig.run(rig.screen->addRectangle());
  // addRectangle selects the box it makes, so the selection has a box id to dereference.
  const QString first = *rig.screen->selection().boxId;
  // 0.8 + 0.2 = 1 puts the box flush with both edges, leaving no room to shift a copy right or
  // down.
  rig.screen->updateSelectionGeometry(rig.screen->selection(), {0.8, 0.8, 0.2, 0.2});
  test::drainEvents();
  EXPECT_TRUE(rig.key(Qt::Key_D, Qt::ControlModifier));
  test::drainEvents();
  // ASSERT, because the lines below look up the second box.
  ASSERT_EQ(rig.working().overlayBoxes.size(), 2u);
  const QString copy = *rig.screen->selection().boxId;
  EXPECT_NE(copy, first);
  // With no room to shift, the copy lies exactly on its original; only the id and the selection
  // tell them apart.
  EXPECT_EQ(rig.working().overlayBoxById(copy)->geometry, (StageRegionGeometry{0.8, 0.8, 0.2, 0.2}));
  // Delete removes the selected box and selects the background.
  EXPECT_TRUE(rig.key(Qt::Key_Delete));
  // One press removes the copy alone, and the first box stays.
  EXPECT_EQ(rig.working().overlayBoxes.size(), 1u);
  EXPECT_TRUE(rig.screen->selection().isBackground());
}

TEST(StageEditorScreen, DraggingFollowsThePointerAtHalfZoomAndSnaps) {
  EditorRig rig;
  rig.container.read(stageZoomProvider.controller()).setState(0.5);
  // The canvas takes its new size while events are handled, so the size check has to come after
  // this.
  test::drainEvents();
  StageEditCanvas* canvas = rig.editor()->canvasArea()->canvas();
  // Half of 1920 × 1080; the distances below rely on one logical pixel being two stage pixels.
  EXPECT_EQ(canvas->size(), QSize(960, 540));
  StageEditableObjectFrame* clock = canvas->frame("region:clock");
  ASSERT_TRUE(clock);
  const StageRegionGeometry start = rig.working().geometryFor(StageCanvasRegion::clock);

  // Snap off: ten logical pixels are twenty stage pixels.
  rig.container.read(stageSnapProvider.controller()).setState(false);
  test::drainEvents();
  // Points are relative to the frame. Going from x = 20 to x = 30 is 10 logical pixels, so 20 on
  // the stage.
  QTest::mousePress(clock, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(clock, QPoint(30, 20));
  QTest::mouseRelease(clock, Qt::LeftButton, {}, QPoint(30, 20));
  test::drainEvents();
  EXPECT_NEAR((rig.working().geometryFor(StageCanvasRegion::clock).x - start.x) * 1920, 20, 1e-6);
  // Nothing was selected before, so it was the drag itself that selected the clock.
  EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::clock));
  EXPECT_TRUE(canvas->sizeTagText().startsWith(rig.working().objectNameForRegion(StageCanvasRegion::clock)));

  // Snap on: the drag ends on the grid.
  rig.container.read(stageSnapProvider.controller()).setState(true);
  test::drainEvents();
  // Looked up again, because the earlier pointer need not outlive the state changes in between.
  clock = canvas->frame("region:clock");
  QTest::mousePress(clock, Qt::LeftButton, {}, QPoint(20, 20));
  // 3 and 1 logical pixels are 6 and 2 on the stage, both less than a grid cell, so the grid
  // decides the end position.
  QTest::mouseMove(clock, QPoint(23, 21));
  QTest::mouseRelease(clock, Qt::LeftButton, {}, QPoint(23, 21));
  test::drainEvents();
  const StageRegionGeometry snapped = rig.working().geometryFor(StageCanvasRegion::clock);
  // The small addition guards against rounding: 63.9999999999 has a remainder of almost 16, not 0.
  // Pushed just past 64, it gives nearly 0.
  EXPECT_NEAR(std::fmod(snapped.x * 1920 + 1e-7, 16), 0, 1e-5);
  // The height is checked too, as a snapped drag puts the size on the grid as well as the
  // position.
  EXPECT_NEAR(std::fmod(snapped.h * 1080 + 1e-7, 16), 0, 1e-5);

  // A tap on empty stage selects the background.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(480, 270));
  test::drainEvents();
  // The click is sent straight to the canvas, so its result is judged only if no object covers
  // that point.
  if (!canvas->childAt(480, 270)) {
    EXPECT_TRUE(rig.screen->selection().isBackground());
  }
}

TEST(StageEditorScreen, ResizeHandleStopsAtTheStageEdge) {
  EditorRig rig;
  rig.container.read(stageZoomProvider.controller()).setState(0.5);
  // With snapping off, the final numbers come from the resize rule alone.
  rig.container.read(stageSnapProvider.controller()).setState(false);
  // The handles belong to the selected frame, so the clock has to be selected before its handle
  // can be pressed.
  rig.select(StageCanvasRegion::clock);
  StageEditableObjectFrame* clock = rig.editor()->canvasArea()->canvas()->frame("region:clock");
  ASSERT_TRUE(clock && clock->isSelected());
  StageResizeHandleView* right = clock->handleView(StageResizeHandle::right);
  ASSERT_TRUE(right->isVisible());
  EXPECT_EQ(right->cursor().shape(), Qt::SizeHorCursor);
  QTest::mousePress(right, Qt::LeftButton, {}, QPoint(6, 12));
  // 2000 logical pixels are 4000 stage pixels at this zoom, more than twice the stage width.
  QTest::mouseMove(right, QPoint(2006, 12));
  QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(2006, 12));
  test::drainEvents();
  const StageRegionGeometry g = rig.working().geometryFor(StageCanvasRegion::clock);
  // Once the right edge is at 1, further dragging pushes the left edge out until the clock fills
  // the width: x is 0 and w is 1.
  EXPECT_NEAR(g.x, 0, 1e-9);
  EXPECT_NEAR(g.w, 1, 1e-9);
}

TEST(StageEditorScreen, DoneCommitsAndIsRefusedWithIssues) {
  EditorRig rig;
  ASSERT_TRUE(rig.state().draft) << "the draft begins after the first build";
  rig.select(StageCanvasRegion::clock);
  // Gives the draft a move that can be recognised in the saved layout at the end.
  rig.key(Qt::Key_Right);
  rig.addClockIssue();
  Za4StageHeader* header = rig.editor()->header();
  // A button without a tap handler is how the header refuses Done.
  EXPECT_FALSE(header->doneButton()->hasOnTap());
  EXPECT_EQ(header->doneTooltip(), "Fix 1 issue first. Font size 20 px is below the 28 px stage minimum");
  EXPECT_TRUE(rig.editor()->footer()->texts().contains(QString::fromUtf8("1 issue · Done unavailable")));

  // Meta+Enter does nothing while the issue is open.
  rig.host.activateWindow();
  // Activation can fail on some platforms. The result only goes into the failure message, so it
  // does not decide the test.
  const bool active = QTest::qWaitForWindowActive(&rig.host);
  rig.editor()->setFocus();
  QTest::keyClick(rig.editor(), Qt::Key_Return, Qt::MetaModifier);
  test::drainEvents();
  EXPECT_EQ(rig.closed, 0) << (active ? "active" : "inactive");

  // A size of 40 is above the minimum and clears the only issue, which gives the button its
  // handler back.
  rig.run(rig.controller().setRegionText(StageCanvasRegion::clock, {.size = 40, .labelSize = 30}));
  EXPECT_TRUE(header->doneButton()->hasOnTap());
  EXPECT_EQ(rig.editor()->footer()->texts().last(), "Not saved yet");
  // Read before closing, because the draft it comes from is gone afterwards.
  const StageRegionGeometry moved = rig.working().geometryFor(StageCanvasRegion::clock);
  // Control+Return, the key Linux users press (Meta+Return works too).
  QTest::keyClick(rig.editor(), Qt::Key_Return, Qt::ControlModifier);
  test::drainEvents();
  EXPECT_EQ(rig.closed, 1);
  EXPECT_FALSE(rig.state().draft);
  // Exact equality is right here: the commit carries the values over without calculating them
  // again.
  EXPECT_EQ(rig.saved().geometryFor(StageCanvasRegion::clock), moved);
}

TEST(StageEditorScreen, RemovalCommitsAndViewSettingsStartAfresh) {
  EditorRig rig;
  // These three settings are moved away from their starting values, so that the reset after
  // reopening can be seen.
  rig.container.read(stageSnapProvider.controller()).setState(false);
  rig.container.read(stageGuidesProvider.controller()).setState(true);
  rig.container.read(stageZoomProvider.controller()).setState(1.0);
  test::drainEvents();
  EXPECT_TRUE(rig.editor()->canvasArea()->guides()->isVisible());
  rig.select(StageCanvasRegion::clock);
  rig.key(Qt::Key_Up, Qt::ShiftModifier);
  const StageRegionGeometry moved = rig.working().geometryFor(StageCanvasRegion::clock);

  // The screen goes away without Done, and its draft must be saved all the same. From here until
  // open(), only the state helpers may be used, as rig.screen is null.
  delete rig.screen;
  test::drainEvents();
  EXPECT_FALSE(rig.state().draft);
  EXPECT_EQ(rig.saved().geometryFor(StageCanvasRegion::clock), moved);

  // The container is the same one, so starting values found below come from a reset on opening and
  // not from new providers.
  rig.open();
  EXPECT_TRUE(rig.container.read(stageSnapProvider));
  EXPECT_FALSE(rig.container.read(stageGuidesProvider));
  // nullopt means that no zoom is chosen and the canvas follows the fit scale.
  EXPECT_EQ(rig.container.read(stageZoomProvider), std::nullopt);
  EXPECT_FALSE(rig.editor()->canvasArea()->guides()->isVisible());
  EXPECT_TRUE(rig.screen->selection().isBackground());
}

TEST(StageEditorScreen, BarsFollowTheState) {
  EditorRig rig;
  Za4StageHeader* header = rig.editor()->header();
  EXPECT_EQ(header->subtitleLine(), "Previewing with Sunday");
  EXPECT_TRUE(header->titleLine().startsWith(QString::fromUtf8("Stage layout · ")));
  // With no edits made there is nothing to undo, so the button has no handler.
  EXPECT_FALSE(header->historyButtons()->undoButton()->hasOnTap());
  EXPECT_TRUE(header->historyButtons()->snapButton()->isEnabled());

  Za4StageCanvasBar* bar = rig.editor()->canvasBar();
  EXPECT_EQ(bar->screenPill()->text(), QString::fromUtf8("Stage · Not assigned"));
  auto& outputs = rig.container.read(outputManagementProvider.controller());
  // The display is announced first, so that the assignment by id has an entry to find.
  outputs.setDiscoveredDisplays({{.displayId = "a", .screenName = "HDMI-1", .resolutionLabel = "1920 x 1080"}});
  outputs.assignStageDisplay(QStringLiteral("a"));
  test::drainEvents();
  EXPECT_EQ(bar->screenPill()->text(), QString::fromUtf8("Stage · HDMI-1 · 1920 x 1080"));
  // The pill and the footer must show the same text for the assigned screen.
  EXPECT_EQ(rig.editor()->footer()->texts().first(), QString::fromUtf8("Stage · HDMI-1 · 1920 x 1080"));

  // The zoom label follows the fit scale until a zoom is chosen.
  const double fit = rig.editor()->canvasArea()->fitScale();
  // The canvas publishes its fit scale to the provider, and the zoom pill takes its percentage
  // from there.
  EXPECT_EQ(rig.container.read(stageFitScaleProvider), fit);
  EXPECT_EQ(bar->zoomPill()->text(), stageZoomLabel(std::nullopt, fit));
  rig.container.read(stageZoomProvider.controller()).setState(0.75);
  test::drainEvents();
  EXPECT_EQ(bar->zoomPill()->text(), "75%");
  // Clearing the chosen zoom has to bring the fit label back, not leave 75% standing.
  rig.container.read(stageZoomProvider.controller()).setState(std::nullopt);
  test::drainEvents();
  EXPECT_EQ(bar->zoomPill()->text(), stageZoomLabel(std::nullopt, fit));

  // The timer state segment drives the preview's countdown.
  rig.container.read(stagePreviewPhaseProvider.controller()).setState(StageTimerPhase::overTime);
  test::drainEvents();
  // Over time is the third segment, counted from 0.
  EXPECT_EQ(bar->timerState()->selectedIndex(), 2);

  // The footer counts shown objects and says where the layout is shown.
  const QStringList texts = rig.editor()->footer()->texts();
  EXPECT_TRUE(texts[1].endsWith(stageObjectCountText(stageVisibleObjectCount(rig.state().working()))));
  EXPECT_EQ(texts[2], "Stage 1 shows this layout. Changes reach it when you press Done");
  // A draft is open but holds no change, so the footer still reads as saved.
  EXPECT_EQ(texts.last(), "Saved");

  // Test on stage: the button shows it and the footer says so.
  QTest::mouseClick(header->testButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_TRUE(rig.state().testOnStage);
  EXPECT_TRUE(header->testButton()->isSelected());
  // The display is still assigned, but the testing text takes precedence over the text for a shown
  // layout.
  EXPECT_EQ(rig.editor()->footer()->texts()[2], "Testing on the stage screen");
}

// ---- fields

TEST(StageEditorFields, NameFieldCommitRules) {
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::light));
  struct Case {
    QString typed;
    std::optional<QString> committed;
    QString shown;
  };
  // A blank name goes back to the old one and an unchanged name is not reported. "  Big clock " is
  // reported trimmed, while the field goes on showing the text as typed.
  const Case cases[] = {{"   ", std::nullopt, "Clock"}, {"Clock", std::nullopt, "Clock"}, {"  Big clock ", "Big clock", "  Big clock "}};
  for (const Case& c : cases) {
    std::optional<QString> committed;
    int done = 0;
    // The callbacks write to locals declared before the field, so those outlive it in every round.
    Za4StageNameField field("Clock", [&](const QString& s) { committed = s; }, [&] { ++done; }, &host);
    field.editor()->setText(c.typed);
    QTest::keyClick(field.editor(), Qt::Key_Return);
    EXPECT_EQ(committed, c.committed) << c.typed.toStdString();
    EXPECT_EQ(field.editor()->text(), c.shown);
    // The done callback runs once in each case, whether or not a name was committed.
    EXPECT_EQ(done, 1);
  }
  // A new name is taken only while the field is not being edited.
  Za4StageNameField field("Clock", {}, {}, &host);
  field.setName("Timer");
  EXPECT_EQ(field.editor()->text(), "Timer");
}

TEST(StageEditorFields, NotesCommittedOnRemoval) {
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::light));
  std::vector<QString> commits;
  auto* notes = new Za4NotesField("Pray", [&](const QString& s) { commits.push_back(s); }, &host);
  notes->editor()->setPlainText("");
  // Deleting the field with an edit pending has to deliver the text; otherwise closing the editor
  // would lose it.
  delete notes;
  ASSERT_EQ(commits.size(), 1u);
  // An empty text is a real change, as this is how notes are cleared.
  EXPECT_EQ(commits[0], "");
  // Unchanged text commits nothing.
  delete new Za4NotesField("Pray", [&](const QString& s) { commits.push_back(s); }, &host);
  EXPECT_EQ(commits.size(), 1u);
}

TEST(StageEditorFields, SizeRowMinimumAndClamps) {
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::light));
  std::vector<double> changes;
  // 27 is one below the minimum of 28, so the row starts in its warning state.
  Za4SizeRow row("Size", 27, [&](double v) { changes.push_back(v); }, &host);
  row.resize(420, 60);
  host.resize(440, 80);
  // The row is shown at a real size, so that the click on its button lands.
  host.show();
  test::drainEvents();
  EXPECT_FALSE(row.meetsMinimum());
  EXPECT_TRUE(row.showsWarningIcon());
  EXPECT_FALSE(row.useMinimumButton()->isHidden());
  EXPECT_EQ(row.warningText(), QString::fromUtf8("Stage text must be ≥ 28 px at 1080p"));
  QTest::mouseClick(row.useMinimumButton(), Qt::LeftButton);
  ASSERT_EQ(changes.size(), 1u);
  // The button reports the minimum through the same callback as a typed value.
  EXPECT_EQ(changes.back(), 28);

  // The new value is set from outside, the way an owner answers a reported change.
  row.setValue(28);
  EXPECT_TRUE(row.meetsMinimum());
  EXPECT_FALSE(row.showsWarningIcon());
  EXPECT_TRUE(row.useMinimumButton()->isHidden());
  EXPECT_EQ(row.okText(), "Meets minimum");
  EXPECT_TRUE(row.warningText().isEmpty());

  // Typed values are held to 8..400.
  auto* editor = row.field()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  // The typing range and the stage minimum are separate rules: 4 becomes 8, which is accepted
  // although it is below 28.
  for (const auto& [typed, want] : {std::pair{"4", 8.0}, std::pair{"500", 400.0}}) {
    editor->setText(QString::fromLatin1(typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(changes.back(), want) << typed;
    // Returns to the same value, so each round starts alike.
    row.setValue(28);
  }
}

TEST(StageEditorFields, TimerStateRows) {
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::light));
  StageDisplaySettings s;
  int defaults = 0;
  // Chosen colours arrive here as ARGB, with the alpha in the top byte.
  std::vector<quint32> sets;
  const auto onSet = [&](quint32 c) { sets.push_back(c); };
  const auto onDefault = [&] { ++defaults; };

  Za4TimerStateRow over(TimerState::overrun, s, onSet, onDefault, &host);
  EXPECT_EQ(over.look().previewText, "+01:12");
  // The built-in look is a filled amber frame with black text.
  EXPECT_EQ(over.look().fill, 0xFFFFB224u);
  EXPECT_EQ(over.look().text, 0xFF000000u);
  EXPECT_TRUE(over.defaultButton()->isHidden());
  EXPECT_EQ(over.look().description, QString::fromUtf8("Amber · solid · “Over time”"));
  // Black is the default text colour of this state, so choosing it clears the custom colour
  // instead of storing one.
  over.choose(0xFF000000);
  EXPECT_EQ(defaults, 1);
  over.choose(0x80FF0000);  // made opaque
  ASSERT_EQ(sets.size(), 1u);
  // The alpha byte 80 becomes FF while the red stays, so no timer colour is see-through.
  EXPECT_EQ(sets.back(), 0xFFFF0000u);

  s.timerOverColor = 0xFF2196F3;
  over.setSettings(s);
  EXPECT_FALSE(over.defaultButton()->isHidden());
  // A custom colour turns the look round: it goes to the text, and the fill becomes black.
  EXPECT_EQ(over.look().fill, 0xFF000000u);
  EXPECT_EQ(over.look().text, 0xFF2196F3u);
  EXPECT_EQ(over.look().description, QString::fromUtf8("Custom · solid frame · “Over time”"));

  Za4TimerStateRow running(TimerState::running, s, onSet, onDefault, &host);
  EXPECT_EQ(running.look().previewText, "04:59");
  running.choose(0xFFFFFFFF);
  // The counter is shared by the rows, so 2 means one more default: white is the one for the
  // running state.
  EXPECT_EQ(defaults, 2);
  EXPECT_TRUE(running.tally()->isHidden());

  Za4TimerStateRow under(TimerState::underMinute, s, onSet, onDefault, &host);
  // The tally shows for the last minute but not for the running state above.
  EXPECT_FALSE(under.tally()->isHidden());
  EXPECT_EQ(under.look().previewText, "00:42");
  EXPECT_EQ(under.look().color, 0xFFFFB224u);
}

}  // namespace
}  // namespace tivro
