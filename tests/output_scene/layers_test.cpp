/*
 * Checks what the audience and stage canvases draw, by painting scenes into images and reading
 * pixels back, and by asking the layout functions for their sizes and boxes directly. Pixel tests
 * go through paintScene or a widget grab; the card tests work on rectangles in the 1920 x 1080
 * design space. The pixel regions follow from the image size chosen, since design units shrink
 * with it: 480 pixels across is a scale of 1/4. Changing an image size therefore means working out
 * its sample points again. Each test builds its own scene.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_management/ui/managed_output_scene_canvas.h"
#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"
#include "output_scene/scene_test_support.h"

namespace tivro {
namespace {

// Allows a difference of 2, so slight rounding in the painting does not fail a test, while the
// dark fallback colour of the media layer still counts as not black.
bool isBlack(QColor c) { return test::near(c, Qt::black, 2); }
bool isLight(QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; }

// The media object lives for one call, so a scene painted here starts with a new one. The default
// size has the 16:9 shape of the design space.
QImage paintScene(const ManagedOutputScene& scene, QSize size = {480, 270}) {
  AudienceLayerMedia media(test::sceneServices(), test::sceneMediaOptions());
  return test::paintInto(size, [&](QPainter& painter, const QRectF& box) {
    painter.fillRect(box, Qt::magenta);  // anything the canvas leaves undrawn shows
    ManagedOutputSceneCanvas::paint(painter, box, {.scene = scene}, media);
  });
}

TEST(SceneSlideLayer, ComesFromTheSlideOrFallsBackToTheTexts) {
  ManagedOutputScene scene;
  EXPECT_FALSE(sceneSlideLayer(scene, false, false));  // no slide, no id, no body
  // A body of spaces alone counts as no text: there is still no layer.
  scene.body = QStringLiteral("   ");
  EXPECT_FALSE(sceneSlideLayer(scene, false, false));

  // An id whose slide did not come with the scene.
  scene.slideId.emplace(QStringLiteral("slide_x"));
  // The id alone is now enough for a layer, as the body is still blank. The layer carries no
  // slide, and it is this state that leads to the waiting line.
  const auto fallback = sceneSlideLayer(scene, false, false);
  ASSERT_TRUE(fallback);
  EXPECT_FALSE(fallback->slide);
  EXPECT_EQ(audienceWaitingText(fallback->waitingLabel), QStringLiteral("Waiting for projected content..."));
  EXPECT_EQ(audienceWaitingText(QStringLiteral("Display 2")),
            QStringLiteral("Waiting for projected content on Display 2..."));

  // Replaces the whole scene, so the id and the blank body set above are gone.
  scene = test::colouredScene(0xFF112233);
  scene.title = QStringLiteral("Verse 1");
  scene.nextBody = QStringLiteral("Slide 1");
  const auto layer = sceneSlideLayer(scene, true, true);
  ASSERT_TRUE(layer && layer->slide);
  EXPECT_EQ(layer->slide->background.colorValue, 0xFF112233);
  // The subtitle comes from nextBody, not from the title, which is why the two texts differ.
  EXPECT_EQ(layer->subtitle, QStringLiteral("Slide 1"));
  EXPECT_TRUE(layer->stillVideo);
  EXPECT_TRUE(layer->nativeBackgroundVideo);
}

TEST(SceneCanvas, SlideIdWithoutItsSlideShowsTheWaitingLineUnderItsLayers) {
  ManagedOutputScene scene;
  scene.slideId.emplace(QStringLiteral("slide_x"));
  scene.messageLayer = AudienceMessageLayerContent::fromText(QStringLiteral("Welcome"),
                                                             AudienceMessagePositionPreset::topCenter,
                                                             AudienceMessageStylePreset::standard);
  // At 960 x 540 the middle row is 270, so the band from 255 to 285 straddles it. The message
  // region is centred on x = 480.
  const QImage image = paintScene(scene, {960, 540});
  // The waiting line sits in the middle; the message card at the top.
  EXPECT_GT(test::countPixels(image, QRect(0, 255, 960, 30), isLight), 20);
  EXPECT_GT(test::countPixels(image, QRect(380, 20, 200, 20), [](QColor c) { return test::near(c, QColor(0x1B, 0x2A, 0x40), 20); }), 100);
  // Compared exactly, not by nearness: one pixel left with the undercoat means the canvas did not
  // cover its box.
  EXPECT_EQ(test::countPixels(image, image.rect(), [](QColor c) { return c == QColor(Qt::magenta); }), 0);
}

TEST(SceneCanvas, ASceneWithNothingLiveIsBlackUnderItsProps) {
  ManagedOutputScene scene;
  scene.propsLayer = AudiencePropsLayerContent::textProp(QStringLiteral("Offering"),
                                                         AudiencePropPositionPreset::bottomRight);
  const QImage image = paintScene(scene);
  EXPECT_TRUE(isBlack(image.pixelColor(20, 20)));
  EXPECT_TRUE(isBlack(image.pixelColor(240, 135)));
  // The card (1920-wide design space scaled by 1/4) sits 7 px from the bottom-right corner.
  EXPECT_GT(test::countPixels(image, QRect(380, 230, 92, 33), [](QColor c) { return !isBlack(c); }), 50);
}

TEST(SceneCanvas, DesignSpaceFollowsTheAspectOfTheBox) {
  // The width stays 1920 and the height follows the box: 1920 * 600 / 800 = 1440.
  EXPECT_EQ(audienceDesignSize({800, 600}), QSizeF(1920, 1440));
  EXPECT_EQ(audienceDesignSize({1280, 720}), QSizeF(1920, 1080));
  // A box with no width or no height has no aspect to follow and gets the 16:9 size.
  EXPECT_EQ(audienceDesignSize({0, 0}), QSizeF(1920, 1080));
  EXPECT_EQ(audienceDesignSize({800, 0}), QSizeF(1920, 1080));
  // Both sides are positive here, but their ratio overflows a double to infinity, so a check for
  // empty boxes alone would not catch it.
  EXPECT_EQ(audienceDesignSize({1e-300, 1e300}), QSizeF(1920, 1080));
}

TEST(SceneCanvas, StageScenesKeepSixteenByNineLetterboxedInBlack) {
  ManagedOutputScene stage;
  stage.kind = ManagedOutputSceneKind::stageConfidence;
  stage.stageSettings.backgroundStartColorValue = 0xFFFFFFFF;
  // A 400 wide frame is 400 * 9 / 16 = 225 high, leaving bars of 87.5 above and below. Row 100 is
  // thus just inside the frame, and x = 2 shows that it reaches the side.
  const QImage image = paintScene(stage, {400, 400});
  EXPECT_TRUE(isBlack(image.pixelColor(200, 10)));   // above the 400 x 225 frame
  EXPECT_TRUE(isBlack(image.pixelColor(200, 390)));  // below it
  EXPECT_EQ(image.pixelColor(2, 100), QColor(Qt::white));
}

TEST(SceneCanvas, TheWidgetShowsItsScene) {
  ManagedOutputSceneCanvasWidget widget(test::sceneServices());
  widget.resize(160, 90);
  // Before any inputs are set the widget paints black.
  EXPECT_EQ(widget.grab().toImage().pixelColor(80, 45), QColor(Qt::black));
  widget.setInputs({.scene = test::colouredScene(0xFF00FF00)});
  EXPECT_EQ(widget.grab().toImage().pixelColor(80, 45), QColor(Qt::green));
}

// A new slide that comes in by a push moves the slides layer alone: a message shown with it is in
// its place from the first frame, over the outgoing slide, as on the projector.
TEST(SceneCanvas, TheWidgetPushesOnlyItsSlidesLayer) {
  ManagedOutputSceneCanvasWidget widget(test::sceneServices());
  widget.resize(480, 270);
  widget.show();
  ManagedOutputScene first = test::colouredScene(0xFF00FF00);
  first.activationToken = QStringLiteral("first");
  widget.setInputs({.scene = first});
  ManagedOutputScene next = test::colouredScene(0xFF0000FF);
  next.activationToken = QStringLiteral("next");
  // The long duration keeps the push near its beginning when the image is grabbed, so the outgoing
  // green still covers the left corner.
  next.transition = PresentationTransition{PresentationTransitionType::slideLeft, 60000};
  next.messageLayer = AudienceMessageLayerContent::fromText(QStringLiteral("Please silence your phones"),
                                                            AudienceMessagePositionPreset::bottomCenter,
                                                            AudienceMessageStylePreset::warning);
  widget.setInputs({.scene = next});
  const QImage image = widget.grab().toImage();
  const auto green = [](QColor c) { return test::near(c, Qt::green, 4); };
  EXPECT_TRUE(green(image.pixelColor(20, 20))) << "the outgoing slide still fills the frame";
  // The region holds 80 * 15 = 1200 pixels. A card travelling in with the new slide would still be
  // out of the frame here, leaving them green.
  EXPECT_GT(test::countPixels(image, QRect(200, 245, 80, 15), [&](QColor c) { return !green(c); }), 400)
      << "the message card lies over it, still";
}

TEST(PropsLayer, CardsAreBoundedByTheirPosition) {
  const QRectF box(0, 0, 1920, 1080);
  struct Case {
    AudiencePropPositionPreset position;
    QRectF bounds;
  };
  // Corner cards are 320 x 180 with a margin of 28: 1920 - 28 - 320 = 1572 and 1080 - 28 - 180 =
  // 872. The centre card is larger, 520 x 280, and starts at (1920 - 520) / 2 = 700.
  for (const Case& c : {Case{AudiencePropPositionPreset::center, {700, 400, 520, 280}},
                        Case{AudiencePropPositionPreset::topRight, {1572, 28, 320, 180}},
                        Case{AudiencePropPositionPreset::topLeft, {28, 28, 320, 180}},
                        Case{AudiencePropPositionPreset::bottomLeft, {28, 872, 320, 180}},
                        Case{AudiencePropPositionPreset::bottomRight, {1572, 872, 320, 180}}}) {
    EXPECT_EQ(AudiencePropsCard::cardBounds(box, c.position), c.bounds) << int(c.position);
  }
}

TEST(MessageLayer, CardsKeepToTheirWidthAndStyle) {
  // Long enough to push the card against its width limit; a short text would not test it.
  const QString longText = QString(QStringLiteral("Please silence your phones. ")).repeated(8);
  const auto bottom = AudienceMessageLayerContent::fromText(longText, AudienceMessagePositionPreset::bottomCenter,
                                                            AudienceMessageStylePreset::subtle);
  const QRectF card = AudienceMessageCard::cardBox({0, 0, 1920, 1080}, bottom);
  EXPECT_LE(card.width(), 760);
  EXPECT_GT(card.width(), 700);
  EXPECT_DOUBLE_EQ(card.bottom(), 1080 - 28);
  EXPECT_DOUBLE_EQ(card.center().x(), 960);
  auto centred = bottom;
  centred.position = AudienceMessagePositionPreset::center;
  EXPECT_LE(AudienceMessageCard::cardBox({0, 0, 1920, 1080}, centred).width(), 620);
  EXPECT_EQ(AudienceMessageStyle::of(AudienceMessageStylePreset::subtle).text, QColor::fromRgba(0xFFF3F4F6));
  // The top byte is alpha, 0xE6 or about 90 percent, and fromRgba keeps it where the plain QRgb
  // constructor of QColor would make the colour opaque.
  EXPECT_EQ(AudienceMessageStyle::of(AudienceMessageStylePreset::warning).fill, QColor::fromRgba(0xE66A281F));
}

TEST(MediaLayer, ShowsThePictureOrTheFallbackForACorruptFile) {
  QTemporaryDir dir;
  const QString good = test::writePng(dir.path(), Qt::green);
  const QString corrupt = dir.filePath(QStringLiteral("corrupt.png"));
  QFile file(corrupt);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Begins like a PNG signature but breaks off into plain text, so the file exists and cannot be
  // decoded.
  file.write("\x89PNG not really");
  file.close();
  SlideCanvasMedia media(test::sceneServices(), test::sceneMediaOptions());
  auto paintLayer = [&](const QString& path) {
    return test::paintInto({160, 90}, [&](QPainter& painter, const QRectF& box) {
      AudienceMediaLayerView::paint(painter, box, {.key = path, .type = MediaItemType::image, .path = path}, false,
                                    false, media);
    });
  };
  EXPECT_EQ(paintLayer(good).pixelColor(80, 45), QColor(Qt::green));
  // The exact colour tells a file that failed to decode from one that is missing, which is black
  // below.
  EXPECT_EQ(paintLayer(corrupt).pixelColor(3, 3), QColor::fromRgba(0xFF101114));
  // Not on disk yet: black until it arrives.
  EXPECT_TRUE(isBlack(paintLayer(dir.filePath(QStringLiteral("later.png"))).pixelColor(80, 45)));
}

}  // namespace
}  // namespace tivro
