/*
 * Checks the stage screen as data: a scene goes into Za4StageDisplay::build, which returns a flat
 * list of parts in drawing order, and the tests look parts up by key and compare rectangles,
 * texts, colours and positions. The layout tests start from one filled scene and alter it before
 * building, so a failure points at that change. The countdown, the dashed frame, the text fitting
 * and the band placement are also called directly with numbers worked out by hand. Text goes
 * through the real layout, so most checks on fitted text are bounds rather than exact sizes. One
 * test paints into an image, and the last drives a camera view with a camera that only records its
 * stops.
 */
#include "features/output_management/services/stage_camera.h"
#include "features/output_management/ui/stage_countdown.h"
#include "features/output_management/ui/stage_region_views.h"
#include "features/output_management/ui/za4_stage_display.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using R = StageCanvasRegion;

// Counts measurements and answers from the real text layout.
struct CountingMeasurer {
  // Tests set this back to 0 between calls, because the cost is asserted per fitted text.
  int count = 0;
  StageTextMeasurer measurer() {
    // The lambda holds a pointer to this object, so the counter must outlive the measurers it
    // hands out.
    return [this](const QString& text, const OutputTextStyle& style, double width) {
      ++count;
      return measureOutputText(text, style, width).height;
    };
  }
};

// Both texts have two lines, so the flow test can see the next text being cut to one.
ManagedOutputScene stageScene() {
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.title = QStringLiteral("Sunday Service");
  scene.body = QStringLiteral("Amazing grace, how sweet the sound\nThat saved a wretch like me");
  scene.nextBody = QStringLiteral("Twas grace that taught my heart to fear\nAnd grace my fears relieved");
  scene.clockLabel = QStringLiteral("9:41 AM");
  scene.timerLabel = QStringLiteral("04:32");
  // Differs from the clock label above on purpose of the lookup order: a clock part that reads
  // "09:41" can only have taken this one.
  scene.stageLook.clockLabel = QStringLiteral("09:41");
  scene.stageLook.slideIndex = 2;
  scene.stageLook.slideCount = 5;
  return scene;
}

// Copies the matching parts in drawing order. Callers read the first with at(0), which throws when
// the key is absent, so a missing part fails the test instead of reading outside the vector.
std::vector<StagePart> partsKeyed(const StageParts& parts, const QString& key) {
  std::vector<StagePart> out;
  for (const StagePart& part : parts)
    if (part.key == key) out.push_back(part);
  return out;
}

// The index is also the stacking position: a part with a higher index is drawn later and lies
// above. An absent key gives -1, which is lower than the index of a part that exists.
qsizetype indexOf(const StageParts& parts, const QString& key) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].key == key) return qsizetype(i);
  return -1;
}

// Regions are stored as fractions of the canvas, so one setting gives different pixels per size:
// an x of 0.5 is 960 on a width of 1920 and 720 on a width of 1440.
QRectF regionRect(const StageDisplaySettings& settings, R region, QSizeF size = {1920, 1080}) {
  const StageRegionGeometry g = settings.withZa4Defaults().geometryFor(region);
  return {g.x * size.width(), g.y * size.height(), g.w * size.width(), g.h * size.height()};
}

// The outer rectangle grows by half a pixel on each side to absorb rounding in the text layout.
// Against a right edge of 640, a part that ends at 640.4 passes and one that ends at 640.6 fails.
bool inside(const QRectF& inner, const QRectF& outer) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner); }

TEST(StageTimerPhase, ReadsThePhaseFromTheLabel) {
  // A leading sign or no time left means over time, less than a minute means underMinute, and
  // 01:00 is still running. Labels without the expected shape, such as "12", "1:2:3:4", "00:-5" or
  // an empty one, fall back to running, so an odd label never raises an alarm colour. Blanks
  // around the label are ignored.
  const std::vector<std::pair<const char*, StageTimerPhase>> cases = {
      {"05:00", StageTimerPhase::running},     {"1:00:00", StageTimerPhase::running},
      {"01:00", StageTimerPhase::running},     {"00:59", StageTimerPhase::underMinute},
      {" 00:01 ", StageTimerPhase::underMinute}, {"00:00", StageTimerPhase::overTime},
      {"+00:00", StageTimerPhase::overTime},   {"-00:30", StageTimerPhase::overTime},
      {"+12:00", StageTimerPhase::overTime},   {"1:2:3:4", StageTimerPhase::running},
      {"Service", StageTimerPhase::running},   {"00:-5", StageTimerPhase::running},
      {"", StageTimerPhase::running},          {"12", StageTimerPhase::running}};
  for (const auto& [label, phase] : cases) EXPECT_EQ(stageTimerPhase(QString::fromUtf8(label)), phase) << label;
  EXPECT_EQ(timerStateFor(StageTimerPhase::overTime), TimerState::overrun);
  EXPECT_EQ(stageTimerPhaseFor(TimerState::underMinute), StageTimerPhase::underMinute);
}

