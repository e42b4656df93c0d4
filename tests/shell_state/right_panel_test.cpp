/*
 * Checks the helpers that turn activation tokens into playback progress and media keys into file
 * paths, and the provider that lists recent media. The first two groups work on plain values: a
 * token gives a start time, which progress then compares with a given current time. The last group
 * puts an in-memory repository into a provider container to see what is read, filtered and sorted.
 */
#include "features/shell_state/right_panel/playback_progress.h"
#include "features/shell_state/right_panel/slide_media.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(PlaybackProgress, ActivationTokens) {
  // A value up to 9999999999999 is taken as milliseconds, and the next one up as microseconds and
  // divided by 1000, giving 10000000000. Blanks around the number are ignored, a long number may
  // follow a prefix, and a number too large for 64 bits gives no value.
  const struct {
    const char* token;
    std::optional<qint64> startMs;
  } cases[] = {
      {"audience_media:key-1:1700000000123456", 1700000000123},
      {"1700000000123456", 1700000000123},
      {"1700000000123", 1700000000123},
      {" 9999999999999 ", 9999999999999},
      {"10000000000000", 10000000000},
      {"1700000000123456:3", std::nullopt},
      {"media:123", std::nullopt},
      {"42", 42},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"x:99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseActivationTokenMs(c.token), c.startMs) << c.token;
}

TEST(PlaybackProgress, FractionOfTheDuration) {
  const qint64 start = 1'700'000'000'000;
  const QString token = "audience_media:k:" + QString::number(start * 1000);
  // At 25 s a looping 10 s video is at 0.5 and a non-looping one stays at 1.0; before the start
  // both are at 0.0. Without autoplay or a positive duration there is no progress. The last row
  // shows elapsed time capped at 2^31 ms: 2147483648 % 3000 is 2648, where the uncapped 2^40 would
  // leave 2776.
  const struct {
    bool autoplay;
    std::optional<qint64> durationMs;
    bool loop;
    qint64 nowMs;
    std::optional<double> progress;
  } cases[] = {
      {true, 10'000, true, start + 25'000, 0.5},
      {true, 10'000, false, start + 25'000, 1.0},
      {true, 10'000, false, start + 2'500, 0.25},
      {true, 10'000, true, start - 5'000, 0.0},
      {true, 10'000, false, start - 5'000, 0.0},
      {false, 10'000, true, start + 1'000, std::nullopt},
      {true, std::nullopt, true, start + 1'000, std::nullopt},
      {true, 0, true, start + 1'000, std::nullopt},
      {true, 3'000, true, start + (qint64(1) << 40), double((qint64(1) << 31) % 3'000) / 3'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(computePlaybackProgress(token, c.autoplay, c.durationMs, c.loop, c.nowMs), c.progress);
  }
  // A negative start is still a valid one, long past by now, so the video is at its end. The next
  // token has no readable start and gives nothing.
  EXPECT_EQ(computePlaybackProgress("-1000", true, 1000, false, start), 1.0);
  EXPECT_EQ(computePlaybackProgress("1:2", true, 1000, false, start), std::nullopt);
}

}  // namespace
}  // namespace tivro

