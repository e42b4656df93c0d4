/*
 * Checks audience layers at three levels: the names and position label that layer contents give
 * themselves, the parsers that turn a loosely typed map into a layer, and the controller that puts
 * layers into shared state. A parser ends in one of three ways: a layer, an empty result when
 * there is nothing to show, or AudienceLayerPayloadError when a number field holds text. Time
 * comes from a FakeClock, so activation tokens built from it can be compared exactly. The
 * controller tests send through a ProviderContainer of their own and read the state back from it.
 */
#include <gtest/gtest.h>

#include "features/output_management/models/audience_layer_payload.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "platform/async/fake_time.h"
#include "platform/state/provider_container.h"

namespace tivro {
namespace {

// Only the type varies between tests; the key and the path come back in the expected tokens and
// paths.
MediaItemRecord mediaItem(MediaItemType type) {
  return {.id = 9, .mediaKey = "key9", .type = type, .filePath = "/media/nine", .displayName = "Nine"};
}

TEST(AudienceLayerContents, NamesAreCutAtTheirLimits) {
  const QString forty(40, QLatin1Char('a'));
  const QString fortyOne = forty + QLatin1Char('b');
  EXPECT_EQ(AudiencePropsLayerContent::textProp(forty, {}).displayName, forty);
  // The dots count towards the limit of 40: 41 characters become 37 plus three dots.
  EXPECT_EQ(AudiencePropsLayerContent::textProp(fortyOne, {}).displayName, forty.left(37) + "...");
  // Blank text falls back to a fixed name, so the operator never sees an empty label.
  EXPECT_EQ(AudiencePropsLayerContent::textProp("  ", {}).displayName, "Text Prop");
  const QString fortyEight(48, QLatin1Char('m'));
  const auto message = [](const QString& text) {
    return AudienceMessageLayerContent::fromText(text, {}, {}).displayName;
  };
  EXPECT_EQ(message(fortyEight), fortyEight);
  // The same rule with a limit of 48: 49 characters become 45 plus three dots.
  EXPECT_EQ(message(fortyEight + "n"), fortyEight.left(45) + "...");
  EXPECT_EQ(message(" "), "Audience Message");

  AudienceAnnouncementLayerContent announcement;
  // The label counts from one and holds the index within the slides: -2 of 4 is taken as the
  // first, 5 of 3 as the last, and no slides at all give "0/0" rather than "1/0". The first entry
  // spells out std::tuple because the list's type is deduced from it.
  for (const auto& [index, count, label] : {std::tuple{-2, 4, "1/4"}, {5, 3, "3/3"}, {1, 0, "0/0"}}) {
    announcement.slideIndex = index;
    announcement.slideCount = count;
    EXPECT_EQ(announcement.positionLabel(), label);
  }
}

TEST(AudienceLayerPayload, MediaLayerReadsItsFieldsWithTheirDefaults) {
  // The path is trimmed before it is tested, so a path of blanks gives no layer.
  EXPECT_FALSE(parseAudienceMediaLayer({{"mediaLayerType", "video"}, {"mediaLayerPath", " "}}));
  const auto video = parseAudienceMediaLayer({{"mediaLayerType", " video "},
                                              {"mediaLayerPath", " /m/v.mp4 "},
                                              {"mediaLayerFit", "stretch"},
                                              {"mediaLayerLoop", false},
                                              {"mediaLayerVolume", 1.7},
                                              {"mediaLayerActivationToken", " tok "}});
  ASSERT_TRUE(video);
  EXPECT_EQ(video->type, MediaItemType::video);
  EXPECT_EQ(video->path, "/m/v.mp4");
  EXPECT_EQ(video->key, "/m/v.mp4") << "the path stands in for a missing key";
  EXPECT_EQ(video->fit, SlideBackgroundImageFit::stretch);
  EXPECT_FALSE(video->loop);
  EXPECT_TRUE(video->autoplay);
  EXPECT_TRUE(video->muted) << "an absent flag is on";
  // A volume above the range is pulled back to full, 1.7 to 1.0, and is not an error.
  EXPECT_EQ(video->volume, 1.0);
  EXPECT_EQ(video->activationToken, " tok ") << "the token is kept as sent";
  EXPECT_EQ(video->mediaItemId, 0);

  // An integer is accepted where a fraction may stand, and an explicit 0 stays 0.
  const auto picture = parseAudienceMediaLayer({{"mediaLayerType", "Video"}, {"mediaLayerPath", "/m/p.png"},
                                                {"mediaLayerKey", "k"}, {"mediaLayerVolume", std::int32_t(0)}});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->type, MediaItemType::image) << "the type word is compared exactly";
  EXPECT_EQ(picture->key, "k");
  EXPECT_EQ(picture->volume, 0.0);
  // A misspelt word falls back to a default, but text in a number field rejects the whole payload.
  EXPECT_THROW(parseAudienceMediaLayer({{"mediaLayerType", "image"}, {"mediaLayerPath", "/m/p.png"},
                                        {"mediaLayerVolume", "loud"}}),
               AudienceLayerPayloadError);
}

TEST(AudienceLayerPayload, PropsAndMessageLayersReadTheirKindsPositionsAndTokens) {
  const auto time = std::make_shared<FakeClock>(1'000);
  EXPECT_FALSE(parseAudiencePropsLayer({{"propsLayerType", "image"}}, *time));
  // "banner" is not a known kind and is read as an image; the path then decides whether there is a
  // layer.
  const auto banner = parseAudiencePropsLayer({{"propsLayerType", "banner"}, {"propsLayerPath", " /p.png "},
                                               {"propsLayerPosition", "topLeft"}}, *time);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->type, AudiencePropsLayerType::image);
  EXPECT_EQ(banner->position, AudiencePropPositionPreset::topLeft);
  // With no token sent, a picture's token is built from its trimmed path and carries no time.
  EXPECT_EQ(banner->activationToken, "audience_prop_image:/p.png");
  EXPECT_EQ(banner->key, "/p.png");
  // A props layer leaves an absent media id empty, where the media layer reads it as 0.
  EXPECT_EQ(banner->mediaItemId, std::nullopt);

  const auto text = parseAudiencePropsLayer({{"propsLayerType", "text"}, {"propsLayerText", " Hello "},
                                             {"propsLayerPosition", "middle"}, {"propsLayerActivationToken", "   "}},
                                            *time);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Hello");
  // "middle" is not a known position, so the text goes to the bottom right.
  EXPECT_EQ(text->position, AudiencePropPositionPreset::bottomRight);
  // Text has no path to build on, so its token takes the clock: 1'000 on the FakeClock becomes
  // 1000000.
  EXPECT_EQ(text->activationToken, "audience_prop_text:1000000") << "a blank token counts as none";

  const auto message = parseAudienceMessageLayer({{"messageLayerText", " Parking lot "},
                                                  {"messageLayerPosition", "center"},
                                                  {"messageLayerStyle", "Warning"},
                                                  {"messageLayerActivationToken", "m1"}}, *time);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, "Parking lot");
  EXPECT_EQ(message->position, AudienceMessagePositionPreset::center);
  // The capitalised word is not recognised and gives the standard style instead of failing the
  // payload.
  EXPECT_EQ(message->style, AudienceMessageStylePreset::standard);
  EXPECT_EQ(message->activationToken, "m1");
  EXPECT_EQ(parseAudienceMessageLayer({{"messageLayerText", "x"}}, *time)->position,
            AudienceMessagePositionPreset::topCenter);
  EXPECT_FALSE(parseAudienceMessageLayer({{"messageLayerText", "  "}}, *time));
}