TEST(StageCountdown, LooksPerPhaseCustomColourAndBooth) {
  struct Case {
    const char* label;
    // An empty value selects the built-in amber: 00:30 without a warning colour has the caption
    // 0xFFFFB224, and with 0xFF00FF00 it has that green.
    std::optional<qint64> warning, over;
    bool booth;
    const char* caption;
    QRgb captionColor, fill;
    std::optional<QRgb> border;
    bool dashed;
  };
  const QRgb panel = 0xFF16171C;
  // Over time has two looks. Without a custom colour the panel is filled amber and its text is
  // black; with one the panel keeps its usual fill and the colour goes to the caption and a solid
  // border. Under a minute the outline is dashed and there is no solid border. In the booth the
  // panel is black, and a running one gains a white ring with alpha 0x5C, which is 92 of 255 or
  // about 36 percent.
  const std::vector<Case> cases = {
      {"05:00", {}, {}, false, "Remaining", 0xFFA6A7B2, panel, {}, false},
      {"05:00", {}, {}, true, "Remaining", 0xFFC8C9D2, 0xFF000000, 0x5CFFFFFF, false},
      {"00:30", {}, {}, false, "Under 1 minute", 0xFFFFB224, panel, {}, true},
      {"00:30", 0xFF00FF00, {}, true, "Under 1 minute", 0xFF00FF00, 0xFF000000, {}, true},
      {"+00:10", {}, {}, false, "Over time", 0xFF000000, 0xFFFFB224, {}, false},
      {"00:00", {}, 0xFFFF0000, false, "Over time", 0xFFFF0000, panel, 0xFFFF0000, false},
  };
  for (const Case& c : cases) {
    const stage::Countdown countdown{.metrics = {1, c.booth, {}},
                                     .label = QString::fromUtf8(c.label),
                                     .title = QStringLiteral("Service"),
                                     .warningColor = c.warning,
                                     .overColor = c.over};
    const stage::CountdownLook look = countdown.look();
    SCOPED_TRACE(c.label);
    EXPECT_EQ(look.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(look.captionColor.rgba(), c.captionColor);
    EXPECT_EQ(look.fill.rgba(), c.fill);
    // Presence is compared first and the colours only when both sides have one, since reading an
    // empty optional is undefined.
    EXPECT_EQ(look.border.has_value(), c.border.has_value());
    if (look.border && c.border) {
      EXPECT_EQ(look.border->rgba(), *c.border);
    }
    EXPECT_EQ(look.dashed, c.dashed);
    const StageParts parts = countdown.parts(QRectF(0, 0, 640, 336));
    // The dashes are a part of their own, so the flag in the look must also arrive in the drawn
    // list: one part when dashed, none otherwise.
    EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-countdown-dashes")).size(), c.dashed ? 1u : 0u);
  }
  // Over time without a custom colour: caption, title and digits in black on amber.
  const stage::Countdown over{.metrics = {}, .label = QStringLiteral("+01:00"), .title = QStringLiteral("Timer")};
  EXPECT_EQ(over.look().titleColor.rgba(), 0xFF000000);
  const StageParts parts = over.parts(QRectF(0, 0, 640, 336));
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-countdown-digits")).at(0).color.rgba(), 0xFF000000);
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-countdown-ends")).size(), 0u);  // no ends label, no gap
}

TEST(StageCountdown, DigitsFitOnOneLineAndTheColumnShrinksToTheRegion) {
  // Nine characters at size 400 can't fit: with an advance of about 0.6 of the size, usual for
  // monospace fonts, they need some 2160 px, more than three times the region's 640. The digits
  // therefore have to shrink below the requested size.
  const stage::Countdown wide{.metrics = {},
                              .style = {.size = 400, .labelSize = 28, .font = StageFont::monoSemibold},
                              .label = QStringLiteral("123:45:06"),
                              .title = QStringLiteral("Service"),
                              .endsLabel = QStringLiteral("Ends 10:30")};
  // The region starts away from the origin, so parts laid out from 0, 0 would fall outside it and
  // be noticed.
  const QRectF region(100, 50, 640, 200);
  const StageParts parts = wide.parts(region);
  const QRectF panel = partsKeyed(parts, QStringLiteral("stage-countdown-panel")).at(0).rect();
  const QRectF digits = partsKeyed(parts, QStringLiteral("stage-countdown-digits")).at(0).rect();
  EXPECT_LE(digits.right(), panel.right() + 0.5);
  EXPECT_TRUE(inside(stageBounds(parts), region));
  // Shrinking makes the column smaller but must not drop a row, so the ends label is still there.
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-countdown-ends")).size(), 1u);
}

TEST(StageDashedFrame, WholeDashesCloseTheOutline) {
  const DashedFramePainter frame{.color = Qt::yellow, .strokeWidth = 4, .radius = 20};
  const QRectF panel(0, 0, 640, 300);
  // Outline: the panel inset by 2 with corners of 18; its length over 24 px per period.
  const double straight = 2 * (636 - 36) + 2 * (296 - 36);
  // The straight sides are 1200 + 520 = 1720 and the four quarter circles add about 113.1,
  // together 1833.1. Divided by 24 that is 76.4, so 76 dashes are expected; only a whole number
  // lets the pattern close without a cut dash.
  const double length = straight + 2 * M_PI * 18;
  EXPECT_EQ(frame.dashCount(panel.size()), int(std::lround(length / 24)));
  const QPainterPath dashes = frame.dashes(panel);
  // Each dash has to be a subpath of its own. A dash broken where the outline starts and ends
  // would be counted twice here.
  EXPECT_EQ(dashes.toSubpathPolygons().size(), size_t(frame.dashCount(panel.size())));
  // Insetting a 2 by 2 panel by 2 on each side leaves no outline at all, yet the count stays at
  // its lower limit of 1.
  EXPECT_EQ(DashedFramePainter({.color = Qt::yellow, .strokeWidth = 4, .radius = 2}).dashCount({2, 2}), 1);
  // Equal values ask for no repaint, even from the same object, while a change of the colour alone
  // does.
  EXPECT_FALSE(frame.shouldRepaint(frame));
  EXPECT_TRUE(frame.shouldRepaint({.color = Qt::red, .strokeWidth = 4, .radius = 20}));
}

TEST(StageText, FitSizeIsBoundedAndFirstLinesCuts) {
  CountingMeasurer counter;
  const QString shortText = QStringLiteral("Amazing grace");
  // After the font come the wanted size, the height to fit, the width and the smallest size. A
  // text that already fits is settled by the one measurement at the wanted size, with no search.
  EXPECT_EQ(stage::fitSize(shortText, StageFont::sansBold, 80, 400, 1000, 12, counter.measurer()), 80);
  EXPECT_EQ(counter.count, 1);

  counter.count = 0;
  const QString longText = QString(QStringLiteral("How sweet the sound that saved a wretch like me ")).repeated(40);
  const double tiny = stage::fitSize(longText, StageFont::sansBold, 80, 30, 300, 12, counter.measurer());
  // One measurement at 80 fails, then the range from 12 to 80 is halved twelve times, which makes
  // 13. The cost therefore doesn't grow with the length of the text.
  EXPECT_EQ(counter.count, 13);
  // Twelve halvings divide the range of 68 by 4096, so the result may lie about 0.017 away from
  // 12. The text doesn't fit into 30 px even at 12, so the search ends at the lower limit and the
  // caller gets a size that still overflows.
  EXPECT_NEAR(tiny, 12, (80 - 12) / 4096.0 + 1e-9);

  counter.count = 0;
  // 200 characters are too tall at 80 but fit before 12 is reached, so the answer must lie
  // strictly between the limits.
  const double mid = stage::fitSize(longText.left(200), StageFont::sansBold, 80, 300, 800, 12, counter.measurer());
  EXPECT_LT(mid, 80);
  EXPECT_GT(mid, 12);
  // Measuring once more at the returned size shows that the search gives back a size that fits,
  // not merely the last one it tried, which may be just too large.
  EXPECT_LE(measureOutputText(longText.left(200), stage::currentStyle(StageFont::sansBold, mid), 800).height, 300);

  const std::vector<std::tuple<const char*, int, const char*>> lines = {
      {"a\nb\nc", 2, "a\nb\u2026"}, {"a  \nb\nc", 1, "a\u2026"}, {"a\nb", 2, "a\nb"}, {"one line", 1, "one line"}};
  for (const auto& [text, n, cut] : lines)
    EXPECT_EQ(stage::firstLines(QString::fromUtf8(text), n), QString::fromUtf8(cut)) << text;
}

TEST(StageDisplayLayout, WhatIsShown) {
  struct Case {
    const char* name;
    std::function<void(ManagedOutputScene&)> change;
    const char* key;
    bool shown;
  };
  // A body equal to the title counts as no text, with the blanks around it ignored, and labels or
  // messages made of blanks count as empty. The entries with an empty change show that the part is
  // there by default, which gives the entries that hide it their meaning.
  const std::vector<Case> cases = {
      {"current", [](ManagedOutputScene&) {}, "stage-text-current", true},
      {"body equals title", [](ManagedOutputScene& s) { s.body = QStringLiteral(" Sunday Service "); },
       "stage-text-current", false},
      {"current only hides next",
       [](ManagedOutputScene& s) { s.stageSettings.layoutPreset = StageLayoutPreset::currentOnly; }, "stage-text-next",
       false},
      {"blank timer", [](ManagedOutputScene& s) { s.timerLabel = QStringLiteral("  "); }, "stage-countdown-panel",
       false},
      {"timer", [](ManagedOutputScene&) {}, "stage-countdown-panel", true},
      {"blank clock",
       [](ManagedOutputScene& s) {
         // Both clock labels are blanked, one empty and one a single space, so neither can supply
         // a time.
         s.stageLook.clockLabel.clear();
         s.clockLabel = QStringLiteral(" ");
       },
       "stage-clock", false},
      {"no progress at index 0", [](ManagedOutputScene& s) { s.stageLook.slideIndex = 0; }, "stage-progress-label",
       false},
      {"message", [](ManagedOutputScene& s) {
         s.overlayMessage = QStringLiteral("Wrap up");
         s.overlayVisible = true;
       }, "stage-message-band", true},
      {"blank message", [](ManagedOutputScene& s) {
         s.overlayMessage = QStringLiteral("  ");
         s.overlayVisible = true;
       }, "stage-message-band", false},
      {"message while the layout hides messages", [](ManagedOutputScene& s) {
         s.overlayMessage = QStringLiteral("Wrap up");
         s.overlayVisible = true;
         // The layout's own switch wins over a message that has text and is marked visible.
         s.stageSettings.showMessage = false;
       }, "stage-message-band", false},
      {"video without a device", [](ManagedOutputScene& s) { s.stageSettings.showVideo = true; }, "stage-video-panel",
       true},
      {"group name needs a name", [](ManagedOutputScene& s) { s.stageSettings.showGroupName = true; },
       "stage-group-name", false},
  };
  for (const Case& c : cases) {
    ManagedOutputScene scene = stageScene();
    c.change(scene);
    const StageParts parts = Za4StageDisplay::build(scene, {1920, 1080});
    EXPECT_EQ(indexOf(parts, QString::fromUtf8(c.key)) >= 0, c.shown) << c.name;
  }
  // Title and status are never drawn; texts are the scene's own, "No next slide" when blank.
  ManagedOutputScene scene = stageScene();
  scene.nextBody = QStringLiteral("  ");
  scene.stageSettings.showVideo = true;
  scene.stageSettings.videoDeviceId = QStringLiteral("cam-1");
  const StageParts parts = Za4StageDisplay::build(scene, {1920, 1080});
  // These two regions are looked for by object id, not by key, so a part of theirs is caught
  // whatever key it was drawn under.
  for (const StagePart& part : parts) {
    EXPECT_NE(part.objectId, stageRegionObjectId(R::title));
    EXPECT_NE(part.objectId, stageRegionObjectId(R::status));
  }
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).text, "No next slide");
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-clock")).at(0).text, "09:41");
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-video-placeholder")).at(0).text,
            "Camera input isn't available on Linux yet");
  // One segment per slide: slideCount is 5.
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-progress-segment")).size(), 5u);
}

