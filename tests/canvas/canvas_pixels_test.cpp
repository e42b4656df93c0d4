// What the canvas draws, checked on pixels of an offscreen picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "features/slides/text/slide_text_layout.h"

#include "canvas/canvas_test_support.h"

namespace tivro {
namespace {

using test::closeTo;
using test::kStripes;
using test::renderCanvas;

// Gives each test a temporary folder of its own with a 400 by 100 striped picture in it. missing()
// names a file that SetUp does not create, so a test can first draw without it and then copy the
// stripes there.
class CanvasPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(dir_.isValid());
    stripes_ = test::writeStripedPng(dir_.path());
  }
  QString missing() const { return dir_.filePath("gone.png"); }

  QTemporaryDir dir_;
  QString stripes_;
};

ImageSlideElement picture(const QString& path, SlideRect rect, SlideCrop crop = {},
                          SlideElementFit fit = SlideElementFit::fill) {
  ImageSlideElement e;
  e.id = "pic";
  e.filePath = path;
  e.rect = rect;
  e.crop = crop;
  e.fit = fit;
  return e;
}

// Takes fractions of the width and height rather than pixels. They are scaled to the last index,
// so 1 is still inside the image: in 320 pixels, 0.5 gives 159 and 1 gives 319.
QColor at(const QImage& image, double fx, double fy) {
  return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

// The faint tint under pictures darkens them a little, so stripes are compared loosely.
constexpr int kTinted = 40;

TEST_F(CanvasPixels, CropShowsTheRightStripes) {
  // Stripes seen at 10 %, 45 %, 55 % and 90 % of the element's width.
  const struct {
    const char* name;
    // Each value is the share cut off at that side. With left and right at 0.25 the part from 0.25
    // to 0.75 remains, so 10 % of the element's width shows 0.25 + 0.1 * 0.5 = 0.30 of the
    // picture, which is stripe 1.
    SlideCrop crop;
    // Indexes into kStripes, one for each sampled position.
    int seen[4];
  } cases[] = {
      {"uncropped", {}, {0, 1, 2, 3}},
      {"middle half", {.left = 0.25, .right = 0.25}, {1, 1, 2, 2}},
      {"right half", {.left = 0.5}, {2, 2, 3, 3}},
      {"left half", {.right = 0.5}, {0, 0, 1, 1}},
      {"top and bottom", {.top = 0.3, .bottom = 0.3}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // The element fills the slide, so fractions of the image are also fractions of the element.
    const QImage image = renderCanvas({.slide = test::slideWith({picture(stripes_, {0, 0, 1, 1}, c.crop)})});
    // Without a crop the middle is the border between two stripes, so the samples sit on either
    // side of it.
    const double xs[4] = {0.1, 0.45, 0.55, 0.9};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(closeTo(at(image, xs[i], 0.5), kStripes[c.seen[i]], kTinted)) << c.name << " at " << xs[i];
    }
  }
}

TEST_F(CanvasPixels, BackgroundPicturesFollowTheirFitAndMargin) {
  // The same colour as the background's 0xFF008000; wherever it shows, the picture does not cover
  // the slide.
  const QColor green(0, 128, 0);
  auto background = [&](SlideBackgroundImageFit fit, double margin) {
    Slide slide;
    slide.background.colorValue = 0xFF008000;
    slide.background.imagePath = stripes_;
    slide.background.imageFit = fit;
    slide.background.imageMargin = margin;
    return renderCanvas({.slide = slide});
  };
  // 4:1 stripes in a 16:9 box.
  const QImage cover = background(SlideBackgroundImageFit::fill, 0);
  // At the full height of 180 the picture is 720 wide, so 200 pixels are lost on each side. The
  // visible part runs from 0.28 to 0.72 of the picture: its edges show the two middle stripes and
  // the outer ones are gone.
  EXPECT_TRUE(closeTo(at(cover, 0.02, 0.5), kStripes[1], 2));
  EXPECT_TRUE(closeTo(at(cover, 0.98, 0.5), kStripes[2], 2));
  const QImage contain = background(SlideBackgroundImageFit::fitToScreen, 0);
  // At the full width of 320 the picture is only 80 high, which leaves bands of 50 pixels above
  // and below; this sample is in row 8.
  EXPECT_TRUE(closeTo(at(contain, 0.5, 0.05), green, 2));
  EXPECT_TRUE(closeTo(at(contain, 0.02, 0.5), kStripes[0], 2));
  const QImage stretch = background(SlideBackgroundImageFit::stretch, 0);
  // Opposite corners show the first and the last stripe, so there is neither a band nor a crop.
  EXPECT_TRUE(closeTo(at(stretch, 0.02, 0.02), kStripes[0], 2));
  EXPECT_TRUE(closeTo(at(stretch, 0.98, 0.98), kStripes[3], 2));
  const QImage inset = background(SlideBackgroundImageFit::stretch, 0.1);
  // The two samples, at x = 15 and x = 38, lie on either side of the inset picture's left edge.
  EXPECT_TRUE(closeTo(at(inset, 0.05, 0.5), green, 2));
  EXPECT_TRUE(closeTo(at(inset, 0.12, 0.5), kStripes[0], 2));
}

// The slide colour used below, 0x2040A0, has a lightness of (160 + 32) / 2 = 96 and so stays under
// this limit; what counts as light must be something drawn on top.
bool light(QColor c) { return c.lightness() > 100; }

TEST_F(CanvasPixels, AMissingPictureShowsTheMarkerInTheEditorAndBlackElsewhere) {
  Slide slide = test::slideWith({picture(missing(), {0.05, 0.05, 0.3, 0.3})}, 0xFF2040A0);
  slide.background.imagePath = missing();
  // The element's rect in pixels of a 320 by 180 canvas: 0.05 and 0.3 of each side.
  const QRect element(16, 9, 96, 54);
  // Well away from the element, so light pixels here would mean that the missing background has a
  // marker too.
  const QRect corner(260, 140, 60, 40);
  for (SlideCanvasMode mode : {SlideCanvasMode::preview, SlideCanvasMode::thumbnail}) {
    const QImage image = renderCanvas({.slide = slide, .mode = mode});
    // Black while absent: not even the background colour is drawn.
    EXPECT_FALSE(test::anyPixel(image, image.rect(), [](QColor c) { return c != Qt::black; })) << int(mode);
  }
  const QImage editor = renderCanvas({.slide = slide, .mode = SlideCanvasMode::editor});
  EXPECT_TRUE(test::anyPixel(editor, element, light));
  EXPECT_FALSE(test::anyPixel(editor, corner, light));
  // The missing background stays black in the editor as well; only the element gets a marker.
  EXPECT_EQ(editor.pixelColor(2, 2), QColor(Qt::black));

  // Once the file is there the same slide shows it.
  QFile::copy(stripes_, missing());
  // This render uses a new cache and new media, so nothing remembers that the file was absent.
  const QImage arrived = renderCanvas({.slide = slide, .mode = SlideCanvasMode::preview});
  // The element ends at 0.35 of the width, so this sample sees the background picture.
  EXPECT_TRUE(closeTo(at(arrived, 0.6, 0.5), kStripes[2], 2));
}

// A slide whose stored parts could not be read is marked in the editor and on thumbnails, so it
// is not taken for a blank one; outputs show only what it has.
TEST_F(CanvasPixels, AnUnreadableSlideIsMarkedExceptOnOutputs) {
  Slide slide = test::slideWith({}, 0xFF2040A0);
  slide.unreadable = UnreadableSlideParts{.elementsText = QStringLiteral("[{"), .problem = QStringLiteral("Damaged.")};
  // The strongest channel of the slide colour is 160, so the background never counts as white.
  const auto white = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
  for (SlideCanvasMode mode : {SlideCanvasMode::editor, SlideCanvasMode::thumbnail})
    EXPECT_TRUE(test::anyPixel(renderCanvas({.slide = slide, .mode = mode}), QRect(0, 54, 320, 72), white)) << int(mode);
  const QImage output = renderCanvas({.slide = slide, .mode = SlideCanvasMode::preview});
  // Asking for a pixel that differs, and expecting none, is how anyPixel proves that the whole
  // picture is the plain slide colour.
  EXPECT_FALSE(test::anyPixel(output, output.rect(), [](QColor c) { return !closeTo(c, QColor(0x20, 0x40, 0xA0), 2); }));
  // With the damage cleared, the same thumbnail has no white at all, so the white found before was
  // the mark.
  slide.unreadable.reset();
  const QImage thumbnail = renderCanvas({.slide = slide, .mode = SlideCanvasMode::thumbnail});
  EXPECT_FALSE(test::anyPixel(thumbnail, thumbnail.rect(), white));
}

TEST_F(CanvasPixels, BackgroundsOffAreTransparent) {
  ShapeSlideElement square;
  square.id = "square";
  square.rect = {0.4, 0.4, 0.2, 0.2};
  square.fillColorValue = 0xFFFF0000;
  Slide slide = test::slideWith({square}, 0xFF00FF00);
  slide.background.imagePath = stripes_;
  // The slide has both a background colour and a picture, and the one switch has to drop both.
  const QImage image = renderCanvas({.slide = slide, .showBackground = false});
  // The target starts out transparent, so an alpha of 0 means that nothing was painted here.
  EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
  EXPECT_EQ(image.pixelColor(315, 175).alpha(), 0);
  EXPECT_EQ(image.pixelColor(160, 90), QColor(255, 0, 0));
}

TEST_F(CanvasPixels, TextStaysInsideItsBox) {
  TextSlideElement text = test::textBox("t", QString("Overflowing lyrics line ").repeated(12),
                                        {0.25, 0.3, 0.5, 0.4}, 90);
  // Without autofit the text keeps its size and runs over; the shifted, blurred shadow would spill
  // even further if drawing were not held to the box.
  text.autoFit = false;
  text.shadowColorValue = 0xFFFF00FF;
  text.shadowOffsetX = 40;
  text.shadowOffsetY = 40;
  text.blurSigma = 6;
  const QImage image = renderCanvas({.slide = test::slideWith({text}), .showBackground = false},
                                    QSize(640, 360));
  const QRect box(160, 108, 320, 144);
  // Without this check an empty picture would pass the one below.
  EXPECT_TRUE(test::anyPixel(image, box, [](QColor c) { return c.alpha() > 0; }));
  // The box is wiped from a copy, so whatever is still visible was drawn outside it.
  QImage outside = image;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) outside.setPixelColor(x, y, Qt::transparent);
  }
  EXPECT_FALSE(test::anyPixel(outside, outside.rect(), [](QColor c) { return c.alpha() > 0; }));
}