TEST(AudienceLayerPayload, AnAnnouncementNeedsIdsAndSomethingToShow) {
  const EncodableMap ids{{"announcementLayerPresentationId", " p "}, {"announcementLayerDeckId", "d"},
                         {"announcementLayerTitle", " "}, {"announcementLayerBody", ""}};
  EXPECT_FALSE(parseAudienceAnnouncementLayer(ids));

  // The slide alone makes this an announcement; title and body are still blank.
  EncodableMap withSlide = ids;
  withSlide.set("announcementLayerSlide", EncodableMap{{"id", "s7"}, {"name", "Notice"}});
  // An entry that is not a map is skipped, which leaves one preloaded slide of the two entries.
  withSlide.set("announcementLayerPreloadSlides", EncodableList{EncodableMap{{"id", "s8"}}, "not a slide"});
  // A fraction is cut, not rounded: 2.9 becomes index 2, which positionLabel() shows as "3/4".
  withSlide.set("announcementLayerSlideIndex", 2.9);
  withSlide.set("announcementLayerSlideCount", std::int32_t(4));
  withSlide.set("announcementLayerActivationToken", " a1 ");
  const auto announcement = parseAudienceAnnouncementLayer(withSlide);
  ASSERT_TRUE(announcement);
  EXPECT_EQ(announcement->presentationId, "p");
  EXPECT_EQ(announcement->slideIndex, 2);
  EXPECT_EQ(announcement->slideCount, 4);
  EXPECT_EQ(announcement->frame.slideId, "s7");
  EXPECT_EQ(announcement->frame.deckId, QStringLiteral("d"));
  // The announcement's token is trimmed, unlike the media layer's, which is kept as sent.
  EXPECT_EQ(announcement->frame.activationToken, "a1");
  EXPECT_EQ(announcement->frame.preloadSlides.size(), 1u);
  EXPECT_EQ(announcement->positionLabel(), "3/4");
  ASSERT_TRUE(announcement->slide());
  EXPECT_EQ(announcement->slide()->name, "Notice");
  EXPECT_EQ(announcement->frame.preloadSlides[0]->id, "s8");

  // A slide map that is not a slide is read once, here: the announcement shows without it.
  EncodableMap damaged = withSlide;
  damaged.set("announcementLayerSlide", EncodableMap{{"id", "s9"}, {"elements", "not a list"}});
  const auto unreadable = parseAudienceAnnouncementLayer(damaged);
  ASSERT_TRUE(unreadable);
  // The id is taken from the map separately from the slide, so it can be set while slide() is
  // empty; test slide() before using it.
  EXPECT_EQ(unreadable->frame.slideId, "s9");
  EXPECT_FALSE(unreadable->frame.slide);
  EXPECT_FALSE(unreadable->slide());

  // An unreadable slide is tolerated, but an unreadable count is not.
  withSlide.set("announcementLayerSlideCount", "four");
  EXPECT_THROW(parseAudienceAnnouncementLayer(withSlide), AudienceLayerPayloadError);
}

