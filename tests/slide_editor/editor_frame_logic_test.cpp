// What the editor frame and its bars derive: zoom steps, title, crop target, regions, texts.
#include "features/slides/ui/editor/za4_slide_editor_logic.h"

#include <gtest/gtest.h>

using namespace tivro;

// A zoom that almost matches a step counts as standing on it: 0.3305 steps down to 0.25, not to
// 0.33, and 0.6695 steps up to 0.75, not to 0.67. The ends hold, so 0.25 stays put going down and
// 2.0 going up, while 3.0, beyond the top step, comes back to 2.0.
TEST(EditorFrameLogic, ZoomSteps) {
  const struct {
    double zoom;
    int direction;
    double expected;
  } cases[] = {{0.41, -1, 0.33}, {0.41, +1, 0.5}, {0.3305, -1, 0.25}, {0.25, -1, 0.25},
               {2.0, +1, 2.0},   {3.0, -1, 2.0},  {0.67, +1, 0.75},   {0.6695, +1, 0.75}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(za4ZoomStep(c.zoom, c.direction), c.expected) << c.zoom;
}

TEST(EditorFrameLogic, TitleAndPosition) {
  Slide welcome;
  welcome.id = QStringLiteral("c");
  welcome.name = QStringLiteral("Welcome");
  Slide a, b;
  a.id = QStringLiteral("a");
  b.id = QStringLiteral("b");
  const QList<Slide> deck{a, b, welcome};
  EXPECT_EQ(za4SlidePosition(welcome, deck), 3);
  // A slide that the list does not hold gets position 1, so the title still has a number to show.
  EXPECT_EQ(za4SlidePosition(welcome, {}), 1);
  EXPECT_EQ(za4SlideEditorTitle(QStringLiteral("Sunday"), welcome, 3), QStringLiteral("Sunday \u00b7 Welcome \u00b7 Slide 3"));
  // Blank counts as empty. A blank slide name drops its part and separator, whereas a blank deck
  // name is replaced by "Slide".
  welcome.name = QStringLiteral("   ");
  EXPECT_EQ(za4SlideEditorTitle(QStringLiteral("Sunday"), welcome, 3), QStringLiteral("Sunday \u00b7 Slide 3"));
  EXPECT_EQ(za4SlideEditorTitle(QStringLiteral(" "), welcome, 1), QStringLiteral("Slide \u00b7 Slide 1"));
}

TEST(EditorFrameLogic, CropTargetIsOneUnlockedUnrotatedPicture) {
  ImageSlideElement image;
  image.id = QStringLiteral("img");
  TextSlideElement text;
  text.id = QStringLiteral("txt");
  Slide s;
  s.elements = {image, text};
  const QString img = QStringLiteral("img");
  EXPECT_EQ(za4CropTarget(s, {img}, img), img);
  EXPECT_FALSE(za4CropTarget(s, {img, QStringLiteral("txt")}, img));
  EXPECT_FALSE(za4CropTarget(s, {QStringLiteral("txt")}, QStringLiteral("txt")));
  // One selected picture is not enough: without a primary id there is no crop target.
  EXPECT_FALSE(za4CropTarget(s, {img}, std::nullopt));
  image.rotation = 0.1;
  // The list holds its own copy of the picture, so it is rebuilt after each change to image.
  s.elements = {image};
  EXPECT_FALSE(za4CropTarget(s, {img}, img));
  // Rotation goes back to zero so that the lock alone causes the next refusal.
  image.rotation = 0;
  image.locked = true;
  s.elements = {image};
  EXPECT_FALSE(za4CropTarget(s, {img}, img));
}

TEST(EditorFrameLogic, RegionsRowFromElevenTwentyAndPanelClamps) {
  EXPECT_TRUE(za4EditorRegions({1120, 600}, 300, 320).row);
  // In a row the second argument sets the panel's width, held between 260 and 520.
  EXPECT_DOUBLE_EQ(za4EditorRegions({1400, 600}, 900, 320).panelExtent, 520);
  EXPECT_DOUBLE_EQ(za4EditorRegions({1400, 600}, 100, 320).panelExtent, 260);
  const Za4EditorRegions column = za4EditorRegions({1119, 500}, 300, 400);
  EXPECT_FALSE(column.row);
  // Below a width of 1120 the third argument sets the extent, limited by the height: 400 becomes
  // 340 at height 500 and 220 at height 300.
  EXPECT_DOUBLE_EQ(column.panelExtent, 340);
  EXPECT_DOUBLE_EQ(za4EditorRegions({1119, 300}, 300, 400).panelExtent, 220);
}

TEST(EditorFrameLogic, BarTexts) {
  EXPECT_EQ(za4ZoomLabel(0.667), QStringLiteral("67%"));
  EXPECT_EQ(za4ZoomLabel(0.5), QStringLiteral("50%"));
  EXPECT_EQ(za4SlideCountText(2, 9), QStringLiteral("Slide 2 of 9"));
  // The width stays 1920 and the height follows from the ratio: 1920 / (4/3) = 1440. Zero and
  // negative ratios fall back to 16:9.
  EXPECT_EQ(za4DesignSizeText(4.0 / 3.0), QStringLiteral("1920\u00d71440 \u00b7 4:3"));
  EXPECT_EQ(za4DesignSizeText(16.0 / 9.0), QStringLiteral("1920\u00d71080 \u00b7 16:9"));
  EXPECT_EQ(za4DesignSizeText(0), QStringLiteral("1920\u00d71080 \u00b7 16:9"));
  EXPECT_EQ(za4DesignSizeText(-1), QStringLiteral("1920\u00d71080 \u00b7 16:9"));
  // A running save outranks unsaved changes when both flags are set.
  EXPECT_EQ(za4SaveStateText(true, true), QStringLiteral("Saving\u2026"));
  EXPECT_EQ(za4SaveStateText(false, true), QStringLiteral("Not saved yet"));
  EXPECT_EQ(za4SaveStateText(false, false), QStringLiteral("Saved"));
  EXPECT_EQ(za4DesignerIdeasText(8), QStringLiteral("Designer \u00b7 8 ideas"));
}