TEST_F(CanvasPixels, AutofitDrawsOverflowingTextSmallerAndTheEditorStillMarksItClipped) {
  const QString words = QString("Amazing grace how sweet the sound ").repeated(3);
  TextSlideElement text = test::textBox("t", words, {0.05, 0.3, 0.9, 0.25}, 120);
  const Slide slide = test::slideWith({text});
  // Makes sure that the text is really shrunk; otherwise the checks below would say nothing about
  // autofit.
  ASSERT_LT(resolveTextElementRenderScaleInDesignSpace(text, SlideCanvasMode::preview, slide), 1);
  const QImage fitted = renderCanvas({.slide = slide}, QSize(640, 360));
  // All of the shrunk text is inside the box, clear of its top and bottom edges.
  const QRect box(32, 108, 576, 90);
  // Become the first and last rows with a light pixel. If nothing is drawn they stay at -1, and
  // the check on the top fails.
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < fitted.height(); ++y) {
    if (test::anyPixel(fitted, QRect(0, y, fitted.width(), 1), [](QColor c) { return c.lightness() > 128; })) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_GT(top, box.top());
  EXPECT_LT(bottom, box.bottom());

  // The limit on blue keeps white out, which would pass on red and green alone.
  const auto amber = [](QColor c) { return c.red() > 200 && c.green() > 170 && c.blue() < 140; };
  // Lies over the bottom-right corner of the text box, which is at about (608, 198).
  const QRect badgeCorner(500, 160, 110, 50);
  const QImage editor = renderCanvas({.slide = slide, .mode = SlideCanvasMode::editor, .primaryElementId = "t"},
                                     QSize(640, 360));
  EXPECT_TRUE(test::anyPixel(editor, badgeCorner, amber));
  // The same slide without a primary element: the badge depends on that, not on the overflow
  // alone.
  const QImage notPrimary = renderCanvas({.slide = slide, .mode = SlideCanvasMode::editor}, QSize(640, 360));
  EXPECT_FALSE(test::anyPixel(notPrimary, badgeCorner, amber));
}

