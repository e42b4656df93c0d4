// The layout editor's rules without widgets: keys, resizing, snapping, the fit scale, the
// preview scene, object ids and the bars' texts.
#include "features/output_management/stage_editor/stage_editor_logic.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// Fractions of the stage are compared to within 1e-9, which is about two millionths of a pixel
// across a width of 1920.
constexpr double kEps = 1e-9;

// Compares field by field with a tolerance, because sums such as 0.4 + 0.2 need not equal the
// literal 0.6 bit for bit. EXPECT rather than ASSERT lets one run report every field that differs.
void expectGeometry(const StageRegionGeometry& got, const StageRegionGeometry& want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
  EXPECT_NEAR(got.w, want.w, kEps);
  EXPECT_NEAR(got.h, want.h, kEps);
}

TEST(StageEditorKeys, Table) {
  using A = StageEditorKeyAction;
  // Typed as the flag set, so it fits the mods member without a conversion in each row.
  const auto none = Qt::KeyboardModifiers();
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    // The rows below fill these four flags by position, so changing their order here silently
    // changes what the rows mean.
    bool repeat, release, textField, selected;
    // A nudge carries its distance in stage pixels, x then y. An empty {} is the result for a key
    // that the editor does not act on.
    StageEditorKey want;
  };
  // Each refused row differs from an accepted one in a single input: "remove not on repeat" is
  // "delete removes" with repeat set. Nudging and undo accept auto-repeat, while remove and
  // duplicate take only the first press.
  const Case cases[] = {
      {"left nudges 1 px", Qt::Key_Left, none, false, false, false, true, {A::nudge, -1, 0}},
      {"shift+right nudges 16 px", Qt::Key_Right, Qt::ShiftModifier, false, false, false, true, {A::nudge, 16, 0}},
      {"up on repeat", Qt::Key_Up, none, true, false, false, true, {A::nudge, 0, -1}},
      {"shift+down", Qt::Key_Down, Qt::ShiftModifier, false, false, false, true, {A::nudge, 0, 16}},
      {"arrows need a selection", Qt::Key_Left, none, false, false, false, false, {}},
      {"a text field keeps its keys", Qt::Key_Backspace, none, false, false, true, true, {}},
      {"key up is ignored", Qt::Key_Left, none, false, true, false, true, {}},
      {"backspace removes", Qt::Key_Backspace, none, false, false, false, true, {A::remove}},
      {"delete removes", Qt::Key_Delete, none, false, false, false, true, {A::remove}},
      {"remove not on repeat", Qt::Key_Delete, none, true, false, false, true, {}},
      {"ctrl+z undoes without a selection", Qt::Key_Z, Qt::ControlModifier, false, false, false, false, {A::undo}},
      {"meta+z undoes", Qt::Key_Z, Qt::MetaModifier, true, false, false, true, {A::undo}},
      {"ctrl+shift+z redoes", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false, false, false, true, {A::redo}},
      {"meta+shift+z redoes", Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, false, false, false, true, {A::redo}},
      {"ctrl+d duplicates", Qt::Key_D, Qt::ControlModifier, false, false, false, true, {A::duplicate}},
      {"ctrl+d not on repeat", Qt::Key_D, Qt::ControlModifier, true, false, false, true, {}},
      {"ctrl+arrow does nothing", Qt::Key_Left, Qt::ControlModifier, false, false, false, true, {}},
      {"ctrl+delete does nothing", Qt::Key_Delete, Qt::ControlModifier, false, false, false, true, {}},
      {"other keys pass", Qt::Key_Space, none, false, false, false, true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stageEditorKeyFor(c.key, c.mods, c.repeat, c.release, c.textField, c.selected), c.want) << c.what;
  }
}

