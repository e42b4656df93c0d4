/*
 * Supplies the services, scenes and pictures that scene tests draw with, and the pixel checks they
 * apply to the results.
 */
#include "output_scene/scene_test_support.h"

#include <QDir>
#include <QPainter>

namespace tivro::test {

// Each call makes a new image cache, so pictures loaded in one test cannot show up in another.
SlideCanvasServices sceneServices() {
  return {std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()};
}

// With synchronous decoding and no fade-in, a single paint does not depend on a later one to
// finish the picture.
SlideCanvasMediaOptions sceneMediaOptions() {
  return {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false};
}

ManagedOutputScene colouredScene(qint64 argb) {
  Slide slide;
  slide.id = QStringLiteral("slide_a");
  slide.background.colorValue = argb;
  ManagedOutputScene scene;
  // The id is copied before the slide is moved from on the next line.
  scene.slideId = slide.id;
  scene.slide = shareSlide(std::move(slide));
  return scene;
}

QImage paintInto(QSize size, const std::function<void(QPainter&, const QRectF&)>& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // Painting ends before the image is returned, so no painter is still active on it.
  painter.end();
  return image;
}

QString writePng(const QString& folder, QColor color, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  // The name comes from the colour without its '#': blue gives 0000ff.png. A second picture of the
  // same colour in the same folder replaces the first.
  const QString path = QDir(folder).filePath(QStringLiteral("%1.png").arg(color.name().mid(1)));
  image.save(path, "PNG");
  return path;
}

bool near(QColor actual, QColor expected, int tolerance) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
  int count = 0;
  // pixelColor() needs a position inside the image. An area wholly outside gives an empty
  // rectangle and a count of 0.
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

}  // namespace tivro::test
