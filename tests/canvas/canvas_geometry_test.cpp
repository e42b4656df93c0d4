/*
 * Checks the geometry and the drawing decisions of the slide canvas with plain values, without
 * putting a canvas on screen. Tables of cases feed the functions that size a video, place a
 * picture in its box and choose what is drawn behind a slide. Further tests cover the layout that
 * maps slide coordinates to the box, the search for the element under a point and the label of a
 * video file. Most expected numbers follow from one scale factor and centring, so a failing case
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/canvas_test_support.h"
#include "features/slides/ui/canvas/picture_fit.h"

namespace tivro {
namespace {

using Fit = SlideBackgroundImageFit;

// The size is the video's size times one scale, the smaller of the two box ratios for fitToScreen
// and the larger for fill. For 640x480 in 1600x900 the ratios are 2.5 and 1.875, which gives
// 1200x900 or 1600x1200. A result of fill may exceed the box and is not clipped here. A side of
// zero or less gives an empty size even for stretch, which otherwise returns the box.
TEST(VideoRenderSize, FollowsTheFit) {
  const struct {
    QSizeF box;
    Fit fit;
    QSizeF video;
    QSizeF size;
  } cases[] = {
      // A 16:9 video in a 4:3 box: full width (bands above and below) or full height (cropped).
      {{400, 300}, Fit::fitToScreen, {1920, 1080}, {400, 225}},
      {{400, 300}, Fit::fill, {1920, 1080}, {533.333333, 300}},
      {{400, 300}, Fit::stretch, {1920, 1080}, {400, 300}},
      // A 4:3 video in a 16:9 box.
      {{1600, 900}, Fit::fitToScreen, {640, 480}, {1200, 900}},
      {{1600, 900}, Fit::fill, {640, 480}, {1600, 1200}},
      // Nothing to draw.
      {{400, 300}, Fit::fill, {0, 1080}, {0, 0}},
      {{400, 300}, Fit::stretch, {1920, -1}, {0, 0}},
      {{0, 300}, Fit::fitToScreen, {1920, 1080}, {0, 0}},
  };
  for (const auto& c : cases) {
    const QSizeF size = resolveVideoRenderSize(c.box, c.fit, c.video);
    EXPECT_NEAR(size.width(), c.size.width(), 1e-3) << int(c.fit) << " " << c.box.width();
    EXPECT_NEAR(size.height(), c.size.height(), 1e-3) << int(c.fit) << " " << c.box.width();
  }
}

// `source` is the part of the picture that is shown, in the picture's own pixels, and `target` is
// where it lands. Contain scales by 0.5 to 200x50 and centres it: y = 20 + (100 - 50) / 2 = 45.
// Cover scales by 1, so 200 of the 400 columns fit, cut from x = (400 - 200) / 2 = 100. None gives
// the same as cover here because the picture is exactly as high as the box.
TEST(PictureFit, PlacesAPictureInsideItsBoxByTheFit) {
  using F = SlideElementFit;
  const QSizeF picture(400, 100);  // 4:1
  const QRectF box(10, 20, 200, 100);  // 2:1
  const struct {
    F fit;
    QRectF source;
    QRectF target;
  } cases[] = {
      {F::fill, {0, 0, 400, 100}, {10, 20, 200, 100}},
      {F::contain, {0, 0, 400, 100}, {10, 45, 200, 50}},
      {F::cover, {100, 0, 200, 100}, {10, 20, 200, 100}},
      {F::fitWidth, {0, 0, 400, 100}, {10, 45, 200, 50}},
      {F::fitHeight, {100, 0, 200, 100}, {10, 20, 200, 100}},
      {F::none, {100, 0, 200, 100}, {10, 20, 200, 100}},
      {F::scaleDown, {0, 0, 400, 100}, {10, 45, 200, 50}},
  };
  for (const auto& c : cases) {
    const FittedPicture fitted = fitPicture(c.fit, picture, box);
    EXPECT_EQ(fitted.source, c.source) << slideElementFitName(c.fit).toStdString();
    EXPECT_EQ(fitted.target, c.target) << slideElementFitName(c.fit).toStdString();
  }
  // A small picture is never enlarged by scaleDown, and none keeps its own size.
  EXPECT_EQ(fitPicture(F::scaleDown, {40, 10}, box).target, QRectF(90, 65, 40, 10));
  EXPECT_EQ(fitPicture(F::none, {40, 10}, box).target, QRectF(90, 65, 40, 10));
}

// The word fill means two things: for an element it stretches, for a background it crops. Seven
// element fits map onto three, so going there and back can change the fit: none becomes fill,
// which returns as cover.
TEST(PictureFit, MapsVideoElementFitsToVideoLayerFits) {
  using F = SlideElementFit;
  EXPECT_EQ(backgroundFitForVideoElement(F::fill), Fit::stretch);
  for (F fit : {F::cover, F::none}) EXPECT_EQ(backgroundFitForVideoElement(fit), Fit::fill);
  for (F fit : {F::contain, F::fitWidth, F::fitHeight, F::scaleDown}) {
    EXPECT_EQ(backgroundFitForVideoElement(fit), Fit::fitToScreen);
  }
  EXPECT_EQ(elementFitForBackground(Fit::fill), F::cover);
  EXPECT_EQ(elementFitForBackground(Fit::fitToScreen), F::contain);
  EXPECT_EQ(elementFitForBackground(Fit::stretch), F::fill);
}

TEST(SlideCanvasBackgroundPlan, AVideoHidesThePictureAndMayGoToTheNativePlayer) {
  using P = SlideCanvasBackgroundVideoPolicy;
  using M = SlideCanvasMode;
  Slide both;
  both.background.imagePath = "/media/a.png";
  // Spaces around a path must not hide the video, while a path of nothing but spaces, as in
  // `blank`, counts as no picture.
  both.background.videoPath = " /media/b.mp4 ";
  Slide picture;
  picture.background.imagePath = "/media/a.png";
  Slide blank;
  blank.background.imagePath = "   ";
  const struct {
    M mode;
    bool preferNative;
    bool show;
    // A reference, so the slides above must outlive the table.
    const Slide& slide;
    SlideCanvasBackgroundPlan plan;
  } cases[] = {
      {M::preview, true, true, both, {true, false, P::nativeOutput}},
      {M::preview, false, true, both, {true, false, P::toolkitPlayback}},
      {M::editor, true, true, both, {true, false, P::toolkitPlayback}},
      {M::thumbnail, true, true, both, {true, false, P::toolkitPlayback}},
      {M::preview, true, false, both, {false, false, P::none}},
      {M::preview, false, true, picture, {true, true, P::none}},
      {M::preview, false, true, blank, {true, false, P::none}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveSlideCanvasBackgroundPlan(c.mode, c.preferNative, c.show, c.slide), c.plan)
        << int(c.mode) << c.preferNative << c.show;
  }
}

TEST(SlideCanvasLayout, DesignSpaceStretchesToTheBoxAndBrokenAspectIsSixteenByNine) {
  SlideCanvasInputs inputs;
  inputs.slide.aspectRatio = 0;
  inputs.layoutInDesignSpace = true;
  const SlideCanvasLayout design = resolveSlideCanvasLayout(QRectF(0, 0, 960, 720), inputs);
  EXPECT_EQ(design.space, QSizeF(1920, 1080));
  EXPECT_EQ(design.canvasScale, 1);
  EXPECT_EQ(design.toBox.map(QPointF(1920, 1080)), QPointF(960, 720));

  inputs.layoutInDesignSpace = false;
  const SlideCanvasLayout box = resolveSlideCanvasLayout(QRectF(0, 0, 960, 540), inputs);
  EXPECT_EQ(box.space, QSizeF(960, 540));
  EXPECT_EQ(box.canvasScale, 0.5);
}

TEST(SlideCanvasTaps, FindTheTopmostVisibleElementOutsideTheEditor) {
  ShapeSlideElement bottom;
  bottom.id = "bottom";
  bottom.rect = {0, 0, 1, 1};
  ShapeSlideElement hidden;
  hidden.id = "hidden";
  hidden.rect = {0.25, 0.25, 0.5, 0.5};
  hidden.visible = false;
  // Upright it covers x 450 to 550 and y 400 to 600 of the box. The point (500, 420) lies inside
  // that but outside the unturned bar, and (420, 500) is the reverse, so a test that ignored the
  // rotation would get both wrong.
  ShapeSlideElement turned;  // a thin bar turned upright about its centre
  turned.id = "turned";
  turned.rect = {0.4, 0.45, 0.2, 0.1};
  turned.rotation = M_PI / 2;
  SlideCanvasInputs inputs{.slide = test::slideWith({bottom, hidden, turned})};
  const QRectF box(0, 0, 1000, 1000);
  EXPECT_EQ(SlideCanvas::elementAt({300, 300}, box, inputs), QString("bottom"));  // not "hidden"
  EXPECT_EQ(SlideCanvas::elementAt({500, 420}, box, inputs), QString("turned"));
  EXPECT_EQ(SlideCanvas::elementAt({420, 500}, box, inputs), QString("bottom"));
  EXPECT_EQ(SlideCanvas::elementAt({1500, 500}, box, inputs), std::nullopt);
  // In the editor the same point that found "bottom" finds nothing.
  inputs.mode = SlideCanvasMode::editor;
  EXPECT_EQ(SlideCanvas::elementAt({300, 300}, box, inputs), std::nullopt);
}

// Both kinds of slash separate path parts, whatever the platform, since a slide may carry a path
// written on another system. A blank path gets a general label.
TEST(SlideCanvas, NamesVideoFilesByTheirLastPathPart) {
  EXPECT_EQ(SlideCanvas::videoFileName("  "), "Video");
  EXPECT_EQ(SlideCanvas::videoFileName("C:\\Media\\intro.mp4"), "intro.mp4");
  EXPECT_EQ(SlideCanvas::videoFileName("/media/videos/loop.mov"), "loop.mov");
  EXPECT_EQ(SlideCanvas::videoFileName("clip.webm"), "clip.webm");
}

}  // namespace
}  // namespace tivro
