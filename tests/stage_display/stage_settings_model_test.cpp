// The stored form of a stage layout: its JSON, the tolerant reader and its failures, the
// object order, the text checks and the region places.
#include "shared/settings/stage_display_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;
using R = StageCanvasRegion;

// Text that isn't JSON throws from the parse. Text that parses but is refused records a failure
// here and yields the defaults, so the caller's checks still run and show what else differs.
StageDisplaySettings read(const char* text) {
  std::optional<StageDisplaySettings> s = StageDisplaySettings::fromJson(Json::parse(text));
  EXPECT_TRUE(s.has_value()) << text;
  return s.value_or(StageDisplaySettings{});
}

// Comparing the dumped string pins three things at once: the order of the keys, that unset values
// are written as null instead of being left out, and that colours are plain decimal numbers.
// 4278190080, for instance, is 0xFF000000. The order only holds because ordered_json keeps keys as
// they were inserted; the default json type would sort them.
TEST(StageSettingsJson, TheDefaultWritesFortyTwoKeysInOrder) {
  const Json json = StageDisplaySettings{}.toJson();
  EXPECT_EQ(json.size(), 42u);
  EXPECT_EQ(json.dump(),
            R"({"showCurrentSlideText":true,"showNextSlideText":true,"showPresentationTitle":true,"showStatus":true,)"
            R"("showClock":true,"showTimer":true,"showProgress":true,"showMessage":true,"showNotes":false,)"
            R"("showGroupName":false,"showVideo":false,"videoDeviceId":null,"notesText":"","timerFormat":"mmss",)"
            R"("timerRunningColor":null,"timerWarningColor":null,"timerOverColor":null,"regionText":{},)"
            R"("showLabels":true,"layoutPreset":"presenter","backgroundStartColorValue":4278190080,)"
            R"("backgroundEndColorValue":4278190080,"backgroundUseGradient":false,"titleGeometry":null,)"
            R"("currentGeometry":null,"nextGeometry":null,"statusGeometry":null,"clockGeometry":null,)"
            R"("timerGeometry":null,"progressGeometry":null,"messageGeometry":null,"notesGeometry":null,)"
            R"("groupNameGeometry":null,"videoGeometry":null,"overlayBoxes":[],"regionNames":{},"objectOrder":[],)"
            R"("layoutRevision":2,"layoutId":"layout-presenter","layoutName":null,"otherLayouts":[],"layoutOrder":[]})");
}

// Equality holds only for values the reader leaves alone, so everything set here lies inside its
// limits: the text sizes within 8 to 400, and the places inside the canvas and no smaller than
// 0.05 by 0.04. The result is compared as an optional, so a refused read fails the test too.
TEST(StageSettingsJson, AFullLayoutReadsBackEqual) {
  StageDisplaySettings s;
  s.showNotes = true;
  s.notesText = QStringLiteral("Key of G");
  s.videoDeviceId = QStringLiteral("cam");
  s.timerFormat = StageTimerFormat::hmmss;
  s.timerOverColor = 0xFFFF0000;
  s.regionText = {{QStringLiteral("clock"), {90, 30, StageFont::monoSemibold}},
                  {QStringLiteral("current"), {70, 28, StageFont::sansRegular}}};
  s.layoutPreset = StageLayoutPreset::currentNext;
  s.backgroundUseGradient = true;
  s.clockGeometry = StageRegionGeometry{0.5, 0.25, 0.25, 0.125};
  s.overlayBoxes = {StageOverlayBox{.id = QStringLiteral("b1"), .geometry = {0.1, 0.1, 0.2, 0.2}}};
  s.regionNames = {{QStringLiteral("timer"), QStringLiteral("Countdown")}};
  s.objectOrder = {QStringLiteral("box:b1"), QStringLiteral("region:clock")};
  s.layoutId = QStringLiteral("layout-band");
  s.layoutName = QStringLiteral("Band");
  StageDisplaySettings other;
  other.layoutId = QStringLiteral("layout-x");
  // The nested layout carries the current revision by default, so it comes back through the same
  // reader with nothing reset.
  s.otherLayouts = {other};
  s.layoutOrder = {QStringLiteral("layout-x"), QStringLiteral("layout-band")};
  EXPECT_EQ(StageDisplaySettings::fromJson(s.toJson()), s);
  // Maps keep the order they were written in.
  EXPECT_EQ(s.toJson()["regionText"].begin().key(), "clock");
}

