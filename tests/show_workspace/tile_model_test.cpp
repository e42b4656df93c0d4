/*
 * Checks how slide data turns into what a workspace tile displays. One path takes card data and a
 * zero-based position and yields labels, accent, tally and aspect ratio. Another takes a slide
 * with the media list and yields its video badges, and a third adds restore availability and
 * yields a caption. The two minimum-width functions are checked on their own, against one shared
 * table of zoom values.
 */
#include "features/show_workspace/models/slide_badges.h"
#include "features/show_workspace/models/workspace_tile.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(WorkspaceTile, NumbersTitlesTalliesAndAccents) {
  // A title of spaces counts as blank, so position 0 gives "Slide 1" both as title and as spoken
  // label, without saying it twice.
  TivroWorkspaceCardData untitled{.key = "a", .title = "  "};
  Za4WorkspaceTileData tile = workspaceTileFor(untitled, 0);
  EXPECT_EQ(tile.numberLabel, "1");
  EXPECT_EQ(tile.title, "Slide 1");
  EXPECT_EQ(tile.semanticLabel, "Slide 1");
  EXPECT_DOUBLE_EQ(tile.aspectRatio, 16.0 / 9.0);
  EXPECT_FALSE(tile.accentColor);

  Slide media{.id = "m", .aspectRatio = 4.0 / 3.0, .group = SlideGroup::media};
  TivroWorkspaceCardData live{.key = "m", .title = " Verse 1 ", .state = TivroWorkspaceCardState::live, .slide = media};
  tile = workspaceTileFor(live, 2);
  EXPECT_EQ(tile.semanticLabel, "Slide 3, Verse 1, LIVE");
  EXPECT_EQ(tile.tally, Za4Tally::live);
  EXPECT_FALSE(tile.selected);
  EXPECT_EQ(tile.accentColor, 0xFFB07BE8u);
  EXPECT_DOUBLE_EQ(tile.aspectRatio, 4.0 / 3.0);

  // A section colour wins over the group.
  live.slot = SongSlot{.slide = media, .section = SongSection{.color = 0xFF2563EB}};
  // Live and selected are separate outcomes here: live sets the tally and leaves selected false,
  // selected does the reverse.
  live.state = TivroWorkspaceCardState::selected;
  tile = workspaceTileFor(live, 0);
  EXPECT_EQ(tile.accentColor, 0xFF2563EBu);
  EXPECT_TRUE(tile.selected);
  EXPECT_FALSE(tile.tally);
  EXPECT_EQ(tile.semanticLabel, "Slide 1, Verse 1, selected");
  // A colour known to the palette is swapped for its themed version; an unknown one such as
  // 0xFF123456 comes back unchanged.
  EXPECT_EQ(themedGroupColor(0xFF2563EB, za4DarkGroupColors), za4DarkGroupColors.blue);
  EXPECT_EQ(themedGroupColor(0xFF123456, za4DarkGroupColors), 0xFF123456u);
}

TEST(WorkspaceTile, MinimumWidths) {
  // Zoom is clamped to 0..1. The workspace width is linear, 150 + 150 * 0.09 = 163.5, while the
  // grid width climbs faster up to 0.18: 0.09 lies halfway between 150 and 250, giving 200.
  const struct {
    double zoom, grid, workspace;
  } cases[] = {{0, 150, 150}, {0.18, 250, 177}, {1, 300, 300}, {-1, 150, 150}, {3, 300, 300}, {0.09, 200, 163.5}};
  for (const auto& c : cases) {
    EXPECT_NEAR(showGridMinTileWidth(c.zoom), c.grid, 1e-9) << c.zoom;
    EXPECT_NEAR(workspaceMinTileWidth(c.zoom), c.workspace, 1e-9) << c.zoom;
  }
}

TEST(SlideBadges, VideoSourceLengthAndLoop) {
  // Lengths are in milliseconds: 3'723'000 is 1 h 2 min 3 s, and 200'000 is 3 min 20 s, shown
  // without an hour part.
  const QList<MediaItemRecord> media = {{.mediaKey = "k1", .filePath = "/m/other.mp4", .durationMs = 200'000},
                                        {.mediaKey = "k2", .filePath = "/m/clip.mp4", .durationMs = 3'723'000},
                                        {.mediaKey = "k3", .filePath = "/m/nolength.mp4"}};
  EXPECT_EQ(za4SlideBadgesFor(std::nullopt, media), Za4SlideBadges{});
  EXPECT_EQ(za4SlideBadgesFor(Slide{}, media), Za4SlideBadges{});

  // Spaces-only background: the first visible video element decides.
  Slide elements;
  elements.background.videoPath = "   ";
  VideoSlideElement hidden;
  hidden.visible = false;
  hidden.filePath = "/m/other.mp4";
  VideoSlideElement shown;
  shown.filePath = "/m/clip.mp4";
  shown.loop = true;
  elements.elements = {hidden, shown};
  Za4SlideBadges badges = za4SlideBadgesFor(elements, media);
  EXPECT_EQ(badges.kindIcon, TivroIcons::video);
  EXPECT_TRUE(badges.loops);
  EXPECT_EQ(badges.duration, "1:02:03");

  // The key wins over the path; without a key match the path decides.
  Slide keyed;
  keyed.background.videoPath = "/m/clip.mp4";
  keyed.background.videoMediaKey = "k1";
  keyed.background.videoLoop = false;
  badges = za4SlideBadgesFor(keyed, media);
  EXPECT_EQ(badges.duration, "03:20");
  EXPECT_FALSE(badges.loops);
  keyed.background.videoMediaKey = "gone";
  EXPECT_EQ(za4SlideBadgesFor(keyed, media).durationMs, 3'723'000);
  keyed.background.videoPath = "/m/nolength.mp4";
  badges = za4SlideBadgesFor(keyed, media);
  // An unknown length drops only the duration; the slide still carries the video icon.
  EXPECT_TRUE(badges.kindIcon);
  EXPECT_FALSE(badges.duration);
}

TEST(SlideBadges, MediaCaptions) {
  Slide slide;
  // The spaces around the path must be trimmed, or it would not be found in the availability lists
  // below.
  slide.background.videoPath = " /m/v.mp4 ";
  slide.background.imagePath = "/m/p.png";
  SlideRestoreAvailability availability{.downloading = {"/m/v.mp4"}};
  EXPECT_EQ(za4SlideMediaCaptionFor(slide, true, availability), "Downloading next");
  EXPECT_EQ(za4SlideMediaCaptionFor(slide, false, availability), "Background downloading");
  // Only the video path counts when both are set.
  availability = {.downloading = {"/m/p.png"}};
  EXPECT_FALSE(za4SlideMediaCaptionFor(slide, false, availability));
  availability = {.notInBackup = {"/m/v.mp4"}, .isHere = [](const QString&) { return false; }};
  EXPECT_EQ(za4SlideMediaCaptionFor(slide, false, availability), "Background not in your backup");
  // A file that is present on this computer needs no caption, even when the backup lacks it.
  availability.isHere = [](const QString&) { return true; };
  EXPECT_FALSE(za4SlideMediaCaptionFor(slide, false, availability));
  EXPECT_FALSE(za4SlideMediaCaptionFor(Slide{}, false, {}));
}

}  // namespace
}  // namespace tivro
