// The layout editor's side panels: the layout list and object library, the text boxes' rows,
// the issue banner, and the inspector.
#include "../settings/setup_routes.h"
#include "features/output_management/stage_editor/stage_edit_canvas.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "features/output_management/stage_editor/za4_stage_properties.h"
#include "features/output_management/stage_editor/za4_stage_objects.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "platform/async/fake_time.h"
#include "platform/log/logged_task.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_theme.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// Runs the whole editor screen over a fresh container, so the panels are tested together with the
// state they change. The order of the members matters: the clock exists before the container that
// takes its overrides from it, and the host is destroyed before the container, so the screen it
// owns goes while its providers still exist.
struct PanelRig {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(1'700'000'000'000);
  ProviderContainer container{fakeTimeOverrides(time)};
  QWidget host;
  // Becomes null when the screen is deleted, whether by the host or by a test, and open can then
  // fill it again.
  QPointer<StageEditorWindowScreen> screen;

  // The theme and size of the host come first, because open copies the size and the screen is
  // built as a child of the host.
  PanelRig() {
    za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
    host.resize(1400, 900);
    open();
  }
  void open() {
    screen = new StageEditorWindowScreen(container, StageEditorWindowArgs{"shell", {.title = "Sunday"}},
                                         []() -> QCoro::Task<> { co_return; }, {}, &host);
    screen->resize(host.size());
    host.show();
    screen->show();
    // Showing and laying out widgets posts events, so they are drained before a test looks at the
    // panels.
    test::drainEvents();
  }
  // The panels are looked up on each call instead of being stored, since open can replace the
  // screen and leave older pointers dangling.
  Za4StageObjects* objects() { return screen->editor()->objectsPanel(); }
  Za4StageInspector* inspector() { return screen->editor()->inspectorPanel(); }
  StageDisplaySettingsController& controller() { return container.read(stageDisplaySettingsProvider.controller()); }
  StageDisplaySettingsState state() { return container.read(stageDisplaySettingsProvider); }
  // The layout being edited, with the defaults applied. It is a copy, so it has to be read again
  // after each change.
  StageDisplaySettings working() { return state().working().withZa4Defaults(); }
  // The drain lets the steps a task has left run before the test goes on.
  void run(QCoro::Task<> task) {
    runLogged(std::move(task), QStringLiteral("test"));
    test::drainEvents();
  }
  void select(const StageEditorSelection& s) {
    screen->setSelection(s);
    test::drainEvents();
  }
  // Setting the text alone commits nothing; the Return key does, as it would for a user. A failed
  // ASSERT leaves only this helper, so the calling test is marked as failed but carries on.
  void commitNumber(const QString& key, const QString& text) {
    auto* field = inspector()->findChild<Za4NumberField*>(key);
    ASSERT_TRUE(field) << key.toStdString();
    auto* editor = field->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
  }
};

TEST(StageLayoutList, MenuNamesSelectionAndRename) {
  // True stands for the layout that is on the stage: showing it again makes no sense and deleting
  // it would leave the stage without a layout, so those two entries are disabled. For other
  // layouts the whole menu is enabled.
  EXPECT_EQ(stageLayoutMenu(true),
            (std::vector<StageLayoutMenuEntry>{{LayoutAction::show, "Show on Stage 1", false},
                                               {LayoutAction::rename, "Rename", true},
                                               {LayoutAction::duplicate, "Duplicate", true},
                                               {LayoutAction::remove, "Delete", false}}));
  for (const auto& e : stageLayoutMenu(false)) EXPECT_TRUE(e.enabled) << e.label.toStdString();

  PanelRig rig;
  Za4StageLayoutList* list = rig.objects()->layoutList();
  const QString assigned = rig.state().layouts().assignedId;
  // row gives null for an id that isn't listed, so the test has to stop here before the pointer is
  // used.
  ASSERT_TRUE(list->row(assigned));
  EXPECT_TRUE(list->row(assigned)->isSelected()) << "the assigned layout is edited at first";
  EXPECT_TRUE(list->row(assigned)->isAssigned());

  // A new layout becomes the edited one, not on the stage, with the background selected.
  rig.select(StageEditorSelection::forRegion(StageCanvasRegion::clock));
  QTest::mouseClick(list->newButton(), Qt::LeftButton);
  test::drainEvents();
  const QString added = rig.state().working().layoutId;
  ASSERT_NE(added, assigned);
  ASSERT_TRUE(list->row(added));
  EXPECT_TRUE(list->row(added)->isSelected());
  EXPECT_FALSE(list->row(added)->isAssigned());
  EXPECT_TRUE(rig.screen->selection().isBackground());

  // Duplicating names the copy and edits it.
  list->act(added, LayoutAction::duplicate);
  test::drainEvents();
  const QString copy = rig.state().working().layoutId;
  EXPECT_NE(copy, added);
  EXPECT_NE(list->row(copy)->name(), list->row(added)->name());

  // Rename: blank restores and changes nothing; a trimmed new name is stored.
  const QString before = list->row(copy)->name();
  list->act(copy, LayoutAction::rename);
  test::drainEvents();
  // The field exists only while a name is being edited, so it is checked before its editor is
  // used.
  ASSERT_TRUE(list->renameField());
  list->renameField()->editor()->setText("   ");
  list->renameField()->commit();
  test::drainEvents();
  EXPECT_FALSE(list->renamingLayoutId());
  EXPECT_EQ(rig.state().layouts().byId(copy)->displayName(), before);
  // The blank commit ended the renaming, so it has to be started again for the second attempt.
  list->act(copy, LayoutAction::rename);
  test::drainEvents();
  list->renameField()->editor()->setText("  Band night ");
  list->renameField()->commit();
  test::drainEvents();
  EXPECT_EQ(rig.state().layouts().byId(copy)->displayName(), "Band night");

  // A layout deleted while its name is being edited simply leaves the list.
  list->act(added, LayoutAction::rename);
  test::drainEvents();
  // The deletion goes through the controller and not through the list, so the row disappears
  // underneath an open name field. Both have to go, or the field would be left naming a layout
  // that no longer exists.
  rig.run(rig.controller().deleteLayout(added));
  EXPECT_FALSE(list->row(added));
  EXPECT_FALSE(list->renameField());
}