// Each case pairs a stored text with the checks on what it becomes. A text without layoutRevision
// counts as older than revision 2 and loses its placement and text, which is why the cases about
// those name the revision.
TEST(StageSettingsJson, ReadingTakesDefaultsClampsAndIsTolerant) {
  struct Case {
    const char* json;
    std::function<void(const StageDisplaySettings&)> check;
  };
  const Case cases[] = {
      {R"({})", [](const auto& s) { EXPECT_EQ(s, StageDisplaySettings{}); }},
      {R"({"layoutRevision": 2, "layoutPreset": "currentNext"})",
       [](const auto& s) { EXPECT_EQ(s.layoutId, "layout-currentNext"); }},
      {R"({"layoutRevision": 2, "regionText": {"clock": {"size": 4, "labelSize": 500}, "next": {"size": 40},
           "timer": {"size": 40, "labelSize": 30, "font": "comic"}, "mystery": {"size": 30, "labelSize": 30}}})",
       [](const auto& s) {
         // Sizes are pulled to the nearest limit, 4 up to 8 and 500 down to 400. The missing font
         // becomes sansSemibold.
         EXPECT_EQ(s.textStyleFor(R::clock), (StageTextStyle{8, 400, StageFont::sansSemibold}));
         EXPECT_EQ(s.textStyleFor(R::next), stageDefaultTextStyle(R::next));  // no label size: dropped
         // An unknown font name falls back to sansSemibold but doesn't cost the entry its place in
         // the map.
         EXPECT_EQ(s.textStyleFor(R::timer).font, StageFont::sansSemibold);
         // The three are clock, timer and the unknown "mystery".
         EXPECT_EQ(s.regionText.size(), 3u);  // keys are not checked
       }},
      {R"({"layoutRevision": 2, "clockGeometry": {"x": 0.98, "w": 0.5}, "timerGeometry": {"w": 0},
           "notesGeometry": {}, "titleGeometry": 5})",
       [](const auto& s) {
         // The width wins over the position: at x 0.98 a width of 0.5 would pass the right edge,
         // so x moves back to 1 - 0.5 = 0.5. The absent height takes the smallest allowed value,
         // 0.04.
         EXPECT_EQ(s.clockGeometry, (StageRegionGeometry{0.5, 0, 0.5, 0.04}));
         EXPECT_EQ(s.timerGeometry->w, 0.05);
         // An empty object still counts as a stored place, at the origin and at the smallest size.
         EXPECT_EQ(s.notesGeometry, (StageRegionGeometry{0, 0, 0.05, 0.04}));
         // A value that isn't an object means no stored place, and the rest of the layout is still
         // read.
         EXPECT_FALSE(s.titleGeometry);
       }},
      {R"({"layoutRevision": 2, "overlayBoxes": [{"id": 7}, 3, {"id": "b", "borderWidth": 20, "cornerRadius": -1}]})",
       [](const auto& s) {
         // The bare 3 between the two objects is skipped, so the box "b" lands at index 1.
         ASSERT_EQ(s.overlayBoxes.size(), 2u);
         EXPECT_EQ(s.overlayBoxes[0].id, "7");
         EXPECT_EQ(s.overlayBoxes[0].name, "Box");
         // An absent border width takes the default, while the second box's 20 is cut to the upper
         // limit of 8 and its radius of -1 is raised to 0.
         EXPECT_EQ(s.overlayBoxes[0].borderWidth, 1.25);
         EXPECT_EQ(s.overlayBoxes[1].borderWidth, 8);
         EXPECT_EQ(s.overlayBoxes[1].cornerRadius, 0);
       }},
      {R"({"showClock": "no", "showNotes": "yes", "showMessage": false, "notesText": 12, "videoDeviceId": 3,
           "timerFormat": "hmmss", "timerRunningColor": 16.9, "regionNames": {"clock": null, "timer": 5},
           "objectOrder": [null, "", 4, "region:clock"], "layoutOrder": ["a", 2]})",
       [](const auto& s) {
         // A string is no boolean, whatever it says: "no" leaves the default true and "yes" below
         // leaves the default false. Only the real false of showMessage is taken.
         EXPECT_TRUE(s.showClock);
         EXPECT_FALSE(s.showNotes);
         EXPECT_FALSE(s.showMessage);
         // Text fields are more lenient than switches, so a number becomes its written form.
         EXPECT_EQ(s.notesText, "12");
         EXPECT_EQ(s.videoDeviceId, "3");
         EXPECT_EQ(s.timerFormat, StageTimerFormat::hmmss);
         // The fraction is cut off, not rounded; rounding would give 17.
         EXPECT_EQ(s.timerRunningColor, 16);
         EXPECT_EQ(s.layoutOrder, (QStringList{"a", "2"}));
         EXPECT_TRUE(s.regionNames.empty());  // reset by the revision rule
       }},
      {R"({"layoutRevision": 2, "regionNames": {"clock": null, "timer": 5}, "objectOrder": [null, "", 4, "region:clock"]})",
       [](const auto& s) {
         // A null name drops its entry, and the number 5 becomes the text "5".
         EXPECT_EQ(s.regionNames, (StageRegionNameMap{{"timer", "5"}}));
         // Null and empty ids are dropped, the number is kept as text, and the remaining order is
         // unchanged.
         EXPECT_EQ(s.objectOrder, (QStringList{"4", "region:clock"}));
       }},
      // Before revision 2 placement and text go, options and names stay.
      {R"({"layoutRevision": 1, "showClock": false, "timerOverColor": 255, "layoutId": "mine", "layoutName": "Mine",
           "layoutPreset": "currentOnly", "clockGeometry": {"x": 0.1}, "overlayBoxes": [{"id": "b"}],
           "regionText": {"clock": {"size": 40, "labelSize": 40}}, "regionNames": {"clock": "Time"},
           "objectOrder": ["region:clock"]})",
       [](const auto& s) {
         EXPECT_FALSE(s.showClock);
         EXPECT_EQ(s.timerOverColor, 255);
         EXPECT_EQ(s.layoutId, "mine");
         EXPECT_EQ(s.layoutName, "Mine");
         EXPECT_EQ(s.layoutPreset, StageLayoutPreset::currentOnly);
         // The layout reads back as revision 2, so once it is written again, places set after this
         // read are not reset by the next one.
         EXPECT_EQ(s.layoutRevision, 2);
         EXPECT_FALSE(s.clockGeometry);
         EXPECT_TRUE(s.overlayBoxes.empty() && s.regionText.empty() && s.regionNames.empty() && s.objectOrder.empty());
       }},
      // Other layouts are read by the same rules and carry no library of their own.
      {R"({"layoutRevision": 2, "otherLayouts": [{"layoutId": "a", "otherLayouts": [{}], "layoutOrder": ["x"],
           "clockGeometry": {"x": 0.1}}, 5, {"layoutRevision": 2, "layoutId": "b", "clockGeometry": {"x": 0.1}}]})",
       [](const auto& s) {
         // The 5 in the list is skipped like a stray overlay box, without failing the read.
         ASSERT_EQ(s.otherLayouts.size(), 2u);
         EXPECT_TRUE(s.otherLayouts[0].otherLayouts.empty());
         EXPECT_TRUE(s.otherLayouts[0].layoutOrder.isEmpty());
         EXPECT_FALSE(s.otherLayouts[0].clockGeometry);  // revision 1
         EXPECT_TRUE(s.otherLayouts[1].clockGeometry);
       }},
  };
  // The checks sit in lambdas far from this loop, so the trace names the text that failed. A
  // failed ASSERT leaves only its own lambda, and the later cases still run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    c.check(read(c.json));
  }
}

