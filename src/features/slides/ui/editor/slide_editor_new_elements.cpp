/*
 * Builds new slide elements with a fresh id and default look, and works out a centred box for a
 * picture from its pixel size. Image elements take their box from the caller, so the picture's box
 * is computed first and then passed in.
 */
#include "features/slides/ui/editor/slide_editor_new_elements.h"

#include "features/slides/models/slide.h"
#include "features/slides/models/slide_id.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace tivro {

TextSlideElement newSlideTextElement() {
  TextSlideElement t;
  t.id = generateSlideId(QStringLiteral("text"));
  t.rect = {0.28, 0.42, 0.44, 0.12};
  t.text = QStringLiteral("Text");
  t.fontFamily = QStringLiteral("VUV Ozor");
  t.fontSize = 56;
  t.fontWeightValue = 600;
  t.colorValue = 0xFFFFFFFF;
  t.textAlign = SlideTextAlign::center;
  t.lineHeight = 1.2;
  t.backgroundPadding = 8;
  t.autoFit = true;
  return t;
}

ShapeSlideElement newSlideShapeElement() {
  ShapeSlideElement s;
  s.id = generateSlideId(QStringLiteral("shape"));
  s.rect = {0.375, 0.375, 0.25, 0.25};
  s.kind = SlideShapeKind::rectangle;
  s.fillColorValue = 0xFFFFFFFF;
  return s;
}

ImageSlideElement newSlideImageElement(const QString& path, const SlideRect& rect) {
  ImageSlideElement i;
  i.id = generateSlideId(QStringLiteral("image"));
  i.rect = rect;
  i.filePath = path;
  i.fit = SlideElementFit::contain;
  i.cornerRadius = 8;
  return i;
}

VideoSlideElement newSlideVideoElement(const QString& path) {
  VideoSlideElement v;
  v.id = generateSlideId(QStringLiteral("video"));
  v.rect = {0.2, 0.24, 0.6, 0.5};
  v.filePath = path;
  v.autoplay = true;
  v.loop = false;
  v.volume = 1;
  v.fit = SlideElementFit::cover;
  return v;
}

SlideRect defaultImageRectForPath(const QString& path, double slideAspectRatio) {
  const SlideRect fallback{0.22, 0.2, 0.56, 0.56};
  const QFileInfo info(path);
  // An empty file is turned away here, before a reader is opened on it.
  if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable() || info.size() == 0) return fallback;
  QImageReader reader(path);
  QSize size = reader.size();  // from the header where the format tells it
  // Only when the header gives no size is the first frame decoded, which costs far more.
  if (!size.isValid()) {
    const QImage first = reader.read();
    if (first.isNull()) return fallback;
    size = first.size();
  }
  if (size.height() <= 0 || size.width() <= 0) return fallback;
  const double a = usableSlideAspect(slideAspectRatio);
  // A 4:3 picture on a 16:9 slide has r 1.33 below a 1.78, so the height limits: boxW is 0.83, w
  // 0.465 and h 0.62, placed at x 0.2675 and y 0.19.
  const double r = double(size.width()) / size.height();
  // In units of the slide's height; the slide is `a` wide.
  const double boxW = r >= a ? 0.62 * a : 0.62 * r;
  const double boxH = r >= a ? 0.62 * a / r : 0.62;
  // Very long or tall pictures meet the 0.08 floor, and the box then loses the picture's aspect.
  const double w = std::clamp(boxW / a, 0.08, 0.95);
  const double h = std::clamp(boxH, 0.08, 0.95);
  return {std::clamp((1 - w) / 2, -1.0, 1.0), std::clamp((1 - h) / 2, -1.0, 1.0), w, h};
}

}  // namespace tivro