TEST(StageObjectLibrary, RegionRowsAndBoxRows) {
  PanelRig rig;
  Za4StageObjects* objects = rig.objects();
  // These regions keep their library row whether or not they are on the layout; onLayout and the
  // note tell the two states apart.
  Za4LibraryRow* progress = objects->libraryRow(StageCanvasRegion::progress);
  EXPECT_EQ(progress->name(), "Progress bar");
  EXPECT_TRUE(progress->onLayout());
  EXPECT_EQ(progress->note(), "On layout");
  // Object rows stand for added boxes only, so a new layout has none although its regions are
  // shown.
  EXPECT_TRUE(objects->objectRows().empty());

  // Messages off: the warning, and the add button brings them back.
  rig.run(rig.controller().setShowMessage(false));
  Za4LibraryRow* message = objects->libraryRow(StageCanvasRegion::message);
  EXPECT_FALSE(message->onLayout());
  EXPECT_EQ(message->note(), QString::fromUtf8("Hidden · messages won’t show"));
  QTest::mouseClick(message->addButton(), Qt::LeftButton);
  test::drainEvents();
  // The button does two things: it switches the region back on and selects it.
  EXPECT_TRUE(rig.working().showMessage);
  EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::message));

  // On a current-only layout the next region can neither be added nor dragged.
  rig.run(rig.controller().setLayoutPreset(StageLayoutPreset::currentOnly));
  Za4LibraryRow* next = objects->libraryRow(StageCanvasRegion::next);
  EXPECT_FALSE(next->onLayout());
  EXPECT_FALSE(next->addable());
  // The row stays in the list, but its button has no handler, so a click can't bring in a region
  // that the preset leaves out.
  EXPECT_FALSE(next->addButton()->hasOnTap());

  // Boxes are listed front first; the eye hides one and its frame goes.
  QTest::mouseClick(objects->addRow()->addButton(), Qt::LeftButton);
  test::drainEvents();
  rig.run(rig.screen->addRectangle());
  auto rows = objects->objectRows();
  // back() on an empty list is undefined, so a wrong size has to stop the test.
  ASSERT_EQ(rows.size(), 2u);
  // boxId is optional; it is set here because adding a box also selects it.
  const QString newest = *rig.screen->selection().boxId;
  EXPECT_EQ(rows.back()->box()->id, newest) << "a new box comes last in the order";
  EXPECT_TRUE(rows.back()->isSelected());
  StageEditCanvas* canvas = rig.screen->editor()->canvasArea()->canvas();
  ASSERT_TRUE(canvas->frame(stageBoxObjectId(newest)));
  QTest::mouseClick(rows.back()->eyeButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_FALSE(rig.working().overlayBoxById(newest)->visible);
  // Hiding removes the frame from the canvas but keeps the row, whose eye button is the way to
  // bring the box back.
  EXPECT_FALSE(canvas->frame(stageBoxObjectId(newest)));
  // The rows are fetched again, because the change may have rebuilt the list and left the earlier
  // pointers stale.
  QTest::mouseClick(objects->objectRows().back()->eyeButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_TRUE(canvas->frame(stageBoxObjectId(newest)));
}

TEST(StageObjectLibrary, ARowCutShortShowsItsWholeTextAsTooltip) {
  PanelRig rig;
  // Switching messages off gives the message row its long note, the one most likely to be cut.
  rig.run(rig.controller().setShowMessage(false));
  Za4StageObjects* objects = rig.objects();
  Za4LibraryRow* progress = objects->libraryRow(StageCanvasRegion::progress);
  Za4LibraryRow* message = objects->libraryRow(StageCanvasRegion::message);
  Za4StageLayoutRow* layout = objects->layoutList()->row(rig.state().layouts().assignedId);
  ASSERT_NE(layout, nullptr);
  // Only the width changes, so it alone decides whether the text is cut: 480 has room for name and
  // note, 150 doesn't.
  for (QWidget* row : std::initializer_list<QWidget*>{progress, message, layout}) row->resize(480, row->height());
  EXPECT_EQ(progress->toolTip(), QString()) << "nothing cut, no tooltip";
  EXPECT_EQ(message->toolTip(), QString());
  EXPECT_EQ(layout->toolTip(), QString());

  for (QWidget* row : std::initializer_list<QWidget*>{progress, message, layout}) row->resize(150, row->height());
  EXPECT_EQ(progress->toolTip(), QStringLiteral("Progress bar · On layout"));
  EXPECT_TRUE(message->toolTip().contains(message->note()));
  // A layout row has a short text, so it is narrowed further before the check. Its tooltip is the
  // bare name.
  layout->resize(90, layout->height());
  EXPECT_EQ(layout->toolTip(), layout->name());
}

TEST(StageIssueBanner, WordingAndFixes) {
  StageDisplaySettings s;
  EXPECT_EQ(stageIssueBannerText({{s.layoutId, {StageCanvasRegion::clock, true, 24}}}, s, s.layoutId).title,
            "1 issue blocks Done");
  const auto two = stageIssueBannerText(
      {{"other", {StageCanvasRegion::clock, false, 20}}, {s.layoutId, {StageCanvasRegion::timer, true, 20}}}, s,
      QStringLiteral("mine"));
  // The verb follows the count: one issue "blocks", two "block".
  EXPECT_EQ(two.title, "2 issues block Done");
  // The edited layout is "mine" and neither issue belongs to it, so the detail has to begin with
  // the name of the layout concerned.
  EXPECT_TRUE(two.otherLayout);
  EXPECT_TRUE(two.detail.startsWith(s.displayName() + ": "));
  EXPECT_TRUE(two.detail.endsWith(QString::fromUtf8(" Stage text must be ≥ 28 px at 1080p.")));
  EXPECT_EQ(two.selectLabel, "Select text");

  PanelRig rig;
  // The lower limit is 28: the text size of 40 passes and the label size of 20 doesn't, which
  // makes exactly one issue.
  rig.run(rig.controller().setRegionText(StageCanvasRegion::clock, {.size = 40, .labelSize = 20}));
  // The cast gives null both when there is no banner and when the widget is of another kind, so
  // the check below covers both.
  auto* banner = qobject_cast<Za4StageIssueBanner*>(rig.screen->editor()->canvasArea()->banner());
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->text().title, "1 issue blocks Done");
  EXPECT_EQ(banner->text().selectLabel, "Select label");
  QTest::mouseClick(banner->selectButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::clock));
  QTest::mouseClick(banner->fixButton(), Qt::LeftButton);
  test::drainEvents();
  // The size is raised just to the limit, from 20 to 28.
  EXPECT_EQ(rig.working().textStyleFor(StageCanvasRegion::clock).labelSize, 28);
  EXPECT_EQ(rig.working().textStyleFor(StageCanvasRegion::clock).size, 40) << "only the flagged size changes";
  // With the last issue gone there is no banner any more, so the pointer from above is no longer
  // used and the next part asks for a new one.
  EXPECT_FALSE(rig.screen->editor()->canvasArea()->banner());

  // An issue in another layout: the buttons switch to it first.
  const QString edited = rig.state().working().layoutId;
  rig.run(rig.controller().addLayout());
  // Adding a layout also makes it the edited one, so the small timer text is written there.
  // Selecting the first layout again leaves the issue behind in a layout that isn't being edited.
  rig.run(rig.controller().setRegionText(StageCanvasRegion::timer, {.size = 20, .labelSize = 30}));
  const QString flagged = rig.state().working().layoutId;
  rig.controller().selectLayout(edited);
  test::drainEvents();
  banner = qobject_cast<Za4StageIssueBanner*>(rig.screen->editor()->canvasArea()->banner());
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->text().otherLayout);
  QTest::mouseClick(banner->fixButton(), Qt::LeftButton);
  test::drainEvents();
  // The switch is needed because text sizes are written to the edited layout; without it the wrong
  // layout would be changed.
  EXPECT_EQ(rig.state().working().layoutId, flagged);
  EXPECT_EQ(rig.working().textStyleFor(StageCanvasRegion::timer).size, 28);
}

