// A scene drawn into a picture of another shape keeps its aspect: fitted, centred, black bars.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "scene/drawn_scene_painter.h"

namespace tivro {
namespace {

DrawnScene filledScene(double width, double height, DrawnColor colour) {
  DrawnScene scene;
  scene.canvasWidth = width;
  scene.canvasHeight = height;
  scene.background.color = colour;
  return scene;
}

TEST(SceneInTarget, AWideSceneKeepsItsShapeInTargetsOfEveryShape) {
  struct Case {
    const char* name;
    QSize target;
    QRect scene;  // where the 16:9 scene lies
    QRect slide;  // its 4:3 slide, pillarboxed inside the scene as on the projector
  };
  const Case cases[] = {
      {"4:3 target: letterboxed", {640, 480}, {0, 60, 640, 360}, {80, 60, 480, 360}},
      {"21:9 target: pillarboxed", {840, 360}, {100, 0, 640, 360}, {180, 0, 480, 360}},
      {"the scene's own shape: filled", {640, 360}, {0, 0, 640, 360}, {80, 0, 480, 360}},
      {"an odd size: whole pixels", {641, 480}, {0, 60, 641, 360}, {81, 60, 480, 360}},
  };
  const QSizeF canvas(1920, 1080);
  const std::vector<DrawnScene> layers = {filledScene(1920, 1080, {1, 1, 1, 1}), filledScene(1440, 1080, {1, 0, 0, 1})};
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sceneRectInTarget(canvas, QSizeF(c.target)), QRectF(c.scene));
    QImage picture(c.target, QImage::Format_RGB32);
    picture.fill(Qt::green);  // what the picture held before is covered, bars too
    QPainter painter(&picture);
    DrawnPictureFiles pictures;
    paintSceneInTarget(painter, QSizeF(c.target), canvas, layers, pictures);
    painter.end();
    const auto at = [&](int x, int y) {
      return picture.pixel(std::clamp(x, 0, c.target.width() - 1), std::clamp(y, 0, c.target.height() - 1));
    };
    const QRect& s = c.scene;
    const int midY = s.center().y();
    // Black bars outside the scene where it leaves any; the scene, not stretched, inside.
    if (s.top() > 0) {
      EXPECT_EQ(at(s.center().x(), s.top() - 2), black);
      EXPECT_EQ(at(s.center().x(), s.bottom() + 2), black);
    }
    if (s.left() > 0) {
      EXPECT_EQ(at(s.left() - 2, midY), black);
      EXPECT_EQ(at(s.right() + 2, midY), black);
    }
    EXPECT_EQ(at(s.left() + 2, s.top() + 2), white);
    EXPECT_EQ(at(s.right() - 2, s.bottom() - 2), white);
    // The slide keeps its place in the scene, as the projector shows it.
    EXPECT_EQ(at(c.slide.left() + 2, c.slide.top() + 2), red);
    EXPECT_EQ(at(c.slide.right() - 2, c.slide.bottom() - 2), red);
    EXPECT_EQ(at(c.slide.left() - 2, midY), white);
    EXPECT_EQ(at(c.slide.right() + 2, midY), white);
  }
}

}  // namespace
}  // namespace tivro
