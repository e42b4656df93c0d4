#include "runner/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace tivro::runner {

const QList<int>& appIconSizes() {
  static const QList<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

QIcon appIcon() {
  // Read by the built-in PNG reader alone: a reader that may guess the format first loads every
  // image plug-in to ask it, which takes longer than reading the pictures.
  QIcon icon;
  for (const int size : appIconSizes()) {
    QImageReader reader(QStringLiteral(":/tivro/icons/tivro-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.size() == QSize(size, size)) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace tivro::runner