TEST(StageInspector, SectionsPerSelection) {
  using Sel = StageEditorSelection;
  EXPECT_EQ(stageInspectorSections(Sel::background()),
            (QStringList{"Stage output", "Background", "Layout preset"}));
  // The sections follow from the selection alone. The layout preset closes each of these lists,
  // and the camera region has no Text section.
  EXPECT_EQ(stageInspectorSections(Sel::forBox("b")), (QStringList{"Object", "Layout preset"}));
  EXPECT_EQ(stageInspectorSections(Sel::forRegion(StageCanvasRegion::timer)),
            (QStringList{"Object", "Timer", "Text", "Colour states", "Layout preset"}));
  EXPECT_EQ(stageInspectorSections(Sel::forRegion(StageCanvasRegion::video)),
            (QStringList{"Object", "Camera", "Layout preset"}));
  EXPECT_EQ(stageInspectorSections(Sel::forRegion(StageCanvasRegion::notes)),
            (QStringList{"Object", "Notes", "Text", "Layout preset"}));

  PanelRig rig;
  Za4StageInspector* inspector = rig.inspector();
  EXPECT_EQ(inspector->headerKind(), "Stage layout");
  EXPECT_FALSE(inspector->moreButton());
  // Comparing the live panel with the function ties the lists above to what is really built.
  EXPECT_EQ(inspector->sectionTitles(), stageInspectorSections(Sel::background()));

  rig.select(Sel::forRegion(StageCanvasRegion::progress));
  EXPECT_TRUE(inspector->findChild<Za4SizeRow*>());
  EXPECT_FALSE(inspector->findChild<QWidget*>("za4-stage-font")) << "progress has only its label size";
  rig.run(rig.controller().setShowGroupName(true));
  rig.select(Sel::forRegion(StageCanvasRegion::groupName));
  EXPECT_TRUE(inspector->findChild<QWidget*>("za4-stage-font"));
  EXPECT_EQ(inspector->findChildren<Za4SizeRow*>().size(), 1);
}

