#include "ui/za4/za4_shadow_painter.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tivro {

namespace {

// One horizontal box pass of radius r over premultiplied ARGB rows.
void boxPass(QImage& img, int r, bool horizontal) {
  if (r <= 0) return;
  const int w = img.width(), h = img.height();
  const int len = horizontal ? w : h, lines = horizontal ? h : w;
  std::vector<quint32> line(static_cast<size_t>(len));
  const int win = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> quint32& {
      return horizontal ? reinterpret_cast<quint32*>(img.scanLine(l))[i]
                        : reinterpret_cast<quint32*>(img.scanLine(i))[l];
    };
    for (int i = 0; i < len; ++i) line[static_cast<size_t>(i)] = at(i);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      const quint32 px = line[static_cast<size_t>(std::clamp(i, 0, len - 1))];
      for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((px >> (8 * c)) & 0xFF);
    };
    for (int i = -r; i <= r; ++i) add(i, 1);
    for (int i = 0; i < len; ++i) {
      quint32 out = 0;
      for (int c = 0; c < 4; ++c) out |= static_cast<quint32>((sum[c] + win / 2) / win) << (8 * c);
      at(i) = out;
      add(i - r, -1);
      add(i + r + 1, 1);
    }
  }
}

struct ShadowKey {
  int w, h, radius, blur;
  QRgb color;
  bool operator==(const ShadowKey&) const = default;
};
size_t qHash(const ShadowKey& k, size_t seed = 0) { return qHashMulti(seed, k.w, k.h, k.radius, k.blur, k.color); }

}  // namespace

QImage za4BlurImage(const QImage& image, double sigma) {
  QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || img.isNull()) return img;
  // Three box passes of this width approximate the Gaussian (standard result).
  const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(img, r, true);
    boxPass(img, r, false);
  }
  return img;
}

QImage za4FrostedBackdrop(const QImage& backdrop, double sigma, int factor) {
  if (backdrop.isNull()) return {};
  factor = std::max(1, factor);
  const QImage small = backdrop.scaled(std::max(1, backdrop.width() / factor),
                                       std::max(1, backdrop.height() / factor), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
  return za4BlurImage(small, sigma / factor);
}

QMargins za4ShadowMargins(const std::vector<Za4Shadow>& shadows, double scale) {
  QMargins m;
  for (const Za4Shadow& s : shadows) {
    // A blur of b px fades out within about b px of the edge (sigma is b / 2).
    const int reach = static_cast<int>(std::ceil((s.blur + s.spread) * scale));
    const int dx = static_cast<int>(std::ceil(s.offset.x() * scale));
    const int dy = static_cast<int>(std::ceil(s.offset.y() * scale));
    m.setLeft(std::max(m.left(), reach - dx));
    m.setRight(std::max(m.right(), reach + dx));
    m.setTop(std::max(m.top(), reach - dy));
    m.setBottom(std::max(m.bottom(), reach + dy));
  }
  return m;
}

void za4PaintShadow(QPainter& painter, const QRectF& shape, double radius,
                    const std::vector<Za4Shadow>& shadows, double scale) {
  static QCache<ShadowKey, QImage> cache(64);
  for (const Za4Shadow& s : shadows) {
    const int blur = static_cast<int>(std::ceil(s.blur * scale));
    const int pad = blur + static_cast<int>(std::ceil(s.spread * scale));
    const ShadowKey key{static_cast<int>(std::ceil(shape.width())), static_cast<int>(std::ceil(shape.height())),
                        static_cast<int>(std::lround(radius)), blur, s.color.rgba()};
    QImage* img = cache.object(key);
    if (!img) {
      QImage base(key.w + 2 * pad, key.h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
      base.fill(Qt::transparent);
      {
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.color);
        const double sp = s.spread * scale;
        p.drawRoundedRect(QRectF(pad - sp, pad - sp, key.w + 2 * sp, key.h + 2 * sp), radius, radius);
      }
      img = new QImage(za4BlurImage(base, blur / 2.0));
      cache.insert(key, img, 1);
    }
    painter.drawImage(QPointF(shape.left() - pad + s.offset.x() * scale, shape.top() - pad + s.offset.y() * scale),
                      *img);
  }
}

}  // namespace tivro