TEST(StageDisplayLayout, SlidesFlowAndItsSplitIntoTwoRegions) {
  ManagedOutputScene scene = stageScene();
  const QRectF current = regionRect(scene.stageSettings, R::current);
  StageParts parts = Za4StageDisplay::build(scene, {1920, 1080});
  // One column from the current region's top to 16 units above the default progress region.
  const QRectF flowNext = partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).rect();
  // While both texts share one column, the next text carries the object id of the current region.
  // The checks below use that id to tell the flow from two separate regions.
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).objectId, stageRegionObjectId(R::current));
  EXPECT_GT(flowNext.top(), partsKeyed(parts, QStringLiteral("stage-text-current")).at(0).rect().bottom());
  // 816 is the progress region's top in pixels at a height of 1080, so the column ends at 800,
  // with half a pixel for rounding.
  EXPECT_LE(flowNext.bottom(), 816 - 16 + 0.5);
  EXPECT_GE(flowNext.top(), current.top());
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).text.count(u'\n'), 0);  // presenter: one line

  // Moving the next region away gives two regions; putting it back within 1e-9 restores the flow.
  const StageRegionGeometry moved{0.1, 0.5, 0.5, 0.2};
  // updateGeometry hands back the changed settings, so the result has to be stored.
  scene.stageSettings = scene.stageSettings.updateGeometry(R::next, moved);
  parts = Za4StageDisplay::build(scene, {1920, 1080});
  const StagePart next = partsKeyed(parts, QStringLiteral("stage-text-next")).at(0);
  EXPECT_EQ(next.objectId, stageRegionObjectId(R::next));
  // The fractions give a rectangle at 192, 540 that is 960 wide and 216 high.
  EXPECT_TRUE(inside(next.rect(), QRectF(0.1 * 1920, 0.5 * 1080, 0.5 * 1920, 0.2 * 1080)));

  StageRegionGeometry back = scene.stageSettings.za4DefaultGeometry(R::next);
  // A tenth of the tolerance: x no longer equals the default exactly but must still count as it.
  // With an exact comparison, a tiny rounding difference would keep the two regions apart.
  back.x += 1e-10;
  scene.stageSettings.nextGeometry = back;
  parts = Za4StageDisplay::build(scene, {1920, 1080});
  EXPECT_EQ(partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).objectId, stageRegionObjectId(R::current));

  // Current and next with several next lines: the flow measures its current text at most 14 times.
  scene = stageScene();
  scene.stageSettings.layoutPreset = StageLayoutPreset::currentNext;
  scene.body = QString(QStringLiteral("How sweet the sound that saved a wretch like me ")).repeated(30);
  scene.nextBody = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve");
  CountingMeasurer counter;
  parts = Za4StageDisplay::build(scene, {1920, 1080}, counter.measurer());
  // One more than the 13 measurements of a full size search. Searching again for another number of
  // next lines would go far beyond this limit.
  EXPECT_LE(counter.count, 14);
  const QString nextShown = partsKeyed(parts, QStringLiteral("stage-text-next")).at(0).text;
  // One line break means two visible lines. The twelve lines don't all fit under the long text, so
  // the last visible one ends in an ellipsis.
  EXPECT_GE(nextShown.count(u'\n'), 1);
  EXPECT_TRUE(nextShown.endsWith(QChar(0x2026)));
  EXPECT_TRUE(inside(stageBounds(parts), QRectF(0, 0, 1920, 1080)));
}