TEST(StageInspector, GeometryLinesAndCornersInStagePixels) {
  PanelRig rig;
  rig.run(rig.screen->addRectangle());
  const QString id = *rig.screen->selection().boxId;
  rig.screen->updateSelectionGeometry(rig.screen->selection(), {0, 0, 0.25, 0.25});
  test::drainEvents();
  // The fields take pixels of a 1920 × 1080 stage, while the box stores fractions: 960 / 1920 =
  // 0.5 and 540 / 1080 = 0.5.
  rig.commitNumber("za4-stage-field-X", "960");
  rig.commitNumber("za4-stage-field-Y", "540");
  const StageRegionGeometry g = rig.working().overlayBoxById(id)->geometry;
  EXPECT_NEAR(g.x, 0.5, 1e-9);
  EXPECT_NEAR(g.y, 0.5, 1e-9);

  // A move (as while dragging) updates the fields in place; a later value keeps the move.
  auto* xField = rig.inspector()->findChild<Za4NumberField*>("za4-stage-field-X");
  rig.screen->updateSelectionGeometry(rig.screen->selection(), {0.25, 0.5, 0.25, 0.25});
  test::drainEvents();
  // The same pointer shows that the field was updated and not rebuilt. Rebuilding it during a drag
  // would lose the focus and a half-typed value.
  EXPECT_EQ(rig.inspector()->findChild<Za4NumberField*>("za4-stage-field-X"), xField);
  // 960 / 1920 gives a width of 0.5, and x must still be 0.25 afterwards. A field that kept the
  // geometry from when it was built would write the old x of 0.5 back along with the new width.
  rig.commitNumber("za4-stage-field-W", "960");
  EXPECT_NEAR(rig.working().overlayBoxById(id)->geometry.x, 0.25, 1e-9);
  EXPECT_NEAR(rig.working().overlayBoxById(id)->geometry.w, 0.5, 1e-9);
  // Values above the range are limited, not refused: a line of 10 becomes 8, and corners of 60
  // become 48.
  rig.commitNumber("za4-stage-field-Line", "10");
  EXPECT_EQ(rig.working().overlayBoxById(id)->borderWidth, 8);
  rig.commitNumber("za4-stage-field-Corners", "60");
  EXPECT_EQ(rig.working().overlayBoxById(id)->cornerRadius, 48);
}

