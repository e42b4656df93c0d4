#pragma once
// A photo-like 1920 x 1080 JPEG for benchmarks: gradients and noise, so it compresses and
// decodes like a picture. Made once per process in a temporary folder.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace tivro::bench {

inline QString backgroundPhoto() {
  static QTemporaryDir folder;
  static const QString path = [] {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(160, 90, 40));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
      painter.setPen(QColor::fromHsv((i * 37) % 360, 120, 200, 60));
      painter.drawEllipse(QPoint((i * 7919) % 1920, (i * 104729) % 1080), 40 + i % 90, 30 + i % 70);
    }
    painter.end();
    const QString file = folder.filePath(QStringLiteral("background.jpg"));
    image.save(file, "JPEG", 85);
    return file;
  }();
  return path;
}

}  // namespace tivro::bench
