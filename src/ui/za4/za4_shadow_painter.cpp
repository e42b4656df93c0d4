#include "ui/za4/za4_shadow_painter.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tivro {

namespace {

// One box pass of radius r over premultiplied ARGB, along rows (horizontal) or columns.
void boxPass(QImage& img, int r, bool horizontal) {
  if (r <= 0) return;
  const int w = img.width(), h = img.height();
  const int len = horizontal ? w : h, lines = horizontal ? h : w;
  // Pixels addressed through one pointer: scanLine() per pixel would check for a detach each time.
  auto* bits = reinterpret_cast<quint32*>(img.bits());
  const qsizetype rowStep = img.bytesPerLine() / qsizetype(sizeof(quint32));
  const qsizetype step = horizontal ? 1 : rowStep;
  std::vector<quint32> line(static_cast<size_t>(len));
  const int win = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    quint32* first = horizontal ? bits + l * rowStep : bits + l;
    for (int i = 0; i < len; ++i) line[static_cast<size_t>(i)] = first[i * step];
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      const quint32 px = line[static_cast<size_t>(std::clamp(i, 0, len - 1))];
      for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((px >> (8 * c)) & 0xFF);
    };
    for (int i = -r; i <= r; ++i) add(i, 1);
    for (int i = 0; i < len; ++i) {
      quint32 out = 0;
      for (int c = 0; c < 4; ++c) out |= static_cast<quint32>((sum[c] + win / 2) / win) << (8 * c);
      first[i * step] = out;
      add(i - r, -1);
      add(i + r + 1, 1);
    }
  }
}

// The radius of each of the three box passes that approximate a Gaussian of `sigma`.
int boxRadius(double sigma) {
  return std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
}

struct ShadowStyle {
  int radius, blur;
  double spread;
  QRgb color;
  bool operator==(const ShadowStyle&) const = default;
};
size_t qHash(const ShadowStyle& k, size_t seed = 0) {
  return qHashMulti(seed, k.radius, k.blur, k.spread, k.color);
}

struct ShadowKey {
  int w, h;
  ShadowStyle style;
  bool operator==(const ShadowKey&) const = default;
};
size_t qHash(const ShadowKey& k, size_t seed = 0) { return qHashMulti(seed, k.w, k.h, k.style); }

// The shadow of a w x h shape blurred whole, padded by `pad` on every side.
QImage blurredShape(int w, int h, int pad, double radius, double spread, int blur, const QColor& color) {
  QImage base(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  {
    QPainter p(&base);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(pad - spread, pad - spread, w + 2 * spread, h + 2 * spread), radius, radius);
  }
  return za4BlurImage(base, blur / 2.0);
}

}  // namespace

QImage za4BlurImage(const QImage& image, double sigma) {
  QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || img.isNull()) return img;
  // Three box passes of this width approximate the Gaussian (standard result).
  const int r = boxRadius(sigma);
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(img, r, true);
    boxPass(img, r, false);
  }
  return img;
}

QImage za4ShadowImage(const QSize& shape, double radius, const Za4Shadow& shadow, double scale) {
  const int blur = static_cast<int>(std::ceil(shadow.blur * scale));
  const int pad = blur + static_cast<int>(std::ceil(shadow.spread * scale));
  const double spread = shadow.spread * scale;
  const int w = std::max(0, shape.width()), h = std::max(0, shape.height());
  // Past the corners a blurred rounded rectangle is the same in every row (and column): each
  // pixel sees the shape only within the three passes' reach. So a shape of the smallest size
  // whose middle row and column are out of the corners' reach is blurred once per look, and any
  // larger shape copies its corners and edges and repeats that middle.
  const int straight = static_cast<int>(std::ceil(pad - spread + radius)) + 1;  // + 1: antialiasing
  const int zone = straight + 3 * boxRadius(blur / 2.0);
  const int small = 2 * zone + 1 - 2 * pad;  // shape side whose middle row is row `zone`
  if (blur <= 0 || w < small || h < small)
    return blurredShape(w, h, pad, radius, spread, blur, shadow.color);
  static QCache<ShadowStyle, QImage> patches(16);
  const ShadowStyle style{static_cast<int>(std::lround(radius)), blur, spread, shadow.color.rgba()};
  QImage* patch = patches.object(style);
  if (!patch) {
    patch = new QImage(blurredShape(small, small, pad, radius, spread, blur, shadow.color));
    patches.insert(style, patch, 1);
  }
  const int width = w + 2 * pad, height = h + 2 * pad, side = patch->width();
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  const auto from = [&](int at, int length) { return at < zone ? at : at >= length - zone ? at - (length - side) : zone; };
  for (int y = 0; y < height; ++y) {
    const auto* source = reinterpret_cast<const quint32*>(patch->constScanLine(from(y, height)));
    auto* target = reinterpret_cast<quint32*>(out.scanLine(y));
    std::copy(source, source + zone, target);
    std::fill(target + zone, target + width - zone, source[zone]);
    std::copy(source + side - zone, source + side, target + width - zone);
  }
  return out;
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
  // A few recent sizes: made again from the cached corners, a shadow costs a copy, not a blur.
  static QCache<ShadowKey, QImage> cache(8);
  for (const Za4Shadow& s : shadows) {
    const int blur = static_cast<int>(std::ceil(s.blur * scale));
    const int pad = blur + static_cast<int>(std::ceil(s.spread * scale));
    const ShadowKey key{static_cast<int>(std::ceil(shape.width())), static_cast<int>(std::ceil(shape.height())),
                        {static_cast<int>(std::lround(radius)), blur, s.spread * scale, s.color.rgba()}};
    QImage* img = cache.object(key);
    if (!img) {
      img = new QImage(za4ShadowImage(QSize(key.w, key.h), radius, s, scale));
      cache.insert(key, img, 1);
    }
    painter.drawImage(QPointF(shape.left() - pad + s.offset.x() * scale, shape.top() - pad + s.offset.y() * scale),
                      *img);
  }
}

}  // namespace tivro