TEST_F(CanvasPixels, ShapesHaveAStrokeOnlyWithWidthAndAVisibleColour) {
  const struct {
    double width;
    // The top byte is the alpha, so 0x00FF0000 is a red that cannot be seen.
    qint64 color;
    QColor edge;
  } cases[] = {
      {4, 0x00FF0000, QColor(0, 0, 255)},
      {0, 0xFFFF0000, QColor(0, 0, 255)},
      {8, 0xFFFF0000, QColor(255, 0, 0)},
  };
  for (const auto& c : cases) {
    ShapeSlideElement shape;
    shape.id = "s";
    shape.rect = {0, 0, 1, 1};
    shape.fillColorValue = 0xFF0000FF;
    shape.strokeWidth = c.width;
    shape.strokeColorValue = c.color;
    // 1920-wide design: a stroke of 8 is 8 px here, inside the box.
    const QImage image = renderCanvas({.slide = test::slideWith({shape})}, QSize(1920, 1080));
    // Row 3 is within a stroke of 4 as well as one of 8, so the first case would show its stroke
    // here if the colour were visible.
    EXPECT_TRUE(closeTo(image.pixelColor(960, 3), c.edge, 8)) << c.width << " " << std::hex << c.color;
    // The stroke stays at the edge and leaves the fill in the middle alone.
    EXPECT_EQ(image.pixelColor(960, 540), QColor(0, 0, 255));
  }
}

