// Auto-fitted text at the edge of its box: the fit, the slide canvas (previews, the editor) and
// the drawn scene (the toolkit's painter and the engine share its text coverage) show the same
// lines, every one of them inside the box.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "scene/builders/vovazovor_scene_builder.h"
#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "projection/projection_test_support.h"
#include "scene/drawn_scene_painter.h"

namespace tivro {
namespace {

struct Lyric {
  const char* name;
  const char* text;
};

const Lyric kLyrics[] = {
    {"amazing grace 1",
     "Amazing grace! How sweet the sound\nThat saved a wretch like me!\nI once was lost, but now am found;\n"
     "Was blind, but now I see."},
    {"amazing grace 2",
     "'Twas grace that taught my heart to fear,\nAnd grace my fears relieved;\nHow precious did that grace "
     "appear\nThe hour I first believed!"},
    {"stanza of four by six",
     "Praise him all creatures here below\nPraise him above ye heavenly host\nSing to the Lord a new "
     "song\nLet every heart prepare him room"},
    {"accents",
     "Ô Jésus, mon Sauveur béni, à toi je viens;\nGroßer Gott, wir loben dich, Herr, wir preisen deine "
     "Stärke;\nÉcoute ma prière, garde mon cœur jusqu'à la fin"},
    {"long words",
     "Hallelujah! Gottesherrlichkeitsverkündigung und Allgegenwärtigkeitsbekenntnis, "
     "überströmend Dankbarkeitsbezeugungen"},
    {"one long line",
     "When we've been there ten thousand years, bright shining as the sun, we've no less days to sing God's "
     "praise than when we'd first begun"},
};

constexpr QSize kTarget(960, 540);

QImage whiteOnBlack() {
  QImage image(kTarget, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

// The rows and columns that have ink, or a null rectangle.
QRect inkOf(const QImage& image) {
  int left = image.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(row[x]) <= 24) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Case {
  QString name;
  TextSlideElement element;
};

// Boxes within 2 px of the height the text takes at full size, in three widths and three sizes,
// and one that needs the text well shrunk, as a stanza in a small box.
std::vector<Case> fitEdgeCases(const Slide& slide) {
  std::vector<Case> cases;
  for (const Lyric& lyric : kLyrics) {
    for (double width : {0.5, 0.76, 0.92}) {
      for (double size : {72.0, 104.0, 132.0}) {
        TextSlideElement e = test::textElement(QStringLiteral("t"), QString::fromUtf8(lyric.text), {0.04, 0.05, width, 0.9});
        e.autoFit = true;
        e.fontSize = size;
        e.backgroundPadding = 12;
        const QSizeF design = slideDesignSize(slide);
        const SlideTextBlock full = layOutTextElement(e, elementDesignBox(e.rect, slide), 1);
        const double needed = full.size().height() + 2 * textElementPadding(e, 1);
        for (double delta : {-2.0, -0.75, 0.0, 1.5, 2.0, -0.16 * needed}) {
          TextSlideElement c = e;
          c.rect.h = std::min((needed + delta) / design.height(), 0.98);
          c.rect.y = (1 - c.rect.h) / 2;
          cases.push_back({QStringLiteral("%1 at %2 px, %3 wide, box %4 px").arg(lyric.name).arg(size).arg(width).arg(delta), c});
        }
      }
    }
  }
  return cases;
}

// `ink` lies inside `box` (`inner` is the box less its padding), clear of its edges, and takes
// as many lines as `lines` of `lineBox` pixels: glyphs reach a little past their lines' boxes
// (accents over capitals, descenders), one more line would take most of another line box.
void expectLinesInBox(const QRect& ink, const QRectF& box, const QRectF& inner, int lines, double lineBox, double size,
                      const QString& what) {
  ASSERT_FALSE(ink.isNull()) << what.toStdString();
  EXPECT_GT(ink.top(), box.top()) << what.toStdString() << ": the first line is cut";
  EXPECT_LT(ink.bottom() + 1, box.bottom()) << what.toStdString() << ": the last line is cut";
  EXPECT_GE(ink.left(), inner.left() - 1.5) << what.toStdString();  // whole pixels and an edge pixel
  EXPECT_LE(ink.right() + 1, inner.right() + 1.5) << what.toStdString();
  EXPECT_GT(ink.height(), (lines - 1) * lineBox) << what.toStdString() << ": fewer than " << lines << " lines";
  EXPECT_LT(ink.height(), lines * lineBox + 0.2 * size) << what.toStdString() << ": more than " << lines << " lines";
}

TEST(FitEdgeText, EveryRendererShowsTheFittedLinesInsideTheBox) {
  const Slide base = test::plainSlide(QStringLiteral("s"));
  test::TestMedia media;
  const VovazovorSceneBuilder builder(media.presence);
  SlideCanvasMedia canvasMedia({std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()},
                               {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false});
  DrawnPictureFiles pictures;
  int shrunk = 0;
  for (const Case& c : fitEdgeCases(base)) {
    Slide slide = base;
    slide.elements = {c.element};
    const TextSlideElement& e = c.element;
    const QSizeF designBox = elementDesignBox(e.rect, slide);
    const double k = resolveTextElementRenderScaleInDesignSpace(e, SlideCanvasMode::preview, slide);
    shrunk += k < 1;
    const SlideTextBlock fitted = layOutTextElement(e, designBox, k);
    const double pad = textElementPadding(e, k);
    EXPECT_LE(fitted.size().height() * k, designBox.height() - 2 * pad + 0.5) << c.name.toStdString();
    EXPECT_LE(fitted.size().width() * k, designBox.width() - 2 * pad + 0.5) << c.name.toStdString();

    const DrawnScene scene = builder.buildScene(slide);
    ASSERT_EQ(scene.layers.size(), 1u);
    EXPECT_EQ(scene.layers[0].lines.size(), fitted.lineCount()) << c.name.toStdString();

    const double s = double(kTarget.width()) / slideDesignSize(slide).width();
    const QRectF box(e.rect.x * kTarget.width(), e.rect.y * kTarget.height(), e.rect.w * kTarget.width(),
                     e.rect.h * kTarget.height());
    const QRectF inner = box.adjusted(pad * s, pad * s, -pad * s, -pad * s);
    const double lineBox = e.lineHeight * e.fontSize * k * s;
    const double drawnSize = e.fontSize * k * s;

    for (SlideCanvasMode mode : {SlideCanvasMode::preview, SlideCanvasMode::editor}) {
      QImage canvas = whiteOnBlack();
      QPainter painter(&canvas);
      SlideCanvasInputs inputs{.slide = slide, .mode = mode};
      SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(kTarget)), inputs, canvasMedia);
      painter.end();
      expectLinesInBox(inkOf(canvas), box, inner, fitted.lineCount(), lineBox, drawnSize,
                       c.name + (mode == SlideCanvasMode::editor ? QStringLiteral(" (editor)") : QStringLiteral(" (canvas)")));
    }
    QImage drawn = whiteOnBlack();
    QPainter painter(&drawn);
    paintDrawnScene(painter, QSizeF(kTarget), scene, pictures);
    painter.end();
    expectLinesInBox(inkOf(drawn), box, inner, fitted.lineCount(), lineBox, drawnSize, c.name + QStringLiteral(" (drawn scene)"));
  }
  EXPECT_GT(shrunk, 0);  // some boxes were too small for the text at full size
}

}  // namespace
}  // namespace tivro