// Colours, sizes, coordinates and the revision have no lenient reading: a string, boolean, array
// or object in their place refuses the whole layout instead of falling back to a default. A box's
// geometry is stricter than a region's, since 4 fails here while a titleGeometry of 5 just reads
// as unset. Lists must be arrays, and one bad value inside another layout refuses the outer one as
// well.
TEST(StageSettingsJson, ANumberOfAnotherKindFailsTheWholeRead) {
  const char* failing[] = {
      R"({"timerRunningColor": "red"})",
      R"({"timerWarningColor": true})",
      R"({"timerOverColor": [1]})",
      R"({"backgroundStartColorValue": "black"})",
      R"({"backgroundEndColorValue": {}})",
      R"({"layoutRevision": "2"})",
      R"({"clockGeometry": {"x": "left"}})",
      R"({"overlayBoxes": [{"fillColorValue": "blue"}]})",
      R"({"overlayBoxes": [{"borderColorValue": false}]})",
      R"({"overlayBoxes": [{"borderWidth": "thin"}]})",
      R"({"overlayBoxes": [{"cornerRadius": "round"}]})",
      R"({"overlayBoxes": [{"geometry": 4}]})",
      R"({"otherLayouts": {}})",
      R"({"layoutOrder": "a,b"})",
      R"({"otherLayouts": [{"timerRunningColor": "red"}]})",
  };
  for (const char* text : failing) EXPECT_FALSE(StageDisplaySettings::fromJson(Json::parse(text))) << text;
  // The root has to be an object; even an empty array is refused.
  EXPECT_FALSE(StageDisplaySettings::fromJson(Json::array()));
}