TEST_F(CanvasPixels, HiddenElementsAreNotDrawn) {
  ShapeSlideElement shape;
  shape.id = "s";
  shape.rect = {0, 0, 1, 1};
  // Red over the whole slide, so if it were drawn the centre could not stay black.
  shape.fillColorValue = 0xFFFF0000;
  shape.visible = false;
  const QImage image = renderCanvas({.slide = test::slideWith({shape}, 0xFF000000)});
  EXPECT_EQ(image.pixelColor(160, 90), QColor(Qt::black));
}

TEST_F(CanvasPixels, TheEditorOutlinesEverySelectedElementButThePrimary) {
  QList<SlideElement> elements;
  QSet<QString> selected;
  for (int i = 0; i < 4; ++i) {
    ShapeSlideElement shape;
    shape.id = QString("s%1").arg(i);
    shape.rect = {0.05 + i * 0.24, 0.3, 0.18, 0.4};
    // Black shapes on a black slide, so any colour found must come from an outline.
    shape.fillColorValue = 0xFF000000;
    elements << shape;
    selected << shape.id;
  }
  const SlideCanvasInputs inputs{.slide = test::slideWith(elements, 0xFF000000),
                                 .mode = SlideCanvasMode::editor,
                                 .selectedElementIds = selected,
                                 .primaryElementId = QString("s2"),
                                 .selectionColor = 0xFF00FFFF};
  const QImage image = renderCanvas(inputs, QSize(1000, 500));
  // Looks at three columns around the element's left edge, which also absorbs the rounding down of
  // the position, and at rows well between its corners. The low limit on green accepts a faint or
  // smoothed cyan line.
  auto outlined = [&](int i) {
    const int left = int((0.05 + i * 0.24) * 1000);
    return test::anyPixel(image, QRect(left - 1, 200, 3, 100), [](QColor c) { return c.green() > 60 && c.red() < 30; });
  };
  EXPECT_TRUE(outlined(0));
  EXPECT_TRUE(outlined(1));
  // The primary is in the selected set too, and still gets no outline.
  EXPECT_FALSE(outlined(2));
  EXPECT_TRUE(outlined(3));
  // Outside the editor nobody is outlined.
  SlideCanvasInputs preview = inputs;
  preview.mode = SlideCanvasMode::preview;
  const QImage plain = renderCanvas(preview, QSize(1000, 500));
  EXPECT_FALSE(test::anyPixel(plain, plain.rect(), [](QColor c) { return c.green() > 60; }));
}

TEST_F(CanvasPixels, OnlyTheEditorDrawsOutsideTheBox) {
  ShapeSlideElement shape;
  shape.id = "s";
  shape.rect = {0.8, 0.8, 0.4, 0.4};  // hangs over the bottom-right edge
  shape.fillColorValue = 0xFFFF0000;
  const SlideCanvasInputs inputs{.slide = test::slideWith({shape})};
  // renderCanvas makes the box as large as the image, so nothing could show outside it. Here a box
  // of 320 by 180 sits in a larger image, with room to its right and below.
  auto draw = [](const SlideCanvasInputs& in) {
    QImage image(400, 250, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SlideCanvasMedia media(test::testServices(), test::immediateOptions());
    SlideCanvas::paint(painter, QRectF(0, 0, 320, 180), in, media);
    return image;
  };
  // The shape reaches from (256, 144) to (384, 216), so this point is inside the shape but outside
  // the box.
  EXPECT_EQ(draw(inputs).pixelColor(330, 190).alpha(), 0);
  SlideCanvasInputs editor = inputs;
  editor.mode = SlideCanvasMode::editor;
  EXPECT_EQ(draw(editor).pixelColor(330, 190), QColor(255, 0, 0));
}

}  // namespace
}  // namespace tivro
