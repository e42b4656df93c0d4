/*
 * Checks the rules that choose what a slide's thumbnail is drawn from, the key that tells whether
 * a thumbnail is out of date, and the file names given to video stills. The preview rules run as a
 * table in which each row pairs a slide with the image path and video path expected for it,
 * resolved against one shared set of media items. The key and the names are compared as plain
 * strings, so the paths used here need not exist on disk.
 */
#include <gtest/gtest.h>

#include "canvas/canvas_test_support.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/slides/models/slide_thumbnail_preview.h"

namespace tivro {
namespace {

// The leading 1 is the same id for every record, so the tests tell items apart by mediaKey alone.
MediaItemRecord item(const QString& key, MediaItemType type, const QString& file,
                     std::optional<QString> thumbnail = std::nullopt) {
  return {1, key, type, file, std::move(thumbnail)};
}

ImageSlideElement imageElement(const QString& path, bool visible = true) {
  ImageSlideElement e;
  e.id = "img";
  e.filePath = path;
  e.visible = visible;
  return e;
}

VideoSlideElement videoElement(const QString& path, std::optional<QString> thumbnail = std::nullopt,
                               bool visible = true) {
  VideoSlideElement e;
  e.id = "vid";
  e.filePath = path;
  e.thumbnailPath = std::move(thumbnail);
  e.visible = visible;
  return e;
}

TEST(SlideThumbnailPreview, TheFirstRuleThatAppliesWins) {
  const QList<MediaItemRecord> items = {
      item("img1", MediaItemType::image, " /m/pic.png "),
      item("blankImage", MediaItemType::image, "  "),
      item("vid1", MediaItemType::video, "/m/clip.mp4", "/m/thumbs/clip.png"),
      item("vid2", MediaItemType::video, "/m/raw.mp4"),
      item("vid3", MediaItemType::video, "/m/bare.mp4", "  "),
  };
  // The resolver takes the same records twice, by media key and as a list. Both are built from
  // items so that the two lookups cannot disagree.
  QHash<QString, MediaItemRecord> byKey;
  for (const MediaItemRecord& i : items) byKey.insert(i.mediaKey, i);

  // Only the fields named in changes are set; the rest keep their defaults, so a row shows the
  // effect of just the background rules it names.
  auto bg = [](SlideBackgroundChanges changes) {
    Slide slide;
    slide.background = slide.background.copyWith(changes);
    return slide;
  };
  auto with = [](QList<SlideElement> elements) { return test::slideWith(std::move(elements)); };
  using P = SlideThumbnailPreview;
  // In P the first value is a picture to show and the second a video that still needs a picture
  // taken from it. In the first row " /a.png " is trimmed to "/a.png" and beats the video path. In
  // the blank file row the image item is found, which ends the search with an empty preview
  // instead of going on to clip.mp4.
  const struct {
    const char* name;
    Slide slide;
    P preview;
  } cases[] = {
      {"background picture path", bg({.imagePath = QString(" /a.png "), .videoPath = QString("/m/clip.mp4")}),
       P{"/a.png", {}}},
      {"picture media key", bg({.imageMediaKey = QString("img1")}), P{"/m/pic.png", {}}},
      {"picture key of a blank file still wins",
       bg({.imageMediaKey = QString("blankImage"), .videoPath = QString("/m/clip.mp4")}), P{}},
      {"picture key of a video is skipped", bg({.imageMediaKey = QString("vid1")}), P{}},
      {"video media key with thumbnail", bg({.videoMediaKey = QString("vid1")}), P{"/m/thumbs/clip.png", {}}},
      {"video media key without thumbnail", bg({.videoMediaKey = QString("vid2")}), P{{}, "/m/raw.mp4"}},
      {"video path of a known item", bg({.videoPath = QString("/m/clip.mp4")}), P{"/m/thumbs/clip.png", {}}},
      {"video path of a blank thumbnail", bg({.videoPath = QString("/m/bare.mp4")}), P{{}, "/m/bare.mp4"}},
      {"video path unknown", bg({.videoPath = QString("/x/y.mp4")}), P{{}, "/x/y.mp4"}},
      {"first visible image element",
       with({imageElement("/hidden.png", false), imageElement(" "), imageElement("/shown.png"),
             videoElement("/m/clip.mp4")}),
       P{"/shown.png", {}}},
      {"hidden image, visible video with thumbnail",
       with({imageElement("/hidden.png", false), videoElement("/v.mp4", QString("/v.png"))}), P{"/v.png", {}}},
      {"video element's media item", with({videoElement(" /m/clip.mp4 ")}), P{"/m/thumbs/clip.png", {}}},
      {"blank video elements are passed over",
       with({videoElement("  "), videoElement("/hidden.mp4", QString("/h.png"), false), videoElement("/x.mp4")}),
       P{{}, "/x.mp4"}},
      {"nothing", with({}), P{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveSlideThumbnailPreview(c.slide, byKey, items), c.preview) << c.name;
  }
}

TEST(SlideThumbnailRenderKey, ChangesWithEveryDrawnPropertyAndTheSaveTime) {
  Slide slide = test::slideWith({test::textBox("t1", "Hello", {0.1, 0.1, 0.5, 0.2})});
  slide.id = "slide_1";
  slide.updatedAt = 1700000000000;
  const QString key = slideThumbnailRenderKey(slide);
  EXPECT_TRUE(key.startsWith("slide_1:1700000000000:{\"aspectRatio\":")) << key.toStdString();
  EXPECT_TRUE(key.contains("\"background\":{") && key.contains("\"elements\":[{")) << key.toStdString();
  EXPECT_EQ(slideThumbnailRenderKey(slide), key);

  Slide edited = slide.updateElement("t1", [](const SlideElement& e) {
    return SlideElement(e.as<TextSlideElement>()->copyWith({.text = QString("Hello!")}));
  });
  // The save time is put back so that a different key can come only from the edited text.
  edited.updatedAt = slide.updatedAt;
  EXPECT_NE(slideThumbnailRenderKey(edited), key);

  Slide resaved = slide;
  resaved.updatedAt += 1;
  EXPECT_NE(slideThumbnailRenderKey(resaved), key);

  Slide recoloured = slide;
  recoloured.background.colorValue = 0xFF112233;
  EXPECT_NE(slideThumbnailRenderKey(recoloured), key);

  Slide renamed = slide;  // the name is not drawn
  renamed.name = "Other";
  EXPECT_EQ(slideThumbnailRenderKey(renamed), key);
}

TEST(VideoThumbnailNames, AreTheSanitisedStemAndTheStablePathSignature) {
  EXPECT_EQ(VideoThumbnailService::stablePathSignature(""), "811c9dc5");
  EXPECT_EQ(VideoThumbnailService::stablePathSignature("a"), "e40c292c");
  // Blanks around a path are dropped before signing, but letter case counts, as the next check
  // shows.
  EXPECT_EQ(VideoThumbnailService::stablePathSignature("  a  "), "e40c292c");
  EXPECT_NE(VideoThumbnailService::stablePathSignature("/V/a.mp4"),
            VideoThumbnailService::stablePathSignature("/v/a.mp4"));
  const QString sig = VideoThumbnailService::stablePathSignature("/v/My Clip!!.final.mp4");
  // The stem ends at the last dot, giving "My Clip!!.final". The space and the run "!!" each
  // become one underscore and the inner dot stays, which makes "My_Clip_.final". The signature is
  // that of the full path.
  EXPECT_EQ(VideoThumbnailService::thumbnailFileName("/v/My Clip!!.final.mp4"), "My_Clip_.final_" + sig + ".png");
  const QString odd = VideoThumbnailService::stablePathSignature("/v/__ (1)__.mp4");
  // Underscores left at either end are removed, so "__ (1)__" shrinks to "1".
  EXPECT_EQ(VideoThumbnailService::thumbnailFileName("/v/__ (1)__.mp4"), "1_" + odd + ".png");
  const QString none = VideoThumbnailService::stablePathSignature("/v/???.mp4");
  EXPECT_EQ(VideoThumbnailService::thumbnailFileName("/v/???.mp4"), "video_" + none + ".png");
}

}  // namespace
}  // namespace tivro