// The stored order may be incomplete or stale, and resolving it gives an order with every region
// in it. With nothing stored, the eleven regions come in their built-in order.
TEST(StageSettingsOperations, ObjectOrderKeepsKnownIdsOnceAndFillsInTheRest) {
  EXPECT_EQ(StageDisplaySettings{}.resolvedObjectOrder(),
            (QStringList{"region:title", "region:status", "region:clock", "region:timer", "region:current",
                         "region:next", "region:progress", "region:groupName", "region:video", "region:notes",
                         "region:message"}));
  StageDisplaySettings s;
  s.overlayBoxes = {StageOverlayBox{.id = QStringLiteral("b")}};
  s.objectOrder = {"box:b", "region:clock", "region:clock", "box:nothing"};
  // The second clock and the box that doesn't exist fall out. The regions the stored order didn't
  // mention follow after it, in the built-in order.
  EXPECT_EQ(s.resolvedObjectOrder(),
            (QStringList{"box:b", "region:clock", "region:title", "region:status", "region:timer", "region:current",
                         "region:next", "region:progress", "region:groupName", "region:video", "region:notes",
                         "region:message"}));

  // Adding a box stores the resolved order and puts the new id last: eleven regions, "b" and "c"
  // make 13.
  const StageDisplaySettings added = s.addOverlayBox(StageOverlayBox{.id = QStringLiteral("c")});
  EXPECT_EQ(added.objectOrder.last(), "box:c");
  const StageDisplaySettings removed = added.removeOverlayBox(QStringLiteral("b"));
  // Removing "b" from those 13 leaves 12. Had the four ids stored at first merely been edited, the
  // count would be far smaller.
  EXPECT_EQ(removed.objectOrder.size(), 12);
  EXPECT_FALSE(removed.objectOrder.contains("box:b"));
  EXPECT_EQ(removed.objectOrder.first(), "region:clock");
}

// Edits return a changed copy and leave s as it was, so each line below starts from the same
// defaults.
TEST(StageSettingsOperations, NamesColoursAndResets) {
  StageDisplaySettings s;
  // A name is trimmed first, and one with nothing left changes nothing, so a region can't end up
  // with a blank name.
  EXPECT_EQ(s.renameRegion(R::clock, QStringLiteral("   ")), s);
  EXPECT_EQ(s.renameRegion(R::clock, QStringLiteral(" Time ")).objectNameForRegion(R::clock), "Time");
  EXPECT_EQ(s.objectNameForRegion(R::groupName), "Group name");
  // An id that matches no box is no error; the settings come back equal.
  EXPECT_EQ(s.renameOverlayBox(QStringLiteral("none"), QStringLiteral("X")), s);
  // When a value and its clear flag are both given, the flag wins.
  const StageDisplaySettings cleared =
      s.copyWith({.timerOverColor = 0xFF00FF00, .clearTimerOverColor = true});
  EXPECT_FALSE(cleared.timerOverColor);
  // A layout without a name of its own is shown under one taken from its preset: "Speaker" for
  // presenter, "Band" for currentNext.
  EXPECT_EQ(s.displayName(), "Speaker");
  StageDisplaySettings band = s.resetLayout(false, StageLayoutPreset::currentNext);
  EXPECT_EQ(band.displayName(), "Band");
  // A reset keeps the text styles only when asked.
  StageDisplaySettings styled = s.withRegionText(R::clock, {40, 40, StageFont::sansBold});
  // A place is stored as well, so that the last check can tell that the reset drops it even when
  // the text styles are kept.
  styled.clockGeometry = StageRegionGeometry{0.1, 0.1, 0.2, 0.2};
  EXPECT_EQ(styled.resetLayout(true).regionText.size(), 1u);
  EXPECT_TRUE(styled.resetLayout().regionText.empty());
  EXPECT_FALSE(styled.resetLayout(true).clockGeometry);
}