// Pointer distances are divided by the canvas size to give stage fractions. In the edge cases
// after the table, 288 / 960 adds 0.3, so the width grows from 0.1 to 0.4 and x drops from 0.8 to
// 0.6 to keep the right edge at 1. A drag of 5000 is limited to the full width.
TEST(StageEditorGeometry, ResizePerHandle) {
  // The object spans 0.4 to 0.6 on both axes, so a move of 0.2 brings its left or top edge exactly
  // onto the opposite one.
  const StageRegionGeometry g{0.4, 0.4, 0.2, 0.2};
  // 192 × 108 logical pixels on a 960 × 540 canvas are 0.2 of each side.
  struct Case {
    StageResizeHandle handle;
    StageRegionGeometry want;
  };
  // A handle changes only the axes it lies on. For topLeft the left edge goes from 0.4 to 0.6,
  // which leaves no width; the minimum of 0.05 then pushes the right edge to 0.65, and the height
  // does the same with 0.04.
  const Case cases[] = {
      {StageResizeHandle::topLeft, {0.6, 0.6, 0.05, 0.04}},  // past the minimum: kept, moved with the pointer
      {StageResizeHandle::top, {0.4, 0.6, 0.2, 0.04}},
      {StageResizeHandle::topRight, {0.4, 0.6, 0.4, 0.04}},
      {StageResizeHandle::left, {0.6, 0.4, 0.05, 0.2}},
      {StageResizeHandle::right, {0.4, 0.4, 0.4, 0.2}},
      {StageResizeHandle::bottomLeft, {0.6, 0.4, 0.05, 0.4}},
      {StageResizeHandle::bottom, {0.4, 0.4, 0.2, 0.4}},
      {StageResizeHandle::bottomRight, {0.4, 0.4, 0.4, 0.4}},
  };
  for (const Case& c : cases) {
    // A failure is reported at a line inside expectGeometry, so the trace is what tells the
    // handles apart.
    SCOPED_TRACE(static_cast<int>(c.handle));
    expectGeometry(resizeGeometry(g, c.handle, 192, 108, 960, 540), c.want);
  }

  // The right handle dragged beyond the right edge pushes the left edge outward.
  expectGeometry(resizeGeometry({0.8, 0.1, 0.1, 0.1}, StageResizeHandle::right, 288, 0, 960, 540),
                 {0.6, 0.1, 0.4, 0.1});
  // ...until the object spans the whole stage.
  expectGeometry(resizeGeometry({0.8, 0.1, 0.1, 0.1}, StageResizeHandle::right, 5000, 0, 960, 540),
                 {0, 0.1, 1, 0.1});
}

// Diagonally opposite corners share a cursor, as both resize along the same diagonal. The last
// move checks that an object stops with its size kept: x ends at 0 and y at 1 - 0.1 = 0.9.
TEST(StageEditorGeometry, CursorsAndMovesAtHalfZoom) {
  EXPECT_EQ(cursorForHandle(StageResizeHandle::topLeft), Qt::SizeFDiagCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::bottomRight), Qt::SizeFDiagCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::topRight), Qt::SizeBDiagCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::bottomLeft), Qt::SizeBDiagCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::left), Qt::SizeHorCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::right), Qt::SizeHorCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::top), Qt::SizeVerCursor);
  EXPECT_EQ(cursorForHandle(StageResizeHandle::bottom), Qt::SizeVerCursor);

  // At 50 % the canvas is 960 × 540: 10 logical pixels are 20 stage pixels.
  const StageRegionGeometry moved = moveGeometry({0.5, 0.5, 0.1, 0.1}, 10, 10, 960, 540);
  // 10 / 960 of the width is 20 / 1920. Multiplying by the stage size also multiplies the rounding
  // error, hence a wider tolerance than kEps.
  EXPECT_NEAR((moved.x - 0.5) * 1920, 20, 1e-6);
  EXPECT_NEAR((moved.y - 0.5) * 1080, 20, 1e-6);
  // Off the stage it stops at the edge.
  expectGeometry(moveGeometry({0.5, 0.5, 0.1, 0.1}, -5000, 5000, 960, 540), {0, 0.9, 0.1, 0.1});
}