struct AudienceLayerSendingTest : ::testing::Test {
  // Declared before the container, whose initialiser hands this clock to the overrides.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(5'000);
  ProviderContainer container{fakeTimeOverrides(time)};
  AudienceLayerController& layers() { return container.read(audienceLayerProvider.controller()); }
  // Returns a copy, so a state kept by a test does not follow later sends.
  AudienceLayerState state() { return container.read(audienceLayerProvider); }
};

TEST_F(AudienceLayerSendingTest, MediaIsSentMutedAndLoopingAndEverySendIsNew) {
  layers().sendMediaItem(mediaItem(MediaItemType::video));
  const AudienceMediaLayerContent first = *state().media;
  EXPECT_TRUE(first.muted && first.loop && first.autoplay);
  EXPECT_EQ(first.fit, SlideBackgroundImageFit::fill);
  // A muted layer has an effective volume of 0.
  EXPECT_EQ(first.effectiveVolume(), 0);
  EXPECT_EQ(first.activationToken, "audience_media:key9:5000000");
  // The clock has not moved, so time alone would repeat the first token; the second send still has
  // to differ.
  layers().sendMediaItem(mediaItem(MediaItemType::video));
  EXPECT_NE(state().media->activationToken, first.activationToken) << "the same item at the same instant";
}

TEST_F(AudienceLayerSendingTest, OnlyPicturesGoToTheProps) {
  // Gives the state some content, so that a refused send which cleared another layer would show.
  layers().showMessage("keep", AudienceMessageStylePreset::standard);
  const AudienceLayerState before = state();
  // A refused item returns false and leaves the whole state equal to what it was.
  EXPECT_FALSE(layers().sendPropsImageItem(mediaItem(MediaItemType::video)));
  EXPECT_FALSE(layers().sendPropsImageItem(mediaItem(MediaItemType::audio)));
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(layers().sendPropsImageItem(mediaItem(MediaItemType::image)));
  const AudiencePropsLayerContent prop = *state().props;
  EXPECT_EQ(prop.position, AudiencePropPositionPreset::topRight);
  EXPECT_EQ(prop.path, QStringLiteral("/media/nine"));
  EXPECT_EQ(prop.mediaItemId, 9);
  EXPECT_TRUE(prop.activationToken.startsWith("audience_prop_image:key9:"));
  EXPECT_EQ(state().message, before.message) << "other layers stay";
}

TEST_F(AudienceLayerSendingTest, MessagesAreTrimmedShownAndHiddenWithTheirContent) {
  layers().showMessage("   ", AudienceMessageStylePreset::warning);
  EXPECT_EQ(state(), AudienceLayerState{});
  // Hidden first, so that the next call has to switch visibility back on by itself.
  layers().setMessageVisible(false);
  layers().showMessage("  Doors open  ", AudienceMessageStylePreset::warning);
  EXPECT_TRUE(state().messageVisible) << "showing a message makes it visible";
  EXPECT_EQ(state().message->text, "Doors open");
  EXPECT_EQ(state().message->position, AudienceMessagePositionPreset::bottomCenter);
  EXPECT_EQ(state().message->style, AudienceMessageStylePreset::warning);
  layers().setMessageVisible(false);
  EXPECT_FALSE(state().messageVisible);
  // Hiding changes only the flag; the content stays in the state.
  EXPECT_EQ(state().message->text, "Doors open");
}

}  // namespace
}  // namespace tivro
