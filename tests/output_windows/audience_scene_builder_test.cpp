// The audience scene's layers as the engine draws them: which of them the engine gets, and that
// their cards lie where the toolkit's layer views put them.
#include <gtest/gtest.h>

#include "features/output_management/models/audience_card_layout.h"
#include "scene/builders/audience_scene_builder.h"

namespace tivro {
namespace {

// A video gets the same picture path as an image, so the builder has to decide by type and not by
// file name.
AudienceMediaLayerContent mediaOf(MediaItemType type) {
  return {.key = QStringLiteral("m"), .type = type, .path = QStringLiteral("/media/m.png"),
          .activationToken = QStringLiteral("audience_media:m:1")};
}

// Returns an empty list for a missing scene as well, so the cases can write "no overlay" as an
// empty list. Order is kept and is part of the comparison.
QStringList layerIds(const std::optional<DrawnScene>& scene) {
  QStringList ids;
  if (!scene) return ids;
  for (const DrawnLayer& layer : scene->layers) ids << layer.id;
  return ids;
}

TEST(AudienceEngineLayers, ThePictureMediaLayerGoesBeneathASlideAndTheCardsOverIt) {
  Slide plain;
  plain.id = QStringLiteral("s");
  // The plain slide is shared before its video path is set, and videoSlide is shared after.
  // Swapping these steps would give both cases a slide with a video.
  const SharedSlide slide = shareSlide(plain);
  plain.background.videoPath = QStringLiteral("/media/v.mp4");
  const SharedSlide videoSlide = shareSlide(plain);
  const AudienceMessageLayerContent message = AudienceMessageLayerContent::fromText(
      QStringLiteral("Please silence your phones"), AudienceMessagePositionPreset::topCenter,
      AudienceMessageStylePreset::warning);
  const AudiencePropsLayerContent textProp =
      AudiencePropsLayerContent::textProp(QStringLiteral("Offering"), AudiencePropPositionPreset::bottomLeft);
  // The flag under stands for the scene's media layer, and over for the layer ids of its overlay.
  struct Case {
    const char* what;
    AudienceSceneInputs inputs;
    bool under;
    QStringList over;
  };
  const QStringList card{"%1:card0", "%1:card1", "%1:card2", "%1:card3", "%1:card4", "%1:text"};
  // Fills in the layer name for the whole card, so cardOf("props") starts with "props:card0" and
  // ends with "props:text".
  const auto cardOf = [&card](const char* name) {
    QStringList ids;
    for (const QString& id : card) ids << id.arg(QString::fromLatin1(name));
    return ids;
  };
  // Three media cases expect no media layer, each for a different reason: no slide to lie beneath,
  // a video in place of a picture, or a slide whose own video covers it. In the last case the
  // lists are joined with the prop first, so the message lies on top.
  const std::vector<Case> cases = {
      {"nothing", {.slide = slide}, false, {}},
      {"a picture under a slide", {.media = mediaOf(MediaItemType::image), .slide = slide}, true, {}},
      {"a picture without a slide is the scene itself", {.media = mediaOf(MediaItemType::image)}, false, {}},
      {"a video plays in a player", {.media = mediaOf(MediaItemType::video), .slide = slide}, false, {}},
      {"a slide's own video covers it", {.media = mediaOf(MediaItemType::image), .slide = videoSlide}, false, {}},
      {"a message", {.message = message, .slide = slide}, false, cardOf("message")},
      {"a text prop under a message", {.props = textProp, .message = message}, false,
       cardOf("props") + cardOf("message")},
  };
  for (const Case& c : cases) {
    const AudienceScene scene = buildAudienceScene(c.inputs, VovazovorSceneBuilder());
    EXPECT_EQ(scene.media.has_value(), c.under) << c.what;
    EXPECT_EQ(layerIds(scene.overlay()), c.over) << c.what;
    // The slide must come through whether or not there is media or an overlay. Where a case gives
    // no slide, none may come out.
    EXPECT_EQ(scene.slide, c.inputs.slide) << c.what;  // the very slide given
  }
}

TEST(AudienceEngineLayers, TheMessageCardLiesWhereTheToolkitDrawsItOnAnyOutput) {
  const AudienceMessageLayerContent message = AudienceMessageLayerContent::fromText(
      QStringLiteral("Please silence your phones"), AudienceMessagePositionPreset::bottomCenter,
      AudienceMessageStylePreset::standard);
  // Two aspect ratios show that the card follows the output's shape. A layout fixed to 1080 lines
  // would pass the first and fail the second, whose design height is 1440.
  for (const QSizeF output : {QSizeF(1920, 1080), QSizeF(1024, 768)}) {
    // The overlay is kept by value, because the scene it is taken from is a temporary that ends
    // with this statement.
    const std::optional<DrawnScene> over =
        buildAudienceScene({.message = message, .outputSize = output}, VovazovorSceneBuilder()).overlay();
    ASSERT_TRUE(over);
    const QSizeF design(1920, 1920 * output.height() / output.width());
    EXPECT_DOUBLE_EQ(over->canvasHeight, design.height());
    // Both sides use design coordinates, 1920 wide with the origin at the top left, so no scaling
    // to the output size is needed before comparing.
    const QRectF card = AudienceMessageCard::cardBox(QRectF(QPointF(0, 0), design), message);
    // The card's fill and outline: the outline centred on the card's edge inset by half a pixel.
    const DrawnLayer& face = over->layers.at(4);
    // This is the fifth card shape, which carries both fill and outline, so its rectangle must
    // match the toolkit's card box.
    EXPECT_EQ(QRectF(face.x, face.y, face.w, face.h), card);
    EXPECT_EQ(face.strokeWidth, 1.0);
    // The alpha byte 0xE6 is 230 of 255, so the card is about 90 percent opaque and what lies
    // beneath shows faintly.
    EXPECT_EQ(face.fillColor.argb(), 0xE61B2A40u);
  }
}

}  // namespace
}  // namespace tivro