TEST(StageDisplayLayout, StackingBoxesBackgroundAndBooth) {
  ManagedOutputScene scene = stageScene();
  StageOverlayBox box;
  box.id = QStringLiteral("box_1");
  box.geometry = {0.5, 0.1, 0.25, 0.25};
  StageOverlayBox hidden = box;
  // The second box copies the geometry of the first, so only its id and the visible flag separate
  // them.
  hidden.id = QStringLiteral("box_2");
  hidden.visible = false;
  scene.stageSettings = scene.stageSettings.addOverlayBox(box).addOverlayBox(hidden);
  scene.overlayMessage = QStringLiteral("Wrap up");
  scene.overlayVisible = true;

  // The box first in the order: drawn after (above) every region, the band still last.
  QStringList order = scene.stageSettings.resolvedObjectOrder();
  // The id is taken out before it is put back, so it occurs only once. The front object is listed
  // first, which makes prepending the way to raise the box to the top.
  order.removeAll(stageBoxObjectId(box.id));
  order.prepend(stageBoxObjectId(box.id));
  scene.stageSettings.objectOrder = order;
  StageParts parts = Za4StageDisplay::build(scene, {1920, 1080});
  const qsizetype boxAt = indexOf(parts, QStringLiteral("box:box_1"));
  ASSERT_GE(boxAt, 0);
  // A hidden box gives no part at all, rather than a transparent one.
  EXPECT_EQ(indexOf(parts, QStringLiteral("box:box_2")), -1);
  EXPECT_GT(boxAt, indexOf(parts, QStringLiteral("stage-countdown-panel")));
  EXPECT_GT(indexOf(parts, QStringLiteral("stage-message-band")), boxAt);
  // 0.5 × 1920 = 960, 0.1 × 1080 = 108, 0.25 × 1920 = 480 and 0.25 × 1080 = 270.
  EXPECT_EQ(parts.at(size_t(boxAt)).rect(), QRectF(960, 108, 480, 270));

  // The box last in the order: below the regions.
  order.removeAll(stageBoxObjectId(box.id));
  order.append(stageBoxObjectId(box.id));
  scene.stageSettings.objectOrder = order;
  parts = Za4StageDisplay::build(scene, {1920, 1080});
  EXPECT_LT(indexOf(parts, QStringLiteral("box:box_1")), indexOf(parts, QStringLiteral("stage-text-current")));
  // The background isn't part of the object order: even the lowest box is drawn above it.
  EXPECT_EQ(indexOf(parts, QStringLiteral("stage-background")), 0);

  // Booth: black even with a gradient, and the running panel gets its ring.
  scene.stageSettings.backgroundStartColorValue = 0xFF203040;
  scene.stageSettings.backgroundUseGradient = true;
  scene.stageLook.booth = true;
  QImage image(192, 108, QImage::Format_ARGB32_Premultiplied);
  // Red shows a pixel that was never painted, which a black start would hide.
  image.fill(Qt::red);
  QPainter painter(&image);
  // The texts, boxes and bars are switched off, so the pixels read below can only come from the
  // background.
  ManagedOutputScene plain = scene;
  plain.body.clear();
  plain.stageSettings.overlayBoxes.clear();
  plain.overlayVisible = false;
  plain.stageSettings.showClock = plain.stageSettings.showTimer = plain.stageSettings.showProgress = false;
  plain.stageSettings.showNextSlideText = false;
  Za4StageDisplay::paint(painter, QRectF(0, 0, 192, 108), plain);
  painter.end();
  // Opposite corners are read because a gradient differs between its two ends.
  EXPECT_EQ(image.pixel(190, 100), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(StageDisplayLayout, TheMessageBandGrowsUpwardInsideTheCanvas) {
  ManagedOutputScene scene = stageScene();
  scene.overlayVisible = true;
  scene.overlayMessage = QStringLiteral("Wrap up");
  const QRectF region = regionRect(scene.stageSettings, R::message);
  QRectF band = partsKeyed(Za4StageDisplay::build(scene, {1920, 1080}), QStringLiteral("stage-message-band")).at(0).rect();
  EXPECT_EQ(band, region);  // a short message keeps the region's own height

  scene.overlayMessage = QString(QStringLiteral("Please come to the side door after the service ")).repeated(4);
  // Four sentences need more height than the region has. The bottom edge stays where it is and the
  // extra height goes to the top.
  band = partsKeyed(Za4StageDisplay::build(scene, {1920, 1080}), QStringLiteral("stage-message-band")).at(0).rect();
  EXPECT_NEAR(band.bottom(), region.bottom(), 1e-6);
  EXPECT_LT(band.top(), region.top());

  scene.overlayMessage = QString(QStringLiteral("Please come to the side door ")).repeated(80);
  // Eighty sentences would outgrow the canvas, so here the canvas height becomes the limit.
  band = partsKeyed(Za4StageDisplay::build(scene, {1920, 1080}), QStringLiteral("stage-message-band")).at(0).rect();
  EXPECT_GE(band.top(), 0);
  EXPECT_LE(band.height(), 1080);
  // place takes the band's height and the canvas height. With the bottom at 50 a band of 80 would
  // start at -30 and is moved to 0; with the bottom at 290 it starts at 290 - 80 = 210.
  EXPECT_EQ(BandLayout({.left = 0, .width = 100, .bottom = 50}).place(80, 300).top(), 0);
  EXPECT_EQ(BandLayout({.left = 0, .width = 100, .bottom = 290}).place(80, 300).top(), 210);
}

TEST(StageDisplayLayout, FourByThreeKeepsFractionsAndScalesText) {
  ManagedOutputScene scene = stageScene();
  scene.stageSettings.showNextSlideText = false;  // the current region on its own
  // The scale follows the tighter side: 1440 / 1920 = 0.75, while the height alone would give 1.
  const StageParts parts = Za4StageDisplay::build(scene, {1440, 1080});
  const QRectF clock = regionRect(scene.stageSettings, R::clock, {1440, 1080});
  EXPECT_TRUE(inside(partsKeyed(parts, QStringLiteral("stage-clock")).at(0).rect(), clock));
  const StagePart current = partsKeyed(parts, QStringLiteral("stage-text-current")).at(0);
  const QRectF region = regionRect(scene.stageSettings, R::current, {1440, 1080});
  EXPECT_NEAR(current.rect().width(), region.width(), 1e-6);
  // The label row (36 units at the scale 0.75) and its gap of 16 sit above the text.
  EXPECT_NEAR(current.rect().top() - region.top(), (36 + 16) * 0.75, 1e-6);
  const StageMetrics metrics{0.75, false, {}};
  // 36 × 0.75 = 27 for the normal label row; the booth uses a taller row of 40 units.
  EXPECT_NEAR(metrics.labelLine(), 27, 1e-9);
  EXPECT_NEAR(StageMetrics({1, true, {}}).labelLine(), 40, 1e-9);
}

}  // namespace
}  // namespace tivro
namespace tivro {
namespace {

class RecordingCamera final : public StageCamera {
 public:
  std::vector<qint64> stops;
  // QCoro tasks start at once and this one never suspends, so the id is recorded when the call
  // returns and the test needs no event loop.
  QCoro::Task<> stop(qint64 textureId) override {
    stops.push_back(textureId);
    co_return;
  }
};

TEST(StageCameraView, ANoticeForADeviceAndAStopOnlyForAHeldTexture) {
  // Shared with the view; the test keeps its own reference to read the stops after the view is
  // disposed.
  auto camera = std::make_shared<RecordingCamera>();
  int changes = 0;
  StageCameraView view(camera, std::nullopt, [&] { ++changes; });
  EXPECT_FALSE(view.message());
  view.setDeviceId(QStringLiteral("cam-1"));
  EXPECT_EQ(view.message(), QStringLiteral("Camera input isn't available on Linux yet"));
  view.setDeviceId(QStringLiteral("cam-2"));
  EXPECT_EQ(view.message(), QStringLiteral("Camera input isn't available on Linux yet"));
  EXPECT_TRUE(camera->stops.empty());  // no texture was ever held
  EXPECT_EQ(view.startGeneration(), 3);

  // Gives the view a texture by hand, as a working capture would. From here on it holds texture 7
  // and owes the camera exactly one stop.
  view.set(7, std::nullopt);  // a platform with capture
  view.dispose();
  EXPECT_EQ(camera->stops, std::vector<qint64>{7});
  // Taken after dispose, so a notice sent by dispose itself doesn't count against the check below.
  const int seen = changes;
  // A result may arrive after the view has been disposed. It must neither be kept nor reported, as
  // whoever listens may be gone by then.
  view.set(9, std::nullopt);  // after leaving the screen
  EXPECT_FALSE(view.textureId());
  EXPECT_EQ(changes, seen);
}

}  // namespace
}  // namespace tivro