TEST(StageEditorGeometry, SnapsToTheGrid) {
  // A left edge at 0.104 of the width (199.7 px) ends on 192 px.
  EXPECT_NEAR(snapStageGeometry({0.104, 0.2, 0.3, 0.3}).x, 0.1, kEps);
  // The presenter's current region, 1104 × 280 at 64, 64: 17.5 cells of height round up.
  const StageRegionGeometry current = snapStageGeometry({64 / 1920.0, 64 / 1080.0, 1104 / 1920.0, 280 / 1080.0});
  // 64 px is exactly 4 cells, so a position already on the grid must not move.
  EXPECT_NEAR(current.x * 1920, 64, 1e-6);
  EXPECT_NEAR(current.y * 1080, 64, 1e-6);
  // 1104 px is 69 whole cells and stays as it is.
  EXPECT_NEAR(current.w * 1920, 1104, 1e-6);
  // 280 / 16 = 17.5 goes up to 18 cells, which is 288 px.
  EXPECT_NEAR(current.h * 1080, 288, 1e-6);
  // Half a cell rounds away from zero.
  EXPECT_NEAR(snapStageGeometry({8 / 1920.0, 0, 0.5, 0.5}).x * 1920, 16, 1e-6);
  // The smallest cell gives way to the smallest object.
  const StageRegionGeometry tiny = snapStageGeometry({0.2, 0.2, 0.001, 0.001});
  // The minimum is applied after the grid and wins over it: 0.05 is 96 px, but 0.04 of the height
  // is 43.2 px. A snapped size is therefore not always a multiple of 16.
  EXPECT_NEAR(tiny.w, 0.05, kEps);
  EXPECT_NEAR(tiny.h, 0.04, kEps);
}

// The scale is the smaller of the width and height ratios after the margins are taken off: 48 px
// of width, and 24 px plus a reserved strip of height.
TEST(StageEditorGeometry, FitScale) {
  // Height decides here: 510 / 1080 is about 0.472, while the width would allow 952 / 1920, about
  // 0.496.
  EXPECT_NEAR(stageFitScale(1000, 600, false), (600 - 24 - 66) / 1080.0, kEps);
  // The flag raises the reserved height from 66 to 142 px, so the same area gives about 0.402.
  EXPECT_NEAR(stageFitScale(1000, 600, true), (600 - 24 - 142) / 1080.0, kEps);
  // In a narrow, tall area the width decides, with 600 - 48 = 552 px left.
  EXPECT_NEAR(stageFitScale(600, 2000, false), 552 / 1920.0, kEps);
  // The margins are larger than the area, so the ratios would be negative; the floor of 0.05 keeps
  // the scale positive.
  EXPECT_DOUBLE_EQ(stageFitScale(40, 40, false), 0.05);
}

TEST(StageEditorObjects, IdConversions) {
  EXPECT_EQ(stageBoxIdFromObjectId("box:box_12"), QStringLiteral("box_12"));
  // A bare prefix still counts as a box id, an empty one. This is not the same as nullopt, which
  // means that the object is no box.
  EXPECT_EQ(stageBoxIdFromObjectId("box:"), QString());
  EXPECT_EQ(stageBoxIdFromObjectId("region:clock"), std::nullopt);
  EXPECT_EQ(stageRegionFromObjectId("region:groupName"), StageCanvasRegion::groupName);
  EXPECT_EQ(stageRegionFromObjectId("region:title"), StageCanvasRegion::title);
  // The right prefix is not enough: an unknown region name gives nullopt too.
  EXPECT_EQ(stageRegionFromObjectId("region:nowhere"), std::nullopt);
  EXPECT_EQ(stageRegionFromObjectId("box:clock"), std::nullopt);
  // The round trip covers the whole region list, so a region whose name is written one way and
  // read another fails here.
  for (StageCanvasRegion r : kStageCanvasRegions) EXPECT_EQ(stageRegionFromObjectId(stageRegionObjectId(r)), r);
}

