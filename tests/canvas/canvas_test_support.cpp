/*
 * Writes the pictures, builds the slides and text boxes, and paints canvases into images for the
 * canvas tests to inspect. A test usually puts elements into a slide, hands it to the renderer and
 * looks at the result with the two colour helpers. Each set of services has a new image cache, so
 * renders share decoded pictures only when the caller passes in its own media.
 */
#include "canvas/canvas_test_support.h"

#include <QDir>
#include <QPainter>

namespace tivro::test {

QString writeStripedPng(const QString& folder, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  const int stripe = size.width() / 4;
  for (int i = 0; i < 4; ++i) {
    // The last stripe takes what the division leaves over: at a width of 10 the stripes are 2, 2,
    // 2 and 4 wide.
    const int right = i == 3 ? size.width() : (i + 1) * stripe;
    painter.fillRect(QRect(i * stripe, 0, right - i * stripe, size.height()), kStripes[i]);
  }
  painter.end();
  // The name depends on the size alone, so a second picture of the same size in the same folder
  // replaces the first.
  const QString path = QDir(folder).filePath(QStringLiteral("stripes_%1x%2.png").arg(size.width()).arg(size.height()));
  image.save(path, "PNG");
  return path;
}

SlideCanvasServices testServices() {
  return {std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()};
}

SlideCanvasMediaOptions immediateOptions() {
  return {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false};
}

QImage renderCanvas(const SlideCanvasInputs& inputs, QSize size, SlideCanvasMedia* media) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and tests rely on untouched ones having an alpha of 0.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Media passed in keep their state from one render to the next; without them each render starts
  // afresh.
  if (media) {
    SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), inputs, *media);
  } else {
    SlideCanvasMedia own(testServices(), immediateOptions());
    SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), inputs, own);
  }
  painter.end();
  return image;
}

Slide slideWith(QList<SlideElement> elements, qint64 backgroundColor) {
  Slide slide;
  slide.id = QStringLiteral("slide_test");
  slide.background.colorValue = backgroundColor;
  slide.elements = std::move(elements);
  return slide;
}

TextSlideElement textBox(const QString& id, const QString& text, SlideRect rect, double fontSize) {
  TextSlideElement e;
  e.id = id;
  e.text = text;
  e.rect = rect;
  e.fontSize = fontSize;
  return e;
}

bool closeTo(QColor a, QColor b, int t) {
  return std::abs(a.red() - b.red()) <= t && std::abs(a.green() - b.green()) <= t &&
         std::abs(a.blue() - b.blue()) <= t && std::abs(a.alpha() - b.alpha()) <= t;
}

bool anyPixel(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
  // Clipping keeps pixelColor within the image; an area wholly outside it has no pixels and gives
  // false.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (test(image.pixelColor(x, y))) return true;
    }
  }
  return false;
}

}  // namespace tivro::test