TEST(StageInspector, FoldsRenameAndConfirmations) {
  PanelRig rig;
  Za4StageInspector* inspector = rig.inspector();
  rig.select(StageEditorSelection::forRegion(StageCanvasRegion::clock));
  // Folds are kept by section title, so folding "Text" here also folds it for other regions that
  // have such a section.
  inspector->toggleFold("Text");
  test::drainEvents();
  // The rows of a folded section aren't in the widget tree at all, so the lookup finds nothing.
  EXPECT_FALSE(inspector->findChild<Za4SizeRow*>());
  rig.select(StageEditorSelection::forRegion(StageCanvasRegion::timer));
  EXPECT_FALSE(inspector->findChild<Za4SizeRow*>()) << "the fold is kept across selections";

  // Rename mode ends with a new selection.
  inspector->act(ObjectAction::rename);
  test::drainEvents();
  EXPECT_TRUE(inspector->nameField());
  // If the name field stayed open, a name typed for the timer could end up on the clock.
  rig.select(StageEditorSelection::forRegion(StageCanvasRegion::clock));
  EXPECT_FALSE(inspector->renameMode());
  EXPECT_FALSE(inspector->nameField());

  // Cancelling the preset switch changes nothing; confirming clears the selection first.
  const StageLayoutPreset preset = rig.working().layoutPreset;
  inspector->confirmPreset(StageLayoutPreset::currentNext);
  // confirmPreset returns before the question is answered, so the test waits for the dialog and
  // then answers it.
  Za4AlertDialog* dialog = test::waitForDialog(&rig.host);
  ASSERT_TRUE(dialog);
  test::answerDialog(&rig.host, dialog, false);
  EXPECT_EQ(rig.working().layoutPreset, preset);
  EXPECT_EQ(rig.screen->selection(), StageEditorSelection::forRegion(StageCanvasRegion::clock));
  inspector->confirmPreset(StageLayoutPreset::currentNext);
  dialog = test::waitForDialog(&rig.host);
  ASSERT_TRUE(dialog);
  test::answerDialog(&rig.host, dialog, true);
  EXPECT_EQ(rig.working().layoutPreset, StageLayoutPreset::currentNext);
  EXPECT_TRUE(rig.screen->selection().isBackground());

  // Reset: cancelled keeps the box, confirmed removes it.
  rig.run(rig.screen->addRectangle());
  rig.select(StageEditorSelection::background());
  inspector->confirmReset();
  dialog = test::waitForDialog(&rig.host);
  ASSERT_TRUE(dialog);
  test::answerDialog(&rig.host, dialog, false);
  EXPECT_EQ(rig.working().overlayBoxes.size(), 1u);
  inspector->confirmReset();
  dialog = test::waitForDialog(&rig.host);
  ASSERT_TRUE(dialog);
  test::answerDialog(&rig.host, dialog, true);
  EXPECT_TRUE(rig.working().overlayBoxes.empty());

  // Closing the editor forgets the folds.
  delete rig.screen;
  test::drainEvents();
  rig.open();
  // The container is the same for both screens. An empty set therefore shows that closing cleared
  // the folds, not that the state is new.
  EXPECT_TRUE(rig.container.read(stageFoldedProvider).isEmpty());
}

// The shell builds the screen before it places it: the editor takes the theme of where it is
// put, and follows a later switch.
TEST(StageEditorTheme, FollowsWhereTheScreenIsPlaced) {
  auto time = std::make_shared<FakeClock>(1'700'000'000'000);
  ProviderContainer container{fakeTimeOverrides(time)};
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
  // Built without a parent, so at this point there is no host to take a theme from.
  auto* screen = new StageEditorWindowScreen(container, StageEditorWindowArgs{"shell", {.title = "Sunday"}},
                                             []() -> QCoro::Task<> { co_return; });
  // The host owns the screen from here on. It is declared after the container, so it deletes the
  // screen while the container still exists.
  screen->setParent(&host);
  host.resize(1400, 900);
  host.show();
  test::drainEvents();
  EXPECT_EQ(Za4Theme::of(screen->editor()).appearance, Za4Appearance::dark);
  // The new theme is applied to the host only; the editor has to pick it up from there.
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::light));
  test::drainEvents();
  EXPECT_EQ(Za4Theme::of(screen->editor()).appearance, Za4Appearance::light);
}

}  // namespace
}  // namespace tivro
