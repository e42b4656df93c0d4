/*
 * Paints the projected content into a 192 by 108 image in memory and judges it by single pixels,
 * so no window is involved. The tests fill in inputs, mostly starting from a live slide of one
 * colour, and hand them to the fixture, which applies them before it draws. The clock is fake,
 * pictures decode synchronously and nothing fades in, so the first paint already shows the final
 * result. The image starts out magenta, which tells an area painted black from one that was never
 * painted.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "features/output_window_app/ui/projected_content.h"
#include "platform/async/fake_time.h"

namespace tivro {
namespace {

struct ContentFixture {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  ProjectedContent content{{std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()},
                           time,
                           time,
                           {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false}};

  // The content object outlives the call, so a second paint in the same test checks a change of
  // inputs and not just a fresh start.
  QImage paint(const ProjectedContentInputs& inputs) {
    content.setInputs(inputs);
    QImage image(192, 108, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);  // whatever the content leaves undrawn
    QPainter painter(&image);
    content.paint(painter, QRectF(0, 0, 192, 108));
    painter.end();
    return image;
  }
};

// The colour is ARGB with alpha in the top byte: 0xFF00FF00 is opaque green.
ProjectedContentInputs liveSlide(qint64 color) {
  Slide slide;
  slide.id = QStringLiteral("slide_1");
  slide.background.colorValue = color;
  ProjectedContentInputs inputs;
  inputs.content.slide = slide;
  inputs.content.slidesLayerActive = true;
  inputs.content.activationToken = QStringLiteral("t1");
  return inputs;
}

TEST(ProjectedContent, ShowsTheLiveSlideOrBlackWithoutOne) {
  ContentFixture f;
  EXPECT_EQ(f.paint(liveSlide(0xFF00FF00)).pixelColor(96, 54), QColor(Qt::green));
  // Default inputs hold no slide. The expected black has to be painted, since untouched pixels
  // would be magenta.
  EXPECT_EQ(f.paint({}).pixelColor(96, 54), QColor(Qt::black));
}

TEST(ProjectedContent, LeavesTheSceneAndItsLayersToAnActiveNativeEngine) {
  ContentFixture f;
  ProjectedContentInputs inputs = liveSlide(0xFF00FF00);
  inputs.nativeEngineActive = true;
  inputs.content.messageLayer = AudienceMessageLayerContent::fromText(
      QStringLiteral("Welcome"), AudienceMessagePositionPreset::center, AudienceMessageStylePreset::warning);
  const QImage image = f.paint(inputs);
  // The corner lies away from a centred message card, so it tests the scene alone, while the
  // centre pixel below tests the card.
  EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::magenta));  // neither slide nor black
  EXPECT_EQ(image.pixelColor(96, 54), QColor(Qt::magenta)) << "the engine draws the message card over its scene";

  // An announcement is always drawn here.
  Slide notice;
  notice.id = QStringLiteral("notice");
  notice.background.colorValue = 0xFF0000FF;
  AudienceAnnouncementLayerContent announcement;
  announcement.presentationId = QStringLiteral("p");
  announcement.frame.slide = shareSlide(notice);
  announcement.frame.activationToken = QStringLiteral("a1");
  // The message goes before the announcement comes in, and the engine stays active, so blue in the
  // corner can only come from the announcement's slide.
  inputs.content.messageLayer.reset();
  inputs.content.announcementLayer = announcement;
  EXPECT_EQ(f.paint(inputs).pixelColor(4, 4), QColor(Qt::blue));
}

TEST(ProjectedContent, TheRuntimeBannerNeedsVisibleText) {
  ContentFixture f;
  ProjectedContentInputs inputs = liveSlide(0xFF000000);
  inputs.content.overlayVisible = true;
  // Spaces make the text non-empty but leave nothing to read, so no banner may appear although the
  // overlay is switched on.
  inputs.content.overlayMessage = QStringLiteral("   ");
  EXPECT_EQ(f.paint(inputs).pixelColor(96, 40), QColor(Qt::black));
  inputs.content.overlayMessage = QStringLiteral("Service starts in 5 minutes");
  inputs.content.overlayVariant = RuntimeMessageVariant::warning;
  const QImage image = f.paint(inputs);
  // One match along the row is enough, because the banner's width and its glyphs depend on the
  // font. The banner colour passes with red 181 and green 68; black fails on red and white text
  // fails on green.
  bool banner = false;
  for (int x = 0; x < 192 && !banner; ++x) {
    const QColor c = image.pixelColor(x, 30);
    banner = c.red() > 150 && c.green() < 100;  // 0xB54436 over black
  }
  EXPECT_TRUE(banner);
  EXPECT_EQ(RuntimeMessageBanner::colorOf(RuntimeMessageVariant::accent), QColor::fromRgba(0xFF2563EB));
}

TEST(ProjectedContent, TheStageShowsTheStageDisplay) {
  ContentFixture f;
  ProjectedContentInputs inputs;
  inputs.role = ManagedOutputRole::stage;
  inputs.content.body = QStringLiteral("Amazing grace");
  inputs.content.stageSettings.backgroundStartColorValue = 0xFF202020;
  const QImage image = f.paint(inputs);
  // A pixel this close to the corner shows the stage background without any text over it.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0x20, 0x20, 0x20));
  const ManagedOutputScene scene = projectedStageScene(inputs.content);
  EXPECT_EQ(scene.kind, ManagedOutputSceneKind::stageConfidence);
  EXPECT_EQ(scene.body, QStringLiteral("Amazing grace"));
  EXPECT_FALSE(scene.slide);
}

}  // namespace
}  // namespace tivro
