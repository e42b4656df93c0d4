// The audience's layers as engine scenes: which of them the engine gets, and that their cards lie
// where the toolkit's layer views put them.
#include <gtest/gtest.h>

#include "features/output_management/ui/audience_output_layers.h"
#include "features/output_windows/services/audience_engine_layers.h"

namespace tivro {
namespace {

// The path is the same picture file for each type, so in the cases below only the declared type
// can make the difference.
AudienceMediaLayerContent mediaOf(MediaItemType type) {
  return {.key = QStringLiteral("m"), .type = type, .path = QStringLiteral("/media/m.png"),
          .activationToken = QStringLiteral("audience_media:m:1")};
}

// No scene and a scene without layers both give an empty list. The ids keep the order of the
// scene, so comparing them also checks the stacking.
QStringList layerIds(const std::optional<EncodableMap>& scene) {
  QStringList ids;
  if (!scene) return ids;
  for (const EncodableValue& layer : *scene->find(u"layers")->asList()) ids << *layer.value(u"id").asString();
  return ids;
}

TEST(AudienceEngineLayers, ThePictureMediaLayerGoesBeneathASlideAndTheCardsOverIt) {
  Slide slide;
  slide.id = QStringLiteral("s");
  Slide videoSlide = slide;
  // Copied from the plain slide, so the background video is the only difference between the two.
  videoSlide.background.videoPath = QStringLiteral("/media/v.mp4");
  const AudienceMessageLayerContent message = AudienceMessageLayerContent::fromText(
      QStringLiteral("Please silence your phones"), AudienceMessagePositionPreset::topCenter,
      AudienceMessageStylePreset::warning);
  const AudiencePropsLayerContent textProp =
      AudiencePropsLayerContent::textProp(QStringLiteral("Offering"), AudiencePropPositionPreset::bottomLeft);
  // Here under says whether a scene beneath the slide is expected, and over lists the exact layer
  // ids expected above it.
  struct Case {
    const char* what;
    AudienceEngineLayerInputs inputs;
    bool under;
    QStringList over;
  };
  // A card consists of five shapes followed by its text. With the name "message" the pattern gives
  // "message:card0" to "message:card4" and then "message:text".
  const QStringList card{"%1:card0", "%1:card1", "%1:card2", "%1:card3", "%1:card4", "%1:text"};
  const auto cardOf = [&card](const char* name) {
    QStringList ids;
    for (const QString& id : card) ids << id.arg(QString::fromLatin1(name));
    return ids;
  };
  // Inputs that a case does not name keep their defaults. The media cases change one condition at
  // a time: a picture goes beneath only if there is a slide and that slide has no video of its
  // own. The last case fixes the order of the cards, with the prop's layers before those of the
  // message.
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
  // The text in what is appended to each failure, since the loop would otherwise not show which
  // case broke.
  for (const Case& c : cases) {
    const VovazovorAudienceLayers layers = audienceEngineLayers(c.inputs, VovazovorSceneBuilder());
    EXPECT_EQ(layers.under.has_value(), c.under) << c.what;
    EXPECT_EQ(layerIds(layers.over), c.over) << c.what;
  }
}

TEST(AudienceEngineLayers, TheMessageCardLiesWhereTheToolkitDrawsItOnAnyOutput) {
  const AudienceMessageLayerContent message = AudienceMessageLayerContent::fromText(
      QStringLiteral("Please silence your phones"), AudienceMessagePositionPreset::bottomCenter,
      AudienceMessageStylePreset::standard);
  // One 16:9 and one 4:3 output. The design width stays 1920, so the design heights are 1080 and
  // 1920 * 768 / 1024 = 1440.
  for (const QSizeF output : {QSizeF(1920, 1080), QSizeF(1024, 768)}) {
    // There is no slide in these inputs: a message alone is enough to produce the scene above.
    const VovazovorAudienceLayers layers = audienceEngineLayers({.message = message, .outputSize = output}, VovazovorSceneBuilder());
    ASSERT_TRUE(layers.over);
    const QSizeF design(1920, 1920 * output.height() / output.width());
    const EncodableMap* canvas = layers.over->find(u"canvas")->asMap();
    EXPECT_DOUBLE_EQ(*canvas->find(u"height")->asNumber(), design.height());
    // The expected box comes from the toolkit's own layer view, laid out on the design canvas and
    // not in output pixels. If either side moves the card, the comparison below fails.
    const QRectF card = AudienceMessageLayerView::cardBox(QRectF(QPointF(0, 0), design), message);
    // The card's fill and outline: the outline centred on the card's edge inset by half a pixel.
    const EncodableValue& face = layers.over->find(u"layers")->asList()->at(4);
    // Index 4 is the last of the five card shapes, right before the text. Adding or removing a
    // shape in the builder shifts this index.
    EXPECT_EQ(QRectF(*face.value(u"x").asNumber(), *face.value(u"y").asNumber(), *face.value(u"w").asNumber(),
                     *face.value(u"h").asNumber()),
              card);
    EXPECT_EQ(*face.value(u"strokeWidth").asNumber(), 1.0);
    EXPECT_EQ(*face.value(u"color").asString(), QStringLiteral("#E61B2A40"));
  }
}

}  // namespace
}  // namespace tivro