namespace tivro {
namespace {

MediaItemRecord media(const char* key, MediaItemType type, const char* file) {
  return {.mediaKey = key, .type = type, .filePath = file};
}

TEST(SlideMedia, BackgroundPathsComeFromMediaKeysOfTheirOwnType) {
  // Two records share the key "pic", and the image, listed second, is the one kept. Its path has
  // outer blanks to be trimmed, and "blank" has a path of nothing but blanks.
  const MediaByKey byKey = mediaByKey({media("pic", MediaItemType::video, "/old.mp4"),
                                       media("pic", MediaItemType::image, " /m/pic.png "),
                                       media("vid", MediaItemType::video, "/m/vid.mp4"),
                                       media("blank", MediaItemType::image, "  ")});
  ASSERT_EQ(byKey.find("pic")->type, MediaItemType::image);
  auto withBackground = [](SlideBackground background) {
    Slide slide;
    slide.id = "s1";
    slide.background = std::move(background);
    return shareSlide(std::move(slide));
  };
  // Returns the background by value, so the result does not depend on the resolved slide staying
  // alive.
  const auto resolved = [&](const SharedSlide& slide) {
    return resolvePreviewSlideMediaPaths(slide, byKey)->background;
  };

  const SlideBackground picture = resolved(withBackground({.imageMediaKey = "pic"}));
  EXPECT_EQ(picture.imagePath, "/m/pic.png");
  const SlideBackground both = resolved(withBackground({.imageMediaKey = "pic", .videoMediaKey = "vid"}));
  EXPECT_EQ(both.imagePath, "/m/pic.png");
  EXPECT_EQ(both.videoPath, "/m/vid.mp4");

  // Nothing to fill: the very slide given, not a copy.
  const SharedSlide unchanged[] = {
      withBackground({.imageMediaKey = "vid"}),
      withBackground({.imagePath = "/own.png", .imageMediaKey = "pic"}),
      withBackground({.imageMediaKey = "blank"}),
      withBackground({.videoMediaKey = "unknown"}),
  };
  // In turn: a key whose record is of the other type, a slide with its own path already set, a
  // record with a blank path, and an unknown key.
  for (const SharedSlide& slide : unchanged) EXPECT_EQ(resolvePreviewSlideMediaPaths(slide, byKey), slide);
  const SharedSlide slide = withBackground({.imageMediaKey = "pic"});
  EXPECT_EQ(resolvePreviewSlideMediaPaths(slide, {}), slide);
  // A null slide passes through as null, so callers need not check first.
  EXPECT_EQ(resolvePreviewSlideMediaPaths(nullptr, byKey), nullptr);
}

TEST(SlideMedia, VideoMayShow) {
  VideoSlideElement hidden;
  hidden.visible = false;
  hidden.filePath = "/v.mp4";
  VideoSlideElement withoutFile;
  VideoSlideElement shown;
  shown.filePath = "/v.mp4";
  // No media records are consulted, so a background key alone is enough. A blank path, a hidden
  // element or one without a file does not count, and an element of another kind ahead of the
  // video does not end the search.
  const struct {
    Slide slide;
    bool mayShow;
  } cases[] = {
      {Slide{}, false},
      {Slide{.background = {.videoMediaKey = "k"}}, true},
      {Slide{.background = {.videoPath = "/bg.mp4"}}, true},
      {Slide{.background = {.videoPath = " "}}, false},
      {Slide{.elements = {hidden, withoutFile}}, false},
      {Slide{.elements = {TextSlideElement{}, shown}}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(slideMayShowVideo(cases[i].slide), cases[i].mayShow) << i;
}

}  // namespace
}  // namespace tivro

#include "features/shell_state/sidebar/shell_media.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// Serves a fixed list in the order given and honours just the limit; the query is ignored. The
// Bible methods return empty results because this test has no use for them.
class ListedMedia final : public ProductionContentRepository {
 public:
  explicit ListedMedia(QList<MediaItemRecord> items) : items_(std::move(items)) {}
  QCoro::Task<QList<MediaItemRecord>> getMediaItems(int limit, MediaItemsQuery) override {
    co_return items_.mid(0, limit);
  }
  QCoro::Task<QStringList> getBibleVersions() override { co_return QStringList(); }
  QCoro::Task<QStringList> getBibleBooks(QString) override { co_return QStringList(); }
  QCoro::Task<QList<int>> getBibleChapters(QString, QString) override { co_return QList<int>(); }
  QCoro::Task<std::vector<ScriptureVerse>> getBibleVerses(QString, QString, qint64, qint64, qint64) override {
    co_return std::vector<ScriptureVerse>();
  }

 private:
  QList<MediaItemRecord> items_;
};

TEST(ShellMedia, RecentMediaDropsAudioAfterTheLimit) {
  QList<MediaItemRecord> updatedLast;
  // Types cycle audio, image, video, so keys 0, 3, 6 and 9 are the audio among the first twelve.
  // The createdAt values run 1000, 1002, 1004, 1001, 1003 and repeat, so the input is not sorted
  // already.
  for (int i = 0; i < 14; ++i) {
    const MediaItemType type = i % 3 == 0 ? MediaItemType::audio : i % 3 == 1 ? MediaItemType::image : MediaItemType::video;
    updatedLast.append({.mediaKey = QString::number(i), .type = type, .createdAt = 1000 + (i * 7) % 5});
  }
  auto repository = std::make_shared<ListedMedia>(updatedLast);
  ProviderContainer container({productionContentRepositoryProvider.overrideWithValue(repository)});
  // A single read is enough because the repository's coroutine returns without suspending.
  const QList<MediaItemRecord> recent = container.read(tivroRecentMediaProvider).valueOr({});
  ASSERT_EQ(recent.size(), 8);  // 12 read, 4 of them audio
  for (qsizetype i = 1; i < recent.size(); ++i) EXPECT_GE(recent[i - 1].createdAt, recent[i].createdAt);
  // Keys 12 and 13 lie past the limit. Dropping audio before limiting would have let 13, a image,
  // in to fill the gap.
  for (const auto& item : recent) EXPECT_LT(item.mediaKey.toInt(), 12);

  // Without a library database the read settles (the lists show it as empty) instead
  // of loading for ever.
  ProviderContainer noLibrary;
  EXPECT_TRUE(test::waitUntil([&] { return !noLibrary.read(tivroManagedMediaProvider).isLoading(); }));
  EXPECT_TRUE(noLibrary.read(tivroManagedMediaProvider).valueOr({}).isEmpty());
}

}  // namespace
}  // namespace tivro
