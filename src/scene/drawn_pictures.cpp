#include "scene/drawn_pictures.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace tivro::drawn {

namespace {

// The size ScaledToCover gives a picture of `size`, itself when it is no larger.
QSize coverSize(QSize size, QSize target) {
  if (size.isEmpty() || target.isEmpty()) return size;
  const double scale = std::max(double(target.width()) / size.width(), double(target.height()) / size.height());
  if (scale >= 1.0) return size;
  return QSize(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale))));
}

}  // namespace

QImage DecodeImageFile(const QString& path, int maxSide, QSize cover) {
  // Large photos must not be refused by the reader's default limit; 1 GiB covers the largest
  // picture a texture can hold.
  if (QImageReader::allocationLimit() < 1024) QImageReader::setAllocationLimit(1024);
  QImageReader reader(path);
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  QSize wanted = size;
  if (size.isValid() && maxSide > 0 && (size.width() > maxSide || size.height() > maxSide)) {
    wanted = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
  }
  wanted = coverSize(wanted, cover);
  if (size.isValid() && wanted != size) {
    reader.setScaledSize(wanted);
    // A JPEG read smaller is then scaled smoothly to the size asked for.
    reader.setQuality(100);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (maxSide > 0 && (image.width() > maxSide || image.height() > maxSide)) {
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Both are premultiplied words with alpha in the top byte; the painter draws opaque ones
  // without blending.
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QImage ScaledToCover(QImage image, QSize target) {
  if (image.isNull()) return image;
  const QSize size = coverSize(image.size(), target);
  if (size == image.size()) return image;
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tivro::drawn
