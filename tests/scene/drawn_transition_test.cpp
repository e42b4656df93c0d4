// The toolkit's frame of a transition, from the two finished pictures, as the engine draws it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "scene/drawn_transition.h"
#include "scene/transition_kinds.h"

namespace tivro::drawn {
namespace {

QImage filled(QColor colour, QImage::Format format = QImage::Format_RGB32) {
  QImage image(64, 36, format);
  image.fill(colour);
  return image;
}

TEST(TransitionFrame, EachStyleMovesOrMixesThePicturesAsItsDrawsSay) {
  struct Case {
    TransitionStyle style;
    double progress;
    int x;  // where the row is read
    QRgb expected;
  };
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  const Case cases[] = {
      // A push left at a quarter: the outgoing picture a quarter off the left, the incoming one
      // in over the right quarter; a push right the other way round.
      {TransitionStyle::PushLeft, 0.25, 47, red},
      {TransitionStyle::PushLeft, 0.25, 48, blue},
      {TransitionStyle::PushRight, 0.25, 15, blue},
      {TransitionStyle::PushRight, 0.25, 16, red},
      {TransitionStyle::WipeFromLeft, 0.5, 31, blue},
      {TransitionStyle::WipeFromLeft, 0.5, 32, red},
      {TransitionStyle::CrossFade, 0.25, 10, qRgb(191, 0, 64)},
      // Progress is clamped: past the end only the incoming picture shows.
      {TransitionStyle::PushLeft, 1.5, 0, blue},
      {TransitionStyle::CrossFade, -1, 10, red},
  };
  // Pictures of a layer with a clear channel, as the outputs part their frames, mix alike.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const Case& c : cases) {
      QImage frame(64, 36, QImage::Format_RGB32);
      frame.fill(Qt::green);
      QPainter painter(&frame);
      PaintTransitionFrame(painter, QRectF(0, 0, 64, 36), filled(Qt::red, format), filled(Qt::blue, format), c.style,
                           c.progress);
      painter.end();
      const QRgb got = frame.pixel(c.x, 18);
      EXPECT_LE(std::abs(qRed(got) - qRed(c.expected)) + std::abs(qBlue(got) - qBlue(c.expected)) +
                    std::abs(qGreen(got) - qGreen(c.expected)),
                3)
          << int(c.style) << " at " << c.progress << ", x " << c.x << ", format " << format << ": " << std::hex << got;
    }
  }
}

// A cross-fade keeps what both pictures show as it was, opaque or with a clear channel, and fades
// what one of them shows alone.
TEST(TransitionFrame, AFadeKeepsWhatBothPicturesShow) {
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const double progress : {0.19, 0.5, 0.81}) {
      QImage frame(64, 36, QImage::Format_RGB32);
      QPainter painter(&frame);
      PaintTransitionFrame(painter, QRectF(0, 0, 64, 36), filled(Qt::white, format), filled(Qt::white, format),
                           TransitionStyle::CrossFade, progress);
      painter.end();
      EXPECT_GE(qRed(frame.pixel(10, 10)), 254) << format << " at " << progress;
    }
  }
  QImage frame(64, 36, QImage::Format_RGB32);
  QPainter painter(&frame);
  PaintTransitionFrame(painter, QRectF(0, 0, 64, 36), filled(Qt::white, QImage::Format_ARGB32_Premultiplied),
                       filled(Qt::transparent, QImage::Format_ARGB32_Premultiplied), TransitionStyle::CrossFade, 0.25);
  painter.end();
  EXPECT_NEAR(qRed(frame.pixel(10, 10)), 191, 3) << "the outgoing words fade over what lies beneath";
}

// The program's kinds draw as the engine's words for them say.
TEST(TransitionKinds, SlidesPushAndFadesMix) {
  EXPECT_EQ(transitionStyleOf(PresentationTransitionType::slideLeft), TransitionStyle::PushLeft);
  EXPECT_EQ(transitionStyleOf(PresentationTransitionType::slideRight), TransitionStyle::PushRight);
  EXPECT_EQ(transitionStyleOf(PresentationTransitionType::fade), TransitionStyle::CrossFade);
  EXPECT_EQ(transitionStyleOf(PresentationTransitionType::dissolve), TransitionStyle::CrossFade);
}

}  // namespace
}  // namespace tivro::drawn
