#include "runner/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace tivro::runner {

const QList<int>& appIconSizes() {
  static const QList<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

QList<QImage> appIconPictures() {
  // Read by the built-in PNG reader alone: a reader that may guess the format first loads every
  // image plug-in to ask it, which takes longer than reading the pictures.
  QList<QImage> pictures;
  for (const int size : appIconSizes()) {
    QImageReader reader(QStringLiteral(":/tivro/icons/tivro-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.size() == QSize(size, size)) pictures << image;
  }
  return pictures;
}

QIcon appIcon(const QList<QImage>& pictures) {
  QIcon icon;
  for (const QImage& picture : pictures) icon.addPixmap(QPixmap::fromImage(picture));
  return icon;
}

QIcon appIcon() { return appIcon(appIconPictures()); }

}  // namespace tivro::runner