// The limit is 28 px, and the count covers the whole layout, so the default styles of the
// untouched regions must raise no issue themselves.
TEST(StageTextIssues, SmallTextIsFlaggedWithItsMessage) {
  StageDisplaySettings s;
  s.regionText = {{QStringLiteral("clock"), {120, 27.5, StageFont::monoSemibold}}};
  std::vector<StageTextIssue> issues = stageTextIssues(s);
  ASSERT_EQ(issues.size(), 1u);
  // The true marks the label, not the text, as too small. The size is compared unrounded: 27.5 is
  // below 28 and is flagged, although the message rounds it to 28.
  EXPECT_EQ(issues[0], (StageTextIssue{R::clock, true, 27.5}));
  EXPECT_EQ(issues[0].message(s), "Clock label is 28 px.");
  // The message is built from the settings passed in, so it uses a region's new name even though
  // the issue was found before the renaming.
  EXPECT_EQ(issues[0].message(s.renameRegion(R::clock, QStringLiteral("Time"))), "Time label is 28 px.");

  struct Case {
    const char* what;
    StageDisplaySettings settings;
    size_t issues;
  };
  // This preset raises nothing for the next slide, even with both of its sizes at 20.
  StageDisplaySettings lyrics = StageDisplaySettings{}.resetLayout(false, StageLayoutPreset::currentOnly);
  lyrics.regionText = {{QStringLiteral("next"), {20, 20, StageFont::sansBold}}};
  StageDisplaySettings timer;
  // Turning labels off silences the clock's label but not the timer's, so two labels of 20 px give
  // one issue.
  timer.showLabels = false;
  timer.regionText = {{QStringLiteral("timer"), {160, 20, StageFont::sansBold}},
                      {QStringLiteral("clock"), {120, 20, StageFont::sansBold}}};
  StageDisplaySettings group;
  group.showGroupName = true;
  // The label size of the group name is not checked, and its text of 64 is large enough.
  group.regionText = {{QStringLiteral("groupName"), {64, 10, StageFont::sansBold}}};
  StageDisplaySettings progress;
  // Each entry tests another exemption: the text of progress is not checked and its label sits on
  // the limit, title is not checked at all, and current has exactly 28, which passes because only
  // smaller sizes count.
  progress.regionText = {{QStringLiteral("progress"), {10, 28, StageFont::sansBold}},
                         {QStringLiteral("title"), {10, 10, StageFont::sansBold}},
                         {QStringLiteral("current"), {28, 28, StageFont::sansBold}}};
  StageDisplaySettings hidden;
  hidden.showCurrentSlideText = false;
  hidden.regionText = {{QStringLiteral("current"), {10, 10, StageFont::sansBold}}};
  const Case cases[] = {
      {"next in the lyrics preset", lyrics, 0},
      {"timer label with labels off (clock label not)", timer, 1},
      {"group name label", group, 0},
      {"progress text, title, exactly 28", progress, 0},
      {"hidden region", hidden, 0},
  };
  // Each case is built to give at most one issue, so the count alone tells whether the rule fired.
  for (const Case& c : cases) EXPECT_EQ(stageTextIssues(c.settings).size(), c.issues) << c.what;
}