TEST(StageEditorObjects, FramesSelectionAndCount) {
  StageDisplaySettings s;
  s.showNotes = true;
  // addOverlayBox returns the changed settings, so the result has to be assigned back.
  s = s.addOverlayBox({.id = "b1", .geometry = {0.1, 0.1, 0.2, 0.2}});
  s = s.addOverlayBox({.id = "b2", .geometry = {0.1, 0.1, 0.2, 0.2}, .visible = false});
  const StageDisplaySettings d = s.withZa4Defaults();
  ManagedOutputScene live;
  // Only the clock gets a live text, which is why the clock is framed below and the timer is not.
  live.clockLabel = "10:00";
  // Frames depend on both the settings and the live scene, unlike the count further down, which
  // takes the settings alone.
  const std::vector<StageFramedObject> framed = stageFramedObjects(d, live);
  QStringList ids;
  for (const auto& o : framed) ids << o.objectId;
  // No timer label, no slides, no live name: no frames for them; the hidden box has none.
  EXPECT_TRUE(ids.contains("region:clock"));
  EXPECT_TRUE(ids.contains("region:notes"));
  EXPECT_TRUE(ids.contains("box:b1"));
  EXPECT_FALSE(ids.contains("box:b2"));
  EXPECT_FALSE(ids.contains("region:timer"));
  EXPECT_FALSE(ids.contains("region:progress"));
  EXPECT_FALSE(ids.contains("region:groupName"));
  EXPECT_FALSE(ids.contains("region:title"));
  // The box, last in the object order, lies at the back.
  EXPECT_EQ(ids.first(), "box:b1");

  // current, next, clock, timer, progress, message, notes and the visible box.
  EXPECT_EQ(stageVisibleObjectCount(s), 8);
  EXPECT_EQ(stageVisibleObjectCount(s.copyWith({.showNotes = false})), 7);

  StageDisplaySettings only = s;
  only.layoutPreset = StageLayoutPreset::currentOnly;
  // The currentOnly preset has no next region, so a selection left over from another preset falls
  // back to the background.
  EXPECT_EQ(resolvedSelection(StageEditorSelection::forRegion(StageCanvasRegion::next), only),
            StageEditorSelection::background());
  EXPECT_EQ(resolvedSelection(StageEditorSelection::forRegion(StageCanvasRegion::next), s),
            StageEditorSelection::forRegion(StageCanvasRegion::next));
  EXPECT_EQ(resolvedSelection(StageEditorSelection::forBox("gone"), s), StageEditorSelection::background());
  // A hidden box can stay selected; only an id that no longer exists falls back.
  EXPECT_EQ(resolvedSelection(StageEditorSelection::forBox("b2"), s), StageEditorSelection::forBox("b2"));

  // The size tag counts whole stage pixels.
  EXPECT_EQ(stageSizeTagText("Clock", {0, 0, 1, 0.25}), QString::fromUtf8("Clock · 1920 × 270"));
}

TEST(StageEditorPreview, TimerLabelsAndSamples) {
  StageDisplaySettings s;
  ManagedOutputScene live;
  // A body of nothing but spaces has to count as empty, so the sample text is expected in its
  // place.
  live.body = "  ";
  struct Case {
    QString liveTimer;
    // nullopt means that no timer state was picked for the preview.
    std::optional<StageTimerPhase> phase;
    StageTimerFormat format;
    QString want;
  };
  // A live label is kept when it suits the picked state, otherwise a sample stands in. "03:00" is
  // no time under a minute and becomes "00:42", while "00:30" already is one and stays.
  const Case cases[] = {
      {"", std::nullopt, StageTimerFormat::mmss, "04:59"},
      {"", std::nullopt, StageTimerFormat::hmmss, "0:04:59"},
      {"03:00", std::nullopt, StageTimerFormat::mmss, "03:00"},
      {"03:00", StageTimerPhase::running, StageTimerFormat::mmss, "03:00"},
      {"03:00", StageTimerPhase::underMinute, StageTimerFormat::mmss, "00:42"},
      {"03:00", StageTimerPhase::overTime, StageTimerFormat::mmss, "+01:12"},
      {"00:30", StageTimerPhase::underMinute, StageTimerFormat::mmss, "00:30"},
  };
  for (const Case& c : cases) {
    live.timerLabel = c.liveTimer;
    s.timerFormat = c.format;
    EXPECT_EQ(za4PreviewScene(live, s, c.phase).timerLabel, c.want) << c.liveTimer.toStdString();
  }
  // The live scene still has the blank body here, so this shows the samples together with the
  // fields the preview sets itself.
  const ManagedOutputScene p = za4PreviewScene(live, s, std::nullopt);
  EXPECT_EQ(p.body, "Nothing live");
  EXPECT_EQ(p.overlayMessage, "Messages from the booth show here");
  EXPECT_TRUE(p.overlayVisible);
  EXPECT_EQ(p.role, ManagedOutputRole::stage);
  EXPECT_EQ(p.stageSettings, s);

  // Real content must take the place of the samples.
  live.body = "Amazing grace";
  live.overlayMessage = "Two minutes";
  live.overlayVisible = true;
  EXPECT_EQ(za4PreviewScene(live, s, std::nullopt).body, "Amazing grace");
  EXPECT_EQ(za4PreviewScene(live, s, std::nullopt).overlayMessage, "Two minutes");
}

