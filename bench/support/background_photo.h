#pragma once
// Photo-like pictures for benchmarks: gradients and noise, so they compress and decode like
// photos. The 1920 x 1080 JPEG is made once per process in a temporary folder.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace tivro::bench {

inline QImage photoLikeImage(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(20, 40, 90));
  gradient.setColorAt(1, QColor(160, 90, 40));
  painter.fillRect(image.rect(), gradient);
  // As many blots for each 1920 x 1080 as the original.
  const int blots = int(400.0 * size.width() * size.height() / (1920.0 * 1080.0));
  for (int i = 0; i < blots; ++i) {
    painter.setPen(QColor::fromHsv((i * 37) % 360, 120, 200, 60));
    painter.drawEllipse(QPoint(int((i * 7919LL) % size.width()), int((i * 104729LL) % size.height())), 40 + i % 90,
                        30 + i % 70);
  }
  painter.end();
  return image;
}

inline QString backgroundPhoto() {
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("background.jpg"));
    photoLikeImage({1920, 1080}).save(file, "JPEG", 85);
    return file;
  }();
  return path;
}

}  // namespace tivro::bench