// Places are stored as fractions of the canvas, and this helper lets the expected ones be written
// as pixels of a 1920 by 1080 canvas. The comparison is exact, so x 64 has to be the quotient 64 /
// 1920 and not a shortened 0.0333.
TEST(StageGeometry, DefaultPlacesPerPreset) {
  const auto px = [](double x, double y, double w, double h) {
    return StageRegionGeometry{x / 1920, y / 1080, w / 1920, h / 1080};
  };
  // This stores a place for the regions, so geometryFor then answers from the stored value. The
  // current slide ends at 64 + 280 = 344, which leaves 12 pixels before the next slide at 356.
  const StageDisplaySettings filled = StageDisplaySettings{}.withZa4Defaults();
  EXPECT_EQ(filled.geometryFor(R::current), px(64, 64, 1104, 280));
  EXPECT_EQ(filled.geometryFor(R::next), px(64, 356, 1104, 112));
  EXPECT_EQ(za4Geometry(StageLayoutPreset::currentOnly, R::current).h, 720.0 / 1080);
  EXPECT_EQ(za4Geometry(StageLayoutPreset::currentNext, R::next).h, 428.0 / 1080);
  // The preset only affects the places of the current and next slide; the other regions must be
  // equal in all three.
  for (StageCanvasRegion region : kStageCanvasRegions) {
    if (region == R::current || region == R::next) continue;
    EXPECT_EQ(za4Geometry(StageLayoutPreset::currentNext, region), za4Geometry(StageLayoutPreset::presenter, region));
    EXPECT_EQ(za4Geometry(StageLayoutPreset::currentOnly, region), za4Geometry(StageLayoutPreset::presenter, region));
  }
  EXPECT_EQ(za4Geometry(StageLayoutPreset::presenter, R::video).x, za4Geometry(StageLayoutPreset::presenter, R::notes).x);

  // Without a stored place, geometryFor answers with a separate set of built-in places. The clock
  // starts at 0.76 of the width there and moves to 1216 / 1920 once the places are filled in.
  const StageDisplaySettings lyrics = StageDisplaySettings{}.resetLayout(false, StageLayoutPreset::currentOnly);
  EXPECT_EQ(lyrics.geometryFor(R::clock), (StageRegionGeometry{0.76, 0.02, 0.21, 0.085}));
  EXPECT_EQ(lyrics.withZa4Defaults().geometryFor(R::clock), px(1216, 64, 640, 168));
  EXPECT_EQ(StageDisplaySettings{}.geometryFor(R::message), (StageRegionGeometry{0.033, 0.837, 0.933, 0.104}));

  // Stored places stay.
  StageDisplaySettings placed = filled;
  placed.clockGeometry = StageRegionGeometry{0.1, 0.2, 0.3, 0.4};
  // Filling in touches only regions without a place, so running it again changes nothing and the
  // moved clock survives.
  EXPECT_EQ(placed.withZa4Defaults(), placed);
}

TEST(StageGeometry, UpdatesAreClamped) {
  const StageDisplaySettings s;
  EXPECT_EQ(s.updateGeometry(R::clock, {0.2, 0.2, 0.01, 0.5}).clockGeometry->w, 0.05);
  // The width is kept and x gives way: 0.9 + 0.3 passes the edge, so x becomes 1 - 0.3. The
  // subtraction may miss 0.7 by a last bit, hence the looser comparison.
  EXPECT_DOUBLE_EQ(s.updateGeometry(R::clock, {0.9, 0.2, 0.3, 0.5}).clockGeometry->x, 0.7);
  // NaN fails every comparison and would slip through a plain minimum and maximum, so it needs its
  // own handling: 0 for a position, the smallest size for a width.
  EXPECT_EQ((StageRegionGeometry{NAN, 0, NAN, 2}.clamp()), (StageRegionGeometry{0, 0, 0.05, 1}));
  // Moving doesn't clamp, so a place may lie outside the canvas until clamp is called.
  EXPECT_EQ((StageRegionGeometry{0.5, 0.5, 0.1, 0.1}.translated(0.6, -1)), (StageRegionGeometry{1.1, -0.5, 0.1, 0.1}));
}

}  // namespace
}  // namespace tivro