TEST(StageEditorBars, Texts) {
  EXPECT_EQ(stageScreenLabel(std::nullopt), QString::fromUtf8("Stage · Not assigned"));
  OutputDisplayInfo d{.displayId = "d2", .screenName = "HDMI-1", .resolutionLabel = "1920 x 1080"};
  EXPECT_EQ(stageScreenLabel(d), QString::fromUtf8("Stage · HDMI-1 · 1920 x 1080"));
  EXPECT_EQ(stageDisplayMenuLabel(d), QString::fromUtf8("HDMI-1 · 1920 x 1080"));
  // A blank resolution drops out together with its separator, so no label ends in a dangling dot.
  d.resolutionLabel = "  ";
  EXPECT_EQ(stageScreenLabel(d), QString::fromUtf8("Stage · HDMI-1"));
  EXPECT_EQ(stageDisplayMenuLabel(d), "HDMI-1");

  // Without issues there is no tooltip at all, rather than an empty one.
  EXPECT_EQ(stageDoneTooltip({}), std::nullopt);
  // The flag in the middle chooses between "Label size" and "Font size". The count covers both
  // issues, but only the first is spelled out.
  const std::vector<StageLayoutIssue> two{{"l1", {StageCanvasRegion::clock, true, 24}},
                                          {"l1", {StageCanvasRegion::current, false, 20}}};
  EXPECT_EQ(stageDoneTooltip(two), "Fix 2 issues first. Label size 24 px is below the 28 px stage minimum");
  // The size is rounded for display: 19.6 reads as 20.
  EXPECT_EQ(stageDoneTooltip({{"l1", {StageCanvasRegion::current, false, 19.6}}}),
            "Fix 1 issue first. Font size 20 px is below the 28 px stage minimum");

  EXPECT_EQ(stageObjectCountText(0), "0 objects");
  EXPECT_EQ(stageObjectCountText(1), "1 object");
  EXPECT_EQ(stageObjectCountText(12), "12 objects");

  // Without a chosen zoom the fit scale is shown, 0.456 rounding to 46%; a chosen zoom replaces
  // it.
  EXPECT_EQ(stageZoomLabel(std::nullopt, 0.456), "46%");
  EXPECT_EQ(stageZoomLabel(0.75, 0.456), "75%");

  StageLook look;
  EXPECT_EQ(stageHeaderSubtitle("Sunday", look), "Previewing with Sunday");
  look.currentName = "Amazing Grace";
  // The index appears unchanged as "Slide 3", with nothing added.
  look.slideIndex = 3;
  EXPECT_EQ(stageHeaderSubtitle("Sunday", look), QString::fromUtf8("Previewing with Sunday · Amazing Grace · Slide 3"));

  const LoadedStore loaded = LoadedStore::loaded();
  // The load state outranks testOnStage, which in turn outranks shownOnStage. A default status
  // counts as still loading.
  EXPECT_EQ(stageFooterStatus({.testOnStage = true}), QString::fromUtf8("Loading…"));
  // Both kinds of failure lead to the same line, even while testing on stage.
  for (const LoadedStore& problem : {LoadedStore::unreadable("bad text"), LoadedStore::failed("no table")})
    EXPECT_EQ(stageFooterStatus({.load = problem, .testOnStage = true}),
              "The stage layouts couldn't be read. Changes won't be saved");
  EXPECT_EQ(stageFooterStatus({.load = loaded, .testOnStage = true, .shownOnStage = true}), "Testing on the stage screen");
  EXPECT_EQ(stageFooterStatus({.load = loaded, .shownOnStage = true}),
            "Stage 1 shows this layout. Changes reach it when you press Done");
  EXPECT_EQ(stageFooterStatus({.load = loaded}), "Not on a stage screen. Right-click it to show it on Stage 1");
}

}  // namespace
}  // namespace tivro
