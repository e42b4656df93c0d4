// Where a player's picture goes in its rectangle, and the texts of failure codes.
#include <gtest/gtest.h>

#include <mpv/client.h>

#include "tivro_vovazovor_video/video_fit.h"

namespace tivro_vovazovor_video {
namespace {

// The expected source part is given as fractions of the frame and the destination as edges, not
// sizes: {0, 218, 1000, 781} is 563 rows high, as (1000 - 563) / 2 = 218.5 is cut to 218 and 218 +
// 563 = 781.
TEST(VideoFit, TheFitWordsOnAWideVideoInASquareAndATallOne) {
  struct Case {
    const char* fit;
    double aspect;
    int w, h;
    VideoFit expected;
  };
  const double wide = 1920.0 / 1080.0;
  // Words are matched exactly: contain and FitToScreen are neither fitToScreen nor stretch, so
  // they cover like fill. Cover cuts (1 - 0.5625) / 2 = 0.21875 from both ends. An aspect of 0
  // stands for an unknown shape.
  const Case cases[] = {
      // Letterbox: m = round(562.5) = 563 rows, from (1000 − 563) / 2.
      {"fitToScreen", wide, 1000, 1000, {0, 0, 1, 1, {0, 218, 1000, 781}}},
      {"fitToScreen", 1080.0 / 1920.0, 1000, 1000, {0, 0, 1, 1, {218, 0, 781, 1000}}},
      // Cover: the middle 0.5625 of the frame's width.
      {"fill", wide, 1000, 1000, {0.21875f, 0, 0.78125f, 1, {0, 0, 1000, 1000}}},
      {"fill", 1080.0 / 1920.0, 1000, 1000, {0, 0.21875f, 1, 0.78125f, {0, 0, 1000, 1000}}},
      {"contain", wide, 1000, 1000, {0.21875f, 0, 0.78125f, 1, {0, 0, 1000, 1000}}},
      {"FitToScreen", wide, 1000, 1000, {0.21875f, 0, 0.78125f, 1, {0, 0, 1000, 1000}}},
      {"stretch", wide, 1000, 1000, {0, 0, 1, 1, {0, 0, 1000, 1000}}},
      {"stretch", 0.1, 640, 360, {0, 0, 1, 1, {0, 0, 640, 360}}},
      // Same shape, or an unknown one: the frame fills the window.
      {"fitToScreen", wide, 1920, 1080, {0, 0, 1, 1, {0, 0, 1920, 1080}}},
      {"fill", 0, 640, 360, {0, 0, 1, 1, {0, 0, 640, 360}}},
  };
  for (const Case& c : cases) {
    const VideoFit fit = ComputeVideoFit(QString::fromLatin1(c.fit), c.aspect, c.w, c.h);
    EXPECT_EQ(fit, c.expected) << c.fit << " " << c.aspect << " in " << c.w << "x" << c.h << ": dest " << fit.dest.left
                               << "," << fit.dest.top << "," << fit.dest.right << "," << fit.dest.bottom << " source "
                               << fit.sourceLeft << "," << fit.sourceTop << "," << fit.sourceRight << ","
                               << fit.sourceBottom;
  }
}

TEST(VideoFit, TheWholeFrameIsPlacedSoThatTheChosenPartLandsInTheWindow) {
  // The area is away from the origin, so a placement that forgets its offset fails.
  const QRect area(100, 50, 1000, 1000);
  // Cover: the frame is 1000 / 0.5625 wide, its left 0.21875 hanging out on the left.
  const QRectF cover = FramePlacement(ComputeVideoFit(QStringLiteral("fill"), 1920.0 / 1080.0, 1000, 1000), area);
  // 1000 / 0.5625 has no finite decimal form, hence the tolerance. The overhang is about 388.89 on
  // both sides, so the frame runs from about -288.89 to 1488.89.
  EXPECT_NEAR(cover.width(), 1777.78, 0.01);
  EXPECT_NEAR(cover.left(), 100 - 0.21875 * 1777.78, 0.01);
  EXPECT_NEAR(cover.right(), 100 + 1000 + 0.21875 * 1777.78, 0.01);
  EXPECT_EQ(cover.top(), 50);
  EXPECT_EQ(cover.height(), 1000);
  const QRectF letterbox =
      FramePlacement(ComputeVideoFit(QStringLiteral("fitToScreen"), 1920.0 / 1080.0, 1000, 1000), area);
  EXPECT_EQ(letterbox, QRectF(100, 50 + 218, 1000, 563));
}

TEST(VideoFit, FailureTexts) {
  EXPECT_EQ(HResultText(0x80004005), u"HRESULT 0x80004005");
  // Zero is written without padding.
  EXPECT_EQ(HResultText(0), u"HRESULT 0x0");
  EXPECT_EQ(HResultText(kFileNotFound), u"HRESULT 0x80070002");
  EXPECT_EQ(EngineErrorText({4, 0x80004005}), u"Media Engine error 4 (HRESULT 0x80004005)");
  // An unknown format and a failed load share error 4 and differ in their HRESULT; a generic
  // failure becomes error 3.
  EXPECT_EQ(EngineFailureFor(MPV_ERROR_UNKNOWN_FORMAT), (EngineFailure{4, kUnsupportedFormat}));
  EXPECT_EQ(EngineFailureFor(MPV_ERROR_LOADING_FAILED), (EngineFailure{4, kUnspecifiedFailure}));
  EXPECT_EQ(EngineFailureFor(MPV_ERROR_GENERIC), (EngineFailure{3, kUnspecifiedFailure}));
}

}  // namespace
}  // namespace tivro_vovazovor_video
